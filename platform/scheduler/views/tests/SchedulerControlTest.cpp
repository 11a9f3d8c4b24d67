#include "SchedulerControl.h"
#include "SchedulerDayView.h"
#include "SchedulerMonthView.h"

#include <gtest/gtest.h>

#include <QLayout>
#include <QLineEdit>
#include <QTest>

void PrintTo(const QDateTime &time, std::ostream *os)
{
    *os << time.toString(Qt::ISODate).toStdString();
}

namespace {

const QDate kDay(2024, 2, 15); // a Thursday

QDateTime at(const QDate &day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute));
}

struct Fixture
{
    SchedulerControl control;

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
        control.dayView()->rebuild();
        control.monthView()->rebuild();
    }

    QString add(const QString &caption, const QDateTime &start, const QDateTime &finish, const QString &rule = {})
    {
        SchedulerEvent e;
        e.caption = caption;
        e.start = start;
        e.finish = finish;
        if (!rule.isEmpty()) {
            e.type = SchedulerEventType::Pattern;
            e.recurrenceInfo = rule;
        }
        EXPECT_TRUE(control.model()->post(e));
        return e.id;
    }

    const SchedulerEventBox &box(const QString &caption) const
    {
        const QList<SchedulerEventBox> &boxes = control.dayView()->boxes();
        for (const SchedulerEventBox &b : boxes)
            if (b.event.caption == caption)
                return b;
        static const SchedulerEventBox none;
        ADD_FAILURE() << "no box for " << caption.toStdString();
        return none;
    }

    void drag(QWidget *view, const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(view, Qt::LeftButton, mods, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, mods, to);
    }
};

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
    EXPECT_FALSE(f.control.setViewKind(SchedulerViewKind::TimeGrid));
    EXPECT_EQ(f.control.viewKind(), SchedulerViewKind::Week);

    SchedulerOptions noWorkDays;
    noWorkDays.workDays = 0;
    f.control.setOptions(noWorkDays);
    f.control.setViewKind(SchedulerViewKind::WorkWeek);
    EXPECT_EQ(f.control.columnDays(), QList<QDate>{kDay});
}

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

TEST(SchedulerControl, DrawHooksSeeTheShownDaysAndTheSelection)
{
    for (const SchedulerViewKind kind : {SchedulerViewKind::Week, SchedulerViewKind::Month}) {
        Fixture f(kind);
        f.add(QStringLiteral("会议"), at(kDay, 10), at(kDay, 11));
        f.add(QStringLiteral("午餐"), at(kDay, 12), at(kDay, 13));
        QList<QDate> headed;
        QStringList coloured;
        SchedulerDrawHooks hooks;
        const auto note = [&](const QDate &day, const QString &text) -> QString {
            headed.append(day);
            return text;
        };
        (kind == SchedulerViewKind::Month ? hooks.monthCellText : hooks.headerText) = note;
        hooks.eventTextColor = [&](const SchedulerEvent &e, bool selected) {
            coloured.append(e.caption + (selected ? QStringLiteral("*") : QString()));
            return QColor(Qt::red);
        };
        f.control.setDrawHooks(hooks);
        SchedulerViewBase *view = kind == SchedulerViewKind::Month ? static_cast<SchedulerViewBase *>(f.control.monthView())
                                                                   : f.control.dayView();
        f.control.setSelectedEvents({view->boxes().first().event});
        view->grab();
        EXPECT_EQ(headed.first(), f.control.firstShownDate());
        EXPECT_EQ(headed.last(), f.control.lastShownDate());
        EXPECT_EQ(headed.size(), f.control.firstShownDate().daysTo(f.control.lastShownDate()) + 1);
        EXPECT_EQ(coloured, (QStringList{QStringLiteral("会议*"), QStringLiteral("午餐")}));
    }
}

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
        {QPoint(5, r.center().y()), SchedulerHit::Area::None, QDateTime()},
    };
    for (const Case &c : cases) {
        const SchedulerHit hit = view->hitAt(c.point);
        EXPECT_EQ(hit.area, c.area) << c.point.x() << "," << c.point.y();
        if (c.time.isValid()) {
            EXPECT_EQ(hit.time, c.time);
        }
    }
}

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
        if (c.grabY < 0)
            press.setY(r.top() + 1);
        else if (c.grabY > 0)
            press.setY(r.bottom() - 1);
        QPoint release = view->pointOf(c.to);
        release.setY(release.y() + (press.y() - view->pointOf(c.from).y()));
        f.drag(view, press, release);
        const SchedulerEvent *e = f.control.model()->find(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->start, c.start) << c.name;
        EXPECT_EQ(e->finish, c.finish) << c.name;
    }
}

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
    EXPECT_LT(r.bottom(), view->pointOf(at(kDay, 0)).y());
    const QPoint press(r.left() + 10, r.center().y());
    const QPoint release(view->pointOf(at(kDay.addDays(-2), 0)).x(), press.y());
    f.drag(view, press, release);
    const SchedulerEvent *moved = f.control.model()->find(e.id);
    EXPECT_EQ(moved->start, at(kDay.addDays(-2), 0));
    EXPECT_EQ(moved->finish, at(kDay, 0));
}

TEST(SchedulerDayView, WorkTimeOnlyShowsTheWorkHours)
{
    Fixture f(SchedulerViewKind::Day);
    f.add(QStringLiteral("早起"), at(kDay, 6), at(kDay, 7));
    f.add(QStringLiteral("会议"), at(kDay, 7, 30), at(kDay, 9));
    SchedulerOptions options;
    options.workTimeOnly = true;
    options.workStart = QTime(8, 10);
    options.workFinish = QTime(17, 0);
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
    EXPECT_EQ(f.box(QStringLiteral("会议")).rect.top(), SchedulerDayView::kHeaderHeight + SchedulerDayView::kAllDayLine + 4);
}

