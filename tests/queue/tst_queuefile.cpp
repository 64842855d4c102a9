/*
 * Checks how the queue is saved to and restored from its JSON file: round trips, a missing file,
 * whole files too damaged to read, single entries refused one by one, and end times written with
 * offsets. Each test works in its own temporary folder and loads with the fixed startUp as now.
 * Damaged files and refused entries are moved or written to side files beside the queue; when that
 * cannot be done, the loader asks for the file to be left as it is. Entries are built from bid(),
 * or from soundEntry(), the exact JSON that queueJson writes for one valid bid, then changed field
 * by field and wrapped by document().
 */
#include "filecontent.h"
#include "sniper/countdown.h"
#include "sniper/queuefile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Fixed now handed to every load in both its forms; the side-file names expected below end in this
// moment written as year-month-day_hour-minute-second.
const QDateTime startUp(QDate(2026, 12, 11), QTime(20, 0));

// Builds a bid whose end lies endInSeconds from startUp; the title is also appended to the
// address, so each bid in a list has its own address.
QueuedBid bid(const QString &title, int endInSeconds, qint32 seconds, const QString &amount, bool live,
              QueueState state = QueueState::Waiting)
{
    QueuedBid b;
    b.url = QStringLiteral("https://aukce.test/zbozi?id=") + title;
    b.title = title;
    // The extra 250 ms gives each end a fraction of a second, so the round trip below also checks
    // that milliseconds survive writing and reading.
    b.end = toDays(startUp.addMSecs(qint64(endInSeconds) * 1000 + 250));
    b.seconds = seconds;
    b.amount = amount;
    b.live = live;
    b.state = state;
    return b;
}

} // namespace

class TestQueueFile : public QObject
{
    Q_OBJECT
private slots:
    // Writes four bids out of order and loads them at startUp; the expected order and states
    // follow from each bid's end and saved state.
    void roundTripRestoresAndTellsTheMissed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fronta.json"));
        // Written in no particular order, before the program was closed.
        const QList<QueuedBid> saved = {bid(QStringLiteral("Lampa"), 3600, 10, QStringLiteral("250,50"), true),
                                        bid(QStringLiteral("Budík – „starý“"), -120, 5, QStringLiteral("99"), false),
                                        bid(QStringLiteral("Kolo"), 600, 5, QStringLiteral("1200"), false,
                                            QueueState::Checking),
                                        bid(QStringLiteral("Hodinky"), -900, 5, QStringLiteral("10"), true,
                                            QueueState::Done)};
        QVERIFY(writeQueueFile(path, saved));

