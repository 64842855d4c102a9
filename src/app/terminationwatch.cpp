/*
 * Turns SIGTERM, SIGINT and SIGHUP into the requested signal on the Qt event loop. The handler
 * only writes a byte to one end of a Unix socket pair. A QSocketNotifier on the other end wakes
 * the loop, which drains the bytes and emits requested. The pair is file-scope, so one watch at a
 * time; the destructor restores default handling before closing both ends.
 */
#include "app/terminationwatch.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The handler may only write: one byte to the event loop's end of the pair.
int pair[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pair[0], &byte, 1);
}

constexpr int watched[] = {SIGTERM, SIGINT, SIGHUP};
} // namespace

TerminationWatch::TerminationWatch(QObject *parent)
    : QObject(parent)
{
    // If the pair cannot be made, no notifier or handler is installed and the signals keep their
    // default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    ::fcntl(pair[0], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Reads in chunks of 16 until a shorter read, so several bytes pending at one wake-up give
        // a single requested.
        while (::read(pair[1], bytes, sizeof bytes) == qint64(sizeof bytes)) {
        }
        emit requested();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls that the handler interrupts are restarted instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : watched)
        ::sigaction(signal, &action, nullptr);
}

TerminationWatch::~TerminationWatch()
{
    for (int signal : watched)
        ::signal(signal, SIG_DFL);
    delete m_notifier;
    ::close(pair[0]);
    ::close(pair[1]);
    pair[0] = pair[1] = -1;
}
