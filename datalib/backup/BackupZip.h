#pragma once

#include "DateTimeUtils.h"

#include <QByteArray>
#include <QString>

class ZipReader;

// The backup zip of an account: the marker "BackOption.ini", Jov.mdb and
// Attach.mdb at the root, and every file of the attachment folder under
// "文件/" with its path below the account folder. The marker's flag tells a
// backup of this suite; backups of the Windows program carry the same flag
// (their databases are Access files, see WindowsBackup).
class BackupZip
{
public:
    static constexpr const char *kMarkerFile = "BackOption.ini";
    static constexpr const char *kMarkerSection = "BackOption";
    static constexpr const char *kFlag = "{4C9926DE-DAA7-4598-8BE4-534DD8DD8F93}";

    // ".zip" appended unless the name already ends so (any letter case).
    static QString zipFileName(const QString &name);
    // The marker's text: [BackOption] DateTime and Flag.
    static QByteArray markerText(TDateTime madeAt);

    // Writes the backup of accountFolder to target. The databases come from
    // jovCopy and attachCopy: consistent copies the caller made of the live
    // files. The attachment files are read from the account folder.
    static bool write(const QString &target, const QString &accountFolder, const QString &jovCopy,
                      const QString &attachCopy, TDateTime madeAt, QString &error);

    // The marker at the root of an opened zip carries our flag; else false
    // with "非法的数据备份文件".
    static bool checkMarker(ZipReader &reader, QString &error);
    // The marker's DateTime (ours, or as the Windows program wrote it); 0 when
    // it does not read as one. False when the zip is no backup.
    static bool readMadeAt(const QString &zipFile, TDateTime &madeAt, QString &error);
    // Checks the marker and extracts everything else into folder, which must
    // be new or empty.
    static bool extract(const QString &zipFile, const QString &folder, QString &error);

    // A database file of the Windows program (Access format), told by its header.
    static bool isJetDatabase(const QByteArray &head);
    static QString illegalBackupText();
};
