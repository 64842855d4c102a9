/*
 * Tests the Alt-key redraw bookkeeping against live Qt widgets. QtAltFixWindows reports top-level
 * forms and direct children, and answers sensibly for a window handle whose widget has been
 * deleted. AltRedrawBook repaints a whole widget tree at the next idle moment after a UI state
 * change. TVistaAltFix is active only when it is given a system description that calls for it.
 * PaintCounter, installed as an event filter, counts paints per widget for the repaint test.
 */
#include "ui/altfixdecision.h"
#include "ui/altredrawbook.h"
#include "ui/qtaltfixwindows.h"
#include "ui/tvistaaltfix.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    QHash<QObject *, int> paints;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returns false so each paint still reaches the widget; the filter only counts.
        return false;
    }
};

// The redraw bookkeeping over real widgets.
class TestQtAltFixWindows : public QObject
{
    Q_OBJECT
private slots:
    void seesTheApplicationsWidgets()
    {
        QWidget form;
        auto *panel = new QWidget(&form);
        auto *label = new QLabel(QStringLiteral("text"), panel);
        auto *button = new QPushButton(QStringLiteral("OK"), panel);
        QtAltFixWindows windows;
        QVERIFY(windows.forms().contains(&form));
        QVERIFY(!windows.forms().contains(panel));
        // Only panel's direct children are listed, in the order they were created.
        QCOMPARE(windows.children(panel), QList<AltFixWindow>({label, button}));
        QVERIFY(windows.isWindowed(panel));
        QVERIFY(!windows.isWindowed(label));
        QCOMPARE(QtAltFixWindows::widget(button), button);

        auto *dialog = new QWidget;
        // Kept as a handle past the widget's deletion; every query afterwards must answer as if
        // the window were gone.
        const AltFixWindow gone = dialog;
        QVERIFY(windows.forms().contains(gone));
        delete dialog;
        QVERIFY(!windows.forms().contains(gone));
        QCOMPARE(QtAltFixWindows::widget(gone), nullptr);
        QVERIFY(windows.children(gone).isEmpty());
        QVERIFY(!windows.isWindowed(gone));
    }

    void repaintReachesNestedControls()
    {
        QWidget form;
        form.resize(300, 200);
        auto *panel = new QWidget(&form);
        panel->setGeometry(0, 0, 300, 200);
        auto *group = new QGroupBox(QStringLiteral("skupina"), panel);
        group->setGeometry(10, 10, 200, 150);
        auto *button = new QPushButton(QStringLiteral("OK"), group);
        button->setGeometry(10, 30, 80, 25);
        PaintCounter counter;
        for (QWidget *w : {&form, panel, static_cast<QWidget *>(group), static_cast<QWidget *>(button)})
            w->installEventFilter(&counter);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Drawn once as it appears; from here on every paint is the bookkeeping's.
        QTRY_VERIFY(counter.paints.value(button) >= 1);
        // Cleared only after the button's first paint, so any paint counted later comes from the
        // book.
        counter.paints.clear();
        QtAltFixWindows windows;
        AltRedrawBook book(windows);
        book.idle();
        // An idle moment with nothing recorded must paint nothing.
        QVERIFY(counter.paints.isEmpty());
        // A change recorded on the form alone is enough: the following idle repaints the form and
        // the group and button nested two levels below it.
        book.uiStateChanged(&form);
        book.idle();
        QVERIFY(counter.paints.value(&form) >= 1);
        QVERIFY(counter.paints.value(group) >= 1);
        QVERIFY(counter.paints.value(button) >= 1);
    }

    void componentDecidesAtConstruction()
    {
        QWidget owner;
        auto *here = new TVistaAltFix(&owner);
        // Built with only an owner, the component stays inactive and is parented to that owner.
        QVERIFY(!here->isActive());
        QCOMPARE(here->parent(), &owner);

        // A system description with UI state messages and all three theme flags set makes the
        // component act.
        AltFixSystem styled;
        styled.sendsUiStateMessages = true;
        styled.osMajorVersion = 6;
        styled.themeLibraryLoaded = styled.appThemed = styled.themeActive = true;
        auto *active = new TVistaAltFix(&owner, styled);
        QVERIFY(active->isActive());
        // Idle moments pass with windows coming and going while it acts; then it goes away
        // and the application runs on: windows still appear and idle moments still come.
        {
            QWidget dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(idleMomentPasses());
        }
        QVERIFY(idleMomentPasses());
        delete active;
        QVERIFY(idleMomentPasses());
        QWidget after;
        after.show();
        QVERIFY(QTest::qWaitForWindowExposed(&after));
        QVERIFY(idleMomentPasses());
    }

private:
    // Runs the event loop until it goes idle (about to block for more events) once more.
    static bool idleMomentPasses()
    {
        // aboutToBlock fires when the dispatcher is about to wait for events, i.e. the loop has
        // gone idle. The five-second timer ends the wait otherwise and the result is false. Both
        // connect through loop as context, so they drop when it is destroyed.
        QEventLoop loop;
        bool idle = false;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                         [&] { idle = true; loop.quit(); });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        return idle;
    }
};

QTEST_MAIN(TestQtAltFixWindows)
#include "tst_qtaltfixwindows.moc"
