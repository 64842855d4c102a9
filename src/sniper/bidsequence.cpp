#include "sniper/bidsequence.h"

#include "sniper/bidamount.h"
#include "sniper/bidenvironment.h"
#include "sniper/inputsink.h"

namespace {

void moveTo(InputSink &input, QPoint pixel)
{
    // The screen is measured again before every move: a Windows backend needs it for its
    // absolute coordinates, and the screen may have changed since the last move.
    input.screenSize();
    input.moveTo(pixel);
}

void click(InputSink &input, BidEnvironment &env, int position, QPoint at)
{
    input.leftButton(true);
    input.leftButton(false);
    env.note(QStringLiteral("click"), {{"position", position}, {"x", at.x()}, {"y", at.y()}});
}

BidResult failed(BidFailure failure, int position = 0, const QString &detail = QString())
{
    return {failure, position, detail};
}

// What aim found for position, checked by rule; on success it goes to found.
BidResult judge(BidEnvironment &env, int position, const std::optional<Aim> &aim, bool (*rule)(const PageTarget &),
                BidFailure wrong, Aim *found)
{
    if (!aim) {
        env.note(QStringLiteral("check"), {{"position", position}, {"answer", false}});
        return failed(BidFailure::PageSilent, position);
    }
    switch (aim->status) {
    case Aim::Status::Missing:
        env.note(QStringLiteral("check"), {{"position", position}, {"missing", aim->detail}});
        return failed(BidFailure::NotFound, position, aim->detail);
    case Aim::Status::Ambiguous:
        env.note(QStringLiteral("check"), {{"position", position}, {"tied", aim->tied}});
        return failed(BidFailure::Ambiguous, position, QString::number(aim->tied));
    case Aim::Status::Covered:
        env.note(QStringLiteral("check"), {{"position", position}, {"covered by", aim->detail}});
        return failed(wrong, position, aim->detail);
    case Aim::Status::Found:
        break;
    }
    const bool fits = rule(aim->target);
    env.note(QStringLiteral("check"), {{"position", position}, {"found", describeTarget(aim->target)}, {"ok", fits},
                                       {"x", aim->pixel.x()}, {"y", aim->pixel.y()}});
    if (!fits)
        return failed(wrong, position, describeTarget(aim->target));
    *found = *aim;
    return {};
}

BidResult checkTarget(BidEnvironment &env, int position, bool (*rule)(const PageTarget &), BidFailure wrong,
                      Aim *found)
{
    return judge(env, position, env.aim(position), rule, wrong, found);
}

// The bid button again, where it stands now.
BidResult checkButtonAgain(BidEnvironment &env, Aim *found)
{
    return judge(env, 2, env.aimAgain(2), isClickableOnceEnabled, BidFailure::NotClickable, found);
}

BidResult checkUncovered(BidEnvironment &env, const QList<QPoint> &pixels, const QList<int> &positions)
{
    const int covered = env.firstCovered(pixels);
    env.note(QStringLiteral("check windows"), {{"covered", covered < 0 ? QJsonValue() : QJsonValue(positions.value(covered))}});
    return covered < 0 ? BidResult{} : failed(BidFailure::WindowCovered, positions.value(covered));
}

// The window forward, the positions taught, the field and the button found on the page (anew,
// or again where aimed found them) and the window shown at each point.
BidResult checkTargets(BidEnvironment &env, bool live, bool again, BidAim *found)
{
    env.bringWindowForward();
    if (live && !env.screenPixel(3))
        return failed(BidFailure::NotTaught, 3);
    for (int position : {1, 2}) {
        if (!env.screenPixel(position))
            return failed(BidFailure::NotTaught, position);
    }
    // Both in one look at the page; position 2 first, so that the page stands where position 1
    // is for the paste. A bid button that the page enables only once an amount is typed is
    // taken as it is.
    const std::optional<QList<Aim>> aims = again ? env.aimAllAgain({2, 1}) : env.aimAll({2, 1});
    if (BidResult r = judge(env, 2, aims ? std::optional<Aim>(aims->value(0)) : std::nullopt, isClickableOnceEnabled,
                            BidFailure::NotClickable, &found->button);
        !r.ok())
        return r;
    if (BidResult r = judge(env, 1, aims ? std::optional<Aim>(aims->value(1)) : std::nullopt, isTextField,
                            BidFailure::NotATextField, &found->field);
        !r.ok())
        return r;
    QList<QPoint> guarded{found->field.pixel, found->button.pixel};
    QList<int> positions{1, 2};
    if (live) {
        guarded.append(*env.screenPixel(3));
        positions.append(3);
    }
    return checkUncovered(env, guarded, positions);
}

} // namespace

BidResult aimBid(BidEnvironment &env, bool live, BidAim *aimed)
{
    env.processEvents();
    return checkTargets(env, live, false, aimed);
}

