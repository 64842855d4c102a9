#pragma once

#include "sniper/pagetarget.h"

#include <QList>
#include <QRectF>
#include <QString>

// Finding a taught element again on another item page of the same site, by what it is and not
// by where it was drawn.

// An element of the page that might be the taught one, as the lookup reports it.
struct LookupCandidate
{
    PageElement element;
    int form = -1;     // which form of the page holds it; -1 for none
    QRectF rect;       // in the top page's view, CSS pixels
};

// The element taught at a position, picked from what lay at the point: the field itself for the
// amount (position 1); for a button the element a click acts on, so that a click on the text
// inside a button teaches the button.
PageElement taughtElement(const PageTarget &target, int position);

// The position was taught with a description to look it up by (positions taught earlier carry
// none and are checked where they were drawn).
bool hasDescription(const PageElement &taught);

// Text as the lookup compares ids and labels: digits left out, since sites number them per item
// ("bid-4711", "Přihodit 1 250 Kč"), blanks of every kind run together, case kept.
QString withoutDigits(const QString &text);

struct ElementMatch
{
    enum class Kind { Found, Missing, Ambiguous };
    Kind kind = Kind::Missing;
    int index = -1;    // into the candidates, when found
    int tied = 0;      // how many matched equally well, when ambiguous
};

// The candidate that is the taught element. It must agree on tag and type and, beside them, on
// the id, the name or the label; the strongest agreement wins: id, then name, then role and
// label, then label, then path. Visible candidates go before hidden ones. Of equal matches the
// one in preferredForm is taken; still several, none is.
ElementMatch matchElement(const PageElement &taught, const QList<LookupCandidate> &candidates,
                          int preferredForm = -1);