TEST(SchedulerDayView, RefusedPostKeepsTheEvent)
{
    Fixture f(SchedulerViewKind::Day);
    const QString plain = f.add(QStringLiteral("会议"), at(kDay, 10), at(kDay, 11));
    const QString series = f.add(QStringLiteral("晨会"), at(kDay.addDays(-3), 8), at(kDay.addDays(-3), 9),
                                 QStringLiteral("RRULE:FREQ=DAILY"));
    const SchedulerEvent pattern = *f.control.model()->find(series);
    f.control.model()->setBeforePost([](SchedulerEvent &e) { return e.type == SchedulerEventType::Pattern; });
    SchedulerDayView *view = f.control.dayView();

    f.drag(view, view->pointOf(at(kDay, 10)), view->pointOf(at(kDay, 13)));
    EXPECT_EQ(f.control.model()->find(plain)->start, at(kDay, 10));

    // Moving an occurrence splits it off; a refused exception gives it back to the series.
    f.drag(view, view->pointOf(at(kDay, 8)), view->pointOf(at(kDay, 15)));
    EXPECT_EQ(*f.control.model()->find(series), pattern);
    EXPECT_EQ(f.control.model()->events().size(), 2);
    EXPECT_EQ(f.box(QStringLiteral("晨会")).event.start, at(kDay, 8));
}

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
    EXPECT_EQ(f.control.model()->eventsIn(at(kDay, 0), at(kDay.addDays(1), 0)).size(), 1);
}

TEST(SchedulerDayView, AnEditedOccurrenceStandsInForItsDay)
{
    Fixture f(SchedulerViewKind::Day);
    const QString series = f.add(QStringLiteral("晨会"), at(kDay.addDays(-3), 8), at(kDay.addDays(-3), 9),
                                 QStringLiteral("RRULE:FREQ=DAILY"));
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
    QTest::keyClicks(view, QStringLiteral("a"));
    ASSERT_NE(view->inPlaceEditor(), nullptr);
    view->inPlaceEditor()->setText(QStringLiteral("写周报"));
    QTest::keyClick(view->inPlaceEditor(), Qt::Key_Return);
    ASSERT_EQ(f.control.model()->events().size(), 1);
    const SchedulerEvent &e = f.control.model()->events().first();
    EXPECT_EQ(e.caption, QStringLiteral("写周报"));
    EXPECT_EQ(e.start, at(kDay, 9));
    EXPECT_EQ(e.finish, at(kDay, 10));
}

TEST(SchedulerDayView, OpeningSelectingAndDeletingEvents)
{
    Fixture f(SchedulerViewKind::Day);
    f.add(QStringLiteral("会议"), at(kDay, 10), at(kDay, 11));
    f.add(QStringLiteral("午餐"), at(kDay, 12), at(kDay, 13));
    f.add(QStringLiteral("晨会"), at(kDay.addDays(-1), 8), at(kDay.addDays(-1), 9), QStringLiteral("RRULE:FREQ=DAILY"));
    SchedulerDayView *view = f.control.dayView();
    QStringList opened;
    f.control.setEventEditor([&](SchedulerEvent &e, bool isNew) {
        opened.append(e.caption + (isNew ? QStringLiteral("+") : QString()));
        e.caption += QStringLiteral("（改）");
        return true;
    });

    QTest::mouseDClick(view, Qt::LeftButton, {}, f.box(QStringLiteral("会议")).rect.center());
    QTest::mouseClick(view, Qt::LeftButton, {}, f.box(QStringLiteral("午餐")).rect.center());
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("会议"), QStringLiteral("午餐"), QStringLiteral("午餐（改）")}));
    QTest::mouseDClick(view, Qt::LeftButton, {}, view->pointOf(at(kDay, 16)));
    EXPECT_EQ(opened.last(), QStringLiteral("+"));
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
    EXPECT_EQ(left, (QStringList{QStringLiteral("会议（改）"), QStringLiteral("（改）")}));
    EXPECT_EQ(f.control.selectedEvents().size(), 1);
    // The series lost only the deleted day.
    EXPECT_EQ(f.control.model()->eventsIn(at(kDay.addDays(1), 0), at(kDay.addDays(2), 0)).size(), 1);
}

TEST(SchedulerMonthView, CellsMapToTheirDays)
{
    Fixture f(SchedulerViewKind::Month);
    f.add(QStringLiteral("情人节"), at(QDate(2024, 2, 14), 0), at(QDate(2024, 2, 15), 0));
    f.add(QStringLiteral("出差"), at(QDate(2024, 2, 20), 9), at(QDate(2024, 2, 22), 18));
    SchedulerMonthView *view = f.control.monthView();
    EXPECT_EQ(view->weekCount(), 6);
    const QDate days[] = {QDate(2024, 1, 29), QDate(2024, 2, 1), QDate(2024, 2, 15), QDate(2024, 2, 29),
                          QDate(2024, 3, 10)};
    for (const QDate &day : days) {
        const QRect cell = view->cellRect(day);
        for (const QPoint &p : {cell.topLeft() + QPoint(1, 1), cell.bottomRight() - QPoint(1, 1)}) {
            const SchedulerHit hit = view->hitAt(p);
            EXPECT_EQ(hit.date, day) << day.toString().toStdString();
        }
    }
    QStringList listed;
    for (const SchedulerEventBox &b : view->boxes()) {
        const SchedulerHit hit = view->hitAt(b.rect.center());
        EXPECT_EQ(hit.area, SchedulerHit::Area::Event);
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
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(f.control.model()->find(id), nullptr);
}

} // namespace
