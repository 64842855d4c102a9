#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

// Reading the auction's end time out of an item page's HTML source: a plain text search for the
// site's markup before the time, then fixed offsets.

// The markup that precedes the end time on an item page, character for character. Each build
// of the site numbers the attribute anew ("-c265", "-c301", ...); this build's text is tried first.
inline constexpr QStringView endTimeMarker =
    u"<span _ngcontent-aukro-app-universal-c265=\"\" class=\"text-bold ng-star-inserted\">";

// The eight characters that should hold the end time: they begin two characters before the
// first colon within the 300 characters from the marker's position + 20 (the marker's position
// is 1-based and 0 when the marker is absent).
QString endTimeText(QStringView source);

// A time of day as a user's system reads one: hours, optional minutes and optional seconds,
// each after separator, blanks allowed around the parts, an optional AM or PM marker (the
// locale's texts or "AM"/"PM"), the whole text used up. Empty when the text is not a time.
struct DayPeriodTexts {
    QString am = QStringLiteral("AM");
    QString pm = QStringLiteral("PM");
};
std::optional<QTime> parseTimeOfDay(QStringView text, const QString &separator,
                                    const DayPeriodTexts &periods = {});

// What an item page's source says about the end time: the time of every marker read that
// converts to one, in page order.
struct PageEndTime {
    QList<QTime> readings;

    // The time when the readings agree; nothing when there is none or when they differ.
    std::optional<QTime> agreed() const;
    bool disagrees() const;
    // The different times, earliest first.
    QList<QTime> times() const;
};

// The end time of an item page's source as "načíst čas" and the watch read it, by the locale's
// time separator and day-period texts. The exact marker is tried first, with the arithmetic of
// endTimeText; when it is absent or its text is not a time, the first marker of each build
// counts (the same markup with any decimal number after "-c"), each read with the same reach
// behind the marker's end. Without any marker the text endTimeText picks counts.
PageEndTime endTimeOfPage(QStringView source, const QLocale &locale);

// Times as a Czech list in the locale's long time format: "21:45:30 a 22:00:00".
QString listedTimes(const QList<QTime> &times, const QLocale &locale);
