/*
 * Sorts dates into collection groups and workflow spots into routes, using nothing but the
 * arguments, except that GetCollectGroupText takes the present moment from Clock. The rank from
 * collectGroupOf goes into collectGroupText for its caption, and routeOf builds on targetOf.
 */
#include "CollectBasketRules.h"

#include "Clock.h"

CollectBasketRules::CollectGroup CollectBasketRules::collectGroupOf(TDateTime date, const QDateTime &now)
{
    const QDate day = DateTimeUtils::toDate(date);
    const QDate today = now.date();
    // An invalid date counts as oldest, and so does any date of another year, even yesterday's on
    // 1 January. On Wednesday 15 May, 13 May gives ThisWeek, 12 May ThisMonth and 30 April
    // ThisYear.
    if (!day.isValid() || day.year() != today.year())
        return YearAgo;
    if (day.month() != today.month())
        return ThisYear;
    if (day.weekNumber() != today.weekNumber())
        return ThisMonth;
    if (day.day() != today.day())
        return ThisWeek;
    return Today;
}

QString CollectBasketRules::collectGroupText(int group)
{
    switch (group) {
    case Today:
        return QStringLiteral("今天");
    case ThisWeek:
        return QStringLiteral("本周");
    case ThisMonth:
        return QStringLiteral("本月");
    case ThisYear:
        return QStringLiteral("本年");
    // Takes YearAgo and any number that is not a rank.
    default:
        return QStringLiteral("一年以前");
    }
}

QString CollectBasketRules::GetCollectGroupText(TDateTime date)
{
    return collectGroupText(collectGroupOf(date, Clock::now()));
}

QString CollectBasketRules::GetRuleKindText(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("每天");
    case 1:
        return QStringLiteral("每周");
    case 2:
        return QStringLiteral("每月");
    case 3:
        return QStringLiteral("每年");
    default:
        return QString();
    }
}

CollectBasketRules::Target CollectBasketRules::targetOf(Spot spot)
{
    switch (spot) {
    case Spot::Await:
        return Target::Await;
    case Spot::Worklog:
    case Spot::Img2:
        return Target::Task;
    case Spot::Task:
        return Target::Delegation;
    case Spot::Calendar:
        return Target::Calendar;
    case Spot::Notandum:
        return Target::Notandum;
    case Spot::Doc:
        return Target::Knowledge;
    case Spot::Project:
        return Target::Project;
    // These two spots lead nowhere and fall out of the switch to Target::None.
    case Spot::NotePaper:
    case Spot::Picture:
        break;
    }
    return Target::None;
}

CollectBasketRules::Route CollectBasketRules::routeOf(Spot spot, bool oneOffPageActive, bool rowFocused)
{
    const Target target = targetOf(spot);
    // These targets ignore both flags. Spot::Worklog, by contrast, gives {Task, true} with both
    // flags set and {Task, false} otherwise.
    if (target == Target::None || target == Target::Project)
        return {target, false};
    return {target, oneOffPageActive && rowFocused};
}
