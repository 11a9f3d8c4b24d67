/*
 * Builds the controls for a reminder's schedule and moves their values to and from the record. The
 * constructor creates only the widgets its kind needs and leaves the other pointers null, so load
 * and store must be given the record type that matches the kind. Days and months count from 1 in
 * the records but from 0 in the combo boxes, with -1 for blank, so both directions shift by one.
 * The check should pass before storing, since blank controls are stored as 0.
 */
#include "RemindSchedulePanel.h"

#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

namespace {

const QString kDateMissing = QStringLiteral("请输入提醒日期");

// The grid takes ownership of the new layout; the pointer is returned only so that widgets can be
// added.
QHBoxLayout *row(QGridLayout *grid, int line)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(6);
    grid->addLayout(layout, line, 0);
    return layout;
}

} // namespace

// Item i shows first + i, so for 1 to 12 the index 11 shows "12". The index is cleared after
// filling because a combo box selects the first item added to an empty list.
QComboBox *NumberCombo(int first, int last, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    for (int n = first; n <= last; ++n)
        combo->addItem(QString::number(n));
    combo->setCurrentIndex(-1);
    return combo;
}

// An index outside the list gives a blank box. With 31 days, a stored day 0 arrives as -1 and a
// day 32 as 31, and both show blank.
void SetComboIndex(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// A daily or unknown kind gets an empty grid and no controls.
RemindSchedulePanel::RemindSchedulePanel(quint8 kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    switch (kind) {
    case RemindType::kTime: {
        m_startDate = new NullableDateEdit(this);
        m_startTime = new NullableTimeEdit(this);
        m_cnDate = new QCheckBox(QStringLiteral("农历"), this);
        QHBoxLayout *line = row(grid, 0);
        line->addWidget(new QLabel(QStringLiteral("日期"), this));
        line->addWidget(m_startDate);
        line->addWidget(m_startTime);
        line->addWidget(m_cnDate);
        line->addStretch();
        break;
    }
    case RemindType::kWeek: {
        // This order is the index order of m_weekDays, and both week overloads below list the
        // record's fields in the same order; a change here must be made there too.
        static const char *const names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期天"};
        auto *days = new QGridLayout;
        for (int i = 0; i < 7; ++i) {
            m_weekDays[i] = new QCheckBox(QString::fromUtf8(names[i]), this);
            // Four boxes to a row: index 3 (Thursday) lands in row 0, column 3, and index 4
            // (Friday) in row 1, column 0.
            days->addWidget(m_weekDays[i], i / 4, i % 4);
        }
        grid->addLayout(days, 0, 0);
        break;
    }
    // Both kinds share the day, the lunar calendar box and the lead days; the yearly one puts a
    // month in front.
    case RemindType::kMonth:
    case RemindType::kYear: {
        QHBoxLayout *line = row(grid, 0);
        if (kind == RemindType::kYear) {
            m_month = NumberCombo(1, 12, this);
            line->addWidget(m_month);
            line->addWidget(new QLabel(QStringLiteral("月"), this));
        }
        m_day = NumberCombo(1, 31, this);
        m_cnDate = new QCheckBox(QStringLiteral("农历"), this);
        line->addWidget(m_day);
        line->addWidget(new QLabel(QStringLiteral("日"), this));
        line->addWidget(m_cnDate);
        line->addStretch();
        m_preDays = new QSpinBox(this);
        // The spin box clamps to this range, so a stored 400 would show as 365.
        m_preDays->setRange(0, 365);
        QHBoxLayout *second = row(grid, 1);
        second->addWidget(new QLabel(QStringLiteral("提前几天开始提醒"), this));
        second->addWidget(m_preDays);
        second->addStretch();
        break;
    }
    default:
        break;
    }
}

// Both fields are cleared first, so a StartDate of 0 shows them empty. Otherwise the whole part is
// the day and the fraction the time: 45000.75 splits into day 45000 and 0.75, which is 18:00.
void RemindSchedulePanel::load(const TTimeRemind &remind)
{
    m_startDate->clearValue();
    m_startTime->clearValue();
    if (remind.StartDate > 0) {
        const double day = std::floor(remind.StartDate);
        m_startDate->setDate(day);
        m_startTime->setTime(remind.StartDate - day);
    }
    m_cnDate->setChecked(remind.IsCnDate);
}

void RemindSchedulePanel::load(const TWeekRemind &remind)
{
    const bool days[] = {remind.Mon, remind.Tues, remind.Wed, remind.Thurs, remind.Friday, remind.Sat, remind.Sun};
    for (int i = 0; i < 7; ++i)
        m_weekDays[i]->setChecked(days[i]);
}

void RemindSchedulePanel::load(const TMonthRemind &remind)
{
    SetComboIndex(m_day, remind.StartDay - 1);
    m_cnDate->setChecked(remind.IsCnDate);
    m_preDays->setValue(remind.PreDays);
}

void RemindSchedulePanel::load(const TYearRemind &remind)
{
    SetComboIndex(m_month, remind.StartMonth - 1);
    SetComboIndex(m_day, remind.StartDay - 1);
    m_cnDate->setChecked(remind.IsCnDate);
    m_preDays->setValue(remind.PreDays);
}

void RemindSchedulePanel::store(TTimeRemind &remind) const
{
    const TDateTime time = m_startTime->isEmpty() ? 0 : m_startTime->time();
    // Without a date the result is 0 even if a time was entered, and load shows that as empty
    // again. With a date but no time, the sum is the bare day.
    remind.StartDate = m_startDate->isEmpty() ? 0 : m_startDate->date() + time;
    remind.IsCnDate = m_cnDate->isChecked();
}

void RemindSchedulePanel::store(TWeekRemind &remind) const
{
    // Pointers to the fields let one loop write all seven.
    bool *days[] = {&remind.Mon, &remind.Tues, &remind.Wed, &remind.Thurs, &remind.Friday, &remind.Sat, &remind.Sun};
    for (int i = 0; i < 7; ++i)
        *days[i] = m_weekDays[i]->isChecked();
}

void RemindSchedulePanel::store(TMonthRemind &remind) const
{
    // A blank box has index -1 and gives 0, which load turns back into blank.
    remind.StartDay = m_day->currentIndex() + 1;
    remind.IsCnDate = m_cnDate->isChecked();
    remind.PreDays = m_preDays->value();
}

void RemindSchedulePanel::store(TYearRemind &remind) const
{
    remind.StartMonth = m_month->currentIndex() + 1;
    remind.StartDay = m_day->currentIndex() + 1;
    remind.IsCnDate = m_cnDate->isChecked();
    remind.PreDays = m_preDays->value();
}

// Stops at the first problem and names the control concerned; an empty result means the schedule
// is complete, as it is for a kind without controls.
RemindCheck RemindSchedulePanel::check() const
{
    switch (m_kind) {
    case RemindType::kTime:
        if (m_startDate->isEmpty() || m_startDate->date() <= 0)
            return {kDateMissing, m_startDate};
        if (m_startTime->isEmpty() || m_startTime->time() <= 0)
            return {QStringLiteral("请输入提醒时间"), m_startTime};
        break;
    case RemindType::kWeek:
        for (QCheckBox *day : m_weekDays) {
            if (day->isChecked())
                return {};
        }
        // No single box is at fault here, so no control is named.
        return {QStringLiteral("请选择提醒星期"), nullptr};
    case RemindType::kYear:
        if (m_month->currentIndex() < 0)
            return {kDateMissing, m_month};
        // A yearly reminder needs a day too, so it goes on into the monthly check.
        [[fallthrough]];
    case RemindType::kMonth:
        if (m_day->currentIndex() < 0)
            return {kDateMissing, m_day};
        break;
    default:
        break;
    }
    return {};
}
