/*
 * Works out on which days holidays fall and turns them into all-day rows of the event model.
 * DateIn gives the date in one year, Rows repeats it over a range of years, and LoadHolidays or
 * PlaceHoliday posts the result. LoadHolidays only adds, so rows from an earlier load must be
 * removed first; PlaceHoliday replaces the rows of one holiday.
 */
#include "HolidayPlacement.h"

#include "LunarCalendar.h"
#include "SchedulerEventModel.h"

#include <QStringList>

namespace Holidays {

namespace {

QDate NthSunday(int year, int month, int n)
{
    const QDate first(year, month, 1);
    // Qt counts Monday as 1 and Sunday as 7. May 2024 begins on a Wednesday (3), so the first
    // Sunday is 4 days on, 5 May, and the second is 12 May.
    return first.addDays((Qt::Sunday - first.dayOfWeek()) % 7 + 7 * (n - 1));
}

TFeastDay Computed(const QString &name, const QDate &date)
{
    TFeastDay holiday;
    holiday.Name = name;
    holiday.Month = date.month();
    holiday.Day = date.day();
    return holiday;
}

SchedulerEvent Row(const TFeastDay &holiday, const QDate &date)
{
    SchedulerEvent event;
    event.caption = holiday.Name;
    event.start = QDateTime(date, QTime(0, 0));
    // The end is exclusive, midnight of the following day, the same form FromCalendar recognises
    // as all-day.
    event.finish = QDateTime(date.addDays(1), QTime(0, 0));
    event.allDay = true;
    event.setCustom(QLatin1String(kFeastField), 1);
    event.setCustom(QLatin1String(kFeastIdField), holiday.FeastID);
    return event;
}

void Post(SchedulerEventModel &model, const QList<SchedulerEvent> &rows)
{
    for (SchedulerEvent row : rows)
        model.post(row);
}

} // namespace

QDate DateIn(const TFeastDay &holiday, int year)
{
    if (holiday.Month < 1 || holiday.Month > 12 || holiday.Day < 1 || holiday.Day > 31)
        return QDate();
    // QDate itself turns a day such as 31 April into an invalid date, which Rows then skips.
    if (!holiday.IsCnDate)
        return QDate(year, holiday.Month, holiday.Day);
    const TDateTime date = LunarCalendar::lunarMonthDay(year, holiday.Month, holiday.Day);
    return DateTimeUtils::isNoDate(date) ? QDate() : DateTimeUtils::toDate(date);
}

TDynFeastDay ComputedHolidays(int year)
{
    TDynFeastDay list;
    list.append(Computed(QStringLiteral("母亲节"), NthSunday(year, 5, 2)));
    list.append(Computed(QStringLiteral("父亲节"), NthSunday(year, 6, 3)));
    for (int i = 0; i < LunarCalendar::kSolarTermCount; ++i) {
        const TDateTime term = LunarCalendar::solarTermDate(year, i);
        if (!DateTimeUtils::isNoDate(term))
            list.append(Computed(LunarCalendar::solarTermName(i), DateTimeUtils::toDate(term)));
    }
    return list;
}

QList<SchedulerEvent> Rows(const TFeastDay &holiday, const QDate &from, const QDate &to)
{
    QList<SchedulerEvent> rows;
    // A lunar date of the year before may fall in January of the first year.
    for (int year = from.year() - (holiday.IsCnDate ? 1 : 0); year <= to.year(); ++year) {
        const QDate date = DateIn(holiday, year);
        if (date.isValid() && date.year() >= from.year() && date.year() <= to.year())
            rows.append(Row(holiday, date));
    }
    return rows;
}

bool IsHoliday(const SchedulerEvent &event)
{
    return event.custom(QLatin1String(kFeastField)).toInt() != 0;
}

QString FeastIdOf(const SchedulerEvent &event)
{
    return IsHoliday(event) ? event.custom(QLatin1String(kFeastIdField)).toString() : QString();
}

void LoadHolidays(SchedulerEventModel &model, const TDynFeastDay &stored, const QDate &from, const QDate &to)
{
    model.beginUpdate();
    for (const TFeastDay &holiday : stored)
        Post(model, Rows(holiday, from, to));
    for (int year = from.year(); year <= to.year(); ++year) {
        // Month and day of a computed holiday hold for its own year only, so each year's list is
        // placed within that year.
        for (const TFeastDay &holiday : ComputedHolidays(year))
            Post(model, Rows(holiday, QDate(year, 1, 1), QDate(year, 12, 31)));
    }
    model.endUpdate();
}

void PlaceHoliday(SchedulerEventModel &model, const TFeastDay &holiday, const QDate &from, const QDate &to)
{
    QStringList shown;
    for (const SchedulerEvent &event : model.events()) {
        if (!holiday.FeastID.isEmpty() && FeastIdOf(event) == holiday.FeastID)
            shown.append(event.id);
    }
    // The rows shown keep their ids, so that editing a holiday is no delete
    // followed by an insert for whoever watches the model.
    QList<SchedulerEvent> rows = Rows(holiday, from, to);
    model.beginUpdate();
    // With 2023 to 2025 shown, a holiday changed from 1 May to 29 February goes from three rows to
    // one: the 2024 row takes over the first id and the other two are removed. Rows beyond the ids
    // at hand are posted as new.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i < shown.size())
            rows[i].id = shown[i];
        model.post(rows[i]);
    }
    for (qsizetype i = rows.size(); i < shown.size(); ++i)
        model.remove(shown[i]);
    model.endUpdate();
}

} // namespace Holidays
