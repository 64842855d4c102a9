#include "messageboxanswerer.h"
#include "privatesessionbus.h"
#include "browser/tchromium.h"
#include "sniper/countdown.h"
#include "sniper/positions.h"
#include "sniper/queuefile.h"
#include "testhttpserver.h"
#include "mainwindowtest.h"
#include "session/queueserver.h"
#include "session/queuestore.h"
#include "ui/tmain_form.h"
#include "webtest.h"
#include "webwait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>

#include <cmath>

namespace {
PrivateSessionBus privateBus;
}

// The program started shortly before a queued bid's moment: the bid's page is loaded and the
// countdown armed for it at once, after the window's own start page and not under it, the panel
// showing it; an entry of the file that is no item page is never loaded, and is told in a box.
class TestQueueStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_server.setRoute("/item", QByteArray("<html><head><title>Lampa</title></head><body>Lampa</body></html>"));
    }

    void cleanup()
    {
        delete m_form;
        m_form = nullptr;
        const QFileInfo queue(QueueServer::defaultPath());
        for (const QString &name : queue.dir().entryList({queue.fileName() + QLatin1Char('*')}, QDir::Files))
            QFile::remove(queue.dir().filePath(name));
    }

    // The script's moment comes first: were it loaded, the queue would serve it first, and the
    // browser would ask the site for /pwned.
    void aBidDueSoonIsServedOnItsOwnPageAndAScriptNever()
    {
        const QueuedBid good = dueSoon();
        QueuedBid script = good;
        script.url = QStringLiteral("javascript:location.href='%1'").arg(m_server.url(QStringLiteral("/pwned")).toString());
        script.seconds = 16;
        QVERIFY(QDir().mkpath(QFileInfo(QueueServer::defaultPath()).absolutePath()));
        QVERIFY(writeQueueFile(QueueServer::defaultPath(), {script, good}));
        m_server.clearRequests();

        MessageBoxAnswerer answerer;
        openForm();
        QTRY_VERIFY_WITH_TIMEOUT(m_form->session()->isArmed(), webtest::pageTimeout);
        QCOMPARE(browserOf(m_form)->CurrentUrl(), good.url);
        QCOMPARE(control<QLineEdit>(m_form, "castka1_edit")->text(), QStringLiteral("321"));
        QCOMPARE(fromDays(m_form->session()->target()), fromDays(queuedMoment(good)));
        QCOMPARE(control<QueueServer>(m_form, "Fronta")->store()->bids().first().state, QueueState::Checking);
        QVERIFY(m_server.requestsFor("/pwned").isEmpty());
        // What was set aside is told once, in a box.
        QTRY_COMPARE(answerer.texts().size(), 1);
        QVERIFY2(answerer.texts().first().contains(QStringLiteral("(1)")), qPrintable(answerer.texts().first()));
    }

private:
    // Its moment 20 s ahead lies within the time the queue loads a page before its moment.
    QueuedBid dueSoon() const
    {
        QueuedBid bid;
        bid.url = m_server.url(QStringLiteral("/item")).toString();
        bid.title = QStringLiteral("Lampa");
        bid.end = std::floor(toDays(QDateTime::currentDateTime().addSecs(30)) * 86400) / 86400;
        bid.seconds = 6;
        bid.amount = QStringLiteral("321");
        return bid;
    }

    void openForm()
    {
        const TMain_FormHooks hooks = recordedBidHooks(m_dir.path(), &m_form);
        for (int position : {1, 2, 3})
            QVERIFY(writePosition(settingsPath(m_dir.path()), position, {1, 1}, nullptr));
        m_form = new TMain_Form(&m_profile, hooks);
        m_form->show();
    }

    TestHttpServer m_server;
    QTemporaryDir m_dir;
    QWebEngineProfile m_profile;
    TMain_Form *m_form = nullptr;
};

KAVELIN_WEBTEST_MAIN(TestQueueStartup)
#include "tst_queuestartup.moc"
