/*
 * Checks the queue window and QueueStore with no browser. The store sits on a JSON file in a
 * temporary folder, and the window gets a clock fixed at startUp. Bids go in straight through
 * QueueStore::add, which returns an empty string when it accepts a bid and the refusal's text
 * otherwise. After each change the window's table is read column by column for order, amounts,
 * mode, state and time left, and loadQueueFile re-reads what reached the disk. The second test
 * covers what add refuses or trims, and a damaged file that could not be moved aside and so is
 * never written over.
 */
#include "messageboxanswerer.h"
#include "sniper/countdown.h"
#include "sniper/queuefile.h"
#include "session/queuestore.h"
#include "ui/tqueue_form.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A fixed start moment, so the times left in column 6 come out exact.
const QDateTime startUp(QDate(2026, 12, 11), QTime(20, 0));

// Builds a bid ending endInSeconds after startUp, its url made from the title.
QueuedBid bid(const QString &title, int endInSeconds, qint32 seconds, const QString &amount)
{
    QueuedBid b;
    b.url = QStringLiteral("https://aukce.test/") + title;
    b.title = title;
    b.end = toDays(startUp.addSecs(endInSeconds));
    b.seconds = seconds;
    b.amount = amount;
    return b;
}

// Returns the text of column c for each row, top to bottom.
QStringList column(const QTableWidget *table, int c)
{
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out.append(table->item(row, c)->text());
    return out;
}
} // namespace

