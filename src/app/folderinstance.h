#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

// One copy of the program per set of folders: the copy that runs holds a lock file in each
// folder it keeps files in (the profile, the settings, the queue, the records) and listens on a
// local socket for each, through which a later copy that would share any of them asks it to
// bring its window to the front. A lock left behind by a copy that no longer runs (a crash, a
// power loss, a computer that shares the folder over the network and went off) is taken over.
class FolderInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        Ours,           // this copy runs on every folder
        HeldByAnother,  // a running copy holds one of them (heldFolder())
        NotPossible,    // one of them cannot be locked (heldFolder(), problem())
    };

    // folders: the folders to lock, created when missing; one reached by two spellings counts once.
    explicit FolderInstance(const QStringList &folders, QObject *parent = nullptr);
    ~FolderInstance() override;

    // Takes every lock, also one left behind by a copy that no longer runs, and starts
    // listening. All or nothing: when one lock cannot be taken, those already taken are let go.
    Claim claim();
    // One line, in Czech, for each lock that claim() took over from a copy that no longer runs.
    QStringList takenOver() const { return m_takenOver; }
    // The folder that another copy holds or that could not be locked.
    QString heldFolder() const { return m_heldFolder; }
    // The lock file in heldFolder(), and the computer it names when that is another one.
    QString heldLockFile() const;
    QString holderComputer() const { return m_holderComputer; }
    // Why the folder could not be locked, in Czech.
    QString problem() const { return m_problem; }
    // Asks the copy that holds heldFolder() to bring its window to the front; false when it
    // could not be reached.
    bool askOwnerToRaise(int timeoutMs = 3000);

signals:
    // A later copy that would share a folder asks for the window.
    void raiseRequested();

private:
    struct Held
    {
        QString path;
        std::unique_ptr<QLockFile> lock;
        std::unique_ptr<QLocalServer> server;
    };
    enum class TakeOver { Done, StillHeld, Failed };
    TakeOver takeOverLeftover(QLockFile &lock, const QString &path, const QString &folder);
    QString whyGone(const QString &path, const QString &folder, const QByteArray &content);
    void listen(Held &held, const QString &folder);
    void refresh();
    void release();

    QStringList m_folders;
    std::vector<Held> m_held;
    QTimer m_refresh;
    QString m_heldFolder;
    QString m_holderComputer;
    QString m_problem;
    QStringList m_takenOver;
};

// The name of the local socket of the copy that holds folder: the same for every spelling of
// the folder's path, short enough for a socket address.
QString instanceServerName(const QString &folder);

// What a second copy tells the user before it ends; when the first one's window could not be
// raised, where the lock file lies (lockFile) and what to do, and the computer it names.
QString alreadyRunningText(const QString &folder, bool raised, const QString &lockFile, const QString &computer);

// What the error box says when folder cannot be locked.
QString lockImpossibleText(const QString &folder, const QString &problem);
