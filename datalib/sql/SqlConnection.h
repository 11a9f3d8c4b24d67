#pragma once

#include "DataInterface.h"

#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class QCollator;

// One SQLite connection: the item database as "main", the attachment database
// attached beside it, so that one transaction covers both files. Every call
// that fails throws DatabaseError.
class SqlConnection
{
public:
    SqlConnection();
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    // Opens an existing database file (never creates one) with the settings
    // every account connection uses: rollback journal, 5 s busy timeout, the
    // ZH collation.
    void open(const QString &path);
    void attach(const QString &path, const QString &schema);
    void close();

    bool isOpen() const { return m_db != nullptr; }
    bool isAttached() const { return m_attached; }
    bool inTransaction() const;
    sqlite3 *handle() const { return m_db; }

    // The pinyin order of the ZH collation, for sorting outside the database.
    static QCollator zhCollator();

    // Runs statements without parameters or results (schema, pragmas, BEGIN…).
    void exec(const QString &sql);

    // The error of the last call on this connection, as a DatabaseError.
    DatabaseError lastError(const QString &statement) const;

    // Prepared statements are kept for reuse: the same texts run again and
    // again (every save, every lookup), and preparing costs more than running.
    // take gives a kept statement of that text or prepares one (nullptr on
    // failure, with the error in lastError); giveBack keeps it, reset, for
    // the next take.
    sqlite3_stmt *takeStatement(const QString &sql);
    void giveBack(const QString &sql, sqlite3_stmt *statement, quint64 generation);
    // Changes whenever the connection closes, so that a statement of an
    // earlier connection is never kept.
    quint64 generation() const { return m_generation; }

    // Empty when the file starts like an SQLite database; else the reason,
    // in words for the user, why this program cannot read it.
    static QString unreadableReason(const QString &path);
    static QString notAccountDatabaseText(const QString &path);

private:
    void configure(const QString &schema);

    sqlite3 *m_db = nullptr;
    bool m_attached = false;
    QHash<QString, sqlite3_stmt *> m_statements;
    quint64 m_generation = 0;
};
