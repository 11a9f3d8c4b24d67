#pragma once

#include "GCalendarFeedReader.h"
#include "GCalendarSyncRun.h"

// Brings the events of every own calendar of the account into calendar
// items. An event mapped to a local task or calendar item updates it (the
// item stays in its project); an unmapped one becomes a calendar item of the
// calendar sync project. Recurring events are not brought down; each is named
// in the notices.
class GCalendarSyncDown : public GCalendarSyncRun
{
public:
    using GCalendarSyncRun::GCalendarSyncRun;

    static const QString kNoCalendars;

protected:
    void runPasses() override;

private:
    void handleEntry(const QString &entryText, const QString &calendarId);
    // True when the mapped item was updated, or made again in its place.
    template <typename Kind>
    bool updateMapped(const GCalendarFeedReader::Entry &entry, const QString &itemId, qint8 itemType,
                      const QString &formatContent);
};
