/*
 * Checks the queue's rules at fixed times: the end picked in the panel, the moment a bid fires and
 * how bids sort by that moment, when a new bid is refused as too close to another, how saved
 * states are restored after a restart, how long lists of names are cut, how the queue held in
 * memory merges with a file changed elsewhere, and which characters are removed from titles. Every
 * time is given in seconds from now() and turned into the day count that toDays and fromDays use.
 * The bids() and written() helpers let merge cases be written as short strings.
 */
#include "sniper/bidqueue.h"
#include "sniper/countdown.h"
#include "sniper/listcut.h"
#include "sniper/queuemerge.h"

#include <QTest>

namespace {
// Day counts are fractional days, so one second is 1/86400 of a day.
constexpr double secondDays = 1.0 / 86400.0;
// 11 December 2026, 20:00:00 local time (computed on use: the day count's epoch is another
// file's static).
double now()
{
    return toDays(QDateTime(QDate(2026, 12, 11), QTime(20, 0)));
}

// Address and title carry the id, so these bids differ only by id, end, seconds and state.
QueuedBid bid(quint64 id, double endInSeconds, qint32 seconds, QueueState state = QueueState::Waiting)
{
    QueuedBid b;
    b.id = id;
    b.url = QStringLiteral("https://aukce.test/zbozi/%1").arg(id);
    b.title = QStringLiteral("Zboží %1").arg(id);
    b.end = now() + endInSeconds * secondDays;
    b.seconds = seconds;
    b.amount = QStringLiteral("100");
    b.state = state;
    return b;
}

// Bids written "[id:]title" apart by spaces, B' being B changed; and back.
QList<QueuedBid> bids(const QString &text)
{
    QList<QueuedBid> out;
    for (const QString &token : text.split(u' ', Qt::SkipEmptyParts)) {
        // Everything before the last colon is the id; with no colon that section is empty and
        // converts to 0, meaning no id.
        out.append(bid(token.section(u':', 0, -2).toULongLong(), 3600, 5));
        // Title and address both take the text after the last colon, so B and B' differ in both
        // and a merge can tell them apart.
        out.last().title = out.last().url = token.section(u':', -1);
    }
    return out;
}
QString written(const QList<QueuedBid> &list)
{
    QString out;
    for (const QueuedBid &b : list)
        out += (b.id ? QString::number(b.id) + u':' : QString()) + b.title + u' ';
    return out.trimmed();
}
} // namespace

// Lets the QTest data columns below hold these types.
Q_DECLARE_METATYPE(QueueState)
Q_DECLARE_METATYPE(QList<QueuedBid>)

class TestQueueRules : public QObject
{
    Q_OBJECT
private slots:
    // Without tomorrow the end stays today even when the picked time, 19:00, is before now, 20:00;
    // with tomorrow the next day is used.
    void endFromPanel_data()
    {
        QTest::addColumn<QTime>("picker");
        QTest::addColumn<bool>("tomorrow");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("later today") << QTime(21, 30) << false << QDateTime(QDate(2026, 12, 11), QTime(21, 30));
        QTest::newRow("earlier today is today") << QTime(19, 0) << false << QDateTime(QDate(2026, 12, 11), QTime(19, 0));
        QTest::newRow("zítra") << QTime(9, 15, 30) << true << QDateTime(QDate(2026, 12, 12), QTime(9, 15, 30));
        QTest::newRow("zítra just after midnight") << QTime(0, 0, 5) << true << QDateTime(QDate(2026, 12, 12), QTime(0, 0, 5));
    }
    void endFromPanel()
    {
        QFETCH(QTime, picker);
        QFETCH(bool, tomorrow);
        QFETCH(QDateTime, end);
        // The picker's own date says nothing: it is whatever the user last left there.
        const double pickerDays = toDays(QDateTime(QDate(2000, 1, 1), picker));
        // queuedEnd uses only the picker's time of day and joins it to today's or tomorrow's date,
        // taken from now().
        QCOMPARE(fromDays(queuedEnd(now(), pickerDays, tomorrow)), end);
    }

