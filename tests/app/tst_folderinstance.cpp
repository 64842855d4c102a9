/*
 * Tests FolderInstance, which locks a list of folders for one running copy. instanceServerName
 * must give one short name per real folder, however the folder is spelt. claim() takes every
 * folder's lock, or reports the folder another copy holds. Stale lock files are taken over, and a
 * folder that cannot exist gives NotPossible. Each FolderInstance lets go of what it took once it
 * ends or fails, which the tests check by claiming the same folders again with later objects.
 * Folders live under one temporary directory made in initTestCase, where link points at a.
 */
#include "app/folderinstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// The folders' locks and socket names; a second copy meeting the first is tested with the
// built program (tst_program).
class TestFolderInstance : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Turns names relative to the temporary directory into full paths, keeping their order.
    QStringList paths(const QStringList &names) const
    {
        QStringList out;
        for (const QString &name : names)
            out.append(m_dir.filePath(name));
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("a/cache")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("b/cache")));
        // link resolves to a, so link/cache names the same folder as a/cache.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("a")), m_dir.filePath(QStringLiteral("link"))));
    }

    void serverName_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("same");
        QTest::newRow("trailing slash") << "a/cache/" << true;
        QTest::newRow("dot segments") << "a/./x/../cache" << true;
        QTest::newRow("through a symbolic link") << "link/cache" << true;
        QTest::newRow("another folder") << "b/cache" << false;
    }
    void serverName()
    {
        QFETCH(QString, other);
        QFETCH(bool, same);
        const QString name = instanceServerName(m_dir.filePath(QStringLiteral("a/cache")));
        // Names must be equal exactly when the real folder is the same: trailing slashes, dot
        // segments and links resolve away.
        QCOMPARE(instanceServerName(m_dir.filePath(other)) == name, same);
        QVERIFY(name.size() < 64);
    }

    // A copy on folders that another copy holds any of ends; one on other folders runs. What a
    // copy that ends had taken is free again at once.
    void claim_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<int>("claim");
        QTest::addColumn<QString>("held");
        QTest::newRow("other folders") << QStringList{"p1", "data"} << QStringList{"p2", "data2"}
                                       << int(FolderInstance::Claim::Ours) << "";
        QTest::newRow("the data folder shared") << QStringList{"p1", "s1", "data"} << QStringList{"p2", "s2", "data"}
                                                << int(FolderInstance::Claim::HeldByAnother) << "data";
        // The second copy reports the held folder as it spelt it, trailing slash included, not as
        // a/cache.
        QTest::newRow("the profile shared, spelt otherwise") << QStringList{"a/cache"} << QStringList{"x", "link/cache/"}
                                                             << int(FolderInstance::Claim::HeldByAnother) << "link/cache/";
        // A copy never conflicts with itself, even when two of its paths lead to the same folder.
        QTest::newRow("one folder twice, by a link") << QStringList{} << QStringList{"a/cache", "link/cache"}
                                                     << int(FolderInstance::Claim::Ours) << "";
    }
    void claim()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(int, claim);
        QFETCH(QString, held);
        FolderInstance running(paths(first));
        QCOMPARE(running.claim(), FolderInstance::Claim::Ours);
        // The spy is set before the second copy asks, so the raise request reaching running is
        // caught.
        QSignalSpy raise(&running, &FolderInstance::raiseRequested);
        {
            FolderInstance later(paths(second));
            QCOMPARE(int(later.claim()), claim);
            QCOMPARE(later.heldFolder(), held.isEmpty() ? QString() : m_dir.filePath(held));
            if (!held.isEmpty()) {
                QVERIFY(later.askOwnerToRaise());
                QVERIFY(raise.wait());
                // Nothing stays taken by the copy that ends.
                FolderInstance third(paths(second).mid(0, second.indexOf(held)));
                QCOMPARE(third.claim(), FolderInstance::Claim::Ours);
            }
        }
        // Every lock goes with its copy.
        FolderInstance after(paths(second));
        QCOMPARE(after.claim(), held.isEmpty() ? FolderInstance::Claim::Ours : FolderInstance::Claim::HeldByAnother);
    }

    // A lock that a live copy may hold stays; one left by a copy that is gone is taken over,
    // and the start says so. live: a copy holds the folder; content, when given, is written over
    // its lock; minutesOld: the lock's time.
    void leftoverLock_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("minutesOld");
        QTest::addColumn<int>("claim");
        // The pid of a process that has already finished stands for a lock left by an ended copy.
        QProcess ended;
        ended.start(QStringLiteral("true"), {});
        QVERIFY(ended.waitForStarted());
        const QByteArray endedPid = QByteArray::number(ended.processId());
        QVERIFY(ended.waitForFinished());
        // This machine's host name, machine id and boot id, one per line, laid out as the test
        // writes a lock made on this machine.
        const QByteArray here = QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
                                + QSysInfo::bootUniqueId() + '\n';
        const QByteArray elsewhere = "4711\nKavelin\njiny-pocitac\n0f0f\n1e1e\n";
        const int ours = int(FolderInstance::Claim::Ours);
        const int held = int(FolderInstance::Claim::HeldByAnother);
        QTest::newRow("empty") << false << QByteArray() << 0 << ours;
        QTest::newRow("zeros after a power loss") << false << QByteArray(40, '\0') << 0 << ours;
        // Another machine's lock is taken over only once it has gone unrenewed for a while: an
        // hour old is taken, a minute old is left.
        QTest::newRow("another computer, silent for an hour") << false << elsewhere << 60 << ours;
        QTest::newRow("another computer, renewed lately") << false << elsewhere << 1 << held;
        QTest::newRow("a process here that ended") << false << endedPid + "\nKavelin\n" + here << 0 << ours;
        QTest::newRow("a live copy") << true << QByteArray() << 0 << held;
        // A lock a live copy holds is left, whatever its content or age.
        QTest::newRow("a live copy on a computer renamed since") << true << elsewhere << 60 << held;
    }
    void leftoverLock()
    {
        QFETCH(bool, live);
        QFETCH(QByteArray, content);
        QFETCH(int, minutesOld);
        QFETCH(int, claim);
        QTemporaryDir folder;
        const QString lockPath = folder.filePath(QStringLiteral("kavelin.lock"));
        // running claims only in the live rows; otherwise it holds nothing and the lock file is
        // whatever the test writes.
        FolderInstance running({folder.path()});
        if (live)
            QCOMPARE(running.claim(), FolderInstance::Claim::Ours);
        QFile lock(lockPath);
        // When live with no content, the file opens without Truncate (NotOpen adds no flag), so
        // the running copy's own content stays; otherwise it is emptied and replaced.
        QVERIFY(lock.open(QIODevice::ReadWrite | (live && content.isEmpty() ? QIODevice::NotOpen : QIODevice::Truncate)));
        QVERIFY(lock.write(content) == content.size() && lock.flush());
        // Backdates the modification time by minutesOld; for example, 60 gives an hour ago.
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesOld), QFileDevice::FileModificationTime));
        lock.close();

        FolderInstance later({folder.path()});
        QCOMPARE(int(later.claim()), claim);
        // A successful claim reports exactly one takeover, naming the lock file; a refused one
        // reports none.
        QCOMPARE(later.takenOver().size(), claim == int(FolderInstance::Claim::Ours) ? 1 : 0);
        if (claim == int(FolderInstance::Claim::Ours)) {
            QVERIFY(later.takenOver().first().contains(lockPath));
            // Once taken over, the lock is held by later, so a fresh instance finds it held.
            QCOMPARE(FolderInstance({folder.path()}).claim(), FolderInstance::Claim::HeldByAnother);
        } else {
            QCOMPARE(later.heldLockFile(), lockPath);
            // Only a live owner can be asked to raise its window.
            QCOMPARE(later.askOwnerToRaise(), live);
        }
    }

    void noLockWhereNoFolderCanBe()
    {
        QFile file(m_dir.filePath(QStringLiteral("soubor")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // soubor is a plain file, so soubor/cache can never be made; p3 is locked before that is
        // found.
        FolderInstance instance(paths({QStringLiteral("p3"), QStringLiteral("soubor/cache")}));
        QCOMPARE(instance.claim(), FolderInstance::Claim::NotPossible);
        QCOMPARE(instance.heldFolder(), m_dir.filePath(QStringLiteral("soubor/cache")));
        QVERIFY(!instance.problem().isEmpty());
        // p3, taken before, is free again.
        FolderInstance other(paths({QStringLiteral("p3")}));
        QCOMPARE(other.claim(), FolderInstance::Claim::Ours);
    }
};

QTEST_GUILESS_MAIN(TestFolderInstance)
#include "tst_folderinstance.moc"
