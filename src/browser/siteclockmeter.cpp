#include "browser/siteclockmeter.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QTimer>

namespace {
constexpr int questionTimeoutMs = 5000;
}

SiteClockMeter::SiteClockMeter(QObject *parent)
    : ClockGauge(parent)
{
}

void SiteClockMeter::measure(const QUrl &url)
{
    ++m_run;
    m_url = url;
    m_samples.clear();
    m_requests = 0;
    m_measuring = true;
    m_elapsed.start();
    askNext();
}

void SiteClockMeter::askNext()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const std::optional<qint64> at = nextClockProbeMs(m_samples, now);
    if (!at) {
        finish(siteClockOffset(m_samples));
        return;
    }
    const qint64 wait = qMax<qint64>(0, *at - now);
    if (m_elapsed.elapsed() + wait > limitMs) {
        finish(std::nullopt);
        return;
    }
    const quint64 run = m_run;
    // A coarse timer may be late by a twentieth of the wait: the question must go on time.
    QTimer::singleShot(std::chrono::milliseconds(wait), Qt::PreciseTimer, this, [this, run] {
        if (run == m_run)
            ask();
    });
}

void SiteClockMeter::ask()
{
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(questionTimeoutMs);
    ++m_requests;
    const qint64 sent = QDateTime::currentMSecsSinceEpoch();
    QNetworkReply *reply = m_network.head(request);
    const quint64 run = m_run;
    connect(reply, &QNetworkReply::finished, this, [this, reply, sent, run] {
        reply->deleteLater();
        if (run != m_run)
            return;
        const qint64 received = QDateTime::currentMSecsSinceEpoch();
        const std::optional<qint64> date = httpDateMs(reply->rawHeader("Date"));
        if (!date) {
            finish(std::nullopt);
            return;
        }
        m_samples.append({sent, received, *date});
        askNext();
    });
}

void SiteClockMeter::finish(std::optional<ClockOffset> offset)
{
    ++m_run;
    m_measuring = false;
    emit measured(offset);
}
