#include "sniper/bidsequence.h"

#include "sniper/bidamount.h"
#include "sniper/bidenvironment.h"
#include "sniper/inputsink.h"
#include "sniper/itemaddress.h"

#include <QUrl>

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

// A box the page opened, or the window closed: the bid goes no further.
std::optional<BidResult> stopped(BidEnvironment &env)
{
    if (const std::optional<QString> box = env.pageBox())
        return failed(BidFailure::PageBox, 0, *box);
    if (env.abandoned())
        return failed(BidFailure::Abandoned);
    return std::nullopt;
}

// What is proven of the page before an input.
enum class Stage { FieldClick, Keys, ButtonClick, ConfirmClick };

const char *stageName(Stage stage)
{
    switch (stage) {
    case Stage::FieldClick:
        return "field click";
    case Stage::Keys:
        return "keys";
    case Stage::ButtonClick:
        return "button click";
    case Stage::ConfirmClick:
        return "confirm click";
    }
    return "";
}

// The page as it stands just before an input: the armed item (for the confirmation its site),
// the field still there, before the keys holding the focus, before a click in one form with the
// bid button that sends where it sent at the first input, and before the bid button's click and
// the confirmation's (while the item page stands) still showing the amount.
BidResult prove(BidEnvironment &env, const BidOrder &order, Stage stage, const QString &amount,
                std::optional<QString> *action)
{
    if (const std::optional<BidResult> stop = stopped(env))
        return *stop;
    const std::optional<PageProof> proof = env.prove();
    if (!proof)
        return failed(BidFailure::PageSilent);
    env.note(QStringLiteral("proof"), {{"before", QLatin1String(stageName(stage))}, {"url", proof->address},
                                       {"field", proof->fieldPresent}, {"focused", proof->fieldFocused},
                                       {"value", proof->fieldValue}, {"sharedForm", proof->sharedForm},
                                       {"action", proof->formAction}});
    const QUrl armed(order.item), now(proof->address);
    if (stage == Stage::ConfirmClick ? !sameSite(armed, now) : !sameItem(armed, now))
        return failed(BidFailure::OtherPage, 0, proof->address);
    // A confirmation drawn in the item page's place may take the field away with the form.
    if (stage == Stage::ConfirmClick && !proof->fieldPresent)
        return {};
    if (!proof->fieldPresent)
        return failed(BidFailure::FieldGone, 1);
    if (stage == Stage::Keys && !proof->fieldFocused)
        return failed(BidFailure::FieldNotFocused, 1);
    if (stage == Stage::FieldClick || stage == Stage::ButtonClick) {
        if (!proof->buttonPresent)
            return failed(BidFailure::NotFound, 2, describeTarget({}));
        if (!proof->sharedForm)
            return failed(BidFailure::OtherForm, 2);
        if (!proof->formAction.isEmpty()
            && (*action ? **action != proof->formAction : !sameDomain(armed, QUrl(proof->formAction))))
            return failed(BidFailure::ForeignForm, 0, proof->formAction);
        if (!*action)
            *action = proof->formAction;
    }
    if ((stage == Stage::ButtonClick || stage == Stage::ConfirmClick) && !fieldShowsAmount(proof->fieldValue, amount))
        return failed(BidFailure::AmountNotInField, 1, proof->fieldValue);
    return {};
}

