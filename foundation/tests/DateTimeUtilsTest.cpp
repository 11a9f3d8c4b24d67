/*
 * Checks the conversion between calendar values and a TDateTime, a number of days since 30
 * December 1899 whose fraction is the time of day, along with the arithmetic, texts and time zones
 * built on it. The cases gather around the places where such code tends to slip: dates before day
 * zero, month ends, leap days, midnight and clock changes. The last test covers the replaceable
 * clock, which has to be reset after use because its state is shared.
 */
#include "Clock.h"
#include "DateTimeUtils.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

// The whole part counts days and the fraction the time, so noon on 1 January 1900 is 2.5. Before
// day zero the fraction still runs forward in time: 06:00 on 29 December 1899 is day -1 with a
// quarter day attached, giving -1.25 and not -0.75.
TEST(DateTimeUtils, KnownValues)
{
    struct Case {
        QDateTime dateTime;
        double value;
    } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(2026, 12, 17), QTime(18, 0)), 46373.75},
        {QDateTime(QDate(2000, 2, 29), QTime(0, 0)), 36585.0},
    };
    // Each row is checked in both directions, so the table proves the round trip too.
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeUtils::fromQDateTime(c.dateTime), c.value);
        EXPECT_EQ(DateTimeUtils::toQDateTime(c.value), c.dateTime);
    }
}

// The row from 1899 matters most: its value is -1.25, and the end of that day is about -1.99999,
// so a later time is a smaller number there. Simply adding to the value would move to an earlier
// time.
TEST(DateTimeUtils, EndOfDayIsTheLastSecondOfThatDay)
{
    const struct
    {
        QDateTime in;
        QDateTime end;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 31), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59))},
        {QDateTime(QDate(2024, 2, 29), QTime(18, 30)), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
        {QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59))},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), QDateTime(QDate(1899, 12, 29), QTime(23, 59, 59))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateTimeUtils::toQDateTime(DateTimeUtils::endOfDay(DateTimeUtils::fromQDateTime(c.in))), c.end)
            << c.in.toString(Qt::ISODate).toStdString();
}

TEST(DateTimeUtils, ArithmeticAcrossMonthEndsAndLeapYears)
{
    const TDateTime jan31 = DateTimeUtils::encodeDateTime(2024, 1, 31, 8, 30);
    // February has no 31st, so the day is cut to the last one of the month, the 29th in 2024, and
    // the time of day is kept.
    EXPECT_EQ(DateTimeUtils::toDate(DateTimeUtils::incMonth(jan31, 1)), QDate(2024, 2, 29));
    EXPECT_EQ(DateTimeUtils::toTime(DateTimeUtils::incMonth(jan31, 1)), QTime(8, 30));
    // The same cut applies to a leap day moved into a common year.
    EXPECT_EQ(DateTimeUtils::toDate(DateTimeUtils::incYear(DateTimeUtils::encodeDate(2024, 2, 29), 1)),
              QDate(2025, 2, 28));
    EXPECT_EQ(DateTimeUtils::toQDateTime(DateTimeUtils::addMinutes(DateTimeUtils::encodeDateTime(2026, 12, 31, 23, 50), 20)),
              QDateTime(QDate(2027, 1, 1), QTime(0, 10)));
    // One day is 1440 minutes, and 1 hour 1 minute adds 61, which makes 1501.
    EXPECT_EQ(DateTimeUtils::minutesBetween(DateTimeUtils::encodeDateTime(2026, 3, 1, 0, 0),
                                            DateTimeUtils::encodeDateTime(2026, 3, 2, 1, 1)),
              1501);
    // Days are numbered 1 to 7 starting with Sunday, unlike QDate, which starts with Monday.
    EXPECT_EQ(DateTimeUtils::dayOfWeek(DateTimeUtils::encodeDate(2026, 12, 20)), 1); // Sunday
    EXPECT_EQ(DateTimeUtils::dayOfWeek(DateTimeUtils::encodeDate(2026, 12, 19)), 7); // Saturday
}

TEST(DateTimeUtils, IsoTextRoundTripAndNoDate)
{
    TDateTime v = 0;
    EXPECT_EQ(DateTimeUtils::toIsoText(DateTimeUtils::encodeDateTime(2026, 1, 2, 3, 4, 5)),
              QStringLiteral("2026-01-02T03:04:05"));
    // A value without a time part is written as a bare date, with no T or zeros after it.
    EXPECT_EQ(DateTimeUtils::toIsoText(DateTimeUtils::encodeDate(2026, 1, 2)), QStringLiteral("2026-01-02"));
    ASSERT_TRUE(DateTimeUtils::fromIsoText(QStringLiteral("2026-01-02T03:04:05"), v));
    EXPECT_DOUBLE_EQ(v, DateTimeUtils::encodeDateTime(2026, 1, 2, 3, 4, 5));
    // Text in another layout is refused as a whole, as is the next one, with its blank separator
    // and one-digit hour.
    EXPECT_FALSE(DateTimeUtils::fromIsoText(QStringLiteral("02/01/2026 x"), v));
    EXPECT_FALSE(DateTimeUtils::fromIsoText(QStringLiteral("2009-03-05 4:02"), v));
    // An invalid QDate turns into the special "no date" value, so it can't be taken for a real
    // day.
    EXPECT_TRUE(DateTimeUtils::isNoDate(DateTimeUtils::fromDate(QDate())));
}

