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
// this narrow (the offset then lies within half of it).
constexpr int mostClockProbes = 12;
constexpr double clockProbesNarrowMs = 16;

// When to send the next question of a measurement, in milliseconds since the epoch by the
// computer's clock; nothing when the measurement is done. After the first answer, each question
// is timed to reach the site (half its round trip after it goes) just when the site's second
// changes if the offset lay in the middle of what the samples so far allow: its answer halves
// that. Done when it is narrow enough, the samples contradict each other, or after the most.
std::optional<qint64> nextClockProbeMs(const QList<ClockSample> &samples, qint64 nowMs);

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
