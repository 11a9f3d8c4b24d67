/*
 * Edits a copy of the scheduler's options in a modal dialog and hands the result back once it is
 * accepted. setOptions fills the controls and keeps the given options in m_shown; options() starts
 * from that copy and overwrites what the controls hold. accept() commits the time edits first, so
 * ExecuteSchedulerOptions can read options() as soon as exec() returns. Ruler scales pass through
 * nearestScale on the way in and on the way out, so a number the ruler does not offer never leaves
 * the dialog.
 */
#include "SchedulerOptionsDialog.h"

#include "DateTimeUtils.h"
#include "DragPanel.h"
#include "NullableTimeEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// Monday comes first here and in kDayObjectNames: index i is Qt day i + 1, which dayBox() relies
// on when it looks up m_days[qtDay - 1].
const char *const kDayNames[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
const char *const kDayObjectNames[] = {"chkMonday", "chkTuesday", "chkWednesday", "chkThursday",
                                       "chkFriday", "chkSaturday", "chkSunday"};

// min_element keeps the first of equals and the scales descend, so a tie goes to the larger one:
// 45 is 15 away from both 60 and 30 and gives 60.
int nearestScale(int minutes)
{
    return *std::min_element(std::begin(SchedulerOptions::kRulerScales), std::end(SchedulerOptions::kRulerScales),
                             [minutes](int a, int b) { return std::abs(a - minutes) < std::abs(b - minutes); });
}

// Steps through the scales the time ruler offers.
class ScaleSpinBox : public QSpinBox
{
public:
    explicit ScaleSpinBox(QWidget *parent) : QSpinBox(parent)
    {
        // The list descends, so its last entry is the minimum and its first the maximum. Numbers
        // between two scales can still be typed.
        setRange(SchedulerOptions::kRulerScales[std::size(SchedulerOptions::kRulerScales) - 1],
                 SchedulerOptions::kRulerScales[0]);
        // Snaps a typed number once editing ends. setValue() from code does not emit
        // editingFinished, which is why options() snaps again.
        connect(this, &QSpinBox::editingFinished, this, [this] { setValue(nearestScale(value())); });
    }

    void stepBy(int steps) override
    {
        // The scales run from 60 down to 5.
        const auto &scales = SchedulerOptions::kRulerScales;
        // Signed, so that at - steps can drop below 0 before the clamp brings it back.
        const qsizetype count = qsizetype(std::size(scales));
        const qsizetype at = std::find(std::begin(scales), std::end(scales), nearestScale(value())) - std::begin(scales);
        // A step up lowers the index. From a typed 20 the position is that of 15, so one step up
        // gives 30; at 60 a further step up stays at 60.
        setValue(scales[std::clamp<qsizetype>(at - steps, 0, count - 1)]);
    }
};

} // namespace

SchedulerOptionsDialog::SchedulerOptionsDialog(QWidget *owner)
    : TFmModal(owner)
    , m_scale(new ScaleSpinBox(this))
    , m_rulerMinutes(new QCheckBox(QStringLiteral("在时间轴上显示分数"), this))
    , m_workTimeOnly(new QCheckBox(QStringLiteral("只显示工作时间"), this))
    , m_workStart(new NullableTimeEdit(this))
    , m_workFinish(new NullableTimeEdit(this))
{
    setObjectName(QStringLiteral("SchedulerOptionsDialog"));
    setWindowTitle(QStringLiteral("日程选项"));
    setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
                   & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    m_scale->setObjectName(QStringLiteral("edtMinuteInterval1"));
    m_rulerMinutes->setObjectName(QStringLiteral("chkShowMinute"));
    m_workTimeOnly->setObjectName(QStringLiteral("chkShowWorkTime"));
    m_workStart->setObjectName(QStringLiteral("teBegin"));
    m_workFinish->setObjectName(QStringLiteral("teEnd"));

    auto *dayBox = new QGroupBox(QStringLiteral("日视图"), this);
    auto *dayRows = new QGridLayout(dayBox);
    dayRows->addWidget(new QLabel(QStringLiteral("时间轴显示间隔(分)"), dayBox), 0, 0);
    dayRows->addWidget(m_scale, 0, 1);
    dayRows->addWidget(m_rulerMinutes, 1, 0, 1, 2);
    dayRows->addWidget(m_workTimeOnly, 2, 0, 1, 2);
    auto *workTime = new QHBoxLayout;
    workTime->addWidget(m_workStart);
    workTime->addWidget(new QLabel(QStringLiteral("至"), dayBox));
    workTime->addWidget(m_workFinish);
    dayRows->addWidget(new QLabel(QStringLiteral("工作时间"), dayBox), 3, 0);
    dayRows->addLayout(workTime, 3, 1);

    auto *weekBox = new QGroupBox(QStringLiteral("工作周视图"), this);
    auto *weekRows = new QGridLayout(weekBox);
    for (int i = 0; i < 7; ++i) {
        m_days[i] = new QCheckBox(QString::fromUtf8(kDayNames[i]), weekBox);
        m_days[i]->setObjectName(QLatin1String(kDayObjectNames[i]));
        // Four boxes to a row: i = 4, Friday, opens the second row at column 0.
        weekRows->addWidget(m_days[i], i / 4, i % 4);
    }

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(16, 14, 16, 14);
    rows->setSpacing(10);
    rows->addWidget(dayBox);
    rows->addWidget(weekBox);
    StackAbovePanel(this, rows, MakeOkCancelPanel(this).panel);
    // Needs the seven day boxes in place, as it writes to them. The size is fixed last, when the
    // filled layout can give its hint.
    setOptions(SchedulerOptions());
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

void SchedulerOptionsDialog::setOptions(const SchedulerOptions &options)
{
    // Kept whole, so that options() can fall back on it for an emptied time edit.
    m_shown = options;
    m_scale->setValue(nearestScale(options.timeScale));
    m_rulerMinutes->setChecked(options.showRulerMinutes);
    m_workTimeOnly->setChecked(options.workTimeOnly);
    m_workStart->setTime(DateTimeUtils::fromTime(options.workStart));
    m_workFinish->setTime(DateTimeUtils::fromTime(options.workFinish));
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        dayBox(day)->setChecked(options.isWorkDay(day));
}

SchedulerOptions SchedulerOptionsDialog::options() const
{
    SchedulerOptions o = m_shown;
    o.timeScale = nearestScale(m_scale->value());
    o.showRulerMinutes = m_rulerMinutes->isChecked();
    o.workTimeOnly = m_workTimeOnly->isChecked();
    // An emptied time edit keeps the time shown before.
    if (!m_workStart->isEmpty())
        o.workStart = DateTimeUtils::toTime(m_workStart->time());
    if (!m_workFinish->isEmpty())
        o.workFinish = DateTimeUtils::toTime(m_workFinish->time());
    // Rebuilt from zero, as the bits copied from m_shown would otherwise keep days that have been
    // unchecked since.
    o.workDays = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        if (dayBox(day)->isChecked())
            o.workDays |= SchedulerOptions::dayBit(day);
    }
    return o;
}

void SchedulerOptionsDialog::accept()
{
    m_workStart->commitText();
    m_workFinish->commitText();
    TFmModal::accept();
}

bool ExecuteSchedulerOptions(SchedulerOptions &options, QWidget *owner)
{
    SchedulerOptionsDialog dialog(owner);
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    options = dialog.options();
    return true;
}
