#include "LunarCalendar.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

#include <gtest/gtest.h>

#include <limits>

namespace {

TDateTime day(int y, int m, int d)
{
    return DateTimeUtils::encodeDate(y, m, d);
}

struct ExpectedDay
{
    int lunarYear = 0;
    int lunarDate = 0;
    int monthDays = 0;
    int solarTerm = -1;
};

// The independent reference (tools/lunar/make_reference.js), one entry per
// solar day it covers.
QHash<qint64, ExpectedDay> readReference()
{
    QFile file(QStringLiteral(":/lunar/reference.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QHash<qint64, ExpectedDay> days;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(u' ', Qt::SkipEmptyParts);
        if (f.isEmpty() || f[0].startsWith(u'#'))
            continue;
        const int year = f[1].toInt();
        if (f[0] == u"L") {
            qint64 jd = QDate::fromString(f[2], Qt::ISODate).toJulianDay();
            const int leap = f[3].toInt();
            int month = 0;
            for (int i = 4; i < f.size(); ++i) {
                const int length = f[i].toInt();
                const bool isLeap = leap != 0 && i - 4 == leap;
                if (!isLeap)
                    ++month;
                for (int d = 1; d <= length; ++d) {
                    ExpectedDay &e = days[jd++];
                    e.lunarYear = year;
                    e.lunarDate = isLeap ? -(month * 100 + d) : month * 100 + d;
                    e.monthDays = length;
                }
            }
        } else if (f[0] == u"T") {
            for (int i = 0; i < LunarCalendar::kSolarTermCount; ++i)
                days[QDate(year, i / 2 + 1, f[2 + i].toInt()).toJulianDay()].solarTerm = i;
        }
    }
    return days;
}

} // namespace

TEST(LunarCalendar, EveryDayMatchesTheReferenceBothWays)
{
    const QHash<qint64, ExpectedDay> reference = readReference();
    ASSERT_FALSE(reference.isEmpty());

    QStringList faults;
    int checked = 0;
    for (QDate d(1901, 1, 1); d <= QDate(2050, 12, 31); d = d.addDays(1), ++checked) {
        const ExpectedDay e = reference.value(d.toJulianDay());
        const TDateTime date = DateTimeUtils::fromDate(d);
        const TDateTime back = LunarCalendar::lunarToSolar(e.lunarYear, e.lunarDate);
        if (e.lunarDate == 0 || LunarCalendar::GetLunarDate(date) != e.lunarDate
            || LunarCalendar::lunarYear(date) != e.lunarYear
            || LunarCalendar::lunarMonthDays(date) != e.monthDays
            || DateTimeUtils::toDate(back) != d
            || LunarCalendar::solarTermOf(date) != e.solarTerm) {
            faults << QStringLiteral("%1: expected %2/%3 (%4 days, term %5), got %6/%7 (%8 days, term %9), back %10")
                          .arg(d.toString(Qt::ISODate))
                          .arg(e.lunarYear)
                          .arg(e.lunarDate)
                          .arg(e.monthDays)
                          .arg(e.solarTerm)
                          .arg(LunarCalendar::lunarYear(date))
                          .arg(LunarCalendar::GetLunarDate(date))
                          .arg(LunarCalendar::lunarMonthDays(date))
                          .arg(LunarCalendar::solarTermOf(date))
                          .arg(DateTimeUtils::toIsoText(back));
        }
    }
    EXPECT_EQ(checked, 54787);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " days differ, first:\n"
                                  << faults.mid(0, 10).join(u'\n').toStdString();
}

TEST(LunarCalendar, KnownDatesAndTheirNames)
{
    struct Case {
        TDateTime date;
        int lunarDate;
        const char *monthName;
        const char *dayName;
        const char *dayText;
    } cases[] = {
        {day(1901, 1, 1), 1111, "十一月", "十一", "十一"},
        {day(1984, 1, 1), 1129, "十一月", "廿九", "廿九"},
        {day(1984, 11, 23), -1001, "闰十月", "一", "闰十月"},
        {day(2000, 1, 1), 1125, "十一月", "廿五", "廿五"},
        {day(2001, 1, 1), 1207, "十二月", "七", "初七"},
        {day(2001, 1, 24), 101, "一月", "一", "一月"},
        {day(2001, 1, 25), 102, "一月", "二", "初二"},
        {day(2001, 5, 23), -401, "闰四月", "一", "闰四月"},
        {day(2001, 6, 21), 501, "五月", "一", "五月"},
        {day(2020, 5, 23), -401, "闰四月", "一", "闰四月"},
        {day(2020, 6, 20), -429, "闰四月", "廿九", "廿九"},
        {day(2023, 3, 22), -201, "闰二月", "一", "闰二月"},
        {day(2033, 12, 22), -1101, "闰十一月", "一", "闰十一月"},
        {day(2034, 1, 19), -1129, "闰十一月", "廿九", "廿九"},
        {day(2050, 1, 1), 1208, "十二月", "八", "初八"},
        {day(2050, 12, 31), 1118, "十一月", "十八", "十八"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DateTimeUtils::toIsoText(c.date).toStdString());
        EXPECT_EQ(LunarCalendar::GetLunarDate(c.date), c.lunarDate);
        EXPECT_EQ(LunarCalendar::GetLunarMonthName(c.date), QString::fromUtf8(c.monthName));
        EXPECT_EQ(LunarCalendar::GetLunarDayName(c.date), QString::fromUtf8(c.dayName));
        EXPECT_EQ(LunarCalendar::GetLunarDayText(c.date), QString::fromUtf8(c.dayText));
    }
    // A time of day does not move the date.
    EXPECT_EQ(LunarCalendar::GetLunarDate(DateTimeUtils::encodeDateTime(2001, 5, 23, 23, 59)), -401);
    EXPECT_EQ(LunarCalendar::GetDayOfYear(day(2000, 12, 31)), 366);
    EXPECT_EQ(LunarCalendar::GetDayOfYear(day(2001, 3, 1)), 60);
}

TEST(LunarCalendar, OutsideTheTableGivesNothing)
{
    const TDateTime outside[] = {day(1900, 12, 31), day(2051, 1, 1), DateTimeUtils::kNoDate,
                                 std::numeric_limits<double>::quiet_NaN(), 1e300};
    for (TDateTime date : outside) {
        EXPECT_EQ(LunarCalendar::GetLunarDate(date), 0);
        EXPECT_EQ(LunarCalendar::lunarYear(date), 0);
        EXPECT_EQ(LunarCalendar::lunarMonthDays(date), 0);
        EXPECT_TRUE(LunarCalendar::GetLunarMonthName(date).isEmpty());
        EXPECT_TRUE(LunarCalendar::GetLunarDayName(date).isEmpty());
        EXPECT_TRUE(LunarCalendar::GetLunarDayText(date).isEmpty());
        EXPECT_EQ(LunarCalendar::solarTermOf(date), -1);
    }
    const struct {
        int year;
        int lunarDate;
    } noSuchDay[] = {
        {1900, 1110},  // 31 December 1900
        {2050, 1201},  // January 2051
        {2023, -230},  // the leap 2nd month of 2023 has 29 days
        {2023, -301},  // 2023 has no leap 3rd month
        {2033, 1300},
        {2033, 1100},
        {1899, 101},
        {2051, 101},
        {2000, std::numeric_limits<int>::min()},
    };
    for (const auto &c : noSuchDay)
        EXPECT_TRUE(DateTimeUtils::isNoDate(LunarCalendar::lunarToSolar(c.year, c.lunarDate)))
            << c.year << " " << c.lunarDate;
    EXPECT_EQ(DateTimeUtils::toDate(LunarCalendar::lunarToSolar(1900, 1111)), QDate(1901, 1, 1));
    EXPECT_EQ(DateTimeUtils::toDate(LunarCalendar::lunarToSolar(2023, 230)), QDate(2023, 3, 21));

    // A day the month does not have falls on its last day.
    const struct {
        int year, month, day;
        QDate expected;
    } monthDays[] = {
        {2024, 12, 30, QDate(2025, 1, 28)}, // 腊月 of 29 days: 除夕 is 廿九
        {2024, 12, 31, QDate(2025, 1, 28)},
        {2023, 12, 30, QDate(2024, 2, 9)},
        {2023, 2, 30, QDate(2023, 3, 21)},  // the plain 2nd month, not the leap one
        {2024, 12, 0, QDate()},
        {2024, 13, 1, QDate()},
        {2051, 1, 1, QDate()},
    };
    for (const auto &c : monthDays) {
        const TDateTime date = LunarCalendar::lunarMonthDay(c.year, c.month, c.day);
        EXPECT_EQ(DateTimeUtils::isNoDate(date) ? QDate() : DateTimeUtils::toDate(date), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
    }

    EXPECT_TRUE(DateTimeUtils::isNoDate(LunarCalendar::solarTermDate(1900, 23)));
    EXPECT_TRUE(DateTimeUtils::isNoDate(LunarCalendar::solarTermDate(2051, 0)));
    EXPECT_TRUE(DateTimeUtils::isNoDate(LunarCalendar::solarTermDate(2000, 24)));
    EXPECT_TRUE(LunarCalendar::solarTermName(-1).isEmpty());
    EXPECT_TRUE(LunarCalendar::monthName(std::numeric_limits<int>::min()).isEmpty());
    EXPECT_TRUE(LunarCalendar::dayText(1300).isEmpty());
    EXPECT_EQ(LunarCalendar::GetDayOfYear(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(LunarCalendar, SolarTermsOfSampleYears)
{
    // Day of month of 小寒 … 冬至; 1951's 冬至 falls seconds after midnight.
    const struct {
        int year;
        int days[24];
    } years[] = {
        {1901, {6, 21, 4, 19, 6, 21, 5, 21, 6, 22, 6, 22, 8, 23, 8, 24, 8, 24, 9, 24, 8, 23, 8, 22}},
        {1951, {6, 21, 4, 19, 6, 21, 5, 21, 6, 22, 6, 22, 8, 24, 8, 24, 8, 24, 9, 24, 8, 23, 8, 23}},
        {2050, {5, 20, 3, 18, 5, 20, 4, 20, 5, 21, 5, 21, 7, 22, 7, 23, 7, 23, 8, 23, 7, 22, 7, 22}},
    };
    for (const auto &y : years) {
        for (int i = 0; i < LunarCalendar::kSolarTermCount; ++i) {
            const TDateTime expected = day(y.year, i / 2 + 1, y.days[i]);
            EXPECT_EQ(LunarCalendar::solarTermDate(y.year, i), expected) << y.year << " " << i;
            EXPECT_EQ(LunarCalendar::solarTermOf(expected), i) << y.year << " " << i;
        }
    }
    EXPECT_EQ(LunarCalendar::solarTermName(0), QStringLiteral("小寒"));
    EXPECT_EQ(LunarCalendar::solarTermName(2), QStringLiteral("立春"));
    EXPECT_EQ(LunarCalendar::solarTermName(23), QStringLiteral("冬至"));
}

TEST(LunarCalendar, NamesParseBack)
{
    const struct {
        const char *text;
        int month;
    } months[] = {
        {"四", 4}, {"四月", 4}, {"闰四月", 4}, {"十一", 11}, {"十一月", 11}, {"闰十一月", 11},
        {"十二月", 12}, {"正月", 1}, {"冬月", 11}, {"腊月", 12}, {" 腊月 ", 12}, {"十三月", 1}, {"", 1},
    };
    for (const auto &c : months)
        EXPECT_EQ(LunarCalendar::ParseLunarMonth(QString::fromUtf8(c.text)), c.month) << c.text;

    const struct {
        const char *text;
        int day;
    } days[] = {
        {"一", 1}, {"初一", 1}, {"初五", 5}, {"初十", 10}, {"十", 10}, {"十五", 15}, {"二十", 20},
        {"廿十", 20}, {"廿一", 21}, {"二十一", 21}, {"廿九", 29}, {"三十", 30}, {"卅十", 30},
        {"卅一", 31}, {"初十一", 1}, {"初", 1}, {"abc", 1},
    };
    for (const auto &c : days)
        EXPECT_EQ(LunarCalendar::ParseLunarDay(QString::fromUtf8(c.text)), c.day) << c.text;

    // Every name the calendar writes reads back as its number.
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(LunarCalendar::ParseLunarMonth(LunarCalendar::monthName(month * 100 + 1)), month);
        EXPECT_EQ(LunarCalendar::ParseLunarMonth(LunarCalendar::monthName(-(month * 100 + 1))), month);
    }
    for (int d = 1; d <= 30; ++d) {
        EXPECT_EQ(LunarCalendar::ParseLunarDay(LunarCalendar::dayName(100 + d)), d);
        if (d > 1) {
            EXPECT_EQ(LunarCalendar::ParseLunarDay(LunarCalendar::dayText(100 + d)), d);
        }
    }
}
