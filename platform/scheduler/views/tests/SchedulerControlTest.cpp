/*
 * Exercises a complete scheduler control with simulated mouse, key and menu events and checks the
 * stored events, the selection, the shown dates and the laid-out boxes. A fixture puts the control
 * on one fixed day, and the tests add events to its model, then send input to the day, month or
 * time grid view. Click positions come mostly from the views' own geometry functions, so few pixel
 * values are written down. Cases that change the control get a fixture of their own, so that one
 * case does not start from what another left.
 */
#include "DateNavigator.h"
#include "SchedulerControl.h"
#include "SchedulerDayView.h"
#include "SchedulerMonthView.h"
#include "TimeGridView.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// GoogleTest finds this overload through the namespace of its argument. QDateTime is a global
// class, so the function has to stay outside the unnamed namespace below; failed comparisons then
// show a readable time.
void PrintTo(const QDateTime &time, std::ostream *os)
{
    *os << time.toString(Qt::ISODate).toStdString();
}

namespace {

// Many expected dates below are worked out from this being a Thursday: its week runs from Monday
// the 12th to Sunday the 18th.
const QDate kDay(2024, 2, 15); // a Thursday

// Builds a local time, the clock that the rows and cells of the views follow.
QDateTime at(const QDate &day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute));
}

struct Fixture
{
    SchedulerControl control;

    // The order matters: options, view kind and date are set first, then the control is shown and
    // its layout activated, so that the views have their final size when the two rebuilds place
    // the boxes. Without an event loop running, the layout would otherwise still be pending.
    explicit Fixture(SchedulerViewKind kind, int scale = 30)
    {
        // Tall enough that the hours do not scroll under the headers.
        control.resize(900, 1100);
        SchedulerOptions options;
        options.timeScale = scale;
        control.setOptions(options);
        control.setViewKind(kind);
        control.goToDate(kDay);
        control.show();
        control.layout()->activate();
        // Both views are laid out whatever the kind, so a test can ask either for its boxes.
        control.dayView()->rebuild();
        control.monthView()->rebuild();
    }

    QString add(const QString &caption, const QDateTime &start, const QDateTime &finish, const QString &rule = {})
    {
        SchedulerEvent e;
        e.caption = caption;
        e.start = start;
        e.finish = finish;
        // A rule makes the event the pattern of a series; without one it keeps its default type.
        if (!rule.isEmpty()) {
            e.type = SchedulerEventType::Pattern;
            e.recurrenceInfo = rule;
        }
        EXPECT_TRUE(control.model()->post(e));
        // Read only after the post, because the tests look the event up in the model by this id.
        return e.id;
    }

    // Finds the first box of the day view with the caption; for a series or an event over several
    // days there may be more. The reference points into the view's own list, so it must be fetched
    // again after anything that lays the view out anew.
    const SchedulerEventBox &box(const QString &caption) const
    {
        const QList<SchedulerEventBox> &boxes = control.dayView()->boxes();
        for (const SchedulerEventBox &b : boxes)
            if (b.event.caption == caption)
                return b;
        // Static, so that the returned reference stays valid after a miss. The failure is recorded
        // and the test goes on with an empty box.
        static const SchedulerEventBox none;
        ADD_FAILURE() << "no box for " << caption.toStdString();
        return none;
    }

    // Sends a press, a move to the halfway point, a move to the end and a release, so the view
    // sees a movement under way before the final position. The modifiers go with the press and the
    // release, not with the moves.
    void drag(QWidget *view, const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(view, Qt::LeftButton, mods, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, mods, to);
    }
};

// The 15th is a Thursday, so the work week is the 12th to the 16th and the week ends on the 18th.
// The month view starts on the Monday before February 1 and shows six whole weeks: January 29 plus
// 41 days is March 10.
TEST(SchedulerControl, ShownDatesFollowTheViewKind)
{
    struct Case
    {
        SchedulerViewKind kind;
        QDate first;
        QDate last;
    };
    const Case cases[] = {
        {SchedulerViewKind::Day, kDay, kDay},
        {SchedulerViewKind::WorkWeek, QDate(2024, 2, 12), QDate(2024, 2, 16)},
        {SchedulerViewKind::Week, QDate(2024, 2, 12), QDate(2024, 2, 18)},
        {SchedulerViewKind::Month, QDate(2024, 1, 29), QDate(2024, 3, 10)},
    };
    for (const Case &c : cases) {
        Fixture f(c.kind);
        EXPECT_EQ(f.control.firstShownDate(), c.first) << int(c.kind);
        EXPECT_EQ(f.control.lastShownDate(), c.last) << int(c.kind);
    }
    Fixture f(SchedulerViewKind::Week);
    // A value that is not a view kind must be refused and leave the current kind in place.
    for (const int unknown : {0, 6}) {
        EXPECT_FALSE(f.control.setViewKind(SchedulerViewKind(unknown)));
        EXPECT_EQ(f.control.viewKind(), SchedulerViewKind::Week);
    }

    // A work week without work days would have no columns, so the current date is expected to
    // stand in as the only one.
    SchedulerOptions noWorkDays;
    noWorkDays.workDays = 0;
    f.control.setOptions(noWorkDays);
    f.control.setViewKind(SchedulerViewKind::WorkWeek);
    EXPECT_EQ(f.control.columnDays(), QList<QDate>{kDay});
}

// A scale of 7 is not on the ruler's list and becomes 30. The work time runs backwards, so it is
// switched off, and the shown minutes become the whole day, 0 to 1440.
TEST(SchedulerControl, OptionsOutsideTheRulerAreCorrected)
{
    SchedulerOptions o;
    o.timeScale = 7;
    o.workTimeOnly = true;
    o.workStart = QTime(18, 0);
    o.workFinish = QTime(9, 0);
    const SchedulerOptions s = o.sanitized();
    EXPECT_EQ(s.timeScale, 30);
    EXPECT_FALSE(s.workTimeOnly);
    EXPECT_EQ(s.firstShownMinute(), 0);
    EXPECT_EQ(s.lastShownMinute(), 24 * 60);
}

