#pragma once

#include "OutLookSyncRun.h"

struct TCalendar;
struct TTask;

// Brings the store's notes, appointments and tasks into the account as note
// papers, calendar items and tasks: three passes, overall progress 33, 67, 100.
class OutLookSyncDown : public OutLookSyncRun
{
public:
    using OutLookSyncRun::OutLookSyncRun;
    QString summary() const override;

protected:
    void runPasses() override;

private:
    void notesPass();
    void calendarPass();
    void tasksPass();
    // The item's links to contacts that the account knows by display name.
    void readLinks(const OutLookItem &item, QString &linkmanIds, QString &linkmanNames);
};

// The summary of the notes, calendar and tasks runs of both directions.
QString OutLookItemSyncSummary(const OutLookSyncCounts &counts);
