#include "browser/siteclockmeter.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {
constexpr int questionTimeoutMs = 5000;
}

// One measurement at a time, on the meter's thread: asks as the rules say when, and hands what
// the answers allow to `report`.
class SiteClockMeter::Probing : public QObject
{
public:
    using Report = std::function<void(quint64 run, std::optional<ClockOffset> offset)>;

    explicit Probing(Report report)
        : m_report(std::move(report))
    {
        // A coarse timer may be late by a twentieth of the wait: the question must go on time.
        m_next.setSingleShot(true);
        m_next.setTimerType(Qt::PreciseTimer);
        connect(&m_next, &QTimer::timeout, this, &Probing::ask);
    }

    void start(const QUrl &url, quint64 run, int limitMs);

private:
    void askNext();
    void ask();
    void answered(QNetworkReply *reply);
    void finish(std::optional<ClockOffset> offset);

    Report m_report;
    QNetworkAccessManager m_network{this};
    QTimer m_next{this};
    QUrl m_url;
    ClockProbes m_probes;
    QList<QNetworkReply *> m_out;   // beside m_probes.unansweredSentMs
    QHash<QString, ClockPrior> m_priors;   // by siteClockKey
    QElapsedTimer m_elapsed;
    int m_limitMs = 0;
    quint64 m_run = 0;   // the meter's, for the report
    quint64 m_asking = 0;   // this measurement's, told apart from answers to an earlier one
    bool m_measuring = false;
};

void SiteClockMeter::Probing::start(const QUrl &url, quint64 run, int limitMs)
{
    ++m_asking;
    m_run = run;
    m_limitMs = limitMs;
    m_url = url;
    m_probes = {};
    if (const auto known = m_priors.constFind(siteClockKey(url)); known != m_priors.cend())
        m_probes.prior = *known;
    m_out.clear();
    m_measuring = true;
    m_elapsed.start();
    // Connections opened ahead, while the first question goes: a question that has to open its
    // own reaches the site later than it was timed to. Those already open serve as they are.
    for (int i = 0; i < mostClockProbesAtOnce; ++i) {
        if (url.scheme() == QLatin1String("http"))
            m_network.connectToHost(url.host(), quint16(url.port(80)));
#if QT_CONFIG(ssl)
        else if (url.scheme() == QLatin1String("https"))
            m_network.connectToHostEncrypted(url.host(), quint16(url.port(443)));
#endif
    }
    askNext();
}

void SiteClockMeter::Probing::askNext()
{
    if (clockProbesDone(m_probes)) {
        finish(siteClockOffset(m_probes.samples));
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const std::optional<qint64> at = nextClockProbeMs(m_probes, now);
    if (!at) {
        m_next.stop();
        // Nothing more to ask and nothing to wait for: what the answers allow is all there is.
        if (m_out.isEmpty())
            finish(siteClockOffset(m_probes.samples));
        return;
    }
    const qint64 wait = qMax<qint64>(0, *at - now);
    if (m_elapsed.elapsed() + wait > m_limitMs) {
        finish(std::nullopt);
        return;
    }
    m_next.start(std::chrono::milliseconds(wait));
}

void SiteClockMeter::Probing::ask()
{
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(questionTimeoutMs);
    QNetworkReply *reply = m_network.head(request);
    m_out.append(reply);
    m_probes.unansweredSentMs.append(QDateTime::currentMSecsSinceEpoch());
    const quint64 asking = m_asking;
    // The question leaves when it is written to its connection, which a new connection delays
    // by its set-up: that moment counts, not the moment it was handed over.
    connect(reply, &QNetworkReply::requestSent, this, [this, reply, asking] {
        const qsizetype i = m_out.indexOf(reply);
        if (asking == m_asking && i >= 0)
            m_probes.unansweredSentMs[i] = QDateTime::currentMSecsSinceEpoch();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, asking] {
        reply->deleteLater();
        if (asking == m_asking && m_measuring)
            answered(reply);
    });
    askNext();
}

void SiteClockMeter::Probing::answered(QNetworkReply *reply)
{
    const qint64 received = QDateTime::currentMSecsSinceEpoch();
    const qsizetype i = m_out.indexOf(reply);
    if (i < 0)
        return;
    m_out.removeAt(i);
    const qint64 sent = m_probes.unansweredSentMs.takeAt(i);
    const std::optional<qint64> date = httpDateMs(reply->rawHeader("Date"));
    if (!date) {
        finish(std::nullopt);
        return;
    }
    m_probes.samples.append({sent, received, *date});
    askNext();
}

void SiteClockMeter::Probing::finish(std::optional<ClockOffset> offset)
{
    ++m_asking;
    m_next.stop();
    m_measuring = false;
    const QString site = siteClockKey(m_url);
    if (offset && offset->disagreementMs == 0 && !site.isEmpty()) {
        qint64 quickest = m_probes.samples.first().receivedMs - m_probes.samples.first().sentMs;
        for (const ClockSample &s : std::as_const(m_probes.samples))
            quickest = std::min(quickest, s.receivedMs - s.sentMs);
        m_priors.insert(site, {*offset, quickest});
    } else if (offset) {
        m_priors.remove(site);   // answers that contradict each other predict nothing
    }
    m_report(m_run, offset);
}

SiteClockMeter::SiteClockMeter(QObject *parent)
    : ClockGauge(parent)
{
    m_thread.setObjectName(QStringLiteral("SiteClockMeter"));
    m_probing = new Probing([this](quint64 run, std::optional<ClockOffset> offset) {
        QMetaObject::invokeMethod(this, [this, run, offset] { finished(run, offset); }, Qt::QueuedConnection);
    });
    m_probing->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_probing, &QObject::deleteLater);
    m_thread.start();
}

SiteClockMeter::~SiteClockMeter()
{
    m_thread.quit();
    m_thread.wait();
}

void SiteClockMeter::measure(const QUrl &url)
{
    QMetaObject::invokeMethod(m_probing, [probing = m_probing, url, run = ++m_run, limit = limitMs] {
        probing->start(url, run, limit);
    }, Qt::QueuedConnection);
}

void SiteClockMeter::finished(quint64 run, std::optional<ClockOffset> offset)
{
    if (run != m_run)
        return;
    emit measured(offset);
}
