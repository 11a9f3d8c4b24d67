#pragma once

#include <QString>
#include <QStringList>

class SqlConnection;

// Records every statement a connection runs while it lives (each text once,
// in the order first run), and tells how SQLite plans one.
class StatementWatch
{
public:
    explicit StatementWatch(SqlConnection &conn);
    ~StatementWatch();
    StatementWatch(const StatementWatch &) = delete;
    StatementWatch &operator=(const StatementWatch &) = delete;

    // Stops recording; the statements stay.
    void stop();
    const QStringList &statements() const { return m_statements; }

    // The lines of the statement's query plan, parameters unbound.
    static QStringList plan(SqlConnection &conn, const QString &sql);
    // The plan lines that read a whole table (or a whole index in its place).
    static QStringList scans(SqlConnection &conn, const QString &sql);
    // Stops recording; then "statement: scan lines" for every recorded
    // statement that reads a whole table of the account.
    QStringList statementsThatScan();

private:
    static int traced(unsigned type, void *context, void *statement, void *text);

    SqlConnection &m_conn;
    bool m_on = true;
    QStringList m_statements;
};
