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
    // The item's links to contacts of the account in place of the ones the
    // local item has, keeping those the store cannot hold.
    void readLinks(const OutLookItem &item, QString &linkmanIds, QString &linkmanNames);
    // The contact a link stands for: by the entry an upload wrote, else by
    // display name; empty when the account has none.
    QString linkmanOfLink(const OutLookLink &link);
    // The body as the content, with its rich-text file, unless it is the same.
    void takeBody(const OutLookItem &item, bool isNew, QString &content, QString &formatContent);
    static bool sameRule(const QString &a, const QString &b);
};

// The summary of the notes, calendar and tasks runs of both directions.
QString OutLookItemSyncSummary(const OutLookSyncCounts &counts);
