#pragma once

#include "SchedulerOptions.h"
#include "TFmModal.h"

#include <array>

class NullableTimeEdit;
class QCheckBox;
class QSpinBox;

// "日程选项": the time ruler and work time of the day views, and the work days.
class SchedulerOptionsDialog : public TFmModal
{
    Q_OBJECT
public:
    explicit SchedulerOptionsDialog(QWidget *owner = nullptr);

    void setOptions(const SchedulerOptions &options);
    // The shown options; a scale the ruler does not offer becomes the nearest
    // one it does.
    SchedulerOptions options() const;

    QSpinBox *scaleEdit() const { return m_scale; }
    QCheckBox *rulerMinutesBox() const { return m_rulerMinutes; }
    QCheckBox *workTimeOnlyBox() const { return m_workTimeOnly; }
    NullableTimeEdit *workStartEdit() const { return m_workStart; }
    NullableTimeEdit *workFinishEdit() const { return m_workFinish; }
    QCheckBox *dayBox(int qtDay) const { return m_days[qtDay - 1]; }

    void accept() override;

private:
    QSpinBox *m_scale;
    QCheckBox *m_rulerMinutes;
    QCheckBox *m_workTimeOnly;
    NullableTimeEdit *m_workStart;
    NullableTimeEdit *m_workFinish;
    std::array<QCheckBox *, 7> m_days{};
    SchedulerOptions m_shown; // what the dialog leaves as it was
};

// On OK options holds the choice and the result is true; otherwise options
// is left alone.
bool ExecuteSchedulerOptions(SchedulerOptions &options, QWidget *owner);