    void momentAsTheCountdownsAims()
    {
        // The same moment the armed countdown aims at for the same end and seconds.
        const double picker = toDays(QDateTime(QDate(2026, 12, 11), QTime(22, 0)));
        // armingTarget gets the same now, picker time and 10 seconds, with tomorrow off.
        const ArmedTarget armed = armingTarget(now(), picker, 10, false);
        QCOMPARE(fromDays(queuedMoment(queuedEnd(now(), picker, false), 10)), fromDays(armed.target));
        // With -4 seconds the moment is the end itself; together with the 591 s moment of a bid
        // ending in 600 s with 5 seconds, this puts the moment 4 s before end minus seconds.
        QCOMPARE(fromDays(queuedMoment(queuedEnd(now(), picker, false), -4)), QDateTime(QDate(2026, 12, 11), QTime(22, 0)));
    }

    void ordering()
    {
        // The second ends after the third but keeps more seconds in hand: its moment comes first.
        // The first and the fourth share a moment and keep their order.
        QList<QueuedBid> queue = {bid(1, 600, 5), bid(2, 500, 200), bid(3, 400, 5), bid(4, 900, 305)};
        // Moments are 591, 296, 391 and 591 s ahead, so the order becomes 2, 3, 1, 4, and the tie
        // between 1 and 4 keeps their input order.
        sortQueue(queue);
        QList<quint64> ids;
        for (const QueuedBid &b : queue)
            ids.append(b.id);
        QCOMPARE(ids, (QList<quint64>{2, 3, 1, 4}));
    }

    void refusal_data()
    {
        QTest::addColumn<QList<QueuedBid>>("queue");
        QTest::addColumn<QueuedBid>("candidate");
        QTest::addColumn<int>("kind");   // -1: accepted
        QTest::addColumn<int>("other");

        const QList<QueuedBid> one = {bid(1, 600, 5)};   // moment 591 s ahead
        QTest::newRow("empty queue") << QList<QueuedBid>{} << bid(9, 120, 5) << -1 << -1;
        QTest::newRow("end passed") << one << bid(9, -1, 5) << int(QueueRefusal::EndPassed) << -1;
        // An end exactly at now is refused like one already past.
        QTest::newRow("end now") << one << bid(9, 0, 5) << int(QueueRefusal::EndPassed) << -1;
        // An end 8 s ahead with 5 seconds puts the moment 1 s in the past.
        QTest::newRow("moment passed, end ahead") << one << bid(9, 8, 5) << int(QueueRefusal::MomentPassed) << -1;
        QTest::newRow("same moment") << one << bid(9, 600, 5) << int(QueueRefusal::TooClose) << 0;
        // An end at 629 s gives a moment at 620 s, 29 s after 591, and is refused; at 630 s the
        // gap is 30 s and is accepted, so 30 s is the smallest allowed gap.
        QTest::newRow("29 s after") << one << bid(9, 629, 5) << int(QueueRefusal::TooClose) << 0;
        QTest::newRow("29 s before") << one << bid(9, 571, 5) << int(QueueRefusal::TooClose) << 0;
        QTest::newRow("30 s after") << one << bid(9, 630, 5) << -1 << -1;
        QTest::newRow("30 s before") << one << bid(9, 570, 5) << -1 << -1;
        // 40 seconds moves the moment to 556 s, 35 s before the other bid; 30 seconds gives 566 s,
        // only 25 s apart.
        QTest::newRow("same end, seconds apart enough") << one << bid(9, 600, 40) << -1 << -1;
        QTest::newRow("same end, seconds too near") << one << bid(9, 600, 30) << int(QueueRefusal::TooClose) << 0;
        // Done and missed bids never block a new one; a bid being checked still does.
        QTest::newRow("near a finished bid") << QList<QueuedBid>{bid(1, 600, 5, QueueState::Done)} << bid(9, 600, 5) << -1 << -1;
        QTest::newRow("near a missed bid") << QList<QueuedBid>{bid(1, 600, 5, QueueState::Missed)} << bid(9, 600, 5) << -1 << -1;
        QTest::newRow("near a bid being checked") << QList<QueuedBid>{bid(1, 600, 5, QueueState::Checking)} << bid(9, 610, 5)
                                                  << int(QueueRefusal::TooClose) << 0;
        // Moments at 291 and 591 s against 611 s: only the second, at index 1, is within 30 s, and
        // other reports that index.
        QTest::newRow("the second of two in the way") << QList<QueuedBid>{bid(1, 300, 5), bid(2, 600, 5)} << bid(9, 620, 5)
                                                      << int(QueueRefusal::TooClose) << 1;
        // A candidate with the same id 1 as the queued bid is not compared with itself, so an edit
        // that moves it by 10 s is allowed.
        QTest::newRow("a bid changed in place") << one << bid(1, 610, 5) << -1 << -1;
    }
    void refusal()
    {
        QFETCH(QList<QueuedBid>, queue);
        QFETCH(QueuedBid, candidate);
        QFETCH(int, kind);
        QFETCH(int, other);
        const std::optional<QueueRefusal> refused = queueRefusal(queue, candidate, now());
        // -1 stands for no refusal and for no other bid.
        QCOMPARE(refused ? int(refused->kind) : -1, kind);
        QCOMPARE(refused ? refused->other : -1, other);
    }

