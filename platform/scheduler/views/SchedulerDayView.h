#pragma once

#include "SchedulerViewBase.h"

// Day columns under a time ruler, with a row for all-day events on top.
class SchedulerDayView : public SchedulerViewBase
{
    Q_OBJECT
public:
    static constexpr int kRulerWidth = 56;
    static constexpr int kHeaderHeight = 24;
    static constexpr int kRowHeight = 20;
    static constexpr int kAllDayLine = 20;
    static constexpr int kEdge = 4; // grab height of an event's upper and lower edge

    explicit SchedulerDayView(SchedulerControl *control);

    SchedulerHit hitAt(const QPoint &point) const override;
    void rebuild() override;
    // The middle of the ruler step that holds time, in its day's column.
    QPoint pointOf(const QDateTime &time) const;
    QSize sizeHint() const override;
    // The day headers and the all-day row stay on top while the hours scroll.
    void setScrollOffset(int y);
    // How far to scroll for the work time to start at the top.
    int workStartOffset() const;

protected:
    SchedulerRange rangeAt(const SchedulerHit &hit) const override;
    QRect rangeRect() const override;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Drag { None, Range, AllDayRange, Move, ResizeStart, ResizeFinish };

    int columnAt(int x) const;
    int columnLeft(int column) const;
    double columnWidth() const;
    int timeTop() const { return kHeaderHeight + m_allDayHeight; }
    int rowCount() const;
    // The start of the ruler step under y in the column's day, clamped to the shown steps.
    QDateTime stepAt(int column, int y) const;
    int yOf(const QDateTime &time, const QDate &day) const;
    // Start and finish of the dragged event for the mouse at point.
    std::pair<QDateTime, QDateTime> dragged(const QPoint &point) const;

    QList<QDate> m_days;
    int m_allDayHeight = kAllDayLine + 4;
    int m_timedFrom = 0; // boxes before this index are all-day boxes

    Drag m_drag = Drag::None;
    bool m_dragStarted = false;
    // The dragged event as it was pressed: the boxes are laid out again
    // whenever the model changes, also in the middle of a drag.
    SchedulerEventBox m_dragged;
    bool m_draggedAllDay = false;
    QPoint m_pressPoint;
    SchedulerHit m_pressHit;
    QRect m_preview;
    int m_scroll = 0;
};
