#pragma once

#include "../../../itemscreens/editors/tests/EditorFixture.h"
#include "SchedulerEvent.h"

// The editors' account fixture (clock at 2024-06-03 14:25) with calendar
// items and holidays.
class CalendarFixture : public ClockedEditorFixture
{
protected:
    void TearDown() override;

    // A stored calendar item; its id.
    QString addItem(const QString &title, TDateTime begin, TDateTime end, const QString &projectId = QString(),
                    const QString &rule = QString());
    QString addHoliday(const QString &name, int month, int day);
    TCalendar stored(const QString &id);
    // The titles of the items not in the recycle bin, sorted.
    QStringList storedTitles();

    static TDateTime at(int month, int day, int hour = 0, int minute = 0)
    {
        return DateTimeUtils::encodeDateTime(2024, month, day, hour, minute);
    }
};
