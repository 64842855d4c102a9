/*
 * Drives one live-mode countdown through a form whose bid-records folder cannot be created. It
 * then looks for the warning in three places: the panel's watch label, a desktop notification
 * caught on the private bus, and the history window. The form's clock is the computer's plus
 * m_skippedMs. Once the site's clock offset is known, the test jumps that clock just past the
 * target and ticks the session itself. The log filled by recordedBidHooks shows the bid still went
 * out.
 */
#include "browser/browserpage.h"
#include "browser/tchromium.h"
#include "privatesessionbus.h"
#include "sitemarkup.h"
#include "sniper/countdown.h"
#include "sniper/positions.h"
#include "testhttpserver.h"
#include "mainwindowtest.h"
#include "ui/thistory_form.h"
#include "ui/tmain_form.h"
#include "webtest.h"
#include "webwait.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWebEngineProfile>

namespace {
PrivateSessionBus privateBus;
// Only the opening of the warning is fixed, so every check matches its start or searches for it,
// never the whole text.
const QString notSaved = QStringLiteral("Záznam příhozu se nepodařilo uložit: složku ");
}

// A bid whose record cannot be written: the records folder is a file, which no one may write
// into, root included (it stands in for a full disk). The bid goes on; the panel and the
// history say why its record is missing.
class TestRecordFailure : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The notifications fake is the one desktop service offered here; the slot that takes a
        // screen-saver fake is left null.
        QVERIFY2(offerDesktop(privateBus, nullptr, &m_notifications), "no private session bus");
        QVERIFY(m_server.start());
    }

    void theBidGoesOnAndTheMissingRecordIsTold()
    {
        // An empty file takes the folder's name, so the program can neither make the folder nor
        // write into it.
        const QString records = m_dir.filePath(QStringLiteral("prihozy"));
        QFile blocker(records);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QStringList log;
        TMain_FormHooks hooks = recordedBidHooks(m_dir.path(), &m_form, &log);
        hooks.RecordsFolder = records;
        // toDays turns the shifted time into the day count the session works in; while m_skippedMs
        // is zero this is simply the real clock.
        hooks.Now = [this] { return toDays(QDateTime::currentDateTime().addMSecs(m_skippedMs)); };
        m_form = new TMain_Form(&m_profile, hooks);
        QVERIFY(showWithPointsTaught(m_form));
        const QTime later = QTime::currentTime().addSecs(600);
        // Milliseconds are dropped so the time equals what the page shows as HH:mm:ss and what the
        // picker is set to.
        const QTime end(later.hour(), later.minute(), later.second());
        m_server.setRoute("/item", "<html><head><title>Lampa</title></head><body><p>Končí: "
                                       + sitemarkup::endTimeMarker + end.toString(QStringLiteral("HH:mm:ss")).toUtf8()
                                       + "</span></p></body></html>");
        const QString url = m_server.url(QStringLiteral("/item")).toString();
        QVERIFY(webtest::loadAndWait(*browserOf(m_form)->mainPage(), [&] { browserOf(m_form)->NavigateTo(url); }));

        control<QDateTimeEdit>(m_form, "doKonce_DTP")->setTime(end);
        control<QLineEdit>(m_form, "castka1_edit")->setText(QStringLiteral("777"));
        control<QPushButton>(m_form, "Odpocitavat_BTT")->click();
        QVERIFY(m_form->session()->isArmed());
        QTRY_VERIFY2(control<QLabel>(m_form, "Hlidani_Label")->text().startsWith(notSaved), qPrintable(control<QLabel>(m_form, "Hlidani_Label")->text()));
        QTRY_VERIFY(!m_notifications.bodies.filter(notSaved).isEmpty());

        // The moment comes (the window's clock moved on, the site's clock known): the bid is placed
        // as ever.
        QTRY_VERIFY_WITH_TIMEOUT(m_form->session()->siteOffset().has_value(), 20000);
        // This lands one millisecond past the target by the form's clock. With the target at
        // 12:10:00.000 and the real time 12:00:05.000, the skip is 594001 ms and Now() returns
        // 12:10:00.001.
        m_skippedMs = QDateTime::currentDateTime().msecsTo(fromDays(m_form->session()->target())) + 1;
        // Ticks at once rather than waiting for the next tick to come by itself.
        m_form->session()->tick();
        QTRY_COMPARE(control<QLabel>(m_form, "Stav_Label")->text(), QStringLiteral("HOTOVO"));
        QVERIFY(log.contains(QStringLiteral("clipboard 777")));
        QVERIFY(!QFileInfo(records).isDir());

        control<QPushButton>(m_form, "Historie_BTT")->click();
        THistory_Form *history = nullptr;
        // The history window is found among the top-level widgets; if several match, the last one
        // listed wins.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<THistory_Form *>(window))
                history = found;
        }
        QVERIFY(history);
        QCOMPARE(history->Zaznamy_Table->rowCount(), 1);
        const QString outcome = history->Zaznamy_Table->item(0, 4)->text();
        // Column 4 holds the state, then a dash, then the warning; column 2 holds the amount.
        QVERIFY2(outcome.startsWith(QStringLiteral("HOTOVO — ") + notSaved), qPrintable(outcome));
        QCOMPARE(history->Zaznamy_Table->item(0, 2)->text(), QStringLiteral("777"));
        // Selecting the row fills the journal box, whose lines must include the outcome event.
        history->Zaznamy_Table->setCurrentCell(0, 0);
        QVERIFY(history->Denik_Memo->toPlainText().contains(QStringLiteral("\"event\":\"outcome\"")));
        QVERIFY(!history->Slozka_BTT->isEnabled());
        delete m_form;
    }

private:
    FakeNotifications m_notifications;
    TestHttpServer m_server;
    QTemporaryDir m_dir;
    QWebEngineProfile m_profile;
    TMain_Form *m_form = nullptr;
    qint64 m_skippedMs = 0;
};

KAVELIN_WEBTEST_MAIN(TestRecordFailure)
#include "tst_recordfailure.moc"
