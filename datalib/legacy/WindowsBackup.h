#pragma once

#include <QString>

// The databases of a backup made by the Windows program are Access (Jet)
// files. Restore and merge read them only after they have been turned into
// databases of this program: each Jet file's tables of the account layout are
// copied into SQLite (its database password is not needed to read it), the
// tables the file lacks are added, the pair is upgraded like a backup of an
// older version, and every table is then rebuilt in the current layout (keys,
// column types, 0/1 flags; columns the layout has no place for are left out).
class WindowsBackup
{
public:
    // Converts whatever Jet files folder's Jov.mdb and Attach.mdb are, in
    // place; SQLite files are left as they are unless their partner was
    // converted, in which case the pair is upgraded together. False with the
    // reason when a Jet file cannot be read or converted; the folder is then
    // of no use (callers work on an extracted copy).
    static bool convert(const QString &folder, const QString &encryptPassword, QString &error);

    // Whether the file starts as an Access database.
    static bool isJetFile(const QString &path);
};
