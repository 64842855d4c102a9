/*
 * Drives the main window's "načíst čas" button against pages served by a local TestHttpServer and
 * loaded in a real browser. A press reads the browser's live document and leaves it on the
 * clipboard. It then sets the picker's time from the document and keeps the date, or, when the
 * page has no time or differing times, shows one message box and leaves the picker alone. One
 * TMain_Form is shared by all cases, so init resets the picker and "zítra" before each.
 * MessageBoxAnswerer collects the boxes shown, with text and title, in seen.
 */
#include "browser/browserpage.h"
#include "browser/tchromium.h"
#include "messageboxanswerer.h"
#include "sitemarkup.h"
#include "sniper/positions.h"
#include "testhttpserver.h"
#include "mainwindowtest.h"
#include "ui/tmain_form.h"
#include "webtest.h"
#include "webwait.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>

namespace {
using webtest::pageTimeout;
// Compared exactly with the box's text, trailing blank included.
const QString failureText = QStringLiteral(
    "Došlo k chybě při zjištění času konce aukce. Zkontrolujte, zda jste si načetli stránku se zbožím, "
    "které si přejete vydražit. ");

using sitemarkup::itemPage;
} // namespace

// "načíst čas" against pages served on 127.0.0.1, in the real browser.
class TestReadEndTime : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // The /item page carries the end time 21:45:30 behind the exact marker.
        m_server.setRoute("/item", itemPage("21:45:30"));
        // The served HTML holds no marker: a script writes it 100 ms after load and then sets the
        // title to "ok", so a time found here must come from the live document.
        m_server.setRoute("/late", "<html><body><p id=end>načítá se</p><script>setTimeout(function () {"
                                   "document.getElementById('end').innerHTML = '" + sitemarkup::endTimeMarker
                                   + "07:08:09</span>'; document.title = 'ok'; }, 100);</script></body></html>");
        m_server.setRoute("/c301", itemPage("21:45:30", sitemarkup::endTimeMarkerC301));
        // A page holding the end time of two builds of the site, as when a part of it is cached.
        m_server.setRoute("/differing", "<html><body><p>Končí: " + sitemarkup::endTimeMarkerC301 + "21:45:30</span></p><p>"
                                            + QByteArray(sitemarkup::endTimeMarkerC301).replace("c301", "c302")
                                            + "22:00:00</span></p></body></html>");
        // No marker and no colon anywhere, so reading this page must fail.
        m_server.setRoute("/plain", QByteArray("<html><body><p>Úvodní stránka bez aukce, 12 položek</p></body></html>"));
    }

    // One window for every case, its picker set to 1:00 on 24 December 2026 before each.
    void init()
    {
        // init runs before every case, so the window is created on the first and reused after;
        // cleanupTestCase deletes it.
        if (!m_form) {
            m_form = new TMain_Form(&m_profile);
            m_form->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_form));
        }
        // Each case starts from 1:00 on 24 December 2026 with "zítra" unchecked, and compares
        // against that to see whether the picker was touched.
        picker()->setDateTime(QDateTime(QDate(2026, 12, 24), QTime(1, 0)));
        tomorrow()->setChecked(false);
    }

    void cleanupTestCase()
    {
        delete m_form;
    }

    void endTimeInTheServersHtml()
    {
        load("/item");
        // Checking "zítra" before the press shows that reading keeps the checkbox and the date and
        // changes only the time.
        tomorrow()->setChecked(true);
        MessageBoxAnswerer boxes;
        readButton()->click();
        QCOMPARE(picker()->dateTime(), QDateTime(QDate(2026, 12, 24), QTime(21, 45, 30)));
        QVERIFY(tomorrow()->isChecked());
        QVERIFY(boxes.seen.isEmpty());
        // The whole live document, as the browser serialises it, is left on the clipboard.
        const QString clipboard = QApplication::clipboard()->text();
        QVERIFY(clipboard.startsWith(QStringLiteral("<html><head><title>Předmět</title>")));
        QVERIFY(clipboard.contains(QStringLiteral("21:45:30</span></p></body></html>")));
    }

    void endTimeWrittenByScriptAfterLoad()
    {
        load("/late");
        // Waits for the script to have run; reading earlier would find no marker.
        QTRY_COMPARE_WITH_TIMEOUT(browserOf(m_form)->mainPage()->title(), QStringLiteral("ok"), pageTimeout);
        readButton()->click();
        QCOMPARE(picker()->time(), QTime(7, 8, 9));
    }

    void pageWithoutTheMarkerShowsTheMessageAndKeepsThePicker()
    {
        load("/plain");
        MessageBoxAnswerer boxes;
        readButton()->click();
        // QTRY_COMPARE spins the event loop until the box has been recorded.
        QTRY_COMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text, failureText);
        QCOMPARE(boxes.seen.first().title, QStringLiteral("Kavelin"));
        QCOMPARE(picker()->dateTime(), QDateTime(QDate(2026, 12, 24), QTime(1, 0)));
        // A failed read still leaves the page source on the clipboard.
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("Úvodní stránka bez aukce")));
    }

    void endTimeOfALaterBuildOfTheSite()
    {
        load("/c301");
        MessageBoxAnswerer boxes;
        readButton()->click();
        QCOMPARE(picker()->time(), QTime(21, 45, 30));
        QVERIFY(boxes.seen.isEmpty());
    }

    void differingEndTimesAreNamedAndNotChosen()
    {
        load("/differing");
        MessageBoxAnswerer boxes;
        readButton()->click();
        QTRY_COMPARE(boxes.seen.size(), 1);
        const QString text = boxes.seen.first().text;
        QVERIFY2(text.startsWith(QStringLiteral("Stránka uvádí různé časy konce aukce: ")), qPrintable(text));
        // Both times are named, and the picker keeps its 1:00 value, so neither time is chosen.
        QVERIFY2(text.contains(QStringLiteral("21:45:30")) && text.contains(QStringLiteral("22:00:00")), qPrintable(text));
        QCOMPARE(picker()->dateTime(), QDateTime(QDate(2026, 12, 24), QTime(1, 0)));
    }

    // A second press while the first waits for the browser starts no second wait inside it.
    void secondPressWhileWaitingIsIgnored()
    {
        load("/item");
        MessageBoxAnswerer boxes;
        QSignalSpy arrived(m_form, &TMain_Form::pageSourceArrived);
        // The queued click fires only when the first press spins the event loop, that is, while it
        // is still waiting for the page source.
        QTimer::singleShot(0, readButton(), &QPushButton::click);
        readButton()->click();
        // One arrival here and two after the next press show the queued press was dropped, not run
        // later.
        QCOMPARE(arrived.count(), 1);
        QCOMPARE(picker()->time(), QTime(21, 45, 30));
        QVERIFY(boxes.seen.isEmpty());
        // Once the first press is done, the button reads again.
        readButton()->click();
        QCOMPARE(arrived.count(), 2);
    }

    void armedCountdownKeepsItsMoment()
    {
        load("/item");
        // Points taught, and checks that hold: arming is what this case needs, not the page.
        QTemporaryDir settings;
        // Settings go to a temporary directory removed when the case ends, so the positions
        // written below stay out of the real settings.
        m_form->session()->hooks().SettingsFolder = settings.path();
        // Each of positions 1, 2 and 3 is written under the form's settings path.
        for (int position : {1, 2, 3})
            QVERIFY(writePosition(m_form->SettingsPath(), position, {1, 1}, nullptr));
        m_form->session()->hooks().OpenBidEnvironment = heldChecks(&m_form);
        // Today at 23:59:59 with "zítra" checked, and 5 in Sekund1_Edit, give the countdown its
        // moment before Odpocitavat_BTT arms it.
        picker()->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
        tomorrow()->setChecked(true);
        control<QLineEdit>(m_form, "Sekund1_Edit")->setText(QStringLiteral("5"));
        control<QPushButton>(m_form, "Odpocitavat_BTT")->click();
        QVERIFY(m_form->session()->isArmed());
        // target() is the armed moment, compared exactly after the read.
        const double armedAt = m_form->session()->target();

        readButton()->click();
        QCOMPARE(picker()->time(), QTime(21, 45, 30));
        // Reading the end time moves the picker but leaves the armed target as it was.
        QCOMPARE(m_form->session()->target(), armedAt);
        QVERIFY(m_form->session()->isArmed());
        // A second press disarms, so the shared window leaves this case unarmed.
        control<QPushButton>(m_form, "Odpocitavat_BTT")->click();
        QVERIFY(!m_form->session()->isArmed());
    }

private:
    // "načíst čas", the end-time picker and "zítra".
    QPushButton *readButton() const { return control<QPushButton>(m_form, "Button4"); }
    // Controls are looked up in the form by object name.
    QDateTimeEdit *picker() const { return control<QDateTimeEdit>(m_form, "doKonce_DTP"); }
    QCheckBox *tomorrow() const { return control<QCheckBox>(m_form, "Zitra_CheckBox"); }

    void load(const QByteArray &path)
    {
        // QVERIFY fails the case when loadAndWait reports that the navigation did not finish
        // loading.
        QVERIFY(webtest::loadAndWait(*browserOf(m_form)->mainPage(), [&] {
            // The path becomes a URL on the local server, passed to NavigateTo as a string.
            browserOf(m_form)->NavigateTo(m_server.url(QString::fromLatin1(path)).toString());
        }));
    }

    // Serves the routes set in initTestCase for the whole run.
    TestHttpServer m_server;
    // Declared before m_form, so the profile the form was given outlives it.
    QWebEngineProfile m_profile;
    TMain_Form *m_form = nullptr;
};

KAVELIN_WEBTEST_MAIN(TestReadEndTime)
#include "tst_readendtime.moc"
