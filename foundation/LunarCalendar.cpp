/*
 * Converts between solar dates and Chinese lunar dates, names and parses lunar months and days,
 * and finds the solar terms, all from packed per-year tables. A lunar date travels as one int,
 * month * 100 + day, negative for a leap month, with 0 for none. Solar dates go through find,
 * which unpacks a lunar year into its months and locates the day; lunarToSolar walks the same
 * months the other way. Range checks come before table lookups, because the lookups themselves
 * check nothing.
 */
#include "LunarCalendar.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace {

#include "LunarTable.inc"

static_assert(std::size(kLunarYears) == kLunarTableLastYear - kLunarTableFirstYear + 1);
static_assert(std::size(kSolarTermDays) == kSolarTermLastYear - kSolarTermFirstYear + 1);
// The lunar table starts before the first supported solar year, because the January days of that
// year still belong to the lunar year before.
static_assert(kLunarTableFirstYear < LunarCalendar::kFirstYear && kLunarTableLastYear == LunarCalendar::kLastYear);
static_assert(kSolarTermFirstYear == LunarCalendar::kFirstYear && kSolarTermLastYear == LunarCalendar::kLastYear);

const char16_t *const kMonthNames[12] = {
    u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十", u"十一", u"十二",
};

const char16_t *const kDayNames[30] = {
    u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十",
    u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十",
    u"廿一", u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十",
};

const char16_t *const kSolarTermNames[LunarCalendar::kSolarTermCount] = {
    u"小寒", u"大寒", u"立春", u"雨水", u"惊蛰", u"春分", u"清明", u"谷雨",
    u"立夏", u"小满", u"芒种", u"夏至", u"小暑", u"大暑", u"立秋", u"处暑",
    u"白露", u"秋分", u"寒露", u"霜降", u"立冬", u"小雪", u"大雪", u"冬至",
};

struct Alias
{
    const char16_t *name;
    int value;
};

// The customary names of the first, eleventh and twelfth months.
const Alias kMonthAliases[] = {{u"正", 1}, {u"冬", 11}, {u"腊", 12}};

const Alias kDayAliases[] = {{u"廿十", 20}, {u"卅十", 30}, {u"卅一", 31}};

struct Month
{
    qint64 firstDay; // Julian day number
    int number;      // negative for a leap month
    int days;
};

// The months of one lunar year in calendar order, a leap month right after the month it repeats.
// Only the first count entries are filled: 12, or 13 with a leap month.
struct LunarYear
{
    std::array<Month, 13> months;
    int count = 0;
};

qint64 firstDayOfLunarYear(int year)
{
    const quint32 word = kLunarYears[year - kLunarTableFirstYear];
    // Bits 17 to 22 hold the days from 1 January to the lunar new year: 35 gives 5 February.
    return QDate(year, 1, 1).toJulianDay() + ((word >> 17) & 0x3f);
}

LunarYear monthsOf(int year)
{
    const quint32 word = kLunarYears[year - kLunarTableFirstYear];
    // The low four bits name the month that is repeated, 0 for none. Bit 4 gives the length of the
    // leap month, and bits 5 to 16 those of months 1 to 12, where a set bit means 30 days.
    const int leap = int(word & 0xf);
    LunarYear result;
    qint64 day = firstDayOfLunarYear(year);
    auto add = [&](int number, bool thirty) {
        const int days = thirty ? 30 : 29;
        result.months[result.count++] = Month{day, number, days};
        day += days;
    };
    for (int m = 1; m <= 12; ++m) {
        add(m, word & (1u << (4 + m)));
        if (m == leap)
            add(-m, word & (1u << 4));
    }
    return result;
}

// NaN needs the finite test, since it would pass the comparison with the limit.
QDate dateOf(TDateTime date)
{
    // Far beyond any calendar; keeps the conversion to whole days defined.
    if (!std::isfinite(date) || std::fabs(date) > 1e8)
        return {};
    return DateTimeUtils::toDate(date);
}

std::optional<qint64> dayInRange(TDateTime date)
{
    const QDate d = dateOf(date);
    if (!d.isValid() || d.year() < LunarCalendar::kFirstYear || d.year() > LunarCalendar::kLastYear)
        return std::nullopt;
    return d.toJulianDay();
}

struct Found
{
    int year;
    Month month;
    int day;
};

