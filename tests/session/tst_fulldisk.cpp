#include "filecontent.h"
#include "session/queuestore.h"
#include "sniper/bidrecord.h"
#include "sniper/countdown.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// The program's files on a disk that is full: a small tmpfs of its own, which only root can mount.
class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP(qPrintable(QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))));
        m_mounted = true;
    }

    void cleanupTestCase()
    {
        if (m_mounted)
            QVERIFY(::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH) == 0);
    }

    void cleanup() { QFile::remove(filler()); }

    void aRecordThatDoesNotFitIsTold()
    {
        QStringList told;
        BidRecord record(m_dir.path(), QStringLiteral("aukce.example"), QDateTime(QDate(2026, 1, 1), QTime(10, 0)),
                         [&told](const QString &reason) { told.append(reason); });
        fillDisk();
        record.note(QStringLiteral("armed"));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("na disku není místo")), qPrintable(told.first()));
        QVERIFY(QDir(record.folder()).isEmpty());   // no empty journal left as if it were one
    }

    void aQueueThatDoesNotFitKeepsItsFile()
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("fronta.json"));
        QueueStore store(path);
        const double now = toDays(QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
        store.load(now, QDateTime::currentDateTime());
        for (const QString &item : {QStringLiteral("1"), QStringLiteral("2")}) {
            QueuedBid bid;
            bid.url = QStringLiteral("https://aukce.example/") + item;
            bid.end = now + item.toInt() / 24.0;
            bid.seconds = 5;
            bid.amount = QStringLiteral("150");
            QCOMPARE(store.add(bid, now), QString());
        }
        const QByteArray saved = fileContent(path);
        QVERIFY(!saved.isEmpty());
        fillDisk();
        QSignalSpy notSaved(&store, &QueueStore::notSaved);
        store.remove(store.bids().first().id);
        QCOMPARE(notSaved.size(), 1);
        QCOMPARE(fileContent(path), saved);
        QCOMPARE(store.bids().size(), 1);
    }

private:
    QString filler() const { return QDir(m_dir.path()).filePath(QStringLiteral("filler")); }

    void fillDisk()
    {
        QFile file(filler());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (file.write(block) == block.size()) {
        }
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
