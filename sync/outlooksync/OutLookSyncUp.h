#pragma once

#include "OutLookSyncRun.h"

#include <QSet>

// Writes one-off note papers, calendar items, delegated tasks and work tasks
// into the store: four passes, overall progress 25, 50, 75, 100.
class OutLookSyncUp : public OutLookSyncRun
{
public:
    using OutLookSyncRun::OutLookSyncRun;
    QString summary() const override;

protected:
    void runPasses() override;

private:
    // Where a local item goes: its mapped item, a new one, or nowhere.
    struct Target
    {
        OutLookItemPtr item;
        bool isNew = false;
        QString staleEntry; // a mapped entry that is gone, unmapped once the new one is saved
    };
    Target targetOf(const QString &itemId, qint8 itemType, const QHash<QString, OutLookItemPtr> &index,
                    OutLookItemKind kind);
    // Saves the target; maps a new one in its own transaction. False when the
    // store refused it (counted).
    bool saveTarget(const Target &target, const QString &itemId, qint8 itemType);

    void notesPass();
    void calendarPass();
    void tasksPass(bool isConsign);
    void loadContacts();
    OutLookLinks linksOf(const QString &linkmanIds, const QString &linkmanNames);

    QHash<QString, OutLookLink> m_contactsByName;
    QSet<QString> m_contactEntries; // upper case
};
