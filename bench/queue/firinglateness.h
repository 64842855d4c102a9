#pragma once

#include "sniper/bidqueue.h"
#include "testhttpserver.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include <optional>

class TMain_Form;

// The countdown's firing, for a countdown armed by hand and for one the queue arms: how long
// after the moment the countdown says it fires. The input and the page behind the bid's checks
// are fakes, so that only the countdown's own timing is measured; around it the program is as
// busy as it gets: the queue holds the waiting bids given, the watch reads the page shortly
// before each moment, and the page it reloads for that is still arriving at the moment.
class FiringLateness : public QObject
{
public:
    FiringLateness();
    ~FiringLateness() override;

    // The window up with the item page of a site on loopback loaded and waiting in the queue;
    // false when it is not.
    bool start(const QList<QueuedBid> &waiting);
    // Milliseconds from the moment to the firing tick; nothing when the bid did not fire.
    std::optional<double> armedByHand();
    std::optional<double> armedByQueue();
    // How often the item page was asked for, by the queue, the watch and the keep-alive.
    qsizetype pageRequests() const;

private:
    std::optional<double> awaitFiring(const QString &queuedUrl = {});

    TestHttpServer m_server;
    QTemporaryDir m_dir;
    QWebEngineProfile m_profile;
    TMain_Form *m_form = nullptr;
    QStringList m_log;
    std::optional<double> m_late;
    int m_queued = 0;
    int m_measured = 0;   // site clock measurements ended
};