// Two looks at a position found the same element, as far as the page tells.
bool sameElement(const PageTarget &a, const PageTarget &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty();
    const PageElement &x = a.first(), &y = b.first();
    return x.tag == y.tag && x.id == y.id && x.name == y.name && x.type == y.type;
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
        return failed(BidFailure::CoveredOnPage, position, aim->detail);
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

BidResult placeBid(InputSink &input, BidEnvironment &env, const BidOrder &order, bool &keyEchoPending, int passLimit,
                   bool aimed)
{
    // Aimed before, the events have had their round then: the moment waits for nothing.
    if (!aimed)
        env.processEvents();
    const std::optional<QString> amount = positiveAmount(order.amount);
    if (!amount)
        return failed(BidFailure::BadAmount, 0, order.amount);

    BidAim found;
    if (BidResult r = checkTargets(env, order.live, aimed, &found); !r.ok())
        return r;
    Aim a1 = found.field, a2 = found.button;
    const PageTarget buttonFound = a2.target;
    std::optional<QString> action;   // where the form sends, as the first proof found it
    if (BidResult r = prove(env, order, Stage::FieldClick, *amount, &action); !r.ok())
        return r;

    env.setClipboard(*amount);
    moveTo(input, a1.pixel);
    const qint64 firstInput = env.clockMs();
    const auto withFirstInput = [firstInput](BidResult r) {
        r.firstInputMs = firstInput;
        return r;
    };
    // One click focuses the field; on X11 a window manager may hold a click back while it
    // decides on the focus, and keys would overtake it: they go once the click has arrived.
    click(input, env, 1, a1.pixel);
    env.awaitClick();
    if (!env.hasKeyboard())
        return withFirstInput(failed(BidFailure::NoKeyboard));

    // Whatever the field held (the least bid, a placeholder amount) is selected and replaced,
    // in one stroke that goes only once the page is proven to give it to the field (what the
    // field then shows is read back). The click reaches the page on a way of its own: the focus
    // is given a moment to follow it.
    const qint64 clicked = env.clockMs();
    while (true) {
        BidResult r = prove(env, order, Stage::Keys, *amount, &action);
        if (r.ok())
            break;
        if (r.failure != BidFailure::FieldNotFocused || env.clockMs() - clicked >= focusFollowsMs)
            return withFirstInput(r);
        env.pause(5);
    }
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
    while (keyEchoPending && passes <= passLimit && !stopped(env)) {
        env.sleep(2);
        env.processEvents();
        ++passes;
    }
    if (const std::optional<BidResult> stop = stopped(env))
        return withFirstInput(*stop);
    if (passes > passLimit)
        return withFirstInput(failed(BidFailure::KeysNotSeen));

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
            return withFirstInput(failed(BidFailure::PageSilent, 1));
        if (fieldShowsAmount(*value, *amount))
            break;
        env.note(QStringLiteral("field"), {{"value", *value}});
        if (env.clockMs() - echoed >= pasteLandsMs || stopped(env))
            return withFirstInput(stopped(env).value_or(failed(BidFailure::AmountNotInField, 1, *value)));
        env.pause(pasteLookMs);
    }
    const qint64 amountShown = env.clockMs();
    env.note(QStringLiteral("field"), {{"value", *value}});

    pauseUntil(echoed + 500);
    if (BidResult r = checkButtonAgain(env, &a2); !r.ok())
        return withFirstInput(r);
    moveTo(input, a2.pixel);
    pauseUntil(echoed + 1000);
    // Where the button stands now and that nothing of the page lies over it, looked at again
    // just before the click; one that the page enables once the amount is in is given a second.
    while (true) {
        const QPoint before = a2.pixel;
        if (BidResult r = checkButtonAgain(env, &a2); !r.ok())
            return withFirstInput(r);
        if (!sameElement(buttonFound, a2.target))
            return withFirstInput(failed(BidFailure::CoveredOnPage, 2, describeTarget(a2.target)));
        if (a2.pixel != before)
            moveTo(input, a2.pixel);
        if (isClickable(a2.target))
            break;
        if (const std::optional<BidResult> stop = stopped(env))
            return withFirstInput(*stop);
        if (env.clockMs() - amountShown >= enableWaitMs)
            return withFirstInput(failed(BidFailure::StillDisabled, 2));
        env.pause(20);
    }
    if (BidResult r = prove(env, order, Stage::ButtonClick, *amount, &action); !r.ok())
        return withFirstInput(r);
    if (BidResult r = checkUncovered(env, {a2.pixel}, {2}); !r.ok())
        return withFirstInput(r);
    click(input, env, 2, a2.pixel);
    env.bidClicked();
    return withFirstInput({});
}

BidResult executeBid(InputSink &input, BidEnvironment &env, const BidOrder &order)
{
    if (const std::optional<BidResult> stop = stopped(env))
        return *stop;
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
            if (const std::optional<BidResult> stop = stopped(env))
                return *stop;
            if (env.clockMs() - start >= confirmationLoadMs) {
                env.note(QStringLiteral("confirmation"), {{"shown", false}});
                return failed(BidFailure::ConfirmationNotShown, 3);
            }
            env.pause(confirmationPollMs);
        }
        env.note(QStringLiteral("confirmation"), {{"shown", true}, {"found", describeTarget(a3.target)}});
    } else {
        const bool loaded = env.awaitConfirmationPage(confirmationLoadMs);
        env.note(QStringLiteral("confirmation page"), {{"loaded", loaded}});
        if (const std::optional<BidResult> stop = stopped(env))
            return *stop;
        if (!loaded)
            return failed(BidFailure::ConfirmationNotLoaded, 3);
        if (BidResult r = checkTarget(env, 3, isClickable, BidFailure::NotClickable, &a3); !r.ok())
            return r;
    }
    // The item page still standing, its field must show the amount; a page of its own for the
    // confirmation must be on the item's site.
    const std::optional<QString> amount = positiveAmount(order.amount);
    if (!amount)
        return failed(BidFailure::BadAmount, 0, order.amount);
    if (!env.pageChanged()) {
        std::optional<QString> action;
        if (BidResult r = prove(env, order, Stage::ConfirmClick, *amount, &action); !r.ok())
            return r;
    } else if (const std::optional<PageProof> page = env.prove(); !page || !sameSite(QUrl(order.item), QUrl(page->address))) {
        return page ? failed(BidFailure::OtherPage, 0, page->address) : failed(BidFailure::PageSilent, 3);
    }
    const std::optional<ConfirmationText> asked = env.confirmationText(3);
    if (!asked)
        return failed(BidFailure::PageSilent, 3);
    env.note(QStringLiteral("confirmation text"), {{"button", asked->button}, {"around", asked->around.left(300)}});
    if (const std::optional<QString> other = otherAmountAsked(asked->button, asked->around, *amount))
        return failed(BidFailure::ConfirmationAmount, 3, *other);
    if (BidResult r = checkUncovered(env, {a3.pixel}, {3}); !r.ok())
        return r;
    if (const std::optional<BidResult> stop = stopped(env))
        return *stop;
    moveTo(input, a3.pixel);
    click(input, env, 3, a3.pixel);
    return {};
}
