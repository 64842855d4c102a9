/*
 * Checks the browser's context-menu capture in a running main window, against a small page served
 * locally. Each menu must end with a separator and the three capture items, and choosing one
 * stores the point where the menu opened. Every case gets a fresh settings folder and a new box
 * answerer, so the settings file and the list of box texts start empty. Beside the menu path,
 * command ids go straight to chooseCommand to show which ids are handled and what happens when the
 * settings file cannot be written.
 */
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/tchromium.h"
#include "messageboxanswerer.h"
#include "sniper/positions.h"
#include "testhttpserver.h"
#include "mainwindowtest.h"
#include "ui/tmain_form.h"
#include "webtest.h"
#include "webwait.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>

namespace {
using webtest::pageTimeout;
// The three capture items' texts, compared in menu order against the last three actions.
const QStringList captions = {
    QStringLiteral("1. Souřadnice - Výše příhozu __ Kč"),
    QStringLiteral("2. Souřadnice - Tlačíto Přihodit na stránce zboží"),
    QStringLiteral("3. Souřadnice - Tlačíto Přihodit na stránce potvrzení příhozu"),
};
}

class TestCapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // Elements are placed absolutely so the cases' points land on known things: (100,55) lies
        // inside the input spanning 50..250 by 40..70, (60,128) on the link's text, and (300,400)
        // on nothing but the body.
        m_server.setRoute("/", QByteArray(
            "<html><body style='margin:0'>"
            "<input id=f style='position:absolute;left:50px;top:40px;width:200px;height:30px'>"
            "<a href='/x' style='position:absolute;left:50px;top:120px'>link text</a>"
            "<p style='position:absolute;left:50px;top:200px'>plain</p>"
            "</body></html>"));
        m_profile = new QWebEngineProfile;
        m_form = new TMain_Form(m_profile);
        m_form->resize(1000, 800);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        QVERIFY(webtest::loadAndWait(*browserOf(m_form)->mainPage(),
                                     [this] { browserOf(m_form)->NavigateTo(m_server.url().toString()); }));
    }

    void init()
    {
        m_dir.reset(new QTemporaryDir);
        // A new empty folder for each case: the checks that the other positions are unset, and
        // that the file exists only when an id is handled, rely on it.
        m_form->session()->hooks().SettingsFolder = m_dir->path();
        // A new answerer per case, so counts of box texts start at zero.
        m_closer.reset(new MessageBoxAnswerer);
    }

    void cleanupTestCase()
    {
        // The form, built with the profile, is deleted before it.
        delete m_form;
        delete m_profile;
    }

    void everyMenuEndsWithTheItemsAndStoresWhereItOpened_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("tag");      // what the page has there, stored beside the point
        QTest::addColumn<bool>("warned");      // not what the position needs
        QTest::newRow("editable field, position 1") << QPoint(100, 55) << 1 << "input" << false;
        QTest::newRow("link, position 2") << QPoint(60, 128) << 2 << "a" << false;
        QTest::newRow("plain page, position 3") << QPoint(300, 400) << 3 << "body" << true;
    }
    void everyMenuEndsWithTheItemsAndStoresWhereItOpened()
    {
        QFETCH(QPoint, at);
        QFETCH(int, position);
        QFETCH(QString, tag);
        QFETCH(bool, warned);
        QMenu *menu = openMenu(at);
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        // More than four, so the engine's own items come before the separator and the three
        // capture items.
        QVERIFY(actions.size() > 4);   // the engine's own items come first
        QVERIFY(actions[actions.size() - 4]->isSeparator());
        for (int i = 0; i < 3; ++i) {
            QAction *item = actions[actions.size() - 3 + i];
            QCOMPARE(item->text(), captions[i]);
            // Ids run from 101 to 103, the same range the id table below expects chooseCommand to
            // accept.
            QCOMPARE(item->data().toInt(), 101 + i);
            QVERIFY(item->shortcut().isEmpty());
        }
        // Chosen from the menu, with the pointer elsewhere by then: the opening point counts.
        QTest::mouseMove(browserOf(m_form)->view()->focusProxy(), QPoint(5, 5));
        // The separator sits at size - 4, so position n is at size - 4 + n; with ten actions,
        // position 2 is index 8.
        menu->actions()[actions.size() - 4 + position]->trigger();
        menu->close();
        QCOMPARE(m_closer->texts().size(), 1);
        QVERIFY(m_closer->texts()[0].startsWith(QStringLiteral("Pozice byly uloženy.")));
        // Only the body point at position 3 carries the warning; the input and the link suit their
        // positions.
        QCOMPARE(m_closer->texts()[0].contains(QStringLiteral("Pozor: na tomto místě není tlačítko")), warned);
        const TaughtPoint taught = readTaughtPoint(m_form->SettingsPath(), position);
        QCOMPARE(taught.element.tag, tag);
        QCOMPARE(taught.place->viewPoint, at);
        // The stored position is in device pixels: the view point mapped to the screen, then
        // scaled by the device pixel ratio.
        const QPoint global = browserOf(m_form)->view()->mapToGlobal(at) * m_form->devicePixelRatioF();
        QCOMPARE(readPosition(m_form->SettingsPath(), position), (ScreenPoint{global.x(), global.y()}));
        for (int other = 1; other <= 3; ++other) {
            if (other != position)
                QCOMPARE(readPosition(m_form->SettingsPath(), other), ScreenPoint{});
        }
    }

    void onlyTheCaptureIdsAreHandled_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("handled");
        QTest::newRow("engine item") << 1005 << false;
        QTest::newRow("100") << 100 << false;
        QTest::newRow("101") << 101 << true;
        // 103 is the last capture id; 104 lies just past it and 100 just before 101.
        QTest::newRow("103") << 103 << true;
        QTest::newRow("104") << 104 << false;
    }
    void onlyTheCaptureIdsAreHandled()
    {
        QFETCH(int, id);
        QFETCH(bool, handled);
        ContextMenuParams params;
        params.screenPixel = QPoint(7, 9);
        QCOMPARE(browserOf(m_form)->view()->chooseCommand(params, id), handled);
        // The file appears only for a handled id, since each case starts with an empty folder.
        QCOMPARE(QFile::exists(m_form->SettingsPath()), handled);
        QCOMPARE(m_closer->texts().size(), handled ? 1 : 0);
    }

    void unwritableFileIsReportedAndNotConfirmed()
    {
        // A folder that does not exist, so the settings file cannot be written there.
        m_form->session()->hooks().SettingsFolder = m_dir->filePath(QStringLiteral("missing-folder"));
        ContextMenuParams params;
        params.screenPixel = QPoint(7, 9);
        // The id still counts as handled, though nothing is saved.
        QVERIFY(browserOf(m_form)->view()->chooseCommand(params, 102));
        QCOMPARE(m_closer->texts().size(), 1);
        QVERIFY2(m_closer->texts()[0].startsWith(QStringLiteral("Pozice nebyla uložena: ")), qPrintable(m_closer->texts()[0]));
        // The prefix is 23 characters long, so a longer text carries a reason after it.
        QVERIFY(m_closer->texts()[0].size() > 23);
        QVERIFY(!QFile::exists(m_form->SettingsPath()));
    }

private:
    QMenu *openMenu(const QPoint &at)
    {
        return webtest::openContextMenu(browserOf(m_form)->view()->focusProxy(), at);
    }

    TestHttpServer m_server;
    QWebEngineProfile *m_profile = nullptr;
    TMain_Form *m_form = nullptr;
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<MessageBoxAnswerer> m_closer;
};

KAVELIN_WEBTEST_MAIN(TestCapture)
#include "tst_capture.moc"
