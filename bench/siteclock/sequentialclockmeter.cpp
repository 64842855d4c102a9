#include "sequentialclockmeter.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QTimer>

#include <cmath>

namespace {
constexpr int limitMs = 16000;

// When the next question goes; nothing when the measurement is done.
std::optional<qint64> nextProbeMs(const QList<ClockSample> &samples, qint64 nowMs)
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
} // namespace

void SequentialClockMeter::measure(const QUrl &url)
{
    ++m_run;
    m_url = url;
    m_samples.clear();
    m_elapsed.start();
    askNext();
}

void SequentialClockMeter::askNext()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const std::optional<qint64> at = nextProbeMs(m_samples, now);
    if (!at) {
        finish(siteClockOffset(m_samples));
        return;
    }
    const qint64 wait = qMax<qint64>(0, *at - now);
    if (m_elapsed.elapsed() + wait > limitMs) {
        finish(std::nullopt);
        return;
    }
    const quint64 run = m_run;
    QTimer::singleShot(std::chrono::milliseconds(wait), Qt::PreciseTimer, this, [this, run] {
        if (run == m_run)
            ask();
    });
}

void SequentialClockMeter::ask()
{
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    const qint64 sent = QDateTime::currentMSecsSinceEpoch();
    QNetworkReply *reply = m_network.head(request);
    const quint64 run = m_run;
    connect(reply, &QNetworkReply::finished, this, [this, reply, sent, run] {
        reply->deleteLater();
        if (run != m_run)
            return;
        const qint64 received = QDateTime::currentMSecsSinceEpoch();
        const std::optional<qint64> date = httpDateMs(reply->rawHeader("Date"));
        if (!date) {
            finish(std::nullopt);
            return;
        }
        m_samples.append({sent, received, *date});
        askNext();
    });
}

void SequentialClockMeter::finish(std::optional<ClockOffset> offset)
{
    ++m_run;
    emit measured(offset);
}
