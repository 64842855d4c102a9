#include "session/queuestore.h"

#include "sniper/countdown.h"
#include "sniper/listcut.h"
#include "sniper/queuemerge.h"

#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace {
// A hash of the file's bytes; empty when there is no file to read.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList bidNames(const QList<QueuedBid> &bids)
{
    QStringList names;
    for (const QueuedBid &bid : bids)
        names.append(queuedBidName(bid));
    return names;
}
} // namespace

QueueStore::QueueStore(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_now([] { return toDays(QDateTime::currentDateTime()); })
{
}

LoadedQueue QueueStore::load(double now, const QDateTime &stamp)
{
    LoadedQueue loaded = loadQueueFile(m_path, now, stamp);
    m_bids = loaded.bids;
    m_synced = loaded.asFiled;
    for (qsizetype i = 0; i < m_bids.size(); ++i)
        m_bids[i].id = m_synced[i].id = ++m_lastId;
    m_fileHash = fileHash(m_path);
    m_leaveFile = loaded.leaveFile;
    // Missed bids are written as missed, and what was set aside is left out, so that the next
    // start-up does not tell again.
    if (loaded.missed > 0 || !loaded.unknownNames.isEmpty() || loaded.damaged || loaded.setAside > 0)
        store();
    emit changed();
    return loaded;
}

const QueuedBid *QueueStore::find(quint64 id) const
{
    for (const QueuedBid &bid : m_bids) {
        if (bid.id == id)
            return &bid;
    }
    return nullptr;
}

QString QueueStore::add(QueuedBid bid, double now)
{
    bid.id = 0;
    bid.state = QueueState::Waiting;
    bid.title = queueTitle(bid.title);
    if (const QString problem = queueAddressProblem(bid.url); !problem.isEmpty())
        return QStringLiteral("Stránku nelze zařadit do fronty: %1. Příhoz nebyl zařazen do fronty.").arg(problem);
    if (const std::optional<QueueRefusal> refused = queueRefusal(m_bids, bid, now))
        return queueRefusalText(*refused, m_bids) + QStringLiteral(" Příhoz nebyl zařazen do fronty.");
    bid.id = ++m_lastId;
    m_bids.append(bid);
    sortQueue(m_bids);
    store();
    return {};
}

QString QueueStore::change(quint64 id, const QString &amount, qint32 seconds, bool live, double now)
{
    const QueuedBid *found = find(id);
    if (!found)
        return QStringLiteral("Příhoz už ve frontě není.");
    if (found->state != QueueState::Waiting)
        return QStringLiteral("Změnit lze jen příhoz, který čeká.");
    QueuedBid changed = *found;
    changed.amount = amount;
    changed.seconds = seconds;
    changed.live = live;
    if (const std::optional<QueueRefusal> refused = queueRefusal(m_bids, changed, now))
        return queueRefusalText(*refused, m_bids) + QStringLiteral(" Příhoz nebyl změněn.");
    for (QueuedBid &bid : m_bids) {
        if (bid.id == id)
            bid = changed;
    }
    sortQueue(m_bids);
    store();
    return {};
}

void QueueStore::remove(quint64 id)
{
    if (m_bids.removeIf([id](const QueuedBid &bid) { return bid.id == id; }) > 0)
        store();
}

void QueueStore::setState(quint64 id, QueueState state)
{
    for (QueuedBid &bid : m_bids) {
        if (bid.id == id && bid.state != state) {
            bid.state = state;
            store();
            return;
        }
    }
}

void QueueStore::setPositions(quint64 id, const QString &problems)
{
    for (QueuedBid &bid : m_bids) {
        if (bid.id == id && bid.positions != problems) {
            bid.positions = problems;
            emit changed();
            return;
        }
    }
}

void QueueStore::setEnd(quint64 id, double end)
{
    for (QueuedBid &bid : m_bids) {
        if (bid.id == id && bid.end != end) {
            bid.end = end;
            sortQueue(m_bids);
            store();
            return;
        }
    }
}

bool QueueStore::anyPending() const
{
    return std::any_of(m_bids.cbegin(), m_bids.cend(), [](const QueuedBid &bid) { return isPending(bid.state); });
}

void QueueStore::lookAtFile()
{
    if (mergeFromFile())
        store();
}

bool QueueStore::mergeFromFile()
{
    if (m_leaveFile)
        return false;
    // A file that is gone is not taken as every bid removed: the queue is written again whole.
    if (fileHash(m_path) == m_fileHash || !QFileInfo::exists(m_path))
        return false;
    const LoadedQueue file = loadQueueFile(m_path, m_now(), QDateTime::currentDateTime());
    m_fileHash = fileHash(m_path);
    m_leaveFile = file.leaveFile;
    const QString changedText = QStringLiteral("Soubor fronty příhozů %1 se změnil mimo Kavelin.").arg(m_path);
    if (file.damaged) {
        emit mergedFromFile(changedText + QLatin1Char(' ')
                            + (file.keptAside.isEmpty()
                                   ? QStringLiteral("Je poškozený a nepodařilo se ho odložit; změny fronty se do něj "
                                                    "neukládají, aby nepřepsaly jeho obsah.")
                                   : QStringLiteral("Je poškozený, byl odložen jako %1. Fronta se do souboru uloží "
                                                    "znovu tak, jak je v okně „Fronta příhozů“.")
                                         .arg(file.keptAside)));
        return true;
    }
    QueueMerge merge = mergeQueueFile(m_bids, m_synced, file.asFiled);
    QStringList text{changedText};
    if (file.setAside > 0) {
        // The entries that could not be read may be the held bids: none is taken as removed.
        merge.bids.append(merge.dropped);
        merge.dropped.clear();
        text.append(file.setAsidePath.isEmpty()
                        ? QStringLiteral("Záznamy příhozů, které v něm nejsou v pořádku (%1), nebyly načteny a nepodařilo "
                                         "se je odložit; změny fronty se do souboru neukládají.")
                              .arg(file.setAside)
                        : QStringLiteral("Záznamy příhozů, které v něm nejsou v pořádku (%1), nebyly načteny; byly "
                                         "odloženy i s důvodem do souboru %2.")
                              .arg(file.setAside)
                              .arg(file.setAsidePath));
    }
    for (QueuedBid &bid : merge.bids) {
        if (bid.id == 0) {
            bid.id = ++m_lastId;
            bid.state = restoredState(bid.state, queuedMoment(bid), m_now());
        }
    }
    m_bids = merge.bids;
    sortQueue(m_bids);
    if (!merge.loaded.isEmpty()) {
        text.append(QStringLiteral("Příhozy, které v něm přibyly (%1), byly načteny do fronty:\n%2")
                        .arg(merge.loaded.size())
                        .arg(cutList(bidNames(merge.loaded))));
    }
    if (!merge.dropped.isEmpty()) {
        text.append(QStringLiteral("Příhozy, které z něj byly odebrány (%1), byly odebrány i z fronty:\n%2")
                        .arg(merge.dropped.size())
                        .arg(cutList(bidNames(merge.dropped))));
    }
    if (text.size() > 1)
        emit mergedFromFile(text.join(QLatin1Char('\n')));
    return true;
}

void QueueStore::noteSynced()
{
    m_synced = m_bids;
    // A copy of its own: the held queue stays unshared, so that changing a bid in it does not
    // move what callers are looking at.
    m_synced.detach();
    m_fileHash = fileHash(m_path);
}

void QueueStore::store()
{
    // What was written to the file elsewhere since it was last read or written is taken in
    // first, so that writing the queue keeps it.
    mergeFromFile();
    // A file that could not be set aside keeps what it holds; the queue goes on in memory.
    if (m_leaveFile) {
        emit changed();
        return;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!writeQueueFile(m_path, m_bids))
        emit notSaved(m_path);
    else
        noteSynced();
    emit changed();
}
