/*
 * Checks the calendar item editor: how the all-day box follows the dates, how begin and completion
 * push each other, what CheckInput refuses, and what a store or a cancel leaves in the record. The
 * tests go through sample(), which takes the two dates they vary, and then read beginValue and
 * completeValue or the stored record. The clock is held at 2024-06-03 14:25 by the fixture, and
 * the expected values for today and now rest on that.
 */
#include "Clock.h"
#include "EditorFixture.h"
#include "TFmCalendarEdit.h"

#include <QCheckBox>

namespace {

using DT = DateTimeUtils;

class CalendarEditTest : public ClockedEditorFixture
{
protected:
    // Takes begin and completion as they are, 0 meaning no date. The other fields get values that
    // the store test expects back unchanged.
    TCalendar sample(TDateTime begin, TDateTime end)
    {
        TCalendar calendar;
        dm.InitCalendar(calendar);
        calendar.Title = QStringLiteral("部门例会");
        calendar.BeginDT = begin;
        calendar.EndDT = end;
        calendar.Status = ItemStatus::kNotStarted;
        calendar.CompletePercent = 0;
        calendar.ParentID = QStringLiteral("{C0000000-0000-0000-0000-000000000001}");
        calendar.EventType = 2;
        calendar.RecurrenceIndex = 3;
        // The length is given because these are bytes and not text: two control bytes and four
        // letters make 6.
        calendar.RecurrenceInfo = QByteArray("\x01\x02rule", 6);
        calendar.Environment = QStringLiteral("外出");
        calendar.RemindType = RemindType::kMonth;
        calendar.RemindID = QStringLiteral("{R0000000-0000-0000-0000-000000000003}");
        return calendar;
    }

    // Keeps the tables short by fixing the month: at(3, 9, 0) is 2024-05-03 09:00.
    static TDateTime at(int day, int hour, int minute) { return DT::encodeDateTime(2024, 5, day, hour, minute); }
};

} // namespace

// The box is ticked for a span of exactly one day. The row from 08:00 to 08:00 counts too, while
// two days or one minute less do not. Ticking it while a record is shown must not move the begin.
TEST_F(CalendarEditTest, AllDayIsSeenOnlyForMidnightToMidnight)
{
    const struct
    {
        const char *name;
        TDateTime begin, end;
        bool allDay;
    } cases[] = {
        {"2024-05-01 00:00 to 2024-05-02 00:00", at(1, 0, 0), at(2, 0, 0), true},
        {"a day from 08:00 to 08:00", at(1, 8, 0), at(2, 8, 0), true},
        {"two days", at(1, 0, 0), at(3, 0, 0), false},
        {"one minute short", at(1, 0, 0), at(1, 23, 59), false},
        {"no dates", 0, 0, false},
    };
    for (const auto &c : cases) {
        TFmCalendarEdit dialog(&dm);
        dialog.SetRecord(sample(c.begin, c.end));
        EXPECT_EQ(dialog.chkAllDate()->isChecked(), c.allDay) << c.name;
        EXPECT_DOUBLE_EQ(dialog.beginValue(), c.begin > 0 ? c.begin : DT::kNoDate) << c.name << ": shown unchanged";
    }
}

// A click on the box drops the item's own dates: the one of 1 May jumps to today, midnight 3 June
// to midnight 4 June. Clearing the box does not bring the old times back.
TEST_F(CalendarEditTest, TickingAllDayTakesTodayAndUntickingKeepsTheTimes)
{
    TFmCalendarEdit dialog(&dm);
    dialog.SetRecord(sample(at(1, 10, 0), at(1, 11, 0)));
    dialog.chkAllDate()->click();
    EXPECT_DOUBLE_EQ(dialog.beginValue(), DT::encodeDate(2024, 6, 3));
    EXPECT_DOUBLE_EQ(dialog.completeValue(), DT::encodeDate(2024, 6, 4));
    dialog.chkAllDate()->click();
    EXPECT_FALSE(dialog.chkAllDate()->isChecked());
    EXPECT_DOUBLE_EQ(dialog.beginValue(), DT::encodeDate(2024, 6, 3));
    EXPECT_DOUBLE_EQ(dialog.completeValue(), DT::encodeDate(2024, 6, 4));
}