std::optional<Found> find(TDateTime date)
{
    const std::optional<qint64> jd = dayInRange(date);
    if (!jd)
        return std::nullopt;
    int year = QDate::fromJulianDay(*jd).year();
    // With the new year on 5 February, 4 February still falls in the previous lunar year.
    if (*jd < firstDayOfLunarYear(year))
        --year;
    const LunarYear months = monthsOf(year);
    for (int i = 0; i < months.count; ++i) {
        const Month &m = months.months[i];
        // The months follow each other without gaps, so the first one that ends after the day
        // contains it.
        if (*jd < m.firstDay + m.days)
            return Found{year, m, int(*jd - m.firstDay) + 1};
    }
    return std::nullopt; // unreachable: every lunar year ends where the next begins
}

bool isCode(int lunarDate)
{
    // Limits the month to 12 either way, which keeps the name lookup inside its array, and keeps
    // std::abs away from the one int it cannot negate.
    return lunarDate > -1300 && lunarDate < 1300;
}

int monthOfCode(int lunarDate)
{
    return isCode(lunarDate) ? lunarDate / 100 : 0; // keeps the sign of a leap month
}

int dayOfCode(int lunarDate)
{
    return isCode(lunarDate) ? std::abs(lunarDate) % 100 : 0;
}

// Position 1..n of text in names, 0 when absent.
int indexIn(const QString &text, const char16_t *const *names, int n)
{
    for (int i = 0; i < n; ++i) {
        if (text == QStringView(names[i]))
            return i + 1;
    }
    return 0;
}

int solarTermDay(int year, int index)
{
    // One byte serves the two terms of a month: the low half for the even index, the high half for
    // the odd one, each added to the base day of its term. With 0x21 the first term falls 1 day
    // after its base day and the second 2 days after.
    const quint8 packed = kSolarTermDays[year - kSolarTermFirstYear][index / 2];
    return kSolarTermBaseDay[index] + (index % 2 ? packed >> 4 : packed & 0xf);
}

template<std::size_t N>
int aliasOf(const QString &text, const Alias (&aliases)[N])
{
    for (const Alias &a : aliases) {
        if (text == QStringView(a.name))
            return a.value;
    }
    return 0;
}

} // namespace

int LunarCalendar::GetDayOfYear(TDateTime date)
{
    const QDate d = dateOf(date);
    return d.isValid() ? d.dayOfYear() : 0;
}

int LunarCalendar::GetLunarDate(TDateTime date)
{
    const std::optional<Found> f = find(date);
    if (!f)
        return 0;
    // The day is subtracted for a leap month so that it adds to the magnitude: day 15 of leap
    // month 4 is -415, of the ordinary month 415.
    return f->month.number < 0 ? f->month.number * 100 - f->day : f->month.number * 100 + f->day;
}

QString LunarCalendar::GetLunarMonthName(TDateTime date)
{
    return monthName(GetLunarDate(date));
}

QString LunarCalendar::GetLunarDayName(TDateTime date)
{
    return dayName(GetLunarDate(date));
}

QString LunarCalendar::GetLunarDayText(TDateTime date)
{
    return dayText(GetLunarDate(date));
}

QString LunarCalendar::monthName(int lunarDate)
{
    const int month = monthOfCode(lunarDate);
    if (month == 0)
        return {};
    const QString name = QString::fromUtf16(kMonthNames[std::abs(month) - 1]) + u'月';
    return month < 0 ? u'闰' + name : name;
}

QString LunarCalendar::dayName(int lunarDate)
{
    const int day = dayOfCode(lunarDate);
    if (day < 1 || day > 30)
        return {};
    return QString::fromUtf16(kDayNames[day - 1]);
}

// Text for a calendar cell, where the first day shows the month instead: 401 gives "四月", -401
// "闰四月", 403 "初三" and 415 "十五".
QString LunarCalendar::dayText(int lunarDate)
{
    const int day = dayOfCode(lunarDate);
    if (day < 1 || day > 30)
        return {};
    if (day == 1)
        return monthName(lunarDate);
    if (day <= 10)
        return u'初' + dayName(lunarDate);
    return dayName(lunarDate);
}

// The leap mark is dropped, so "闰四月" and "四月" both give 4. Text that is not recognised gives 1.
int LunarCalendar::ParseLunarMonth(const QString &text)
{
    QString name = text.trimmed();
    if (const qsizetype leap = name.indexOf(u'闰'); leap >= 0)
        name.remove(leap, 1);
    if (const qsizetype month = name.indexOf(u'月'); month >= 0)
        name.remove(month, 1);
    if (const int month = indexIn(name, kMonthNames, 12))
        return month;
    if (const int month = aliasOf(name, kMonthAliases))
        return month;
    return 1;
}

