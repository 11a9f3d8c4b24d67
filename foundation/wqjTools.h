#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

#include "DateTimeUtils.h"

// The suite's free utility routines that need no widgets. Texts are Unicode;
// paths use '/'. Routines that look something up answer an empty text or
// false when it is not there.

// ---- Text ----

// Upper-case pinyin initial of every level-1 GB2312 character, ASCII copied as
// it is; other characters (symbols, level-2 characters, other scripts) give
// nothing. "项目Plan" gives "XMPlan".
QString GetPinyinInitials(const QString &text);
// '*' any run of characters, '?' one character, everything else literal and
// case-sensitive.
bool MatchWildcard(const QString &text, const QString &mask);
// The find boxes of the pickers: caption matches text as a mask, contains it
// (letter case as containsCase says), or its pinyin initials contain it as
// typed.
bool MatchFindText(const QString &caption, const QString &text, Qt::CaseSensitivity containsCase);
// Pieces between separators: "a;b;" gives a, b and an empty piece; the empty
// text gives no piece; an empty separator gives the whole text.
QStringList SplitString(const QString &text, const QString &separator);
// list followed by each of values that it does not hold yet, letter case
// disregarded ("vip" is not added to a list holding "VIP"); blank values are
// skipped. The value lists of pickers and editors are merged through this.
QStringList AppendDistinctValues(const QStringList &list, const QStringList &values);
// Each of these gives the whole text when the separator does not occur.
QString GetTextBefore(const QString &text, const QString &separator);
QString GetTextAfter(const QString &text, const QString &separator);
QString GetTextAfterLast(const QString &text, const QString &separator);
// Empty after trimming blanks and control characters at both ends.
bool IsBlank(const QString &text);
// A decimal 32-bit integer, optionally signed; blanks around it are allowed.
bool IsInteger(const QString &text);

// ---- Time and ids ----

// Minutes to add to the local time to get UTC, by the zone rules in force now.
int GetTimeZoneBias();
// A UTC time as local time, by the zone rules in force at that time.
TDateTime UTCToLocalTime(TDateTime utc);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case: the id of a new record.
QString CreateGUIDString();

// ---- Files and folders ----

// "FileVersion" and "ProductVersion" of the suite's own binaries (files in the
// program folder) are the suite's version; anything else is empty.
QString GetVersionInfoValue(const QString &fileName, const QString &key);

using FindFilesCallback = std::function<void(const QString &path, const QFileInfo &entry)>;
// Appends the full path of every file in folder whose name matches mask
// (case-insensitive; "*.*" is every file); names beginning with '.' are left
// out. The callback, when given, first sees every matching entry, folders
// included. Recursive searches the sub-folders after the folder's own files,
// depth first, without following links to folders.
void FindFiles(QStringList &list, const QString &folder, const QString &mask, bool recursive,
               const FindFilesCallback &callback = {});
// Appends the full path of every sub-folder whose name does not begin with '.'.
void ListSubFolders(QStringList &list, const QString &folder);
// Creates the file empty when it does not exist; true when it exists afterwards.
bool CreateEmptyFile(const QString &fileName);

enum class FileUse {
    Missing,    // no such file
    Free,       // nobody else holds it
    InUse,      // another process writes it or holds a lock on it
    CannotOpen, // exists but cannot be opened (permissions, not a plain file ...)
};
// Only InUse answers true. Opening and closing the file drops the POSIX record
// locks this process itself holds on it, so it is not for our own databases.
bool IsFileInUse(const QString &fileName, FileUse &use);
bool IsFileInUse(const QString &fileName);
// Whether a process other than this one has the file open in any way, for
// reading included (a viewer that keeps its document open). Only our own
// user's processes are seen.
bool IsFileOpenElsewhere(const QString &fileName);

bool IsDirectory(const QString &path);
// Create the file they name, exclusively: "~" + tick + extension in the
// process's private temporary folder, or folder + prefix + tick + extension.
// Empty when no file could be created.
QString GetUniqueTempFileName(const QString &extension);
QString GetUniqueFileName(const QString &folder, const QString &prefix, const QString &extension);
// The private temporary folder, with a trailing '/'.
QString GetTempDirectory();
// Creates the file when missing, truncates it (or appends) and writes count
// bytes; returns the bytes written, or -1 with the reason in error.
qint64 WriteBufferToFile(const char *buffer, qint64 count, const QString &fileName, bool append,
                         QString *error = nullptr);
// The text goes out as UTF-8.
qint64 WriteTextToFile(const QString &text, const QString &fileName, bool append, QString *error = nullptr);
// The running program's file, and its folder with a trailing '/'.
QString GetModuleFileNameString();
QString GetAppPath();
// Makes to a copy of the folder from, merging into to when it exists. Existing
// files there are replaced, unless confirm is set: then they are kept and the
// result is false. Copying a folder into itself is refused.
bool CopyFolder(const QString &from, const QString &to, bool confirm);
// Renames or moves a folder on the same file system; never replaces to.
bool RenameFolder(const QString &from, const QString &to);
// Deletes the folder with everything in it. Refuses "/", the user's home, the
// suite's home folder and every folder that holds one of them.
bool DeleteFolder(const QString &folder);
// Creates every missing folder on the folder part of fileName.
bool ForceFileDirectories(const QString &fileName);
// Creates the folder and every missing parent, each owner-only (0700);
// folders that exist keep their mode. True when the folder exists afterwards.
bool ForcePrivateFolder(const QString &folder);

// ---- Desktop, system and network ----

// Opens the file's folder in the desktop's file manager.
bool ShowInExplorer(const QString &fileName);
QString GetComputerNameString();
// Blank, ".", "localhost", "127.0.0.1", "0.0.0.0", this computer's name or
// its address (case-insensitive).
bool IsLocalHost(const QString &host);
// First IPv4 address of the name in dotted form; the empty name is this machine.
QString GetIPOfHost(const QString &hostName);
// First IPv4 address of this machine's interfaces, loopback only when there
// is no other.
QString GetLocalIP();
QString GetHostNameOfIP(const QString &address);
