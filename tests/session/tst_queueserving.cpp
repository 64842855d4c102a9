#include "sessionrig.h"
#include "sitemarkup.h"
#include "session/queueserver.h"
#include "session/queuestore.h"

#include "filecontent.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr double msPerDay = 86400000.0;
const QDate today(2026, 3, 14);

double at(const QTime &time)
{
    return toDays(QDateTime(today, time));
}
} // namespace

// Serving the queue through the countdown, against a fake page and a fake clock: the decisions
// it hands back, and each bid's way from waiting to its end.
class QueueServingTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<SessionRig>(at(QTime(12, 0)));
        m_awake = new FakeKeepAwake(m_rig->session.get());
        m_queue = std::make_unique<QueueServer>(m_rig->dir.filePath(QStringLiteral("fronta.json")), m_rig->session.get(),
                                                m_rig->page, m_awake);
        m_queue->Timing = {20000, 10000, 15000};
        // Armed as the window arms it: its own problems first, then the queue's, none asked.
        connect(m_queue.get(), &QueueServer::armingWanted, this, [this](const ArmRequest &request) {
            m_armed.append(request);
            if (m_rig->session->check(request).isEmpty() && m_queue->checkMoment(m_rig->session->momentOf(request).target).isEmpty())
                m_rig->session->arm(request);
        });
    }

    void cleanup()
    {
        m_queue.reset();
        m_rig.reset();
        m_armed.clear();
    }

    // Arming by hand for a moment near a queued bid's is refused; one after a waiting bid's is
    // asked about; the rest is allowed.
    void theQueueDecidesOnAMomentByHand_data()
    {
        QTest::addColumn<int>("fromQueuedMs");
        QTest::addColumn<QList<int>>("kinds");
        QTest::newRow("within the spacing") << 20000 << QList<int>{int(ArmProblem::Kind::Fatal)};
        QTest::newRow("after a waiting bid") << 60000 << QList<int>{int(ArmProblem::Kind::Question)};
        QTest::newRow("before it") << -60000 << QList<int>{};
    }

    void theQueueDecidesOnAMomentByHand()
    {
        QFETCH(int, fromQueuedMs);
        QFETCH(QList<int>, kinds);
        const QueuedBid bid = queued(QTime(13, 0));
        QList<int> found;
        for (const ArmProblem &problem : m_queue->checkMoment(queuedMoment(bid) + fromQueuedMs / msPerDay))
            found.append(int(problem.kind));
        QCOMPARE(found, kinds);
    }

    // What "Přidat do fronty" is told, in the user's words; nothing added on a refusal.
    void addingIsRefusedWithAReason_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("armedNear");
        QTest::addColumn<QString>("refusal");
        const QString item = QStringLiteral("https://aukce.example/item/1");
        QTest::newRow("added") << item << "5" << "150" << false << QString();
        QTest::newRow("no item page") << "local://home/ann/" << "5" << "150" << false
                                      << "V prohlížeči není otevřena stránka zboží. Příhoz nebyl zařazen do fronty.";
        QTest::newRow("seconds") << item << "x" << "150" << false << "Počet sekund musí být celé číslo";
        QTest::newRow("amount") << item << "5" << "-3" << false << " Příhoz nebyl zařazen do fronty.";
        QTest::newRow("near the armed countdown") << item << "15" << "150" << true << "od okamžiku zapnutého odpočtu";
    }

    void addingIsRefusedWithAReason()
    {
        QFETCH(QString, address);
        QFETCH(QString, seconds);
        QFETCH(QString, amount);
        QFETCH(bool, armedNear);
        QFETCH(QString, refusal);
        if (armedNear)
            m_rig->session->arm(m_rig->request(QDateTime(today, QTime(13, 0)), 5));
        ArmRequest request = m_rig->request(QDateTime(today, QTime(13, 0)), 0, amount);
        request.address = address;
        request.seconds = seconds;
        QSignalSpy told(m_queue.get(), &QueueServer::told);
        const QString refused = m_queue->add(request);
        QVERIFY2(refusal.isEmpty() ? refused.isEmpty() : refused.contains(refusal), qPrintable(refused));
        QCOMPARE(m_queue->store()->bids().size(), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(told.size(), refusal.isEmpty() ? 1 : 0);
    }

    // A waiting bid is announced, its page loaded before its moment and the countdown armed for
    // it; an extended auction moves the queued end; the outcome ends its serving. Meanwhile
    // the computer is kept awake.
    void aQueuedBidIsServedToItsOutcome()
    {
        QSignalSpy told(m_queue.get(), &QueueServer::told);
        const QueuedBid bid = queued(QTime(12, 1));   // moment 12:00:51
        // The page is read as soon as the countdown is armed, and shows the auction extended by 4 s.
        m_rig->session->hooks().Watch.checkLeadMs = 600000;
        m_rig->session->hooks().Watch.quietMs = 1000;
        m_rig->page->source = QString::fromUtf8(sitemarkup::itemPage(QTime(12, 1, 4)));
        const quint64 id = m_queue->store()->bids().first().id;
        m_queue->serve();
        QVERIFY(m_awake->holding);
        m_rig->now = at(QTime(12, 0, 35));
        m_queue->serve();
        QVERIFY2(told.last().first().toString().startsWith(QStringLiteral("Za ")), qPrintable(told.last().first().toString()));
        m_rig->page->pageAddress = QStringLiteral("https://jinde.example/");
        m_rig->now = at(QTime(12, 0, 42));
        m_queue->serve();
        QCOMPARE(m_queue->store()->find(id)->state, QueueState::Checking);
        QCOMPARE(m_rig->page->navigations.first(), bid.url);
        QTRY_COMPARE(m_armed.size(), 1);
        QCOMPARE(m_armed.first().amount, bid.amount);
        QCOMPARE(m_armed.first().end, QDateTime(today, QTime(12, 1)));
        QVERIFY(m_rig->session->isArmed());
        QTRY_COMPARE(m_rig->session->armed().end.time(), QTime(12, 1, 4));
        m_queue->serve();
        QCOMPARE(fromDays(m_queue->store()->find(id)->end).time(), QTime(12, 1, 4));
        QCOMPARE(m_rig->session->target(), queuedMoment(*m_queue->store()->find(id)));

        m_rig->now = m_rig->session->target() + 1 / msPerDay;
        m_queue->serve();
        QCOMPARE(m_queue->store()->find(id)->state, QueueState::Bidding);
        m_rig->session->tick();
        QCOMPARE(m_queue->store()->find(id)->state, QueueState::Done);
        m_queue->serve();
        QVERIFY(!m_awake->holding);
    }

    // What the look at a bid's page finds wrong with the taught positions stands in its row
    // once its page is loaded before arming.
    void aBidsPageMissingABidButtonIsToldInItsRow()
    {
        queued(QTime(12, 1));
        const quint64 id = m_queue->store()->bids().first().id;
        m_rig->setUp = [](FakeBidEnvironment &env) { env.statuses[2] = Aim::Status::Missing; };
        m_rig->page->pageAddress = QStringLiteral("https://jinde.example/");
        m_rig->now = at(QTime(12, 0, 42));
        m_queue->serve();
        QTRY_COMPARE(m_armed.size(), 1);
        const QString told = m_queue->store()->find(id)->positions;
        QVERIFY2(told.startsWith(QStringLiteral("Na stránce není prvek naučený jako pozice 2")), qPrintable(told));
    }

    // The countdown armed for a served bid and stopped by the user fails the bid; one the user
    // armed before the page loaded stays the user's, and the queued bid fails.
    void aServedBidFailsWhenItsCountdownIsNotItsOwn()
    {
        QueuedBid bid = queued(QTime(12, 1));
        const quint64 id = m_queue->store()->bids().first().id;
        m_rig->now = at(QTime(12, 0, 42));
        m_queue->serve();
        QTRY_VERIFY(m_rig->session->isArmed());
        m_rig->session->disarm(QStringLiteral("uživatel"));
        m_queue->serve();
        QCOMPARE(m_queue->store()->find(id)->state, QueueState::Failed);

        bid = queued(QTime(12, 3));
        const quint64 second = m_queue->store()->bids().last().id;
        m_rig->page->loads = false;
        m_rig->now = at(QTime(12, 2, 42));
        m_queue->serve();
        QCOMPARE(m_queue->store()->find(second)->state, QueueState::Checking);
        const ArmRequest mine = m_rig->request(QDateTime(today, QTime(12, 30)), 5);
        m_rig->session->arm(mine);
        m_rig->page->loads = true;
        m_rig->page->navigate(bid.url);
        QTRY_COMPARE(m_queue->store()->find(second)->state, QueueState::Failed);
        QCOMPARE(m_armed.size(), 1);
        QVERIFY(m_rig->session->isArmed());
        QCOMPARE(m_rig->session->armed().end, mine.end);
    }

    // Removed while served, the bid takes its countdown with it; a moment that passed while
    // nothing served it is missed, loudly.
    void removedAndMissedBids()
    {
        queued(QTime(12, 1));
        const quint64 id = m_queue->store()->bids().first().id;
        m_rig->now = at(QTime(12, 0, 42));
        m_queue->serve();
        QTRY_VERIFY(m_rig->session->isArmed());
        m_queue->store()->remove(id);
        m_queue->serve();
        QVERIFY(!m_rig->session->isArmed());

        queued(QTime(12, 5));
        QSignalSpy told(m_queue.get(), &QueueServer::told);
        m_rig->now = at(QTime(12, 6));
        m_queue->serve();
        QCOMPARE(m_queue->store()->bids().last().state, QueueState::Missed);
        QVERIFY(told.last().last().toBool());
    }

    // What went missing while the program was closed is told once at start: a bid whose moment
    // passed, not one still ahead; started again, nothing more is told.
    void aBidMissedWhileClosedIsToldOnce()
    {
        QueuedBid passed;
        passed.url = QStringLiteral("https://aukce.example/item/1");
        passed.title = QStringLiteral("Budík");
        passed.end = at(QTime(11, 59));
        passed.seconds = 5;
        passed.amount = QStringLiteral("50");
        QueuedBid ahead = passed;
        ahead.title = QStringLiteral("Kolo");
        ahead.end = at(QTime(13, 0));
        QVERIFY(writeQueueFile(m_queue->store()->path(), {ahead, passed}));

        QStringList notices = startAgain();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QStringLiteral("„Budík“")) && !notices.first().contains(QStringLiteral("„Kolo“")),
                 qPrintable(notices.first()));
        QCOMPARE(m_queue->store()->bids().size(), 2);
        QCOMPARE(m_queue->store()->bids()[0].state, QueueState::Missed);
        QCOMPARE(m_queue->store()->bids()[1].state, QueueState::Waiting);
        QVERIFY(startAgain().isEmpty());
    }

    // An entry of the file that is no item page is set aside in a file of its own, told with how
    // many and where, never loaded; the rest is served, and the file holds the rest alone.
    void anEntryThatIsNoItemPageIsSetAside()
    {
        QueuedBid good;
        good.url = QStringLiteral("https://aukce.example/item/1");
        good.title = QStringLiteral("Lampa");
        good.end = at(QTime(12, 0, 15));   // its moment 5 s ahead: its page is due at once
        good.seconds = 6;
        good.amount = QStringLiteral("321");
        QueuedBid script = good;
        script.url = QStringLiteral("javascript:location.href='https://aukce.example/pwned'");
        script.seconds = 8;   // its moment first: were it kept, it would be served first
        QVERIFY(writeQueueFile(m_queue->store()->path(), {script, good}));

        const QStringList notices = startAgain();
        QCOMPARE(notices.size(), 1);
        const QString aside = m_queue->store()->path() + QStringLiteral(".odlozene-");
        QVERIFY2(notices.first().contains(QStringLiteral("(1)")) && notices.first().contains(aside), qPrintable(notices.first()));
        QCOMPARE(m_queue->store()->bids().size(), 1);
        QTRY_COMPARE(m_armed.size(), 1);
        QCOMPARE(m_rig->page->navigations, QStringList{good.url});
        QCOMPARE(m_armed.first().amount, QStringLiteral("321"));

        const QFileInfo queue(m_queue->store()->path());
        const QStringList sideFiles = queue.dir().entryList({queue.fileName() + QStringLiteral(".odlozene-*")}, QDir::Files);
        QCOMPARE(sideFiles.size(), 1);
        const QJsonObject kept = QJsonDocument::fromJson(fileContent(queue.dir().filePath(sideFiles.first())))
                                     .object().value(QStringLiteral("setAside")).toArray().first().toObject();
        QCOMPARE(kept.value(QStringLiteral("entry")).toObject().value(QStringLiteral("url")).toString(), script.url);
        QVERIFY(kept.value(QStringLiteral("reason")).toString().contains(QStringLiteral("není stránka http ani https")));
        QVERIFY(startAgain().isEmpty());
    }

    // The file written over elsewhere, without the first bid and with another, is merged by the next change.
    void aFileChangedElsewhereIsMergedBeforeTheNextWrite()
    {
        queued(QTime(12, 10));
        QueuedBid added = queued(QTime(12, 20));
        added.end = at(QTime(12, 30));
        QVERIFY(writeQueueFile(m_queue->store()->path(), m_queue->store()->bids().mid(1) << added));
        QSignalSpy told(m_queue.get(), &QueueServer::told);
        m_queue->store()->setState(m_queue->store()->bids().last().id, QueueState::Failed);
        QStringList ends;
        for (const QueuedBid &bid : queueFromJson(fileContent(m_queue->store()->path())).value_or(QueueDocument{}).bids)
            ends.append(fromDays(bid.end).time().toString() + u' ' + queueStateText(bid.state));
        QCOMPARE(ends, (QStringList{"12:20:00 selhalo", "12:30:00 čeká"}));
        QCOMPARE(told.size(), 1);
    }

