#pragma once

#include <QString>

// The checks that the two databases of a backup pass before a restore or a
// merge uses them: files of this program, complete, undamaged and not from a
// newer version. Restore and merge run the same checks, so that what one
// refuses the other refuses too.
class BackupDatabaseCheck
{
public:
    // action names the operation in the messages: "还原" or "合并".
    static bool check(const QString &jovPath, const QString &attachPath, const QString &action, QString &error);

    // Empty when the file's length is what its header says (page count times
    // page size); else why not. A backup cut short by a few bytes still opens
    // and even passes the integrity check, with garbage in its last page.
    static QString sizeProblem(const QString &path);
};
