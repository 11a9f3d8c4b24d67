/*
 * Checks that scheduler options come back unchanged from the ini file and from the options dialog.
 * Both round trips walk the same table, and a third test covers an ini file that is missing.
 */
#include "PublicFunc.h"
#include "TFmCalendarOptions.h"

#include <QCheckBox>
#include <QFile>

#include <gtest/gtest.h>

namespace {

SchedulerOptions Options(int scale, bool minutes, bool workOnly, QTime start, QTime finish, int days)
{
    SchedulerOptions o;
    o.timeScale = scale;
    o.showRulerMinutes = minutes;
    o.workTimeOnly = workOnly;
    o.workStart = start;
    o.workFinish = finish;
    o.workDays = days;
    return o;
}

// The day masks run from no day (0x00) to the whole week (0x7f), and the times include midnight
// and odd quarters.
const SchedulerOptions kCases[] = {
    Options(30, false, false, QTime(8, 0), QTime(17, 0), 0x1f),
    Options(15, true, true, QTime(9, 30), QTime(18, 45), 0x7f),
    Options(60, false, true, QTime(0, 0), QTime(23, 30), 0x00),
    Options(5, true, false, QTime(7, 15), QTime(12, 0), 0x60),
};

} // namespace

TEST(CalendarOptionsTest, IniRoundTrip)
{
    for (const SchedulerOptions &o : kCases) {
        WriteCalendarOptions(o);
        EXPECT_EQ(ReadCalendarOptions(SchedulerOptions()), o) << o.timeScale;
    }
}

TEST(CalendarOptionsTest, AbsentKeysKeepTheCurrentValuesAndTheWorkWeek)
{
    QFile::remove(SettingsFilePath());
    // The mask 0x41 differs from the expected 0x1f, which shows that an absent work week does not
    // fall back to the current value as the other fields do.
    const SchedulerOptions current = Options(10, true, true, QTime(6, 0), QTime(14, 0), 0x41);
    SchedulerOptions expected = current;
    expected.workDays = 0x1f;
    EXPECT_EQ(ReadCalendarOptions(current), expected);
}

TEST(CalendarOptionsTest, DialogShowsAndReadsTheOptions)
{
    TFmCalendarOptions dialog;
    for (const SchedulerOptions &o : kCases) {
        dialog.setOptions(o);
        EXPECT_EQ(dialog.options(SchedulerOptions()), o) << o.timeScale;
    }
    // This case has the mask 0x7f, so Sunday must be ticked.
    dialog.setOptions(kCases[1]);
    EXPECT_TRUE(dialog.dayBox(Qt::Sunday)->isChecked());
    EXPECT_EQ(dialog.dayBox(Qt::Sunday)->text(), QStringLiteral("星期日"));
}