        // The loader gets the same now twice, as a day count and as a date-time.
        const LoadedQueue loaded = loadQueueFile(path, toDays(startUp), startUp);
        QVERIFY(!loaded.damaged);
        // Only the waiting bid whose end passed 120 s ago counts as missed; the done bid ended 900
        // s ago but keeps its state and is not counted.
        QCOMPARE(loaded.missed, 1);
        QStringList order, states;
        for (const QueuedBid &b : loaded.bids) {
            order.append(b.title);
            states.append(queueStateText(b.state));
        }
        // Bids come back ordered by end, at -900 s, -120 s, +600 s and +3600 s from startUp,
        // whatever order they were written in.
        QCOMPARE(order, (QStringList{QStringLiteral("Hodinky"), QStringLiteral("Budík – „starý“"),
                                     QStringLiteral("Kolo"), QStringLiteral("Lampa")}));
        // The bid saved while checking returns to waiting, because its end is still 600 s ahead.
        QCOMPARE(states, (QStringList{QStringLiteral("hotovo"), QStringLiteral("zmeškáno"), QStringLiteral("čeká"),
                                      QStringLiteral("čeká")}));
        // Lampa ends last, so after sorting it is the final entry; each of its fields must match
        // what was saved.
        const QueuedBid &lamp = loaded.bids.last();
        QCOMPARE(lamp.url, saved[0].url);
        QCOMPARE(fromDays(lamp.end), fromDays(saved[0].end));
        QCOMPARE(lamp.seconds, 10);
        QCOMPARE(lamp.amount, QStringLiteral("250,50"));
        QVERIFY(lamp.live);
        // Index 2 is Kolo, saved with live false, so the flag is really read rather than left at a
        // default.
        QVERIFY(!loaded.bids[2].live);
        // A clean write and load leave no side file and no leftover temporary file beside the
        // queue.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("fronta.json")});
    }

    // A missing file is not damage: nothing is moved aside, and the queue starts empty.
    void noFileIsAnEmptyQueue()
    {
        QTemporaryDir dir;
        const LoadedQueue loaded = loadQueueFile(dir.filePath(QStringLiteral("fronta.json")), toDays(startUp), startUp);
        QVERIFY(loaded.bids.isEmpty());
        QVERIFY(!loaded.damaged);
    }

    // Each row is content that must count as damaged: truncated JSON, nothing at all, bytes that
    // are not JSON, a top-level array instead of an object, a version other than 1, and bids given
    // as an object instead of a list.
    void damagedFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray good = queueJson({bid(QStringLiteral("Lampa"), 3600, 10, QStringLiteral("250"), true)});
        QTest::newRow("cut short") << good.left(good.size() / 2);
        QTest::newRow("empty") << QByteArray();
        // The size is given because the literal starts with a zero byte, where a constructor
        // without a length would stop.
        QTest::newRow("not JSON") << QByteArray("\x00\x01 fronta", 9);
        QTest::newRow("an array") << QByteArray("[]");
        // Relies on queueJson writing the key with exactly this spacing; if it did not match,
        // replace would change nothing and the row would load as sound.
        QTest::newRow("unknown version") << QByteArray(good).replace("\"version\": 1", "\"version\": 7");
        QTest::newRow("bids not a list") << QByteArray(R"({"version": 1, "bids": {}})");
    }
    void damagedFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fronta.json"));
        QVERIFY(writeFile(path, content));
        const LoadedQueue loaded = loadQueueFile(path, toDays(startUp), startUp);
        QVERIFY(loaded.damaged);
        QVERIFY(loaded.bids.isEmpty());
        // The damaged file is renamed beside the queue, with a fixed suffix carrying startUp to
        // the second.
        QCOMPARE(loaded.keptAside, dir.filePath(QStringLiteral("fronta.json.poskozeny-2026-12-11_20-00-00")));
        // The kept file holds the original bytes unchanged, and the queue path no longer exists,
        // so the file was moved rather than copied.
        QCOMPARE(fileContent(loaded.keptAside), content);
        QVERIFY(!QFile::exists(path));
        // The queue starts again, written whole beside what was kept.
        QVERIFY(writeQueueFile(path, {}));
        // A fresh empty queue written at the freed path loads without being judged damaged.
        QVERIFY(!loadQueueFile(path, toDays(startUp), startUp).damaged);
    }

    // Each row sets one field of an otherwise valid entry and gives the expected start of the
    // refusal reason; only http and https addresses pass, their scheme compared without regard to
    // case, and leading spaces are not stripped first.
    void entriesAreCheckedOneByOne_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("problem");   // the start of the reason; empty: loaded
        QTest::newRow("https") << "url" << QJsonValue("https://aukce.test/zbozi?id=1") << QString();
        QTest::newRow("http in capitals") << "url" << QJsonValue("HTTP://aukce.test/1") << QString();
        QTest::newRow("javascript") << "url" << QJsonValue("javascript:alert(document.cookie)")
                                    << QStringLiteral("adresa „javascript:alert(document.cookie)“ není stránka http ani https");
        QTest::newRow("javascript behind spaces") << "url" << QJsonValue(" javascript:alert(1)") << QStringLiteral("adresa");
        QTest::newRow("file") << "url" << QJsonValue("file:///etc/passwd") << QStringLiteral("adresa");
        QTest::newRow("local") << "url" << QJsonValue("local://home/ann/") << QStringLiteral("adresa");
        QTest::newRow("data") << "url" << QJsonValue("data:text/html,<script>x()</script>") << QStringLiteral("adresa");
        QTest::newRow("http without a server") << "url" << QJsonValue("http:zbozi") << QStringLiteral("adresa „http:zbozi“ není platná");
        QTest::newRow("no scheme") << "url" << QJsonValue("aukce.test/1") << QStringLiteral("adresa");
        // 5000 extra characters take the address past the 4096-character limit that the reason
        // names.
        QTest::newRow("address too long") << "url" << QJsonValue("https://aukce.test/" + QString(5000, u'x'))
                                          << QStringLiteral("adresa je delší než 4096 znaků");
        QTest::newRow("address a number") << "url" << QJsonValue(5) << QStringLiteral("adresa chybí nebo není text");
        QTest::newRow("title a list") << "title" << QJsonValue(QJsonArray{1}) << QStringLiteral("název");
        // An empty title is accepted; only a title that is not text is refused.
        QTest::newRow("empty title") << "title" << QJsonValue("") << QString();
        QTest::newRow("end not a time") << "end" << QJsonValue("zítra") << QStringLiteral("konec aukce");
        // Seconds are kept as text: the number 10 is refused although the same value as a string
        // is valid, and the string -5 is refused as out of range.
        QTest::newRow("seconds a number") << "seconds" << QJsonValue(10) << QStringLiteral("počet sekund");
        QTest::newRow("seconds out of range") << "seconds" << QJsonValue("-5") << QStringLiteral("počet sekund");
        QTest::newRow("amount not an amount") << "amount" << QJsonValue("-5") << QStringLiteral("částka");
        QTest::newRow("amount missing") << "amount" << QJsonValue(QJsonValue::Undefined) << QStringLiteral("částka");
        QTest::newRow("unknown mode") << "mode" << QJsonValue("turbo") << QStringLiteral("mód");
        QTest::newRow("unknown state") << "state" << QJsonValue("spí") << QStringLiteral("stav");
        QTest::newRow("state null") << "state" << QJsonValue(QJsonValue::Null) << QStringLiteral("stav");
    }
    void entriesAreCheckedOneByOne()
    {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        QFETCH(QString, problem);
        QJsonObject entry = soundEntry();
        // A QJsonValue column has no other way to say the key is absent, so Undefined removes the
        // field from the sound entry.
        if (value.isUndefined())
            entry.remove(field);
        else
            entry.insert(field, value);
        const QueueEntryCheck checked = checkQueueEntry(entry);
        // Every reason starts with an empty prefix, so rows expecting success are decided by the
        // next line, which requires a bid exactly when no problem is expected.
        QVERIFY2(checked.problem.startsWith(problem), qPrintable(checked.problem));
        QCOMPARE(checked.bid.has_value(), problem.isEmpty());
        // A value that is not an object is refused with its own reason, whatever the row.
        QCOMPARE(checkQueueEntry(QJsonValue(7)).problem, QStringLiteral("záznam není objekt"));
    }

    // 300 plain letters plus one more are cut to the first 300 characters, and the entry is still
    // accepted.
    void longTitleIsCut()
    {
        QJsonObject entry = soundEntry();
        entry.insert(QStringLiteral("title"), QString(300, u'x') + QStringLiteral("ř"));
        const QueueEntryCheck checked = checkQueueEntry(entry);
        QVERIFY(checked.bid);
        QCOMPARE(checked.bid->title, QString(300, u'x'));
    }

    // One bad address, one valid entry and one with seconds as a number: the file still loads,
    // keeping the valid bid and writing the other two with their reasons to a side file.
    void badEntriesAreSetAsideWithTheirReasons()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fronta.json"));
        QJsonObject script = soundEntry();
        script.insert(QStringLiteral("url"), QStringLiteral("javascript:alert(1)"));
        QJsonObject wrongType = soundEntry();
        wrongType.insert(QStringLiteral("seconds"), 10);
        QVERIFY(writeFile(path, document({script, soundEntry(), wrongType})));

        const LoadedQueue loaded = loadQueueFile(path, toDays(startUp), startUp);
        QVERIFY(!loaded.damaged);
        QVERIFY(!loaded.leaveFile);
        QCOMPARE(loaded.bids.size(), 1);
        // The sound entry's address ends in id=1 because soundEntry builds it from a bid titled 1.
        QCOMPARE(loaded.bids.first().url, QStringLiteral("https://aukce.test/zbozi?id=1"));
        QCOMPARE(loaded.setAside, 2);
        QCOMPARE(loaded.setAsidePath, dir.filePath(QStringLiteral("fronta.json.odlozene-2026-12-11_20-00-00")));
        // The side file is an object whose setAside array holds, in file order, each refused entry
        // as it was written, together with the reason it was refused.
        const QJsonArray kept = QJsonDocument::fromJson(fileContent(loaded.setAsidePath)).object().value(QStringLiteral("setAside")).toArray();
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept[0].toObject().value(QStringLiteral("entry")).toObject(), script);
        QVERIFY(kept[0].toObject().value(QStringLiteral("reason")).toString().contains(QStringLiteral("není stránka http ani https")));
        QCOMPARE(kept[1].toObject().value(QStringLiteral("entry")).toObject(), wrongType);
        QVERIFY(kept[1].toObject().value(QStringLiteral("reason")).toString().startsWith(QStringLiteral("počet sekund")));
    }

    // The rows cover both kinds of side file: a damaged file that would be renamed, and a file
    // with one bad entry that would be split off.
    void whatCannotBeSetAsideIsLeftInTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("aside");
        QJsonObject script = soundEntry();
        script.insert(QStringLiteral("url"), QStringLiteral("file:///etc/passwd"));
        QTest::newRow("damaged") << QByteArray("{ fronta") << QStringLiteral("fronta.json.poskozeny-2026-12-11_20-00-00");
        QTest::newRow("a bad entry") << document({script, soundEntry()}) << QStringLiteral("fronta.json.odlozene-2026-12-11_20-00-00");
    }
    void whatCannotBeSetAsideIsLeftInTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, aside);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fronta.json"));
        QVERIFY(writeFile(path, content));
        // A folder (not empty) where the side file would go: neither renamed nor written, even as root.
        QVERIFY(QDir(dir.path()).mkpath(aside + QStringLiteral("/obsazeno")));
        const LoadedQueue loaded = loadQueueFile(path, toDays(startUp), startUp);
        // When the side file cannot be made, the loader reports that the queue file must be left
        // alone and gives no side path, and the file keeps its bytes, so nothing is lost.
        QVERIFY(loaded.leaveFile);
        QVERIFY(loaded.keptAside.isEmpty() && loaded.setAsidePath.isEmpty());
        QCOMPARE(fileContent(path), content);
    }

    // Read as the moment named (without an offset, as older copies wrote: local time); written with an offset.
    void endsAreMomentsWithTheirOffset_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment");
        // +14:00 is fourteen hours ahead of UTC, so 23:59:59 there is 09:59:59 UTC on the same
        // day.
        QTest::newRow("+14:00") << "2026-12-13T23:59:59+14:00" << QDateTime(QDate(2026, 12, 13), QTime(9, 59, 59), Qt::UTC);
        // -05:30 trails UTC, so the moment crosses into the next UTC day at 05:29:59.250,
        // milliseconds kept.
        QTest::newRow("-05:30") << "2026-12-13T23:59:59.250-05:30" << QDateTime(QDate(2026, 12, 14), QTime(5, 29, 59, 250), Qt::UTC);
        QTest::newRow("no offset: local time") << "2026-12-13T23:59:59.000" << QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59));
    }
    void endsAreMomentsWithTheirOffset()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        // A text that cannot be read would give day 0, which matches no row's moment, so a parse
        // failure still fails the test.
        const double end = queueEndFromText(text).value_or(0);
        // fromDays gives local time, so the expected moment is converted before comparing.
        QCOMPARE(fromDays(end), moment.toLocalTime());
        const QDateTime written = QDateTime::fromString(queueEndText(end), Qt::ISODateWithMs);
        // The written text must carry an offset; otherwise it would parse back as local time.
        QVERIFY(written.timeSpec() != Qt::LocalTime);
        // QDateTime equality compares instants, so UTC rows match a text written with any offset.
        QCOMPARE(written, moment);
    }

private:
    // Takes the single entry that queueJson writes for a valid bid, so the tests start from
    // exactly the shape the writer produces.
    static QJsonObject soundEntry()
    {
        return QJsonDocument::fromJson(queueJson({bid(QStringLiteral("1"), 3600, 10, QStringLiteral("250"), true)}))
            .object()
            .value(QStringLiteral("bids"))
            .toArray()
            .first()
            .toObject();
    }

    // Wraps entries in a version 1 document, the version that loads in the tests above.
    static QByteArray document(const QJsonArray &bids)
    {
        return QJsonDocument(QJsonObject{{"version", 1}, {"bids", bids}}).toJson();
    }
};

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestQueueFile)
#include "tst_queuefile.moc"
