#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The minute count of the rest reminder, without timers: each call is one
// minute that was either active (the user worked) or idle. After every
// WorkTimeRemind active minutes without a rest it answers the health notice;
// RestTimeRemind idle minutes in a row count as a rest and start again.
class RestMinuteCount
{
public:
    static constexpr int kDefaultWorkTime = 60;
    static constexpr int kDefaultRestTime = 5;

    // Values below 1 would leave the count with no notice moment (work) or
    // make every active minute a rest and a notice (rest): they fall back to
    // the defaults.
    void setTimes(int workTimeRemind, int restTimeRemind);
    int WorkTimeRemind() const { return m_workTime; }
    int RestTimeRemind() const { return m_restTime; }

    int ActiveMinutes() const { return m_activeMinutes; }
    int IdleMinutes() const { return m_idleMinutes; }

    // Counts one minute; the notice text when one is due in it.
    std::optional<QString> countMinute(bool active);

    // A minute was active when the user's last input came after the previous
    // tick: the idle time is shorter than the time since then. Without an
    // idle time nothing is known of the user and the minute is idle.
    static bool isActiveMinute(std::optional<qint64> idleMs, qint64 sinceLastTickMs);

    static QString NoticeText(int activeMinutes, int restMinutes);

private:
    int m_workTime = kDefaultWorkTime;
    int m_restTime = kDefaultRestTime;
    int m_activeMinutes = 0;
    int m_idleMinutes = 0;
};
