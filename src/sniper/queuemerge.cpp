/*
 * Merges a queue file edited outside the program into the queue held in memory. Each held bid
 * claims at most one matching file entry, either as it is now or as its synced self. Held bids
 * with no claim and no change since the last sync are dropped. File entries that no held bid
 * claimed join the queue as new bids.
 */
#include "sniper/queuemerge.h"

#include "sniper/countdown.h"

#include <algorithm>

bool sameInFile(const QueuedBid &a, const QueuedBid &b)
{
    return a.url == b.url && a.title == b.title && fromDays(a.end) == fromDays(b.end) && a.seconds == b.seconds
           && a.amount == b.amount && a.live == b.live && a.state == b.state;
}

QueueMerge mergeQueueFile(const QList<QueuedBid> &held, const QList<QueuedBid> &synced, const QList<QueuedBid> &onDisk)
{
    // Each entry of the file answers for one held bid at most: two equal entries are two bids.
    QList<bool> answered(onDisk.size(), false);
    const auto takeFromFile = [&](const QueuedBid &bid) {
        for (qsizetype i = 0; i < onDisk.size(); ++i) {
            if (!answered[i] && sameInFile(onDisk[i], bid)) {
                answered[i] = true;
                return true;
            }
        }
        return false;
    };

    QueueMerge merge;
    for (const QueuedBid &bid : held) {
        const auto self = std::find_if(synced.cbegin(), synced.cend(), [&](const QueuedBid &s) { return s.id == bid.id; });
        const bool known = self != synced.cend();
        const bool changedHere = !known || !sameInFile(*self, bid);
        // Trying the synced self as well lets a bid changed here claim the old version still in
        // the file, so that version is not loaded a second time as a new bid.
        const bool inFile = takeFromFile(bid) || (known && takeFromFile(*self));
        if (inFile || changedHere)
            merge.bids.append(bid);
        else
            merge.dropped.append(bid);
    }
    for (qsizetype i = 0; i < onDisk.size(); ++i) {
        if (answered[i])
            continue;
        QueuedBid bid = onDisk[i];
        bid.id = 0;
        merge.loaded.append(bid);
        merge.bids.append(bid);
    }
    return merge;
}
