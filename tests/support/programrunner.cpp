/*
 * Runs the built program as a separate process whose configuration and data folders lie in a
 * temporary directory of its own, then drives its windows from outside through the xsession
 * helpers and wmctrl and collects its exit code. The constructor only prepares the environment,
 * and start() hands it to the process. Any change through environment() or shareUserFolders must
 * therefore come before start(). The destructor kills a process that is still running.
 */
#include "programrunner.h"

#include "xsession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

ProgramRunner::ProgramRunner(const QString &program, const QString &workingDirectory)
    : m_program(program)
    , m_environment(QProcessEnvironment::systemEnvironment())
{
    m_process.setWorkingDirectory(workingDirectory);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Both variables point into m_userFolders, which exists as long as the runner does.
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_userFolders.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_userFolders.filePath(QStringLiteral("data")));
}

QString ProgramRunner::dataFolder() const
{
    // The folder is derived from XDG_DATA_HOME at call time, so after shareUserFolders it names
    // the other runner's folder.
    return QDir(m_environment.value(QStringLiteral("XDG_DATA_HOME"))).filePath(QStringLiteral("Kavelin"));
}

void ProgramRunner::shareUserFolders(const ProgramRunner &other)
{
    for (const QString &name : {QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("XDG_DATA_HOME")})
        m_environment.insert(name, other.m_environment.value(name));
}

ProgramRunner::~ProgramRunner()
{
    // The kill is followed by a wait of up to 5 s, so the process has ended by the time the runner
    // is gone.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void ProgramRunner::start()
{
    m_process.setProcessEnvironment(m_environment);
    m_process.start(m_program, {});
    // The result is not checked. A failed start shows up later when waitForWindow finds the
    // process not running and returns empty.
    m_process.waitForStarted(10000);
}

QString ProgramRunner::waitForWindow(const QString &title, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Polls every 100 ms, and gives up as soon as the process has ended, so a crash does not cost
    // the whole timeout.
    while (!deadline.hasExpired()) {
        const QStringList found = xsession::windows(title);
        if (!found.isEmpty())
            return found.first();
        if (m_process.state() == QProcess::NotRunning)
            return {};
        QThread::msleep(100);
    }
    return {};
}

int ProgramRunner::windowCount(const QString &title)
{
    return int(xsession::windows(title).size());
}

void ProgramRunner::typeAddress(const QString &window, const QString &text)
{
    xsession::activate(window);
    // The address box spans the top of the window's left part.
    xsession::click(xsession::geometry(window).topLeft() + QPoint(100, 10));
    xsession::keys({QStringLiteral("ctrl+a")});
    xsession::type(text);
    xsession::keys({QStringLiteral("Return")});
}

void ProgramRunner::closeWindow(const QString &window)
{
    QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), window});
}

int ProgramRunner::waitForExit(int timeoutMs)
{
    // A timeout and a crash both give -1; otherwise the result is the program's own exit code.
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

QString ProgramRunner::copyProgram(const QString &program, const QString &folder)
{
    const QFileInfo built(program);
    const QDir from = built.absoluteDir();
    const QDir to(folder);
    // Copying stops at the first file that fails, and QFile::copy also fails when the target
    // already exists.
    for (const QString &name : {built.fileName(), QStringLiteral("libzorvan.so"), QStringLiteral("kavelin.txt")}) {
        if (!QFile::copy(from.filePath(name), to.filePath(name)))
            return {};
    }
    return to.filePath(built.fileName());
}
