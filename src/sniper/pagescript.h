#pragma once

#include <QString>

// The program's scripts for a page share one small library, run in the program's own world:
//   kDeepAt(x, y)   the element at a point of the view, inside open shadow roots and frames of
//                   the same origin
//   kParent(e)      the parent element, or the host when e stands at the top of a shadow root
//   kInfo(e)        what an element is: tag, id, name, type, role, label, path, state
//   kChain(e)       kInfo of the element and up to seven ancestors
//   kRect(e)        the element's rectangle in the top page's view, CSS pixels
//   kAll(tags)      every element of those tags, inside shadow roots and same-origin frames
//   K               the program's notes on the page: elements found, the one clicked, forms
// The body runs as a function of (x, y) with the library in scope; its value is the answer.
QString pageScript(const QString &body, double x = 0, double y = 0);
