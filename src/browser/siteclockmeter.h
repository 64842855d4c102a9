#pragma once

#include "session/clockgauge.h"
#include "sniper/siteclock.h"

#include <QObject>
#include <QThread>
#include <QUrl>


// Measures how far the site's clock is from the computer's: a few short questions to the site's
// address, several out at once, each timed to reach the site about when its Date header's
// second changes, each answer's Date against the moments it went and came. No cookies go with
// them. It remembers each site's last offset, so that the next measurement of the site asks
// close around the change that offset predicts. The questions go from a thread of their own:
// the window's thread, busy drawing pages, would send them late and see answers late.
class SiteClockMeter : public ClockGauge
{
    Q_OBJECT
public:
    explicit SiteClockMeter(QObject *parent = nullptr);
    ~SiteClockMeter() override;

    // Starts a measurement of the site at url; a running one is dropped and tells nothing.
    void measure(const QUrl &url) override;

    int limitMs = 16000;    // for the whole measurement

private:
    class Probing;
    void finished(quint64 run, std::optional<ClockOffset> offset);

    QThread m_thread;
    Probing *m_probing = nullptr;
    quint64 m_run = 0;
};
