/*
 * Tests the bid journal, which holds one JSON object per line and is read back by readJournal,
 * together with the naming, pruning and closing of the record folders that hold it, one folder per
 * arming. BidRecord creates its folder under a records root when it is constructed. It appends a
 * journal line for each note and writes each kept file, but holds both back between hold and
 * release. Write failures are reported once, through an optional callback. closeUnfinishedRecords
 * scans the root for armings that never ended, and summarize turns a read journal into an outcome
 * text.
 */
#include "filecontent.h"
#include "sniper/bidrecord.h"
#include "sniper/journal.h"
#include "sniper/unfinishedrecords.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The journal's lines, the names of record folders, and which records are kept.
class TestJournal : public QObject
{
    Q_OBJECT
private slots:
    void linesReadBack()
    {
        // Seven milliseconds are set so the test can check that both timestamps carry millisecond
        // precision.
        const QDateTime at(QDate(2026, 12, 11), QTime(20, 15, 3, 7));
        // The site time is the local time plus the offset: 20:15:03.007 minus 1400.4 ms is
        // 20:15:01.6066, which is written as .607.
        const QByteArray line = journalLine(at, -1400.4, QStringLiteral("armed"), {{"amount", "150,50"}});
        // Each line ends in exactly one newline, so lines can simply be concatenated into a
        // journal.
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1);
        QVERIFY(line.contains(R"("local":"2026-12-11T20:15:03.007")"));
        QVERIFY(line.contains(R"("site":"2026-12-11T20:15:01.607")"));
        // With no offset the site timestamp is left out entirely.
        QVERIFY(!journalLine(at, std::nullopt, QStringLiteral("x")).contains("site"));
        // Two concatenated lines read back as two entries, in the order they were written, with
        // their local times and extra fields intact.
        const Journal journal = readJournal(line + journalLine(at.addMSecs(5), std::nullopt, QStringLiteral("fired")));
        QVERIFY(!journal.damaged);
        QCOMPARE(journal.entries.size(), 2);
        QCOMPARE(journal.entries[1].local, at.addMSecs(5));
        QCOMPARE(journal.entries[0].fields.value(QStringLiteral("amount")).toString(), QStringLiteral("150,50"));
    }

    void damagedJournals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("entries");
        const QByteArray good = journalLine(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), std::nullopt, QStringLiteral("armed"));
        // An empty journal counts as damaged, with no entries.
        QTest::newRow("missing") << QByteArray() << 0;
        // A last line that was cut off is dropped, but the complete lines before it are kept.
        QTest::newRow("cut off in the last line") << good + good.left(20) << 1;
        // The explicit length keeps the embedded NUL byte; the garbage line is skipped and the
        // good line after it is still read.
        QTest::newRow("not JSON") << QByteArray("\x00\xff garbage\n", 11) + good << 1;
        // Valid JSON without a time is not an entry, and it still marks the journal as damaged.
        QTest::newRow("no time") << QByteArray(R"({"event":"armed"})" "\n") << 0;
    }
    void damagedJournals()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, entries);
        const Journal journal = readJournal(content);
        QVERIFY(journal.damaged);
        QCOMPARE(journal.entries.size(), entries);
        // The damage is carried into the summary as well.
        QCOMPARE(summarize(journal).damaged, true);
    }

    void folderNames_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        QTest::newRow("host") << "aukce.example" << "2026-12-11_20-15-03_aukce.example";
        // An empty host, or one with characters a file name may not hold, is replaced by the fixed
        // word "stranka".
        QTest::newRow("no host") << "" << "2026-12-11_20-15-03_stranka";
        QTest::newRow("a host no file name may hold") << "../etc" << "2026-12-11_20-15-03_stranka";
    }
    void folderNames()
    {
        QFETCH(QString, host);
        QFETCH(QString, name);
        // The 999 ms are dropped, not rounded, so the seconds stay at 03.
        QCOMPARE(recordFolderName(QDateTime(QDate(2026, 12, 11), QTime(20, 15, 3, 999)), host), name);
    }

    void theNewestAreKept()
    {
        QStringList names;
        // Prepending puts the names newest first; recordsBeyond still returns the records beyond
        // the kept count in ascending order.
        for (int day = 1; day <= 5; ++day)
            names.prepend(QStringLiteral("2026-01-0%1_10-00-00_a").arg(day));
        QCOMPARE(recordsBeyond(names, 3), (QStringList{"2026-01-01_10-00-00_a", "2026-01-02_10-00-00_a"}));
        // When there are no more names than the limit, nothing is beyond it.
        QCOMPARE(recordsBeyond(names, 200), QStringList());

        QTemporaryDir dir;
        // The folder keeps the newest 200 records.
        for (int i = 0; i < 202; ++i)
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("2026-01-01_10-%1-00_a").arg(i, 3, 10, QLatin1Char('0'))));
        pruneRecords(dir.path());
        const QStringList left = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(left.size(), 200);
        QCOMPARE(left.first(), QStringLiteral("2026-01-01_10-002-00_a"));
        QCOMPARE(left.last(), QStringLiteral("2026-01-01_10-201-00_a"));
    }

    void aHeldRecordWritesNothingUntilReleased()
    {
        QTemporaryDir dir;
        BidRecord record(dir.path(), QStringLiteral("aukce.example"), QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
        const QString journal = QDir(record.folder()).filePath(QStringLiteral("journal.jsonl"));
        // The first note already creates the journal file on disk.
        record.note(QStringLiteral("armed"));
        QVERIFY(QFile::exists(journal));
        record.hold();
        record.note(QStringLiteral("fired"));
        record.keep(QStringLiteral("item.html"), "<html>");
        // While held, the note and the kept file stay in memory: the journal still has one entry
        // and item.html does not exist.
        QCOMPARE(readJournal(fileContent(journal)).entries.size(), 1);
        QVERIFY(!QFile::exists(QDir(record.folder()).filePath(QStringLiteral("item.html"))));
        // Releasing writes everything that was held back, in order.
        record.release();
        QCOMPARE(readJournal(fileContent(journal)).entries.size(), 2);
        QVERIFY(QFile::exists(QDir(record.folder()).filePath(QStringLiteral("item.html"))));
        // A second arming within the same second gets a folder of its own.
        BidRecord again(dir.path(), QStringLiteral("aukce.example"), QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
        QVERIFY(again.folder() != record.folder());
    }

    void aRecordThatCannotBeWrittenTellsOnce()
    {
        QTemporaryDir dir;
        QStringList told;
        // Each failure reason is collected, so the test can count how many times a failure is
        // told.
        const auto tell = [&told](const QString &reason) { told.append(reason); };
        const QDateTime armed(QDate(2026, 1, 1), QTime(10, 0));
        // The disk gives out after arming: the record's folder is gone and a file is in its place.
        BidRecord record(dir.path(), QStringLiteral("aukce.example"), armed, tell);
        record.note(QStringLiteral("armed"));
        QVERIFY(told.isEmpty());
        // A plain file replaces the folder, so every later write under the folder's path fails.
        QVERIFY(QDir(record.folder()).removeRecursively());
        QFile blocker(record.folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        record.note(QStringLiteral("fired"));
        record.keep(QStringLiteral("after.png"), "png");
        // Both the failed note and the failed keep are told together as a single reason.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(QStringLiteral("Záznam příhozu se nepodařilo uložit: soubor ")), qPrintable(told.first()));
        QVERIFY(told.first().contains(QStringLiteral("journal.jsonl")));
        // failure() returns the same text that was told.
        QCOMPARE(record.failure(), told.first());
        // record.journal() returns the journal's bytes, and both entries are there even though the
        // second could not be written to disk.
        QCOMPARE(readJournal(record.journal()).entries.size(), 2);   // kept for the history

        // A records folder that cannot be made is told from the start.
        BidRecord nowhere(record.folder(), QStringLiteral("aukce.example"), armed, tell);
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.last(), QStringLiteral("Záznam příhozu se nepodařilo uložit: složku %1 nelze vytvořit.").arg(nowhere.folder()));
    }

    // An arming that ended with the program is told once, as not placed or with its outcome
    // unknown once the moment was near; one closed by an outcome or a disarming is not.
    void armingsEndedWithTheProgram_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("kind");
        // A site clock event after arming does not bring the moment near, so the arming counts as
        // never placed.
        QTest::newRow("armed only") << QStringList{"armed", "site clock"} << int(Unfinished::NotPlaced);
        QTest::newRow("the moment near") << QStringList{"armed", "moment near"} << int(Unfinished::Unknown);
        // Firing without a recorded outcome leaves the result unknown.
        QTest::newRow("fired") << QStringList{"armed", "fired"} << int(Unfinished::Unknown);
        QTest::newRow("with an outcome") << QStringList{"armed", "moment near", "fired", "outcome"} << int(Unfinished::No);
        QTest::newRow("disarmed") << QStringList{"armed", "disarmed"} << int(Unfinished::No);
    }
    void armingsEndedWithTheProgram()
    {
        QFETCH(QStringList, events);
        QFETCH(int, kind);
        QTemporaryDir dir;
        BidRecord record(dir.path(), QStringLiteral("aukce.example"), QDateTime(QDate(2026, 12, 13), QTime(20, 0)));
        for (const QString &event : events)
            record.note(event, {{"title", QStringLiteral("Lampa")}, {"moment", QStringLiteral("2026-12-13T20:15:03.000")}});
        // One unfinished bid is returned for each arming still open; the test expects one, or none
        // when the arming was closed.
        const QList<UnfinishedBid> closed = closeUnfinishedRecords(dir.path(), QDateTime::currentDateTime());
        QCOMPARE(closed.size(), kind == int(Unfinished::No) ? 0 : 1);
        // The outcome text is read back from the journal, so closing must have written it there.
        const RecordSummary summary = summarize(readJournal(fileContent(QDir(record.folder()).filePath("journal.jsonl"))));
        if (kind == int(Unfinished::NotPlaced))
            QCOMPARE(summary.outcome, QStringLiteral("neproběhl: program byl ukončen"));
        if (kind == int(Unfinished::Unknown))
            QCOMPARE(summary.outcome, QStringLiteral("výsledek neznámý: zkontrolujte stránku aukce"));
        // A second pass finds nothing, which shows that closing marks each record so it is
        // reported only once.
        QVERIFY(closeUnfinishedRecords(dir.path(), QDateTime::currentDateTime()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