    void refusalNamesTheBidInTheWay()
    {
        const QList<QueuedBid> queue = {bid(1, 600, 5)};
        const std::optional<QueueRefusal> refused = queueRefusal(queue, bid(9, 610, 5), now());
        QVERIFY(refused);
        const QString text = queueRefusalText(*refused, queue);
        // The text quotes the blocking bid's title and its moment, now plus 591 s, and names the
        // 30 s gap.
        QVERIFY2(text.contains(QStringLiteral("„Zboží 1“ (v 11. 12. 20:09:51)")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("30 s")));
    }

    void restored_data()
    {
        QTest::addColumn<QueueState>("saved");
        QTest::addColumn<double>("momentInSeconds");
        QTest::addColumn<QueueState>("state");
        // A waiting bid whose moment passed while the program was closed, or falls exactly on now,
        // becomes missed.
        QTest::newRow("waiting, still ahead") << QueueState::Waiting << 60.0 << QueueState::Waiting;
        QTest::newRow("waiting, passed while closed") << QueueState::Waiting << -60.0 << QueueState::Missed;
        QTest::newRow("waiting, moment is now") << QueueState::Waiting << 0.0 << QueueState::Missed;
        // Checking falls back to waiting; bidding becomes unknown whatever its moment, and done,
        // failed or missed states stay as they were.
        QTest::newRow("checking when closed, still ahead") << QueueState::Checking << 30.0 << QueueState::Waiting;
        QTest::newRow("bidding when closed") << QueueState::Bidding << -1.0 << QueueState::Unknown;
        QTest::newRow("bidding when closed, its end still ahead") << QueueState::Bidding << 30.0 << QueueState::Unknown;
        QTest::newRow("done stays done") << QueueState::Done << -600.0 << QueueState::Done;
        QTest::newRow("failed stays failed") << QueueState::Failed << 600.0 << QueueState::Failed;
        QTest::newRow("missed stays missed") << QueueState::Missed << 600.0 << QueueState::Missed;
    }
    void restored()
    {
        QFETCH(QueueState, saved);
        QFETCH(double, momentInSeconds);
        QFETCH(QueueState, state);
        // The moment is passed as an absolute day count, beside now.
        QCOMPARE(restoredState(saved, now() + momentInSeconds * secondDays, now()), state);
    }

