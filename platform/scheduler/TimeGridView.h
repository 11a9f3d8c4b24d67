#pragma once

#include "SchedulerEvent.h"
#include "TimeGridLayout.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QPointer>

#include <functional>

class SchedulerEventModel;

// How one event is drawn; a hook may change any of it.
struct TimeGridEventStyle
{
    QColor fill;
    QColor border;
    QColor text;
    bool strikeOut = false;
};

// What lies under a point of the view.
struct TimeGridHit
{
    enum class Area { None, Header, Event, FreeSpace };
    Area area = Area::None;
    QDate day;              // the day column under the point
    QDateTime time;         // the time under the point
    int eventIndex = -1;    // into shownEvents(), for Area::Event
    SchedulerEvent event;   // for Area::Event
};

// The time line: a header of weeks and days, one column of 100 pixels per day,
// scrolled sideways over a range of days, and the events of a model as bars
// in lanes. The user selects days by dragging over free space and events by
// clicking them; what happens next (opening, new items, menus) is the host's.
class TimeGridView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using EventStyleHook = std::function<void(const SchedulerEvent &event, bool selected, TimeGridEventStyle &style)>;
    // Asked for each event before it is deleted; false keeps it.
    using BeforeDelete = std::function<bool(const SchedulerEvent &event)>;

    static constexpr int kHeaderRowHeight = 22;
    static constexpr int kLaneHeight = 24;

    explicit TimeGridView(QWidget *parent = nullptr);

    void setModel(SchedulerEventModel *model);
    SchedulerEventModel *model() const;
    void setEventStyleHook(EventStyleHook hook);
    void setBeforeDelete(BeforeDelete hook) { m_beforeDelete = std::move(hook); }
    // Set by a host that deletes the selection itself (taking single
    // occurrences out of their series); the Delete key then calls it.
    void setDeleteHandler(std::function<void()> handler) { m_deleteHandler = std::move(handler); }

    // The days the view scrolls over, both inclusive.
    void setDateRange(const QDate &first, const QDate &last);
    QDate firstDate() const { return m_layout.firstDay(); }
    QDate lastDate() const { return m_layout.lastDay(); }
    // The first day whose column is (partly) in sight.
    QDate firstVisibleDate() const;

    // Shows the day as the leftmost column and selects it; a day outside the
    // range moves the range, keeping its length.
    void goToDate(const QDate &date);

    // The selected days as times: start at the first day's midnight, finish
    // at the midnight after the last day. Invalid when no day is selected.
    QDateTime selectionStart() const;
    QDateTime selectionFinish() const;
    void selectDays(const QDate &first, const QDate &last);

    QList<SchedulerEvent> selectedEvents() const;
    void selectEvent(int shownIndex, bool add = false);
    const QList<SchedulerEvent> &shownEvents() const { return m_events; }
    const QList<TimeGridLayout::Bar> &bars() const { return m_bars; }
    const TimeGridLayout &layout() const { return m_layout; }

    // Where a shown event's bar lies in the viewport; empty when it has none.
    QRect barRect(int shownIndex) const;
    // Where a day's column of free space lies in the viewport (below the header).
    QRect dayRect(const QDate &day) const;
    TimeGridHit hitTest(const QPoint &viewportPos) const;

    // Deletes the selected events, the last selected first, each when the
    // before-delete hook allows it; occurrences of a series are left alone.
    // Returns how many were deleted.
    int deleteSelectedEvents();

    // Reads the events of the range from the model again.
    void reload();

Q_SIGNALS:
    void selectionChanged();
    void openRequested(const SchedulerEvent &event);
    // A double click on free space: a new item for the selected days.
    void newEventRequested(const QDateTime &start, const QDateTime &finish);
    void contextMenuRequested(const TimeGridHit &hit, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int headerHeight() const { return 2 * kHeaderRowHeight; }
    double contentX(int viewportX) const;
    int viewportX(double contentX) const;
    void updateScrollBars();
    void paintHeader(QPainter &painter);
    void paintDays(QPainter &painter);
    void paintBars(QPainter &painter);
    void setSelectedDays(const QDate &anchor, const QDate &current);
    QString eventKey(const SchedulerEvent &event) const;
    bool isSelected(int shownIndex) const;

    QPointer<SchedulerEventModel> m_model;
    EventStyleHook m_styleHook;
    BeforeDelete m_beforeDelete;
    std::function<void()> m_deleteHandler;
    TimeGridLayout m_layout;
    QList<SchedulerEvent> m_events;
    QList<TimeGridLayout::Bar> m_bars;
    QList<int> m_barOfEvent; // shown index -> index into m_bars, -1 for none
    QDate m_selectionAnchor;
    QDate m_selectionFirst;
    QDate m_selectionLast;
    QStringList m_selectedKeys; // in the order selected
    bool m_draggingDays = false;
};
