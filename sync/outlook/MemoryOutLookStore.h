#pragma once

#include "OutLookSession.h"

#include <QHash>
#include <QList>
#include <QSet>

// An item store held in memory, for tests: items keep the order in which
// they were first saved, and faults can be set up (a failing logon, the n-th
// save refused, a property that cannot be written on the n-th item, items of
// another kind placed in a folder).
class MemoryOutLookStore : public OutLookSession
{
public:
    bool Logon(QString &error) override;
    int Count(OutLookFolderKind folder) override;
    OutLookItemPtr Item(OutLookFolderKind folder, int index) override;
    bool checkWrite(const OutLookItem &item, OutLookProp prop, QString &error) override;
    bool saveItem(OutLookItem &item, QString &error) override;

    void failLogon(const QString &reason) { m_logonError = reason; }
    // The n-th Save from now (1 = the next) is refused; 0 refuses none.
    void failSaveOn(int n);
    // Writing prop is refused on the n-th item (from now) that writes it.
    void failSetterOn(int n, OutLookProp prop);
    // Stores the item in folder whatever its kind; returns its entry id.
    QString put(OutLookFolderKind folder, OutLookItem item);
    // Removes the item of that entry id from every folder.
    void remove(const QString &entryId);
    // The stored item of that entry id, or nullptr.
    const OutLookItem *find(const QString &entryId) const;
    int saveCount() const { return m_saves; }

private:
    QString newEntryID();

    QHash<OutLookFolderKind, QList<OutLookItemPtr>> m_folders;
    QString m_logonError;
    int m_saves = 0;
    int m_failSaveAt = 0;
    OutLookProp m_failProp = OutLookProp::Subject;
    int m_failSetterAt = 0;
    QSet<QString> m_setterItems;
    QString m_failedItem;
    int m_nextId = 0x1A2B00;
};
