#pragma once

#include <QByteArray>
#include <QString>

// What a lock file says about the copy that wrote it. QLockFile writes one item a line: the
// process id, the program's name, the computer's name, the machine's id and the id of the
// machine's current boot.
struct LockOwner
{
    enum class Where {
        Unreadable,    // empty or garbled: its writing was cut short by a crash or a power loss
        ThisBoot,      // this computer since it last started: the process id still means something
        EarlierBoot,   // this computer before it started again: nothing that wrote it runs
        OtherComputer, // a folder shared over the network: its process cannot be looked at from here
    };
    Where where = Where::Unreadable;
    qint64 pid = 0;
    QString computer;
};

LockOwner readLockOwner(const QByteArray &content);
