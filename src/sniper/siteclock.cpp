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

namespace {
constexpr double secondMs = 1000;
// A clock drifts less than this between two measurements of a site, beyond what the earlier
// one left uncertain.
constexpr double priorDriftMs = 16;
// A round costs up to a second: what is this narrow (the offset within 14 ms) is not worth
// another.
constexpr double enoughMs = 28;
// A question due this little ago still goes at once rather than a second later.
constexpr double lateMs = 2;

// A value brought into [0, 1000).
double withinSecond(double ms)
{
    const double rest = std::fmod(ms, secondMs);
    return rest < 0 ? rest + secondMs : rest;
}

// How long a question takes to reach the site: half the quickest round trip (a slow one opened
// its connection first), or half the earlier measurement's before any answer.
double oneWayMs(const ClockProbes &probes)
{
    if (probes.samples.isEmpty())
        return probes.prior ? double(std::max<qint64>(0, probes.prior->tripMs)) / 2 : 0;
    qint64 quickest = probes.samples.first().receivedMs - probes.samples.first().sentMs;
    for (const ClockSample &s : probes.samples)
        quickest = std::min(quickest, s.receivedMs - s.sentMs);
    return double(std::max<qint64>(0, quickest)) / 2;
}

// The offset, at or above low, at which the site's second would change just as a question sent
// at sentMs reaches it: its answer tells on which side of it the offset lies.
double cutAbove(double low, qint64 sentMs, double oneWay)
{
    return low + withinSecond(-(double(sentMs) + oneWay) - low);
}

// The offsets a round asks about. An end that only a prior puts there is a guess that a question
// of its own must confirm.
struct Span
{
    double low = 0;
    double high = 0;
    bool lowGuessed = false;
    bool highGuessed = false;
};

Span spanToAsk(const ClockProbes &probes, double oneWay)
{
    const double reach = probes.prior ? probes.prior->offset.uncertaintyMs + priorDriftMs : secondMs;
    const double expected = probes.prior ? probes.prior->offset.offsetMs : 0;
    if (probes.samples.isEmpty()) {
        if (reach < secondMs / 4)
            return {expected - reach, expected + reach, true, true};
        // Nothing known yet: the whole second from where the first question cuts it.
        const double first = -(double(probes.unansweredSentMs.first()) + oneWay);
        return {first, first + secondMs};
    }
    const ClockOffset known = *siteClockOffset(probes.samples);
    const Span allowed{known.offsetMs - known.uncertaintyMs, known.offsetMs + known.uncertaintyMs};
    // Where the answers leave next to nothing of what the prior expects, look four times as wide
    // around it: a clock that drifted further is still most likely near.
    for (double around = reach; reach < secondMs / 4 && around < secondMs / 2; around *= 4) {
        const double low = std::max(allowed.low, expected - around);
        const double high = std::min(allowed.high, expected + around);
        if (high - low >= clockProbesNarrowMs / 2)
            return {low, high, low > allowed.low, high < allowed.high};
    }
    return allowed;
}

// The values a round asks about, each with how near a question must cut to count as asking it.
struct Wanted
{
    double value = 0;
    double near = 0;
};

// How many of n questions spread evenly over a span this wide may go, when no more than `free`
// may be out at once and each is out for a round trip.
int questionsAtOnce(double width, double tripMs, int n, int free)
{
    while (n > 0 && std::min<double>(n, std::floor(tripMs * (n + 1) / width) + 1) > free)
        --n;
    return std::max(0, n);
}

// Gaps, from the top of a span down, for a round of `allowed` questions that cannot split it
// narrow enough at once. The site reaches the higher values sooner in each second, so the round
// sweeps down through the span, and the answer that shows the change between two questions
// comes when fewer questions are left the further down it is (fewer still by those sent while
// it was on its way): each gap is as wide as what is left then can split into parts `part`
// wide, which is as narrow as still covers the span.
QList<double> sweepGaps(double width, int allowed, double tripMs)
{
    const auto gaps = [&](double part) {
        // Gap j closes with question j (the last one may close with the span's end).
        QList<double> gap(allowed + 1);
        for (int j = 0; j <= allowed; ++j)
            gap[j] = part * (allowed - j + 1);
        qsizetype used = gap.size();
        for (int round = 0; round < 8; ++round) {
            double covered = 0;
            used = 0;
            while (used < gap.size() && covered < width)
                covered += gap[used++];
            for (int j = 0; j < used; ++j) {
                int meanwhile = 0;
                for (double sum = 0; j + meanwhile + 1 < used && (sum += gap[j + meanwhile + 1]) <= tripMs;)
                    ++meanwhile;
                const int then = std::max(0, allowed - j - meanwhile);
                gap[j] = part * (questionsAtOnce(gap[j], tripMs, then, mostClockProbesAtOnce) + 1);
            }
        }
        double covered = 0;
        for (int j = 0; j < used; ++j)
            covered += gap[j];
        return std::pair(gap.mid(0, used), covered >= width);
    };
    double low = clockProbesNarrowMs, high = width;
    for (int i = 0; i < 30; ++i) {
        const double mid = (low + high) / 2;
        (gaps(mid).second ? high : low) = mid;
    }
    return gaps(high).first;
}

QList<Wanted> valuesToAsk(const Span &span, int allowed, double tripMs, int free)
{
    const double width = span.high - span.low;
    const int needed = std::max(0, int(std::ceil(width / clockProbesNarrowMs)) - 1);
    QList<Wanted> wanted;
    if (needed <= allowed || width / (allowed + 1) <= enoughMs) {
        // One round finishes it: the values spread evenly, as many as leave parts narrow
        // enough or as are left, and as may be out at once.
        const int inside = questionsAtOnce(width, tripMs, std::min(needed, allowed), free);
        const double step = width / (inside + 1);
        if (span.highGuessed)
            wanted.append({span.high, step / 2});
        for (int i = 1; i <= inside; ++i)
            wanted.append({span.high - i * step, step / 2});
        if (span.lowGuessed)
            wanted.append({span.low, step / 2});
        return wanted;
    }
    if (span.highGuessed)
        wanted.append({span.high, clockProbesNarrowMs / 2});
    double at = span.high;
    for (const double gap : sweepGaps(width, allowed, tripMs)) {
        at -= gap;
        if (at > span.low + clockProbesNarrowMs / 2)
            wanted.append({at, gap / 2});
    }
    if (span.lowGuessed)
        wanted.append({span.low, clockProbesNarrowMs / 2});
    return wanted;
}
} // namespace

