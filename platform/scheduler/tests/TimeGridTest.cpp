/*
 * Checks how events are placed on the time line, first in the layout without a window, then in the
 * view under simulated mouse and key input. The view tests share a fixture whose SetUp fills the
 * model with A, B and C and shows four weeks. An event is looked up by id in shownEvents, and its
 * index there leads to its bar, where the mouse input is aimed. Such an index holds until the
 * shown list changes, so the helpers look it up at each call.
 */
#include "SchedulerEventModel.h"
#include "TimeGridLayout.h"
#include "TimeGridView.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QDate kFirstDay(2024, 3, 4); // a Monday

// day counts from kFirstDay, beginning at 0, and may be negative: at(-3, 0) is 1 March.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(kFirstDay.addDays(day), QTime(hour, minute));
}

SchedulerEvent event(const QString &id, const QDateTime &start, const QDateTime &finish)
{
    SchedulerEvent e;
    e.id = id;
    e.caption = QStringLiteral("事项") + id;
    e.start = start;
    e.finish = finish;
    return e;
}

} // namespace

TEST(TimeGridLayout, EventsTakeTheLowestFreeLane)
{
    struct Case
    {
        const char *name;
        QList<std::pair<QDateTime, QDateTime>> events;
        QList<int> lanes; // per event, -1 for no bar
    };
    // Trace of the case with a freed lane: the event of days 0 to 4 takes lane 0. Of the two
    // starting on day 1, the one from noon covers days 1 and 2 and goes first, into lane 1; the
    // one-day event gets lane 2. On day 3 lane 1 is free again, so the last event takes it.
    const Case cases[] = {
        {"one event", {{at(0, 9), at(0, 17)}}, {0}},
        // An hour-long item covers its whole day, so two on one day need two lanes.
        {"apart on one day", {{at(0, 0), at(0, 6)}, {at(0, 12), at(0, 18)}}, {0, 1}},
        {"on following days", {{at(0, 9), at(0, 10)}, {at(1, 9), at(1, 10)}}, {0, 0}},
        {"overlapping", {{at(0, 9), at(2, 9)}, {at(1, 9), at(3, 9)}}, {0, 1}},
        {"ending at midnight leaves the next day free", {{at(0, 0), at(1, 0)}, {at(1, 0), at(2, 0)}}, {0, 0}},
        {"ending after midnight takes the next day", {{at(0, 0), at(1, 0, 1)}, {at(1, 12), at(2, 0)}}, {0, 1}},
        {"the longer of two starting on one day takes the lower lane; a freed lane is taken again",
         {{at(0, 0), at(5, 0)}, {at(1, 0), at(2, 0)}, {at(1, 12), at(3, 0)}, {at(3, 0), at(4, 0)}},
         {0, 2, 1, 1}},
        {"three at once", {{at(0, 0), at(3, 0)}, {at(0, 0), at(2, 0)}, {at(0, 0), at(1, 0)}}, {0, 1, 2}},
        {"a one-minute event at midnight covers its day", {{at(2, 0), at(2, 0)}, {at(2, 23), at(2, 23)}}, {0, 1}},
        {"outside the range has no bar", {{at(-3, 0), at(-2, 0)}, {at(30, 0), at(31, 0)}, {at(1, 0), at(2, 0)}},
         {-1, -1, 0}},
        {"ending at the range start has no bar", {{at(-1, 0), at(0, 0)}}, {-1}},
    };
    const TimeGridLayout layout(kFirstDay, 28, 20);
    for (const Case &c : cases) {
        QList<SchedulerEvent> events;
        for (const auto &[start, finish] : c.events)
            events.append(event(QString::number(events.size()), start, finish));
        // bar.event is the index into the list passed in, so the lanes can be compared per event
        // whatever the order of the bars. Events without a bar keep the preset -1.
        QList<int> lanes(events.size(), -1);
        for (const TimeGridLayout::Bar &bar : layout.arrange(events))
            lanes[bar.event] = bar.lane;
        EXPECT_EQ(lanes, c.lanes) << c.name;
    }
}