// Checks that painting asks the text hook once for each shown day, from first to last, and the
// colour hook once for each event, with the right selection flag. The week has 7 headings and the
// month 42.
TEST(SchedulerControl, DrawHooksSeeTheShownDaysAndTheSelection)
{
    for (const SchedulerViewKind kind : {SchedulerViewKind::Week, SchedulerViewKind::Month}) {
        Fixture f(kind);
        f.add(QStringLiteral("会议"), at(kDay, 10), at(kDay, 11));
        f.add(QStringLiteral("午餐"), at(kDay, 12), at(kDay, 13));
        QList<QDate> headed;
        QStringList coloured;
        SchedulerDrawHooks hooks;
        // One recorder serves both kinds: it goes into the month cell hook or the day header hook,
        // and hands the text back unchanged.
        const auto note = [&](const QDate &day, const QString &text) -> QString {
            headed.append(day);
            return text;
        };
        (kind == SchedulerViewKind::Month ? hooks.monthCellText : hooks.headerText) = note;
        hooks.eventTextColor = [&](const SchedulerEvent &e, bool selected) {
            // The star marks a call made for a selected event, so one list checks both the order
            // and the selection.
            coloured.append(e.caption + (selected ? QStringLiteral("*") : QString()));
            return QColor(Qt::red);
        };
        f.control.setDrawHooks(hooks);
        SchedulerViewBase *view = kind == SchedulerViewKind::Month ? static_cast<SchedulerViewBase *>(f.control.monthView())
                                                                   : f.control.dayView();
        f.control.setSelectedEvents({view->boxes().first().event});
        // Paints the view at once into a pixmap, so the hooks have run by the next line without an
        // event loop.
        view->grab();
        EXPECT_EQ(headed.first(), f.control.firstShownDate());
        EXPECT_EQ(headed.last(), f.control.lastShownDate());
        EXPECT_EQ(headed.size(), f.control.firstShownDate().daysTo(f.control.lastShownDate()) + 1);
        EXPECT_EQ(coloured, (QStringList{QStringLiteral("会议*"), QStringLiteral("午餐")}));
    }
}

// At 30 minutes a row, the event from 10:00 to 11:00 covers two rows. A point just inside its
// upper or lower edge counts as that edge, one between them as the event itself. The hit time is
// the start of the row under the point, so the lower edge gives 10:30 and not 11:00.
TEST(SchedulerDayView, HitTestingFindsEdgesOfEvents)
{
    Fixture f(SchedulerViewKind::Day);
    f.add(QStringLiteral("会议"), at(kDay, 10), at(kDay, 11));
    SchedulerDayView *view = f.control.dayView();
    const QRect r = f.box(QStringLiteral("会议")).rect;
    ASSERT_TRUE(r.isValid());
    struct Case
    {
        QPoint point;
        SchedulerHit::Area area;
        QDateTime time;
    };
    const Case cases[] = {
        {QPoint(r.center().x(), r.top() + 1), SchedulerHit::Area::EventStart, at(kDay, 10)},
        {view->pointOf(at(kDay, 10, 30)), SchedulerHit::Area::Event, at(kDay, 10, 30)},
        {QPoint(r.center().x(), r.bottom() - 1), SchedulerHit::Area::EventFinish, at(kDay, 10, 30)},
        {view->pointOf(at(kDay, 14, 30)), SchedulerHit::Area::TimeCell, at(kDay, 14, 30)},
        {QPoint(r.center().x(), 5), SchedulerHit::Area::DayHeader, QDateTime()},
        {QPoint(5, r.center().y()), SchedulerHit::Area::TimeRuler, QDateTime()},
        {QPoint(5, 5), SchedulerHit::Area::None, QDateTime()},
    };
    for (const Case &c : cases) {
        const SchedulerHit hit = view->hitAt(c.point);
        EXPECT_EQ(hit.area, c.area) << c.point.x() << "," << c.point.y();
        // Headers, ruler and corner have no time to compare; an invalid expected time skips the
        // check.
        if (c.time.isValid()) {
            EXPECT_EQ(hit.time, c.time);
        }
    }
}

// A context menu request over the ruler must open the control's scale menu and not reach the
// owner's signal. Each entry then has to set its scale and become the one checked entry.
TEST(SchedulerDayView, TheTimeRulerMenuSetsTheScale)
{
    Fixture f(SchedulerViewKind::Day);
    SchedulerDayView *view = f.control.dayView();
    int menus = 0;
    QObject::connect(&f.control, &SchedulerControl::contextMenuRequested,
                     [&](const SchedulerHit &, const SchedulerEvent &, const QPoint &) { ++menus; });
    const QPoint onRuler(5, view->pointOf(at(kDay, 10)).y());
    // The event is built and sent by hand, with the position in the view's own coordinates, so it
    // goes straight to contextMenuEvent().
    QContextMenuEvent menu(QContextMenuEvent::Mouse, onRuler, view->mapToGlobal(onRuler));
    QCoreApplication::sendEvent(view, &menu);
    EXPECT_EQ(menus, 0) << "the ruler's own menu, not the owner's";
    QMenu *ruler = f.control.timeRulerMenu();
    EXPECT_TRUE(ruler->isVisible());
    // Closes the popup so that it does not stay open over the rest of the test.
    ruler->hide();

    QStringList captions;
    for (QAction *action : ruler->actions())
        captions << action->text();
    EXPECT_EQ(captions, (QStringList{"60 分钟", "30 分钟", "15 分钟", "10 分钟", "6 分钟", "5 分钟"}));
    // The fixture starts at 30, so each of these three is a real change. The menu is fetched anew
    // each time, so the test does not depend on the same object being kept.
    for (const int scale : {15, 60, 5}) {
        for (QAction *action : f.control.timeRulerMenu()->actions()) {
            if (action->text() == QStringLiteral("%1 分钟").arg(scale))
                action->trigger();
        }
        EXPECT_EQ(f.control.options().timeScale, scale);
        for (QAction *action : f.control.timeRulerMenu()->actions())
            EXPECT_EQ(action->isChecked(), action->text() == QStringLiteral("%1 分钟").arg(scale)) << scale;
    }
}