std::optional<qint64> nextClockProbeMs(const ClockProbes &probes, qint64 nowMs)
{
    const int out = int(probes.unansweredSentMs.size());
    const int left = mostClockProbes - int(probes.samples.size()) - out;
    if (left <= 0 || out >= mostClockProbesAtOnce || clockProbesDone(probes))
        return std::nullopt;
    // The first brings the site's second and the round trip.
    if (probes.samples.isEmpty() && out == 0)
        return nowMs;
    const double oneWay = oneWayMs(probes);
    const Span span = spanToAsk(probes, oneWay);
    QList<double> cuts;
    int elsewhere = 0;   // out, but cutting outside the span: they only hold a connection
    for (const qint64 sent : probes.unansweredSentMs) {
        // A question that went a little late still counts where it cuts.
        const double cut = cutAbove(span.low - 2 * lateMs, sent, oneWay);
        if (cut <= span.high + 2 * lateMs)
            cuts.append(cut);
        else
            ++elsewhere;
    }
    // Those out inside the span belong to this round; one at an end the answers already set
    // asks nothing new.
    const int ofRound = int(std::count_if(cuts.begin(), cuts.end(), [&](double cut) {
        return (cut > span.low + 2 * lateMs || span.lowGuessed) && (cut < span.high - 2 * lateMs || span.highGuessed);
    }));
    const int guesses = int(span.lowGuessed) + int(span.highGuessed);
    const QList<Wanted> wanted = valuesToAsk(span, ofRound + left - guesses, 2 * oneWay,
                                             mostClockProbesAtOnce - elsewhere - guesses);

    std::optional<double> soonest;
    for (const auto &[value, near] : wanted) {
        const bool asked = std::any_of(cuts.begin(), cuts.end(), [&](double cut) { return std::abs(cut - value) <= near; });
        if (asked)
            continue;
        // The site's second changes by this offset whenever the computer's clock plus it is a
        // whole second: the next such moment a question can reach.
        const double from = double(nowMs) - lateMs;
        const double send = from + withinSecond(-value - oneWay - from);
        if (!soonest || send < *soonest)
            soonest = send;
    }
    if (!soonest)
        return std::nullopt;
    return std::max(nowMs, qint64(std::llround(*soonest)));
}

bool clockProbesDone(const ClockProbes &probes)
{
    if (probes.samples.isEmpty())
        return false;
    const ClockOffset known = *siteClockOffset(probes.samples);
    const double width = 2 * known.uncertaintyMs;
    if (known.disagreementMs > 0 || width <= clockProbesNarrowMs)
        return true;
    const double oneWay = oneWayMs(probes);
    const double low = known.offsetMs - known.uncertaintyMs;
    for (const qint64 sent : probes.unansweredSentMs) {
        const double cut = cutAbove(low, sent, oneWay);
        if (cut > low && cut < low + width)
            return false;
    }
    return width <= enoughMs || probes.samples.size() + probes.unansweredSentMs.size() >= mostClockProbes;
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
