/*
 * Checks the choice of the program's folders as a pure function. Each row describes the machine in
 * a FolderFacts, chooseFolders turns it into AppFolders, and every field is compared with the
 * row's expectation. installed() and portable() build the two base cases, and rows change a few
 * fields of them. prepareFolders is then run against real temporary folders, to see the settings
 * beside a read-only program copied into the user's config folder. One more test ties the queue's
 * folder to the list of folders to lock.
 */
#include "app/appfolders.h"
#include "sniper/positions.h"
#include "session/queueserver.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Needed so FolderFacts can be used as a QTest data column.
Q_DECLARE_METATYPE(FolderFacts)

// Where the program keeps its files: beside itself when it runs from a build or a copied
// folder it can write to, in the user's folders when it is installed, whoever runs it.
class TestAppFolders : public QObject
{
    Q_OBJECT
private:
    // Base facts for a program in an unwritable /usr/bin, with its data folder given relative to
    // it; most rows start from these.
    static FolderFacts installed()
    {
        FolderFacts facts;
        facts.programDir = QStringLiteral("/usr/bin");
        facts.programDirWritable = false;
        facts.currentDir = QStringLiteral("/home/ann");
        facts.configLocation = QStringLiteral("/home/ann/.config/Kavelin");
        facts.dataLocation = QStringLiteral("/home/ann/.local/share/Kavelin");
        facts.installedDataDir = QStringLiteral("/usr/bin/../share/kavelin");
        return facts;
    }

    // A writable program folder with the version file beside it. The current folder differs from
    // the program's, so the rows can tell which one the profile goes under.
    static FolderFacts portable(const QString &programDir)
    {
        FolderFacts facts = installed();
        facts.programDir = programDir;
        facts.programDirWritable = true;
        facts.currentDir = QStringLiteral("/home/ann/work");
        facts.installedDataDir = programDir + QStringLiteral("/../share/kavelin");
        facts.versionBesideProgram = true;
        return facts;
    }

private slots:
    void chooseFolders_data()
    {
        QTest::addColumn<FolderFacts>("facts");
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("bidRecords");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("adopt");

        // Portable: the settings sit beside the program and the cache under the current folder,
        // yet bid records still go under the data location.
        QTest::newRow("build folder") << portable(QStringLiteral("/src/kavelin/build/bin")) << true
            << "/src/kavelin/build/bin" << "/home/ann/work/cache" << "/home/ann/.local/share/Kavelin/prihozy"
            << "/src/kavelin/build/bin/kavelin.txt" << "";

        // The version's folder is the data folder with .. resolved: /usr/bin/../share/kavelin
        // gives /usr/share/kavelin.
        QTest::newRow("installed") << installed() << false
            << "/home/ann/.config/Kavelin" << "/home/ann/.local/share/Kavelin/cache"
            << "/home/ann/.local/share/Kavelin/prihozy" << "/usr/share/kavelin/kavelin.txt" << "";

        FolderFacts firstStart = installed();
        firstStart.settingsBesideProgram = true;
        // Settings found only beside the program are named for adoption, while the user's config
        // folder still becomes the settings folder.
        QTest::newRow("installed over settings beside the program") << firstStart << false
            << "/home/ann/.config/Kavelin" << "/home/ann/.local/share/Kavelin/cache"
            << "/home/ann/.local/share/Kavelin/prihozy" << "/usr/share/kavelin/kavelin.txt"
            << "/usr/bin/nastaveni.ini";

        FolderFacts both = firstStart;
        both.settingsInConfig = true;
        // Once the user's own settings exist, nothing is adopted and they are kept.
        QTest::newRow("installed, the user's settings already there") << both << false
            << "/home/ann/.config/Kavelin" << "/home/ann/.local/share/Kavelin/cache"
            << "/home/ann/.local/share/Kavelin/prihozy" << "/usr/share/kavelin/kavelin.txt" << "";

        // Built here, used by the last row.
        FolderFacts unpacked = installed();
        unpacked.programDir = QStringLiteral("/tmp/look/usr/bin");
        unpacked.installedDataDir = QStringLiteral("/tmp/look/usr/bin/../share/kavelin");
        FolderFacts asRoot = installed();
        asRoot.programDirWritable = true;
        asRoot.currentDir = QStringLiteral("/root");
        asRoot.configLocation = QStringLiteral("/root/.config/Kavelin");
        asRoot.dataLocation = QStringLiteral("/root/.local/share/Kavelin");
        // A writable program folder alone does not make the copy portable. Without the version
        // beside it, root gets its own folders like any user.
        QTest::newRow("installed, run as root") << asRoot << false
            << "/root/.config/Kavelin" << "/root/.local/share/Kavelin/cache"
            << "/root/.local/share/Kavelin/prihozy" << "/usr/share/kavelin/kavelin.txt" << "";

        FolderFacts cmakeInstall = installed();
        cmakeInstall.programDir = QStringLiteral("/home/ann/opt/bin");
        cmakeInstall.programDirWritable = true;
        cmakeInstall.installedDataDir = QStringLiteral("/home/ann/opt/bin/../share/kavelin");
        QTest::newRow("installed into the user's own folder") << cmakeInstall << false
            << "/home/ann/.config/Kavelin" << "/home/ann/.local/share/Kavelin/cache"
            << "/home/ann/.local/share/Kavelin/prihozy" << "/home/ann/opt/share/kavelin/kavelin.txt" << "";

        FolderFacts readOnlyCopy = portable(QStringLiteral("/media/cd/kavelin"));
        readOnlyCopy.programDirWritable = false;
        // Not writable, so not portable, yet the version file is still read beside the program
        // rather than from the data folder.
        QTest::newRow("copied folder the user cannot write to") << readOnlyCopy << false
            << "/home/ann/.config/Kavelin" << "/home/ann/.local/share/Kavelin/cache"
            << "/home/ann/.local/share/Kavelin/prihozy" << "/media/cd/kavelin/kavelin.txt" << "";

        QTest::newRow("package unpacked elsewhere") << unpacked << false
            << "/home/ann/.config/Kavelin" << "/home/ann/.local/share/Kavelin/cache"
            << "/home/ann/.local/share/Kavelin/prihozy" << "/tmp/look/usr/share/kavelin/kavelin.txt" << "";
    }

