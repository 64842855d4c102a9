#pragma once

#include "session/armrequest.h"
#include "session/sessionhooks.h"
#include "sniper/bidoutcome.h"
#include "sniper/countdown.h"
#include "sniper/positions.h"
#include "sniper/siteclock.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class BidRecord;
class ClockGauge;
class ItemPage;
class KeepAwake;
class QTimer;
struct BidOrder;
struct PageEndTime;

// The countdown to a bid: armed for a moment, it ticks towards it, keeps the connection and the
// computer awake, reads the item page again before the end (armed again when the end moved),
// aims by the site's clock when it is plausible or the user takes it, fires the bid and keeps
// the arming's record. It never shows anything: it says what there is to show, and asks its
// questions through signals that whoever shows it answers.
class CountdownSession : public QObject
{
    Q_OBJECT
public:
    enum class State { Disarmed, Armed, Firing };
    Q_ENUM(State)

    CountdownSession(SessionHooks hooks, ItemPage *page, KeepAwake *awake, ClockGauge *gauge,
                     QObject *parent = nullptr);
    ~CountdownSession() override;

    // What the session takes from outside; a test may change it at any time.
    SessionHooks &hooks() { return m_hooks; }
    double now() const { return m_hooks.Now(); }
    QString settingsPath() const;
    // The taught positions: as read when the countdown was armed, while it is armed or firing
    // (a change of the file counts from the next arming); otherwise as the file holds them now.
    TaughtPoints taughtPoints() const;

    // The panel's values as they stand at a moment: a firing bids the amount and mode shown
    // then. Without it, the armed request's values count.
    void setPanel(std::function<PanelValues()> panel) { m_panel = std::move(panel); }

    State state() const { return m_state; }
    bool isArmed() const { return m_state == State::Armed; }
    // The moment of the bid, days since 30 December 1899, local time; moved by aimAt().
    double target() const { return m_target; }
    void aimAt(double moment) { m_target = moment; }
    // What the countdown was last armed with, its end as the page last showed it.
    const ArmRequest &armed() const { return m_request; }

    // What stands in the way of arming for request, in the order it is found; a fatal problem
    // ends the list. Nothing is shown or asked.
    QList<ArmProblem> check(const ArmRequest &request);
    // The moment request would be armed for.
    ArmedTarget momentOf(const ArmRequest &request) const;
    // Arms for request (checked before); says the moment and whether "zítra" got ticked.
    ArmedTarget arm(const ArmRequest &request);
    // Disarmed by the user (or on the user's behalf); why goes into the record.
    void disarm(const QString &why);
    // The program ends: nothing more is sent, the countdown stops.
    void close();

    // One tick of the countdown: the time left, the bid's checks ahead of the moment once it is
    // near, or at the moment the bid.
    void tick();
    // One beat of the keep-alive: the page loaded again while the moment is more than a minute away.
    void keepAlive();
    QTimer *tickTimer() const { return m_tick; }
    QTimer *keepAliveTimer() const { return m_keepAlive; }

    // The bid on the item page, and in live mode its confirmation; aimed: its checks found the
    // page as it should be ahead of the moment, and the moment only confirms them.
    BidResult placeBid(const BidOrder &order, bool aimed = false);
    BidResult executeBid(const BidOrder &order);
    // The browser has seen a key or started a navigation: the key echo came.
    void echoArrived() { m_keyEchoPending = false; }
    bool keyEchoPending() const { return m_keyEchoPending; }
    void setKeyEchoPending(bool pending) { m_keyEchoPending = pending; }

    // Aim by the site's clock where it is trusted (the user's choice, on unless switched off).
    void setAimBySite(bool bySite);
    // The armed site's clock offset, as last measured.
    std::optional<ClockOffset> siteOffset() const { return m_siteOffset; }
    // The user's answer to siteClockQuestion.
    void answerSiteClock(bool bySite);
    // The site of address is measured unless its clock is known from a recent measurement or
    // is being measured: an item page loaded, its end time read.
    void learnSiteClock(const QString &address);

