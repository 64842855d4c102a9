/*
 * Keeps the files of one arming in a folder created by the constructor. While the record is held,
 * note and keep only gather content; release writes everything that was gathered. Every write goes
 * through a single path that reports just the first failure and lets the caller carry on.
 */
#include "sniper/bidrecord.h"

#include "sniper/safewrite.h"

#include <QDir>

BidRecord::BidRecord(const QString &recordsFolder, const QString &host, const QDateTime &armed,
                     std::function<void(const QString &)> failed)
    : m_failed(std::move(failed))
{
    const QDir root(recordsFolder);
    QString name = recordFolderName(armed, host);
    // Two armings within a second get folders of their own.
    for (int n = 2; root.exists(name); ++n)
        name = recordFolderName(armed, host) + QStringLiteral("_%1").arg(n);
    m_folder = root.filePath(name);
    // If this fails, the object is still usable: its writes fail later, but only this first reason
    // is reported.
    if (!root.mkpath(name))
        fail(recordFolderFailure(m_folder));
}

void BidRecord::note(const QString &event, const QJsonObject &fields, std::optional<double> siteOffsetMs,
                     const QDateTime &at)
{
    // The whole journal is rewritten on every note, so the file always holds every event noted so
    // far.
    m_journal += journalLine(at, siteOffsetMs, event, fields);
    if (m_held)
        m_journalPending = true;
    else
        write(QStringLiteral("journal.jsonl"), m_journal);
}

void BidRecord::keep(const QString &fileName, const QByteArray &content)
{
    if (m_held)
        m_pending.insert(fileName, content);
    else
        write(fileName, content);
}

void BidRecord::hold()
{
    m_held = true;
}

void BidRecord::release()
{
    m_held = false;
    // Pending files are written in the hash's order, which is unspecified; the journal goes last.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        write(it.key(), it.value());
    m_pending.clear();
    if (std::exchange(m_journalPending, false))
        write(QStringLiteral("journal.jsonl"), m_journal);
}

void BidRecord::write(const QString &fileName, const QByteArray &content)
{
    // A record that cannot be written costs the bid nothing, but it is told.
    const QString path = QDir(m_folder).filePath(fileName);
    if (const std::optional<WriteFailure> failed = replaceFile(path, content))
        fail(recordFileFailure(path, failed->error));
}

void BidRecord::fail(const QString &reason)
{
    // Later failures are dropped, so the user is told only once.
    if (!m_failure.isEmpty())
        return;
    m_failure = reason;
    if (m_failed)
        m_failed(reason);
}

QString recordFolderFailure(const QString &folder)
{
    return QStringLiteral("Záznam příhozu se nepodařilo uložit: složku %1 nelze vytvořit.").arg(folder);
}

QString recordFileFailure(const QString &path, QFileDevice::FileError error)
{
    QString why;
    switch (error) {
    case QFileDevice::ResourceError:
        why = QStringLiteral("na disku není místo");
        break;
    case QFileDevice::PermissionsError:
        why = QStringLiteral("chybí oprávnění k zápisu");
        break;
    case QFileDevice::OpenError:
        why = QStringLiteral("soubor nelze otevřít");
        break;
    default:
        why = QStringLiteral("zápis selhal");
        break;
    }
    return QStringLiteral("Záznam příhozu se nepodařilo uložit: soubor %1 nelze zapsat (%2).").arg(path, why);
}

void pruneRecords(const QString &recordsFolder)
{
    QDir root(recordsFolder);
    // Which records count as beyond recordsKept is decided by recordsBeyond from the folder names
    // alone.
    for (const QString &name : recordsBeyond(root.entryList(QDir::Dirs | QDir::NoDotAndDotDot), recordsKept))
        QDir(root.filePath(name)).removeRecursively();
}
