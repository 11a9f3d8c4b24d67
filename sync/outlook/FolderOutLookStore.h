#pragma once

#include "OutLookSession.h"

#include <QHash>
#include <QList>

// The item store for real use: a folder with one sub-folder per default
// folder ("notes", "calendar", "tasks", "contacts"), one file per item named
// by its entry id: iCalendar (.ics) for notes, appointments and tasks, vCard
// 4.0 (.vcf) for contacts and distribution lists. Calendar and address
// programs that read such folders see the same items. A folder is read once
// and then kept; each file is replaced atomically. Files that cannot be read
// are passed over.
class FolderOutLookStore : public OutLookSession
{
public:
    explicit FolderOutLookStore(const QString &root);

    bool Logon(QString &error) override;
    int Count(OutLookFolderKind folder) override;
    OutLookItemPtr Item(OutLookFolderKind folder, int index) override;
    bool saveItem(OutLookItem &item, QString &error) override;

    static QString folderName(OutLookFolderKind folder);
    QString filePath(OutLookFolderKind folder, const QString &entryId, OutLookItemKind kind) const;
    // Reads one item file.
    static bool readFile(const QString &path, OutLookItem &item, QString &error);

private:
    struct Folder
    {
        bool loaded = false;
        QList<OutLookItem> items;
        QHash<QString, int> byEntry; // upper-case entry id -> index
    };
    Folder &load(OutLookFolderKind folder);

    QString m_root;
    QHash<OutLookFolderKind, Folder> m_folders;
};