private:
    // The queue started anew on its file, as at the program's start; what it told once the
    // events were processed.
    QStringList startAgain()
    {
        const QString path = m_queue->store()->path();
        m_queue.reset();
        m_queue = std::make_unique<QueueServer>(path, m_rig->session.get(), m_rig->page, m_awake);
        m_queue->Timing = {20000, 10000, 15000};
        connect(m_queue.get(), &QueueServer::armingWanted, this, [this](const ArmRequest &request) {
            m_armed.append(request);
            if (m_rig->session->check(request).isEmpty() && m_queue->checkMoment(m_rig->session->momentOf(request).target).isEmpty())
                m_rig->session->arm(request);
        });
        QSignalSpy notices(m_queue.get(), &QueueServer::startNotice);
        QCoreApplication::processEvents();
        QStringList texts;
        for (const QList<QVariant> &notice : notices)
            texts.append(notice.first().toString());
        return texts;
    }

    // A bid queued for the item page, ending today at end, 5 s before it.
    QueuedBid queued(const QTime &end)
    {
        QueuedBid bid;
        bid.url = QStringLiteral("https://aukce.example/item/%1").arg(end.toString(QStringLiteral("HHmm")));
        bid.title = QStringLiteral("Lampa");
        bid.end = at(end);
        bid.seconds = 5;
        bid.amount = QStringLiteral("150");
        const QString refused = m_queue->store()->add(bid, m_rig->now);
        if (!refused.isEmpty())
            qWarning() << refused;
        return bid;
    }

    std::unique_ptr<SessionRig> m_rig;
    FakeKeepAwake *m_awake = nullptr;
    std::unique_ptr<QueueServer> m_queue;
    QList<ArmRequest> m_armed;
};

QTEST_GUILESS_MAIN(QueueServingTest)
#include "tst_queueserving.moc"
