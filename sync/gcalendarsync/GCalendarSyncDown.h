#pragma once

#include "GCalendarFeedReader.h"
#include "GCalendarSyncRun.h"

#include <QHash>

// Brings the events of every own calendar of the account into calendar
// items. An event mapped to a local task or calendar item updates it, never
// an item of another kind than its map row names; an unmapped one becomes a
// calendar item. Every item brought down is filed under the calendar sync
// project. A recurring event comes down with its first
// occurrence and its rule; one whose rule cannot be read, or that is mapped to
// a task, is named in the notices instead.
class GCalendarSyncDown : public GCalendarSyncRun
{
public:
    using GCalendarSyncRun::GCalendarSyncRun;

    static const QString kNoCalendars;

    // An event's times: its own, or those of the first occurrence and the rule.
    struct Times
    {
        TDateTime begin = 0;
        TDateTime end = 0;
        QString rule;
    };

protected:
    void runPasses() override;

private:
    void handleEntry(const QString &entryText, const QString &calendarId);
    // True when the mapped item was updated, or made again in its place.
    template <typename Kind>
    bool updateMapped(const GCalendarFeedReader::Entry &entry, const Times &times, const QString &itemId,
                      qint8 itemType, const QString &formatContent);

    // The titles of the events of the feed at hand, by uid.
    QHash<QString, QString> m_feedTitles;
};