    // The queue's folder, which the running copy locks, is the one the queue is kept in.
    void queueFolderIsTheQueuesOwn()
    {
        // Uses this machine's real facts, not a made-up row.
        const AppFolders folders = ::chooseFolders(currentFolderFacts(QStringLiteral("../share/kavelin")));
        QCOMPARE(folders.queueFolder, QFileInfo(QueueServer::defaultPath()).absolutePath());
        QVERIFY(foldersToLock(folders).contains(folders.queueFolder));
    }

    void chooseFolders()
    {
        QFETCH(FolderFacts, facts);
        const AppFolders folders = ::chooseFolders(facts);
        QTEST(folders.portable, "portable");
        QTEST(folders.settingsFolder, "settings");
        QTEST(folders.profileFolder, "profile");
        QTEST(folders.bidRecordsFolder, "bidRecords");
        QTEST(folders.versionFile, "version");
        QTEST(folders.settingsToAdopt, "adopt");
    }

    // The settings beside an installed program, which the user may not write, become the
    // user's own; an older copy never overwrites them.
    void prepareFolders_data()
    {
        QTest::addColumn<bool>("alreadyThere");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("first start") << false << QByteArray("[pozice]\nprihoz-x=10\n");
        // Settings already in the config folder win over the older ones beside the program.
        QTest::newRow("user's settings already there") << true << QByteArray("[pozice]\nprihoz-x=99\n");
    }

    void prepareFolders()
    {
        QFETCH(bool, alreadyThere);
        QFETCH(QByteArray, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString programDir = root.filePath(QStringLiteral("usr/bin"));
        QVERIFY(QDir().mkpath(programDir));
        QFile old(settingsPath(programDir));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[pozice]\nprihoz-x=10\n");
        old.close();
        // Read-only for everyone, as settings beside an installed program are to its user.
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        FolderFacts facts = installed();
        facts.programDir = programDir;
        facts.configLocation = root.filePath(QStringLiteral("config/Kavelin"));
        facts.dataLocation = root.filePath(QStringLiteral("data/Kavelin"));
        facts.settingsBesideProgram = true;
        if (alreadyThere) {
            QVERIFY(QDir().mkpath(facts.configLocation));
            QFile mine(settingsPath(facts.configLocation));
            // mine is closed when it leaves this scope, so its contents are on disk before
            // chooseFolders and prepareFolders run.
            QVERIFY(mine.open(QIODevice::WriteOnly));
            mine.write("[pozice]\nprihoz-x=99\n");
        }
        // Tells chooseFolders what the disk now holds: in the first row it adopts the old file, in
        // the second it adopts nothing.
        facts.settingsInConfig = alreadyThere;
        const AppFolders folders = ::chooseFolders(facts);

        // An empty string means no error.
        QCOMPARE(::prepareFolders(folders), QString());
        QVERIFY(QFileInfo(folders.profileFolder).isDir());
        QFile settings(settingsPath(folders.settingsFolder));
        // The copy is writable by its owner although its source was not.
        QVERIFY(settings.permissions() & QFile::WriteOwner);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), expected);
    }
};

QTEST_GUILESS_MAIN(TestAppFolders)
#include "tst_appfolders.moc"
