#pragma once

#include <QTime>
#include <QVariant>

#include <functional>

// How the day views of a scheduler are laid out.
struct SchedulerOptions
{
    static constexpr int kRulerScales[] = {60, 30, 15, 10, 6, 5};

    int timeScale = 30;            // minutes per row of the time ruler
    bool showRulerMinutes = false; // the ruler labels each row, not only the hours
    bool workTimeOnly = false;
    QTime workStart = QTime(8, 0);
    QTime workFinish = QTime(17, 0);
    int workDays = 0x1f; // bit (day - 1) per Qt::DayOfWeek; Monday to Friday

    static int dayBit(int day) { return 1 << (day - 1); }
    bool isWorkDay(int day) const { return (workDays & dayBit(day)) != 0; }

    // A scale the ruler does not offer becomes 30 minutes; a work time that
    // ends before it starts is not a work time, so the whole day is shown.
    SchedulerOptions sanitized() const;
    // The minutes of the day that the time ruler shows, [first, last).
    int firstShownMinute() const;
    int lastShownMinute() const;

    // Kept under the keys "TimeScale", "TimeRulerMinutes", "WorkTimeOnly",
    // "WorkStart", "WorkFinish" (QTime) and "Monday" .. "Sunday" (work day).
    using ReadValue = std::function<QVariant(const QString &key, const QVariant &fallback)>;
    using WriteValue = std::function<void(const QString &key, const QVariant &value)>;
    // A key that is absent keeps the current value; absent days are Monday to
    // Friday. The result is sanitized.
    void load(const ReadValue &read);
    void store(const WriteValue &write) const;

    friend bool operator==(const SchedulerOptions &, const SchedulerOptions &) = default;
};
