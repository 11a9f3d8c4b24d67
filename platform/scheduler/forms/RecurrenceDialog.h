#pragma once

#include "RecurrencePattern.h"
#include "TFmModal.h"

#include <array>

class NullableDateEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

// "循环": how a series repeats and how long it runs. An event that already
// repeats can be made a single event again with "删除循环".
class RecurrenceDialog : public TFmModal
{
    Q_OBJECT
public:
    // The dialog's result when the recurrence is to go.
    static constexpr int kRemoved = 2;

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
    // Enabled only for an event that repeats already.
    QPushButton *btnRemoveRecurrence() const { return m_remove; }
    void setRemovable(bool removable);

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
    QPushButton *m_remove;
};

enum class RecurrenceChoice { Cancelled, Changed, Removed };

// Shows the rule of a series starting on start; removable offers taking the
// recurrence away. Changed: pattern holds the chosen rule; otherwise pattern
// is left alone.
RecurrenceChoice ExecuteRecurrence(RecurrencePattern &pattern, const QDate &start, bool removable, QWidget *owner);
