#include "fakebidenvironment.h"
#include "recordinginputsink.h"
#include "sniper/bidsequence.h"

#include <QTest>

// The bid's input sequence with its checks, against a recording sink and surroundings played by
// the test; the browser lowers the key-echo flag in the pass the test says.
class TestBidSequence : public QObject
{
    Q_OBJECT
private:
    RecordingInputSink m_input;
    FakeBidEnvironment m_env;
    QStringList m_log;
    bool m_pending = false;
    int m_passes = 0;          // event rounds after the Ctrl release
    int m_echoAtPass = 1;      // the pass during which the browser lowers the flag; 0 never
    const BidOrder m_order{QStringLiteral("150"), true, FakeBidEnvironment::item};

    BidResult place(const QString &amount = QStringLiteral("150"), bool live = false, int limit = 10)
    {
        return placeBid(m_input, m_env, {amount, live, FakeBidEnvironment::item}, m_pending, limit);
    }

private slots:
    void init()
    {
        m_input = RecordingInputSink();
        m_env = FakeBidEnvironment();
        m_log.clear();
        m_pending = false;
        m_passes = 0;
        m_echoAtPass = 1;
        m_env.log = &m_log;
        m_input.afterEvent = [this](const QString &event) { m_log.append(event); };
        m_env.onProcessEvents = [this] {
            if (!m_input.events.contains(QStringLiteral("Control up")))
                return;
            ++m_passes;
            if (m_passes == m_echoAtPass)
                m_pending = false;
        };
    }

    void checksThenPastesThenProvesThenClicks()
    {
        QVERIFY(place(QStringLiteral(" 1250,50 "), true).ok());
        const QStringList expected = {
            "events", "forward",
            "check 2", "check 1", "covered? 100,200 300,400 500,600", "prove",
            "clipboard 1250,50",
            "size", "move 100,200", "left down", "left up", "await click",
            "keyboard?", "prove", "Control down", "A down", "A up", "Control up",
            "Control down", "V down", "V up", "Control up",
            "sleep 2", "events", "value 1",
            "pause 500", "check 2", "size", "move 300,400", "pause 500", "check 2", "prove", "covered? 300,400",
            "left down", "left up", "bid clicked"};
        QCOMPARE(m_log, expected);
        QVERIFY(!m_pending);
    }

    // Aimed ahead, the moment waits for no round of events and confirms the targets in one
    // trip; a check that fails ahead sends nothing, and the moment still checks everything.
    void aimedAheadTheMomentOnlyConfirms()
    {
        BidAim aim;
        QVERIFY(aimBid(m_env, true, &aim).ok());
        QCOMPARE(aim.field.pixel, QPoint(100, 200));
        QCOMPARE(aim.button.pixel, QPoint(300, 400));
        QCOMPARE(m_log, (QStringList{"events", "forward", "check 2", "check 1", "covered? 100,200 300,400 500,600"}));
        m_log.clear();
        QVERIFY(placeBid(m_input, m_env, {QStringLiteral("150"), true, FakeBidEnvironment::item}, m_pending, 10, true).ok());
        QCOMPARE(m_log.mid(0, 7), (QStringList{"forward", "confirm", "check 2", "check 1",
                                               "covered? 100,200 300,400 500,600", "prove", "clipboard 150"}));
        QVERIFY(m_log.contains(QStringLiteral("bid clicked")));

        init();
        m_env.covered = 1;
        QCOMPARE(aimBid(m_env, false, &aim).failure, BidFailure::WindowCovered);
        QVERIFY(m_input.events.isEmpty());
        QVERIFY(!m_log.contains(QStringLiteral("clipboard 150")));
    }

    void checksAfterThePasteCountTowardsThePauses()
    {
        // Reading the field back takes 120 ms: the bid button still comes a second after the echo.
        m_env.checkCost = 120;
        QVERIFY(place().ok());
        QCOMPARE(m_log.filter(QStringLiteral("pause")), (QStringList{"pause 380", "pause 500"}));
    }

