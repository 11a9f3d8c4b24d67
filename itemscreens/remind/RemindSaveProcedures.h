#pragma once

#include "DataInterface.h"

struct RemindClickHandlers;

// Each opens the kind's dialog inside a transaction and saves the record;
// true when saved (committed, and the main window told to reload the
// reminder schedule). Cancel: rolled back, false, errorText untouched.
// Failure: rolled back, false with "新增失败，下列信息供参考:…" for a new
// reminder or "修改失败，下列信息供参考:…" for a stored one.
bool EditTimeRemind(TTimeRemind &remind, QString &errorText);
bool EditDayRemind(TDayRemind &remind, QString &errorText);
bool EditWeekRemind(TWeekRemind &remind, QString &errorText);
bool EditMonthRemind(TMonthRemind &remind, QString &errorText);
bool EditYearRemind(TYearRemind &remind, QString &errorText);

// Opens a stored reminder of a kind (1 to 5) by its id in its dialog and
// saves it; false with an empty text when there is no such reminder or the
// user cancelled.
bool EditStoredRemind(quint8 kind, const QString &remindId, QString &errorText);

// Makes the kind dialogs what a click on a reminder that belongs to no item opens.
void RegisterRemindDialogs(RemindClickHandlers &handlers);
