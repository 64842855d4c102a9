#include "sniper/siteclock.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

std::optional<ClockOffset> siteClockOffset(const QList<ClockSample> &samples)
{
    if (samples.isEmpty())
        return std::nullopt;
    // Neither way of a trip is shorter than half the quickest: a slow trip (the first one, which
    // opens the connection) leaves the moment of the Date that much less certain.
    qint64 quickest = samples.first().receivedMs - samples.first().sentMs;
    for (const ClockSample &s : samples)
        quickest = std::min(quickest, s.receivedMs - s.sentMs);
    const double oneWay = std::max(0.0, double(quickest) / 2);
    double low = -1e300, high = 1e300;
    for (const ClockSample &s : samples) {
        low = std::max(low, double(s.dateMs) - (double(s.receivedMs) - oneWay));
        high = std::min(high, double(s.dateMs) + 1000 - (double(s.sentMs) + oneWay));
    }
    // Samples that contradict each other (a round trip longer than it looked, or a Date that is
    // not the site's clock now) leave the bounds crossed: the middle between them is still the
    // best guess, and how far they cross tells how far the samples disagree.
    return ClockOffset{(low + high) / 2, std::abs(high - low) / 2, std::max(0.0, low - high)};
}

std::optional<qint64> nextClockProbeMs(const QList<ClockSample> &samples, qint64 nowMs)
{
    if (samples.isEmpty())
        return nowMs;
    if (samples.size() >= mostClockProbes)
        return std::nullopt;
    const ClockOffset offset = *siteClockOffset(samples);
    if (offset.disagreementMs > 0 || 2 * offset.uncertaintyMs <= clockProbesNarrowMs)
        return std::nullopt;
    // The latest trip went over an open connection, as the next one will.
    const double halfTrip = double(std::max<qint64>(0, samples.back().receivedMs - samples.back().sentMs)) / 2;
    // By the middle guess, the site's second changes whenever the computer's clock plus the
    // offset is a whole second: the next such moment that a question sent now can reach.
    const double arrival = std::ceil((double(nowMs) + halfTrip + offset.offsetMs) / 1000) * 1000 - offset.offsetMs;
    return qint64(std::llround(arrival - halfTrip));
}

bool siteClockPlausible(const ClockOffset &offset)
{
    return std::abs(offset.offsetMs) <= plausibleOffsetMs && offset.disagreementMs <= plausibleDisagreementMs;
}

namespace {
// "+3 h 0 min 5 s", "−20,4 s": a difference of clocks as a person reads it.
QString differenceText(double ms)
{
    const QString sign = ms < 0 ? QStringLiteral("−") : QStringLiteral("+");
    const double seconds = std::abs(ms) / 1000;
    if (seconds < 60)
        return sign + QString::number(seconds, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" s");
    const qint64 whole = qint64(std::llround(seconds));
    const qint64 days = whole / 86400, hours = whole / 3600 % 24, minutes = whole / 60 % 60;
    if (days > 0)
        return sign + QStringLiteral("%1 d %2 h %3 min").arg(days).arg(hours).arg(minutes);
    if (hours > 0)
        return sign + QStringLiteral("%1 h %2 min %3 s").arg(hours).arg(minutes).arg(whole % 60);
    return sign + QStringLiteral("%1 min %2 s").arg(minutes).arg(whole % 60);
}

QString clockText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("d. M. yyyy H:mm:ss"));
}
} // namespace

SiteClock measuredSiteClock(const ClockOffset &offset, quint64 measurement)
{
    return {offset, siteClockPlausible(offset) ? SiteClock::Trust::Plausible : SiteClock::Trust::Unanswered,
            measurement};
}

QString siteClockQuestion(qint64 nowMs, const ClockOffset &offset)
{
    QString text = QStringLiteral("Hodiny serveru aukce ukazují jiný čas než hodiny počítače.\n\n"
                                  "Čas počítače: %1\nČas serveru: %2 (%3)\n")
                       .arg(clockText(nowMs), clockText(nowMs + qint64(std::llround(offset.offsetMs))),
                            differenceText(offset.offsetMs));
    if (offset.disagreementMs > plausibleDisagreementMs)
        text += QStringLiteral("Odpovědi serveru si navzájem odporují o %1.\n").arg(differenceText(offset.disagreementMs).mid(1));
    return text + QStringLiteral("\nMířit podle času serveru? Příhoz by se posunul o celý rozdíl. "
                                 "Podle času počítače přijde v čase, který jste nastavili.");
}

QString siteClockKey(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    QUrl key;
    key.setScheme(scheme);
    key.setHost(url.host().toLower());
    key.setPort(url.port(scheme == QLatin1String("https") ? 443 : 80));
    return key.toString();
}

QString siteTimeText(qint64 nowMs, const ClockOffset &offset, QChar decimalPoint)
{
    const QDateTime site = QDateTime::fromMSecsSinceEpoch(nowMs + qint64(std::llround(offset.offsetMs)));
    const double seconds = offset.offsetMs / 1000;
    QString number = QString::number(std::abs(seconds), 'f', 1).replace(QLatin1Char('.'), decimalPoint);
    const QString sign = std::round(std::abs(seconds) * 10) == 0 ? QStringLiteral("±")
                         : seconds < 0                           ? QStringLiteral("−")
                                                                 : QStringLiteral("+");
    return QStringLiteral("Čas serveru: %1 (%2%3 s)").arg(site.toString(QStringLiteral("HH:mm:ss")), sign, number);
}

bool offsetNeedsWarning(const ClockOffset &offset)
{
    return std::abs(offset.offsetMs) > 1000;
}

std::optional<qint64> httpDateMs(const QByteArray &header)
{
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(header.trimmed()),
                                             QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!date.isValid())
        return std::nullopt;
    date.setTimeZone(QTimeZone::utc());
    return date.toMSecsSinceEpoch();
}
