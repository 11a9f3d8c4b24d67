#pragma once

#include "GCalendarEntryWriter.h"
#include "GCalendarSyncRun.h"

// Writes work tasks, delegated tasks and calendar items (the kinds chosen in
// the options) into the account's default calendar; a series goes with its
// rule, an item from midnight to midnight as an all-day event. A mapped item
// updates its event; an event deleted on the service is named in the notices,
// or made anew when the options ask for it. An item whose insert fails stays
// unmapped and is tried again by the next run; so does one whose new event
// came back with an id that stands for another item here.
class GCalendarSyncUp : public GCalendarSyncRun
{
public:
    using GCalendarSyncRun::GCalendarSyncRun;

    // How many items could not be sent, or not mapped, in the last run.
    int failedInserts() const { return m_failedInserts; }

protected:
    void runPasses() override;

private:
    struct Item
    {
        QString id;
        qint8 kind = 0;
        QString title;
        QString environment;
        QString content;
        TDateTime begin = 0;
        TDateTime end = 0;
        QString recurrence;
    };
    static GCalendarEntryWriter::Event eventOf(const Item &item);
    void uploadTasks(bool isConsign);
    void upload(const Item &item);
    // True, with a notice, when the item is mapped as another kind of item.
    bool mappedAsOtherKind(const Item &item);
    QString itemTitle(const QString &itemId, qint8 kind);
    // Sends the item as a new event; false when the service refused it.
    bool insert(const Item &item, QString &uid, QString &calendarId);
    void keepMapRow(const Item &item, const QString &oldUid, const QString &uid, const QString &calendarId);
    void countDone(qint8 kind, bool isNew);

    int m_failedInserts = 0;
};
