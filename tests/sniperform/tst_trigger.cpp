#include "browser/tchromium.h"
#include "desktop/xtestinputsink.h"
#include "fakebidenvironment.h"
#include "mainwindowtest.h"
#include "messageboxanswerer.h"
#include "recordinginputsink.h"
#include "sniper/countdown.h"
#include "sniper/positions.h"
#include "ui/tmain_form.h"
#include "ui/tradiogroup.h"
#include "webtest.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>

namespace {
const QColor statusColor(0, 255, 0);
const QColor failureColor(255, 0, 0);
const QDate today(2024, 3, 10);

double at(const QTime &time)
{
    return toDays(QDateTime(today, time));
}
} // namespace

// The countdown as the window shows it: the panel read into the arming and at the firing, what
// the countdown says shown in the panel and in boxes. One window serves every case; each case
// starts from the panel as the window starts, disarmed, with the clock and the input under the
// test's control. The recording sink plays the browser by lowering the key-echo flag a moment
// after the synthesized Ctrl release, as the browser's key handler does.
class TestTrigger : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Until the first case sets its own, the window's settings are the program's alone.
        TMain_FormHooks hooks;
        hooks.SettingsFolder = m_programDir.path();
        hooks.RecordsFolder = m_programDir.filePath(QStringLiteral("prihozy"));
        m_form = new TMain_Form(&m_profile, hooks);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        m_end = control<QDateTimeEdit>(m_form, "doKonce_DTP");
        m_tomorrow = control<QCheckBox>(m_form, "Zitra_CheckBox");
        m_seconds = control<QLineEdit>(m_form, "Sekund1_Edit");
        m_amount = control<QLineEdit>(m_form, "castka1_edit");
        m_mode = control<TRadioGroup>(m_form, "Mod_RadioGroup");
        m_status = control<QLabel>(m_form, "Stav_Label");
        m_arm = control<QPushButton>(m_form, "Odpocitavat_BTT");
        m_countdown = control<QGroupBox>(m_form, "GroupBox4");
    }

    void cleanupTestCase()
    {
        delete m_form;
    }

    void init()
    {
        TMain_FormHooks &hooks = m_form->session()->hooks();
        m_dir.reset(new QTemporaryDir);
        hooks.SettingsFolder = m_dir->path();
        hooks.RecordsFolder = m_dir->filePath(QStringLiteral("prihozy"));
        hooks.Now = [this] { return m_now; };
        m_input.reset(new RecordingInputSink);
        m_log.clear();
        m_input->afterEvent = [this](const QString &event) { m_log.append(event); };
        hooks.OpenInput = [this] {
            // The window opens the input afresh for each operation; the test keeps one record.
            struct Forward : InputSink {
                RecordingInputSink *to;
                QSize screenSize() override { return to->screenSize(); }
                void moveTo(QPoint p) override { to->moveTo(p); }
                void leftButton(bool d) override { to->leftButton(d); }
                void key(Key k, bool d) override { to->key(k, d); }
            };
            auto sink = std::make_unique<Forward>();
            sink->to = m_input.get();
            return std::unique_ptr<InputSink>(std::move(sink));
        };
        // The page, the window system and the browser's key echo as the test sets them; the
        // points lie inside the browser view.
        m_env = FakeBidEnvironment();
        m_env.log = &m_log;
        for (int position : {1, 2, 3})
            m_env.pixels[position] = viewPixel(position);
        hooks.OpenBidEnvironment = [this] {
            auto env = std::make_unique<FakeBidEnvironment>(m_env);
            env->page.address = browserOf(m_form)->CurrentUrl();
            env->page.formAction.clear();
            env->onProcessEvents = [this] {
                if (m_input->events.contains(QStringLiteral("Control up")))
                    m_form->session()->echoArrived();
                if (m_duringBid)
                    m_duringBid();
            };
            return std::unique_ptr<BidEnvironment>(std::move(env));
        };
        hooks.KeyEchoPassLimit = 20;
        for (int position : {1, 2, 3})
            QVERIFY(writePosition(m_form->SettingsPath(), position, {10 * position, 20 * position}, nullptr));
        m_closer.reset(new MessageBoxAnswerer);
    }

    void cleanup()
    {
        m_duringBid = nullptr;
        if (m_form->session()->isArmed())
            m_arm->click();
        // The panel as the window starts.
        m_end->setDateTime(QDateTime(QDate::currentDate(), QTime(1, 0)));
        m_seconds->setText(QStringLiteral("5"));
        m_amount->setText(QStringLiteral("1"));
        if (m_tomorrow->isChecked())
            m_tomorrow->click();
        m_mode->setItemIndex(0);
        m_closer.reset();
    }

    void armingShowsTheCountdownAndDisarmingClears()
    {
        m_end->setTime(QTime(21, 45, 30));
        m_now = at(QTime(21, 40));
        m_arm->click();
        QCOMPARE(fromDays(m_form->session()->target()), QDateTime(today, QTime(21, 45, 21)));
        QVERIFY(m_form->session()->isArmed());
        QVERIFY(!m_tomorrow->isChecked());
        QCOMPARE(m_status->text(), QStringLiteral("ODPOČET JE ZAPNUTÝ"));
        QCOMPARE(m_status->palette().color(QPalette::WindowText), statusColor);
        QCOMPARE(m_arm->text(), QStringLiteral("Zastavit odpočítávání"));
        QCOMPARE(m_countdown->title(), QStringLiteral("Odpočítávání"));

        m_now = at(QTime(21, 40, 0, 100));
        m_form->session()->tick();
        QCOMPARE(m_countdown->title(), QStringLiteral("Odpočítávání | Zbývá 00:05:20"));
        QVERIFY(m_input->events.isEmpty());

        m_arm->click();
        QVERIFY(!m_form->session()->isArmed());
        QCOMPARE(m_status->text(), QString());
        QCOMPARE(m_arm->text(), QStringLiteral("Zapnout odpočet"));
        QCOMPARE(m_countdown->title(), QStringLiteral("Odpočítávání"));

        // Armed again after the moment: for tomorrow, and the box is ticked for the user.
        m_now = at(QTime(22, 0));
        m_arm->click();
        QVERIFY(m_tomorrow->isChecked());
        QCOMPARE(fromDays(m_form->session()->target()), QDateTime(today.addDays(1), QTime(21, 45, 21)));
    }

    // What stops the arming is shown in a box; a question's answer decides.
    void armingProblemsAreShownOrAsked_data()
    {
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<bool>("textAtOne");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("armed");
        QTest::addColumn<QString>("message");
        const QString question = QStringLiteral("Na pozici 1 (pole pro výši příhozu) není textové pole, leží tam prvek "
                                                "<p> s textem „Konec aukce“.\n\nPřesto zapnout odpočet?");
        QTest::newRow("seconds of letters") << "abc" << false << "" << false
            << "Počet sekund musí být celé číslo od -4 do 86395. Odpočet nebyl zapnut.";
        QTest::newRow("point 1 over text, no") << "5" << true << "Ne" << false << question;
        QTest::newRow("point 1 over text, yes") << "5" << true << "Ano" << true << question;
    }
    void armingProblemsAreShownOrAsked()
    {
        QFETCH(QString, seconds);
        QFETCH(bool, textAtOne);
        QFETCH(QString, answer);
        QFETCH(bool, armed);
        QFETCH(QString, message);
        m_closer.reset(new MessageBoxAnswerer(answer));
        m_seconds->setText(seconds);
        if (textAtOne)
            m_env.targets[1] = FakeBidEnvironment::text();
        const QString before = m_status->text();
        m_now = at(QTime(12, 0));
        m_arm->click();
        QCOMPARE(m_form->session()->isArmed(), armed);
        QCOMPARE(m_closer->texts(), QStringList{message});
        if (!armed)
            QCOMPARE(m_status->text(), before);
        QVERIFY(m_input->events.isEmpty());
    }

    void tomorrowTickedByTheProgramGoesWithANewEndTime()
    {
        // Armed after the moment: the program ticks "zítra"; "Nyní + 15 sekund" unticks it.
        QPushButton *nowPlus15 = control<QPushButton>(m_form, "Button5");
        m_end->setTime(QTime(9, 0));
        m_now = at(QTime(10, 0));
        m_arm->click();
        QVERIFY(m_tomorrow->isChecked());
        m_arm->click();
        nowPlus15->click();
        QVERIFY(!m_tomorrow->isChecked());
        // Ticked by the user, it stays.
        QTest::mouseClick(m_tomorrow, Qt::LeftButton, {}, QPoint(5, m_tomorrow->height() / 2));
        QVERIFY(m_tomorrow->isChecked());
        nowPlus15->click();
        QVERIFY(m_tomorrow->isChecked());
    }

    void nowPlus15KeepsThePickersDate()
    {
        m_now = at(QTime(14, 30, 0, 250));
        const QDate pickerDate = m_end->date();
        control<QPushButton>(m_form, "Button5")->click();
        QCOMPARE(m_end->date(), pickerDate);
        QCOMPARE(m_end->time().toString(QStringLiteral("hh:mm:ss")), QStringLiteral("14:30:15"));
    }

    // The amount and the mode are the panel's when the bid fires, not when it was armed.
    void firingBidsWhatThePanelShowsThen()
    {
        armOneSecondAhead();
        m_amount->setText(QStringLiteral("4321"));
        m_mode->setItemIndex(1);
        m_now += 1.002 / 86400;
        m_form->session()->tick();

        QCOMPARE(m_input->events.filter(QStringLiteral("move")), (QStringList{move(1), move(2), move(3)}));
        QVERIFY(m_log.contains(QStringLiteral("clipboard 4321")));
        QVERIFY(!m_form->session()->isArmed());
        QCOMPARE(m_status->text(), QStringLiteral("HOTOVO"));
        QCOMPARE(m_status->palette().color(QPalette::WindowText), statusColor);
        QCOMPARE(m_arm->text(), QStringLiteral("Zapnout odpočet"));
        QCOMPARE(m_countdown->title(), QStringLiteral("Odpočítávání"));
        QVERIFY(m_closer->texts().isEmpty());
    }

    // A failure is told in red and in a box; here the X server refuses the input.
    void aFailureIsToldInRed()
    {
        m_form->session()->hooks().OpenInput = [] { return std::make_unique<XTestInputSink>(QStringLiteral(":999")); };
        armOneSecondAhead();
        m_now += 1.002 / 86400;
        m_form->session()->tick();
        QVERIFY(!m_form->session()->isArmed());
        QCOMPARE(m_status->text(), QStringLiteral("NEPŘIHOZENO"));
        QCOMPARE(m_status->palette().color(QPalette::WindowText), failureColor);
        QCOMPARE(m_arm->text(), QStringLiteral("Zapnout odpočet"));
        QCOMPARE(m_closer->texts(),
                 QStringList{QStringLiteral("Příhoz nebyl odeslán. Systém nepřijal vstup myši nebo klávesnice.")});
    }

    // Armed again while the bid pauses before the confirmation, the panel keeps showing the new
    // countdown when the bid ends.
    void armingDuringTheBidStaysArmed()
    {
        m_mode->setItemIndex(1);
        armOneSecondAhead();
        bool rearmed = false;
        m_duringBid = [this, &rearmed] {
            if (rearmed || !m_log.contains(QStringLiteral("bid clicked")))
                return;
            rearmed = true;
            m_end->setTime(QTime(13, 0));
            m_arm->click();
        };
        m_now += 1.002 / 86400;
        m_form->session()->tick();
        QVERIFY(m_input->events.contains(move(3)));
        QVERIFY(m_form->session()->isArmed());
        QCOMPARE(m_status->text(), QStringLiteral("ODPOČET JE ZAPNUTÝ"));
        QCOMPARE(m_arm->text(), QStringLiteral("Zastavit odpočítávání"));
        QCOMPARE(fromDays(m_form->session()->target()), QDateTime(today, QTime(12, 59, 51)));
    }

