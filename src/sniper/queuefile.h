#pragma once

#include "sniper/bidqueue.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The queue as the user's data folder keeps it: one JSON document, written whole.

QByteArray queueJson(const QList<QueuedBid> &queue);

// The end of an auction as the file keeps it: ISO 8601 local time with its offset from UTC. Read
// back as the moment it names, in local time; a text without an offset is local time.
QString queueEndText(double end);
std::optional<double> queueEndFromText(const QString &text);

// One entry of the file checked: the bid, or why it is set aside. Every field must be there and
// of its kind, the address an http or https page, amounts and seconds as the panel accepts
// them, the state known; a long title is cut.
struct QueueEntryCheck
{
    std::optional<QueuedBid> bid;
    QString problem;   // in the user's words; empty when the entry is sound
};
QueueEntryCheck checkQueueEntry(const QJsonValue &entry);

struct SetAsideEntry
{
    QJsonValue entry;   // as the file had it
    QString reason;
};

struct QueueDocument
{
    QList<QueuedBid> bids;           // the sound entries
    QList<SetAsideEntry> setAside;   // the others
};

// The entries of a document checked one by one, or nothing when it is not a queue this program
// wrote at all.
std::optional<QueueDocument> queueFromJson(const QByteArray &json);

// The entries set aside, each with its reason, as the side file keeps them.
QByteArray setAsideJson(const QList<SetAsideEntry> &entries);

// Writes the document through a temporary file, so that the old file stays whole until the
// new one is. False when it could not be written, or the disk has no room for it; the old file
// is then as it was.
bool writeQueueFile(const QString &path, const QList<QueuedBid> &queue);

struct LoadedQueue
{
    QList<QueuedBid> bids;   // in the order of their moments, states as restored
    QList<QueuedBid> asFiled;   // the same bids as the file holds them, states not restored
    int missed = 0;          // bids that were pending and whose moment came while closed
    QStringList missedNames; // those bids as messages name them
    QStringList unknownNames; // bids the program ended in while they were placed, with their addresses
    QString keptAside;       // where a damaged file went; empty when the file was sound
    bool damaged = false;
    int setAside = 0;        // entries that failed their checks
    QString setAsidePath;    // the side file that keeps them; empty when it could not be written
    // The file holds what could not be kept elsewhere: it must not be written over.
    bool leaveFile = false;
};

// Reads the queue at start-up: no file is an empty queue; a damaged one is renamed to
// "<name>.poskozeny-<stamp>" beside it and an empty queue used; entries that fail their checks
// are left out and kept with their reasons in "<name>.odlozene-<stamp>" beside it.
LoadedQueue loadQueueFile(const QString &path, double now, const QDateTime &stamp);
