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

// The elements to bring into view, in turn, each one scrolled into view when not wholly
// visible and noted as what its position found; with markClicked also as the bid button about
// to be clicked. list and index choose a candidate of the last lookup; list -1 the element the
// position found last.
struct PlaceRequest
{
    int list = -1;
    int index = -1;
    int position = 0;
    bool markClicked = false;
};
QString placeScript(const QList<PlaceRequest> &requests);

struct Placement
{
    QRectF rect;           // in the top page's view, CSS pixels, once all are placed
    PageTarget target;     // the element, then its ancestors
    PageTarget covering;   // what a point at its centre hits when that is something else
};
// One for each request; nothing where the element is gone from the page.
QList<std::optional<Placement>> placementsFrom(const QVariant &answer);

// The value of the field that position found last; null when it is gone.
QString foundValueScript(int position);
// A coloured outline around the element that position found last.
QString outlineScript(int position, const QString &colour);
