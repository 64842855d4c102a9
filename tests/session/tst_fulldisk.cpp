/*
 * Checks what the queue store and the bid record do when a write finds no room on the disk. Each
 * test works inside a 64 KiB tmpfs mounted over the temporary folder. It then fills the mount with
 * a file larger than the mount itself, so the next write has nowhere to go.
 */
#include "filecontent.h"
#include "session/queuestore.h"
#include "sniper/bidrecord.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

class TestFullDisk : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Mounting needs privileges, so where it fails the whole case is skipped rather than run
        // on a disk that never fills.
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP(qPrintable(QStringLiteral("no 64 KiB tmpfs can be mounted here: ") + qt_error_string(errno)));
    }
    // MNT_DETACH unmounts even while something still holds the mount, so the temporary folder is
    // an ordinary folder again afterwards.
    void cleanupTestCase() { ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH); }

    void aQueueThatDoesNotFitKeepsItsFile()
    {
        QueueStore store(m_dir.filePath(QStringLiteral("fronta.json")));
        QCOMPARE(store.add({0, QStringLiteral("https://aukce.example/1"), {}, 2, 5, "150", false, {}, {}}, 1), QString());
        const QByteArray saved = fileContent(store.path());
        // 128 KiB cannot fit in 64 KiB, so this write must fail and leave the disk with no room.
        QVERIFY(!writeFile(m_dir.filePath(QStringLiteral("filler")), QByteArray(128 * 1024, 'x')));   // the disk full
        QSignalSpy notSaved(&store, &QueueStore::notSaved);
        store.remove(store.bids().first().id);
        QCOMPARE(notSaved.size(), 1);
        // The failed save must leave the earlier file whole, with the removed bid still in it,
        // instead of a truncated one.
        QVERIFY(saved.contains("aukce.example/1") && fileContent(store.path()) == saved);
    }

    void aRecordThatDoesNotFitIsTold()
    {
        QString told;
        BidRecord record(m_dir.path(), QStringLiteral("a"), QDateTime::currentDateTime(), [&](const QString &why) { told += why; });
        QVERIFY(!writeFile(m_dir.filePath(QStringLiteral("filler")), QByteArray(128 * 1024, 'x')));
        record.note(QStringLiteral("armed"));
        QVERIFY2(told.contains(QStringLiteral("na disku není místo")), qPrintable(told));
        QVERIFY(QDir(record.folder()).isEmpty());   // no empty journal left as if it were one
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
