/*
 * Drives the main form end to end, with the real browser against a loopback HTTP server. A bid
 * entered through the form's fields lands in the store behind the control named Fronta. A second
 * bid 10 s earlier is refused, and the first is then served after the browser has been sent to
 * another page. The form's clock is the real time plus m_skippedMs, read by the Now hook on every
 * call, so skipTo jumps ahead without waiting. cleanup resets that offset and deletes the form and
 * the queue file, so each test starts from no form, no file and no skip.
 */
#include "messageboxanswerer.h"
#include "privatesessionbus.h"
#include "browser/browserpage.h"
#include "browser/tchromium.h"
#include "sitemarkup.h"
#include "sniper/countdown.h"
#include "sniper/positions.h"
#include "sniper/queuefile.h"
#include "testhttpserver.h"
#include "session/queueserver.h"
#include "session/queuestore.h"
#include "mainwindowtest.h"
#include "ui/tmain_form.h"
#include "webtest.h"
#include "webwait.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>

#include <cmath>

namespace {
// Milliseconds allowed for the waits that include a page load in the real browser.
constexpr int pageTimeout = 20000;

// Passed to offerDesktop together with m_saver; kept at namespace scope so it lives as long as the
// process.
PrivateSessionBus privateBus;

using sitemarkup::itemPage;

// Drops the milliseconds so the same whole-second time can go into the item page and into
// doKonce_DTP, and the exact comparison of the end read back from the page can hold.
QTime wholeSecondsFromNow(int seconds)
{
    const QTime t = QTime::currentTime().addSecs(seconds);
    // For example, 12:00:05.730 plus 30 s gives 12:00:35.000.
    return QTime(t.hour(), t.minute(), t.second());
}
} // namespace

