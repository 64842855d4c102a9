#include "session/countdownsession.h"

#include "common/timeformat.h"
#include "session/clockgauge.h"
#include "session/itempage.h"
#include "session/keepawake.h"
#include "sniper/bidrecord.h"
#include "sniper/bidsequence.h"
#include "sniper/itemaddress.h"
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
// A measurement of the armed site's clock, the first one, still running at the moment holds the
// firing this long at most.
constexpr double holdForClockMs = 2000;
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
    connect(m_page, &ItemPage::loadFinished, this, [this](bool ok) {
        // After a keep-alive reload the page is read for its end time too.
        if (std::exchange(m_checkAfterLoad, false) && isArmed())
            checkPage(false);
        if (ok)
            learnSiteClock(m_page->address());
    });
    connect(m_page, &ItemPage::addressChanged, this, &CountdownSession::addressChanged);
    connect(m_page, &ItemPage::boxOpened, this, [this](const QString &text) {
        if (m_state != State::Firing)
            return;
        recordEvent(QStringLiteral("page box"), {{"text", text.left(300)}});
        // The box holds the bid's steps beneath it until the user answers; the bid is told
        // ended from within the box's own wait.
        const quint64 firing = m_firings;
        QMetaObject::invokeMethod(this, [this, text, firing] { pageBoxDuringBid(text, firing); }, Qt::QueuedConnection);
    });
}

CountdownSession::~CountdownSession() = default;

QString CountdownSession::settingsPath() const
{
    return ::settingsPath(m_hooks.SettingsFolder);
}

