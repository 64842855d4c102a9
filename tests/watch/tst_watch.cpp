#include "browser/browserpage.h"
#include "browser/siteclockmeter.h"
#include "browser/tchromium.h"
#include "messageboxanswerer.h"
#include "privatesessionbus.h"
#include "sitemarkup.h"
#include "sniper/countdown.h"
#include "sniper/positions.h"
#include "testhttpserver.h"
#include "mainwindowtest.h"
#include "ui/tmain_form.h"
#include "webtest.h"
#include "webwait.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>


namespace {
constexpr int pageTimeout = 20000;
constexpr double msPerDay = 86400000.0;
constexpr int measureTimeout = 20000;

PrivateSessionBus privateBus;

using sitemarkup::itemPage;

// The site's clock measured from its Date headers, unless the test gives what was measured.
class SteeredGauge : public ClockGauge
{
public:
    std::optional<ClockOffset> given;

    explicit SteeredGauge(QObject *owner) : ClockGauge(owner)
    {
        connect(&m_meter, &ClockGauge::measured, this, &ClockGauge::measured);
    }
    void measure(const QUrl &url) override
    {
        if (!given) {
            m_meter.measure(url);
            return;
        }
        QTimer::singleShot(0, this, [this, offset = given] { emit measured(offset); });
    }

private:
    SiteClockMeter m_meter;
};
} // namespace

