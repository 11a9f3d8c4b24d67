#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGHUP (the desktop ending the session, kill, a closed
// terminal) turned into a signal on the GUI thread, so that the program can
// end as its own "退出程序" does instead of dying with its settings unsaved.
// The handler only writes a byte to a pipe; the rest runs in the event loop.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // The one watcher of the process; the handlers are installed on first use.
    static TerminationSignals &instance();

Q_SIGNALS:
    void received(int signalNumber);

private:
    TerminationSignals();
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
