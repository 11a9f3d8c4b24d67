#pragma once

#include "AttachLauncher.h"
#include "AttachWatchRule.h"

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <functional>
#include <memory>

// What an attachment watch asks of the system. Called from the watch threads,
// so an implementation must be safe to use from several threads at once.
class FileUseProbe
{
public:
    virtual ~FileUseProbe();

    virtual bool isProcessRunning(qint64 pid) = 0;
    // Another process has the file open, or an office lock file
    // (".~lock.<name>#", "~$<name>") stands beside it.
    virtual bool isFileHeld(const QString &fileName) = 0;

    static std::shared_ptr<FileUseProbe> system();
};

// The pace of one watch thread: it blocks until the next look is due.
class WatchPacer
{
public:
    virtual ~WatchPacer();

    // False once stop() has been called; the thread then ends.
    virtual bool waitForPoll() = 0;
    virtual void stop() = 0;
    // Called by the thread as it ends, stopped or not.
    virtual void finished() {}
};

// Looks every interval; stop() ends the wait at once.
class TimedPacer : public WatchPacer
{
public:
    explicit TimedPacer(int intervalMs);

    bool waitForPoll() override;
    void stop() override;

private:
    const int m_intervalMs;
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_stopped = false;
};

// Everything a file monitor needs from outside; tests put fakes in.
struct AttachWatchServices
{
    std::shared_ptr<AttachLauncher> launcher;
    std::shared_ptr<FileUseProbe> probe;
    std::function<std::shared_ptr<WatchPacer>(const QString &id)> makePacer;
    AttachWatchRule::Limits limits;

    // xdg-open, the /proc scan with office lock files, a look every 500 ms.
    static AttachWatchServices system();
};
