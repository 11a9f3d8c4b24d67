#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class DravelFrames;

// Plays one transition of the photo widget off the GUI thread: it advances
// the frames by a step, then waits the frame interval less the time the frame
// took, until the transition is complete or it is told to stop. Each frame
// and the end are reported by queued signals carrying the transition's serial
// number, so that a report that arrives after the transition was stopped is
// recognised as stale.
class TAnimateThread : public QThread
{
    Q_OBJECT
public:
    TAnimateThread(DravelFrames &frames, int serial, int step, int interval, QObject *parent = nullptr);

    bool Started() const { return m_started.loadAcquire(); }
    // Ends the run at the next frame, also out of its wait.
    void stop();

Q_SIGNALS:
    void stepped(int serial, int progress);
    void done(int serial);

protected:
    void run() override;

private:
    DravelFrames &m_frames;
    const int m_serial;
    const int m_step;
    const int m_interval;
    QAtomicInt m_started;
    QMutex m_waitLock;
    QWaitCondition m_wake;
    bool m_stop = false;
};
