/*
 * Moves the scheduler's display options between three places: a SchedulerOptions value, the
 * controls of a modal form and an ini section. ExecuteCalendarOptions fills the form from the
 * scheduler, runs it and on OK hands the edited value back. ReadCalendarOptions and
 * WriteCalendarOptions convert the same fields to and from the ini section, and
 * ExecuteCalendarOptions calls neither, so storing is the caller's step. Form and ini code share
 * one table of weekdays, indexed by Qt::DayOfWeek minus one.
 */
#include "TFmCalendarOptions.h"

#include "DragPanel.h"
#include "NullableTimeEdit.h"
#include "PublicFunc.h"
#include "SchedulerControl.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Reading and writing must use the same section, or stored options would not be found again.
const QString kSection = QStringLiteral("CalendarOptions");

// Ties a weekday's check box to its ini entry. The caption is decoded as UTF-8, while box and key
// go through QLatin1String and so must stay plain ASCII. Changing a key makes values already
// stored under the old one unreadable.
struct DayName
{
    const char *box;
    const char *caption;
    const char *key;
};
// Indexed by Qt::DayOfWeek - 1.
const DayName kDays[7] = {
    {"chkMonday", "星期一", "Monday"},     {"chkTuesday", "星期二", "Tuesday"},   {"chkWednesday", "星期三", "Wednesday"},
    {"chkThursday", "星期四", "Thursday"}, {"chkFriday", "星期五", "Friday"},     {"chkSaturday", "星期六", "Saturday"},
    {"chkSunday", "星期日", "Sunday"},
};

} // namespace

// Builds all controls, including the seven day boxes that dayBox() hands out, so setOptions can be
// called as soon as the constructor returns.
TFmCalendarOptions::TFmCalendarOptions(QWidget *owner)
    : TFmModal(owner)
    , m_interval(new QSpinBox(this))
    , m_showMinute(new QCheckBox(QStringLiteral("在时间轴上显示分数"), this))
    , m_workTimeOnly(new QCheckBox(QStringLiteral("只显示工作时间"), this))
    , m_begin(new NullableTimeEdit(this))
    , m_end(new NullableTimeEdit(this))
{
    setObjectName(QStringLiteral("TFmCalendarOptions"));
    setWindowTitle(QStringLiteral("日程选项"));
    m_interval->setObjectName(QStringLiteral("edtMinuteInterval1"));
    // The spin box clamps what it is given: a timeScale of 0 is shown as 1, and options() then
    // returns 1.
    m_interval->setRange(1, 60);
    m_showMinute->setObjectName(QStringLiteral("chkShowMinute"));
    m_workTimeOnly->setObjectName(QStringLiteral("chkShowWorkTime"));
    m_begin->setObjectName(QStringLiteral("teBegin"));
    m_end->setObjectName(QStringLiteral("teEnd"));

    auto *dayGroup = new QGroupBox(QStringLiteral("日视图"), this);
    auto *intervalRow = new QHBoxLayout;
    intervalRow->addWidget(new QLabel(QStringLiteral("时间轴显示间隔(分)"), dayGroup));
    intervalRow->addWidget(m_interval);
    intervalRow->addStretch();
    auto *workRow = new QHBoxLayout;
    workRow->addWidget(m_workTimeOnly);
    workRow->addWidget(m_begin);
    workRow->addWidget(new QLabel(QStringLiteral("-"), dayGroup));
    workRow->addWidget(m_end);
    workRow->addStretch();
    auto *dayRows = new QVBoxLayout(dayGroup);
    dayRows->addLayout(intervalRow);
    dayRows->addWidget(m_showMinute);
    dayRows->addLayout(workRow);

    auto *weekGroup = new QGroupBox(QStringLiteral("工作周视图"), this);
    auto *weekGrid = new QGridLayout(weekGroup);
    for (int i = 0; i < 7; ++i) {
        m_days[i] = new QCheckBox(QString::fromUtf8(kDays[i].caption), weekGroup);
        m_days[i]->setObjectName(QLatin1String(kDays[i].box));
        // Four boxes to a row: Thursday (i = 3) ends row 0, Friday (i = 4) starts row 1, and
        // Sunday (i = 6) lands in row 1, column 2.
        weekGrid->addWidget(m_days[i], i / 4, i % 4);
    }

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(16, 16, 16, 12);
    rows->addWidget(dayGroup);
    rows->addWidget(weekGroup);

    const OkCancelPanel panel = MakeOkCancelPanel(this);
    m_ok = panel.ok;
    m_cancel = panel.cancel;
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    StackAbovePanel(this, rows, panel.panel);
    // Comes last because the size hint depends on the finished layout. The width is at least 400,
    // and the height is whatever the content needs.
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
}

