#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// What the countdown is armed with, as the panel (or a queued bid) gives it.
struct ArmRequest
{
    QString address;    // the item page
    QString title;
    QDateTime end;      // the auction's end as set, date and time
    bool tomorrow = false;
    QString seconds;    // how long before the end, as typed
    QString amount;     // as typed
    bool live = false;  // the confirmation too, not only the item page's bid
    double readAt = 0;  // when it was read, days since 30 December 1899
};

// What the values read from the panel at a moment say: the amount and mode that a firing bids,
// the end the watch holds the page against.
struct PanelValues
{
    QString amount;
    bool live = false;
    QDateTime end;
    bool tomorrow = false;
};

// What stands in the way of arming: either it stops the arming, or the user is asked whether to
// arm all the same.
struct ArmProblem
{
    enum class Kind { Fatal, Question };
    Kind kind = Kind::Fatal;
    QString text;   // in Czech, whole, as shown
};
