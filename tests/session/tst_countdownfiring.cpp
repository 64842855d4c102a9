/*
 * Tests how CountdownSession checks, arms and fires a bid, driving it through the fake environment
 * in SessionRig. init builds a fresh rig whose clock starts at noon on a fixed date. A test sets
 * rig->now to move that clock, calls tick() to let the session act, and reads the input the rig
 * recorded in rig->log alongside signal spies. Before the session opens its FakeBidEnvironment,
 * the rig->setUp lambda can change that environment to plant a fault or a different page.
 */
#include "sessionrig.h"
#include "sniper/bidoutcome.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

namespace {
// The rig measures time in days as a double, so a millisecond offset is divided by this. For
// example, 500 ms becomes 500 / 86400000 of a day.
constexpr double msPerDay = 86400000.0;
// A fixed date lets each expected moment be written as an exact QDateTime.
const QDate today(2024, 3, 10);
// Every fatal problem's text ends with this sentence, and its leading space separates it from the
// sentence before.
const QString notArmed = QStringLiteral(" Odpočet nebyl zapnut.");

// Turns a time on the fixed date into the day count that the rig's clock and the session's target
// use.
double at(const QTime &time)
{
    return toDays(QDateTime(today, time));
}
} // namespace

// The countdown's rules as the user meets them: what stops an arming and in which words, the
// moment armed for, and the firing in each mode with each way it can fail, against a fake page,
// a fake clock and recorded input.
class CountdownFiringTest : public QObject
{
    Q_OBJECT

private slots:
    // A new rig for each test function and each data row keeps clock, log, settings and records
    // from leaking between cases.
    void init()
    {
        m_rig = std::make_unique<SessionRig>(at(QTime(12, 0)));
        m_session = m_rig->session.get();
        // Every test in this file runs with this KeyEchoPassLimit hook, and it is set before any
        // arming.
        m_session->hooks().KeyEchoPassLimit = 20;
    }

    // Destroying the rig also destroys the session, so m_session points at nothing until the next
    // init.
    void cleanup()
    {
        m_rig.reset();
    }

