/*
 * Checks the end-time text functions on literal strings, with no browser. endTimeText cuts an
 * eight-character time out of page source near the site's marker. endTimeOfPage gathers the
 * distinct times that the counted markers lead to into a PageEndTime. parseTimeOfDay turns such
 * text into a QTime. Each function has a data table whose row names give the rule they pin down,
 * and one slot that runs the function on every row; the rows for reach, fallback offsets and case
 * fix exact positions.
 */
#include "sitemarkup.h"
#include "sniper/endtime.h"

#include <QTest>

namespace {
// The markers are byte strings in sitemarkup, decoded as UTF-8 so they compare with QString
// sources.
const QString marker = QString::fromUtf8(sitemarkup::endTimeMarker);
const QString markerC301 = QString::fromUtf8(sitemarkup::endTimeMarkerC301);

// The site's marker as another build of the site would number it.
QString markerOfBuild(const QString &build)
{
    // QString::replace works in place, so the const marker is copied first; for build "302" the
    // part "-c265=" becomes "-c302=".
    QString m = marker;
    return m.replace(QStringLiteral("-c265="), QStringLiteral("-c") + build + QLatin1Char('='));
}
} // namespace

class TestEndTimeText : public QObject
{
    Q_OBJECT
private slots:
    // The rows fix where the text starts: two characters before the first colon found within 240
    // characters after the marker's end, eight characters long. With no colon in reach, the
    // expected text is the eight characters starting 17 after the marker's first character.
    void timeTextFromSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("timeText");

