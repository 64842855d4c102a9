#include "session/countdownsession.h"

#include "common/timeformat.h"
#include "session/clockgauge.h"
#include "session/itempage.h"
#include "session/keepawake.h"
#include "sniper/bidrecord.h"
#include "sniper/bidsequence.h"
#include "sniper/positions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {
// The countdown's tick; the last one before the moment is shortened to land a little ahead of
// it, and waits the rest out itself: the event loop may be busy just then (a page loading, the
// queue), and a timer's event waits for whatever runs before it.
constexpr int tickMs = 100;
constexpr int awaitLeadMs = 30;
// The bid's checks run this long ahead of the moment, and are only confirmed at it.
constexpr int aimLeadMs = 1000;
// What the last click started (the form sent, a page loading) is given this long before the
// outcome is written and shown, which would hold the event loop meanwhile.
constexpr int settleMs = 100;
constexpr int keepAliveMs = 300000;
constexpr double msPerDay = 86400000.0;
} // namespace

CountdownSession::CountdownSession(SessionHooks hooks, ItemPage *page, KeepAwake *awake, ClockGauge *gauge,
                                   QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_page(page)
    , m_awake(awake)
    , m_gauge(gauge)
    , m_tick(new QTimer(this))
    , m_keepAlive(new QTimer(this))
    , m_watchTimer(new QTimer(this))
{
    if (!m_hooks.Now)
        m_hooks.Now = [] { return toDays(QDateTime::currentDateTime()); };
    if (m_hooks.KeyEchoPassLimit <= 0)
        m_hooks.KeyEchoPassLimit = keyEchoPassLimit;
    if (m_hooks.RecordsFolder.isEmpty())
        m_hooks.RecordsFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                    .filePath(QStringLiteral("prihozy"));
    m_tick->setInterval(tickMs);
    m_tick->setTimerType(Qt::PreciseTimer);
    m_keepAlive->setInterval(keepAliveMs);
    m_watchTimer->setSingleShot(true);
    connect(m_tick, &QTimer::timeout, this, &CountdownSession::tick);
    connect(m_keepAlive, &QTimer::timeout, this, &CountdownSession::keepAlive);
    connect(m_watchTimer, &QTimer::timeout, this, [this] { checkPage(true); });
    connect(m_awake, &KeepAwake::held, this, [this](bool held) {
        if (!held && isArmed())
            emit watchText(QStringLiteral("Počítač může během odpočtu usnout."), false);
    });
    connect(m_gauge, &ClockGauge::measured, this, &CountdownSession::siteClockMeasured);
    connect(m_page, &ItemPage::loadFinished, this, [this] {
        // After a keep-alive reload the page is read for its end time too.
        if (std::exchange(m_checkAfterLoad, false) && isArmed())
            checkPage(false);
    });
}

CountdownSession::~CountdownSession() = default;

QString CountdownSession::settingsPath() const
{
    return ::settingsPath(m_hooks.SettingsFolder);
}

void CountdownSession::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

PanelValues CountdownSession::panel() const
{
    if (m_panel)
        return m_panel();
    return {m_request.amount, m_request.live, m_request.end, m_request.tomorrow};
}

ArmedTarget CountdownSession::momentOf(const ArmRequest &request) const
{
    return armingTarget(request.readAt, toDays(request.end), armingSeconds(request.seconds).value_or(0),
                        request.tomorrow);
}

ArmedTarget CountdownSession::arm(const ArmRequest &request)
{
    const qint32 seconds = armingSeconds(request.seconds).value_or(0);
    const ArmedTarget armed = momentOf(request);
    m_request = request;
    m_request.tomorrow = request.tomorrow || armed.tomorrowTicked;
    m_target = armed.target;
    m_computerTarget = armed.target;
    dropAim();
    ++m_armings;
    m_tick->start(tickMs);
    m_keepAlive->start();
    setState(State::Armed);
    startRecord(seconds);
    startWatch(seconds);
    return armed;
}

void CountdownSession::disarm(const QString &why)
{
    m_tick->stop();
    m_keepAlive->stop();
    stopWatch();
    recordEvent(QStringLiteral("disarmed"), {{"why", why}});
    dropAim();
    m_record.reset();
    setState(State::Disarmed);
}

void CountdownSession::close()
{
    m_closing = true;
    if (isArmed())
        recordEvent(QStringLiteral("disarmed"), {{"why", QStringLiteral("program zavřen")}});
    m_tick->stop();
    m_keepAlive->stop();
    stopWatch();
    if (isArmed()) {
        dropAim();
        setState(State::Disarmed);
    }
}

void CountdownSession::tick()
{
    // The checks ahead of the moment wait for the page: ticks meanwhile are left out.
    if (m_aiming)
        return;
    double now = m_hooks.Now();
    // A countdown armed during an earlier bid's pauses waits for it.
    const bool bidUnderWay = m_bidEnvironment != nullptr;
    if (!bidUnderWay && !isLaterThan(now, m_target) && (m_target - now) * msPerDay < awaitLeadMs)
        now = awaitMoment();
    if (isLaterThan(now, m_target)) {
        if (!bidUnderWay)
            fire();
        return;
    }
    emit timeLeft(timeLeftText(now, m_target, timeSeparator(QLocale::system())));
    const double left = (m_target - now) * msPerDay;
    if (m_aimedArming == m_armings && left > 2 * aimLeadMs)
        dropAim();   // the moment moved later: aimed again when it is near
    else if (left <= aimLeadMs && !bidUnderWay)
        aimAhead();
    if (isArmed())
        m_tick->setInterval(nextTickMs(m_hooks.Now(), m_target, tickMs, awaitLeadMs));
}

double CountdownSession::awaitMoment()
{
    // Nothing else is let in meanwhile; a clock that does not move (a test's) is given up on
    // after the lead, and the tick goes on as any other.
    QElapsedTimer waited;
    waited.start();
    double now = m_hooks.Now();
    while (!isLaterThan(now, m_target) && waited.elapsed() <= awaitLeadMs + 2) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        now = m_hooks.Now();
    }
    return now;
}