// Checks that a drag moves an event or one of its edges in whole rows. The first case presses in
// the 10:00 row and releases in the 12:00 row, so 10:00 to 11:00 moves by two hours to 12:00 to
// 13:00.
TEST(SchedulerDayView, DraggingMovesAndResizesByWholeSteps)
{
    struct Case
    {
        const char *name;
        SchedulerViewKind kind;
        int scale;
        int grabY;      // 0 middle, -1 upper edge, 1 lower edge
        QDateTime from; // press in the step holding this time
        QDateTime to;
        QDateTime start;
        QDateTime finish;
    };
    // In "move up 15" the press is 30 minutes into the event and the release at 9:50 lies in the
    // 9:45 row, so the start becomes 9:15. "finish down" ends in the 11:30 row and takes that
    // row's end, 12:00. "start past finish" stops one row short of the finish, at 10:30, so the
    // event never becomes empty.
    const Case cases[] = {
        {"move down", SchedulerViewKind::Day, 30, 0, at(kDay, 10, 15), at(kDay, 12, 20), at(kDay, 12), at(kDay, 13)},
        {"move up 15", SchedulerViewKind::Day, 15, 0, at(kDay, 10, 30), at(kDay, 9, 50), at(kDay, 9, 15), at(kDay, 10, 15)},
        {"start up", SchedulerViewKind::Day, 30, -1, at(kDay, 10), at(kDay, 9, 10), at(kDay, 9), at(kDay, 11)},
        {"finish down", SchedulerViewKind::Day, 30, 1, at(kDay, 10, 30), at(kDay, 11, 40), at(kDay, 10), at(kDay, 12)},
        {"start past finish", SchedulerViewKind::Day, 30, -1, at(kDay, 10), at(kDay, 15), at(kDay, 10, 30), at(kDay, 11)},
        {"next day", SchedulerViewKind::Week, 30, 0, at(kDay, 10), at(kDay.addDays(1), 10), at(kDay.addDays(1), 10),
         at(kDay.addDays(1), 11)},
    };
    for (const Case &c : cases) {
        Fixture f(c.kind, c.scale);
        const QString id = f.add(QStringLiteral("会议"), at(kDay, 10), at(kDay, 11));
        SchedulerDayView *view = f.control.dayView();
        const QRect r = f.box(QStringLiteral("会议")).rect;
        QPoint press = view->pointOf(c.from);
        // One pixel inside the box, where the hit test reports an edge and not the event's middle.
        if (c.grabY < 0)
            press.setY(r.top() + 1);
        else if (c.grabY > 0)
            press.setY(r.bottom() - 1);
        QPoint release = view->pointOf(c.to);
        // Shifts the release by as much as the press was shifted from its time's point. The
        // pointer then travels exactly the distance between the two times, even when an edge was
        // grabbed; with grabY 0 the shift is zero.
        release.setY(release.y() + (press.y() - view->pointOf(c.from).y()));
        f.drag(view, press, release);
        // The result is read from the model, which shows that the drag was stored and not just
        // drawn.
        const SchedulerEvent *e = f.control.model()->find(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->start, c.start) << c.name;
        EXPECT_EQ(e->finish, c.finish) << c.name;
    }
}

// The event covers two days, the 15th and 16th, with its finish at midnight starting the 17th.
// Dragged two columns to the left it keeps its length and becomes the 13th to the start of the
// 15th.
TEST(SchedulerDayView, AllDayEventsMoveByWholeDays)
{
    Fixture f(SchedulerViewKind::Week);
    SchedulerEvent e;
    e.caption = QStringLiteral("出差");
    e.start = at(kDay, 0);
    e.finish = at(kDay.addDays(2), 0);
    e.allDay = true;
    ASSERT_TRUE(f.control.model()->post(e));
    SchedulerDayView *view = f.control.dayView();
    const QRect r = f.box(QStringLiteral("出差")).rect;
    // An all-day event lies above the time rows, so its lower edge is above the point for
    // midnight.
    EXPECT_LT(r.bottom(), view->pointOf(at(kDay, 0)).y());
    const QPoint press(r.left() + 10, r.center().y());
    // Only the column comes from the target day; the height stays that of the press, so the drag
    // remains in the all-day part.
    const QPoint release(view->pointOf(at(kDay.addDays(-2), 0)).x(), press.y());
    f.drag(view, press, release);
    const SchedulerEvent *moved = f.control.model()->find(e.id);
    EXPECT_EQ(moved->start, at(kDay.addDays(-2), 0));
    EXPECT_EQ(moved->finish, at(kDay, 0));
}

// With work time only, an event that ends before the first row gets no box, and one that reaches
// into the rows is cut to them. The start of 8:10 is rounded down to 8:00 at 30 minutes a row.
TEST(SchedulerDayView, WorkTimeOnlyShowsTheWorkHours)
{
    Fixture f(SchedulerViewKind::Day);
    f.add(QStringLiteral("早起"), at(kDay, 6), at(kDay, 7));
    f.add(QStringLiteral("会议"), at(kDay, 7, 30), at(kDay, 9));
    SchedulerOptions options;
    options.workTimeOnly = true;
    options.workStart = QTime(8, 10);
    options.workFinish = QTime(17, 0);
    // No rebuild is called after this, so setting the options has to lay the view out again by
    // itself.
    f.control.setOptions(options);
    SchedulerDayView *view = f.control.dayView();
    QStringList shown;
    for (const SchedulerEventBox &b : view->boxes())
        shown.append(b.event.caption);
    EXPECT_EQ(shown, QStringList{QStringLiteral("会议")});
    // The ruler starts at the step holding the work start.
    const SchedulerHit top = view->hitAt(QPoint(view->pointOf(at(kDay, 12)).x(), SchedulerDayView::kHeaderHeight
                                                    + SchedulerDayView::kAllDayLine + 4 + 1));
    EXPECT_EQ(top.time, at(kDay, 8));
    // The event starts at 7:30, before the first row, so its box begins where the rows do.
    EXPECT_EQ(f.box(QStringLiteral("会议")).rect.top(), SchedulerDayView::kHeaderHeight + SchedulerDayView::kAllDayLine + 4);
}

