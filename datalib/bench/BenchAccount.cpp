#include "BenchAccount.h"

#include "schema/AccountSchema.h"
#include "account/DataFolders.h"
#include "wqjTools.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace BenchSqlite {

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        std::abort();
    }
}

void exec(sqlite3 *db, const char *sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

sqlite3 *open(const QString &path)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                          nullptr),
          db);
    return db;
}

Statement::Statement(sqlite3 *db, const char *sql)
    : m_db(db)
{
    check(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr), db);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    check(rc, m_db);
    return rc == SQLITE_ROW;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

void Statement::bindText(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::bindDate(int index, TDateTime value)
{
    if (value > 0)
        sqlite3_bind_double(m_stmt, index, value);
    else
        sqlite3_bind_null(m_stmt, index);
}

QString Statement::text(int column) const
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                             sqlite3_column_bytes(m_stmt, column));
}

TDateTime Statement::date(int column, const TDM &dm) const
{
    const double value = sqlite3_column_double(m_stmt, column);
    return dm.insideDateWindow(value) ? value : DateTimeUtils::kNoDate;
}

int Statement::integer(int column) const
{
    return sqlite3_column_int(m_stmt, column);
}

} // namespace BenchSqlite

using BenchSqlite::Statement;

const char *const kInsertAwaitSql =
    "INSERT INTO Await (AwaitID, ProjectID, BeginDT, EndDT, Environment, Energy, DegreeLevel, LabelTag, Title, "
    "Content, LinkmanID, LinkmanName, RemindType, RemindID, DeleteFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?)";

TAwait generatedAwait(int i, const QStringList &projects)
{
    TAwait a;
    a.AwaitID = CreateGUIDString();
    a.ProjectID = projects.at(i % projects.size());
    a.BeginDT = DateTimeUtils::encodeDateTime(2024, 1 + i % 12, 1 + i % 28, 9, 0);
    a.EndDT = i % 3 ? a.BeginDT + 2 : 0;
    a.Environment = QStringLiteral("办公室");
    a.Energy = i % 2 ? QStringLiteral("高") : QStringLiteral("低");
    a.DegreeLevel = qint8(i % 4);
    a.LabelTag = QStringLiteral("工作\r\n");
    a.Title = (i % 100 == 0 ? kBenchKeyword : QStringLiteral("整理")) + QStringLiteral("第%1号文件").arg(i);
    a.Content = QStringLiteral("把第%1号文件的要点整理成表格，交给张经理审阅后归档。").arg(i);
    a.LinkmanID = CreateGUIDString() + QStringLiteral("\r\n");
    a.LinkmanName = QStringLiteral("张三\r\n");
    return a;
}

void insertAwait(Statement &insert, const TAwait &a)
{
    insert.bindText(1, a.AwaitID);
    insert.bindText(2, a.ProjectID);
    insert.bindDate(3, a.BeginDT);
    insert.bindDate(4, a.EndDT);
    insert.bindText(5, a.Environment);
    insert.bindText(6, a.Energy);
    sqlite3_bind_int(insert, 7, a.DegreeLevel);
    insert.bindText(8, a.LabelTag);
    insert.bindText(9, a.Title);
    insert.bindText(10, a.Content);
    insert.bindText(11, a.LinkmanID);
    insert.bindText(12, a.LinkmanName);
    sqlite3_bind_int(insert, 13, a.RemindType);
    insert.bindText(14, a.RemindID);
    sqlite3_bind_int(insert, 15, a.DeleteFlag);
    insert.step();
    insert.reset();
}

BenchAccount::BenchAccount(int items)
{
    QString error;
    if (!AccountSchema::createDatabases(dir.path(), error))
        qFatal("%s", qPrintable(error));
    raw = BenchSqlite::open(DataFolders::jovPath(dir.path() + QLatin1Char('/')));
    BenchSqlite::exec(raw, "BEGIN");
    {
        Statement project(raw, "INSERT INTO Project (ProjectID, ProjectName, LevelIndex) VALUES (?, ?, ?)");
        for (int i = 0; i < 20; ++i) {
            projects << CreateGUIDString();
            project.bindText(1, projects.last());
            project.bindText(2, QStringLiteral("项目%1").arg(i));
            project.bindText(3, QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
            project.step();
            project.reset();
        }
        Statement await(raw, kInsertAwaitSql);
        Statement task(raw, "INSERT INTO Task (TaskID, ProjectID, BeginDT, IntendDT, EndDT, Status, "
                            "CompletePercent, Environment, Energy, DegreeLevel, LabelTag, Title, Content, "
                            "LinkmanID, LinkmanName, IsConsign, ParentID) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '')");
        for (int i = 0; i < items; ++i) {
            const TAwait a = generatedAwait(i, projects);
            insertAwait(await, a);
            task.bindText(1, CreateGUIDString());
            task.bindText(2, a.ProjectID);
            task.bindDate(3, a.BeginDT);
            task.bindDate(4, a.BeginDT + 1);
            task.bindDate(5, a.EndDT);
            sqlite3_bind_int(task, 6, i % 6);
            sqlite3_bind_int(task, 7, (i * 7) % 101);
            task.bindText(8, a.Environment);
            task.bindText(9, a.Energy);
            sqlite3_bind_int(task, 10, a.DegreeLevel);
            task.bindText(11, a.LabelTag);
            task.bindText(12, a.Title);
            task.bindText(13, a.Content);
            task.bindText(14, a.LinkmanID);
            task.bindText(15, a.LinkmanName);
            task.step();
            task.reset();
        }
    }
    BenchSqlite::exec(raw, "COMMIT");
    lastAwaitRow = sqlite3_last_insert_rowid(raw);
}

BenchAccount::~BenchAccount()
{
    sqlite3_close_v2(raw);
}

void BenchAccount::dropSaved()
{
    Statement drop(raw, "DELETE FROM Await WHERE rowid > ?");
    sqlite3_bind_int64(drop, 1, lastAwaitRow);
    drop.step();
}
