#pragma once

#include "SchedulerViewBase.h"

// The weeks of a month, a cell per day listing the day's events.
class SchedulerMonthView : public SchedulerViewBase
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 22;
    static constexpr int kDayLine = 18;

    explicit SchedulerMonthView(SchedulerControl *control);

    SchedulerHit hitAt(const QPoint &point) const override;
    void rebuild() override;
    QRect cellRect(const QDate &day) const;
    int weekCount() const;

protected:
    SchedulerRange rangeAt(const SchedulerHit &hit) const override;
    QRect rangeRect() const override;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QDate dayAt(const QPoint &point) const;

    QDate m_first;
    QDate m_last;
    QList<QDate> m_overfull; // days with more events than their cell holds
    QDate m_pressDay;
    bool m_selecting = false;
};
