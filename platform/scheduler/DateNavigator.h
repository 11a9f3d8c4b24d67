#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

// Three months side by side, or one under the other, with week numbers. The user selects a day by
// clicking it, days by dragging over them and a week by clicking its number;
// the host asks for a work week. Each day may carry a short text under its
// number (a lunar day, a holiday), given by a hook.
class DateNavigator : public QWidget
{
    Q_OBJECT
public:
    struct DayText
    {
        QString text;
        bool bold = false; // a holiday: the day's number is drawn bold
    };
    using DayTextHook = std::function<DayText(const QDate &date)>;

    static constexpr int kMonthCount = 3;

    explicit DateNavigator(QWidget *parent = nullptr);

    void setDayTextHook(DayTextHook hook);
    // Days that count as work days, 1 Monday .. 7 Sunday.
    void setWorkDays(const QList<int> &days) { m_workDays = days; }
    // Months one under the other, as beside a scheduler's views.
    void setStacked(bool stacked);
    bool isStacked() const { return m_stacked; }
    void setToday(const QDate &today);
    QDate today() const { return m_today; }

    // The first of the leftmost month; the months follow it.
    void setFirstMonth(const QDate &date);
    QDate firstMonth() const { return m_firstMonth; }
    // The first and last days drawn, the greyed days of the neighbouring
    // months included.
    QDate firstShownDate() const;
    QDate lastShownDate() const;

    QDate selectionStart() const { return m_selectionFirst; }
    QDate selectionEnd() const { return m_selectionLast; }
    QList<QDate> selectedDates() const;
    // Selects the days; the months move when the first of them is not shown.
    void selectRange(const QDate &first, const QDate &last);
    void selectDay(const QDate &date) { selectRange(date, date); }
    void selectWeek(const QDate &date);     // Monday to Sunday
    void selectWorkWeek(const QDate &date); // the first to the last work day of the week

    // Where a day's cell or a week's number is drawn; empty when not shown.
    QRect dayRect(const QDate &date) const;
    QRect weekNumberRect(const QDate &date) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void selectionChanged(const QDate &first, const QDate &last);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Hit
    {
        QDate day;       // a day cell
        QDate weekStart; // a week number
        int scroll = 0;  // -1 / +1 for the month arrows
    };

    int monthWidth() const;
    int monthHeight() const;
    QPoint monthOrigin(int month) const;
    QDate gridStart(int month) const;
    // Whether the month block shows the day: its own days, and the greyed
    // days before the first and after the last month.
    bool shows(int month, const QDate &date) const;
    Hit hitAt(const QPoint &pos) const;
    void setSelection(const QDate &first, const QDate &last, bool announce);
    void paintMonth(QPainter &painter, int month);

    DayTextHook m_dayTextHook;
    QList<int> m_workDays{1, 2, 3, 4, 5};
    QDate m_today;
    QDate m_firstMonth;
    QDate m_selectionFirst;
    QDate m_selectionLast;
    QDate m_dragAnchor;
    bool m_dragging = false;
    bool m_stacked = false;
};
