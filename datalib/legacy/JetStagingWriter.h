#pragma once

#include "legacy/JetSource.h"

#include <QString>
#include <QVariantList>

#include <memory>

class SqlConnection;

// Writes tables read from an Access database into a new SQLite staging file:
// one table per source table, same table and column names, INTEGER, REAL,
// TEXT or BLOB columns, every value bound. The whole file is written in one
// transaction; unless commit() succeeds the file is removed again.
class JetStagingWriter
{
public:
    explicit JetStagingWriter(const QString &path);
    ~JetStagingWriter();
    JetStagingWriter(const JetStagingWriter &) = delete;
    JetStagingWriter &operator=(const JetStagingWriter &) = delete;

    // Names that may go into a statement, as quoted identifiers: letters,
    // digits and "_" only, and none of SQLite's own "sqlite_" names.
    static bool isSafeName(const QString &name);

    // Creates the file (owner-only, never over an existing one) and begins
    // the transaction.
    bool create(QString &error);
    // These two throw DatabaseError; a name that is not safe is one.
    void beginTable(const JetTableInfo &table);
    void addRow(const QVariantList &values);
    bool commit(QString &error);
    // Closes and removes the file (and its journal) when this writer made it.
    void discard();

    const QString &path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<SqlConnection> m_db;
    QString m_insertSql;
    bool m_created = false;
    bool m_committed = false;
};
