#pragma once

#include "DataInterface.h"

#include <QString>

// The names stored for attachments and the files they stand for. Copies
// (AttachLink 1 and 3) always lie inside the account's "文件" folder, and the
// names kept for copies and for contents in the database never lead out of
// it, whatever a merged or imported account brought along: directory parts
// and ".." are dropped and absolute or drive paths are never used as such.
class AttachFiles
{
public:
    // The last component of a path, "/" and "\" both separating and a drive
    // prefix ("C:") dropped; empty for "", "." and "..".
    static QString bareName(const QString &path);
    // The name to keep for an attachment: kinds 1 and 2 the bare file name,
    // kind 3 a path relative to "文件" (unchanged when it is one already),
    // other kinds as given.
    static QString storedName(quint8 attachLink, const QString &fileName);
    // The folder part of a stored name, with its separator ("" for none).
    static QString folderPart(const QString &fileName);

    // accountFolder + "文件".
    static QString filesFolder(const QString &accountFolder);
    // The file an attachment stands for: a copy inside filesFolder, a link
    // by the stored-path rules; empty for contents in the database, an
    // unset kind, or a name that leaves nothing.
    static QString filePath(const QString &accountFolder, const TAttach &attach);

private:
    // The components that stay of a relative name.
    static QStringList safeParts(const QString &fileName);
};