        const QString head = QStringLiteral("<html><body><p>Konec aukce</p>");
        QTest::newRow("time right after the marker")
            << head + marker + QStringLiteral("21:45:30</span> zbývá")
            << QStringLiteral("21:45:30");
        // The two characters before the colon are the blank and the "9", so the blank stays in the
        // text and parseTimeOfDay has to accept it.
        QTest::newRow("blank before a one-digit hour")
            << head + marker + QStringLiteral("středa 9:05:00</span>")
            << QStringLiteral(" 9:05:00");
        QTest::newRow("first colon out of reach: the marker's own characters 18 to 25")
            << head + marker + QString(240, QLatin1Char('x')) + QStringLiteral("12:00:00")
            << marker.mid(17, 8);
        // 237 fillers plus "12" put the colon at offset 239 from the marker's end, the 240th
        // character, the last one still searched.
        QTest::newRow("colon 240 characters after the marker is still in reach")
            << head + marker + QString(237, QLatin1Char('x')) + QStringLiteral("12:34:56")
            << QStringLiteral("12:34:56");
        // One more filler puts the colon at offset 240, one past the window, so the fallback
        // characters come back instead.
        QTest::newRow("colon 241 characters after the marker's end is out of reach")
            << head + marker + QString(238, QLatin1Char('x')) + QStringLiteral("12:34:56")
            << marker.mid(17, 8);
        // With no marker the expected offsets behave as if it started at index -1: the colon
        // search begins at index 19 and finds the colon of "10:11:12".
        QTest::newRow("no marker: two before the first colon from character 20")
            << QStringLiteral("01234567890123456789 x 10:11:12 y 13:14:15")
            << QStringLiteral("10:11:12");
        // With the same start of -1, the fallback starts at index 16, which is "q".
        QTest::newRow("no marker, no colon: characters 17 to 24")
            << QStringLiteral("abcdefghijklmnopqrstuvwxyz")
            << QStringLiteral("qrstuvwx");
        QTest::newRow("two markers: the first counts")
            << head + marker + QStringLiteral("08:00:00</span>") + marker + QStringLiteral("23:59:59</span>")
            << QStringLiteral("08:00:00");
        // The eight characters would run past the end, so only the five present come back.
        QTest::newRow("source ends inside the time")
            << marker + QStringLiteral("21:45")
            << QStringLiteral("21:45");
        QTest::newRow("empty source") << QString() << QString();
        // The marker search is case-sensitive: the upper-cased marker is not found, so the
        // no-marker fallback takes indices 16 to 23 of the leading y's.
        QTest::newRow("marker differing in case is not the marker")
            << QString(400, QLatin1Char('y')) + marker.toUpper() + QStringLiteral("21:45:30")
            << QStringLiteral("yyyyyyyy");
    }

    void timeTextFromSource()
    {
        QFETCH(QString, source);
        QFETCH(QString, timeText);
        QCOMPARE(endTimeText(source), timeText);
    }

    // Which markers count, and the different times they come to, earliest first.
    void pageEndTime_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<QTime>>("times");

        const QString at2145 = QStringLiteral("21:45:30</span>");
        const QString at2200 = QStringLiteral("22:00:00</span>");
        const QList<QTime> t2145{QTime(21, 45, 30)};
        QTest::newRow("exact marker") << marker + at2145 << t2145;
        QTest::newRow("c301 marker") << markerC301 + at2145 << t2145;
        // Build 302's 21:45:30 comes after 22:00:00 in the source but first in the expected list,
        // because the times are sorted earliest first.
        QTest::newRow("two builds disagreeing") << markerC301 + at2200 + markerOfBuild(QStringLiteral("302")) + at2145
                                                << QList<QTime>{QTime(21, 45, 30), QTime(22, 0)};
        // A one-digit build number still counts, and equal times from two markers collapse to one
        // entry.
        QTest::newRow("two builds agreeing, one with one digit")
            << markerC301 + at2145 + markerOfBuild(QStringLiteral("7")) + at2145 << t2145;
        // When the exact marker is found, only its time is taken; the c301 time 22:00 behind it is
        // never read.
        QTest::newRow("exact marker first: another build's time is not read") << marker + at2145 + markerC301 + at2200 << t2145;
        // 300 fillers push every colon out of the exact marker's reach, so that marker gives
        // nothing and the c301 marker behind it supplies the time.
        QTest::newRow("exact marker without a time in reach: another build counts")
            << marker + QString(300, QLatin1Char('x')) + markerC301 + at2145 << t2145;
        // Reach is measured from the end of the marker actually found: build "30123" makes it
        // three characters longer than c265, and the colon at offset 239 after its end is still
        // read.
        QTest::newRow("longer number: colon 240 characters behind the marker's end")
            << markerOfBuild(QStringLiteral("30123")) + QString(237, QLatin1Char('x')) + at2145 << t2145;
        QTest::newRow("no marker") << QStringLiteral("<p>Úvodní stránka, 12 položek</p>") << QList<QTime>{};
        // A build number containing a letter matches no marker, so no time is found.
        QTest::newRow("c26x is no marker")
            << QString(400, QLatin1Char('y')) + markerOfBuild(QStringLiteral("26x")) + at2145 << QList<QTime>{};
    }

    void pageEndTime()
    {
        QFETCH(QString, source);
        QFETCH(QList<QTime>, times);
        // QLocale::c() is passed so the rows do not depend on the locale of the machine running
        // them.
        const PageEndTime page = endTimeOfPage(source, QLocale::c());
        QCOMPARE(page.times(), times);
        // disagrees() and agreed() are checked as functions of the count: more than one distinct
        // time disagrees, exactly one is agreed, none gives neither.
        QCOMPARE(page.disagrees(), times.size() > 1);
        QCOMPARE(page.agreed(), times.size() == 1 ? std::optional<QTime>(times.first()) : std::nullopt);
    }

    // The third argument of parseTimeOfDay gives the locale's own before- and after-noon markers;
    // AM and PM are accepted as well, in either case.
    void timeConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QTime>("time");  // invalid: does not convert

        const QString colon = QStringLiteral(":");
        QTest::newRow("hh:mm:ss") << QStringLiteral("21:45:30") << colon << QTime(21, 45, 30);
        QTest::newRow("blank before one-digit hour") << QStringLiteral(" 9:05:00") << colon << QTime(9, 5);
        // Blanks around each part are tolerated.
        QTest::newRow("blanks around the parts") << QStringLiteral("9 : 05 :00 ") << colon << QTime(9, 5);
        QTest::newRow("hours only") << QStringLiteral("7") << colon << QTime(7, 0);
        QTest::newRow("hours and minutes") << QStringLiteral("7:30") << colon << QTime(7, 30);
        QTest::newRow("PM") << QStringLiteral("9:05:00 PM") << colon << QTime(21, 5);
        QTest::newRow("pm lower case") << QStringLiteral("9:05pm") << colon << QTime(21, 5);
        // Twelve-hour rules: 12 AM maps to hour 0, 12 PM stays 12, and 13 with a marker is
        // rejected.
        QTest::newRow("12 AM is midnight") << QStringLiteral("12:00:01 AM") << colon << QTime(0, 0, 1);
        QTest::newRow("12 PM is noon") << QStringLiteral("12:30 PM") << colon << QTime(12, 30);
        QTest::newRow("locale's own marker") << QStringLiteral("3:00 odp.") << colon << QTime(15, 0);
        QTest::newRow("other separator") << QStringLiteral("21.45.30") << QStringLiteral(".") << QTime(21, 45, 30);
        QTest::newRow("25 hours") << QStringLiteral("25:00:00") << colon << QTime();
        QTest::newRow("60 minutes") << QStringLiteral("12:60:00") << colon << QTime();
        QTest::newRow("60 seconds") << QStringLiteral("12:00:60") << colon << QTime();
        QTest::newRow("letters") << QStringLiteral("ab:cd:ef") << colon << QTime();
        QTest::newRow("text left over") << QStringLiteral("21:45:3x") << colon << QTime();
        QTest::newRow("13 PM") << QStringLiteral("13:00 PM") << colon << QTime();
        // A separator must be followed by a part; a trailing one fails rather than reading the
        // minutes as zero.
        QTest::newRow("separator without minutes") << QStringLiteral("21:") << colon << QTime();
        QTest::newRow("wrong separator") << QStringLiteral("21:45:30") << QStringLiteral(".") << QTime();
        QTest::newRow("empty") << QString() << colon << QTime();
        // The fallback text endTimeText gives when no colon is in reach must not convert to a
        // time.
        QTest::newRow("marker's characters") << marker.mid(17, 8) << colon << QTime();
    }

    void timeConversion()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QTime, time);
        const std::optional<QTime> parsed =
            parseTimeOfDay(text, separator, {QStringLiteral("dop."), QStringLiteral("odp.")});
        // A row with an invalid QTime expects nullopt; only a parsed value is dereferenced.
        QCOMPARE(parsed.has_value(), time.isValid());
        if (time.isValid())
            QCOMPARE(*parsed, time);
    }
};

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestEndTimeText)
#include "tst_endtimetext.moc"
