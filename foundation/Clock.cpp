#include "Clock.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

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

std::optional<QDateTime> fixedNow()
{
    ClockState &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.fixed)
        return s.fixedNow;
    return std::nullopt;
}

// Asked on every save: straight from the system time, without building a
// local QDateTime.
TDateTime systemNow()
{
    return DateTimeUtils::localFromEpochMSecs(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

QDateTime Clock::now()
{
    if (const std::optional<QDateTime> fixed = fixedNow())
        return *fixed;
    return QDateTime::currentDateTime();
}

TDateTime Clock::nowDateTime()
{
    if (const std::optional<QDateTime> fixed = fixedNow())
        return DateTimeUtils::fromQDateTime(*fixed);
    return systemNow();
}

QDate Clock::today()
{
    if (const std::optional<QDateTime> fixed = fixedNow())
        return fixed->date();
    return DateTimeUtils::toDate(systemNow());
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
