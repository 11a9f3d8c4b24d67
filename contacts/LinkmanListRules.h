#pragma once

#include "DateTimeUtils.h"

#include <QStringList>

// The rules of the contact list that need no widgets: which contacts a letter
// button lists, the date ranges of the last-contact and open-item filters and
// the columns of each fixed grouping.
namespace LinkmanListRules {

// The letter bar: the first letter of the name or of the display name, or
// the pinyin initial of their first character, equals the letter (letter case
// aside).
bool matchesLetter(const QString &name, const QString &displayName, QChar letter);

struct DateFilter
{
    TDateTime fromDate = 0;
    TDateTime toDate = 0;
    // Last contact: contacts never contacted; open items: items without an end date.
    bool flag = false;
};

// Kinds 0..8: "最近7天内" .. "没有联系记录". today is a date at 00:00.
DateFilter lastConnectFilter(int kind, TDateTime today);
// Kinds 0..5: "今后7天内" .. "未列明截止时间".
DateFilter openItemsFilter(int kind, TDateTime today);

constexpr int kGroupKinds = 13;
// The grouped columns of a grouping kind (0..12), outer level first.
QStringList groupColumns(int kind);

} // namespace LinkmanListRules