// Gives 1 to 31, and 1 for text that is not recognised. dayOfLunarMonth cuts a day past the
// month's end down to its last day; lunarToSolar refuses it.
int LunarCalendar::ParseLunarDay(const QString &text)
{
    QString name = text.trimmed();
    if (const int day = aliasOf(name, kDayAliases))
        return day;
    // "初一" … "初十" name the first ten days of a calendar cell.
    if (name.size() == 2 && name.startsWith(u'初')) {
        const int day = indexIn(name.mid(1), kDayNames, 10);
        return day ? day : 1;
    }
    // "二十五" becomes "廿五", the form in the name table. "二十" has only two characters and matches as
    // it stands.
    if (name.size() == 3 && name.startsWith(u"二十"))
        name.replace(0, 2, QChar(u'廿'));
    const int day = indexIn(name, kDayNames, 30);
    return day ? day : 1;
}

int LunarCalendar::lunarYear(TDateTime date)
{
    const std::optional<Found> f = find(date);
    return f ? f->year : 0;
}

int LunarCalendar::lunarMonthDays(TDateTime date)
{
    const std::optional<Found> f = find(date);
    return f ? f->month.days : 0;
}

TDateTime LunarCalendar::lunarToSolar(int lunarYear, int lunarDate)
{
    // Accepts lunar years from the table's first year on, since their last days can fall in the
    // first supported solar year; the solar year is checked once the day is known.
    if (lunarYear < kLunarTableFirstYear || lunarYear > kLunarTableLastYear)
        return DateTimeUtils::kNoDate;
    const int month = monthOfCode(lunarDate);
    const int day = dayOfCode(lunarDate);
    if (month == 0 || day < 1)
        return DateTimeUtils::kNoDate;
    const LunarYear months = monthsOf(lunarYear);
    for (int i = 0; i < months.count; ++i) {
        const Month &m = months.months[i];
        // The sign takes part in the comparison, so a leap code finds nothing in a year without
        // that leap month.
        if (m.number != month)
            continue;
        if (day > m.days)
            return DateTimeUtils::kNoDate;
        const QDate d = QDate::fromJulianDay(m.firstDay + day - 1);
        if (d.year() < kFirstYear || d.year() > kLastYear)
            return DateTimeUtils::kNoDate;
        return DateTimeUtils::fromDate(d);
    }
    return DateTimeUtils::kNoDate;
}

TDateTime LunarCalendar::lunarMonthDay(int lunarYear, int month, int day)
{
    if (month < 1 || month > 12)
        return DateTimeUtils::kNoDate;
    // The positive code selects the ordinary month, never the leap one.
    return dayOfLunarMonth(lunarToSolar(lunarYear, month * 100 + 1), day);
}

// monthStart must be the first day of a lunar month; this is not checked. Day 30 of a 29-day month
// gives the 29th.
TDateTime LunarCalendar::dayOfLunarMonth(TDateTime monthStart, int day)
{
    if (day < 1 || DateTimeUtils::isNoDate(monthStart))
        return DateTimeUtils::kNoDate;
    const int length = lunarMonthDays(monthStart);
    if (length == 0)
        return DateTimeUtils::kNoDate;
    const TDateTime date = DateTimeUtils::dateOf(monthStart) + std::min(day, length) - 1;
    // Counting on from the month's start can run past the last supported year, where lunarYear
    // gives 0.
    return lunarYear(date) == 0 ? DateTimeUtils::kNoDate : date;
}

QString LunarCalendar::solarTermName(int index)
{
    if (index < 0 || index >= kSolarTermCount)
        return {};
    return QString::fromUtf16(kSolarTermNames[index]);
}

TDateTime LunarCalendar::solarTermDate(int year, int index)
{
    if (year < kFirstYear || year > kLastYear || index < 0 || index >= kSolarTermCount)
        return DateTimeUtils::kNoDate;
    // Two terms fall in each solar month: indexes 2 and 3 both give February.
    return DateTimeUtils::encodeDate(year, index / 2 + 1, solarTermDay(year, index));
}

int LunarCalendar::solarTermOf(TDateTime date)
{
    // Must come first, since solarTermDay indexes its table by year unchecked.
    if (!dayInRange(date))
        return -1;
    const QDate d = dateOf(date);
    for (int index = 2 * (d.month() - 1); index < 2 * d.month(); ++index) {
        if (solarTermDay(d.year(), index) == d.day())
            return index;
    }
    return -1;
}