private:
    QPoint viewPixel(int position) const
    {
        return browserOf(m_form)->mapToGlobal(QPoint(10 * position, 20 * position));
    }
    QString move(int position) const
    {
        const QPoint p = viewPixel(position);
        return QStringLiteral("move %1,%2").arg(p.x()).arg(p.y());
    }

    void armOneSecondAhead()
    {
        // Picker at 12:00:10 with n = 5: the moment is 12:00:01; armed at 12:00:00.
        m_end->setTime(QTime(12, 0, 10));
        m_now = at(QTime(12, 0));
        m_arm->click();
        QCOMPARE(fromDays(m_form->session()->target()), QDateTime(today, QTime(12, 0, 1)));
    }

    QTemporaryDir m_programDir;
    QWebEngineProfile m_profile;
    TMain_Form *m_form = nullptr;
    QDateTimeEdit *m_end = nullptr;
    QCheckBox *m_tomorrow = nullptr;
    QLineEdit *m_seconds = nullptr;
    QLineEdit *m_amount = nullptr;
    TRadioGroup *m_mode = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_arm = nullptr;
    QGroupBox *m_countdown = nullptr;
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<RecordingInputSink> m_input;
    FakeBidEnvironment m_env;
    QStringList m_log;
    std::function<void()> m_duringBid;
    double m_now = 0;
    QScopedPointer<MessageBoxAnswerer> m_closer;
};

KAVELIN_WEBTEST_MAIN(TestTrigger)
#include "tst_trigger.moc"
