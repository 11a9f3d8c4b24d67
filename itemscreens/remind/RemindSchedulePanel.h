#pragma once

#include "DataInterface.h"
#include "RemindCheck.h"

#include <QWidget>

class NullableDateEdit;
class NullableTimeEdit;
class QCheckBox;
class QComboBox;
class QSpinBox;

// The controls of one reminder kind that say when it fires: the date and
// time of a one-time reminder, the week days of a weekly one, the day of a
// monthly one, the month and day of a yearly one (a daily one has none).
class RemindSchedulePanel : public QWidget
{
    Q_OBJECT
public:
    explicit RemindSchedulePanel(quint8 kind, QWidget *parent = nullptr);

    quint8 kind() const { return m_kind; }

    void load(const TTimeRemind &remind);
    void load(const TWeekRemind &remind);
    void load(const TMonthRemind &remind);
    void load(const TYearRemind &remind);
    void store(TTimeRemind &remind) const;
    void store(TWeekRemind &remind) const;
    void store(TMonthRemind &remind) const;
    void store(TYearRemind &remind) const;

    // The kind's own checks: one-time date then time of day, a week day,
    // the month (yearly) and the day.
    RemindCheck check() const;

    NullableDateEdit *edtStartDate() const { return m_startDate; }
    NullableTimeEdit *edtStartTime() const { return m_startTime; }
    QCheckBox *chkCnDate() const { return m_cnDate; }
    QCheckBox *weekDay(int index) const { return m_weekDays[index]; } // 0 Monday .. 6 Sunday
    QComboBox *cbbMonth() const { return m_month; }
    QComboBox *cbbDay() const { return m_day; }
    QSpinBox *edtPreDays() const { return m_preDays; }

private:
    quint8 m_kind;
    NullableDateEdit *m_startDate = nullptr;
    NullableTimeEdit *m_startTime = nullptr;
    QCheckBox *m_cnDate = nullptr;
    QCheckBox *m_weekDays[7] = {};
    QComboBox *m_month = nullptr;
    QComboBox *m_day = nullptr;
    QSpinBox *m_preDays = nullptr;
};

// A fixed list of the numbers first..last, blank (index -1) when value is
// not among them.
QComboBox *NumberCombo(int first, int last, QWidget *parent);
void SetComboIndex(QComboBox *combo, int index);
