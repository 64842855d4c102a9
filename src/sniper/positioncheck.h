#pragma once

#include <QString>

class BidEnvironment;

// A taught position looked up on the page as it stands, as arming, "ověřit pozice" and the queue
// see it before any money is at stake.
struct PositionCheck
{
    int position = 0;
    bool ok = false;
    QString text;   // in Czech: what was found, or what is wrong
};

// Position 1 must be a text field, positions 2 and 3 buttons; a button that the page enables
// only once an amount is typed passes. The page is scrolled to what was found.
PositionCheck checkPosition(BidEnvironment &env, int position);
