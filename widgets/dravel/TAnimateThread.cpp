/*
 * Moves a transition forward from a separate thread. Each pass checks for a stop, renders through
 * DravelFrames and reports the frame, and every way out of the loop ends in done.
 */
#include "TAnimateThread.h"

#include "DravelFrames.h"

#include <QElapsedTimer>
#include <QMutexLocker>

TAnimateThread::TAnimateThread(DravelFrames &frames, int serial, int step, int interval, QObject *parent)
    : QThread(parent)
    , m_frames(frames)
    , m_serial(serial)
    , m_step(step)
    , m_interval(interval)
{
}

void TAnimateThread::stop()
{
    QMutexLocker lock(&m_waitLock);
    m_stop = true;
    m_wake.wakeAll();
}

void TAnimateThread::run()
{
    m_started.storeRelease(1);
    for (;;) {
        {
            QMutexLocker lock(&m_waitLock);
            if (m_stop)
                break;
        }
        if (!m_frames.running())
            break;
        QElapsedTimer took;
        took.start();
        const int progress = DravelFrames::advance(m_frames.progress(), m_step);
        if (m_frames.setProgress(progress))
            Q_EMIT stepped(m_serial, progress);
        if (progress >= 100)
            break;
        // Slow frames shorten the wait instead of stretching the transition.
        const qint64 rest = m_interval - took.elapsed();
        // The flag is tested under the same lock that stop takes, so a wake-up cannot slip in
        // between test and wait. An interval of 80 ms and a frame of 30 leave a wait of 50.
        QMutexLocker lock(&m_waitLock);
        if (!m_stop && rest > 0)
            m_wake.wait(&m_waitLock, QDeadlineTimer(rest));
    }
    Q_EMIT done(m_serial);
}
