#pragma once

#include "DataInterface.h"
#include "SchedulerEvent.h"

#include <QDate>
#include <QList>

class SchedulerEventModel;

// Holidays as all-day rows of the calendar's event model, told apart from
// calendar items by the custom field CalendarFeast = 1. A stored holiday
// shows once for every year of the range, so its rows keep the holiday's id
// in the custom field FeastID and get event ids of their own; computed
// holidays (Mother's and Father's Day, the solar terms) have an empty FeastID.
namespace Holidays {

inline constexpr const char *kFeastField = "CalendarFeast";
inline constexpr const char *kFeastIdField = "FeastID";

// The date of the holiday in year, invalid when it has none there. A solar
// holiday needs a real date (29 February only in leap years). A lunar one
// falls in the lunar year beginning in year, so 12/8 lies in January of the
// next solar year; a day its month does not have that year falls on the
// month's last day, as 除夕 does.
QDate DateIn(const TFeastDay &holiday, int year);

// Mother's Day, Father's Day and the 24 solar terms of year.
TDynFeastDay ComputedHolidays(int year);

// The rows of a holiday for the years from.year() to to.year(): one per year
// in which it has a date inside those years. Event ids are left empty.
QList<SchedulerEvent> Rows(const TFeastDay &holiday, const QDate &from, const QDate &to);

bool IsHoliday(const SchedulerEvent &event);
// The stored holiday a row shows; empty for a computed one or a calendar item.
QString FeastIdOf(const SchedulerEvent &event);

// Puts the stored holidays and the computed ones of the years of [from, to]
// into the model. Called with the model's before-post hook detached: placing
// a holiday stores nothing.
void LoadHolidays(SchedulerEventModel &model, const TDynFeastDay &stored, const QDate &from, const QDate &to);
// Replaces the rows of one stored holiday (none yet: adds them).
void PlaceHoliday(SchedulerEventModel &model, const TFeastDay &holiday, const QDate &from, const QDate &to);

} // namespace Holidays
