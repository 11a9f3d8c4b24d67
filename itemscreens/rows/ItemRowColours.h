#pragma once

#include "DateTimeUtils.h"

#include <QColor>

#include <array>
#include <optional>

class TSysSet;

// The colour rules of the item lists, from the settings: a colour per task
// status, the overdue colour and when it applies, and the strike-out of
// completed tasks.
struct ItemRowColours
{
    std::array<QColor, 6> statusColours; // by status code 0 to 5
    QColor overdue;
    bool overdueByIntendDT = true;
    bool overdueByEndDT = true;
    bool strikeCompleted = true;

    static ItemRowColours fromSettings(const TSysSet &settings);

    // A to-do row: the overdue colour when its completion time is past, only
    // while not selected; nothing otherwise.
    std::optional<QColor> awaitColour(TDateTime endDT, bool selected, TDateTime now) const;

    struct TaskStyle
    {
        std::optional<QColor> colour;
        bool strikeOut = false;
    };
    // A task row. Sub-task rows have no overdue rule.
    TaskStyle taskStyle(int status, TDateTime intendDT, TDateTime endDT, bool selected, bool subTask,
                        TDateTime now) const;
};