// The edit just changed wins and the other end follows when the two would cross. With 1 May 10:00
// to 3 May 09:00, moving the begin date to 5 May gives 5 May 10:00 for both; moving it to 2 May
// leaves the completion alone.
TEST_F(CalendarEditTest, BeginAndCompletionStayInOrder)
{
    enum Edit { BeginDate, BeginTime, CompleteDate, CompleteTime };
    // Must be the moment at which ClockedEditorFixture stops the clock. In the midnight row both
    // ends land on 4 May at this time, 14:25, instead of at 00:00.
    const TDateTime now = DT::fromQDateTime(QDateTime(QDate(2024, 6, 3), QTime(14, 25)));
    const struct
    {
        const char *name;
        TDateTime begin, end;
        // Picks the one widget the row changes; value then holds a date for the two date edits and
        // a time of day for the two time edits.
        Edit edit;
        TDateTime value; // the date or the time put into the edit
        TDateTime beginAfter, endAfter;
    } cases[] = {
        {"begin date past the completion: completion follows, with the begin time", at(1, 10, 0), at(3, 9, 0),
         BeginDate, DT::encodeDate(2024, 5, 5), at(5, 10, 0), at(5, 10, 0)},
        {"begin time after the completion time", at(1, 10, 0), at(1, 11, 0), BeginTime, DT::encodeTime(12, 0),
         at(1, 12, 0), at(1, 12, 0)},
        {"a midnight begin moved past the completion: both times now", at(1, 0, 0), at(2, 11, 0), BeginDate,
         DT::encodeDate(2024, 5, 4), DT::encodeDate(2024, 5, 4) + DT::timeOf(now),
         DT::encodeDate(2024, 5, 4) + DT::timeOf(now)},
        {"completion time before the begin time: begin follows", at(1, 10, 0), at(1, 11, 0), CompleteTime,
         DT::encodeTime(9, 0), at(1, 9, 0), at(1, 9, 0)},
        {"completion date before the begin date", at(3, 10, 0), at(4, 8, 0), CompleteDate, DT::encodeDate(2024, 5, 2),
         at(2, 8, 0), at(2, 8, 0)},
        {"in order: nothing moves", at(1, 10, 0), at(3, 9, 0), BeginDate, DT::encodeDate(2024, 5, 2), at(2, 10, 0),
         at(3, 9, 0)},
        {"completion later: nothing moves", at(1, 10, 0), at(3, 9, 0), CompleteTime, DT::encodeTime(18, 0),
         at(1, 10, 0), at(3, 18, 0)},
    };
    for (const auto &c : cases) {
        TFmCalendarEdit dialog(&dm);
        dialog.SetRecord(sample(c.begin, c.end));
        // One edit for each row, made after SetRecord, so that the result shows the answer to that
        // change alone.
        switch (c.edit) {
        case BeginDate:
            dialog.edtBeginDate()->setDate(c.value);
            break;
        case BeginTime:
            dialog.edtBeginTime()->setTime(c.value);
            break;
        case CompleteDate:
            dialog.edtCompleteDate()->setDate(c.value);
            break;
        case CompleteTime:
            dialog.edtCompleteTime()->setTime(c.value);
            break;
        }
        EXPECT_DOUBLE_EQ(dialog.beginValue(), c.beginAfter) << c.name;
        EXPECT_DOUBLE_EQ(dialog.completeValue(), c.endAfter) << c.name;
    }
}

// Stricter than the to-do editor: a missing date is refused here with the same message as a wrong
// order. Equal times still pass, as the store stretches them.
TEST_F(CalendarEditTest, BothDatesAreRequiredInOrder)
{
    const QString refused = QStringLiteral("完成时间不能在开始时间之后");
    const struct
    {
        const char *name;
        TDateTime begin, end;
        bool refused;
    } cases[] = {
        {"in order", at(1, 10, 0), at(1, 11, 0), false},
        {"equal", at(1, 10, 0), at(1, 10, 0), false},
        {"no completion date", at(1, 10, 0), 0, true},
        {"no begin date", 0, at(1, 10, 0), true},
        {"no dates", 0, 0, true},
    };
    for (const auto &c : cases) {
        TFmCalendarEdit dialog(&dm);
        dialog.SetRecord(sample(c.begin, c.end));
        EXPECT_EQ(dialog.CheckInput(), c.refused ? refused : QString()) << c.name;
    }
    TFmCalendarEdit dialog(&dm);
    dialog.SetRecord(sample(at(1, 10, 0), at(1, 11, 0)));
    // The rows above load a record without a date; this empties the edit after a valid record was
    // shown, so the check must read the widget and not the record.
    dialog.edtCompleteDate()->clearValue();
    EXPECT_EQ(dialog.CheckInput(), refused) << "an emptied completion date";
}