    // A step of the arming for its record.
    void recordEvent(const QString &event, const QJsonObject &fields = {});

signals:
    void stateChanged(CountdownSession::State state);
    // The time left, as hh:mm:ss.
    void timeLeft(const QString &text);
    // What keeping watch found; alert: the user should hear of it even away from the window.
    void watchText(const QString &text, bool alert);
    // The page showed another end: armed again for it, "zítra" ticked when the moment moved to tomorrow.
    void rearmed(const QTime &end, bool tomorrowTicked);
    // The site's clock as known has changed.
    void siteClockChanged();
    // The measured offset is implausible: by the site's clock or by the computer's? answerSiteClock().
    void siteClockQuestion(const QString &text);
    // The moment has come: the bid starts.
    void fired(double target);
    // The bid has ended, sent or not.
    void finished(const BidResult &result, bool itemBidSent);
    // The record of an arming could not be written.
    void recordNotSaved(std::shared_ptr<const BidRecord> record, const QString &reason);

private:
    void setState(State state);
    PanelValues panel() const;
    void fire();
    void pageBoxDuringBid(const QString &text, quint64 firing);
    void finishFiring(const std::shared_ptr<BidRecord> &record, const BidResult &result, bool itemBidSent);
    bool holdForSiteClock(double now);
    void addressChanged(const QString &address);
    bool showsArmedItem() const;
    double awaitMoment();
    void aimAhead();
    void dropAim();
    void takeSource();
    BidEnvironment &bidEnvironment();
    void startWatch(qint32 seconds);
    void stopWatch();
    void scheduleCheck();
    void checkPage(bool reload);
    void pageChecked(const PageEndTime &page);
    void measureSiteClock();
    void applySiteClock();
    void siteClockMeasured(std::optional<ClockOffset> offset);
    void siteClockKnown();
    void askAboutSiteClock();
    void startRecord(qint32 seconds);
    std::shared_ptr<BidRecord> recordFiring();
    void recordOutcome(const std::shared_ptr<BidRecord> &record, const BidResult &result, bool itemBidSent);
    void keepAfter(const std::shared_ptr<BidRecord> &record);

    SessionHooks m_hooks;
    ItemPage *m_page;
    KeepAwake *m_awake;
    ClockGauge *m_gauge;
    std::function<PanelValues()> m_panel;
    QTimer *m_tick;
    QTimer *m_keepAlive;
    QTimer *m_watchTimer;
    State m_state = State::Disarmed;
    ArmRequest m_request;
    TaughtPoints m_points;   // as read at arming
    double m_target = 0;
    double m_computerTarget = 0;
    qint32 m_armedSeconds = 0;
    bool m_keyEchoPending = false;
    bool m_closing = false;
    // The bid under way: which firing, whether its item bid went, and whether it has been told
    // already (a box of the page ends it while its steps still wait beneath the box).
    quint64 m_firings = 0;
    bool m_itemBidSent = false;
    bool m_firingOver = false;
    std::shared_ptr<BidRecord> m_firingRecord;
    bool m_heldForClock = false;
    bool m_leftItemTold = false;
    std::unique_ptr<BidEnvironment> m_bidEnvironment;
    // The bid's checks ahead of the moment: once for each arming, counted by m_armings.
    quint64 m_armings = 0;
    quint64 m_aimedArming = 0;
    bool m_aimed = false;
    bool m_aiming = false;
    bool m_aimHeld = false;       // the aim holds the record back from the disk
    bool m_sourceTaken = false;
    // Keeping watch while armed.
    bool m_aimBySite = true;
    std::optional<ClockOffset> m_siteOffset;   // the armed site's, as last measured
    QHash<QString, SiteClock> m_siteClocks;     // by siteClockKey()
    QString m_siteKey;                          // the armed site's
    QString m_measuringKey;
    QHash<QString, double> m_siteClockMeasuredAt;   // by siteClockKey(), local days
    bool m_learningSiteClock = false;               // the measurement under way is a page load's
    quint64 m_siteClockMeasurements = 0;
    bool m_askingAboutSiteClock = false;
    quint64 m_askedMeasurement = 0;
    quint64 m_pageChecks = 0;
    bool m_checkAfterLoad = false;
    // The record of the current arming.
    std::shared_ptr<BidRecord> m_record;
};
