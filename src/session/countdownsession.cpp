#include "session/countdownsession.h"

#include "common/timeformat.h"
#include "session/clockgauge.h"
#include "session/itempage.h"
#include "session/keepawake.h"
#include "sniper/bidrecord.h"
#include "sniper/bidsequence.h"
#include "sniper/positions.h"

#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>

namespace {
// The countdown's tick; the last one before the moment is shortened to land just after it.
constexpr int tickMs = 100;
constexpr int keepAliveMs = 300000;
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
    if (isArmed())
        setState(State::Disarmed);
}

void CountdownSession::tick()
{
    const double now = m_hooks.Now();
    if (!isLaterThan(now, m_target)) {
        emit timeLeft(timeLeftText(now, m_target, timeSeparator(QLocale::system())));
        m_tick->setInterval(nextTickMs(now, m_target, tickMs));
    } else if (!m_bidEnvironment) {   // a countdown armed during an earlier bid's pauses waits for it
        fire();
    }
}

void CountdownSession::fire()
{
    m_tick->stop();
    m_keepAlive->stop();
    setState(State::Firing);
    emit fired(m_target);
    const std::shared_ptr<BidRecord> record = recordFiring();
    m_bidEnvironment = m_hooks.OpenBidEnvironment();
    BidEnvironment &env = *m_bidEnvironment;
    const auto dropEnvironment = qScopeGuard([this] { m_bidEnvironment.reset(); });
    BidResult result;
    bool itemBidSent = false;
    try {
        result = placeBid(panel().amount, panel().live);
        itemBidSent = result.ok();
        // The mode is read once the item page's bid is done: it may be switched meanwhile.
        if (itemBidSent && panel().live) {
            env.processEvents();
            env.pause(1000);
            env.processEvents();
            result = executeBid();
        }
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

BidResult CountdownSession::placeBid(const QString &amount, bool live)
{
    const std::unique_ptr<InputSink> input = m_hooks.OpenInput();
    return ::placeBid(*input, bidEnvironment(), amount, live, m_keyEchoPending, m_hooks.KeyEchoPassLimit);
}

BidResult CountdownSession::executeBid()
{
    const std::unique_ptr<InputSink> input = m_hooks.OpenInput();
    return ::executeBid(*input, bidEnvironment());
}
