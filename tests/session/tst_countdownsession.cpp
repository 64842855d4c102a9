#include "filecontent.h"
#include "sessionrig.h"
#include "sitemarkup.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <QTimer>

#include <cmath>

namespace {
constexpr double msPerDay = 86400000.0;
const QDate today(2026, 3, 14);

double at(const QTime &time)
{
    return toDays(QDateTime(today, time));
}

using sitemarkup::itemPage;
} // namespace

class CountdownSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<SessionRig>(at(QTime(12, 0)));
        m_session = m_rig->session.get();
        m_page = m_rig->page;
        m_awake = m_rig->awake;
        m_gauge = m_rig->gauge;
    }

    void cleanup()
    {
        m_rig.reset();
    }

    // What stands in the way of arming, in the order the user hears it; the first that stops
    // the arming ends the list, and nothing after it is looked at on the page.
    void checkStopsAtTheFirstProblem_data()
    {
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("live");
        QTest::addColumn<int>("untaught");
        QTest::addColumn<QRect>("view");
        QTest::addColumn<bool>("fieldMissing");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QString>("text");
        const QRect view(0, 0, 800, 600);
        const int fatal = int(ArmProblem::Kind::Fatal);
        const int question = int(ArmProblem::Kind::Question);
        QTest::newRow("all well") << "5" << "150" << true << 0 << view << false << QList<int>{} << QString();
        QTest::newRow("seconds not a number, amount bad too")
            << "pět" << "0" << false << 0 << view << false << QList<int>{fatal} << "Počet sekund musí být celé číslo";
        QTest::newRow("amount not positive") << "5" << "0" << false << 0 << view << false << QList<int>{fatal} << QString();
        QTest::newRow("confirmation untaught, live") << "5" << "150" << true << 3 << view << false << QList<int>{fatal}
                                                     << "Naučte ji v nabídce pravého tlačítka myši";
        QTest::newRow("confirmation untaught, test mode") << "5" << "150" << false << 3 << view << false << QList<int>{}
                                                          << QString();
        QTest::newRow("field outside the browser") << "5" << "150" << false << 0 << QRect(0, 0, 50, 50) << true
                                                   << QList<int>{fatal} << "neleží v prohlížeči";
        QTest::newRow("field not on the page") << "5" << "150" << false << 0 << view << true << QList<int>{question}
                                               << "Přesto zapnout odpočet?";
    }

    void checkStopsAtTheFirstProblem()
    {
        QFETCH(QString, seconds);
        QFETCH(QString, amount);
        QFETCH(bool, live);
        QFETCH(int, untaught);
        QFETCH(QRect, view);
        QFETCH(bool, fieldMissing);
        QFETCH(QList<int>, kinds);
        QFETCH(QString, text);
        if (untaught)
            QVERIFY(QFile::remove(m_session->settingsPath()));
        for (int position : {1, 2, 3}) {
            if (untaught && position != untaught)
                QVERIFY(writePosition(m_session->settingsPath(), position, {1, 1}, nullptr));
        }
        m_page->view = view;
        if (fieldMissing)
            m_rig->setUp = [](FakeBidEnvironment &env) { env.statuses[1] = Aim::Status::Missing; };
        ArmRequest request = requestFor(QTime(12, 1), seconds.toInt());
        request.seconds = seconds;
        request.amount = amount;
        request.live = live;

        const QList<ArmProblem> problems = m_session->check(request);
        QList<int> found;
        for (const ArmProblem &problem : problems)
            found.append(int(problem.kind));
        QCOMPARE(found, kinds);
        if (!problems.isEmpty()) {
            QVERIFY2(problems.first().text.contains(text), qPrintable(problems.first().text));
            if (problems.first().kind == ArmProblem::Kind::Fatal)
                QVERIFY(problems.first().text.endsWith(QStringLiteral(" Odpočet nebyl zapnut.")));
        }
        QCOMPARE(m_session->state(), CountdownSession::State::Disarmed);
    }

    // Armed, the countdown tells the time left, lands its last tick just after the moment, and
    // fires with the amount shown then: an amount changed while armed is the one bid.
    void theCountdownFiresWithTheAmountShownThen()
    {
        QSignalSpy states(m_session, &CountdownSession::stateChanged);
        QSignalSpy left(m_session, &CountdownSession::timeLeft);
        QSignalSpy fired(m_session, &CountdownSession::fired);
        QSignalSpy finished(m_session, &CountdownSession::finished);
        const ArmRequest request = requestFor(QTime(12, 1), 5);
        m_session->arm(request);
        QCOMPARE(m_session->state(), CountdownSession::State::Armed);
        QCOMPARE(fromDays(m_session->target()), QDateTime(today, QTime(12, 0, 51)));
        QVERIFY(m_session->tickTimer()->isActive());
        QVERIFY(m_session->keepAliveTimer()->isActive());
        QVERIFY(m_awake->holding);

        m_session->tick();
        QCOMPARE(left.takeLast().first().toString(), QStringLiteral("00:00:51"));
        QVERIFY(m_rig->log.isEmpty());
        // A second ahead the bid's checks run, and the last tick is aimed a little ahead of the moment.
        m_rig->now = m_session->target() - 100 / msPerDay;
        m_session->tick();
        QVERIFY(m_session->tickTimer()->interval() > 70 && m_session->tickTimer()->interval() <= 72);
        QVERIFY(fired.isEmpty());
        QVERIFY2(m_rig->log.contains(QStringLiteral("check 2")), qPrintable(m_rig->log.join(QLatin1Char('\n'))));
        QVERIFY(!m_rig->log.contains(QStringLiteral("clipboard 150")));

        m_panel = {QStringLiteral("175"), false, request.end, false};
        m_session->setPanel([this] { return m_panel; });
        m_rig->now = m_session->target() + 1 / msPerDay;
        m_session->tick();
        QCOMPARE(fired.size(), 1);
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.first().first().value<BidResult>().ok());
        QVERIFY2(m_rig->log.contains(QStringLiteral("clipboard 175")), qPrintable(m_rig->log.join(QLatin1Char('\n'))));
        QVERIFY(m_rig->log.contains(QStringLiteral("confirm")));
        QCOMPARE(m_session->state(), CountdownSession::State::Disarmed);
        QCOMPARE(states.size(), 3);   // armed, firing, disarmed
        QVERIFY(!m_session->tickTimer()->isActive());
        QVERIFY(!m_awake->holding);
        // The record holds the arming, the firing and its outcome.
        const QStringList records = QDir(m_session->hooks().RecordsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(records.size(), 1);
        const QByteArray journal = fileContent(QDir(m_session->hooks().RecordsFolder).filePath(records.first() + "/journal.jsonl"));
        for (const char *event : {"\"armed\"", "\"aimed\"", "\"fired\"", "\"outcome\""})
            QVERIFY2(journal.contains(event), event);
    }

    // The last tick, come a little early, waits the moment out itself and fires at the first
    // millisecond past it.
    void theLastTickWaitsOutTheMoment()
    {
        m_session->arm(requestFor(QTime(12, 1), 5));
        const double target = m_session->target();
        // The clock moves 4 ms at each look, so that the wait ends within a few looks however
        // slowly the machine runs them.
        double clock = target - 20 / msPerDay;
        m_session->hooks().Now = [&clock] { return clock += 4 / msPerDay; };
        std::optional<double> lateAtFiring;
        QObject listening;
        connect(m_session, &CountdownSession::fired, &listening, [&] { lateAtFiring = (clock - target) * msPerDay; });
        m_session->tick();
        QVERIFY(lateAtFiring);
        QVERIFY2(*lateAtFiring > 0 && *lateAtFiring <= 8.5, qPrintable(QString::number(*lateAtFiring)));
    }

    // Checks that fail ahead of the moment do not stop the bid: the moment checks anew, in full.
    // Disarmed after the checks ahead, the record holds them on the disk.
    void theChecksAheadOnlyPrepare()
    {
        int opened = 0;
        m_rig->setUp = [&opened](FakeBidEnvironment &env) {
            if (++opened == 1)
                env.statuses[2] = Aim::Status::Missing;
        };
        QSignalSpy finished(m_session, &CountdownSession::finished);
        m_session->arm(requestFor(QTime(12, 1), 5));
        m_rig->now = m_session->target() - 500 / msPerDay;
        m_session->tick();
        QCOMPARE(opened, 1);
        m_rig->log.clear();
        m_rig->now = m_session->target() + 1 / msPerDay;
        m_session->tick();
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.first().first().value<BidResult>().ok());
        QCOMPARE(m_rig->log.value(0), QStringLiteral("events"));
        QVERIFY(!m_rig->log.contains(QStringLiteral("confirm")));

        m_session->arm(requestFor(QTime(12, 1), 5));
        m_rig->now = m_session->target() - 500 / msPerDay;
        m_session->tick();
        QCOMPARE(opened, 3);   // aimed, fired, aimed again
        m_session->disarm(QStringLiteral("uživatel"));
        const QString folder = QDir(m_session->hooks().RecordsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).last();
        const QByteArray journal = fileContent(QDir(m_session->hooks().RecordsFolder).filePath(folder + "/journal.jsonl"));
        QVERIFY(journal.contains("\"aimed\""));
        QVERIFY(journal.contains("\"disarmed\""));
    }

    // Armed again while a bid is under way, the new countdown stays armed when the bid ends, and
    // it does not fire while the earlier bid is still sending.
    void armingDuringABidKeepsTheNewCountdown()
    {
        QSignalSpy fired(m_session, &CountdownSession::fired);
        QSignalSpy finished(m_session, &CountdownSession::finished);
        const ArmRequest first = requestFor(QTime(12, 1), 5);
        m_session->arm(first);
        bool armedAgain = false;
        m_rig->setUp = [this, &armedAgain](FakeBidEnvironment &env) {
            env.onPause = [this, &armedAgain] {
                if (std::exchange(armedAgain, true))
                    return;
                m_session->arm(requestFor(QTime(12, 1), 5));
                m_session->aimAt(m_rig->now - 5 / msPerDay);
                m_session->tick();   // due already: waits for the bid under way
            };
        };
        ArmRequest live = first;
        live.live = true;
        m_session->setPanel([live] { return PanelValues{live.amount, true, live.end, false}; });
        m_rig->now = m_session->target() + 1 / msPerDay;
        m_session->tick();
        QVERIFY(armedAgain);
        QCOMPARE(fired.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_session->state(), CountdownSession::State::Armed);
        QVERIFY(m_session->tickTimer()->isActive());
        QVERIFY(m_awake->holding);
    }

    void disarmingStopsEverything()
    {
        m_session->arm(requestFor(QTime(12, 10), 5));
        m_session->disarm(QStringLiteral("uživatel"));
        QCOMPARE(m_session->state(), CountdownSession::State::Disarmed);
        QVERIFY(!m_session->tickTimer()->isActive());
        QVERIFY(!m_session->keepAliveTimer()->isActive());
        QVERIFY(!m_awake->holding);
    }

    // The keep-alive loads the page again, and reads it, only while the moment is more than a
    // minute away.
    void keepAliveReloadsOnlyWhileMoreThanAMinuteIsLeft_data()
    {
        QTest::addColumn<double>("secondsLeft");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("five minutes") << 300.0 << true;
        QTest::newRow("61 s") << 61.0 << true;
        QTest::newRow("60.9 s") << 60.9 << false;
        QTest::newRow("10 s") << 10.0 << false;
    }

    void keepAliveReloadsOnlyWhileMoreThanAMinuteIsLeft()
    {
        QFETCH(double, secondsLeft);
        QFETCH(bool, reloads);
        m_page->source = QString::fromUtf8(itemPage(QTime(12, 10)));
        m_session->arm(requestFor(QTime(12, 10), 5));
        m_session->aimAt(m_rig->now + secondsLeft / 86400);
        QSignalSpy watch(m_session, &CountdownSession::watchText);
        m_session->keepAlive();
        QCOMPARE(m_page->navigations, reloads ? QStringList{m_page->pageAddress} : QStringList{});
        if (reloads) {
            QTRY_VERIFY(!watch.isEmpty());
            QVERIFY(watch.last().first().toString().startsWith(QStringLiteral("Stránka zboží zkontrolována")));
        }
    }

    // Before the last stretch the page is read again: the same end is confirmed, a new one arms
    // the countdown again for it, and a page without one is told loudly.
    void theWatchHoldsThePageAgainstTheEnd_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("movedMs");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("text");
        QTest::newRow("same end") << itemPage(QTime(12, 10)) << 0 << false << "Stránka zboží zkontrolována: konec aukce";
        QTest::newRow("extended") << itemPage(QTime(12, 10, 30)) << 30000 << true << "Konec aukce se změnil";
        QTest::newRow("login page") << QByteArray("<html><body><form>Přihlášení</form></body></html>") << 0 << true
                                    << "Stránka zboží neukazuje čas konce aukce. Zkontrolujte, zda jste přihlášeni.";
        // Two builds of the site, each with its own end time: neither is chosen.
        QTest::newRow("two builds' differing times")
            << "<html><body><p>" + sitemarkup::endTimeMarkerC301 + "12:09:00</span></p><p>"
                   + QByteArray(sitemarkup::endTimeMarkerC301).replace("c301", "c302") + "12:11:00</span></p></body></html>"
            << 0 << true << "Stránka zboží uvádí různé časy konce aukce: ";
    }

    void theWatchHoldsThePageAgainstTheEnd()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, movedMs);
        QFETCH(bool, alert);
        QFETCH(QString, text);
        m_page->source = QString::fromUtf8(page);
        m_session->hooks().Watch.checkLeadMs = 600000;   // the check comes at once
        m_session->hooks().Watch.recheckMs = 10;
        QSignalSpy watch(m_session, &CountdownSession::watchText);
        QSignalSpy rearmed(m_session, &CountdownSession::rearmed);
        m_session->arm(requestFor(QTime(12, 10), 5));
        const double armed = m_session->target();
        QTRY_VERIFY(watch.size() >= 2);
        QVERIFY2(watch.last().first().toString().startsWith(text), qPrintable(watch.last().first().toString()));
        QCOMPARE(watch.last().last().toBool(), alert);
        QCOMPARE(qRound((m_session->target() - armed) * msPerDay), movedMs);
        QCOMPARE(rearmed.size(), movedMs ? 1 : 0);
        QVERIFY(m_session->isArmed());
        // A page without its end is read again while it stays so; back with it, it is found as it was.
        if (alert && !movedMs) {
            m_page->source = QString::fromUtf8(itemPage(QTime(12, 10)));
            QTRY_VERIFY(watch.last().first().toString().startsWith(QStringLiteral("Stránka zboží zkontrolována")));
            QCOMPARE(m_session->target(), armed);
        }
    }

    // The user opens another item while armed: told at once, the keep-alive leaves that page
    // alone, and the last check before the quiet minute loads the armed item again.
    void aBrowserThatLeftTheItemIsToldAndBroughtBack()
    {
        m_page->source = QString::fromUtf8(itemPage(QTime(12, 10)));
        m_session->hooks().Watch.checkLeadMs = 595000 - 100;   // the check a tenth of a second on
        QSignalSpy watch(m_session, &CountdownSession::watchText);
        m_session->arm(requestFor(QTime(12, 10), 5));
        const QString item = m_page->pageAddress;
        m_page->navigate(QStringLiteral("https://aukce.example/item/2"));
        QVERIFY(watch.last().first().toString().startsWith(QStringLiteral("Prohlížeč opustil zboží")));
        QVERIFY(watch.last().last().toBool());
        m_session->keepAlive();
        QCOMPARE(m_page->navigations.size(), 1);
        QTRY_COMPARE(m_page->navigations.last(), item);
        QTRY_VERIFY(watch.last().first().toString().startsWith(QStringLiteral("Stránka zboží zkontrolována")));
    }

    // A plausible site clock moves the moment, unless the user aims by the computer's; one hours
    // off is asked about, and the answer counts.
    void theMomentFollowsATrustedSiteClock()
    {
        m_gauge->waitsForAnswer = true;
        m_session->arm(requestFor(QTime(12, 10), 5));
        const double byComputer = m_session->target();
        QCOMPARE(m_gauge->measuring.size(), 1);
        m_gauge->answer(ClockOffset{-20000, 100, 0});
        QCOMPARE(qRound((m_session->target() - byComputer) * msPerDay), 20000);
        m_session->setAimBySite(false);
        QCOMPARE(m_session->target(), byComputer);
        m_session->setAimBySite(true);

        // Armed again, the site is measured anew; until then its last measurement counts.
        m_session->disarm(QStringLiteral("uživatel"));
        m_session->arm(requestFor(QTime(12, 10), 5));
        QCOMPARE(m_gauge->measuring.size(), 2);
        QCOMPARE(qRound((m_session->target() - byComputer) * msPerDay), 20000);
        QSignalSpy asked(m_session, &CountdownSession::siteClockQuestion);
        m_gauge->answer(ClockOffset{3 * 3600 * 1000.0, 100, 0});
        QCOMPARE(m_session->target(), byComputer);   // not before the user says so
        QTRY_COMPARE(asked.size(), 1);
        m_session->answerSiteClock(true);
        QCOMPARE(qRound((m_session->target() - byComputer) * msPerDay), -3 * 3600 * 1000);
    }

private:
    ArmRequest requestFor(const QTime &end, int seconds) const
    {
        return m_rig->request(QDateTime(today, end), seconds);
    }

    std::unique_ptr<SessionRig> m_rig;
    PanelValues m_panel;
    CountdownSession *m_session = nullptr;
    FakeItemPage *m_page = nullptr;
    FakeKeepAwake *m_awake = nullptr;
    FakeClockGauge *m_gauge = nullptr;
};

QTEST_GUILESS_MAIN(CountdownSessionTest)
#include "tst_countdownsession.moc"