// An item that begins and ends at 10:00 is stored as ending at 10:00:01, so its span is never
// empty. Longer spans, all-day ones included, keep their times.
TEST_F(CalendarEditTest, StoredItemKeepsItsFieldsAndAnEmptySpanGainsASecond)
{
    const struct
    {
        const char *name;
        TDateTime begin, end;
        TDateTime beginBack, endBack;
    } cases[] = {
        {"10:00 to 10:00", at(1, 10, 0), at(1, 10, 0), at(1, 10, 0), DT::encodeDateTime(2024, 5, 1, 10, 0, 1)},
        {"10:00 to 11:00", at(1, 10, 0), at(1, 11, 0), at(1, 10, 0), at(1, 11, 0)},
        {"all day", at(1, 0, 0), at(2, 0, 0), at(1, 0, 0), at(2, 0, 0)},
    };
    for (const auto &c : cases) {
        const TCalendar calendar = sample(c.begin, c.end);
        TFmCalendarEdit dialog(&dm);
        dialog.SetRecord(calendar);
        QString error;
        ASSERT_TRUE(dialog.StoreRecord(error)) << error.toStdString();
        const TCalendar &back = dialog.record();
        // Adding a second to a floating-point date can leave a rounding error. One second is about
        // 0.0000116 of a day, so this tolerance still tells 10:00:00 from 10:00:01.
        EXPECT_NEAR(back.BeginDT, c.beginBack, 1e-9) << c.name;
        EXPECT_NEAR(back.EndDT, c.endBack, 1e-9) << c.name;
        EXPECT_EQ(back.CalendarID, calendar.CalendarID) << c.name;
        EXPECT_EQ(back.ParentID, calendar.ParentID) << c.name;
        EXPECT_EQ(back.EventType, calendar.EventType) << c.name;
        EXPECT_EQ(back.RecurrenceIndex, calendar.RecurrenceIndex) << c.name;
        EXPECT_EQ(back.RecurrenceInfo, calendar.RecurrenceInfo) << c.name;
        EXPECT_EQ(back.Environment, calendar.Environment) << c.name;
        EXPECT_EQ(back.Status, calendar.Status) << c.name;
        EXPECT_EQ(back.CompletePercent, calendar.CompletePercent) << c.name;
        EXPECT_EQ(back.RemindType, calendar.RemindType) << c.name;
        EXPECT_EQ(back.RemindID, calendar.RemindID) << c.name;
        EXPECT_EQ(back.DegreeLevel, calendar.DegreeLevel) << c.name;
        // The sample sets no IntendDT, and the store has to leave it as no date.
        EXPECT_DOUBLE_EQ(back.IntendDT, DT::kNoDate) << c.name;
    }
}

TEST_F(CalendarEditTest, ReminderIsOwnedByACalendarItemAndCancelKeepsTheRecord)
{
    TCalendar calendar = sample(at(1, 10, 0), at(1, 11, 0));
    const TCalendar before = calendar;
    // Changes the reminder and the dates before cancelling, so that there is something that could
    // wrongly reach the caller's record. The step is queued first because ExecuteCalendarEdit
    // blocks.
    whenShown<TFmCalendarEdit>([](TFmCalendarEdit &dialog) {
        dialog.setRemindPicker([](quint8 &kind, QString &id, quint8 jovType, const QString &, QWidget *,
                                  const QString &title, const QString &) {
            EXPECT_EQ(jovType, JovType::kCalendar);
            // The picker is handed the item's title along with the kind of its owner.
            EXPECT_EQ(title, QStringLiteral("部门例会"));
            kind = RemindType::kTime;
            id = QStringLiteral("{R0000000-0000-0000-0000-00000000000A}");
            return true;
        });
        dialog.btnRemindClick();
        dialog.chkAllDate()->click();
        dialog.btnCancel()->click();
    });
    EXPECT_FALSE(ExecuteCalendarEdit(calendar));
    EXPECT_EQ(calendar.RemindID, before.RemindID);
    EXPECT_EQ(calendar.RemindType, before.RemindType);
    EXPECT_DOUBLE_EQ(calendar.BeginDT, before.BeginDT);
}