// When the model refuses a post, a drag must leave the data as it was. For an occurrence that
// takes two changes, one to the series and one for the new exception, so a refusal of the second
// has to undo the first.
TEST(SchedulerDayView, RefusedPostKeepsTheEvent)
{
    Fixture f(SchedulerViewKind::Day);
    const QString plain = f.add(QStringLiteral("会议"), at(kDay, 10), at(kDay, 11));
    const QString series = f.add(QStringLiteral("晨会"), at(kDay.addDays(-3), 8), at(kDay.addDays(-3), 9),
                                 QStringLiteral("RRULE:FREQ=DAILY"));
    // A copy, not a pointer into the model, so that it still holds the earlier state when compared
    // after the drag.
    const SchedulerEvent pattern = *f.control.model()->find(series);
    // Lets changes to the series through and refuses everything else: the plain event cannot move,
    // and the exception fails after its series could be stored. It is set after both events are
    // added, or the plain one would be refused at once.
    f.control.model()->setBeforePost([](SchedulerEvent &e) { return e.type == SchedulerEventType::Pattern; });
    SchedulerDayView *view = f.control.dayView();

    f.drag(view, view->pointOf(at(kDay, 10)), view->pointOf(at(kDay, 13)));
    EXPECT_EQ(f.control.model()->find(plain)->start, at(kDay, 10));

    // Moving an occurrence splits it off; a refused exception gives it back to the series.
    f.drag(view, view->pointOf(at(kDay, 8)), view->pointOf(at(kDay, 15)));
    EXPECT_EQ(*f.control.model()->find(series), pattern);
    // Two events means that no half-made exception was left beside the plain event and the series.
    EXPECT_EQ(f.control.model()->events().size(), 2);
    EXPECT_EQ(f.box(QStringLiteral("晨会")).event.start, at(kDay, 8));
}

// The series began three days earlier, so its occurrence on this day is computed from the daily
// rule. Dragging it must store a separate exception that names the series as its parent.
TEST(SchedulerDayView, MovingAnOccurrenceSplitsItOff)
{
    Fixture f(SchedulerViewKind::Day);
    const QString series = f.add(QStringLiteral("晨会"), at(kDay.addDays(-3), 8), at(kDay.addDays(-3), 9),
                                 QStringLiteral("RRULE:FREQ=DAILY"));
    SchedulerDayView *view = f.control.dayView();
    f.drag(view, view->pointOf(at(kDay, 8)), view->pointOf(at(kDay, 15)));
    const SchedulerEvent &moved = f.box(QStringLiteral("晨会")).event;
    EXPECT_EQ(moved.type, SchedulerEventType::Exception);
    EXPECT_EQ(moved.parentId, series);
    EXPECT_EQ(moved.start, at(kDay, 15));
    // One event on the day shows that the series no longer yields its own 8:00 occurrence beside
    // the moved one.
    EXPECT_EQ(f.control.model()->eventsIn(at(kDay, 0), at(kDay.addDays(1), 0)).size(), 1);
}

// Editing an occurrence through the editor changes that day alone: today's event becomes an
// exception with the new caption, while tomorrow's still comes from the series with the old one.
TEST(SchedulerDayView, AnEditedOccurrenceStandsInForItsDay)
{
    Fixture f(SchedulerViewKind::Day);
    const QString series = f.add(QStringLiteral("晨会"), at(kDay.addDays(-3), 8), at(kDay.addDays(-3), 9),
                                 QStringLiteral("RRULE:FREQ=DAILY"));
    // Stands in for a dialog: it changes the caption and returns true to accept the edit.
    f.control.setEventEditor([](SchedulerEvent &e, bool) {
        e.caption = QStringLiteral("晨会（改）");
        return true;
    });
    QTest::mouseDClick(f.control.dayView(), Qt::LeftButton, {}, f.box(QStringLiteral("晨会")).rect.center());
    const QList<SchedulerEvent> today = f.control.model()->eventsIn(at(kDay, 0), at(kDay.addDays(1), 0));
    ASSERT_EQ(today.size(), 1);
    EXPECT_EQ(today.first().caption, QStringLiteral("晨会（改）"));
    EXPECT_EQ(today.first().type, SchedulerEventType::Exception);
    EXPECT_EQ(today.first().parentId, series);
    const QList<SchedulerEvent> tomorrow =
        f.control.model()->eventsIn(at(kDay.addDays(1), 0), at(kDay.addDays(2), 0));
    ASSERT_EQ(tomorrow.size(), 1);
    EXPECT_EQ(tomorrow.first().caption, QStringLiteral("晨会"));
}

// A drag selects whole rows, including both the one pressed and the one released, whichever comes
// first. From 9:00 to 10:40 the last row starts at 10:30, so the range ends at 11:00; a drag
// within the 14:00 row selects 14:00 to 14:30.
TEST(SchedulerDayView, DraggingOverFreeTimeSelectsARange)
{
    struct Case
    {
        QDateTime from;
        QDateTime to;
        SchedulerRange range;
    };
    const Case cases[] = {
        {at(kDay, 9), at(kDay, 10, 40), {at(kDay, 9), at(kDay, 11), false}},
        {at(kDay, 10, 40), at(kDay, 9), {at(kDay, 9), at(kDay, 11), false}},
        {at(kDay, 14, 10), at(kDay, 14, 20), {at(kDay, 14), at(kDay, 14, 30), false}},
    };
    for (const Case &c : cases) {
        Fixture f(SchedulerViewKind::Day);
        SchedulerDayView *view = f.control.dayView();
        f.drag(view, view->pointOf(c.from), view->pointOf(c.to));
        EXPECT_EQ(f.control.selectedRange(), c.range) << c.from.toString().toStdString();
    }

    // Typing into the range stores a new event on it.
    Fixture f(SchedulerViewKind::Day);
    SchedulerDayView *view = f.control.dayView();
    f.drag(view, view->pointOf(at(kDay, 9)), view->pointOf(at(kDay, 9, 30)));
    // The key goes to the view, which opens the editor on the range with "a" as its text; the next
    // lines replace that text.
    QTest::keyClicks(view, QStringLiteral("a"));
    ASSERT_NE(view->inPlaceEditor(), nullptr);
    view->inPlaceEditor()->setText(QStringLiteral("写周报"));
    // Return in the editor stores the event on the selected range. The release was in the 9:30
    // row, so the range ends at 10:00.
    QTest::keyClick(view->inPlaceEditor(), Qt::Key_Return);
    ASSERT_EQ(f.control.model()->events().size(), 1);
    const SchedulerEvent &e = f.control.model()->events().first();
    EXPECT_EQ(e.caption, QStringLiteral("写周报"));
    EXPECT_EQ(e.start, at(kDay, 9));
    EXPECT_EQ(e.finish, at(kDay, 10));
}

