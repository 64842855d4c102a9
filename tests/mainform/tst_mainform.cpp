/*
 * Checks the main window piece by piece: its state on start, its size and centring, the layout at
 * two sizes, the mode box's colours, the clock, the address box, the two links, the about button
 * and the key-echo flag. Before any form exists, initTestCase starts a local HTTP server, points
 * the auction-site variable at it, and sends the maker site to an .invalid address. init and
 * cleanup give each test its own profile and form, so no test sees another's pages or state.
 */
#include "urlcatcher.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/tchromium.h"
#include "common/timeformat.h"
#include "testhttpserver.h"
#include "ui/clicklabel.h"
#include "mainwindowtest.h"
#include "ui/tmain_form.h"
#include "ui/tradiogroup.h"
#include "webtest.h"
#include "webwait.h"

#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>

namespace {
using webtest::pageTimeout;
}

class TestMainForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_server.setRoute("/", QByteArray("<html><body>site</body></html>"));
        m_server.setRoute("/typed", QByteArray("<html><body>typed</body></html>"));
        // Set before the first form is made in init, so every form is built with the test server
        // already named as its site.
        qputenv("KAVELIN_AUCTION_SITE", m_server.url(QString()).toString().toUtf8());
        qputenv("KAVELIN_MAKER_SITE", "http://maker.invalid");
    }

    void init()
    {
        m_profile = new QWebEngineProfile;
        m_form = new TMain_Form(m_profile);
    }

    void cleanup()
    {
        // The form goes first: its pages use the profile, and a profile must outlive its pages.
        delete m_form;
        delete m_profile;
    }

    void startsWithBlankPageAndPickerAtOneOClockToday()
    {
        // The picker starts at 01:00 today, and the clock label stays empty until the first tick.
        QCOMPARE(control<QDateTimeEdit>(m_form, "doKonce_DTP")->dateTime(), QDateTime(QDate::currentDate(), QTime(1, 0)));
        QCOMPARE(clockLabel()->text(), QString());
        QCOMPARE(browserOf(m_form)->mainPage()->requestedUrl(), QUrl(QStringLiteral("about:blank")));
        QCOMPARE(m_form->session()->isArmed(), false);
        QCOMPARE(m_form->session()->keepAliveTimer()->isActive(), false);
    }

    void restoredClientAreaIsCentred()
    {
        const QRect desktop = m_form->screen()->availableGeometry();
        QCOMPARE(m_form->geometry().size(), QSize(789, 769));
        // Centred to the pixel: equal margins, the odd pixel (if any) on the right and bottom.
        const QRect g = m_form->geometry();
        // With a 1920-wide desktop and a 789-wide window, 1131 pixels are spare: 565 on the left
        // and 566 on the right.
        QVERIFY(qAbs((g.left() - desktop.left()) - (desktop.right() - g.right())) <= 1);
        QVERIFY(qAbs((g.top() - desktop.top()) - (desktop.bottom() - g.bottom())) <= 1);
    }

    // The panel stays 285 wide at the right, the status bar 19 high at the bottom, the about
    // button 33 high at the panel's foot; the address box (21 high) and the browser take the
    // rest. Places are where the user sees them in the window.
    void resizingKeepsThePanelAndBars_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("panel");
        QTest::addColumn<QRect>("button");
        QTest::addColumn<QRect>("address");
        QTest::addColumn<QRect>("browser");
        QTest::addColumn<QRect>("statusBar");
        QTest::addColumn<bool>("scrolls");
        // At 1200x900 the status bar starts at 900 - 19 = 881 and the panel at 1200 - 285 = 915.
        // The button starts at 881 - 33 = 848, and the browser is 881 - 21 = 860 high.
        QTest::newRow("wide and tall") << QSize(1200, 900) << QRect(915, 0, 285, 881) << QRect(915, 848, 285, 33)
                                       << QRect(0, 0, 915, 21) << QRect(0, 21, 915, 860) << QRect(0, 881, 1200, 19)
                                       << false;
        // At 600x400 the panel is 381 high, less than the 604 its content needs, so it scrolls.
        QTest::newRow("narrow and short") << QSize(600, 400) << QRect(315, 0, 285, 381) << QRect(315, 348, 285, 33)
                                          << QRect(0, 0, 315, 21) << QRect(0, 21, 315, 360) << QRect(0, 381, 600, 19)
                                          << true;
    }

    void resizingKeepsThePanelAndBars()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, panel);
        QFETCH(QRect, button);
        QFETCH(QRect, address);
        QFETCH(QRect, browser);
        QFETCH(QRect, statusBar);
        QFETCH(bool, scrolls);
        m_form->show();
        // The window is shown and exposed before resizing, and sizes are polled, since the window
        // system may apply a resize later.
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        m_form->resize(size);
        QTRY_COMPARE(m_form->size(), size);
        QTRY_COMPARE(inWindow(control<QWidget>(m_form, "Panel1")), panel);
        QCOMPARE(inWindow(control<QPushButton>(m_form, "Button1")), button);
        QCOMPARE(inWindow(addressBox()), address);
        QCOMPARE(inWindow(browserOf(m_form)), browser);
        QCOMPARE(inWindow(control<QStatusBar>(m_form, "StatusBar1")), statusBar);
        // The page's view is polled separately until it has the browser's size.
        QTRY_COMPARE(browserOf(m_form)->view()->size(), browser.size());
        // The panel's content reaches down to 604 pixels: a shorter panel scrolls.
        QTRY_COMPARE(control<QScrollArea>(m_form, "ScrollBox1")->verticalScrollBar()->isVisible(), scrolls);
        // The panel never scrolls sideways, at either size.
        QCOMPARE(control<QScrollArea>(m_form, "ScrollBox1")->horizontalScrollBar()->isVisible(), false);
    }

    // The box is painted light yellow in test mode and light green in live mode.
    void modeSwitchRecoloursItsBox()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        TRadioGroup *box = control<TRadioGroup>(m_form, "Mod_RadioGroup");
        // A point of the box's background beside its caption, above its frame.
        const auto painted = [box] { return box->grab().toImage().pixelColor(box->width() - 6, 2); };
        // Test mode is the box's first item and the one selected at start.
        QCOMPARE(painted(), QColor(255, 240, 179));
        QTest::mouseClick(box->item(1), Qt::LeftButton);
        QCOMPARE(box->ItemIndex(), 1);
        QCOMPARE(painted(), QColor(218, 255, 185));
        QTest::mouseClick(box->item(0), Qt::LeftButton);
        QCOMPARE(painted(), QColor(255, 240, 179));
    }

    void clockTicksInLongTimeFormat()
    {
        QCOMPARE(clockLabel()->text(), QString());
        // Empty at first; the first tick must come within 1.5 s.
        QTRY_VERIFY_WITH_TIMEOUT(!clockLabel()->text().isEmpty(), 1500);
        const QString first = clockLabel()->text();
        const QLocale locale = QLocale::system();
        // Read back with the same long time format; it must parse and lie within 2 s of now.
        const QTime shown = locale.toTime(first, longTimeFormat(locale));
        QVERIFY2(shown.isValid(), qPrintable(first));
        QVERIFY(qAbs(shown.secsTo(QTime::currentTime())) <= 2);
        // A second, different text within 1.5 s shows that the clock keeps ticking.
        QTRY_VERIFY_WITH_TIMEOUT(clockLabel()->text() != first, 1500);
    }

    void addressBoxFollowsNavigation()
    {
        QVERIFY(navigate(QStringLiteral("/typed")));
        // Polled, because the box may be filled only after the load has finished.
        QTRY_COMPARE(addressBox()->text(), m_server.url(QStringLiteral("/typed")).toString());
    }

    // A pop-up that the page opens on another address leaves the box with the main page's.
    void addressBoxKeepsTheMainPageWhileAPopupLoads()
    {
        QVERIFY(navigate(QStringLiteral("/typed")));
        QSignalSpy address(browserOf(m_form), &TChromium::OnAddressChange);
        browserOf(m_form)->mainPage()->runJavaScript(QStringLiteral("window.open('/', '_blank')"));
        const QString popup = m_server.url(QStringLiteral("/")).toString();
        const auto popupAt = [&] {
            // Waits for an address change that carries the pop-up's URL with its third argument
            // false; only after that is the box's text compared.
            for (const QList<QVariant> &args : address)
                if (!args.at(2).toBool() && args.at(1).toString() == popup)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(popupAt(), pageTimeout);
        QCOMPARE(addressBox()->text(), m_server.url(QStringLiteral("/typed")).toString());
    }

    void enterLoadsTheTypedTextUnchanged()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        QSignalSpy returnPressed(addressBox(), &QLineEdit::returnPressed);
        // Text with a query of blanks and non-ASCII letters, typed as it is.
        const QString typed = m_server.url(QStringLiteral("/typed")).toString() + QStringLiteral("?q=žluťoučký kůň");
        addressBox()->setText(typed);
        // Cleared so the counts below see only this load.
        m_server.clearRequests();
        QWebEnginePage *page = browserOf(m_form)->mainPage();
        QVERIFY(webtest::loadAndWait(*page, [this] { QTest::keyClick(addressBox(), Qt::Key_Return); }));
        // Exactly one request, whose query, once percent-decoded, is the typed text with its
        // blanks and letters as they were.
        QCOMPARE(m_server.requestsFor("/typed").size(), 1);
        QCOMPARE(QUrl::fromPercentEncoding(m_server.requestsFor("/typed").first().query), QStringLiteral("q=žluťoučký kůň"));
        // The form takes Return before the box can emit returnPressed.
        QCOMPARE(returnPressed.count(), 0);
        // Other keys are the box's own: once the loaded page's address is in the box, a typed
        // letter lands at its end.
        QTRY_COMPARE(addressBox()->text(), page->url().toString());
        const QString shown = addressBox()->text();
        // Moves the cursor to the end without selecting, so the typed letter is appended.
        addressBox()->end(false);
        QTest::keyClick(addressBox(), Qt::Key_A);
        QCOMPARE(addressBox()->text(), shown + QLatin1Char('a'));
    }

    void linkLoadsTheAuctionSiteLogout()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        m_server.clearRequests();
        QTest::mouseClick(control<ClickLabel>(m_form, "Label3"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.requestsFor("/").isEmpty(), pageTimeout);
        // The link loads the site's root, which is the test server here, with logout=1 as its
        // query.
        QCOMPARE(m_server.requestsFor("/").first().query, QByteArray("logout=1"));
        QVERIFY(control<ClickLabel>(m_form, "Label3")->text().startsWith(QStringLiteral("Přejít na ")));
    }

    void helpLinkOpensTheMakersHelpPage()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        UrlCatcher catcher;
        // http links now reach the catcher's open slot instead of a real browser. The handler is
        // removed right after the click, so no later code lands there.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        QTest::mouseClick(control<ClickLabel>(m_form, "Label18"), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // The help address is the maker site from the environment plus /kavelin.php.
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("http://maker.invalid/kavelin.php"))});
    }

    void aboutButtonShowsAboutWindowWithoutBlocking()
    {
        m_form->show();
        QWidget about;
        // setAboutWindow hands the form the widget that its about button shows.
        m_form->setAboutWindow(&about);
        QTest::mouseClick(control<QPushButton>(m_form, "Button1"), Qt::LeftButton);
        QVERIFY(about.isVisible());
        QVERIFY(!about.isModal());
        // The widget is not modal and the main window is still enabled: showing it blocks nothing.
        QVERIFY(m_form->isEnabled());
    }

    void keyEchoPendingLoweredByNavigation()
    {
        // Raised by hand; any navigation of the main page must lower it within the page timeout.
        m_form->session()->setKeyEchoPending(true);
        browserOf(m_form)->NavigateTo(m_server.url(QStringLiteral("/typed")).toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_form->session()->keyEchoPending(), false, pageTimeout);
    }

private:
    QLineEdit *addressBox() const { return control<QLineEdit>(m_form, "adress"); }
    QLabel *clockLabel() const { return control<QLabel>(m_form, "AktulniCas_Label"); }

    // Opens a page of the test server in the main browser; true when it loaded.
    bool navigate(const QString &path)
    {
        const QString address = m_server.url(path).toString();
        return webtest::loadAndWait(*browserOf(m_form)->mainPage(), [&] { browserOf(m_form)->NavigateTo(address); });
    }

    // A control's place in the window's client area.
    QRect inWindow(const QWidget *control) const
    {
        // mapTo gives the control's top-left corner in the form's coordinates; the control's own
        // size is kept.
        return QRect(control->mapTo(m_form, QPoint(0, 0)), control->size());
    }

    TestHttpServer m_server;
    QWebEngineProfile *m_profile = nullptr;
    TMain_Form *m_form = nullptr;
};

KAVELIN_WEBTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