TEST(TimeGridLayout, BarsCoverTheirDaysInHundredPixelColumns)
{
    struct Case
    {
        const char *name;
        QDateTime start;
        QDateTime finish;
        QRectF rect;
        bool continuesLeft;
        bool continuesRight;
    };
    // x is 100 times the first covered day and the width 100 times the days covered: noon of day 2
    // to noon of day 3 gives 200 and 200. An event from day -2 to the midnight ending day 0 keeps
    // just day 0, with continuesLeft set.
    const Case cases[] = {
        {"one whole day", at(1, 0), at(2, 0), QRectF(100, 0, 100, 20), false, false},
        {"noon to noon covers both days", at(2, 12), at(3, 12), QRectF(200, 0, 200, 20), false, false},
        {"six hours", at(0, 6), at(0, 12), QRectF(0, 0, 100, 20), false, false},
        {"a one-minute event", at(3, 0), at(3, 0), QRectF(300, 0, 100, 20), false, false},
        {"clipped at the range start", at(-2, 0), at(1, 0), QRectF(0, 0, 100, 20), true, false},
        {"clipped at the range end", at(9, 0), at(12, 0), QRectF(900, 0, 100, 20), false, true},
    };
    const TimeGridLayout layout(kFirstDay, 10, 20);
    for (const Case &c : cases) {
        const QList<TimeGridLayout::Bar> bars = layout.arrange({event(QStringLiteral("1"), c.start, c.finish)});
        ASSERT_EQ(bars.size(), 1) << c.name;
        EXPECT_EQ(bars.first().rect, c.rect) << c.name;
        EXPECT_EQ(bars.first().continuesLeft, c.continuesLeft) << c.name;
        EXPECT_EQ(bars.first().continuesRight, c.continuesRight) << c.name;
    }
    // Points outside the columns go to the nearest end of the ten days; 250 lies in the third
    // column, which is day 2.
    EXPECT_EQ(layout.dayAt(-5), kFirstDay);
    EXPECT_EQ(layout.dayAt(250), kFirstDay.addDays(2));
    EXPECT_EQ(layout.dayAt(5000), kFirstDay.addDays(9));
}

class TimeGridViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model.beginUpdate();
        // A covers days 1 and 2, B days 2 and 3, C day 5, so A and B meet on day 2 and C can share
        // A's lane. The loop copies each event because post takes a non-const reference and the
        // elements of an initializer list are const.
        for (SchedulerEvent e : {event(QStringLiteral("A"), at(1, 0), at(3, 0)),
                                 event(QStringLiteral("B"), at(2, 0), at(4, 0)),
                                 event(QStringLiteral("C"), at(5, 0), at(6, 0))})
            m_model.post(e);
        m_model.endUpdate();
        m_view.setModel(&m_model);
        m_view.setDateRange(kFirstDay, kFirstDay.addDays(27));
        // At 100 pixels a day this width reaches past the middle of day 7, the last one the tests
        // click in.
        m_view.resize(820, 300);
        m_view.show();
    }

    // Gives -1 when no shown event has this id. Occurrences have an empty id, so those of a series
    // cannot be looked up this way.
    int shownIndex(const QString &id) const
    {
        const QList<SchedulerEvent> &shown = m_view.shownEvents();
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i).id == id)
                return i;
        }
        return -1;
    }

    void click(const QString &id, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(m_view.viewport(), Qt::LeftButton, modifiers, m_view.barRect(shownIndex(id)).center());
    }

    // Aims 5 pixels above the bottom of the day's column. Lanes fill from the top, so with two
    // lanes in use the point lies below the bars.
    QPoint freeSpace(int day) const
    {
        const QRect rect = m_view.dayRect(kFirstDay.addDays(day));
        return {rect.center().x(), rect.bottom() - 5};
    }

    // Declared before the view, so it is destroyed after it and the view's pointer stays valid to
    // the end.
    SchedulerEventModel m_model;
    TimeGridView m_view;
};

TEST_F(TimeGridViewTest, OverlappingEventsAreDrawnInSeparateLanes)
{
    const QRect a = m_view.barRect(shownIndex(QStringLiteral("A")));
    const QRect b = m_view.barRect(shownIndex(QStringLiteral("B")));
    const QRect c = m_view.barRect(shownIndex(QStringLiteral("C")));
    EXPECT_FALSE(a.intersects(b));
    EXPECT_EQ(c.top(), a.top());
    EXPECT_GT(b.top(), a.top());
    EXPECT_EQ(m_view.hitTest(b.center()).area, TimeGridHit::Area::Event);
    EXPECT_EQ(m_view.hitTest(b.center()).event.id, QStringLiteral("B"));
}

