#pragma once

#include "OutLookSession.h"

#include <QHash>
#include <QList>

// The item store for real use: a folder with one sub-folder per default
// folder ("notes", "calendar", "tasks", "contacts"), one file per item:
// iCalendar (.ics) for notes, appointments and tasks, vCard 4.0 (.vcf) for
// contacts and distribution lists. Calendar and address programs that read
// such folders see the same items. An item's entry id is its UID (else the
// name of its file); a file found in the folder keeps its name and UID, a new
// item's file is named by its entry id. A folder is read once and then kept;
// each file is replaced atomically. Only regular files inside the folder of
// at most kMaxItemFileSize are read; every other file, and every file that
// does not parse, is passed over and named in unreadableFiles().
class FolderOutLookStore : public OutLookSession
{
public:
    explicit FolderOutLookStore(const QString &root);

    bool Logon(QString &error) override;
    int Count(OutLookFolderKind folder) override;
    OutLookItemPtr Item(OutLookFolderKind folder, int index) override;
    bool saveItem(OutLookItem &item, QString &error) override;

    QStringList unreadableFiles() const override { return m_unreadable; }
    // Before, an item was known by its file's name in capitals.
    QString formerEntryID(OutLookFolderKind folder, const QString &entryId) override;

    static constexpr qint64 kMaxItemFileSize = 10 * 1024 * 1024;

    static QString folderName(OutLookFolderKind folder);
    // Where a new item of that entry id goes.
    QString filePath(OutLookFolderKind folder, const QString &entryId, OutLookItemKind kind) const;
    // Reads the item file at path: a regular file inside the folder root (a
    // link may not lead out of it), opened without waiting on it, no larger
    // than kMaxItemFileSize. False, with the reason, otherwise.
    static bool readItemFile(const QString &root, const QString &path, QByteArray &bytes, QString &error);

private:
    struct Stored
    {
        OutLookItem item;
        QString path; // the file it was read from or written to
        QString uid;  // the UID as the file holds it
    };
    struct Folder
    {
        bool loaded = false;
        QList<Stored> items;
        QHash<QString, int> byEntry; // upper-case entry id -> index
    };
    Folder &load(OutLookFolderKind folder);

    QString m_root;
    QHash<OutLookFolderKind, Folder> m_folders;
    QStringList m_unreadable;
};