    void longListsAreCut_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("last");
        // An empty list still splits into one empty line.
        QTest::newRow("none") << 0 << 1 << QString();
        QTest::newRow("ten, all named") << 10 << 10 << QStringLiteral("položka 10");
        // Up to ten names are listed; beyond that, the ten names are followed by one line counting
        // the rest, items minus ten, whose wording changes from five on.
        QTest::newRow("eleven") << 11 << 11 << QStringLiteral("a 1 další");
        QTest::newRow("fourteen") << 14 << 11 << QStringLiteral("a 4 další");
        QTest::newRow("fifteen") << 15 << 11 << QStringLiteral("a 5 dalších");
        QTest::newRow("ten thousand") << 10000 << 11 << QStringLiteral("a 9990 dalších");
    }
    void longListsAreCut()
    {
        QFETCH(int, items);
        QFETCH(int, lines);
        QFETCH(QString, last);
        QStringList names;
        for (int i = 1; i <= items; ++i)
            names.append(QStringLiteral("položka %1").arg(i));
        const QStringList shown = cutList(names).split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), lines);
        QCOMPARE(shown.last(), last);
        if (items > 0)
            QCOMPARE(shown.first(), QStringLiteral("položka 1"));
    }

    // Held in memory | the file when last read or written | the file now, as bids() writes them.
    void theChangedFileIsMerged_data()
    {
        // Each row joins the held queue, the last-read file and the current file with |; the
        // current file's bids carry no ids.
        QTest::addColumn<QString>("queues");
        QTest::addColumn<QString>("merged");
        // B was removed in the file but changed here, so the change is kept; A is in all three and
        // stays once.
        QTest::newRow("removed elsewhere, changed here: stays") << "1:A 2:B' | 1:A 2:B | A" << "1:A 2:B'";
        QTest::newRow("added here stays") << "1:A 2:B | 1:A | A" << "1:A 2:B";
        QTest::newRow("changed here only: one bid") << "1:A' | 1:A | A" << "1:A'";
        // When both sides changed A differently, the held version keeps its id and the file's
        // version comes in as a new bid without one.
        QTest::newRow("changed on both sides: both kept") << "1:A' | 1:A | A''" << "1:A' A''";
        QTest::newRow("the same change on both sides") << "1:A' | 1:A | A'" << "1:A'";
        // The file's two equal A entries: one matches the known 1:A, and the other is kept as an
        // extra bid.
        QTest::newRow("two equal entries are two bids") << "1:A | 1:A | A A" << "1:A A";
    }
    void theChangedFileIsMerged()
    {
        QFETCH(QString, queues);
        QFETCH(QString, merged);
        // Splitting on | leaves spaces around each part, which bids() skips as empty tokens.
        const QStringList held = queues.split(u'|');
        // Only the merged bids are compared, written back in the same short form.
        QCOMPARE(written(mergeQueueFile(bids(held[0]), bids(held[1]), bids(held[2])).bids), merged);
    }

    // "Lampa \u202Eažlop" would show as another item's name.
    void titlesAreShownAsTheyAre_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kept");
        // Direction overrides and embeddings are dropped while the letters between them stay, so
        // the reversed word keeps its stored order.
        QTest::newRow("overrides, embeddings") << QStringLiteral("Lampa \u202Eažlop\u202C \u202A\u202B\u202Dx") << "Lampa ažlop x";
        // Isolates and direction marks go too, while ordinary symbols and Arabic-Indic digits are
        // kept.
        QTest::newRow("isolates, marks") << QStringLiteral("\u2066A\u2067\u2068B\u2069\u200E\u200F\u061CC ☺١٢") << "ABC ☺١٢";
        // A tab becomes a space and CR and LF become one space each, while the bell, delete and
        // the C1 control are dropped.
        QTest::newRow("controls") << QStringLiteral("A\tB\r\nC\u0007D\u007F\u009B") << "A B  CD";
    }
    void titlesAreShownAsTheyAre()
    {
        QFETCH(QString, title);
        QFETCH(QString, kept);
        QCOMPARE(queueTitle(title), kept);
    }
};

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestQueueRules)
#include "tst_queuerules.moc"
