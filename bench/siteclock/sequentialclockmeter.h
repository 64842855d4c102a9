#pragma once

#include "session/clockgauge.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>

// The site's clock measured as before questions overlapped, kept to compare against: one
// question at a time, each timed to reach the site when its second changes by the middle of
// what the answers so far allow, so that each answer about halves it.
class SequentialClockMeter : public ClockGauge
{
public:
    using ClockGauge::ClockGauge;

    void measure(const QUrl &url) override;

private:
    void askNext();
    void ask();
    void finish(std::optional<ClockOffset> offset);

    QNetworkAccessManager m_network;
    QUrl m_url;
    QList<ClockSample> m_samples;
    QElapsedTimer m_elapsed;
    quint64 m_run = 0;
};