// Follows one set of events through opening by double click, Return and Ctrl+O, then creating,
// selecting and deleting. The captions change on the way, so the later lookups depend on the
// earlier steps.
TEST(SchedulerDayView, OpeningSelectingAndDeletingEvents)
{
    Fixture f(SchedulerViewKind::Day);
    f.add(QStringLiteral("会议"), at(kDay, 10), at(kDay, 11));
    f.add(QStringLiteral("午餐"), at(kDay, 12), at(kDay, 13));
    f.add(QStringLiteral("晨会"), at(kDay.addDays(-1), 8), at(kDay.addDays(-1), 9), QStringLiteral("RRULE:FREQ=DAILY"));
    SchedulerDayView *view = f.control.dayView();
    QStringList opened;
    f.control.setEventEditor([&](SchedulerEvent &e, bool isNew) {
        // Records the caption before changing it, so the list shows what the editor was given. The
        // plus sign marks a new event.
        opened.append(e.caption + (isNew ? QStringLiteral("+") : QString()));
        e.caption += QStringLiteral("（改）");
        return true;
    });

    QTest::mouseDClick(view, Qt::LeftButton, {}, f.box(QStringLiteral("会议")).rect.center());
    QTest::mouseClick(view, Qt::LeftButton, {}, f.box(QStringLiteral("午餐")).rect.center());
    QTest::keyClick(view, Qt::Key_Return);
    // Opens the same event again, so the selection must have followed the first edit: the recorded
    // caption already carries one suffix, and the event ends up with two.
    QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("会议"), QStringLiteral("午餐"), QStringLiteral("午餐（改）")}));
    QTest::mouseDClick(view, Qt::LeftButton, {}, view->pointOf(at(kDay, 16)));
    EXPECT_EQ(opened.last(), QStringLiteral("+"));
    // Three events were added and one created; the series counts as one stored event.
    EXPECT_EQ(f.control.model()->events().size(), 4);

    // Ctrl adds to the selection; the before-delete hook keeps what it refuses.
    QTest::mouseClick(view, Qt::LeftButton, {}, f.box(QStringLiteral("会议（改）")).rect.center());
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, f.box(QStringLiteral("午餐（改）（改）")).rect.center());
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, f.box(QStringLiteral("晨会")).rect.center());
    ASSERT_EQ(f.control.selectedEvents().size(), 3);
    f.control.setBeforeDelete([](const SchedulerEvent &e) { return !e.caption.startsWith(QStringLiteral("会议")); });
    QTest::keyClick(view, Qt::Key_Delete);
    QStringList left;
    for (const SchedulerEvent &e : f.control.model()->eventsIn(at(kDay, 0), at(kDay.addDays(1), 0)))
        left.append(e.caption);
    // The first event is kept because the hook refuses it, and the last is the one created at
    // 16:00, whose empty caption got the suffix. Lunch and today's occurrence of the series are
    // gone.
    EXPECT_EQ(left, (QStringList{QStringLiteral("会议（改）"), QStringLiteral("（改）")}));
    // The event that could not be deleted stays selected.
    EXPECT_EQ(f.control.selectedEvents().size(), 1);
    // The series lost only the deleted day.
    EXPECT_EQ(f.control.model()->eventsIn(at(kDay.addDays(1), 0), at(kDay.addDays(2), 0)).size(), 1);
}

// Checks that the cell of a day and the hit test agree, and that an event gets one box in each day
// it touches.
TEST(SchedulerMonthView, CellsMapToTheirDays)
{
    Fixture f(SchedulerViewKind::Month);
    f.add(QStringLiteral("情人节"), at(QDate(2024, 2, 14), 0), at(QDate(2024, 2, 15), 0));
    f.add(QStringLiteral("出差"), at(QDate(2024, 2, 20), 9), at(QDate(2024, 2, 22), 18));
    SchedulerMonthView *view = f.control.monthView();
    EXPECT_EQ(view->weekCount(), 6);
    // The first and last cells of the view, the first and last days of the month and one day
    // between them.
    const QDate days[] = {QDate(2024, 1, 29), QDate(2024, 2, 1), QDate(2024, 2, 15), QDate(2024, 2, 29),
                          QDate(2024, 3, 10)};
    for (const QDate &day : days) {
        const QRect cell = view->cellRect(day);
        // Probes one pixel inside two opposite corners, so a cell that is shifted or has the wrong
        // size would report a neighbouring day.
        for (const QPoint &p : {cell.topLeft() + QPoint(1, 1), cell.bottomRight() - QPoint(1, 1)}) {
            const SchedulerHit hit = view->hitAt(p);
            EXPECT_EQ(hit.date, day) << day.toString().toStdString();
        }
    }
    QStringList listed;
    for (const SchedulerEventBox &b : view->boxes()) {
        const SchedulerHit hit = view->hitAt(b.rect.center());
        EXPECT_EQ(hit.area, SchedulerHit::Area::Event);
        // Caption plus day number shows which cell the box landed in. An event that finishes at
        // midnight is listed on the 14th only, while the trip from the 20th to the 22nd has three
        // boxes.
        listed.append(b.event.caption + hit.date.toString(QStringLiteral("dd")));
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("情人节14"), QStringLiteral("出差20"), QStringLiteral("出差21"),
                                   QStringLiteral("出差22")}));

    // Dragging over cells selects days; leaving the month opens the first one.
    f.drag(view, view->cellRect(QDate(2024, 2, 5)).center(), view->cellRect(QDate(2024, 2, 7)).center());
    EXPECT_EQ(f.control.selectedDays(), (QList<QDate>{QDate(2024, 2, 5), QDate(2024, 2, 6), QDate(2024, 2, 7)}));
    f.control.setViewKind(SchedulerViewKind::Day);
    EXPECT_EQ(f.control.firstShownDate(), QDate(2024, 2, 5));
}