// The queue's window over a queue kept in a folder of the test's own.
class TestQueueWindow : public QObject
{
    Q_OBJECT
private slots:
    void addRefuseChangeRemove()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fronta.json"));
        const double now = toDays(startUp);
        QueueStore store(path);
        // The clock always returns now, so no time passes during the test.
        TQueue_Form window(&store, [now] { return now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Shown while the queue is empty and hidden once bids are in.
        QVERIFY(window.Prazdna_Label->isVisible());

        QCOMPARE(store.add(bid(QStringLiteral("Lampa"), 3600, 10, QStringLiteral("250")), now), QString());
        QCOMPARE(store.add(bid(QStringLiteral("Kolo"), 600, 5, QStringLiteral("1200")), now), QString());
        // The moments of Kolo and Budík lie 620 − 600 = 20 s apart, within 30 s, so the later one
        // is refused and the text names Kolo.
        const QString tooClose = store.add(bid(QStringLiteral("Budík"), 620, 5, QStringLiteral("99")), now);
        QVERIFY2(tooClose.contains(QStringLiteral("„Kolo“")) && tooClose.contains(QStringLiteral("nebyl zařazen")),
                 qPrintable(tooClose));
        // An end 5 s before startUp has already passed.
        QVERIFY(store.add(bid(QStringLiteral("Hodinky"), -5, 5, QStringLiteral("10")), now).startsWith(QStringLiteral("Konec aukce už minul.")));

        QTableWidget *table = window.Fronta_Table;
        // Rows are ordered by moment, so Kolo comes before Lampa even though it was added second.
        QCOMPARE(column(table, 1), (QStringList{QStringLiteral("Kolo"), QStringLiteral("Lampa")}));
        QCOMPARE(column(table, 5), (QStringList{QStringLiteral("čeká"), QStringLiteral("čeká")}));
        // The time left runs to the moment, which lies seconds + 4 before the end. Kolo: 600 − 5 −
        // 4 = 591 s = 00:09:51. Lampa: 3600 − 10 − 4 = 3586 s = 00:59:46.
        QCOMPARE(column(table, 6), (QStringList{QStringLiteral("00:09:51"), QStringLiteral("00:59:46")}));
        QVERIFY(!window.Prazdna_Label->isVisible());
        // Only the two accepted bids were written.
        QCOMPARE(loadQueueFile(path, now, startUp).bids.size(), 2);

        // A bad amount changes nothing.
        table->selectRow(1);
        // Selecting a row fills Castka_Edit with that bid's amount.
        QCOMPARE(window.Castka_Edit->text(), QStringLiteral("250"));
        window.Castka_Edit->setText(QStringLiteral("12,345"));
        {
            MessageBoxAnswerer answerer;
            // "12,345" is refused with one box quoting it, and the check below shows no amount
            // changed.
            window.Zmenit_BTT->click();
            QCOMPARE(answerer.texts().size(), 1);
            QVERIFY(answerer.texts().first().contains(QStringLiteral("12,345")));
        }
        QCOMPARE(column(table, 2), (QStringList{QStringLiteral("1200"), QStringLiteral("250")}));

        // Seconds that bring the lamp's moment before the bike's reorder the queue; seconds that
        // bring it within 30 s of it are refused.
        window.Castka_Edit->setText(QStringLiteral("300,50"));
        // With 3010 s, Lampa's moment falls at 3600 − 3010 − 4 = 586 s, 5 s from Kolo's 591 s, so
        // the change is refused.
        window.Sekund_Edit->setText(QStringLiteral("3010"));
        {
            MessageBoxAnswerer answerer;
            window.Zmenit_BTT->click();
            QCOMPARE(answerer.texts().size(), 1);
            QVERIFY2(answerer.texts().first().contains(QStringLiteral("„Kolo“")), qPrintable(answerer.texts().first()));
        }
        // With 3100 s the moment falls at 496 s, 95 s before Kolo's, so it is accepted and Lampa
        // moves to the top.
        window.Sekund_Edit->setText(QStringLiteral("3100"));
        // The same click also changes the mode, which column 4 shows differing between the two
        // bids.
        window.Mod_Combo->setCurrentIndex(1);
        window.Zmenit_BTT->click();
        QCOMPARE(column(table, 1), (QStringList{QStringLiteral("Lampa"), QStringLiteral("Kolo")}));
        QCOMPARE(column(table, 2), (QStringList{QStringLiteral("300,50"), QStringLiteral("1200")}));
        QCOMPARE(column(table, 4), (QStringList{QStringLiteral("ostrý"), QStringLiteral("testovací")}));
        QCOMPARE(table->currentRow(), 0);   // the changed bid stays selected where it went

        // Removed, and gone from the file too.
        table->selectRow(1);
        // Row 1 is Kolo after the reorder.
        window.Odebrat_BTT->click();
        QCOMPARE(column(table, 1), QStringList{QStringLiteral("Lampa")});
        const LoadedQueue kept = loadQueueFile(path, now, startUp);
        QCOMPARE(kept.bids.size(), 1);
        // The file keeps the changed seconds and the live flag chosen through Mod_Combo.
        QCOMPARE(kept.bids.first().seconds, 3100);
        QVERIFY(kept.bids.first().live);
    }

    void theStoreTakesOnlyPagesAndWritesNothingOverAFileItCouldNotSetAside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fronta.json"));
        const double now = toDays(startUp);
        // Bytes that are not valid JSON.
        const QByteArray damaged("{ fronta");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        // Where the damaged file would go, a folder is in the way.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("fronta.json.poskozeny-2026-12-11_20-00-00/obsazeno")));
        QueueStore store(path);
        // load reports that the file is to be left where it is.
        QVERIFY(store.load(now, startUp).leaveFile);

        QueuedBid script = bid(QStringLiteral("Lampa"), 3600, 10, QStringLiteral("250"));
        script.url = QStringLiteral("javascript:alert(1)");
        // Only http and https URLs are taken; a javascript: URL gets a refusal text.
        QVERIFY(store.add(script, now).contains(QStringLiteral("není stránka http ani https")));
        QueuedBid longTitle = bid(QString(1000, u'x'), 3600, 10, QStringLiteral("250"));
        // An overlong title does not cause a refusal; the check below shows it cut to 300
        // characters.
        QCOMPARE(store.add(longTitle, now), QString());
        QCOMPARE(store.bids().size(), 1);
        QCOMPARE(store.bids().first().title.size(), 300);
        // Held in memory only: the file keeps what it had.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The damaged bytes are still there even after a bid was accepted.
        QCOMPARE(file.readAll(), damaged);
    }
};

QTEST_MAIN(TestQueueWindow)
#include "tst_queuewindow.moc"