// Keeping watch while armed, with the real page, a private session bus and its fake services.
class TestWatch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(offerDesktop(privateBus, &m_saver, &m_notifications), "no private session bus");
        QVERIFY(m_server.start());
        // The bid itself is not what this test looks at: its checks hold and its input is recorded.
        TMain_FormHooks hooks = recordedBidHooks(m_dir.path(), &m_form);
        hooks.MakeClockGauge = [this](QObject *owner) { return m_gauge = new SteeredGauge(owner); };
        m_form = new TMain_Form(&m_profile, hooks);
        QVERIFY(showWithPointsTaught(m_form));
    }

    void cleanupTestCase()
    {
        delete m_form;
        QTRY_VERIFY(m_saver.held.isEmpty());   // and on exit the inhibition goes too
    }

    // Each case arms the window afresh on the item page, its end ten minutes ahead.
    void init()
    {
        m_server.setClockOffset(0);
        m_gauge->given.reset();
        m_notifications.bodies.clear();
        m_form->session()->hooks().Watch = WatchTimings();
        const QTime later = QTime::currentTime().addSecs(600);
        m_end = QTime(later.hour(), later.minute(), later.second());
        m_server.setRoute("/item", itemPage(m_end));
        load();
        control<QDateTimeEdit>(m_form, "doKonce_DTP")->setTime(m_end);
    }

    void cleanup()
    {
        if (m_form->session()->isArmed())
            pressArm();
        control<QCheckBox>(m_form, "PodleServeru_CheckBox")->setChecked(true);
        QTRY_VERIFY(m_saver.held.isEmpty());
    }

    void keptAwakeWhileArmed()
    {
        pressArm();
        QVERIFY(m_form->session()->isArmed());
        QTRY_COMPARE(m_saver.held.size(), 1);
        // The site's clock is known before the bid below, or its first measurement holds it.
        QTRY_VERIFY_WITH_TIMEOUT(m_form->session()->siteOffset().has_value(), measureTimeout);
        pressArm();
        QTRY_VERIFY(m_saver.held.isEmpty());

        // Armed for a moment a second ahead: held until the bid is done.
        control<QDateTimeEdit>(m_form, "doKonce_DTP")->setTime(QTime::currentTime().addSecs(5 + 4 + 1));
        pressArm();
        QTRY_COMPARE(m_saver.held.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(m_form, "Stav_Label")->text(), QStringLiteral("HOTOVO"), 5000);
        QTRY_VERIFY(m_saver.held.isEmpty());
        QTRY_VERIFY(m_notifications.bodies.contains(QStringLiteral("Příhoz byl odeslán.")));
    }

    void anExtendedAuctionIsArmedAgain()
    {
        m_form->session()->hooks().Watch.checkLeadMs = 600000;
        pressArm();
        const double armed = m_form->session()->target();
        m_server.setRoute("/item", itemPage(m_end.addSecs(30)));
        QTRY_VERIFY_WITH_TIMEOUT(control<QLabel>(m_form, "Hlidani_Label")->text().startsWith(QStringLiteral("Konec aukce se změnil")),
                                 pageTimeout);
        QCOMPARE(control<QDateTimeEdit>(m_form, "doKonce_DTP")->time(), m_end.addSecs(30));
        QVERIFY(std::abs((m_form->session()->target() - armed) * msPerDay - 30000) < 200);
        QVERIFY(m_form->session()->isArmed());
    }

    void theMomentFollowsTheSitesClock()
    {
        m_server.setClockOffset(-20000);
        pressArm();
        const double byComputer = toDays(QDateTime(QDate::currentDate(), m_end)) - 9.0 / 86400;
        // The site is 20 s behind: its end comes 20 s later by the computer's clock.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs((m_form->session()->target() - byComputer) * msPerDay - 20000) < 100, measureTimeout);
        QVERIFY2(QRegularExpression(QStringLiteral("\\(−(19[,.]9|20[,.]0|20[,.]1) s\\)$")).match(control<QLabel>(m_form, "ServerCas_Label")->text()).hasMatch(),
                 qPrintable(control<QLabel>(m_form, "ServerCas_Label")->text()));
        QVERIFY(control<QLabel>(m_form, "Hlidani_Label")->text().startsWith(QStringLiteral("Hodiny počítače se od serveru liší")));
        // Unticked, the computer's clock counts.
        control<QCheckBox>(m_form, "PodleServeru_CheckBox")->setChecked(false);
        QVERIFY(std::abs((m_form->session()->target() - byComputer) * msPerDay) < 2);
    }

    void aSiteClockHoursOffIsAskedAbout()
    {
        // A site whose clock is measured 3 h ahead: by it the bid would go now, hours early.
        m_gauge->given = ClockOffset{3 * 3600 * 1000.0, 100, 0};
        MessageBoxAnswerer answerer(MessageBoxAnswerer::theDefault);
        pressArm();
        const double byComputer = toDays(QDateTime(QDate::currentDate(), m_end)) - 9.0 / 86400;
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), 1, measureTimeout);
        const MessageBoxAnswerer::Seen &asked = answerer.seen.first();
        QCOMPARE(asked.defaultButton, QStringLiteral("Podle počítače"));
        QCOMPARE(asked.buttons.size(), 2);
        QVERIFY2(asked.text.contains(QRegularExpression(QStringLiteral("Čas počítače: .*\\nČas serveru: .* \\(\\+3 h 0 min [0-9]+ s\\)"))),
                 qPrintable(asked.text));
        QTRY_COMPARE(control<QLabel>(m_form, "Hlidani_Label")->text(), QStringLiteral("Odpočet se řídí časem počítače; čas serveru se zdá chybný."));
        // Nothing went early: the moment is the computer's, still armed.
        QVERIFY(std::abs((m_form->session()->target() - byComputer) * msPerDay) < 2);
        QVERIFY(m_form->session()->isArmed());
        QCOMPARE(control<QLabel>(m_form, "Stav_Label")->text(), QStringLiteral("ODPOČET JE ZAPNUTÝ"));
    }

private:
    // "Zapnout odpočet" / "Zastavit odpočítávání".
    void pressArm() { control<QPushButton>(m_form, "Odpocitavat_BTT")->click(); }

    void load()
    {
        const QString url = m_server.url(QStringLiteral("/item")).toString();
        QVERIFY(webtest::loadAndWait(*browserOf(m_form)->mainPage(), [&] { browserOf(m_form)->NavigateTo(url); }));
    }

    FakeScreenSaver m_saver;
    FakeNotifications m_notifications;
    TestHttpServer m_server;
    QTemporaryDir m_dir;
    QWebEngineProfile m_profile;
    TMain_Form *m_form = nullptr;
    SteeredGauge *m_gauge = nullptr;
    QTime m_end;
};

KAVELIN_WEBTEST_MAIN(TestWatch)
#include "tst_watch.moc"
