#include "Clock.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct ClockState
{
    QMutex mutex;
    bool fixed = false;
    QDateTime fixedNow;
    quint64 fixedTick = 0;
};

ClockState &state()
{
    static ClockState s;
    return s;
}

quint64 systemTick()
{
    // The monotonic clock in milliseconds; like the Windows tick count it
    // starts near boot, so it is never 0 and differs between processes.
    QElapsedTimer timer;
    timer.start();
    return quint64(timer.msecsSinceReference());
}

} // namespace

QDateTime Clock::now()
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.fixed)
        return s.fixedNow;
    return QDateTime::currentDateTime();
}

TDateTime Clock::nowDateTime()
{
    return DateTimeUtils::fromQDateTime(now());
}

QDate Clock::today()
{
    return now().date();
}

quint64 Clock::tickCount()
{
    ClockState &s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (s.fixed)
            return s.fixedTick;
    }
    return systemTick();
}

void Clock::setNow(const QDateTime &fixed)
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.fixed)
        s.fixedTick = 1000000;
    s.fixed = true;
    s.fixedNow = fixed;
}

void Clock::advance(qint64 msecs)
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.fixed) {
        s.fixed = true;
        s.fixedNow = QDateTime::currentDateTime();
        s.fixedTick = 1000000;
    }
    s.fixedNow = s.fixedNow.addMSecs(msecs);
    if (msecs > 0)
        s.fixedTick += quint64(msecs);
}

void Clock::reset()
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    s.fixed = false;
    s.fixedNow = QDateTime();
    s.fixedTick = 0;
}

bool Clock::isFixed()
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.fixed;
}