// The queue in the main window, with the real browser against a site on loopback; the bid's
// checks hold and its input is recorded.
class TestQueueServe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // m_saver is what the later checks read: its held list grows while a bid waits and empties
        // once the bid is done.
        QVERIFY2(offerDesktop(privateBus, &m_saver), "no private session bus");
        QVERIFY(m_server.start());
        // A queue file left behind by another run would load bids when the form opens and raise
        // boxes the tests do not expect.
        QFile::remove(QueueServer::defaultPath());
    }

    void cleanup()
    {
        // Without this reset, the next test's Now would start the skipped amount in the future.
        m_skippedMs = 0;
        // Nulling after delete leaves m_form ready for the next openForm, and a later cleanup
        // deletes nullptr harmlessly.
        delete m_form;
        m_form = nullptr;
        QFile::remove(QueueServer::defaultPath());
    }

    void addedRefusedAndServedWhileBrowsingElsewhere()
    {
        // Must come first: every control lookup below goes through m_form.
        openForm();
        const QTime end = wholeSecondsFromNow(30);
        m_server.setRoute("/item", itemPage(end, QStringLiteral("Lampa")));
        m_server.setRoute("/other", QByteArray("<html><head><title>Jinde</title></head><body>Jinde</body></html>"));
        // The item's page must be the current page when Pridat_BTT is clicked; the bid's title is
        // taken from it, as the check on "Lampa" shows.
        load(QStringLiteral("/item"));
        control<QueueServer>(m_form, "Fronta")->Timing.loadLeadMs = 6000;
        control<QueueServer>(m_form, "Fronta")->Timing.announceMs = 8000;
        control<QDateTimeEdit>(m_form, "doKonce_DTP")->setTime(end);
        // With seconds 2 and amount 777, clicking Pridat_BTT puts one bid in the store.
        control<QLineEdit>(m_form, "Sekund1_Edit")->setText(QStringLiteral("2"));
        control<QLineEdit>(m_form, "castka1_edit")->setText(QStringLiteral("777"));
        control<QPushButton>(m_form, "Pridat_BTT")->click();
        // Kept as a reference to the store's own list, so the later QTRY checks on state see each
        // change without looking the list up again.
        const QList<QueuedBid> &bids = control<QueueServer>(m_form, "Fronta")->store()->bids();
        QCOMPARE(bids.size(), 1);
        QCOMPARE(bids.first().title, QStringLiteral("Lampa"));
        QCOMPARE(bids.first().amount, QStringLiteral("777"));
        QTRY_COMPARE(m_saver.held.size(), 1);   // kept awake while it waits

        // 10 s earlier is within 30 s of it, for the queue and for the panel's countdown alike.
        control<QLineEdit>(m_form, "Sekund1_Edit")->setText(QStringLiteral("12"));
        {
            // Collects the text of every box raised in this block; it expects two: the refusal
            // from Pridat_BTT naming the queued bid, and the one from Odpocitavat_BTT.
            MessageBoxAnswerer answerer;
            control<QPushButton>(m_form, "Pridat_BTT")->click();
            control<QPushButton>(m_form, "Odpocitavat_BTT")->click();
            QVERIFY2(answerer.texts().size() == 2, qPrintable(answerer.texts().join(QLatin1Char('|'))));
            QVERIFY2(answerer.texts()[0].contains(QStringLiteral("„Lampa“")), qPrintable(answerer.texts()[0]));
            QVERIFY2(answerer.texts()[1].endsWith(QStringLiteral("Odpočet nebyl zapnut.")), qPrintable(answerer.texts()[1]));
        }
        QCOMPARE(bids.size(), 1);
        // Odpocitavat_BTT was refused as well, so the countdown stays unarmed.
        QVERIFY(!m_form->session()->isArmed());

        // The user browses elsewhere; the queue brings the item's page back, finds the auction
        // extended by 4 s, and bids there then. The window's clock is moved on to each stretch.
        const QDateTime endAt(QDate::currentDate(), end);
        // The page now reports an end 4 s later; the queue must read this and move the bid's
        // moment with it.
        m_server.setRoute("/item", itemPage(end.addSecs(4), QStringLiteral("Lampa")));
        m_form->session()->hooks().Watch.checkLeadMs = 600000;
        m_form->session()->hooks().Watch.quietMs = 1000;
        load(QStringLiteral("/other"));
        // Amount set to 1 so that seeing 777 below shows the queue filled the field from the bid
        // itself.
        control<QLineEdit>(m_form, "castka1_edit")->setText(QStringLiteral("1"));
        // The moment lies n + 4 s before the end: end − 6 s as first queued. Skipping to end − 11
        // s lands 5 s before it, while the browser still shows /other.
        skipTo(endAt.addSecs(-(2 + 4) - 5));   // the moment is n + 4 s before the end
        QTRY_COMPARE_WITH_TIMEOUT(bids.first().state, QueueState::Checking, pageTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(m_form->session()->isArmed(), pageTimeout);
        QVERIFY(browserOf(m_form)->CurrentUrl().endsWith(QStringLiteral("/item")));
        QCOMPARE(control<QLineEdit>(m_form, "castka1_edit")->text(), QStringLiteral("777"));
        // The end stored in the bid becomes the extended one read from the page.
        QTRY_COMPARE_WITH_TIMEOUT(fromDays(bids.first().end).time(), end.addSecs(4), pageTimeout);
        // The extension moves the moment to (end + 4) − 6 = end − 2 s; skipping to end − 2.5 s
        // stops half a second short of it.
        skipTo(endAt.addMSecs((4 - (2 + 4)) * 1000 - 500));   // half a second before the moment
        QCOMPARE(bids.first().state, QueueState::Checking);
        QTRY_COMPARE_WITH_TIMEOUT(bids.first().state, QueueState::Done, 15000);
        // The recorded hooks log the input as "clipboard" plus the amount, and the amount comes
        // from the bid.
        QVERIFY(m_log.contains(QStringLiteral("clipboard 777")));
        QTRY_VERIFY(m_saver.held.isEmpty());
        // The file on disk also shows Done, read back with the form's skipped clock as now.
        QCOMPARE(loadQueueFile(QueueServer::defaultPath(), m_form->session()->hooks().Now(), QDateTime::currentDateTime()).bids.first().state,
                 QueueState::Done);
    }

    // What the queue tells at start is shown in a box.
    void aBidMissedWhileClosedIsToldInABox()
    {
        QueuedBid passed;
        passed.url = m_server.url(QStringLiteral("/item")).toString();
        passed.title = QStringLiteral("Budík");
        // end counts in days, so 60.0 / 86400 puts it one minute before now.
        passed.end = toDays(QDateTime::currentDateTime()) - 60.0 / 86400;
        passed.seconds = 5;
        passed.amount = QStringLiteral("50");
        // Written before the form exists, so the queue finds the bid when it starts.
        QVERIFY(writeQueueFile(QueueServer::defaultPath(), {passed}));

        MessageBoxAnswerer answerer;
        openForm();
        QTRY_COMPARE(answerer.texts().size(), 1);
        QVERIFY2(answerer.texts().first().contains(QStringLiteral("„Budík“")), qPrintable(answerer.texts().first()));
    }

private:
    void openForm()
    {
        m_log.clear();
        TMain_FormHooks hooks = recordedBidHooks(m_dir.path(), &m_form, &m_log);
        // Captures this rather than the value, so each skipTo reaches the running form at its next
        // call.
        hooks.Now = [this] { return toDays(QDateTime::currentDateTime().addMSecs(m_skippedMs)); };
        m_form = new TMain_Form(&m_profile, hooks);
        // showWithPointsTaught makes the form visible; the test stops here if that fails.
        QVERIFY(showWithPointsTaught(m_form));
    }

    // Moves the window's clock on to when, unless it is there already.
    void skipTo(const QDateTime &when)
    {
        // The offset only ever grows: when the form's clock is already past when, msecsTo is
        // negative and qMax adds 0.
        m_skippedMs += qMax<qint64>(0, QDateTime::currentDateTime().addMSecs(m_skippedMs).msecsTo(when));
    }

    void load(const QString &path)
    {
        const QString url = m_server.url(path).toString();
        // loadAndWait runs the lambda that navigates and returns once the page has loaded.
        QVERIFY(webtest::loadAndWait(*browserOf(m_form)->mainPage(), [&] { browserOf(m_form)->NavigateTo(url); }));
    }

    FakeScreenSaver m_saver;
    TestHttpServer m_server;
    QTemporaryDir m_dir;
    QWebEngineProfile m_profile;
    TMain_Form *m_form = nullptr;
    QStringList m_log;
    // Milliseconds added to the real time by the Now hook; skipTo increases it and cleanup sets it
    // back to 0.
    qint64 m_skippedMs = 0;
};

KAVELIN_WEBTEST_MAIN(TestQueueServe)
#include "tst_queueserve.moc"
