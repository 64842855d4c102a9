#pragma once

#include "sniper/bidenvironment.h"
#include "sniper/bidoutcome.h"

#include <QString>

class InputSink;

// The wait for the browser's key echo gives up after this many passes of 2 ms.
constexpr int keyEchoPassLimit = 2500;

// What the bid is armed with.
struct BidOrder
{
    QString amount;   // as typed
    bool live = false;
    QString item;     // the armed item page's address
};

// The field and the bid button as found before the moment.
struct BidAim
{
    Aim field;
    Aim button;
};

// The bid's checks before any input (all of placeBid's but the amount's), run ahead of the
// moment: on success aimed holds where the field and the button stand.
BidResult aimBid(BidEnvironment &env, bool live, BidAim *aimed);

// The bid on the item page. Before any input: the amount must be a positive amount, positions
// 1 and 2 (and 3 when live) taught, the taught elements found on the page as it stands (by what
// they are, or for positions taught without a description at their point), position 1 a text
// field and position 2 a button, and the program's window the one that shows at each of them.
// Then the field at position 1 is clicked, its content selected (Ctrl+A) and replaced by the
// amount (Ctrl+V), the browser's key echo awaited, the field read back, and only when it shows
// the amount and the bid button at position 2 is enabled is that button clicked. Any failed
// check ends the bid with its reason and nothing more is sent. InputError goes to the caller.
// Aimed by a successful aimBid in the same environment, the field and the button found then are
// only confirmed where they stand now, in one trip to the page, and looked up anew when gone.
// Just before each click and each key the page is proven as it stands then: the armed item
// (the same address, parameters added by the site aside), the field and the button in one form
// that sends where it sent at the first input, the keys going to the field, nothing of the page
// over the button, the field still showing the amount when the button is clicked; and no box
// of the page open. The first input's time goes into the result.
BidResult placeBid(InputSink &input, BidEnvironment &env, const BidOrder &order, bool &keyEchoPending,
                   int passLimit = keyEchoPassLimit, bool aimed = false);

// The confirmation: the confirm button looked up by what it is until it is shown and enabled,
// on a new page or in the same one (up to 5 s); for a position taught without a description,
// once the confirmation page has loaded (up to 5 s), what lies at position 3 must be clickable.
// Not covered, still on the item's site, the item page's field (while it stands) still showing
// the amount, and an amount the confirmation shows the one armed: then one click there.
BidResult executeBid(InputSink &input, BidEnvironment &env, const BidOrder &order);

// How long the page may take to show the pasted amount in its field, after the key echo, and
// how often the field is read meanwhile.
constexpr int pasteLandsMs = 400;
constexpr int pasteLookMs = 5;

// How long the confirmation may take after the pause that follows the bid, and how often the
// page is asked for it meanwhile.
constexpr int confirmationLoadMs = 5000;
constexpr int confirmationPollMs = 20;

// How long the page may take to give the field the focus after its click.
constexpr int focusFollowsMs = 500;

// How long a bid button may stay disabled once the amount is in its field.
constexpr int enableWaitMs = 1000;