void TFmCalendarOptions::setOptions(const SchedulerOptions &options)
{
    m_interval->setValue(options.timeScale);
    m_showMinute->setChecked(options.showRulerMinutes);
    m_workTimeOnly->setChecked(options.workTimeOnly);
    m_begin->setTime(DateTimeUtils::fromTime(options.workStart));
    m_end->setTime(DateTimeUtils::fromTime(options.workFinish));
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        dayBox(day)->setChecked(options.isWorkDay(day));
}

SchedulerOptions TFmCalendarOptions::options(const SchedulerOptions &base) const
{
    // Starting from base keeps the fields that have no control here.
    SchedulerOptions options = base;
    options.timeScale = m_interval->value();
    options.showRulerMinutes = m_showMinute->isChecked();
    options.workTimeOnly = m_workTimeOnly->isChecked();
    // A time edit left empty keeps base's time instead of turning "no date" into a time of day.
    // Start and finish are tested separately, so clearing one does not affect the other.
    if (!DateTimeUtils::isNoDate(m_begin->time()))
        options.workStart = DateTimeUtils::toTime(m_begin->time());
    if (!DateTimeUtils::isNoDate(m_end->time()))
        options.workFinish = DateTimeUtils::toTime(m_end->time());
    // The bits are only added below, so base's days must be cleared first; otherwise an unticked
    // day would remain a work day. With no box ticked the result stays 0.
    options.workDays = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        if (dayBox(day)->isChecked())
            options.workDays |= SchedulerOptions::dayBit(day);
    }
    return options;
}

bool ExecuteCalendarOptions(SchedulerControl &Scheduler, QWidget *Owner)
{
    TFmCalendarOptions dialog(Owner);
    dialog.setOptions(Scheduler.options());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The options are fetched again after the dialog closes, so fields the form does not show come
    // from the scheduler's state at that moment, not from when the form was opened.
    Scheduler.setOptions(dialog.options(Scheduler.options()));
    return true;
}

SchedulerOptions ReadCalendarOptions(const SchedulerOptions &current)
{
    SchedulerOptions options = current;
    options.timeScale = ReadIniInteger(kSection, QStringLiteral("TimeScale"), current.timeScale);
    options.showRulerMinutes = ReadIniBool(kSection, QStringLiteral("TimeRulerMinutes"), current.showRulerMinutes);
    options.workTimeOnly = ReadIniBool(kSection, QStringLiteral("WorkTimeOnly"), current.workTimeOnly);
    // Work times are stored as TDateTime values, so the default is converted before the read and
    // the result converted back to a time below.
    const TDateTime start = ReadIniDateTime(kSection, QStringLiteral("WorkStart"), DateTimeUtils::fromTime(current.workStart));
    const TDateTime finish = ReadIniDateTime(kSection, QStringLiteral("WorkFinish"), DateTimeUtils::fromTime(current.workFinish));
    options.workStart = DateTimeUtils::toTime(start);
    options.workFinish = DateTimeUtils::toTime(finish);
    // Rebuilt from the seven keys alone; current.workDays has no influence, not even as a default.
    options.workDays = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        // Qt numbers Monday as 1, hence day - 1 for the table. The default is true for days 1 to 5
        // and false for 6 and 7.
        if (ReadIniBool(kSection, QLatin1String(kDays[day - 1].key), day <= Qt::Friday))
            options.workDays |= SchedulerOptions::dayBit(day);
    }
    return options;
}

void WriteCalendarOptions(const SchedulerOptions &options)
{
    WriteIniInteger(kSection, QStringLiteral("TimeScale"), options.timeScale);
    WriteIniBool(kSection, QStringLiteral("TimeRulerMinutes"), options.showRulerMinutes);
    WriteIniBool(kSection, QStringLiteral("WorkTimeOnly"), options.workTimeOnly);
    WriteIniDateTime(kSection, QStringLiteral("WorkStart"), DateTimeUtils::fromTime(options.workStart));
    WriteIniDateTime(kSection, QStringLiteral("WorkFinish"), DateTimeUtils::fromTime(options.workFinish));
    // Days off are written too, as false. If Monday's key were left out when it is not a work day,
    // the next read would fall back to true and make it one again.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        WriteIniBool(kSection, QLatin1String(kDays[day - 1].key), options.isWorkDay(day));
}
