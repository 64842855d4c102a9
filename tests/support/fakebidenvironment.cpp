/*
 * Stands in for the bid's view of the page, the screen and the clipboard. Each call appends a line
 * to the optional shared `log` and returns answers from public fields the test sets beforehand:
 * `targets`, `pixels`, `statuses`, `fieldValue`, `page` and `confirmation`. Optional hooks
 * (`onProcessEvents`, `onPause`, `onAim`, `onValueRead`, `onProve`) let a test act partway through
 * a bid. `m_clock` counts simulated milliseconds. With `pageAnswers` false, every page query
 * returns nothing.
 */
#include "fakebidenvironment.h"

FakeBidEnvironment::FakeBidEnvironment()
{
    // Positions 1 to 3 start as a bid form would have them: the amount field, then two buttons.
    targets = {{1, textField()}, {2, button()}, {3, button()}};
}

PageTarget FakeBidEnvironment::textField()
{
    PageElement e;
    e.tag = QStringLiteral("input");
    e.id = QStringLiteral("amount");
    return {e};
}

PageTarget FakeBidEnvironment::button()
{
    PageElement e;
    e.tag = QStringLiteral("button");
    e.text = QStringLiteral("Přihodit");
    return {e};
}

PageTarget FakeBidEnvironment::text()
{
    PageElement p;
    p.tag = QStringLiteral("p");
    p.text = QStringLiteral("Konec aukce");
    PageElement body;
    body.tag = QStringLiteral("body");
    return {p, body};
}

void FakeBidEnvironment::note(const QString &line)
{
    if (log)
        log->append(line);
}

void FakeBidEnvironment::setClipboard(const QString &text)
{
    // The stored text stands in for the field's value in valueAt() and prove() unless `fieldValue`
    // is set, so a pasted amount shows up as typed.
    m_clipboard = text;
    note(QStringLiteral("clipboard ") + text);
}

void FakeBidEnvironment::processEvents()
{
    note(QStringLiteral("events"));
    if (onProcessEvents)
        onProcessEvents();
}

// Only recorded; unlike pause(), it does not move the clock.
void FakeBidEnvironment::sleep(int ms)
{
    note(QStringLiteral("sleep %1").arg(ms));
}

void FakeBidEnvironment::pause(int ms)
{
    // The clock advances before the hook runs, so onPause already sees the later time.
    m_clock += ms;
    note(QStringLiteral("pause %1").arg(ms));
    if (onPause)
        onPause();
}

void FakeBidEnvironment::awaitClick()
{
    note(QStringLiteral("await click"));
}

void FakeBidEnvironment::bringWindowForward()
{
    note(QStringLiteral("forward"));
}

std::optional<QPoint> FakeBidEnvironment::screenPixel(int position)
{
    if (!pixels.contains(position))
        return std::nullopt;
    return pixels.value(position);
}

std::optional<Aim> FakeBidEnvironment::aim(int position)
{
    note(QStringLiteral("check %1").arg(position));
    if (onAim)
        onAim(position);
    if (!pageAnswers)
        return std::nullopt;
    Aim aim;
    // An unset position counts as Found, and only Ambiguous reports a tie of 2. The detail always
    // describes text(), whatever the position.
    aim.status = statuses.value(position, Aim::Status::Found);
    aim.target = targets.value(position);
    aim.pixel = pixels.value(position);
    aim.detail = describeTarget(text());
    aim.tied = aim.status == Aim::Status::Ambiguous ? 2 : 0;
    return aim;
}

std::optional<QString> FakeBidEnvironment::valueAt(int position)
{
    note(QStringLiteral("value %1").arg(position));
    // The read costs `checkCost` on the clock even when the page gives no answer.
    m_clock += checkCost;
    if (onValueRead)
        onValueRead();
    if (!pageAnswers)
        return std::nullopt;
    return fieldValue.value_or(m_clipboard);
}

int FakeBidEnvironment::firstCovered(const QList<QPoint> &points)
{
    QStringList at;
    for (const QPoint &p : points)
        at.append(QStringLiteral("%1,%2").arg(p.x()).arg(p.y()));
    note(QStringLiteral("covered? ") + at.join(QLatin1Char(' ')));
    // `covered` is an index into points. For example, 1 with three points returns 1; a value of 3
    // or more returns -1.
    return covered < points.size() ? covered : -1;
}

bool FakeBidEnvironment::hasKeyboard()
{
    note(QStringLiteral("keyboard?"));
    return keyboard;
}

void FakeBidEnvironment::bidClicked()
{
    note(QStringLiteral("bid clicked"));
}

bool FakeBidEnvironment::awaitConfirmationPage(int ms)
{
    note(QStringLiteral("await page %1").arg(ms));
    return confirmationLoads;
}

bool FakeBidEnvironment::abandoned()
{
    return closed;
}

std::optional<QList<Aim>> FakeBidEnvironment::aimAllAgain(const QList<int> &positions)
{
    note(QStringLiteral("confirm"));
    return BidEnvironment::aimAllAgain(positions);
}

std::optional<PageProof> FakeBidEnvironment::prove()
{
    note(QStringLiteral("prove"));
    if (onProve)
        onProve();
    if (!pageAnswers)
        return std::nullopt;
    // The proof is the configured page with the field's current value filled in.
    PageProof proof = page;
    proof.fieldValue = fieldValue.value_or(m_clipboard);
    return proof;
}

std::optional<ConfirmationText> FakeBidEnvironment::confirmationText(int position)
{
    note(QStringLiteral("confirmation text %1").arg(position));
    return pageAnswers ? std::optional<ConfirmationText>(confirmation) : std::nullopt;
}
