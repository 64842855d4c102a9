#include "firinglateness.h"

#include "browser/browserpage.h"
#include "browser/siteclockmeter.h"
#include "browser/tchromium.h"
#include "sniper/countdown.h"
#include "sniper/queuefile.h"
#include "mainwindowtest.h"
#include "session/queueserver.h"
#include "session/queuestore.h"
#include "ui/tmain_form.h"
#include "ui/tradiogroup.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
constexpr double msPerDay = 86400000.0;
// The bid's moment comes this long after arming, and the queue loads its page this long before.
constexpr int aheadMs = 1200;
constexpr int loadLeadMs = 2000;
constexpr int seconds = 2;
// The watch reads the page again this long before the moment, and the page takes this long to
// answer.
constexpr int watchLeadMs = 400;
constexpr int pageDelayMs = 350;

QueueServer *queueOf(const TMain_Form *form)
{
    return control<QueueServer>(form, "Fronta");
}
} // namespace

FiringLateness::FiringLateness() = default;

FiringLateness::~FiringLateness()
{
    delete m_form;
}

bool FiringLateness::start(const QList<QueuedBid> &waiting)
{
    if (!m_server.start() || !m_dir.isValid())
        return false;
    // The page answers a moment after it is asked for: the watch's reload shortly before the
    // moment is still arriving when the countdown fires.
    TestHttpServer::Response item;
    item.body = QByteArray("<html><head><title>Lampa</title></head><body>Lampa</body></html>");
    item.delayMs = pageDelayMs;
    m_server.setRoute("/item", item);
    if (!QDir().mkpath(QFileInfo(QueueServer::defaultPath()).path())
        || !writeQueueFile(QueueServer::defaultPath(), waiting))
        return false;
    TMain_FormHooks hooks = recordedBidHooks(m_dir.path(), &m_form, &m_log);
    hooks.RecordsFolder = m_dir.filePath(QStringLiteral("prihozy"));
    // The site's clock, measured as its page loads, is known before the first arming: a first
    // measurement still running at a moment holds the firing, which is not what is timed here.
    hooks.MakeClockGauge = [this](QObject *owner) {
        auto *meter = new SiteClockMeter(owner);
        connect(meter, &ClockGauge::measured, this, [this] { ++m_measured; });
        return meter;
    };
    hooks.Watch.checkLeadMs = watchLeadMs;
    hooks.Watch.recheckMs = watchLeadMs;
    hooks.Watch.quietMs = 100;
    m_form = new TMain_Form(&m_profile, hooks);
    if (queueOf(m_form)->store()->bids().size() != waiting.size())
        return false;
    queueOf(m_form)->Timing.loadLeadMs = loadLeadMs;
    queueOf(m_form)->Timing.announceMs = loadLeadMs + 1000;
    if (!showWithPointsTaught(m_form))
        return false;
    connect(m_form->session(), &CountdownSession::fired, this, [this](double target) {
        if (!m_late)
            m_late = (m_form->session()->hooks().Now() - target) * msPerDay;
    });
    QSignalSpy loaded(browserOf(m_form)->mainPage(), &QWebEnginePage::loadFinished);
    browserOf(m_form)->NavigateTo(m_server.url(QStringLiteral("/item")).toString());
    return loaded.wait(20000) && QTest::qWaitFor([this] { return m_measured > 0; }, 20000);
}

std::optional<double> FiringLateness::armedByHand()
{
    const QDateTime end = QDateTime::currentDateTime().addMSecs(aheadMs + (seconds + 4) * 1000);
    control<QDateTimeEdit>(m_form, "doKonce_DTP")->setDateTime(end);
    control<QCheckBox>(m_form, "Zitra_CheckBox")->setChecked(false);
    control<QLineEdit>(m_form, "Sekund1_Edit")->setText(QString::number(seconds));
    control<QLineEdit>(m_form, "castka1_edit")->setText(QStringLiteral("150"));
    control<TRadioGroup>(m_form, "Mod_RadioGroup")->setItemIndex(0);
    m_late.reset();
    control<QPushButton>(m_form, "Odpocitavat_BTT")->click();
    return awaitFiring();
}

std::optional<double> FiringLateness::armedByQueue()
{
    QueuedBid bid;
    bid.url = m_server.url(QStringLiteral("/item?n=%1").arg(++m_queued)).toString();
    bid.title = QStringLiteral("Lampa %1").arg(m_queued);
    bid.end = toDays(QDateTime::currentDateTime().addMSecs(loadLeadMs + aheadMs + (seconds + 4) * 1000));
    bid.seconds = seconds;
    bid.amount = QStringLiteral("150");
    m_late.reset();
    if (!queueOf(m_form)->store()->add(bid, m_form->session()->hooks().Now()).isEmpty())
        return std::nullopt;
    return awaitFiring(bid.url);
}

qsizetype FiringLateness::pageRequests() const
{
    return m_server.requestsFor("/item").size();
}

std::optional<double> FiringLateness::awaitFiring(const QString &queuedUrl)
{
    // Fired, and the bid done, before the next arming.
    const auto pending = [this, &queuedUrl] {
        for (const QueuedBid &bid : queueOf(m_form)->store()->bids()) {
            if (bid.url == queuedUrl)
                return bid.state == QueueState::Waiting || bid.state == QueueState::Checking
                    || bid.state == QueueState::Bidding;
        }
        return false;
    };
    const QDeadlineTimer limit(15000);
    while (!limit.hasExpired() && (!m_late || m_form->session()->isArmed() || pending()))
        QTest::qWait(10);
    QTest::qWait(50);
    return m_late;
}