// No editor is set here, so a double click has to announce the event through openRequested
// instead. The context menu and the Delete key are then tried on the same event.
TEST(SchedulerMonthView, OpensAndDeletesLikeTheDayViews)
{
    Fixture f(SchedulerViewKind::Month);
    const QString id = f.add(QStringLiteral("情人节"), at(QDate(2024, 2, 14), 0), at(QDate(2024, 2, 15), 0));
    SchedulerMonthView *view = f.control.monthView();
    QList<SchedulerEvent> requested;
    QObject::connect(&f.control, &SchedulerControl::openRequested,
                     [&](const SchedulerEvent &e, bool) { requested.append(e); });
    QTest::mouseDClick(view, Qt::LeftButton, {}, view->boxes().first().rect.center());
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.first().id, id);

    int menus = 0;
    QObject::connect(&f.control, &SchedulerControl::contextMenuRequested,
                     [&](const SchedulerHit &hit, const SchedulerEvent &e, const QPoint &) {
                         ++menus;
                         EXPECT_EQ(hit.date, QDate(2024, 2, 14));
                         EXPECT_EQ(e.id, id);
                     });
    const QPoint onEvent = view->boxes().first().rect.center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, onEvent, view->mapToGlobal(onEvent));
    QCoreApplication::sendEvent(view, &menu);
    EXPECT_EQ(menus, 1);
    // The event is selected by now, which the Delete key needs; a null result from the lookup
    // shows that it left the model.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(f.control.model()->find(id), nullptr);
}

// Finds an event's position in the grid's list, which barRect() and selectEvent() take. The
// caption alone is not enough, since the occurrences of a series share it, so the start day is
// compared too. A miss records a failure and returns -1.
int shownIndex(const TimeGridView *grid, const QString &caption, const QDate &day)
{
    const QList<SchedulerEvent> &shown = grid->shownEvents();
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i).caption == caption && shown.at(i).start.date() == day)
            return i;
    }
    ADD_FAILURE() << "not shown: " << caption.toStdString();
    return -1;
}

// Switching to the time grid puts the current day first, even from a week view that started on
// Monday the 12th, and selects it. Switching back opens the other view at the first day picked in
// the grid.
TEST(SchedulerTimeGrid, SwitchingKeepsTheSelectedDay)
{
    const SchedulerViewKind kinds[] = {SchedulerViewKind::Day, SchedulerViewKind::WorkWeek, SchedulerViewKind::Week,
                                       SchedulerViewKind::Month};
    for (const SchedulerViewKind kind : kinds) {
        Fixture f(kind);
        ASSERT_TRUE(f.control.setViewKind(SchedulerViewKind::TimeGrid)) << int(kind);
        EXPECT_EQ(f.control.viewKind(), SchedulerViewKind::TimeGrid);
        const QDate start = kDay;
        EXPECT_EQ(f.control.firstShownDate(), start) << int(kind);
        EXPECT_EQ(f.control.selectedDays(), QList<QDate>{start}) << int(kind);
        // Only a lower bound, since the number of days shown depends on the width of the grid.
        EXPECT_GE(f.control.lastShownDate(), start.addDays(5)) << int(kind);

        // Days picked on the time line are where the next view opens.
        const QDate picked = kDay.addDays(4); // a Monday, so that the work week shows it
        f.control.selectDays(picked, picked.addDays(1));
        EXPECT_EQ(f.control.timeGridView()->selectionStart(), picked.startOfDay());
        f.control.setViewKind(kind);
        EXPECT_EQ(f.control.date(), picked) << int(kind);
        EXPECT_LE(f.control.firstShownDate(), picked) << int(kind);
        EXPECT_GE(f.control.lastShownDate(), picked) << int(kind);
    }
}

// Jumps a few days ahead, then years ahead, then back before the start, all in one control, so
// each jump begins where the last one ended. The target must become the first visible day and the
// selected range, from its midnight to the next.
TEST(SchedulerTimeGrid, GoToDateShowsTheDayFirst)
{
    const QDate dates[] = {kDay.addDays(10), kDay.addYears(2), kDay.addYears(-1).addDays(3)};
    Fixture f(SchedulerViewKind::TimeGrid);
    TimeGridView *grid = f.control.timeGridView();
    for (const QDate &date : dates) {
        f.control.goToDate(date);
        EXPECT_EQ(f.control.date(), date);
        EXPECT_EQ(grid->firstVisibleDate(), date);
        EXPECT_EQ(f.control.firstShownDate(), date);
        EXPECT_EQ(f.control.selectedDays(), QList<QDate>{date});
        EXPECT_EQ(f.control.selectedRange(), (SchedulerRange{date.startOfDay(), date.addDays(1).startOfDay(), true}));
    }
}

// Opening and creating in the time grid must pass through the editor set on the control. The
// accepted new event covers the whole clicked day, from midnight to midnight.
TEST(SchedulerTimeGrid, OpensAndCreatesThroughTheControlsEditor)
{
    Fixture f(SchedulerViewKind::TimeGrid);
    f.add(QStringLiteral("出差"), at(kDay, 9), at(kDay.addDays(2), 18));
    TimeGridView *grid = f.control.timeGridView();
    QStringList opened;
    SchedulerEvent created;
    f.control.setEventEditor([&](SchedulerEvent &e, bool isNew) {
        opened.append(e.caption + (isNew ? QStringLiteral("+") : QString()));
        if (isNew) {
            e.caption = QStringLiteral("年会");
            // A copy taken after the caption is set; the reference is good only during the call.
            created = e;
        }
        return true;
    });
    const int trip = shownIndex(grid, QStringLiteral("出差"), kDay);
    // The bar's rectangle is in viewport coordinates, so the clicks go to the viewport and not to
    // the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->barRect(trip).center());
    ASSERT_EQ(f.control.selectedEvents().size(), 1);
    EXPECT_EQ(f.control.selectedEvents().first().caption, QStringLiteral("出差"));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->barRect(trip).center());
    ASSERT_EQ(opened, QStringList{QStringLiteral("出差")});
    // The edited event is still the selected one.
    EXPECT_EQ(f.control.selectedEvents().size(), 1);

    const QRect free = grid->dayRect(kDay.addDays(4));
    // The trip ends two days earlier, so this column has no bar; the point is four pixels above
    // its lower end.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(free.center().x(), free.bottom() - 4));
    EXPECT_EQ(opened.last(), QStringLiteral("+"));
    EXPECT_EQ(created.start, kDay.addDays(4).startOfDay());
    EXPECT_EQ(created.finish, kDay.addDays(5).startOfDay());
    EXPECT_TRUE(created.allDay);
    EXPECT_EQ(shownIndex(grid, QStringLiteral("年会"), kDay.addDays(4)) >= 0, true);
}

