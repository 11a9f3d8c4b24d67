#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

// What a column of an Access table holds, and so how its values come out:
// Boolean and Integer as qint64, Real as double, DateTime as a TDateTime
// double (Jet counts days from the same day 30 December 1899), Text and Memo
// as QString, Blob as QByteArray, Decimal (currency, numeric) and Guid as
// text. NULL is an invalid QVariant; yes/no columns are never NULL.
enum class JetColumnKind { Boolean, Integer, Real, DateTime, Text, Memo, Blob, Decimal, Guid };

struct JetColumn
{
    QString name;
    JetColumnKind kind = JetColumnKind::Text;
};

struct JetTableInfo
{
    QString name;
    // The row count the table definition keeps; a complete read returns
    // exactly this many rows.
    quint32 storedRows = 0;
    QList<JetColumn> columns;
};

// An Access 2000 (Jet 4) database, read through libmdb from a copy of the
// file held in memory. libmdb neither checks page numbers against the end of
// the file nor notices missing pages (a truncated file reads as fewer rows),
// so every page a table, a map or a long value names is checked before
// libmdb reads it, long values are read and measured here, and a table whose
// rows do not add up to its stored count is an error. Not for concurrent use.
class JetSource
{
public:
    // A 3.1-format data file: these 10 bytes, then the database.
    static const QByteArray &legacy31Header();

    JetSource();
    ~JetSource();
    JetSource(const JetSource &) = delete;
    JetSource &operator=(const JetSource &) = delete;

    // The database starts headerOffset bytes into the file (0 for a plain
    // .mdb, as in a backup of the Windows program).
    bool openFile(const QString &path, qint64 headerOffset, QString &error);
    // A 3.1-format data file: checks the header byte for byte ("非法的数据文件"
    // when it differs), then opens the database behind it.
    bool openLegacy31File(const QString &path, QString &error);
    bool openBuffer(const QByteArray &database, QString &error);
    void close();
    bool isOpen() const;

    // The user tables in catalogue order, once the catalogue itself has been
    // read completely.
    bool userTables(QStringList &tables, QString &error);

    using TableHandler = std::function<void(const JetTableInfo &table)>;
    using RowHandler = std::function<void(const QVariantList &row)>;
    // Reads the user table of that name (letter case ignored): onTable once,
    // then onRow for each row in stored order, values in column order. False
    // with the reason when the table is missing, damaged or incomplete (rows
    // may have been handed over by then), or when a handler throws.
    bool readTable(const QString &name, const TableHandler &onTable, const RowHandler &onRow, QString &error);

private:
    class Private;
    std::unique_ptr<Private> d;
};
