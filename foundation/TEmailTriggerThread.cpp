#include "TEmailTriggerThread.h"

TEmailTriggerThread::TEmailTriggerThread(std::function<void()> tick, QObject *parent)
    : QThread(parent)
    , m_tick(std::move(tick))
{
}

TEmailTriggerThread::~TEmailTriggerThread()
{
    Stop();
    wait();
}

void TEmailTriggerThread::setTickInterval(int msecs)
{
    QMutexLocker lock(&m_mutex);
    m_tickInterval = msecs;
    // The wait in progress starts again with the new interval.
    m_wake.wakeAll();
}

int TEmailTriggerThread::TickInterval() const
{
    QMutexLocker lock(&m_mutex);
    return m_tickInterval;
}

void TEmailTriggerThread::Stop()
{
    QMutexLocker lock(&m_mutex);
    m_terminated = true;
    m_wake.wakeAll();
}

void TEmailTriggerThread::run()
{
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            if (m_terminated)
                return;
            const bool woken = m_wake.wait(&m_mutex, QDeadlineTimer(m_tickInterval));
            if (m_terminated)
                return;
            if (woken)
                continue;
        }
        try {
            if (m_tick)
                m_tick();
        } catch (...) {
        }
    }
}
