#pragma once

#include "sniper/bidqueue.h"

#include <QList>

// The queue's file changed by someone else (restored from a backup, brought over from another
// computer) taken into the queue the program holds, before the program writes it again.

// Two bids are the same as the file keeps them: address, title, end to the millisecond, seconds,
// amount, mode and state (the program's ids and its looks at the page are not in the file).
bool sameInFile(const QueuedBid &a, const QueuedBid &b);

struct QueueMerge
{
    QList<QueuedBid> bids;      // the held bids that stay, in their order, then the file's new ones
    QList<QueuedBid> loaded;    // the file's bids the program did not know (their ids 0)
    QList<QueuedBid> dropped;   // held bids removed from the file elsewhere
};

// held: the queue in memory; synced: its bids as the file held them when the program last read or
// wrote it, each with the id of the held bid it was; onDisk: the file now.
// A bid of the file that is neither a held bid nor a held bid's synced self is new and is
// loaded: nothing in the file is dropped. A held bid the file lacks (as it is now and as it was
// synced) was removed elsewhere and goes, unless the program changed it since the file was
// synced (it differs from its synced self, or has none: added since); then it stays.
QueueMerge mergeQueueFile(const QList<QueuedBid> &held, const QList<QueuedBid> &synced, const QList<QueuedBid> &onDisk);
