#include "app/folderinstance.h"

#include "app/lockowner.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>

namespace {
using namespace std::chrono_literals;

// A copy on another computer cannot be looked at from here: what shows it alive is its lock's
// time, which it renews every minute. One not renewed for ten minutes is left by a copy that
// is gone (its computer lost power, or left the network); the margin covers clocks that differ
// between the computers by a few minutes.
constexpr auto lockRenewal = 1min;
constexpr auto silenceOfTheGone = 10min;
// QLockFile makes the file and writes its lines a moment later: an empty one may be that moment.
constexpr auto writingTime = 200ms;

// One spelling for every path that reaches the same folder.
QString samePath(const QString &folder)
{
    const QFileInfo info(folder);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
}

QString lockPathIn(const QString &folder)
{
    return QDir(samePath(folder)).filePath(QStringLiteral("kavelin.lock"));
}

std::optional<QByteArray> contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool processRunning(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Whether a copy on this computer listens for the folder. Reaching it is also its request to
// come to the front, which is what this copy asks of it next when it does answer.
bool ownerAnswers(const QString &folder)
{
    QLocalSocket socket;
    socket.connectToServer(instanceServerName(folder));
    if (!socket.waitForConnected(1000))
        return false;
    socket.disconnectFromServer();
    return true;
}

QString lockProblem(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::PermissionError:
        return QStringLiteral("do složky nelze zapisovat");
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("zámek nelze vytvořit");
}

// Why the lock that content describes is left by a copy that no longer runs; empty when the
// copy may still run. The file's own time is asked only of a copy on another computer.
QString leftoverReason(const QByteArray &content, const QString &path)
{
    const LockOwner owner = readLockOwner(content);
    switch (owner.where) {
    case LockOwner::Where::Unreadable:
        return content.isEmpty() ? QStringLiteral("byl prázdný") : QStringLiteral("byl nečitelný");
    case LockOwner::Where::EarlierBoot:
        return QStringLiteral("počítač se od jeho vytvoření spustil znovu");
    case LockOwner::Where::ThisBoot:
        if (processRunning(owner.pid))
            return {};
        return QStringLiteral("proces %1, který ho vytvořil, už neběží").arg(owner.pid);
    case LockOwner::Where::OtherComputer:
        break;
    }
    const auto silent = std::chrono::seconds(
        QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTimeUtc()));
    if (silent <= silenceOfTheGone)
        return {};
    return QStringLiteral("kopie na počítači %1 ho neobnovila %2 minut")
        .arg(owner.computer)
        .arg(std::chrono::duration_cast<std::chrono::minutes>(silent).count());
}
} // namespace

