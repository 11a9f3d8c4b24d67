#pragma once

#include <QString>
#include <QStringList>

// The multi-valued texts of records (an item's contacts, a contact's
// categories and circle): one entry per line, each followed by "\r\n"; the
// n-th line of a name list belongs to the n-th id.
class LineList
{
public:
    // The entries of text. A bare "\n" ends a line too; the empty piece after
    // the last line break is no entry.
    static QStringList split(const QString &text);
    // Every entry followed by "\r\n".
    static QString join(const QStringList &entries);
    // Position of id among ids, without regard to letter case; -1 when absent.
    static qsizetype indexOfId(const QStringList &ids, const QString &id);
};
