#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <functional>

// Calls its tick callback every TickInterval milliseconds until stopped.
// An exception of the callback is swallowed: it never ends the thread.
class TEmailTriggerThread : public QThread
{
    Q_OBJECT
public:
    explicit TEmailTriggerThread(std::function<void()> tick, QObject *parent = nullptr);
    ~TEmailTriggerThread() override;

    void setTickInterval(int msecs);
    int TickInterval() const;

    // Ends the wait at once (without a tick) and the loop after it.
    void Stop();

protected:
    void run() override;

private:
    std::function<void()> m_tick;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_terminated = false;
    int m_tickInterval = 1000;
};