TaughtPoints CountdownSession::taughtPoints() const
{
    if (m_state != State::Disarmed)
        return m_points;
    return readTaughtPoints(settingsPath()).value_or(TaughtPoints{});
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
    m_points = readTaughtPoints(settingsPath()).value_or(TaughtPoints{});
    m_heldForClock = false;
    m_leftItemTold = false;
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
        if (!bidUnderWay && !holdForSiteClock(now))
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
    // From here to the bid's end nothing reaches the disk (but the word that the moment is near,
    // which tells a program ended from now on from one ended before); the page's source is taken
    // as the page stands before the moment, so that the page is not asked for it during the bid.
    if (m_record && !m_aimHeld) {
        recordEvent(QStringLiteral("moment near"));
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
    ++m_firings;
    const double lateAtFiring = (m_hooks.Now() - m_target) * msPerDay;
    const bool aimed = m_aimed && m_aimedArming == m_armings;
    if (!m_aimHeld)
        recordEvent(QStringLiteral("moment near"));
    m_aimedArming = 0;
    m_aimed = false;
    m_aimHeld = false;   // the firing holds the record from here
    const std::shared_ptr<BidRecord> record = recordFiring();
    m_firingRecord = record;
    m_itemBidSent = false;
    m_firingOver = false;
    m_bidEnvironment = m_hooks.OpenBidEnvironment();
    BidEnvironment &env = *m_bidEnvironment;
    const qint64 startedMs = env.clockMs();
    const auto dropEnvironment = qScopeGuard([this] {
        m_bidEnvironment.reset();
        m_firingRecord.reset();
    });
    BidResult result;
    bool itemBidSent = false;
    std::optional<qint64> firstInput;
    try {
        // The amount is the one shown at the moment; the confirmation must ask for that one.
        const PanelValues values = panel();
        const BidOrder order{values.amount, values.live, m_request.address};
        result = placeBid(order, aimed);
        firstInput = result.firstInputMs;
        itemBidSent = result.ok();
        m_itemBidSent = itemBidSent;
        // The mode is read once the item page's bid is done: it may be switched meanwhile.
        if (itemBidSent && panel().live) {
            env.processEvents();
            env.pause(1000);
            env.processEvents();
            if (!m_firingOver)
                result = executeBid({order.amount, true, order.item});
        }
        if (result.ok())
            env.pause(settleMs);
    } catch (const InputError &) {
        // The window system's own words stay out of the message; ours say what it means.
        result = {BidFailure::InputFailed, 0, {}};
    }
    result.firstInputMs = firstInput;
    if (firstInput)
        result.lateMs = qRound64(lateAtFiring) + (*firstInput - startedMs);
    // Told already when the page opened a box; closing the program, only the record is left.
    if (m_firingOver)
        return;
    if (m_closing) {
        recordOutcome(record, result, itemBidSent);
        return;
    }
    finishFiring(record, result, itemBidSent);
}

void CountdownSession::finishFiring(const std::shared_ptr<BidRecord> &record, const BidResult &result, bool itemBidSent)
{
    m_firingOver = true;
    // A countdown armed during the bid's pauses goes on; otherwise the countdown is over.
    if (!isArmed()) {
        stopWatch();
        setState(State::Disarmed);
    }
    recordOutcome(record, result, itemBidSent);
    emit finished(result, itemBidSent);
}

void CountdownSession::pageBoxDuringBid(const QString &text, quint64 firing)
{
    // The bid's steps wait beneath the box: it is over as far as anyone is told, and they find
    // the box and send nothing more once the user has answered it.
    if (firing != m_firings || m_state != State::Firing || m_firingOver)
        return;
    finishFiring(m_firingRecord, {BidFailure::PageBox, 0, text.left(300)}, m_itemBidSent);
}

bool CountdownSession::holdForSiteClock(double now)
{
    // The armed site's clock is being measured for the first time: the moment may lie elsewhere
    // by it. The firing waits for it, a little while at most.
    const bool measuring = !m_siteKey.isEmpty() && m_measuringKey == m_siteKey && !m_siteClocks.contains(m_siteKey);
    const bool hold = measuring && (now - m_target) * msPerDay < holdForClockMs;
    if (hold && !std::exchange(m_heldForClock, true))
        recordEvent(QStringLiteral("held for site clock"), {{"moment", fromDays(m_target).toString(Qt::ISODateWithMs)}});
    return hold;
}

void CountdownSession::keepAlive()
{
    if (secondsBetween(m_target, m_hooks.Now()) <= 60)
        return;
    // A page the user went on to keeps the connection itself, and stays as the user left it.
    if (!showsArmedItem())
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

BidResult CountdownSession::placeBid(const BidOrder &order, bool aimed)
{
    const std::unique_ptr<InputSink> input = m_hooks.OpenInput();
    return ::placeBid(*input, bidEnvironment(), order, m_keyEchoPending, m_hooks.KeyEchoPassLimit, aimed);
}

BidResult CountdownSession::executeBid(const BidOrder &order)
{
    const std::unique_ptr<InputSink> input = m_hooks.OpenInput();
    return ::executeBid(*input, bidEnvironment(), order);
}

bool CountdownSession::showsArmedItem() const
{
    return sameItem(QUrl(m_request.address), QUrl(m_page->address()));
}

void CountdownSession::addressChanged(const QString &address)
{
    if (!isArmed())
        return;
    const bool onItem = sameItem(QUrl(m_request.address), QUrl(address));
    if (!onItem && !m_leftItemTold) {
        m_leftItemTold = true;
        recordEvent(QStringLiteral("left item"), {{"url", address}});
        emit watchText(QStringLiteral("Prohlížeč opustil zboží, pro které je odpočet zapnutý, a ukazuje %1. Před "
                                      "poslední minutou ho Kavelin načte znovu; pokud ho prohlížeč v okamžiku "
                                      "příhozu neukazuje, Kavelin nepřihodí.").arg(address),
                       true);
    } else if (onItem && std::exchange(m_leftItemTold, false)) {
        recordEvent(QStringLiteral("back on item"), {{"url", address}});
        emit watchText(QStringLiteral("Prohlížeč opět ukazuje zboží, pro které je odpočet zapnutý."), false);
    }
}
