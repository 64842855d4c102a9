#pragma once

#include "sniper/journal.h"

#include <QFileDevice>
#include <QHash>
#include <QString>

#include <functional>

// The record of one arming: a folder of its own under the records' folder, with the journal and
// the files the program keeps of the page. Events are written as they come, except while the
// record is held: during the bid nothing touches the disk, and everything goes out on release.
// Every file is written whole (a temporary file renamed over it), and every write is checked:
// the first that fails is told, once, through failed; the bid goes on whatever the disk does.
class BidRecord
{
public:
    BidRecord(const QString &recordsFolder, const QString &host, const QDateTime &armed,
              std::function<void(const QString &reason)> failed = {});

    QString folder() const { return m_folder; }
    // The journal as noted so far, whether or not it reached the disk.
    QByteArray journal() const { return m_journal; }
    // Why the record is incomplete on disk, in the user's words; empty while every write held.
    QString failure() const { return m_failure; }
    void note(const QString &event, const QJsonObject &fields = {}, std::optional<double> siteOffsetMs = {},
              const QDateTime &at = QDateTime::currentDateTime());
    // Kept for writing: written now, or on release while held.
    void keep(const QString &fileName, const QByteArray &content);
    void hold();
    void release();

private:
    void write(const QString &fileName, const QByteArray &content);
    void fail(const QString &reason);

    QString m_folder;
    std::function<void(const QString &)> m_failed;
    QString m_failure;
    QByteArray m_journal;
    QHash<QString, QByteArray> m_pending;
    bool m_held = false;
    bool m_journalPending = false;
};

// The user's words for a record that could not be written: its folder not made, or a file of it
// not written for the given error.
QString recordFolderFailure(const QString &folder);
QString recordFileFailure(const QString &path, QFileDevice::FileError error);

// Removes the records beyond the newest recordsKept in recordsFolder.
void pruneRecords(const QString &recordsFolder);
