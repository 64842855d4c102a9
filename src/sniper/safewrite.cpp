/*
 * Replaces a file through a temporary in the same directory, using POSIX calls, and returns a
 * WriteFailure built from errno at the first step that fails. Symbolic links are resolved first,
 * so the rename lands on the link's target. The old mode bits are copied onto the temporary before
 * writing, and the temporary is unlinked on every failure after it was opened.
 */
#include "sniper/safewrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ENOSPC and EDQUOT give ResourceError, and EACCES, EPERM and EROFS give PermissionsError. Any
// other code keeps the caller's kind: EIO from fsync, for example, stays WriteError.
WriteFailure failure(int code, QFileDevice::FileError otherwise)
{
    QFileDevice::FileError error = otherwise;
    if (code == ENOSPC || code == EDQUOT)
        error = QFileDevice::ResourceError;
    else if (code == EACCES || code == EPERM || code == EROFS)
        error = QFileDevice::PermissionsError;
    return {error, QString::fromLocal8Bit(std::strerror(code))};
}

// All of the bytes, however many writes the system takes for them.
bool writeAll(int fd, const QByteArray &content)
{
    const char *data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes no bytes would loop forever, so it is reported as a full disk.
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

QString replacementPath(const QString &path, qint64 pid)
{
    return path + QStringLiteral(".tmp-") + QString::number(pid);
}

QString replacedPath(const QString &path)
{
    const QFileInfo info(path);
    // A link whose target is missing fails exists() and is returned unchanged.
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
}

std::optional<WriteFailure> replaceFile(const QString &path, const QByteArray &content, SpaceCheck space)
{
    const QString target = replacedPath(path);
    if (space == SpaceCheck::First) {
        // The old file stays until the new one is whole: the new one needs room beside it.
        const QStorageInfo storage(QFileInfo(target).absolutePath());
        // Room that cannot be learned lets the write go on, and a full disk then shows as a failed
        // write.
        if (storage.isValid() && storage.isReady() && storage.bytesAvailable() >= 0
            && storage.bytesAvailable() < content.size())
            return failure(ENOSPC, QFileDevice::ResourceError);
    }

    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray temporary =
        QFile::encodeName(replacementPath(target, QCoreApplication::applicationPid()));
    struct stat old;
    const bool existed = ::stat(targetName.constData(), &old) == 0;
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure(errno, QFileDevice::OpenError);
    // Permissions the writer cannot give (another owner's file) leave the new file at the default.
    if (existed)
        (void)::fchmod(fd, old.st_mode & 07777);
    const bool synced = writeAll(fd, content) && ::fsync(fd) == 0;
    // Saved before close, which may set errno anew: a failed write or sync reports its own cause,
    // and a failed close reports close's.
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        const WriteFailure why = failure(synced ? errno : writeErrno, QFileDevice::WriteError);
        ::unlink(temporary.constData());
        return why;
    }
    if (std::rename(temporary.constData(), targetName.constData()) != 0) {
        const WriteFailure why = failure(errno, QFileDevice::RenameError);
        ::unlink(temporary.constData());
        return why;
    }
    return std::nullopt;
}