    void theFieldIsReadUntilThePasteLands()
    {
        // The page shows the amount on the third reading.
        int readings = 0;
        m_env.onProcessEvents = [this] {
            if (m_input.events.contains(QStringLiteral("Control up")))
                m_pending = false;
        };
        m_env.fieldValue = QStringLiteral("10");
        m_env.onValueRead = [&] {
            if (++readings == 3)
                m_env.fieldValue.reset();
        };
        QVERIFY(place().ok());
        QCOMPARE(readings, 3);
        QCOMPARE(m_log.filter(QStringLiteral("pause")), (QStringList{"pause 5", "pause 5", "pause 490", "pause 500"}));
    }

    void aFailedCheckSendsNothingMore_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("untaught");
        QTest::addColumn<int>("textAt");      // position showing plain text instead of its target
        QTest::addColumn<int>("covered");     // index of the covered point
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("pageAnswers");
        QTest::addColumn<QString>("fieldHolds");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("lastInput");   // empty: no input at all
        QTest::addColumn<int>("lookupAt");        // position whose lookup fails as status says
        QTest::addColumn<int>("status");

        const QString none;
        const int ok = 0;
        QTest::newRow("letters") << "abc" << ok << ok << -1 << true << true << none << int(BidFailure::BadAmount) << 0 << none << 0 << 0;
        QTest::newRow("empty") << "" << ok << ok << -1 << true << true << none << int(BidFailure::BadAmount) << 0 << none << 0 << 0;
        QTest::newRow("negative") << "-5" << ok << ok << -1 << true << true << none << int(BidFailure::BadAmount) << 0 << none << 0 << 0;
        QTest::newRow("zero") << "0,00" << ok << ok << -1 << true << true << none << int(BidFailure::BadAmount) << 0 << none << 0 << 0;
        QTest::newRow("point 1 never taught") << "150" << 1 << ok << -1 << true << true << none << int(BidFailure::NotTaught) << 1 << none << 0 << 0;
        QTest::newRow("point 3 never taught, live") << "150" << 3 << ok << -1 << true << true << none << int(BidFailure::NotTaught) << 3 << none << 0 << 0;
        QTest::newRow("point 1 over text") << "150" << ok << 1 << -1 << true << true << none << int(BidFailure::NotATextField) << 1 << none << 0 << 0;
        QTest::newRow("point 2 over text") << "150" << ok << 2 << -1 << true << true << none << int(BidFailure::NotClickable) << 2 << none << 0 << 0;
        QTest::newRow("page silent") << "150" << ok << ok << -1 << true << false << none << int(BidFailure::PageSilent) << 2 << none << 0 << 0;
        QTest::newRow("window covered at point 2") << "150" << ok << ok << 1 << true << true << none << int(BidFailure::WindowCovered) << 2 << none << 0 << 0;
        QTest::newRow("keyboard elsewhere") << "150" << ok << ok << -1 << false << true << none << int(BidFailure::NoKeyboard) << 0 << "left up" << 0 << 0;
        QTest::newRow("field holds another amount") << "150" << ok << ok << -1 << true << true << "10150" << int(BidFailure::AmountNotInField) << 1 << "Control up" << 0 << 0;
        const int found = int(Aim::Status::Found);
        QTest::newRow("bid button not on the page") << "150" << ok << ok << -1 << true << true << none << int(BidFailure::NotFound) << 2 << none << 2 << int(Aim::Status::Missing);
        QTest::newRow("two fields match equally") << "150" << ok << ok << -1 << true << true << none << int(BidFailure::Ambiguous) << 1 << none << 1 << int(Aim::Status::Ambiguous);
        QTest::newRow("field under a banner") << "150" << ok << ok << -1 << true << true << none << int(BidFailure::CoveredOnPage) << 1 << none << 1 << int(Aim::Status::Covered);
        QTest::newRow("old content kept in the field") << "150" << ok << ok << -1 << true << true << "1 2500150" << int(BidFailure::AmountNotInField) << 1 << "Control up" << 1 << found;
    }
    void aFailedCheckSendsNothingMore()
    {
        QFETCH(QString, amount);
        QFETCH(int, untaught);
        QFETCH(int, textAt);
        QFETCH(int, covered);
        QFETCH(bool, keyboard);
        QFETCH(bool, pageAnswers);
        QFETCH(QString, fieldHolds);
        QFETCH(int, failure);
        QFETCH(int, position);
        QFETCH(QString, lastInput);
        QFETCH(int, lookupAt);
        QFETCH(int, status);
        m_env.statuses[lookupAt] = Aim::Status(status);
        m_env.pixels.remove(untaught);
        if (textAt)
            m_env.targets[textAt] = FakeBidEnvironment::text();
        m_env.covered = covered;
        m_env.keyboard = keyboard;
        m_env.pageAnswers = pageAnswers;
        if (!fieldHolds.isEmpty())
            m_env.fieldValue = fieldHolds;

        const BidResult result = place(amount, true);
        QCOMPARE(int(result.failure), failure);
        QCOMPARE(result.position, position);
        QCOMPARE(m_input.events.isEmpty() ? QString() : m_input.events.last(), lastInput);
        // The bid button is never approached, and the clipboard is left alone before any input.
        QVERIFY(!m_input.events.contains(QStringLiteral("move 300,400")));
        QCOMPARE(m_log.contains(QStringLiteral("clipboard 150")), !lastInput.isEmpty());
        QVERIFY(!failureReason(result).isEmpty());
    }

    // A page whose script changes it while the bid goes on: at the proof before an input (1 the
    // field's click, 2 the keys, 3 the bid button's click) it has changed, and no input follows,
    // the bid button's click least of all.
    void aPageChangedUnderTheBidGetsNoMoreInput_data()
    {
        QTest::addColumn<int>("atProof");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("lastInput");
        const QString none;
        QTest::newRow("value rewritten after the read-back") << 3 << "value" << int(BidFailure::AmountNotInField) << "move 300,400";
        QTest::newRow("another item from the start") << 1 << "address" << int(BidFailure::OtherPage) << none;
        QTest::newRow("another item after the paste") << 3 << "address" << int(BidFailure::OtherPage) << "move 300,400";
        QTest::newRow("field in another form") << 1 << "form" << int(BidFailure::OtherForm) << none;
        QTest::newRow("form re-rendered into another after the paste") << 3 << "form" << int(BidFailure::OtherForm) << "move 300,400";
        QTest::newRow("form sending to another site") << 1 << "action" << int(BidFailure::ForeignForm) << none;
        QTest::newRow("form swapped for a foreign one after the paste") << 3 << "action" << int(BidFailure::ForeignForm) << "move 300,400";
        QTest::newRow("overlay on the button after the paste") << 3 << "overlay" << int(BidFailure::CoveredOnPage) << "Control up";
        QTest::newRow("field drawn anew") << 2 << "gone" << int(BidFailure::FieldGone) << "left up";
        QTest::newRow("focus taken from the field") << 2 << "focus" << int(BidFailure::FieldNotFocused) << "left up";
        QTest::newRow("box opened on the field's focus") << 1 << "box" << int(BidFailure::PageBox) << "left up";
    }
    void aPageChangedUnderTheBidGetsNoMoreInput()
    {
        QFETCH(int, atProof);
        QFETCH(QString, change);
        QFETCH(int, failure);
        QFETCH(QString, lastInput);
        int proofs = 0;
        m_env.onProve = [&] {
            if (++proofs != atProof)
                return;
            if (change == QLatin1String("value"))
                m_env.fieldValue = QStringLiteral("1500");
            else if (change == QLatin1String("address"))
                m_env.page.address = QStringLiteral("https://aukce.test/zbozi/8?id=8");
            else if (change == QLatin1String("form"))
                m_env.page.sharedForm = false;
            else if (change == QLatin1String("action"))
                m_env.page.formAction = QStringLiteral("https://jinde.test/prihoz");
            else if (change == QLatin1String("gone"))
                m_env.page.fieldPresent = false;
            else if (change == QLatin1String("focus"))
                m_env.page.fieldFocused = false;
            else if (change == QLatin1String("box"))
                m_env.box = QStringLiteral("Opravdu?");
        };
        // Laid over the button between the read-back and the click: the look just before it sees it.
        m_env.onAim = [&](int position) {
            if (change == QLatin1String("overlay") && position == 2 && m_log.contains(QStringLiteral("pause 500")))
                m_env.statuses[2] = Aim::Status::Covered;
        };
        const BidResult result = place(QStringLiteral("150"), true);
        QCOMPARE(int(result.failure), failure);
        QCOMPARE(m_input.events.isEmpty() ? QString() : m_input.events.last(), lastInput);
        QVERIFY(!m_log.contains(QStringLiteral("bid clicked")));
        QVERIFY(!failureReason(result).isEmpty());
    }

    void theKeyEchoWaitGivesUp_data()
    {
        QTest::addColumn<int>("echoAtPass");
        QTest::addColumn<bool>("completed");
        QTest::newRow("echo in the last allowed pass") << 10 << true;
        QTest::newRow("echo only in the pass after") << 11 << false;
        QTest::newRow("never an echo") << 0 << false;
    }
    void theKeyEchoWaitGivesUp()
    {
        QFETCH(int, echoAtPass);
        QFETCH(bool, completed);
        m_echoAtPass = echoAtPass;
        const BidResult result = place();
        QCOMPARE(result.ok(), completed);
        QCOMPARE(m_passes, qMin(echoAtPass == 0 ? 11 : echoAtPass, 11));
        if (!completed) {
            QCOMPARE(result.failure, BidFailure::KeysNotSeen);
            QCOMPARE(m_input.events.last(), QStringLiteral("Control up"));
        }
    }

    void closingTheWindowStopsTheInput()
    {
        m_echoAtPass = 0;
        m_env.onProcessEvents = [this] { m_env.closed = m_input.events.contains(QStringLiteral("Control up")); };
        QCOMPARE(place().failure, BidFailure::Abandoned);
        QCOMPARE(m_input.events.last(), QStringLiteral("Control up"));
    }

    void confirmation_data()
    {
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("clickable");
        QTest::addColumn<int>("covered");
        QTest::addColumn<QString>("asks");
        QTest::addColumn<int>("failure");
        const QString plain = QStringLiteral("Potvrďte příhoz");
        QTest::newRow("loads, a button, free") << true << true << -1 << plain << int(BidFailure::None);
        QTest::newRow("never loads") << false << true << -1 << plain << int(BidFailure::ConfirmationNotLoaded);
        QTest::newRow("text at point 3") << true << false << -1 << plain << int(BidFailure::NotClickable);
        QTest::newRow("covered") << true << true << 0 << plain << int(BidFailure::WindowCovered);
        QTest::newRow("asks for the amount") << true << true << -1 << "Cena 120 Kč. Opravdu přihodit 150 Kč?" << int(BidFailure::None);
        QTest::newRow("asks for ten times the amount") << true << true << -1 << "Opravdu přihodit 1 500 Kč?" << int(BidFailure::ConfirmationAmount);
        QTest::newRow("asks in points of a thousand") << true << true << -1 << "Opravdu přihodit 15.000,00 Kč?" << int(BidFailure::ConfirmationAmount);
    }
    void confirmation()
    {
        m_env.fieldValue = QStringLiteral("150");
        QFETCH(bool, loads);
        QFETCH(bool, clickable);
        QFETCH(int, covered);
        QFETCH(QString, asks);
        QFETCH(int, failure);
        m_env.confirmation.around = asks;
        m_env.confirmationLoads = loads;
        if (!clickable)
            m_env.targets[3] = FakeBidEnvironment::text();
        m_env.covered = covered;
        const BidResult result = executeBid(m_input, m_env, m_order);
        QCOMPARE(int(result.failure), failure);
        QCOMPARE(m_input.events, result.ok() ? QStringList({"size", "move 500,600", "left down", "left up"})
                                             : QStringList());
        if (result.ok())
            QCOMPARE(m_log.first(), QStringLiteral("await page 5000"));
    }

    void aBidButtonEnabledByTheAmountIsAwaited_data()
    {
        QTest::addColumn<int>("enabledAtCheck");   // the check of position 2 that finds it enabled; 0 never
        QTest::addColumn<int>("failure");
        QTest::newRow("enabled by the paste") << 2 << int(BidFailure::None);
        QTest::newRow("enabled at the last look, a second after the amount") << 3 << int(BidFailure::None);
        QTest::newRow("never enabled") << 0 << int(BidFailure::StillDisabled);
    }
    void aBidButtonEnabledByTheAmountIsAwaited()
    {
        QFETCH(int, enabledAtCheck);
        QFETCH(int, failure);
        m_env.targets[2].first().disabled = true;
        int checks = 0;
        m_env.onAim = [&](int position) {
            if (position == 2 && ++checks == enabledAtCheck)
                m_env.targets[2].first().disabled = false;
        };
        const BidResult result = place();
        QCOMPARE(int(result.failure), failure);
        // Clicked only once enabled; the amount is in the field either way.
        QCOMPARE(m_input.events.contains(QStringLiteral("move 300,400")) && m_input.events.last() == QStringLiteral("left up"),
                 result.ok());
        QVERIFY(m_log.contains(QStringLiteral("value 1")));
        if (!result.ok())
            QVERIFY(m_env.clockMs() >= 1000);
    }

    void aConfirmationIsLookedForWhereverItComes_data()
    {
        QTest::addColumn<bool>("loadingFirst");   // a new page loads before it shows
        QTest::addColumn<int>("shownAtCheck");    // 0 never
        QTest::addColumn<int>("failure");
        QTest::newRow("in the same page, at once") << false << 1 << int(BidFailure::None);
        QTest::newRow("in the same page, a moment later") << false << 3 << int(BidFailure::None);
        QTest::newRow("on a new page") << true << 1 << int(BidFailure::None);
        QTest::newRow("never") << false << 0 << int(BidFailure::ConfirmationNotShown);
    }
    void aConfirmationIsLookedForWhereverItComes()
    {
        m_env.fieldValue = QStringLiteral("150");
        QFETCH(bool, loadingFirst);
        QFETCH(int, shownAtCheck);
        QFETCH(int, failure);
        m_env.describedPositions = {1, 2, 3};
        m_env.statuses[3] = Aim::Status::Missing;
        // A page that loads is not asked until it has loaded, 300 ms on.
        m_env.loading = loadingFirst;
        m_env.onPause = [this] { m_env.loading = m_env.loading && m_env.clockMs() < 300; };
        int checks = 0;
        m_env.onAim = [&](int) {
            if (++checks == shownAtCheck)
                m_env.statuses[3] = Aim::Status::Found;
        };
        const BidResult result = executeBid(m_input, m_env, m_order);
        QCOMPARE(int(result.failure), failure);
        QCOMPARE(m_input.events, result.ok() ? QStringList({"size", "move 500,600", "left down", "left up"})
                                             : QStringList());
        QVERIFY(!m_log.contains(QStringLiteral("await page 5000")));
        if (loadingFirst)
            QVERIFY(m_env.clockMs() >= 300);
        if (!result.ok())
            QVERIFY(m_env.clockMs() >= 5000);
    }

    void inputFailureStopsTheSequence()
    {
        m_input.failOn = QStringLiteral("V down");
        QVERIFY_THROWS_EXCEPTION(InputError, place());
        QCOMPARE(m_input.events.last(), QStringLiteral("Control down"));
        QVERIFY(!m_pending);
    }
};

QTEST_GUILESS_MAIN(TestBidSequence)
#include "tst_bidsequence.moc"
