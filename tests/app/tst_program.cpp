#include "programrunner.h"
#include "testhttpserver.h"
#include "xsession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The built program, started as a user starts it, in a fresh working directory.
class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A copy of its own: the program keeps its settings beside itself, and another run of
        // this test at the same time must not find them held.
        QVERIFY(m_programDir.isValid());
        m_program = ProgramRunner::copyProgram(QStringLiteral(KAVELIN_PROGRAM), m_programDir.path());
        QVERIFY(!m_program.isEmpty());
        QVERIFY(m_server.start());
        TestHttpServer::Response setter;
        // The picture is asked for once the page is read, after the browser has taken its cookie.
        setter.body = "<html><body>nastaveno<img src='/obrazek'></body></html>";
        setter.headers = {{"Set-Cookie", "kavelin_test=ja; Max-Age=86400; Path=/"}};
        m_server.setRoute("/set", setter);
        m_server.setRoute("/check", QByteArray("<html><body>kontrola</body></html>"));
        m_server.setRoute("/obrazek", QByteArray("x"));
    }

    void profileAndCookiesSurviveARestart()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());

        {
            ProgramRunner program(m_program, work.path());
            program.start();
            const QString window = program.waitForWindow(QStringLiteral("Kavelin"));
            QVERIFY2(!window.isEmpty(), "the main window did not appear");
            QVERIFY(QDir(work.filePath(QStringLiteral("cache"))).exists());
            QVERIFY(openAddress(program, window, "/set"));
            // The browser has taken the cookie once it sends it back with the page's picture.
            QTRY_VERIFY_WITH_TIMEOUT(!m_server.requestsFor("/obrazek").isEmpty(), 20000);
            QVERIFY(m_server.requestsFor("/obrazek").first().headers.value("cookie").contains("kavelin_test=ja"));
            // Ended as the session ends it: as if its window were closed, the profile written.
            program.process().terminate();
            QCOMPARE(program.waitForExit(), 0);
        }
        {
            ProgramRunner program(m_program, work.path());
            program.start();
            const QString window = program.waitForWindow(QStringLiteral("Kavelin"));
            QVERIFY(!window.isEmpty());
            QVERIFY(openAddress(program, window, "/check"));
            const QByteArray cookie = m_server.requestsFor("/check").first().headers.value("cookie");
            QVERIFY2(cookie.contains("kavelin_test=ja"), cookie.constData());
            program.closeWindow(window);
            QCOMPARE(program.waitForExit(), 0);
        }
    }

    void engineThatCannotStartGivesOneErrorBoxAndExitCodeOne()
    {
        QTemporaryDir work;
        ProgramRunner program(m_program, work.path());
        program.environment().insert(QStringLiteral("QTWEBENGINE_PROCESS_PATH"),
                                     QStringLiteral("/nonexistent/QtWebEngineProcess"));
        program.start();
        const QString box = program.waitForWindow(QStringLiteral("Kavelin"));
        QVERIFY2(!box.isEmpty(), "no error box");
        QVERIFY2(xsession::geometry(box).width() < 668, "the main window, not a box");
        // One Return ends the program: no second box waits behind the first, and no profile
        // (which the main window would need) was made.
        xsession::activate(box);
        xsession::keys({QStringLiteral("Return")});
        QCOMPARE(program.waitForExit(), 1);
        QVERIFY(!QDir(work.filePath(QStringLiteral("cache"))).exists());
    }

    // A second copy started in the same folder says so, brings the first one's window back
    // and ends; the first one runs on.
    void secondCopyInTheSameFolder()
    {
        QTemporaryDir work;
        ProgramRunner first(m_program, work.path());
        ProgramRunner second(m_program, work.path());
        secondCopyEnds(first, second, work.filePath(QStringLiteral("cache")));
    }

    // Two copies from two folders, each with its own settings and profile, on the same user's
    // data (the queue, the records): the second brings the first forward and ends.
    void secondCopyFromAnotherFolderOnTheSameUserData()
    {
        QTemporaryDir firstFolder;
        QTemporaryDir secondFolder;
        QTemporaryDir firstWork;
        QTemporaryDir secondWork;
        const QString firstProgram = ProgramRunner::copyProgram(QStringLiteral(KAVELIN_PROGRAM), firstFolder.path());
        const QString secondProgram = ProgramRunner::copyProgram(QStringLiteral(KAVELIN_PROGRAM), secondFolder.path());
        QVERIFY(!firstProgram.isEmpty() && !secondProgram.isEmpty());
        ProgramRunner first(firstProgram, firstWork.path());
        ProgramRunner second(secondProgram, secondWork.path());
        second.shareUserFolders(first);
        secondCopyEnds(first, second, first.dataFolder());
    }

    // A folder that cannot be locked (here one that cannot even be made) stops the start with
    // an error box: no copy runs without its lock.
    void folderThatCannotBeLockedIsAnError()
    {
        QTemporaryDir work;
        QFile file(work.filePath(QStringLiteral("soubor")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ProgramRunner program(m_program, work.path());
        program.environment().insert(QStringLiteral("XDG_DATA_HOME"), file.fileName());
        program.process().setProcessChannelMode(QProcess::SeparateChannels);
        program.start();
        const QString box = program.waitForWindow(QStringLiteral("Kavelin"));
        QVERIFY2(!box.isEmpty(), "no error box");
        QVERIFY2(xsession::geometry(box).width() < 668, "the main window, not a box");
        xsession::activate(box);
        xsession::keys({QStringLiteral("Return")});
        QCOMPARE(program.waitForExit(), 1);
        const QString said = QString::fromUtf8(program.process().readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("složku %1/Kavelin se nepodařilo zamknout").arg(file.fileName())),
                 qPrintable(said));
    }

    // A copy killed leaves its lock and, when killed at the settings file's rename, a temporary
    // file: the next start takes the lock over and removes the temporary.
    void startAfterAKill()
    {
        QTemporaryDir work;
        QTemporaryDir programDir;
        const QString program = ProgramRunner::copyProgram(QStringLiteral(KAVELIN_PROGRAM), programDir.path());
        QVERIFY(!program.isEmpty());
        qint64 killedPid = 0;
        {
            ProgramRunner killed(program, work.path());
            killed.start();
            QVERIFY(!killed.waitForWindow(QStringLiteral("Kavelin")).isEmpty());
            killedPid = killed.process().processId();
            killed.process().kill();
            QVERIFY(killed.process().waitForFinished(10000));
        }
        QVERIFY(QFile::exists(work.filePath(QStringLiteral("cache/kavelin.lock"))));
        const QString stray = programDir.filePath(QStringLiteral("nastaveni.ini.tmp-%1").arg(killedPid));
        QFile file(stray);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        ProgramRunner next(program, work.path());
        next.start();
        const QString window = next.waitForWindow(QStringLiteral("Kavelin"));
        QVERIFY2(!window.isEmpty(), "no window after the kill");
        QVERIFY2(xsession::geometry(window).width() > 668, "a box, not the main window");
        QVERIFY(!QFile::exists(stray));
        next.closeWindow(window);
        QCOMPARE(next.waitForExit(), 0);
    }

    void noDisplay_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("DISPLAY not set") << QString();
        QTest::newRow("no X server there") << QStringLiteral(":4711");
    }
    void noDisplay()
    {
        QFETCH(QString, display);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        QTemporaryDir work;
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setWorkingDirectory(work.path());
        run.start(QStringLiteral(KAVELIN_PROGRAM), {});
        QVERIFY(run.waitForFinished(20000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 1);
        const QString said = QString::fromUtf8(run.readAllStandardError());
        QVERIFY2(said.startsWith(QStringLiteral("Kavelin nelze spustit: ")), qPrintable(said));
        QVERIFY(!QDir(work.filePath(QStringLiteral("cache"))).exists());
    }

private:
    // Types the address of path into the main window until the server sees its request: a
    // window just shown may not take keys yet, and what it lost is typed again.
    bool openAddress(ProgramRunner &program, const QString &window, const QByteArray &path)
    {
        const QString address = m_server.url(QString::fromLatin1(path)).toString();
        for (int attempt = 0; attempt < 6; ++attempt) {
            program.typeAddress(window, address);
            if (QTest::qWaitFor([&] { return !m_server.requestsFor(path).isEmpty(); }, 5000))
                return true;
        }
        return false;
    }

    // first runs with its window minimised; second, started then, says which folder first holds,
    // brings first's window back, and ends when its box is answered; first runs on.
    static void secondCopyEnds(ProgramRunner &first, ProgramRunner &second, const QString &heldFolder)
    {
        first.start();
        const QString window = first.waitForWindow(QStringLiteral("Kavelin"));
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        xsession::xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
        QTRY_COMPARE(first.windowCount(QStringLiteral("Kavelin")), 0);

        second.process().setProcessChannelMode(QProcess::SeparateChannels);
        second.start();
        // The first copy's window again, and the second's box.
        QTRY_COMPARE_WITH_TIMEOUT(first.windowCount(QStringLiteral("Kavelin")), 2, 20000);
        QStringList shown = xsession::windows(QStringLiteral("Kavelin"));
        QVERIFY(shown.removeOne(window));
        xsession::activate(shown.first());
        xsession::keys({QStringLiteral("Return")});
        QCOMPARE(second.waitForExit(), 0);
        const QString said = QString::fromUtf8(second.process().readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("Kavelin už běží a používá složku %1.\nJeho okno je teď v popředí.").arg(heldFolder)),
                 qPrintable(said));

        QCOMPARE(first.process().state(), QProcess::Running);
        QCOMPARE(xsession::windows(QStringLiteral("Kavelin")), QStringList{window});
        first.closeWindow(window);
        QCOMPARE(first.waitForExit(), 0);
    }

    QTemporaryDir m_programDir;
    QString m_program;
    TestHttpServer m_server;
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
