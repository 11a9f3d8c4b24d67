/*
 * Turns the user's settings into row colours and then answers per row from that copy, so later
 * changes of the settings need a new fromSettings call. The caller passes the current time in,
 * which lets all rows of one repaint share the same moment.
 */
#include "ItemRowColours.h"

#include "ColorDropButton.h"
#include "SysSet.h"

namespace {

constexpr int kCompleted = 4;
constexpr int kSuspended = 5;

// A time of 0 means none is set and never counts as past.
bool isPast(TDateTime value, TDateTime now)
{
    return value > 0 && value < now;
}

} // namespace

ItemRowColours ItemRowColours::fromSettings(const TSysSet &settings)
{
    ItemRowColours colours;
    // The order is the status code: entry 0 colours status 0, entry 4 the completed tasks.
    // Reordering it would recolour the lists.
    const TColor byStatus[] = {settings.NoBegin(), settings.Doing(),    settings.Paus(),
                               settings.Wait(),    settings.Complete(), settings.GiveUp()};
    for (size_t i = 0; i < colours.statusColours.size(); ++i)
        colours.statusColours[i] = ColorDropButton::toQColor(byStatus[i]);
    colours.overdue = ColorDropButton::toQColor(settings.OutTimeTask());
    colours.overdueByIntendDT = settings.OutTimeIntendDT();
    colours.overdueByEndDT = settings.OutTimeCompleteDT();
    colours.strikeCompleted = settings.JovTodayULine();
    return colours;
}

std::optional<QColor> ItemRowColours::awaitColour(TDateTime endDT, bool selected, TDateTime now) const
{
    if (!selected && overdueByEndDT && isPast(endDT, now))
        return overdue;
    return std::nullopt;
}

ItemRowColours::TaskStyle ItemRowColours::taskStyle(int status, TDateTime intendDT, TDateTime endDT, bool selected,
                                                    bool subTask, TDateTime now) const
{
    TaskStyle style;
    style.strikeOut = status == kCompleted && strikeCompleted;
    // A selected row gets no colour of its own but keeps its strike-out.
    if (selected)
        return style;
    // A code outside 0 to 5 falls back to black instead of indexing past the array.
    style.colour = status >= 0 && status < int(statusColours.size()) ? statusColours[size_t(status)]
                                                                     : QColor(Qt::black);
    // These rows keep their status colour however late they are.
    if (subTask || status == kCompleted || status == kSuspended)
        return style;
    if ((overdueByIntendDT && isPast(intendDT, now)) || (overdueByEndDT && isPast(endDT, now)))
        style.colour = overdue;
    return style;
}