// Deleting one occurrence adds an EXDATE to its series and removes no stored event: two remain,
// and two of the three occurrences are still shown. Deleting the plain event leaves one stored
// event and all three occurrences.
TEST(SchedulerTimeGrid, DeleteTakesOneOccurrenceOutOfItsSeries)
{
    struct Case
    {
        const char *caption;
        QDate day;
        int eventsLeft;  // stored events afterwards
        bool exception;  // the series got an EXDATE
    };
    const Case cases[] = {
        {"晨会", kDay.addDays(1), 2, true},
        {"会议", kDay, 1, false},
    };
    for (const Case &c : cases) {
        Fixture f(SchedulerViewKind::TimeGrid);
        const QString series = f.add(QStringLiteral("晨会"), at(kDay, 8), at(kDay, 9),
                                     QStringLiteral("RRULE:FREQ=DAILY;COUNT=3"));
        f.add(QStringLiteral("会议"), at(kDay, 10), at(kDay, 11));
        TimeGridView *grid = f.control.timeGridView();
        QStringList asked;
        f.control.setBeforeDelete([&](const SchedulerEvent &e) {
            asked.append(e.caption);
            return true;
        });
        const QString caption = QString::fromUtf8(c.caption);
        grid->selectEvent(shownIndex(grid, caption, c.day));
        ASSERT_EQ(f.control.selectedEvents().size(), 1) << c.caption;
        QTest::keyClick(grid, Qt::Key_Delete);
        // The hook must be asked exactly once, about the event being deleted and not its series or
        // the other event.
        EXPECT_EQ(asked, QStringList{caption});
        EXPECT_EQ(f.control.model()->events().size(), c.eventsLeft) << c.caption;
        const SchedulerEvent *pattern = f.control.model()->find(series);
        ASSERT_NE(pattern, nullptr) << c.caption;
        EXPECT_EQ(pattern->recurrenceInfo.contains(QStringLiteral("EXDATE")), c.exception) << c.caption;
        EXPECT_TRUE(f.control.selectedEvents().isEmpty()) << c.caption;
        int occurrences = 0;
        // The comparison adds one for each match.
        for (const SchedulerEvent &e : grid->shownEvents())
            occurrences += e.caption == QStringLiteral("晨会");
        EXPECT_EQ(occurrences, c.exception ? 2 : 3) << c.caption;
    }
}

// The grid has its own painting and menu handling, so this checks that both still go through the
// control's hooks and signal, and that a selection set on the control reaches the grid.
TEST(SchedulerTimeGrid, ContextMenuAndDrawHooksSpeakForTheControl)
{
    Fixture f(SchedulerViewKind::TimeGrid);
    const QString id = f.add(QStringLiteral("会议"), at(kDay, 10), at(kDay, 11));
    TimeGridView *grid = f.control.timeGridView();
    QStringList coloured;
    SchedulerDrawHooks hooks;
    hooks.eventTextColor = [&](const SchedulerEvent &e, bool selected) {
        coloured.append(e.caption + (selected ? QStringLiteral("*") : QString()));
        return QColor(Qt::red);
    };
    f.control.setDrawHooks(hooks);
    f.control.setSelectedEvents({grid->shownEvents().first()});
    EXPECT_EQ(grid->selectedEvents().size(), 1);
    // Painting the viewport runs the colour hook; the one event must be asked about once, as
    // selected.
    grid->viewport()->grab();
    EXPECT_EQ(coloured, QStringList{QStringLiteral("会议*")});

    QList<SchedulerHit::Area> areas;
    QObject::connect(&f.control, &SchedulerControl::contextMenuRequested,
                     [&](const SchedulerHit &hit, const SchedulerEvent &e, const QPoint &) {
                         areas.append(hit.area);
                         EXPECT_EQ(hit.date, kDay);
                         // Over free space the signal carries an empty event, so its id compares
                         // equal to an empty string; the day is reported in both cases.
                         EXPECT_EQ(e.id, hit.area == SchedulerHit::Area::Event ? id : QString());
                     });
    const QRect bar = grid->barRect(0);
    const QRect free = grid->dayRect(kDay);
    for (const QPoint &p : {bar.center(), QPoint(free.center().x(), free.bottom() - 4)}) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, p, grid->viewport()->mapToGlobal(p));
        QCoreApplication::sendEvent(grid->viewport(), &menu);
    }
    EXPECT_EQ(areas, (QList<SchedulerHit::Area>{SchedulerHit::Area::Event, SchedulerHit::Area::TimeLineDay}));
}

// A single day is titled with one date and the other kinds with first and last date. For the time
// grid only the first date is compared, because the last follows the width.
TEST(SchedulerControl, PrintsEachViewUnderItsDates)
{
    struct Case
    {
        SchedulerViewKind kind;
        QString period; // empty: the time line's, which follows its width
    };
    const Case cases[] = {
        {SchedulerViewKind::Day, QStringLiteral("2024年2月15日")},
        {SchedulerViewKind::WorkWeek, QStringLiteral("2024年2月12日 - 2024年2月16日")},
        {SchedulerViewKind::Week, QStringLiteral("2024年2月12日 - 2024年2月18日")},
        {SchedulerViewKind::Month, QStringLiteral("2024年1月29日 - 2024年3月10日")},
        {SchedulerViewKind::TimeGrid, {}},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case &c : cases) {
        Fixture f(c.kind);
        f.add(QStringLiteral("会议"), at(kDay, 10), at(kDay, 11));
        if (!c.period.isEmpty())
            EXPECT_EQ(f.control.shownPeriodText(), c.period);
        else
            EXPECT_TRUE(f.control.shownPeriodText().startsWith(QStringLiteral("2024年2月15日 - ")));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The number of the view kind names the file, so no case overwrites another's; the
        // temporary folder removes them at the end.
        const QString file = folder.filePath(QStringLiteral("%1.pdf").arg(int(c.kind)));
        printer.setOutputFileName(file);
        EXPECT_TRUE(f.control.print(printer)) << int(c.kind);
        // A rough check that the printer wrote more than a few bytes; what is on the page is not
        // examined.
        EXPECT_GT(QFileInfo(file).size(), 1000) << int(c.kind);
    }
}

