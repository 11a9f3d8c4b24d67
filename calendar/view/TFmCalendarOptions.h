#pragma once

#include "SchedulerOptions.h"
#include "TFmModal.h"

class NullableTimeEdit;
class QCheckBox;
class QPushButton;
class QSpinBox;
class SchedulerControl;

// "日程选项": the time ruler and work time of the day view and the work days.
class TFmCalendarOptions : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmCalendarOptions(QWidget *owner = nullptr);

    void setOptions(const SchedulerOptions &options);
    // The options as shown; what the form does not show is taken from base.
    SchedulerOptions options(const SchedulerOptions &base) const;

    QSpinBox *edtMinuteInterval1() const { return m_interval; }
    QCheckBox *chkShowMinute() const { return m_showMinute; }
    QCheckBox *chkShowWorkTime() const { return m_workTimeOnly; }
    NullableTimeEdit *teBegin() const { return m_begin; }
    NullableTimeEdit *teEnd() const { return m_end; }
    // The box of a Qt::DayOfWeek, chkMonday … chkSunday.
    QCheckBox *dayBox(int day) const { return m_days[day - 1]; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

private:
    QSpinBox *m_interval;
    QCheckBox *m_showMinute;
    QCheckBox *m_workTimeOnly;
    NullableTimeEdit *m_begin;
    NullableTimeEdit *m_end;
    QCheckBox *m_days[7] = {};
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Shows the scheduler's options; on OK they are the scheduler's and the
// result is true, otherwise the scheduler is left as it was.
bool ExecuteCalendarOptions(SchedulerControl &Scheduler, QWidget *Owner = nullptr);

// [CalendarOptions] of LastCondition.ini: each key absent reads as current's
// value, except the work days: Monday to Friday are work days unless stored
// otherwise.
SchedulerOptions ReadCalendarOptions(const SchedulerOptions &current);
void WriteCalendarOptions(const SchedulerOptions &options);
