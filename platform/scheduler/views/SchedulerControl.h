#pragma once

#include "SchedulerEventModel.h"
#include "SchedulerHit.h"
#include "SchedulerOptions.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>

class DateNavigator;
class QMenu;
class QPrinter;
class QScrollArea;
class QStackedLayout;
class SchedulerDayView;
class SchedulerMonthView;
class TimeGridView;

// The numbers are the ones the calendar keeps in its settings.
enum class SchedulerViewKind : int { Day = 1, WorkWeek = 2, Week = 3, Month = 4, TimeGrid = 5 };

// Hooks through which the owner decides how events and days are drawn.
struct SchedulerDrawHooks
{
    std::function<QColor(const SchedulerEvent &, bool selected)> eventTextColor;
    std::function<bool(const SchedulerEvent &, bool selected)> strikeOut;
    // Day headers of the day views, and the day text of a month cell.
    std::function<QString(const QDate &, const QString &text)> headerText;
    std::function<QString(const QDate &, const QString &text)> monthCellText;
};

// A selected stretch of time: a range of ruler steps, or of whole days.
struct SchedulerRange
{
    QDateTime start;
    QDateTime finish;
    bool allDay = false;

    bool isValid() const { return start.isValid() && finish > start; }
    friend bool operator==(const SchedulerRange &, const SchedulerRange &) = default;
};

// The scheduler: holds the events and shows them in a day, work-week, week
// or month view, or on the time line. Changes made in the views go through the model's post, so
// a refused post leaves the event where it was.
class SchedulerControl : public QWidget
{
    Q_OBJECT
public:
    // Edits an event before it is posted; false leaves everything as it was.
    using EventEditor = std::function<bool(SchedulerEvent &event, bool isNew)>;
    // False keeps the event.
    using BeforeDelete = std::function<bool(const SchedulerEvent &event)>;

    explicit SchedulerControl(QWidget *parent = nullptr);
    ~SchedulerControl() override;

    SchedulerEventModel *model() { return &m_model; }

    SchedulerViewKind viewKind() const { return m_kind; }
    // False for a kind this control has no view for; nothing changes then.
    // The first selected day stays selected in the view switched to.
    bool setViewKind(SchedulerViewKind kind);

    QDate date() const { return m_anchor; }
    void goToDate(const QDate &date);
    void goToToday();
    // The days the user picked: the shown days of the day views, the
    // selected cells of the month view or days of the time line.
    QList<QDate> selectedDays() const;
    void selectDays(const QDate &first, const QDate &last);
    QDate firstShownDate() const;
    QDate lastShownDate() const;
    // The days shown as columns of the day views.
    QList<QDate> columnDays() const;

    const SchedulerOptions &options() const { return m_options; }
    void setOptions(const SchedulerOptions &options);
    // The day views' time ruler menu: "60 分钟" … "5 分钟", the current scale checked.
    QMenu *timeRulerMenu();

    const SchedulerDrawHooks &drawHooks() const { return m_hooks; }
    void setDrawHooks(SchedulerDrawHooks hooks);
    void setEventEditor(EventEditor editor) { m_editor = std::move(editor); }
    void setBeforeDelete(BeforeDelete hook) { m_beforeDelete = std::move(hook); }

    const QList<SchedulerEvent> &selectedEvents() const { return m_selectedEvents; }
    void setSelectedEvents(const QList<SchedulerEvent> &events);
    SchedulerRange selectedRange() const { return m_range; }
    void setSelectedRange(const SchedulerRange &range);

    // Opens the event in the editor and posts what it returns; without an
    // editor, openRequested is emitted.
    bool openEvent(const SchedulerEvent &event);
    // A new event on the selected range (the first selected day when none).
    bool newEvent(bool allDay);
    // Stores a new event typed into the range.
    bool addEvent(const SchedulerRange &range, const QString &caption);
    // The selected events, last first; the before-delete hook may keep any.
    void deleteSelected();
    // New times for a shown event. An occurrence is split off its series first.
    bool moveEvent(const SchedulerEvent &event, const QDateTime &start, const QDateTime &finish);

    // The shown dates as the printout's caption: "2024年2月12日 - 2024年2月18日".
    QString shownPeriodText() const;
    // The current view on one page under the shown dates; the day views with
    // all their hours. False when the printer could not be opened.
    bool print(QPrinter &printer);
    // Prints one copy after the print dialog; false when it was cancelled.
    bool printWithDialog();
    void printPreview();

    // The date navigator, months one under the other at the right of the
    // views, with the control box under it; hidden until asked for.
    DateNavigator *dateNavigator() const { return m_navigator; }
    void setNavigatorVisible(bool visible);
    bool isNavigatorVisible() const;
    // An outside widget for the control box; the control takes it over.
    void setControlBoxWidget(QWidget *widget);
    QWidget *controlBox() const { return m_controlBox; }

    SchedulerDayView *dayView() const { return m_dayView; }
    SchedulerMonthView *monthView() const { return m_monthView; }
    TimeGridView *timeGridView() const { return m_timeGrid; }

    static bool sameEvent(const SchedulerEvent &a, const SchedulerEvent &b);
    bool isSelected(const SchedulerEvent &event) const;

Q_SIGNALS:
    void viewKindChanged(SchedulerViewKind kind);
    // The user picked days in the date navigator; the views have followed.
    void navigatorSelectionChanged(const QDate &first, const QDate &last);
    void shownDaysChanged();
    void selectionChanged();
    void openRequested(const SchedulerEvent &event, bool isNew);
    // point is in global coordinates; hit.event indexes the boxes of the view.
    void contextMenuRequested(const SchedulerHit &hit, const SchedulerEvent &event, const QPoint &point);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void relayout();
    void showWorkStart();
    void takeTimeGridSelection();
    void showInTimeGrid(const std::function<void()> &change);
    // The day as the time line's first column, selected.
    void showDayInTimeGrid(const QDate &day);
    QWidget *viewOf(SchedulerViewKind kind) const;
    void showInNavigator();
    void takeNavigatorSelection(const QDate &first, const QDate &last);
    bool removeOne(const SchedulerEvent &event);
    // Splits the occurrence off its series and posts the exception as change
    // leaves it; when that post is refused the series is as it was.
    bool replaceOccurrence(const SchedulerEvent &occurrence, const std::function<void(SchedulerEvent &)> &change);

    SchedulerEventModel m_model;
    SchedulerViewKind m_kind = SchedulerViewKind::Day;
    QDate m_anchor;
    QDate m_firstSelectedDay;
    QDate m_lastSelectedDay;
    SchedulerOptions m_options;
    SchedulerDrawHooks m_hooks;
    EventEditor m_editor;
    BeforeDelete m_beforeDelete;
    QList<SchedulerEvent> m_selectedEvents;
    SchedulerRange m_range;

    QStackedLayout *m_stack = nullptr;
    QScrollArea *m_dayScroll = nullptr;
    SchedulerDayView *m_dayView = nullptr;
    SchedulerMonthView *m_monthView = nullptr;
    TimeGridView *m_timeGrid = nullptr;
    bool m_timeGridBusy = false; // the control is changing the time line's selection
    QWidget *m_side = nullptr;
    DateNavigator *m_navigator = nullptr;
    QWidget *m_controlBox = nullptr;
    QMenu *m_rulerMenu = nullptr;
    bool m_navigatorBusy = false;
};
