#pragma once

#include "sniper/journal.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The records of armings that ended with the program (killed, the power gone, the session
// ended): neither an outcome nor a disarming in their journals.

enum class Unfinished {
    No,          // an outcome or a disarming closes the journal
    NotPlaced,   // the program ended before the moment came near: no input can have gone
    Unknown,     // it ended once the moment was near or the bid had begun: the site knows
};
Unfinished unfinishedRecord(const Journal &journal);

struct UnfinishedBid
{
    Unfinished kind = Unfinished::No;
    QString title;
    QString address;
    QDateTime moment;   // as last armed
};

// Every record in recordsFolder that ended with the program is closed with an outcome saying
// so ("neproběhl: program byl ukončen", or "výsledek neznámý: zkontrolujte stránku aukce"), so
// that the history shows it and it is told only once. Returns those closed now, oldest first.
QList<UnfinishedBid> closeUnfinishedRecords(const QString &recordsFolder, const QDateTime &now);

// What the user is told of them at start-up, in Czech.
QString unfinishedMessage(const QList<UnfinishedBid> &bids);