BidResult placeBid(InputSink &input, BidEnvironment &env, const QString &amountText, bool live,
                   bool &keyEchoPending, int passLimit, bool aimed)
{
    // Aimed before, the events have had their round then: the moment waits for nothing.
    if (!aimed)
        env.processEvents();
    const std::optional<QString> amount = positiveAmount(amountText);
    if (!amount)
        return failed(BidFailure::BadAmount, 0, amountText);

    BidAim found;
    if (BidResult r = checkTargets(env, live, aimed, &found); !r.ok())
        return r;
    Aim a1 = found.field, a2 = found.button;
    if (env.abandoned())
        return failed(BidFailure::Abandoned);

    env.setClipboard(*amount);
    moveTo(input, a1.pixel);
    // One click focuses the field; on X11 a window manager may hold a click back while it
    // decides on the focus, and keys would overtake it: they go once the click has arrived.
    click(input, env, 1, a1.pixel);
    env.awaitClick();
    if (!env.hasKeyboard())
        return failed(BidFailure::NoKeyboard);

    // Whatever the field held (the least bid, a placeholder amount) is selected and replaced.
    input.key(InputSink::Key::Control, true);
    input.key(InputSink::Key::A, true);
    input.key(InputSink::Key::A, false);
    input.key(InputSink::Key::Control, false);
    input.key(InputSink::Key::Control, true);
    input.key(InputSink::Key::V, true);
    input.key(InputSink::Key::V, false);
    keyEchoPending = true;
    input.key(InputSink::Key::Control, false);
    env.note(QStringLiteral("pasted"), {{"amount", *amount}});

    int passes = 0;
    while (keyEchoPending && passes <= passLimit && !env.abandoned()) {
        env.sleep(2);
        env.processEvents();
        ++passes;
    }
    if (env.abandoned())
        return failed(BidFailure::Abandoned);
    if (passes > passLimit)
        return failed(BidFailure::KeysNotSeen);

    // The pauses before the bid button are the browser's time; the checks run within them.
    const qint64 echoed = env.clockMs();
    const auto pauseUntil = [&env](qint64 at) { env.pause(int(qMax<qint64>(0, at - env.clockMs()))); };
    // The browser reports the keys before its page has taken the clipboard's text: the field is
    // read until it shows the amount, for at most the first pause. The page may group the
    // digits as they are typed: the amount is compared by value.
    std::optional<QString> value;
    while (true) {
        value = env.valueAt(1);
        if (!value)
            return failed(BidFailure::PageSilent, 1);
        if (fieldShowsAmount(*value, *amount))
            break;
        env.note(QStringLiteral("field"), {{"value", *value}});
        if (env.clockMs() - echoed >= pasteLandsMs || env.abandoned())
            return failed(BidFailure::AmountNotInField, 1, *value);
        env.pause(20);
    }
    const qint64 amountShown = env.clockMs();
    env.note(QStringLiteral("field"), {{"value", *value}});

    pauseUntil(echoed + 500);
    if (BidResult r = checkButtonAgain(env, &a2); !r.ok())
        return r;
    moveTo(input, a2.pixel);
    pauseUntil(echoed + 1000);
    // A button that the page enables once the amount is in is given a second to be enabled.
    while (!isClickable(a2.target)) {
        const bool lastLook = env.clockMs() - amountShown >= enableWaitMs;
        const QPoint before = a2.pixel;
        if (BidResult r = checkButtonAgain(env, &a2); !r.ok())
            return r;
        if (a2.pixel != before)
            moveTo(input, a2.pixel);
        if (isClickable(a2.target))
            break;
        if (lastLook || env.abandoned())
            return failed(env.abandoned() ? BidFailure::Abandoned : BidFailure::StillDisabled, 2);
        env.pause(20);
    }
    if (env.abandoned())
        return failed(BidFailure::Abandoned);
    if (BidResult r = checkUncovered(env, {a2.pixel}, {2}); !r.ok())
        return r;
    click(input, env, 2, a2.pixel);
    env.bidClicked();
    return {};
}

BidResult executeBid(InputSink &input, BidEnvironment &env)
{
    if (env.abandoned())
        return failed(BidFailure::Abandoned);
    Aim a3;
    if (env.described(3)) {
        // The confirm button may come on a new page or in the same one (a dialog of the page's
        // script): it is looked for, by what it is, until it is there, shown and enabled.
        const qint64 start = env.clockMs();
        while (true) {
            if (!env.pageLoading()) {
                const std::optional<Aim> aim = env.aim(3);
                if (aim && aim->status == Aim::Status::Found && isClickable(aim->target)) {
                    a3 = *aim;
                    break;
                }
            }
            if (env.clockMs() - start >= confirmationLoadMs || env.abandoned()) {
                env.note(QStringLiteral("confirmation"), {{"shown", false}});
                return failed(env.abandoned() ? BidFailure::Abandoned : BidFailure::ConfirmationNotShown, 3);
            }
            env.pause(confirmationPollMs);
        }
        env.note(QStringLiteral("confirmation"), {{"shown", true}, {"found", describeTarget(a3.target)}});
    } else {
        const bool loaded = env.awaitConfirmationPage(confirmationLoadMs);
        env.note(QStringLiteral("confirmation page"), {{"loaded", loaded}});
        if (!loaded)
            return failed(BidFailure::ConfirmationNotLoaded, 3);
        if (BidResult r = checkTarget(env, 3, isClickable, BidFailure::NotClickable, &a3); !r.ok())
            return r;
    }
    if (BidResult r = checkUncovered(env, {a3.pixel}, {3}); !r.ok())
        return r;
    moveTo(input, a3.pixel);
    click(input, env, 3, a3.pixel);
    return {};
}
