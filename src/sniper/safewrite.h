#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// The program's files (the settings, the queue, the records) are replaced whole: the new content
// goes to a temporary file beside the old one and takes its place only once all of it is on the
// disk. Whatever fails on the way, the old file stays as it was.

struct WriteFailure
{
    QFileDevice::FileError error = QFileDevice::WriteError;   // ResourceError: no room on the disk
    QString reason;                                            // the system's words
};

// Whether the room left on the disk is looked at before anything is written.
enum class SpaceCheck { None, First };

// Puts content at path (at the target of a symbolic link, not over the link), or says why not:
// every byte written, flushed and synced to the disk, and the temporary file renamed over the
// file. The file's permissions are kept.
std::optional<WriteFailure> replaceFile(const QString &path, const QByteArray &content,
                                        SpaceCheck space = SpaceCheck::None);

// The temporary file through which process pid replaces the file at path: beside it, named after
// it with ".tmp-" and the process number ("nastaveni.ini.tmp-4711").
QString replacementPath(const QString &path, qint64 pid);

// The file that a write replaces: the target of a symbolic link rather than the link.
QString replacedPath(const QString &path);
