#include "app/folderinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace {
// One spelling for every path that reaches the same folder.
QString samePath(const QString &folder)
{
    const QFileInfo info(folder);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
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
} // namespace

QString instanceServerName(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(samePath(folder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("kavelin-") + QString::fromLatin1(hash.left(32));
}

QString alreadyRunningText(const QString &folder, bool raised)
{
    QString text = QStringLiteral("Kavelin už běží a používá složku %1.").arg(QDir::toNativeSeparators(folder));
    if (raised)
        text += QStringLiteral("\nJeho okno je teď v popředí.");
    return text;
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
}

FolderInstance::~FolderInstance()
{
    release();
}

FolderInstance::Claim FolderInstance::claim()
{
    release();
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
        held.lock = std::make_unique<QLockFile>(QDir(path).filePath(QStringLiteral("kavelin.lock")));
        // Only the copy's own end makes the lock free: age alone never does.
        held.lock->setStaleLockTime(0);
        if (!held.lock->tryLock(0)) {
            const QLockFile::LockError error = held.lock->error();
            release();
            if (error == QLockFile::LockFailedError)
                return Claim::HeldByAnother;
            m_problem = lockProblem(error);
            return Claim::NotPossible;
        }
        listen(held, folder);
        taken.append(path);
        m_held.push_back(std::move(held));
    }
    m_heldFolder.clear();
    return Claim::Ours;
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

void FolderInstance::release()
{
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
