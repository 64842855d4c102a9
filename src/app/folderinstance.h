#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One copy of the program per set of folders: the copy that runs holds a lock file in each
// folder it keeps files in (the profile, the settings, the queue, the records) and listens on a
// local socket for each, through which a later copy that would share any of them asks it to
// bring its window to the front.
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

    // Takes every lock, also one left behind by a copy that crashed, and starts listening. All
    // or nothing: when one lock cannot be taken, those already taken are let go.
    Claim claim();
    // The folder that another copy holds or that could not be locked.
    QString heldFolder() const { return m_heldFolder; }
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
        std::unique_ptr<QLockFile> lock;
        std::unique_ptr<QLocalServer> server;
    };
    void listen(Held &held, const QString &folder);
    void release();

    QStringList m_folders;
    std::vector<Held> m_held;
    QString m_heldFolder;
    QString m_problem;
};

// The name of the local socket of the copy that holds folder: the same for every spelling of
// the folder's path, short enough for a socket address.
QString instanceServerName(const QString &folder);

// What a second copy tells the user before it ends.
QString alreadyRunningText(const QString &folder, bool raised);

// What the error box says when folder cannot be locked.
QString lockImpossibleText(const QString &folder, const QString &problem);
