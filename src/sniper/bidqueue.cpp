/*
 * Turns queued bids into moments, refusals and display texts for the queue's window and its file.
 * A bid's moment is derived from its end and seconds, in days, and that single formula drives
 * sorting, the spacing check, the refusal reasons and the name shown in messages. States go to
 * text and back through one table whose order follows QueueState, so the window and the saved file
 * share the same words.
 */
#include "sniper/bidqueue.h"

#include "sniper/countdown.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Moments are fractional days, so millisecond spans are converted through this.
constexpr double msPerDay = 86400000.0;

// Indexed by QueueState's numeric value, one text per enumerator in declaration order; a text
// changed here no longer matches what older files hold, and queueStateFromText then finds nothing.
const std::array<QString, 7> stateTexts = {
    QStringLiteral("čeká"),   QStringLiteral("kontroluje se"), QStringLiteral("přihazuje se"),
    QStringLiteral("hotovo"), QStringLiteral("selhalo"),       QStringLiteral("zmeškáno"),
    QStringLiteral("výsledek neznámý: zkontrolujte stránku aukce")};
} // namespace

QString quotedPart(const QString &text)
{
    constexpr int shownMost = 60;
    // A 100-character text comes out as its first 60 characters followed by "…", all inside „“.
    const QString shown = text.size() > shownMost ? text.left(shownMost) + QStringLiteral("…") : text;
    return QStringLiteral("„%1“").arg(shown);
}

QString queueAddressProblem(const QString &url)
{
    // The length is checked before the address is parsed.
    if (url.size() > queueAddressMost)
        return QStringLiteral("adresa je delší než %1 znaků").arg(queueAddressMost);
    // Read as the browser reads it when the bid is served.
    const QUrl page(url);
    // Lowercased so that "HTTPS" passes as well as "https".
    const QString scheme = page.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("adresa %1 není stránka http ani https").arg(quotedPart(url));
    if (!page.isValid() || page.host().isEmpty())
        return QStringLiteral("adresa %1 není platná adresa stránky").arg(quotedPart(url));
    return {};
}

QString plainTitle(const QString &title)
{
    const auto reorders = [](char16_t c) {
        return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F
               || c == 0x061C;
    };
    QString plain;
    plain.reserve(title.size());
    // For example, "a\tb" becomes "a b", while a control character that is not a space is dropped
    // entirely.
    for (const QChar c : title) {
        if (reorders(c.unicode()))
            continue;
        if (c.category() == QChar::Other_Control) {
            if (c.isSpace())
                plain.append(QLatin1Char(' '));
            continue;
        }
        plain.append(c);
    }
    return plain;
}

QString queueTitle(const QString &title)
{
    return plainTitle(title).left(queueTitleMost);
}

double queuedMoment(double end, qint32 seconds)
{
    // With seconds = 10, the moment lies (10 + 4) · 1000 / 86400000 ≈ 0.000162 days before the
    // end.
    return end - (double(seconds) + 4.0) * 1000.0 / msPerDay;
}

double queuedMoment(const QueuedBid &bid)
{
    return queuedMoment(bid.end, bid.seconds);
}

double queuedEnd(double now, double picker, bool tomorrow)
{
    // Only the fraction of the picker's value is used: picker 45010.5 with now 45000.75 gives
    // 45000.5, or 45001.5 when tomorrow is set.
    const double timeOfDay = picker - std::floor(picker);
    return std::floor(now) + timeOfDay + (tomorrow ? 1.0 : 0.0);
}

bool isPending(QueueState state)
{
    return state == QueueState::Waiting || state == QueueState::Checking || state == QueueState::Bidding;
}

void sortQueue(QList<QueuedBid> &queue)
{
    // The stable sort keeps bids with equal moments in their earlier order.
    std::stable_sort(queue.begin(), queue.end(),
                     [](const QueuedBid &a, const QueuedBid &b) { return queuedMoment(a) < queuedMoment(b); });
}

int conflictingBid(const QList<QueuedBid> &queue, double moment, quint64 except)
{
    for (qsizetype i = 0; i < queue.size(); ++i) {
        const QueuedBid &other = queue[i];
        // An except of 0 excludes nothing, since the guard requires a nonzero except.
        if (other.id == except && except != 0)
            continue;
        if (!isPending(other.state))
            continue;
        const double apartMs = std::abs(queuedMoment(other) - moment) * msPerDay;
        // Rounding to whole milliseconds absorbs floating-point noise in day fractions; the
        // comparison is strict, so bids exactly 30 s apart do not conflict.
        if (std::llround(apartMs) < qint64(queueSpacingSeconds) * 1000)
            return int(i);
    }
    return -1;
}

std::optional<QueueRefusal> queueRefusal(const QList<QueuedBid> &queue, const QueuedBid &bid, double now)
{
    // The end is checked first, so an auction that is over is reported as such rather than as a
    // missed moment.
    if (!isLaterThan(bid.end, now))
        return QueueRefusal{QueueRefusal::EndPassed, -1};
    if (!isLaterThan(queuedMoment(bid), now))
        return QueueRefusal{QueueRefusal::MomentPassed, -1};
    const int other = conflictingBid(queue, queuedMoment(bid), bid.id);
    if (other >= 0)
        return QueueRefusal{QueueRefusal::TooClose, other};
    return std::nullopt;
}

QString queueRefusalText(const QueueRefusal &refusal, const QList<QueuedBid> &queue)
{
    switch (refusal.kind) {
    case QueueRefusal::EndPassed:
        return QStringLiteral("Konec aukce už minul.");
    case QueueRefusal::MomentPassed:
        return QStringLiteral("Okamžik příhozu už minul, konec aukce je příliš blízko.");
    case QueueRefusal::TooClose:
        // The only case that falls through to the text below the switch.
        break;
    }
    return QStringLiteral("Okamžik příhozu leží méně než %1 s od okamžiku příhozu %2.")
        .arg(queueSpacingSeconds)
        .arg(queuedBidName(queue.value(refusal.other)));
}

QueueState restoredState(QueueState saved, double moment, double now)
{
    if (!isPending(saved))
        return saved;
    // A bid the program ended in may have reached the site: it is neither bid again nor missed.
    if (saved == QueueState::Bidding)
        return QueueState::Unknown;
    // A Checking bid is treated like a Waiting one.
    return isLaterThan(moment, now) ? QueueState::Waiting : QueueState::Missed;
}

QString queueStateText(QueueState state)
{
    return stateTexts[std::size_t(state)];
}

std::optional<QueueState> queueStateFromText(const QString &text)
{
    for (std::size_t i = 0; i < stateTexts.size(); ++i) {
        if (stateTexts[i] == text)
            return QueueState(i);
    }
    return std::nullopt;
}

QString queuedBidName(const QueuedBid &bid)
{
    const QString what = bid.title.isEmpty() ? bid.url : bid.title;
    return QStringLiteral("„%1“ (v %2)").arg(what, fromDays(queuedMoment(bid)).toString(QStringLiteral("d. M. HH:mm:ss")));
}
