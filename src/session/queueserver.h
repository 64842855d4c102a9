#pragma once

#include "session/armrequest.h"
#include "sniper/bidoutcome.h"
#include "sniper/queuefile.h"

#include <QObject>

class CountdownSession;
class ItemPage;
class KeepAwake;
class QTimer;
class QueueStore;

// Serving the queue of bids. Shortly before a queued bid's moment its item page is loaded and
// the countdown armed for it (through armingWanted, so that the panel shows it and its problems
// are asked about as the user's own arming), so that it is checked, watched, fired and recorded
// as any armed countdown is. While any bid waits, the computer is kept awake. It never shows
// anything: what there is to tell comes out as signals, and decisions come back as values.
class QueueServer : public QObject
{
    Q_OBJECT
public:
    // The queue is kept in the file at path; read at once, and what went missing while the
    // program was closed is told (startNotice) once the events are processed.
    QueueServer(const QString &path, CountdownSession *session, ItemPage *page, KeepAwake *awake,
                QObject *parent = nullptr);

    // fronta.json in the user's data folder.
    static QString defaultPath();

    // How long before a bid's moment the user is told that its page will be loaded, and when
    // it is loaded.
    struct Timings
    {
        int announceMs = 150000;
        int loadLeadMs = 100000;
        int pageLoadMs = 15000;
    } Timing;

    QueueStore *store() const { return m_store; }

    // Adds the page in view with the panel's values; says why not (empty: added).
    QString add(const ArmRequest &request);

    // What the queue says to arming the countdown by hand for moment: nothing, a refusal when it
    // lies within the spacing of a queued bid's, or a question when a queued bid comes first.
    QList<ArmProblem> checkMoment(double moment) const;

    // The queue's state looked at now: runs every second, and after every change.
    void serve();

signals:
    // The countdown is to be armed for a served bid, as the user would arm it; the queue looks
    // at the countdown's state once this returns.
    void armingWanted(const ArmRequest &request);
    // The countdown armed for the served bid is to be stopped, as the user would stop it.
    void disarmingWanted();
    // What serving did; alert: the user should hear of it even away from the window.
    void told(const QString &text, bool alert);
    // What the file said at start-up (missed bids, a damaged file or entries set aside).
    void startNotice(const QString &text);

private:
    void startServing(quint64 id);
    void armServed(quint64 id);
    void finishServing(QueueState state, const QString &text);
    void bidFinished(const BidResult &result);
    // What is wrong with the taught positions on the page in view; empty when all were found.
    QString positionProblems();
    void holdAwake();
    QString startText(const LoadedQueue &loaded) const;

    CountdownSession *m_session;
    ItemPage *m_page;
    QueueStore *m_store;
    KeepAwake *m_awake;
    QTimer *m_tick;
    quint64 m_serving = 0;       // the bid whose page is loaded and for which the countdown is armed
    bool m_servedArmed = false;
    bool m_arming = false;
    bool m_holding = false;
    quint64 m_announced = 0;
    QMetaObject::Connection m_pageLoaded;   // the served bid's page finishing its load
};
