#pragma once

#include <QByteArray>

// The markup the auction site sends before an item's end time, written out here as the site
// sends it and not taken from the program: a slip in the program's copy fails the tests.
namespace sitemarkup {

inline const QByteArray endTimeMarker =
    R"(<span _ngcontent-aukro-app-universal-c265="" class="text-bold ng-star-inserted">)";

// The same markup from a later build of the site, which numbers the attribute anew.
inline const QByteArray endTimeMarkerC301 =
    R"(<span _ngcontent-aukro-app-universal-c301="" class="text-bold ng-star-inserted">)";

} // namespace sitemarkup
