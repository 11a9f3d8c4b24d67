/*
 * Carries SIGTERM and SIGHUP out of the signal handler through a non-blocking pipe: onSignal
 * writes the signal number as one byte, the notifier wakes readPipe in the event loop, and that
 * emits received once for each byte.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int signalNumber)
{
    // write may change errno, and the interrupted code must find its own value again.
    const int saved = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals &TerminationSignals::instance()
{
    // Lives to the end of the process: the handlers may fire at any time.
    static auto *watcher = new TerminationSignals;
    return *watcher;
}

TerminationSignals::TerminationSignals()
{
    // The pipe comes before the handlers; if it cannot be made, both signals keep their previous
    // action.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void TerminationSignals::readPipe()
{
    char bytes[16];
    ssize_t count = 0;
    // Reads until the non-blocking pipe is empty, so signals that arrived together are all
    // delivered.
    while ((count = ::read(g_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT received(int(bytes[i]));
    }
}
