#pragma once

#include <QString>
#include <QStringList>

// File work on account data folders: Jov.mdb, Attach.mdb and the attachment
// subfolder "文件". Folders we create are owner-only (0700), files 0600.
class DataFolders
{
public:
    static constexpr const char *kFilesFolder = "文件";

    static QString withSeparator(const QString &folder);
    static QString withoutSeparator(const QString &folder);
    static QString jovPath(const QString &folder);
    static QString attachPath(const QString &folder);

    // The path with symbolic links and "." / ".." resolved, also for the part
    // that does not exist yet; used to compare folders.
    static QString resolved(const QString &path);
    // True when path is folder itself or lies anywhere below it.
    static bool isSameOrInside(const QString &path, const QString &folder);

    // Creates the folder and every missing parent, each 0700.
    static bool makeFolder(const QString &folder);

    static bool databasesExist(const QString &folder);
    // Deletes both databases (and journals they left), then the folder when empty.
    static void deleteDatabases(const QString &folder);

    // Copies an account into newFolder, which must not hold either database:
    // each database through the engine's online backup (a consistent copy
    // even while it is open elsewhere, never a file copy), then the "文件"
    // tree without overwriting anything. On failure everything this call made
    // is removed again and error says why; the source is never touched.
    static bool copyAccount(const QString &oldFolder, const QString &newFolder, QString &error);
    // Removes what copyAccount copied from the old folder, then the folder
    // itself when nothing else is left in it.
    static void removeAccount(const QString &oldFolder);
};