// Month, day and hour have no leading zero, while minutes and seconds keep two digits. A single
// second past midnight is enough to bring the time back.
TEST(DateTimeUtils, DefaultTextLeavesOutMidnight)
{
    const struct
    {
        TDateTime value;
        const char *expected;
    } table[] = {
        {DateTimeUtils::encodeDateTime(2024, 5, 1, 9, 30), "2024-5-1 9:30:00"},
        {DateTimeUtils::encodeDateTime(2024, 12, 31, 23, 59, 59), "2024-12-31 23:59:59"},
        {DateTimeUtils::encodeDate(2024, 5, 1), "2024-5-1"},
        {DateTimeUtils::encodeDateTime(2024, 5, 1, 0, 0, 1), "2024-5-1 0:00:01"},
    };
    for (const auto &row : table)
        EXPECT_EQ(DateTimeUtils::toDefaultText(row.value), QLatin1String(row.expected));
}

// Berlin goes from 2:00 to 3:00 at 01:00 UTC on 29 March 2026, so half a second before that is
// still 1:59:59.5 and the instant itself is 3:00. In October 00:30 and 01:30 UTC both read 2:30,
// as the hour repeats. Sydney does the same in April, and the 1969 row has a negative millisecond
// count.
TEST(DateTimeUtils, LocalTimeOfAnInstantFollowsTheRulesOfItsDate)
{
    const struct
    {
        const char *zone;
        QDateTime utc;
        QDate localDate;
        QTime localTime;
    } cases[] = {
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 29), QTime(0, 59, 59, 500), Qt::UTC), {2026, 3, 29}, {1, 59, 59, 500}},
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC), {2026, 3, 29}, {3, 0}},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC), {2026, 10, 25}, {2, 30}},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(1, 30), Qt::UTC), {2026, 10, 25}, {2, 30}},
        {"Europe/Berlin", QDateTime(QDate(2026, 12, 31), QTime(23, 15), Qt::UTC), {2027, 1, 1}, {0, 15}},
        {"Europe/Berlin", QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 250), Qt::UTC), {1970, 1, 1}, {0, 59, 59, 250}},
        {"Australia/Sydney", QDateTime(QDate(2026, 4, 4), QTime(15, 30), Qt::UTC), {2026, 4, 5}, {2, 30}},
        {"Australia/Sydney", QDateTime(QDate(2026, 4, 4), QTime(16, 30), Qt::UTC), {2026, 4, 5}, {2, 30}},
        {"Asia/Shanghai", QDateTime(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC), {2026, 7, 15}, {20, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.utc.toString(Qt::ISODateWithMs).toStdString());
        // The zone has to be set before the conversion, which reads it from the environment.
        ScopedEnv tz("TZ", c.zone);
        const qint64 msecs = c.utc.toMSecsSinceEpoch();
        const TDateTime local = DateTimeUtils::localFromEpochMSecs(msecs);
        EXPECT_EQ(DateTimeUtils::toDate(local), c.localDate);
        EXPECT_EQ(DateTimeUtils::toTime(local), c.localTime);
        // Cross-checks the number itself against Qt's own local time conversion.
        EXPECT_DOUBLE_EQ(local, DateTimeUtils::fromQDateTime(QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime)));
    }
}

TEST(Clock, CanBeFixedAndAdvanced)
{
    const QDateTime fixed(QDate(2026, 2, 28), QTime(23, 59, 30));
    Clock::setNow(fixed);
    EXPECT_EQ(Clock::now(), fixed);
    const quint64 tick = Clock::tickCount();
    Clock::advance(60 * 1000);
    // 23:59:30 plus 60 seconds is 00:00:30 on the next day, which is 1 March since 2026 is no leap
    // year. The tick count moves by the same 60000 milliseconds.
    EXPECT_EQ(Clock::today(), QDate(2026, 3, 1));
    EXPECT_EQ(Clock::tickCount(), tick + 60000);
    Clock::reset();
    EXPECT_FALSE(Clock::isFixed());
    // The two clocks are read one after the other, so a small difference is allowed; the date
    // check below allows a day in case midnight falls between the reads.
    EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 2);
    EXPECT_LE(DateTimeUtils::secondsBetween(Clock::nowDateTime(),
                                            DateTimeUtils::fromQDateTime(QDateTime::currentDateTime())),
              2);
    EXPECT_LE(qAbs(Clock::today().daysTo(QDate::currentDate())), 1);
}