TEST_F(TimeGridViewTest, DraggingOverFreeSpaceSelectsTheDays)
{
    QSignalSpy changed(&m_view, &TimeGridView::selectionChanged);
    // The selection runs from the pressed day to the day under the pointer, in either direction:
    // pressed on 4, drawn out to 5 and back to 2, it covers days 2 to 4 and gives up day 5.
    QTest::mousePress(m_view.viewport(), Qt::LeftButton, {}, freeSpace(4));
    QTest::mouseMove(m_view.viewport(), freeSpace(5));
    QTest::mouseMove(m_view.viewport(), freeSpace(2));
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, {}, freeSpace(2));

    EXPECT_EQ(m_view.selectionStart(), at(2, 0));
    EXPECT_EQ(m_view.selectionFinish(), at(5, 0)); // the midnight after the last day
    EXPECT_GE(changed.count(), 2);

    // A plain click then selects one day.
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, freeSpace(7));
    EXPECT_EQ(m_view.selectionStart(), at(7, 0));
    EXPECT_EQ(m_view.selectionFinish(), at(8, 0));
    EXPECT_TRUE(m_view.selectedEvents().isEmpty());
}

TEST_F(TimeGridViewTest, DoubleClickAndEnterOpenOrAskForANewItem)
{
    QSignalSpy open(&m_view, &TimeGridView::openRequested);
    QSignalSpy fresh(&m_view, &TimeGridView::newEventRequested);

    QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, {}, m_view.barRect(shownIndex(QStringLiteral("C"))).center());
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).value<SchedulerEvent>().id, QStringLiteral("C"));

    // Enter opens the selected event, so B is selected first. The spy keeps the earlier signal,
    // hence the count of 2 and index 1.
    click(QStringLiteral("B"));
    QTest::keyClick(&m_view, Qt::Key_Return);
    ASSERT_EQ(open.count(), 2);
    EXPECT_EQ(open.at(1).at(0).value<SchedulerEvent>().id, QStringLiteral("B"));

    QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, {}, freeSpace(6));
    ASSERT_EQ(fresh.count(), 1);
    EXPECT_EQ(fresh.at(0).at(0).toDateTime(), at(6, 0));
    EXPECT_EQ(fresh.at(0).at(1).toDateTime(), at(7, 0));
}

TEST_F(TimeGridViewTest, DeleteAsksBeforeEachEventAndKeepsRefusedOnes)
{
    QStringList asked;
    // Returning false keeps the event. A is refused, so it stays in the model and stays selected,
    // while C goes from the model, the shown list and the selection.
    m_view.setBeforeDelete([&](const SchedulerEvent &e) {
        asked.append(e.id);
        return e.id != QStringLiteral("A");
    });
    click(QStringLiteral("A"));
    click(QStringLiteral("C"), Qt::ControlModifier);
    ASSERT_EQ(m_view.selectedEvents().size(), 2);

    QTest::keyClick(&m_view, Qt::Key_Delete);

    EXPECT_EQ(asked, (QStringList{QStringLiteral("C"), QStringLiteral("A")})); // the last selected first
    EXPECT_NE(m_model.find(QStringLiteral("A")), nullptr);
    EXPECT_EQ(m_model.find(QStringLiteral("C")), nullptr);
    EXPECT_EQ(shownIndex(QStringLiteral("C")), -1);
    ASSERT_EQ(m_view.selectedEvents().size(), 1);
    EXPECT_EQ(m_view.selectedEvents().first().id, QStringLiteral("A"));
}

