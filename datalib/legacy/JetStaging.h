#pragma once

#include "legacy/JetSource.h"

#include <QString>
#include <QStringList>

#include <functional>

// Progress of a copy: before each table, its number (1-based), the number of
// tables and the table's name.
using JetProgress = std::function<void(int step, int count, const QString &text)>;

// The features that read old data (the 3.1 import, restoring or merging a
// backup of the Windows program) read the Access file into a SQLite staging
// file first and work on that.
class JetStaging
{
public:
    // Copies tables of an open source into a new staging file at stagingPath
    // (which must not exist yet). tables: the caller's fixed list of names
    // (letter case ignored; names the file does not have are left out);
    // empty: every user table of the file's catalogue. Every name must be a
    // safe name (JetStagingWriter::isSafeName). On failure the staging file
    // is removed and error names the table and the reason. copied receives
    // the names written, as the file spells them.
    static bool copyTables(JetSource &source, const QString &stagingPath, const QStringList &tables,
                           const JetProgress &progress, QString &error, QStringList *copied = nullptr);
};
