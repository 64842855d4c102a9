// Every arming leaves a record: its journal with millisecond times, the page as it stood at
// firing and three seconds after the last click (or once a bid that follows closely is done). A record that cannot be written is told; the
// bid goes on.
#include "session/countdownsession.h"

#include "session/itempage.h"
#include "sniper/bidrecord.h"

#include <QPointer>
#include <QTimer>

namespace {
// How long after the last click the page is kept as the site answered.
constexpr int afterMs = 3000;
// The page is not kept this close before another bid's moment, but looked at again after a while.
constexpr double clearOfMomentMs = 1500;
constexpr int retryAfterMs = 250;
constexpr double msPerDay = 86400000.0;
}

void CountdownSession::startRecord(qint32 seconds)
{
    const QUrl page(m_request.address);
    // The record tells its first failed write, perhaps while it is being made.
    auto self = std::make_shared<std::weak_ptr<BidRecord>>();
    m_record = std::make_shared<BidRecord>(m_hooks.RecordsFolder, page.host(), fromDays(m_hooks.Now()),
                                           [this, self](const QString &reason) {
                                               // Told after the bid's own messages, never within them.
                                               std::shared_ptr<const BidRecord> failed = self->lock();
                                               QTimer::singleShot(0, this, [this, self, failed, reason] {
                                                   emit recordNotSaved(failed ? failed : self->lock(), reason);
                                               });
                                           });
    *self = m_record;
    m_sourceTaken = false;
    recordEvent(QStringLiteral("armed"),
                {{"url", page.toString()},
                 {"title", m_request.title},
                 {"end", m_request.end.time().toString(QStringLiteral("HH:mm:ss"))},
                 {"tomorrow", m_request.tomorrow},
                 {"seconds", seconds},
                 {"amount", m_request.amount},
                 {"mode", m_request.live ? QStringLiteral("ostrý") : QStringLiteral("testovací")},
                 {"moment", fromDays(m_target).toString(Qt::ISODateWithMs)}});
}

void CountdownSession::recordEvent(const QString &event, const QJsonObject &fields)
{
    if (!m_record)
        return;
    std::optional<double> offset;
    if (m_siteOffset)
        offset = m_siteOffset->offsetMs;
    m_record->note(event, fields, offset, fromDays(m_hooks.Now()));
}

std::shared_ptr<BidRecord> CountdownSession::recordFiring()
{
    if (!m_record)
        return nullptr;
    // Nothing reaches the disk until the bid is done, the firing's own line neither.
    m_record->hold();
    recordEvent(QStringLiteral("fired"), {{"moment", fromDays(m_target).toString(Qt::ISODateWithMs)},
                                          {"amount", panel().amount}});
    takeSource();
    return m_record;
}

void CountdownSession::takeSource()
{
    // The page as it stood before the bid's input, once for each arming; it comes meanwhile.
    if (!m_record || std::exchange(m_sourceTaken, true))
        return;
    const std::shared_ptr<BidRecord> record = m_record;
    m_page->requestSource([record](const QString &html) { record->keep(QStringLiteral("item.html"), html.toUtf8()); });
}

void CountdownSession::recordOutcome(const std::shared_ptr<BidRecord> &record, const BidResult &result, bool itemBidSent)
{
    // The record is the firing's even when the next arming has started one of its own meanwhile.
    if (!record)
        return;
    std::optional<double> offset;
    if (m_siteOffset)
        offset = m_siteOffset->offsetMs;
    QJsonObject outcome{{"ok", result.ok()}, {"status", outcomeStatus(result, itemBidSent)},
                        {"reason", failureReason(result)}, {"itemBidSent", itemBidSent}};
    if (result.firstInputMs)
        outcome.insert(QStringLiteral("lateMs"), result.lateMs);
    if (const QString late = latenessText(result); !late.isEmpty())
        outcome.insert(QStringLiteral("late"), late);
    record->note(QStringLiteral("outcome"), outcome, offset, fromDays(m_hooks.Now()));
    if (m_record == record)
        m_record.reset();
    record->release();
    QTimer::singleShot(afterMs, m_page, [this, record] { keepAfter(record); });
}

void CountdownSession::keepAfter(const std::shared_ptr<BidRecord> &record)
{
    // Taking the picture holds the event loop for tens of milliseconds: not while another bid
    // is under way or its moment is near (a queue's bids may follow one another closely); the
    // page is then kept once that bid is done.
    const bool nearBid = m_state == State::Firing
        || (m_state == State::Armed && (m_target - m_hooks.Now()) * msPerDay < clearOfMomentMs);
    if (nearBid) {
        QTimer::singleShot(retryAfterMs, m_page, [this, record] { keepAfter(record); });
        return;
    }
    record->keep(QStringLiteral("after.png"), m_page->picture());
    m_page->requestSource([record](const QString &html) { record->keep(QStringLiteral("after.html"), html.toUtf8()); });
}
