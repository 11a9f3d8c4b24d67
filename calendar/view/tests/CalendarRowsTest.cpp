/*
 * Checks the translation between stored calendar items and scheduler events in both directions.
 * The first test runs a table of begin, end and event type through FromCalendar and looks at the
 * event as well as at the record, which the call may correct. The second runs ToCalendar over a
 * filled record and checks which fields it overwrites and which it leaves.
 */
#include "CalendarRows.h"
#include "HolidayPlacement.h"

#include <gtest/gtest.h>

namespace {

TDateTime at(int day, int hour, int minute, int second = 0)
{
    return DateTimeUtils::encodeDateTime(2024, 6, day, hour, minute, second);
}

} // namespace

// Items lacking a begin or an end must give no event. For the others the drawn length is checked
// apart from the stored end: an item from 09:00:00 to 09:00:30 is drawn for 60 seconds, yet its
// finish stays at 09:00:30. All-day holds for exactly one midnight-to-midnight day, so two whole
// days count as a timed event.
TEST(CalendarRowsTest, EventOfAnItem)
{
    const struct
    {
        const char *name;
        TDateTime begin, end;
        int eventType;
        bool shown;
        bool allDay;
        qint64 shownSeconds; // from start to the finish the views draw
        SchedulerEventType type;
    } cases[] = {
        {"an hour", at(3, 9, 0), at(3, 10, 0), 0, true, false, 3600, SchedulerEventType::None},
        {"begin equals end: a minute long", at(3, 9, 0), at(3, 9, 0), 0, true, false, 60, SchedulerEventType::None},
        {"thirty seconds: a minute long", at(3, 9, 0), at(3, 9, 0, 30), 0, true, false, 60, SchedulerEventType::None},
        {"midnight to midnight", at(3, 0, 0), at(4, 0, 0), 0, true, true, 86400, SchedulerEventType::None},
        {"two whole days", at(3, 0, 0), at(5, 0, 0), 0, true, false, 2 * 86400, SchedulerEventType::None},
        {"a series", at(3, 9, 0), at(3, 10, 0), 1, true, false, 3600, SchedulerEventType::Pattern},
        {"unknown event type 7", at(3, 9, 0), at(3, 10, 0), 7, true, false, 3600, SchedulerEventType::None},
        {"negative event type", at(3, 9, 0), at(3, 10, 0), -2, true, false, 3600, SchedulerEventType::None},
        {"no begin", DateTimeUtils::kNoDate, at(3, 10, 0), 0, false, false, 0, SchedulerEventType::None},
        {"no end", at(3, 9, 0), DateTimeUtils::kNoDate, 0, false, false, 0, SchedulerEventType::None},
    };
    for (const auto &c : cases) {
        TCalendar calendar;
        calendar.CalendarID = QStringLiteral("{C1}");
        calendar.Title = QStringLiteral("例会");
        calendar.BeginDT = c.begin;
        calendar.EndDT = c.end;
        calendar.EventType = c.eventType;
        calendar.Environment = QStringLiteral("办公室");
        calendar.Status = ItemStatus::kWaiting;
        // Type 1 alone gets a rule, so the comparison at the end covers both a filled and an empty
        // recurrence text.
        calendar.RecurrenceInfo = c.eventType == 1 ? QByteArray("RRULE:FREQ=WEEKLY;BYDAY=MO") : QByteArray();
        const std::optional<SchedulerEvent> event = CalendarRows::FromCalendar(calendar);
        // The assertion ends the test on a mismatch, so the event is not dereferenced when it is
        // absent.
        ASSERT_EQ(event.has_value(), c.shown) << c.name;
        if (!event)
            continue;
        EXPECT_EQ(event->id, calendar.CalendarID) << c.name;
        EXPECT_EQ(event->caption, calendar.Title) << c.name;
        EXPECT_EQ(event->allDay, c.allDay) << c.name;
        EXPECT_EQ(event->start.secsTo(event->shownFinish()), c.shownSeconds) << c.name;
        EXPECT_EQ(DateTimeUtils::fromQDateTime(event->finish), c.end) << c.name << ": the stored end stays";
        EXPECT_EQ(event->type, c.type) << c.name;
        // FromCalendar writes to the record it is given: the unknown types 7 and -2 must both read
        // 0 afterwards.
        EXPECT_EQ(calendar.EventType, int(c.type)) << c.name << ": the record is corrected as well";
        EXPECT_EQ(event->location, calendar.Environment) << c.name;
        EXPECT_EQ(event->state, ItemStatus::kWaiting) << c.name;
        EXPECT_FALSE(Holidays::IsHoliday(*event)) << c.name;
        EXPECT_EQ(event->recurrenceInfo, QString::fromUtf8(calendar.RecurrenceInfo)) << c.name;
    }
}

// The record and the event disagree in id, location and state, so a field copied by mistake shows
// up at once.
TEST(CalendarRowsTest, OnlyTheSchedulersFieldsGoBack)
{
    TCalendar calendar;
    calendar.CalendarID = QStringLiteral("{C1}");
    calendar.Environment = QStringLiteral("办公室");
    calendar.Status = ItemStatus::kPaused;
    calendar.Content = QStringLiteral("议程");
    SchedulerEvent event;
    event.id = QStringLiteral("{OTHER}");
    event.caption = QStringLiteral("改期的例会");
    event.start = QDateTime(QDate(2024, 6, 4), QTime(9, 30));
    event.finish = QDateTime(QDate(2024, 6, 4), QTime(11, 0));
    event.location = QStringLiteral("外出");
    event.state = ItemStatus::kComplete;
    event.type = SchedulerEventType::Pattern;
    event.parentId = QStringLiteral("{P}");
    event.recurrenceIndex = 2;
    event.recurrenceInfo = QStringLiteral("RRULE:FREQ=DAILY");

    // The event's id {OTHER} must not replace {C1}: the caller decides which record is written,
    // and the event supplies the subject, times and series fields.
    CalendarRows::ToCalendar(event, calendar);
    EXPECT_EQ(calendar.CalendarID, QStringLiteral("{C1}"));
    EXPECT_EQ(calendar.Title, event.caption);
    EXPECT_EQ(calendar.BeginDT, DateTimeUtils::encodeDateTime(2024, 6, 4, 9, 30));
    EXPECT_EQ(calendar.EndDT, DateTimeUtils::encodeDateTime(2024, 6, 4, 11, 0));
    EXPECT_EQ(calendar.EventType, 1);
    EXPECT_EQ(calendar.ParentID, QStringLiteral("{P}"));
    EXPECT_EQ(calendar.RecurrenceIndex, 2);
    EXPECT_EQ(calendar.RecurrenceInfo, QByteArray("RRULE:FREQ=DAILY"));
    EXPECT_EQ(calendar.Environment, QStringLiteral("办公室")) << "location is the editor's";
    EXPECT_EQ(calendar.Status, ItemStatus::kPaused) << "state is the editor's";
    // The event has no counterpart for the text, so it must survive the call.
    EXPECT_EQ(calendar.Content, QStringLiteral("议程"));
}
