#pragma once

#include "RecurrencePattern.h"
#include "TFmModal.h"

#include <array>

class NullableDateEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

// "循环": how a series repeats and how long it runs.
class RecurrenceDialog : public TFmModal
{
    Q_OBJECT
public:
    explicit RecurrenceDialog(QWidget *owner = nullptr);

    // The first failure text for a rule of a series starting on start, empty
    // when the rule can be taken.
    static QString CheckPattern(const RecurrencePattern &pattern, const QDate &start);

    void setSeriesStart(const QDate &start);
    QDate seriesStart() const { return m_start; }
    void setPattern(const RecurrencePattern &pattern);
    RecurrencePattern pattern() const;

    QRadioButton *frequencyButton(RecurrencePattern::Frequency frequency) const;
    QSpinBox *intervalEdit() const { return m_interval; }
    QLabel *intervalUnit() const { return m_unit; }
    QCheckBox *weekdayBox(int qtDay) const { return m_weekdays[qtDay - 1]; }
    QComboBox *monthCombo() const { return m_month; }
    QRadioButton *dayOfMonthButton() const { return m_onDay; }
    QSpinBox *dayOfMonthEdit() const { return m_day; }
    QRadioButton *nthWeekdayButton() const { return m_onWeekday; }
    QComboBox *weekOfMonthCombo() const { return m_weekOfMonth; }
    QComboBox *weekdayCombo() const { return m_weekday; }
    QRadioButton *rangeButton(RecurrencePattern::Range range) const;
    QSpinBox *countEdit() const { return m_count; }
    NullableDateEdit *untilEdit() const { return m_until; }

    void accept() override;

private:
    void showFrequency();

    QDate m_start;
    QButtonGroup *m_frequencies;
    QSpinBox *m_interval;
    QLabel *m_unit;
    QStackedWidget *m_pages;
    std::array<QCheckBox *, 7> m_weekdays{};
    QLabel *m_monthLabel;
    QComboBox *m_month;
    QRadioButton *m_onDay;
    QSpinBox *m_day;
    QRadioButton *m_onWeekday;
    QComboBox *m_weekOfMonth;
    QComboBox *m_weekday;
    QLabel *m_startLabel;
    QButtonGroup *m_ranges;
    QSpinBox *m_count;
    NullableDateEdit *m_until;
};

// Shows the rule of a series starting on start; on OK pattern holds the
// chosen rule and the result is true, otherwise pattern is left alone.
bool ExecuteRecurrence(RecurrencePattern &pattern, const QDate &start, QWidget *owner);
