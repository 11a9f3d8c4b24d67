#pragma once

#include "OutLookItem.h"

#include <QString>
#include <QStringList>

// The connection to an item store standing in for the desktop mail program's
// object model: default folders of notes, calendar, tasks and contacts, whose
// items are numbered from 1 in a stable order, items made by kind, and Save.
// A pass takes its items by number; an item may be of another kind than the
// folder's own and is then passed over.
class OutLookSession
{
public:
    virtual ~OutLookSession();

    // False, with the reason, when the store cannot be reached.
    virtual bool Logon(QString &error) = 0;

    virtual int Count(OutLookFolderKind folder) = 0;
    // index from 1 to Count; nullptr outside.
    virtual OutLookItemPtr Item(OutLookFolderKind folder, int index) = 0;
    // The kind of item the folder is made for.
    static OutLookItemKind DefaultItemType(OutLookFolderKind folder);
    // A new, unsaved item; it goes to the default folder of its kind.
    OutLookItemPtr CreateItem(OutLookItemKind kind);
    // What could not be read of the folders read so far and was passed
    // over: one text a file, its name and the reason.
    virtual QStringList unreadableFiles() const { return {}; }
    // The entry id the store gave the item of that entry id before it knew
    // items by their UIDs, where it differs and no other item of the folder
    // has it now; empty otherwise. Map rows kept under it are the item's.
    virtual QString formerEntryID(OutLookFolderKind /*folder*/, const QString & /*entryId*/) { return {}; }

    // Called by the items.
    virtual bool checkWrite(const OutLookItem &item, OutLookProp prop, QString &error);
    virtual bool saveItem(OutLookItem &item, QString &error) = 0;

    static OutLookFolderKind folderOf(OutLookItemKind kind);

protected:
    // What every store does to an item saved the first time: it is created now.
    static void stampCreation(OutLookItem &item);
};
