#pragma once

#include "session/clockgauge.h"
#include "sniper/siteclock.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

// Measures how far the site's clock is from the computer's: a few short questions to the site's
// address, one after another, each timed to reach the site about when its Date header's second
// changes, each answer's Date against the moment it came. No cookies go with them.
class SiteClockMeter : public ClockGauge
{
    Q_OBJECT
public:
    explicit SiteClockMeter(QObject *parent = nullptr);

    // Starts a measurement of the site at url; a running one is dropped and tells nothing.
    void measure(const QUrl &url) override;
    bool isMeasuring() const { return m_measuring; }
    // Questions the current or last measurement has sent.
    int requestsSent() const { return m_requests; }

    int limitMs = 16000;    // for the whole measurement

private:
    void askNext();
    void ask();
    void finish(std::optional<ClockOffset> offset);

    QNetworkAccessManager m_network;
    QUrl m_url;
    QList<ClockSample> m_samples;
    QElapsedTimer m_elapsed;
    int m_requests = 0;
    bool m_measuring = false;
    quint64 m_run = 0;
};
