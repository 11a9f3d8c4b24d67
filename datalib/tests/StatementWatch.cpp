#include "StatementWatch.h"

#include "sql/SqlConnection.h"
#include "sql/SqlQuery.h"

#include <sqlite3.h>

StatementWatch::StatementWatch(SqlConnection &conn)
    : m_conn(conn)
{
    sqlite3_trace_v2(m_conn.handle(), SQLITE_TRACE_STMT, &StatementWatch::traced, this);
}

StatementWatch::~StatementWatch()
{
    stop();
}

void StatementWatch::stop()
{
    if (m_on && m_conn.handle())
        sqlite3_trace_v2(m_conn.handle(), 0, nullptr, nullptr);
    m_on = false;
}

int StatementWatch::traced(unsigned type, void *context, void *statement, void *)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    auto *watch = static_cast<StatementWatch *>(context);
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
    const QString text = QString::fromUtf8(sql ? sql : "").trimmed();
    if (!text.isEmpty() && !watch->m_statements.contains(text))
        watch->m_statements << text;
    return 0;
}

QStringList StatementWatch::plan(SqlConnection &conn, const QString &sql)
{
    QStringList lines;
    SqlQuery q(conn, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    while (q.next())
        lines << q.text(3);
    return lines;
}

QStringList StatementWatch::scans(SqlConnection &conn, const QString &sql)
{
    QStringList found;
    for (const QString &line : plan(conn, sql)) {
        // A search that names no index or key reads every row as well.
        const bool scan = line.startsWith(QLatin1String("SCAN ")) && !line.startsWith(QLatin1String("SCAN CONSTANT ROW"));
        const bool unindexed = line.startsWith(QLatin1String("SEARCH ")) && !line.contains(QLatin1String(" USING "));
        if (scan || unindexed)
            found << line;
    }
    return found;
}

QStringList StatementWatch::statementsThatScan()
{
    stop();
    QStringList found;
    for (const QString &sql : m_statements) {
        const QString upper = sql.left(8).toUpper();
        // Transactions and pragmas have no plan.
        if (!upper.startsWith(QLatin1String("SELECT")) && !upper.startsWith(QLatin1String("INSERT"))
            && !upper.startsWith(QLatin1String("UPDATE")) && !upper.startsWith(QLatin1String("DELETE"))
            && !upper.startsWith(QLatin1String("WITH")))
            continue;
        const QStringList lines = scans(m_conn, sql);
        if (!lines.isEmpty())
            found << sql + QStringLiteral(": ") + lines.join(QStringLiteral("; "));
    }
    return found;
}