QString instanceServerName(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(samePath(folder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("kavelin-") + QString::fromLatin1(hash.left(32));
}

QString alreadyRunningText(const QString &folder, bool raised, const QString &lockFile, const QString &computer)
{
    QString text = QStringLiteral("Kavelin už běží a používá složku %1.").arg(QDir::toNativeSeparators(folder));
    if (raised)
        return text + QStringLiteral("\nJeho okno je teď v popředí.");
    if (!computer.isEmpty())
        text += QStringLiteral("\nPodle zámku běží na počítači %1; zámek, který ten počítač %2 minut "
                               "neobnoví, Kavelin převezme sám.")
                    .arg(computer)
                    .arg(std::chrono::minutes(silenceOfTheGone).count());
    return text + QStringLiteral("\nPokud Kavelin neběží, smažte soubor %1 a spusťte ho znovu.")
                      .arg(QDir::toNativeSeparators(lockFile));
}

QString lockImpossibleText(const QString &folder, const QString &problem)
{
    return QStringLiteral("Kavelin nelze spustit: složku %1 se nepodařilo zamknout (%2). Bez zámku by dvě "
                          "spuštěné kopie mohly přepisovat tatáž nastavení, frontu a záznamy příhozů.")
        .arg(QDir::toNativeSeparators(folder), problem);
}

FolderInstance::FolderInstance(const QStringList &folders, QObject *parent)
    : QObject(parent)
    , m_folders(folders)
{
    m_refresh.setInterval(lockRenewal);
    connect(&m_refresh, &QTimer::timeout, this, &FolderInstance::refresh);
}

FolderInstance::~FolderInstance()
{
    release();
}

QString FolderInstance::heldLockFile() const
{
    return m_heldFolder.isEmpty() ? QString() : lockPathIn(m_heldFolder);
}

FolderInstance::Claim FolderInstance::claim()
{
    release();
    m_takenOver.clear();
    m_holderComputer.clear();
    m_problem.clear();
    QStringList taken;
    for (const QString &folder : std::as_const(m_folders)) {
        m_heldFolder = folder;
        if (!QDir().mkpath(folder)) {
            m_problem = QStringLiteral("složku nelze vytvořit");
            release();
            return Claim::NotPossible;
        }
        const QString path = samePath(folder);
        if (taken.contains(path))
            continue;
        Held held;
        held.path = lockPathIn(path);
        held.lock = std::make_unique<QLockFile>(held.path);
        // Age alone never frees a lock: a copy may run for weeks. What wrote it decides.
        held.lock->setStaleLockTime(0);
        // QLockFile takes a lock of a process of this computer that ended on its own: what it
        // found is told all the same.
        const std::optional<QByteArray> found = contentOf(held.path);
        if (held.lock->tryLock(0)) {
            if (found) {
                const QString why = leftoverReason(*found, held.path);
                m_takenOver.append(QStringLiteral("Kavelin převzal zámek %1: %2.")
                                       .arg(QDir::toNativeSeparators(held.path),
                                            why.isEmpty() ? QStringLiteral("kopie, která ho vytvořila, už neběží") : why));
            }
        } else {
            const QLockFile::LockError error = held.lock->error();
            const TakeOver takeOver = error == QLockFile::LockFailedError
                                          ? takeOverLeftover(*held.lock, held.path, folder)
                                          : TakeOver::Failed;
            if (takeOver != TakeOver::Done) {
                release();
                if (takeOver == TakeOver::StillHeld)
                    return Claim::HeldByAnother;
                if (m_problem.isEmpty())
                    m_problem = lockProblem(error);
                return Claim::NotPossible;
            }
        }
        listen(held, folder);
        taken.append(path);
        m_held.push_back(std::move(held));
    }
    m_heldFolder.clear();
    m_refresh.start();
    return Claim::Ours;
}

// The lock at path is there and QLockFile did not take it: it may be held by a live copy, or
// be what QLockFile cannot judge (empty, garbled, another computer's).
FolderInstance::TakeOver FolderInstance::takeOverLeftover(QLockFile &lock, const QString &path,
                                                          const QString &folder)
{
    std::optional<QByteArray> seen = contentOf(path);
    if (seen && readLockOwner(*seen).where == LockOwner::Where::Unreadable) {
        QThread::msleep(std::chrono::milliseconds(writingTime).count());
        seen = contentOf(path);
    }
    if (!seen) // let go of meanwhile
        return lock.tryLock(0) ? TakeOver::Done : TakeOver::StillHeld;
    const QString why = whyGone(path, folder, *seen);
    if (why.isEmpty())
        return TakeOver::StillHeld;

    // Two copies that find the same leftover take turns, and each removes only what it judged.
    QLockFile turn(path + QStringLiteral(".prevzeti"));
    if (!turn.tryLock(0) || contentOf(path) != seen)
        return TakeOver::StillHeld;
    if (!QFile::remove(path)) {
        m_problem = QStringLiteral("zámek %1 zůstal po kopii, která už neběží, a nelze ho smazat; smažte ho "
                                   "a spusťte Kavelin znovu")
                        .arg(QDir::toNativeSeparators(path));
        return TakeOver::Failed;
    }
    if (!lock.tryLock(0))
        return TakeOver::StillHeld;
    m_takenOver.append(QStringLiteral("Kavelin převzal zámek %1: %2.").arg(QDir::toNativeSeparators(path), why));
    return TakeOver::Done;
}

// Why the copy that wrote content no longer runs; empty when it may. A copy on this computer
// that holds the folder answers on its socket whatever its file says (the computer's name and
// id may have changed since it started); one on another computer cannot be reached, and only its
// silence tells it is gone.
QString FolderInstance::whyGone(const QString &path, const QString &folder, const QByteArray &content)
{
    const LockOwner owner = readLockOwner(content);
    if (owner.where == LockOwner::Where::ThisBoot)
        return leftoverReason(content, path);
    if (ownerAnswers(folder))
        return {};
    const QString why = leftoverReason(content, path);
    if (why.isEmpty() && owner.where == LockOwner::Where::OtherComputer)
        m_holderComputer = owner.computer;
    return why;
}

void FolderInstance::listen(Held &held, const QString &folder)
{
    held.server = std::make_unique<QLocalServer>();
    connect(held.server.get(), &QLocalServer::newConnection, this, [this, server = held.server.get()] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            // The connection itself is the request.
            socket->disconnectFromServer();
            socket->deleteLater();
            emit raiseRequested();
        }
    });
    const QString name = instanceServerName(folder);
    // A socket still there was left by a copy that crashed: the lock is ours now.
    QLocalServer::removeServer(name);
    held.server->setSocketOptions(QLocalServer::UserAccessOption);
    // Should listening fail, this copy runs all the same; a later one only cannot raise it.
    held.server->listen(name);
}

// The locks' times say to a copy on another computer that this one still runs.
void FolderInstance::refresh()
{
    for (const Held &held : m_held)
        ::utimensat(AT_FDCWD, QFile::encodeName(held.path).constData(), nullptr, 0);
}

void FolderInstance::release()
{
    m_refresh.stop();
    // Servers first: a later copy that finds a lock free finds no stale socket of ours either.
    for (Held &held : m_held)
        held.server.reset();
    m_held.clear();
}

bool FolderInstance::askOwnerToRaise(int timeoutMs)
{
    if (m_heldFolder.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(instanceServerName(m_heldFolder));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}
