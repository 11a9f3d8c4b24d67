#pragma once

#include <QString>

#include "DateTimeUtils.h"

// The Chinese lunar calendar for the solar years 1901 to 2050, and the 24
// solar terms, from tables computed by tools/lunar and checked against
// published ones.
//
// A lunar date code is month × 100 + day, negated for a day of a leap month:
// 1225 is the 25th day of the 12th month, -401 the first day of the leap 4th
// month; 0 stands for a date outside 1901 to 2050.
class LunarCalendar
{
public:
    static constexpr int kFirstYear = 1901;
    static constexpr int kLastYear = 2050;
    static constexpr int kSolarTermCount = 24;

    // Day number within the solar year, 1 for 1 January.
    static int GetDayOfYear(TDateTime date);
    // The lunar date code of a date.
    static int GetLunarDate(TDateTime date);
    // "四月", "闰四月"; empty outside 1901 to 2050.
    static QString GetLunarMonthName(TDateTime date);
    // "一" … "三十"; empty outside 1901 to 2050.
    static QString GetLunarDayName(TDateTime date);
    // For a calendar cell: the month name on the first day of a month, else
    // "初二" … "三十"; empty outside 1901 to 2050.
    static QString GetLunarDayText(TDateTime date);
    // 1 to 12 for a month name with or without "闰" and "月" ("四", "闰十一月",
    // "正月", "冬月", "腊月"); 1 for any other text.
    static int ParseLunarMonth(const QString &text);
    // 1 to 30 for a day name or day text ("五", "初五", "廿一", "二十一",
    // "三十"), 20 for "廿十", 30 for "卅十", 31 for "卅一"; 1 for any other text.
    static int ParseLunarDay(const QString &text);

    // The names above for a lunar date code; empty for 0.
    static QString monthName(int lunarDate);
    static QString dayName(int lunarDate);
    static QString dayText(int lunarDate);

    // The lunar year a date falls in, numbered by the solar year in which it
    // begins (1 January 1901 lies in lunar year 1900); 0 outside 1901 to 2050.
    static int lunarYear(TDateTime date);
    // 29 or 30: the length of the lunar month holding the date; 0 outside.
    static int lunarMonthDays(TDateTime date);
    // The solar date of a lunar date code in a lunar year; kNoDate when that
    // year has no such day or it falls outside 1901 to 2050.
    static TDateTime lunarToSolar(int lunarYear, int lunarDate);
    // The solar date of a day of the plain (not leap) month of a lunar year,
    // or of the lunar month that begins on monthStart. A day the month does
    // not have falls on its last day: the 30th of a month of 29 days is its
    // 29th, as 除夕 is. kNoDate for a day below 1 or outside 1901 to 2050.
    static TDateTime lunarMonthDay(int lunarYear, int month, int day);
    static TDateTime dayOfLunarMonth(TDateTime monthStart, int day);

    // Solar terms by index: 0 = 小寒 … 23 = 冬至; terms 2k and 2k+1 fall in
    // solar month k+1.
    static QString solarTermName(int index);
    // kNoDate outside 1901 to 2050 or for an index outside 0 to 23.
    static TDateTime solarTermDate(int year, int index);
    // The index of the solar term falling on a date, -1 for none.
    static int solarTermOf(TDateTime date);
};
