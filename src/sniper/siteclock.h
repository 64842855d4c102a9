#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One question to the site: when it went out and when the answer came, by the computer's clock,
// and the site's clock in the answer's Date header (whole seconds), all in milliseconds since
// the epoch.
struct ClockSample
{
    qint64 sentMs = 0;
    qint64 receivedMs = 0;
    qint64 dateMs = 0;
};

// How far the site's clock is ahead of the computer's (negative: behind), in milliseconds.
struct ClockOffset
{
    double offsetMs = 0;
    double uncertaintyMs = 0;   // half the width of what the samples allow
    double disagreementMs = 0;  // how far the samples contradict each other; 0 when one offset fits all
};

// The offset that fits every sample. The site wrote its Date at about the middle of each round
// trip, somewhere within the second the header names; each sample therefore bounds the offset
// to a second, and samples taken across the moment the site's second changes narrow it to the
// spacing of the samples. Nothing for no samples.
std::optional<ClockOffset> siteClockOffset(const QList<ClockSample> &samples);

// One measurement asks the site at most this often, and is done when what its samples allow is
// this narrow (the offset then lies within half of it). A browser keeps at most so many
// connections to one host, so no more questions than that are out at once.
constexpr int mostClockProbes = 12;
constexpr double clockProbesNarrowMs = 16;
constexpr int mostClockProbesAtOnce = 6;

// What an earlier measurement of the same site found: its offset and its quickest round trip.
// Clocks drift little between two measurements, so the next one first asks close around the
// change of second that this offset predicts.
struct ClockPrior
{
    ClockOffset offset;
    qint64 tripMs = 0;
};

// A measurement under way: the answers so far, when each question not yet answered went, and
// what an earlier measurement of the site found, if any.
struct ClockProbes
{
    QList<ClockSample> samples;
    QList<qint64> unansweredSentMs;
    std::optional<ClockPrior> prior;
};

// When to send the next question of a measurement, in milliseconds since the epoch by the
// computer's clock; nothing while no question should go (until an answer comes, or at all).
// The first goes at once: it brings the site's second and the round trip. Each later one is
// timed to reach the site (half a round trip after it goes) just when the site's second would
// change if the offset had a chosen value, so that its answer tells on which side of that value
// the offset lies. The site's second changes once a second, so a round packs its questions
// around one change, several out at once, and answers that come meanwhile narrow where the rest
// go. A round splits what the answers still allow into parts narrow enough; when too few
// questions are left for that, it sweeps it with gaps that one more round can split. With a
// prior, the first round asks close around the change the prior predicts; where the answers
// show the offset outside, the rounds look wider around it, and then anywhere.
std::optional<qint64> nextClockProbeMs(const ClockProbes &probes, qint64 nowMs);

// The measurement has what it can get: its samples are narrow enough or contradict each other,
// or no question that is out can narrow them and another round would not pay (they are nearly
// narrow enough, within 28 ms, or every allowed question is asked).
bool clockProbesDone(const ClockProbes &probes);

// The site's clock may steer the moment without asking the user: within 2 minutes of the
// computer's, and its answers agreeing within 2 seconds. Anything else is a cache's old answer,
// a broken server clock or a measurement gone wrong as often as it is the truth.
constexpr double plausibleOffsetMs = 120000;
constexpr double plausibleDisagreementMs = 2000;
bool siteClockPlausible(const ClockOffset &offset);

// The question put to the user about an offset that is not plausible: both clocks now, and
// which way aims by which.
QString siteClockQuestion(qint64 nowMs, const ClockOffset &offset);

// Which site a clock belongs to: scheme, host and port ("https://aukce.cz:443"); empty for an
// address that is no web site's.
QString siteClockKey(const QUrl &url);

// What is known of one site's clock: its last complete measurement and whether the moment may
// be aimed by it. An offset that is not plausible waits for the user's answer, which holds until
// the site is measured again.
struct SiteClock
{
    enum class Trust { Plausible, Unanswered, BySite, ByComputer };
    ClockOffset offset;
    Trust trust = Trust::Plausible;
    quint64 measurement = 0;   // which measurement it came from, to tell an answer's subject

    bool aimsBySite() const { return trust == Trust::Plausible || trust == Trust::BySite; }
};
SiteClock measuredSiteClock(const ClockOffset &offset, quint64 measurement);

// "Čas serveru: 12:00:03 (+1,4 s)": the site's time of day now and the offset, in the given
// locale's decimal sign.
QString siteTimeText(qint64 nowMs, const ClockOffset &offset, QChar decimalPoint);

// The offset is worth a warning: more than a second either way.
bool offsetNeedsWarning(const ClockOffset &offset);

// An HTTP Date header ("Sun, 06 Nov 1994 08:49:37 GMT") in milliseconds since the epoch.
std::optional<qint64> httpDateMs(const QByteArray &header);