void CountdownSession::aimAhead()
{
    if (m_aimedArming == m_armings)
        return;
    m_aimedArming = m_armings;
    m_aiming = true;
    const auto done = qScopeGuard([this] { m_aiming = false; });
    // From here to the bid's end nothing reaches the disk; the page's source is taken as the
    // page stands before the moment, so that the page is not asked for it during the bid.
    if (m_record && !m_aimHeld) {
        m_record->hold();
        m_aimHeld = true;
    }
    takeSource();
    const std::unique_ptr<BidEnvironment> env = m_hooks.OpenBidEnvironment();
    BidAim aim;
    const bool ok = aimBid(*env, panel().live, &aim).ok();
    if (m_aimedArming == m_armings && isArmed()) {
        m_aimed = ok;
        recordEvent(QStringLiteral("aimed"), {{"ok", ok}});
    }
}

void CountdownSession::dropAim()
{
    m_aimedArming = 0;
    m_aimed = false;
    if (std::exchange(m_aimHeld, false) && m_record)
        m_record->release();
}

void CountdownSession::fire()
{
    m_tick->stop();
    m_keepAlive->stop();
    setState(State::Firing);
    emit fired(m_target);
    const bool aimed = m_aimed && m_aimedArming == m_armings;
    m_aimedArming = 0;
    m_aimed = false;
    m_aimHeld = false;   // the firing holds the record from here
    const std::shared_ptr<BidRecord> record = recordFiring();
    m_bidEnvironment = m_hooks.OpenBidEnvironment();
    BidEnvironment &env = *m_bidEnvironment;
    const auto dropEnvironment = qScopeGuard([this] { m_bidEnvironment.reset(); });
    BidResult result;
    bool itemBidSent = false;
    try {
        result = placeBid(panel().amount, panel().live, aimed);
        itemBidSent = result.ok();
        // The mode is read once the item page's bid is done: it may be switched meanwhile.
        if (itemBidSent && panel().live) {
            env.processEvents();
            env.pause(1000);
            env.processEvents();
            result = executeBid();
        }
        if (result.ok())
            env.pause(settleMs);
    } catch (const InputError &) {
        // The window system's own words stay out of the message; ours say what it means.
        result = {BidFailure::InputFailed, 0, {}};
    }
    if (m_closing)
        return;
    // A countdown armed during the bid's pauses goes on; otherwise the countdown is over.
    if (!isArmed()) {
        stopWatch();
        setState(State::Disarmed);
    }
    recordOutcome(record, result, itemBidSent);
    emit finished(result, itemBidSent);
}

void CountdownSession::keepAlive()
{
    if (secondsBetween(m_target, m_hooks.Now()) <= 60)
        return;
    m_checkAfterLoad = true;
    recordEvent(QStringLiteral("keep-alive"), {{"url", m_page->address()}});
    m_page->navigate(m_page->address());
}

BidEnvironment &CountdownSession::bidEnvironment()
{
    if (!m_bidEnvironment)
        m_bidEnvironment = m_hooks.OpenBidEnvironment();
    return *m_bidEnvironment;
}

BidResult CountdownSession::placeBid(const QString &amount, bool live, bool aimed)
{
    const std::unique_ptr<InputSink> input = m_hooks.OpenInput();
    return ::placeBid(*input, bidEnvironment(), amount, live, m_keyEchoPending, m_hooks.KeyEchoPassLimit, aimed);
}

BidResult CountdownSession::executeBid()
{
    const std::unique_ptr<InputSink> input = m_hooks.OpenInput();
    return ::executeBid(*input, bidEnvironment());
}
