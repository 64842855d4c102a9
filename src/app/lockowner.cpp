#include "app/lockowner.h"

#include <QList>
#include <QSysInfo>

LockOwner readLockOwner(const QByteArray &content)
{
    LockOwner owner;
    // A write cut short lacks its last line break or has zeros where the text would be.
    if (!content.endsWith('\n') || content.contains('\0'))
        return owner;
    const QList<QByteArray> lines = content.split('\n');
    bool number = false;
    const qint64 pid = lines.value(0).toLongLong(&number);
    const QString computer = QString::fromUtf8(lines.value(2)).trimmed();
    if (lines.size() < 4 || !number || pid <= 0 || computer.isEmpty())
        return owner;
    owner.pid = pid;
    owner.computer = computer;

    // The machine's id tells two computers of the same name apart, and one computer renamed
    // from itself; without it on either side, the name must do.
    const QByteArray machine = lines.value(3);
    const QByteArray ourMachine = QSysInfo::machineUniqueId();
    const bool here = !machine.isEmpty() && !ourMachine.isEmpty() ? machine == ourMachine
                                                                   : computer == QSysInfo::machineHostName();
    const QByteArray boot = lines.value(4);
    const QByteArray ourBoot = QSysInfo::bootUniqueId();
    if (!here)
        owner.where = LockOwner::Where::OtherComputer;
    else if (!boot.isEmpty() && !ourBoot.isEmpty() && boot != ourBoot)
        owner.where = LockOwner::Where::EarlierBoot;
    else
        owner.where = LockOwner::Where::ThisBoot;
    return owner;
}