    // The bounds -4 and 86395 pass and one step past either fails. 2147483647 is a valid int that
    // is refused for its range, not its parsing, and leading blanks are tolerated.
    void secondsOutsideTheirRangeStopTheArming_data()
    {
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("-5 bids after the end") << "-5" << false;
        QTest::newRow("-4, at the end itself") << "-4" << true;
        QTest::newRow("86395") << "86395" << true;
        QTest::newRow("86405 would wrap") << "86405" << false;
        QTest::newRow("largest integer") << "2147483647" << false;
        QTest::newRow("blanks before") << "  7" << true;
    }
    void secondsOutsideTheirRangeStopTheArming()
    {
        QFETCH(QString, seconds);
        QFETCH(bool, allowed);
        // The request is built with 0 seconds, then its text field is overwritten, because check
        // parses the text.
        ArmRequest request = m_rig->request(QDateTime(today, QTime(12, 30)), 0);
        request.seconds = seconds;
        const QList<ArmProblem> problems = m_session->check(request);
        if (allowed) {
            QVERIFY(problems.isEmpty());
            return;
        }
        // A bad seconds value gives exactly one fatal problem; nothing else is reported alongside
        // it.
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.first().kind, ArmProblem::Kind::Fatal);
        QCOMPARE(problems.first().text, QStringLiteral("Počet sekund musí být celé číslo od -4 do 86395.") + notArmed);
    }

    // Each problem in the words the user reads; a question asks whether to arm all the same.
    void armingProblemsInTheUsersWords_data()
    {
        // An untaught value of 0 means all three positions stay taught.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("untaught");
        QTest::addColumn<QPoint>("pointOne");   // null: inside the browser
        QTest::addColumn<bool>("textAtOne");
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("text");
        QTest::newRow("amount of letters") << "abc" << 0 << QPoint() << false << false
            << "Částka „abc“ není kladné číslo (nejvýše se dvěma desetinnými místy, například 150 nebo 150,50)." + notArmed;
        QTest::newRow("point 2 never taught") << "150" << 2 << QPoint() << false << false
            << "Pozice 2 (tlačítko Přihodit na stránce zboží) nebyla naučena. Naučte ji v nabídce pravého "
               "tlačítka myši v prohlížeči." + notArmed;
        QTest::newRow("point 1 outside the browser") << "150" << 0 << QPoint(-5, -5) << false << false
            << "Pozice 1 (pole pro výši příhozu) neleží v prohlížeči. Naučte ji znovu na stránce zboží." + notArmed;
        QTest::newRow("point 1 over text") << "150" << 0 << QPoint() << true << true
            << "Na pozici 1 (pole pro výši příhozu) není textové pole, leží tam prvek <p> s textem „Konec aukce“."
               "\n\nPřesto zapnout odpočet?";
    }
    void armingProblemsInTheUsersWords()
    {
        QFETCH(QString, amount);
        QFETCH(int, untaught);
        QFETCH(QPoint, pointOne);
        QFETCH(bool, textAtOne);
        QFETCH(bool, question);
        QFETCH(QString, text);
        // Deleting the settings file forgets every taught position, then each one except the
        // untaught one is written back at (1,1).
        if (untaught) {
            QVERIFY(QFile::remove(m_session->settingsPath()));
            for (int position : {1, 2, 3}) {
                if (position != untaught)
                    QVERIFY(writePosition(m_session->settingsPath(), position, {1, 1}, nullptr));
            }
        }
        // The lambda captures by value because setUp runs later, when the session opens the
        // environment during check.
        m_rig->setUp = [pointOne, textAtOne](FakeBidEnvironment &env) {
            if (!pointOne.isNull())
                env.pixels[1] = pointOne;
            if (textAtOne)
                env.targets[1] = FakeBidEnvironment::text();
        };
        // check only inspects the request and the page, and the move filter below confirms that no
        // pointer move happened.
        const QList<ArmProblem> problems = m_session->check(m_rig->request(QDateTime(today, QTime(12, 30)), 5, amount));
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.first().kind, question ? ArmProblem::Kind::Question : ArmProblem::Kind::Fatal);
        QCOMPARE(problems.first().text, text);
        QVERIFY(m_rig->log.filter(QStringLiteral("move")).isEmpty());
    }

    // The moment is n + 4 s before the end; an end already passed today is tomorrow's, and
    // "zítra" is then ticked for the user.
    void theMomentArmedFor_data()
    {
        // The moment is end minus (seconds + 4). For example, 21:45:30 with 5 gives 21:45:21, and
        // at 21:40:00.100 the 5 min 20.9 s left shows truncated as 00:05:20. An end of 21:45:30
        // seen at 22:00 moves to tomorrow, leaving 23:45:20.9, shown as 00:00:00-style truncation
        // to 23:45:20.
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<bool>("tomorrowTicked");
        QTest::addColumn<QString>("firstLeft");   // told at the first tick, 100 ms after arming
        QTest::newRow("minutes ahead") << QTime(21, 40) << QTime(21, 45, 30) << 5
                                       << QDateTime(today, QTime(21, 45, 21)) << false << "00:05:20";
        QTest::newRow("a second ahead") << QTime(12, 0) << QTime(12, 0, 10) << 5
                                        << QDateTime(today, QTime(12, 0, 1)) << false << "00:00:00";
        QTest::newRow("passed today") << QTime(22, 0) << QTime(21, 45, 30) << 5
                                      << QDateTime(today.addDays(1), QTime(21, 45, 21)) << true << "23:45:20";
    }
    void theMomentArmedFor()
    {
        QFETCH(QTime, now);
        QFETCH(QTime, end);
        QFETCH(int, seconds);
        QFETCH(QDateTime, moment);
        QFETCH(bool, tomorrowTicked);
        QFETCH(QString, firstLeft);
        // The clock is set before arming because arm compares the end with now to decide whether
        // the end belongs to tomorrow.
        m_rig->now = at(now);
        QSignalSpy left(m_session, &CountdownSession::timeLeft);
        const ArmedTarget armed = m_session->arm(m_rig->request(QDateTime(today, end), seconds));
        QCOMPARE(fromDays(armed.target), moment);
        QCOMPARE(fromDays(m_session->target()), moment);
        QCOMPARE(armed.tomorrowTicked, tomorrowTicked);
        m_rig->now = at(now.addMSecs(100));
        m_session->tick();
        QCOMPARE(left.last().first().toString(), firstLeft);
        QVERIFY(m_rig->log.filter(QStringLiteral("move")).isEmpty());
    }

    // Fired, the bid moves to each position the mode needs, pastes the amount shown then, and in
    // live mode waits a second after the bid button before it looks for the confirmation page.
    void firingInEachMode_data()
    {
        // Live mode adds a third move, to 500,600, after the two moves both modes share.
        QTest::addColumn<bool>("live");
        QTest::addColumn<QStringList>("moves");
        QTest::newRow("test mode") << false << QStringList{"move 100,200", "move 300,400"};
        QTest::newRow("live mode") << true << QStringList{"move 100,200", "move 300,400", "move 500,600"};
    }
    void firingInEachMode()
    {
        QFETCH(bool, live);
        QFETCH(QStringList, moves);
        QSignalSpy finished(m_session, &CountdownSession::finished);
        const ArmRequest request = m_rig->request(QDateTime(today, QTime(12, 0, 10)), 5);
        m_session->arm(request);
        // The panel amount 4321 differs from the request's amount, so "clipboard 4321" proves the
        // value is read at firing, not at arming.
        m_session->setPanel([&] { return PanelValues{QStringLiteral("4321"), live, request.end, false}; });
        // At 500 ms before the target the tick is early enough that the bid itself must not start.
        m_rig->now = m_session->target() - 500 / msPerDay;
        m_session->tick();
        // Half a second ahead the checks may run; nothing is moved, typed or pasted yet.
        QVERIFY2(m_rig->log.filter(QRegularExpression(QStringLiteral("^(move|left|down|up|clipboard|bid clicked)"))).isEmpty(),
                 qPrintable(m_rig->log.join(QLatin1Char('|'))));
        // At 2 ms past the target this tick fires.
        m_rig->now = m_session->target() + 2 / msPerDay;
        m_session->tick();

        QCOMPARE(m_rig->log.filter(QStringLiteral("move")), moves);
        QVERIFY(m_rig->log.contains(QStringLiteral("clipboard 4321")));
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.first().first().value<BidResult>().ok());
        QCOMPARE(m_session->state(), CountdownSession::State::Disarmed);
        QVERIFY(!m_session->keepAliveTimer()->isActive());
        if (live) {
            const qsizetype clicked = m_rig->log.indexOf(QStringLiteral("bid clicked"));
            // After the bid click, live mode processes events, pauses 1000 ms, processes events
            // again, and then waits up to 5000 ms for the page.
            QCOMPARE(m_rig->log.mid(clicked + 1, 4), (QStringList{"events", "pause 1000", "events", "await page 5000"}));
        }
    }

    // How a live bid that went wrong ends, as the status and the message tell it.
    void failuresInTheUsersWords_data()
    {
        // The breaks column picks which fault the environment or the rig injects.
        QTest::addColumn<QString>("breaks");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("keys never seen") << "echo" << "NEPŘIHOZENO"
                                         << "Příhoz nebyl odeslán. Částka se nedostala do stránky aukce.";
        QTest::newRow("covered") << "cover" << "NEPŘIHOZENO"
                                 << "Příhoz nebyl odeslán. Okno Kavelinu je na pozici 1 (pole pro výši příhozu) "
                                    "zakryté jiným oknem.";
        QTest::newRow("confirmation page never loads") << "confirmation" << "PŘIHOZENO, NEPOTVRZENO"
            << "Příhoz byl odeslán na stránce zboží, ale nebyl potvrzen. Stránka potvrzení příhozu se nenačetla.";
        QTest::newRow("input refused") << "input" << "NEPŘIHOZENO"
                                       << "Příhoz nebyl odeslán. Systém nepřijal vstup myši nebo klávesnice.";
        QTest::newRow("input refused at the confirmation") << "confirm input" << "PŘIHOZENO, NEPOTVRZENO"
            << "Příhoz byl odeslán na stránce zboží, ale nebyl potvrzen. Systém nepřijal vstup myši nebo klávesnice.";
    }
    void failuresInTheUsersWords()
    {
        QFETCH(QString, breaks);
        QFETCH(QString, status);
        QFETCH(QString, message);
        m_rig->setUp = [breaks](FakeBidEnvironment &env) {
            // Without onProcessEvents the typed amount is never seen echoed.
            if (breaks == QLatin1String("echo"))
                env.onProcessEvents = nullptr;
            env.confirmationLoads = breaks != QLatin1String("confirmation");
            if (breaks == QLatin1String("cover"))
                env.covered = 0;
        };
        // The move to 100,200 is the first input, so the bid fails before anything is sent. The
        // move to 500,600 belongs to the confirmation step, after the item bid was already sent.
        if (breaks == QLatin1String("input"))
            m_rig->inputFailsOn = QStringLiteral("move 100,200");
        if (breaks == QLatin1String("confirm input"))
            m_rig->inputFailsOn = QStringLiteral("move 500,600");
        QSignalSpy finished(m_session, &CountdownSession::finished);
        ArmRequest request = m_rig->request(QDateTime(today, QTime(12, 0, 10)), 5);
        request.live = true;
        m_session->arm(request);
        m_rig->now = m_session->target() + 2 / msPerDay;
        m_session->tick();

        QCOMPARE(finished.size(), 1);
        const BidResult result = finished.first().first().value<BidResult>();
        // The second argument of finished tells whether the item page bid went out. Status and
        // message both depend on it, and it separates NEPŘIHOZENO from PŘIHOZENO, NEPOTVRZENO.
        const bool itemBidSent = finished.first().last().toBool();
        QCOMPARE(outcomeStatus(result, itemBidSent), status);
        QCOMPARE(failureMessage(result, itemBidSent), message);
        QCOMPARE(m_session->state(), CountdownSession::State::Disarmed);
        // A failure before sending must never reach the bid button at 300,400.
        if (status == QLatin1String("NEPŘIHOZENO"))
            QVERIFY(!m_rig->log.contains(QStringLiteral("move 300,400")));
    }

    // A record that cannot be written (its folder is a file, as for a full disk) is told with
    // its reason, and the bid goes on as ever.
    void aRecordThatCannotBeWrittenStopsNothing()
    {
        // A plain file named prihozy takes the place of the records folder, so creating the folder
        // fails.
        const QString records = m_rig->dir.filePath(QStringLiteral("prihozy"));
        QFile blocker(records);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSignalSpy notSaved(m_session, &CountdownSession::recordNotSaved);
        QSignalSpy finished(m_session, &CountdownSession::finished);
        m_session->arm(m_rig->request(QDateTime(today, QTime(12, 0, 10)), 5, QStringLiteral("777")));
        // QTRY_VERIFY is used because the notice may only arrive once the event loop runs.
        QTRY_VERIFY(!notSaved.isEmpty());
        const QString reason = notSaved.first().last().toString();
        QVERIFY2(reason.startsWith(QStringLiteral("Záznam příhozu se nepodařilo uložit: složku ")), qPrintable(reason));
        QVERIFY(m_session->isArmed());

        m_rig->now = m_session->target() + 2 / msPerDay;
        m_session->tick();
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.first().first().value<BidResult>().ok());
        QVERIFY(m_rig->log.contains(QStringLiteral("clipboard 777")));
        // The blocking file is left as it was, so no folder replaced it.
        QVERIFY(QFileInfo(records).isFile());
    }

    // A bid whose first input came over a second after its moment says so; closing the window
    // during a bid still leaves its outcome in the record.
    void aLateOrCutShortBidIsTold()
    {
        QSignalSpy finished(m_session, &CountdownSession::finished);
        m_session->arm(m_rig->request(QDateTime(today, QTime(12, 0, 10)), 5));
        // Firing 4200 ms late gives the late status and "4,2 s" with a decimal comma. The journal
        // stores the same lateness as lateMs 4200.
        m_rig->now = m_session->target() + 4200 / msPerDay;
        m_session->tick();
        QCOMPARE(finished.size(), 1);
        const BidResult late = finished.first().first().value<BidResult>();
        QCOMPARE(outcomeStatus(late, false), QStringLiteral("HOTOVO, POZDĚ"));
        QCOMPARE(latenessText(late), QStringLiteral("První vstup přišel 4,2 s po nastaveném okamžiku."));

        // On this second bid, the pause inside firing closes the session while the bid is still
        // under way.
        m_rig->setUp = [this](FakeBidEnvironment &env) {
            env.onPause = [this, &env] {
                m_session->close();
                env.closed = true;
            };
        };
        m_session->arm(m_rig->request(QDateTime(today, QTime(12, 0, 30)), 5));
        m_rig->now = m_session->target() + 2 / msPerDay;
        m_session->tick();
        // The bid cut short by close emits no finished signal of its own, so the count stays at
        // the first bid's one.
        QCOMPARE(finished.size(), 1);
        QStringList journals;
        // Each arming keeps its own subfolder with a journal.jsonl, so both bids' journals are
        // collected.
        for (QDirIterator it(m_rig->dir.filePath(QStringLiteral("prihozy")), {QStringLiteral("journal.jsonl")},
                             QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            journals.append(QString::fromUtf8(readAll(it.next())));
        QCOMPARE(journals.size(), 2);
        QCOMPARE(journals.filter(QStringLiteral("\"reason\":\"Okno Kavelinu bylo zavřeno.\"")).size(), 1);
        QCOMPARE(journals.filter(QStringLiteral("\"lateMs\":4200")).size(), 1);
    }

private:
    // Returns an empty array when the file cannot be opened, which then fails the text checks
    // instead of throwing.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<SessionRig> m_rig;
    // Borrowed from m_rig, which owns the session.
    CountdownSession *m_session = nullptr;
};

// The tests run without a GUI application object, since the page, clock and input are all fakes.
QTEST_GUILESS_MAIN(CountdownFiringTest)
#include "tst_countdownfiring.moc"
