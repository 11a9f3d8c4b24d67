#pragma once

#include "DateTimeUtils.h"

#include <QDateTime>
#include <QString>

// The texts and routes of the collect basket that depend on nothing but
// their inputs: the collection group of a date, the rule kind of a recurring
// note paper, and where a spot of the workflow picture leads.
class CollectBasketRules
{
public:
    // Ranks of the collection groups; a higher rank is newer, so that the
    // groups sorted descending read 今天, 本周, 本月, 本年, 一年以前.
    enum CollectGroup { YearAgo = 0, ThisYear = 1, ThisMonth = 2, ThisWeek = 3, Today = 4 };

    // Compared with now by year, then month, week of the year and day:
    // each step narrows the group only when all before it matched.
    static CollectGroup collectGroupOf(TDateTime date, const QDateTime &now);
    static QString collectGroupText(int group);
    // GetCollectGroupText at the suite's clock.
    static QString GetCollectGroupText(TDateTime date);

    // 0 每天, 1 每周, 2 每月, 3 每年; empty for any other kind.
    static QString GetRuleKindText(int kind);

    // The spots over the workflow picture.
    enum class Spot { NotePaper, Picture, Project, Doc, Notandum, Task, Worklog, Img2, Await, Calendar };
    // What a spot stands for.
    enum class Target { None, Await, Task, Delegation, Calendar, Notandum, Knowledge, Project };
    struct Route
    {
        Target target = Target::None;
        // The focused note paper becomes the target's kind; else the
        // target's module view opens.
        bool transfer = false;
        friend bool operator==(const Route &, const Route &) = default;
    };
    // A spot of an item kind processes the note paper only while the
    // one-off page is active with a row focused; the project spot always
    // opens the project view.
    static Route routeOf(Spot spot, bool oneOffPageActive, bool rowFocused);
    static Target targetOf(Spot spot);
};
