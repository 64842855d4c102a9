#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>

// The markup the auction site sends before an item's end time, written out here as the site
// sends it and not taken from the program: a slip in the program's copy fails the tests.
namespace sitemarkup {

inline const QByteArray endTimeMarker =
    R"(<span _ngcontent-aukro-app-universal-c265="" class="text-bold ng-star-inserted">)";

// The same markup from a later build of the site, which numbers the attribute anew.
inline const QByteArray endTimeMarkerC301 =
    R"(<span _ngcontent-aukro-app-universal-c301="" class="text-bold ng-star-inserted">)";

// An item page as the site shows it, with its title and the end time after the marker.
inline QByteArray itemPage(const QByteArray &endTime, const QByteArray &marker = endTimeMarker,
                           const QString &title = QStringLiteral("Předmět"))
{
    return "<html><head><title>" + title.toUtf8() + "</title></head><body><h1>Starý budík</h1><p>Končí: " + marker
        + endTime + "</span></p></body></html>";
}

inline QByteArray itemPage(const QTime &end, const QString &title = QStringLiteral("Předmět"))
{
    return itemPage(end.toString(QStringLiteral("HH:mm:ss")).toUtf8(), endTimeMarker, title);
}

} // namespace sitemarkup
