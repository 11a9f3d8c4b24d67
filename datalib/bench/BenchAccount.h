#pragma once

// Accounts of generated to-do items and as many tasks, written straight
// through the SQLite C API, for the benchmarks of the data library.

#include "TDM.h"

#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace BenchSqlite {

// Aborts with SQLite's message unless rc is a success code.
void check(int rc, sqlite3 *db);
void exec(sqlite3 *db, const char *sql);
// Opens an existing database as the data library opens its connection
// (no mutex of SQLite's own: one thread uses it).
sqlite3 *open(const QString &path);

class Statement
{
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    operator sqlite3_stmt *() const { return m_stmt; }
    bool step();
    void reset();
    void bindText(int index, const QString &text);
    void bindDate(int index, TDateTime value);
    QString text(int column) const;
    // A date as the library reads it: outside the data window, no date.
    TDateTime date(int column, const TDM &dm) const;
    int integer(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace BenchSqlite

// Every hundredth generated title holds it.
inline const QString kBenchKeyword = QStringLiteral("季度总结");

TAwait generatedAwait(int i, const QStringList &projects);
void insertAwait(BenchSqlite::Statement &insert, const TAwait &a);
extern const char *const kInsertAwaitSql;

// 20 projects, then items to-do items and as many tasks, in a new account
// in a temporary folder; raw stays open on its Jov.mdb.
struct BenchAccount
{
    QTemporaryDir dir;
    sqlite3 *raw = nullptr;
    QStringList projects;
    qint64 lastAwaitRow = 0;

    explicit BenchAccount(int items);
    ~BenchAccount();
    BenchAccount(const BenchAccount &) = delete;
    BenchAccount &operator=(const BenchAccount &) = delete;

    QString folder() const { return dir.path(); }
    // Drops the to-do items added after the generated ones.
    void dropSaved();
};
