#pragma once

#include "sniper/elementmatch.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QVariant>

#include <optional>

// The scripts that look taught elements up on the page as it stands, in two trips: first every
// element that could be one of them, then, once one has been chosen, that one brought into view.

// Every element of each taught element's tag, inside open shadow roots and same-origin frames,
// and what lies now at a point of the view (CSS pixels), for telling the user what stands where
// an element was taught. The element clicked last as the bid button is left out when
// skipClicked, so that the confirmation is never looked for in the button just pressed.
QString lookupScript(const QList<PageElement> &taught, QPointF pointNow, bool skipClicked);

struct LookupAnswer
{
    QList<QList<LookupCandidate>> candidates;   // one list for each taught element, in order
    PageTarget atPoint;
};
LookupAnswer lookupAnswerFrom(const QVariant &answer);

// Candidate index of list (of the last lookup) scrolled into view when not wholly visible, and
// noted as what position found; with markClicked also as the bid button about to be clicked.
QString placeScript(int list, int index, int position, bool markClicked);
// The element position found last, brought into view again in the same way.
QString placeFoundScript(int position);

struct Placement
{
    QRectF rect;           // in the top page's view, CSS pixels
    PageTarget target;     // the element, then its ancestors
    PageTarget covering;   // what a point at its centre hits when that is something else
};
// Nothing when the element is gone from the page.
std::optional<Placement> placementFrom(const QVariant &answer);

// The value of the field that position found last; null when it is gone.
QString foundValueScript(int position);
// A coloured outline around the element that position found last.
QString outlineScript(int position, const QString &colour);
