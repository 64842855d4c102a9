#pragma once

#include "sniper/bidqueue.h"
#include "sniper/queuefile.h"

#include <QObject>

#include <functional>

// The queue of bids as the program holds it: kept in the order of their moments and written
// whole to its file after every change. The file is the truth on disk: what someone else wrote
// there since the program last read or wrote it is merged in (mergeQueueFile) before it is
// written over.
class QueueStore : public QObject
{
    Q_OBJECT
public:
    explicit QueueStore(const QString &path, QObject *parent = nullptr);

    // Reads the file; what it says goes to the caller (missed bids, a damaged file).
    LoadedQueue load(double now, const QDateTime &stamp);

    const QList<QueuedBid> &bids() const { return m_bids; }
    const QueuedBid *find(quint64 id) const;
    QString path() const { return m_path; }

    // Adds the bid, or says in the user's words why not (empty when added). Only http and https
    // pages are taken; a long title is cut.
    QString add(QueuedBid bid, double now);
    // New amount, seconds and mode for a waiting bid, or why not.
    QString change(quint64 id, const QString &amount, qint32 seconds, bool live, double now);
    void remove(quint64 id);
    void setState(quint64 id, QueueState state);
    // What the look at the bid's page found wrong with the taught positions (empty: nothing).
    void setPositions(quint64 id, const QString &problems);
    // The end as the site shows it now, for a bid whose auction was extended while served.
    void setEnd(quint64 id, double end);

    // Whether any bid is still to be served.
    bool anyPending() const;

    // Where "now" comes from for the states of bids merged in from the file; local time unless set.
    void setClock(std::function<double()> now) { m_now = std::move(now); }
    // Looks whether the file was changed elsewhere, and when it was, merges it in and writes the
    // queue back.
    void lookAtFile();

signals:
    void changed();
    // The file could not be written; the queue goes on in memory.
    void notSaved(const QString &path);
    // The file was changed elsewhere and merged in: what came and went, in the user's words.
    void mergedFromFile(const QString &text);

private:
    void store();
    // Merges the file in when it changed elsewhere; true when it had.
    bool mergeFromFile();
    // The file now holds what the program holds.
    void noteSynced();

    QString m_path;
    QList<QueuedBid> m_bids;
    quint64 m_lastId = 0;
    bool m_leaveFile = false;
    std::function<double()> m_now;
    // The bids as the file held them when last read or written (with the ids of the held bids
    // they were), and a hash of its bytes then.
    QList<QueuedBid> m_synced;
    QByteArray m_fileHash;
};