// Storing must write twelve keys, five settings and seven days, and loading them must give back an
// equal value. Loading is then tried with nothing stored and with a scale that the ruler lacks.
TEST(SchedulerOptions, LoadAndStoreByTheSettingsKeys)
{
    SchedulerOptions changed;
    changed.timeScale = 15;
    changed.showRulerMinutes = true;
    changed.workTimeOnly = true;
    changed.workStart = QTime(7, 30);
    changed.workFinish = QTime(19, 0);
    changed.workDays = SchedulerOptions::dayBit(1) | SchedulerOptions::dayBit(6);

    QVariantMap stored;
    changed.store([&](const QString &key, const QVariant &value) { stored.insert(key, value); });
    // The map keeps its keys sorted, so the expected list is alphabetical and not in the order of
    // writing.
    EXPECT_EQ(stored.keys(), (QStringList{QStringLiteral("Friday"), QStringLiteral("Monday"), QStringLiteral("Saturday"),
                                          QStringLiteral("Sunday"), QStringLiteral("Thursday"), QStringLiteral("TimeRulerMinutes"),
                                          QStringLiteral("TimeScale"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                          QStringLiteral("WorkFinish"), QStringLiteral("WorkStart"), QStringLiteral("WorkTimeOnly")}));
    EXPECT_EQ(stored.value(QStringLiteral("TimeScale")).toInt(), 15);
    EXPECT_EQ(stored.value(QStringLiteral("Saturday")).toBool(), true);

    struct Case
    {
        const char *name;
        QVariantMap values;
        SchedulerOptions expected;
    };
    // Differs from the defaults in both fields, so the empty case can tell a kept value from a
    // reset one: the scale stays 60, while the work days go from none to Monday to Friday.
    SchedulerOptions current; // what load starts from
    current.timeScale = 60;
    current.workDays = 0;
    SchedulerOptions fromNothing = current;
    fromNothing.workDays = 0x1f;
    SchedulerOptions badScale = fromNothing;
    // A scale of 7 is read and then corrected to 30; it does not return to the current 60.
    badScale.timeScale = 30;
    const Case cases[] = {
        {"round trip", stored, changed},
        {"nothing stored: current values, Monday to Friday", {}, fromNothing},
        {"a scale the ruler lacks", {{QStringLiteral("TimeScale"), 7}}, badScale},
    };
    for (const Case &c : cases) {
        SchedulerOptions loaded = current;
        // The map returns the fallback for an absent key, just as load() expects of its reader.
        loaded.load([&](const QString &key, const QVariant &fallback) { return c.values.value(key, fallback); });
        EXPECT_EQ(loaded, c.expected) << c.name;
    }
}

// Checks both directions: days picked in the navigator move the view without changing its kind,
// and moving the view changes the navigator's days. March 1, 2024 is a Friday, so picking March 5
// makes the month view start on Monday, February 26.
TEST(SchedulerControl, DateNavigatorFollowsAndLeadsTheViews)
{
    struct Case
    {
        SchedulerViewKind kind;
        QDate pickFirst;
        QDate pickLast;
        QDate firstShown;
        QList<QDate> selected;
    };
    const QDate mar5(2024, 3, 5);
    const Case cases[] = {
        {SchedulerViewKind::Day, QDate(2024, 2, 20), QDate(2024, 2, 22), QDate(2024, 2, 20),
         {QDate(2024, 2, 20), QDate(2024, 2, 21), QDate(2024, 2, 22)}},
        {SchedulerViewKind::Week, QDate(2024, 2, 21), QDate(2024, 2, 21), QDate(2024, 2, 19), {}},
        {SchedulerViewKind::Month, mar5, mar5.addDays(1), QDate(2024, 2, 26), {mar5, mar5.addDays(1)}},
        {SchedulerViewKind::TimeGrid, mar5, mar5.addDays(2), mar5, {mar5, mar5.addDays(1), mar5.addDays(2)}},
    };
    for (const Case &c : cases) {
        Fixture f(c.kind);
        EXPECT_FALSE(f.control.isNavigatorVisible());
        f.control.setNavigatorVisible(true);
        EXPECT_TRUE(f.control.isNavigatorVisible());
        DateNavigator *navigator = f.control.dateNavigator();
        EXPECT_TRUE(navigator->isStacked());
        // In the week view the navigator marks the whole week from Monday; the other kinds start
        // at the current day.
        EXPECT_EQ(navigator->selectionStart(), c.kind == SchedulerViewKind::Week ? QDate(2024, 2, 12) : kDay)
            << int(c.kind);

        int picked = 0;
        QObject::connect(&f.control, &SchedulerControl::navigatorSelectionChanged, [&] { ++picked; });
        navigator->selectRange(c.pickFirst, c.pickLast);
        // One pick must give one signal; a second would mean that the view's own move was reported
        // back as another pick.
        EXPECT_EQ(picked, 1);
        EXPECT_EQ(f.control.viewKind(), c.kind);
        EXPECT_EQ(f.control.firstShownDate(), c.firstShown) << int(c.kind);
        // An empty list means that the case makes no claim about the selected days.
        if (!c.selected.isEmpty()) {
            EXPECT_EQ(f.control.selectedDays(), c.selected) << int(c.kind);
        }
        // Going elsewhere in the views moves the navigator's days.
        f.control.goToDate(QDate(2024, 5, 8));
        EXPECT_EQ(navigator->selectionStart() <= QDate(2024, 5, 8) && QDate(2024, 5, 8) <= navigator->selectionEnd(),
                  true)
            << int(c.kind);
    }
}

// The control box adopts the widget it is given and shows it to the right of the month view. A
// second widget replaces the first, which is then destroyed, so the caller must not use the old
// pointer afterwards.
TEST(SchedulerControl, ControlBoxTakesAnOutsideWidget)
{
    Fixture f(SchedulerViewKind::Month);
    f.control.setNavigatorVisible(true);
    auto *first = new QCheckBox(QStringLiteral("在日程中显示节日"));
    f.control.setControlBoxWidget(first);
    EXPECT_EQ(first->parentWidget(), f.control.controlBox());
    EXPECT_TRUE(first->isVisible());
    EXPECT_GT(f.control.controlBox()->mapTo(&f.control, QPoint()).x(), f.control.monthView()->width() - 1);

    // Turns null when the check box is destroyed, which makes the deletion visible to the test.
    QPointer<QCheckBox> replaced(first);
    auto *second = new QCheckBox(QStringLiteral("在日程中显示节日"));
    f.control.setControlBoxWidget(second);
    // Carries out pending deleteLater() calls now, since no event loop runs here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(replaced.isNull());
    EXPECT_EQ(second->parentWidget(), f.control.controlBox());
}

} // namespace