TEST_F(TimeGridViewTest, ContextMenuTellsWhatIsUnderThePoint)
{
    QList<TimeGridHit> hits;
    QObject::connect(&m_view, &TimeGridView::contextMenuRequested, [&](const TimeGridHit &hit, const QPoint &) {
        hits.append(hit);
    });
    const QPoint onEvent = m_view.barRect(shownIndex(QStringLiteral("B"))).center();
    // The press and the menu event are sent one by one. The two hits at the end show that the
    // press alone does not ask for a menu.
    QTest::mousePress(m_view.viewport(), Qt::RightButton, {}, onEvent);
    QContextMenuEvent eventMenu(QContextMenuEvent::Mouse, onEvent, m_view.viewport()->mapToGlobal(onEvent));
    QApplication::sendEvent(m_view.viewport(), &eventMenu);

    m_view.selectDays(kFirstDay.addDays(6), kFirstDay.addDays(7));
    QTest::mousePress(m_view.viewport(), Qt::RightButton, {}, freeSpace(7));
    QContextMenuEvent spaceMenu(QContextMenuEvent::Mouse, freeSpace(7), m_view.viewport()->mapToGlobal(freeSpace(7)));
    QApplication::sendEvent(m_view.viewport(), &spaceMenu);

    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits.at(0).area, TimeGridHit::Area::Event);
    EXPECT_EQ(hits.at(0).event.id, QStringLiteral("B"));
    EXPECT_EQ(m_view.selectedEvents().size(), 0);
    EXPECT_EQ(hits.at(1).area, TimeGridHit::Area::FreeSpace);
    EXPECT_EQ(hits.at(1).day, kFirstDay.addDays(7));
    // A right click inside the selected days keeps them for a new item.
    EXPECT_EQ(m_view.selectionStart(), at(6, 0));
    EXPECT_EQ(m_view.selectionFinish(), at(8, 0));
}

TEST_F(TimeGridViewTest, GoToDateScrollsAndMovesTheRangeWhenNeeded)
{
    struct Case
    {
        const char *name;
        QDate date;
        bool rangeMoves;
    };
    const Case cases[] = {
        {"inside the range", kFirstDay.addDays(12), false},
        {"after the range", QDate(2025, 1, 15), true},
        {"before the range", QDate(2023, 6, 1), true},
    };
    for (const Case &c : cases) {
        // Set back for each case, as the one before may have moved the range. After a move it must
        // still span 28 days, hence the 27 between first and last.
        m_view.setDateRange(kFirstDay, kFirstDay.addDays(27));
        m_view.goToDate(c.date);
        EXPECT_EQ(m_view.firstVisibleDate(), c.date) << c.name;
        EXPECT_EQ(m_view.selectionStart(), c.date.startOfDay()) << c.name;
        EXPECT_EQ(m_view.firstDate() != kFirstDay, c.rangeMoves) << c.name;
        EXPECT_EQ(m_view.firstDate().daysTo(m_view.lastDate()), 27) << c.name;
        EXPECT_FALSE(m_view.dayRect(c.date).isEmpty()) << c.name;
    }
}

TEST_F(TimeGridViewTest, StyleHookSeesEachDrawnEvent)
{
    QStringList styled;
    m_view.setEventStyleHook([&](const SchedulerEvent &e, bool, TimeGridEventStyle &style) {
        styled.append(e.id);
        style.strikeOut = true;
    });
    // grab paints at once, without waiting for the event loop, and painting calls the hook. The
    // ids are sorted so that the drawing order does not matter; an event styled twice would still
    // show.
    m_view.viewport()->grab();
    styled.sort();
    EXPECT_EQ(styled, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

TEST_F(TimeGridViewTest, EachOccurrenceOfASeriesIsSelectedOnItsOwn)
{
    SchedulerEvent pattern = event(QStringLiteral("P"), at(8, 9), at(8, 10));
    pattern.type = SchedulerEventType::Pattern;
    pattern.recurrenceInfo = QStringLiteral("RRULE:FREQ=DAILY;COUNT=3");
    m_model.post(pattern);

    QList<int> occurrences;
    for (int i = 0; i < m_view.shownEvents().size(); ++i) {
        if (m_view.shownEvents().at(i).parentId == QStringLiteral("P"))
            occurrences.append(i);
    }
    ASSERT_EQ(occurrences.size(), 3);
    // The three occurrences fall on days 8, 9 and 10, and the middle one is picked. Sharing one
    // parent must not select all three.
    m_view.selectEvent(occurrences.at(1));
    ASSERT_EQ(m_view.selectedEvents().size(), 1);
    EXPECT_EQ(m_view.selectedEvents().first().start, at(9, 9));

    // Deleting an occurrence leaves the series alone and asks nobody.
    bool asked = false;
    // This hook would agree to a deletion, so the result 0 comes from the selection being an
    // occurrence and not from a refusal.
    m_view.setBeforeDelete([&](const SchedulerEvent &) { return asked = true; });
    EXPECT_EQ(m_view.deleteSelectedEvents(), 0);
    EXPECT_FALSE(asked);
    EXPECT_NE(m_model.find(QStringLiteral("P")), nullptr);
}
