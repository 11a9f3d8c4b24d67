#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;
class SqlConnection;

// One prepared statement. Values go in only as bound parameters: a QString
// as text, bool and the integer types as integers, double as a real number,
// QByteArray as a blob, an invalid QVariant as NULL. Failures throw
// DatabaseError carrying the statement text.
class SqlQuery
{
public:
    SqlQuery(SqlConnection &connection, const QString &sql);
    ~SqlQuery();
    SqlQuery(const SqlQuery &) = delete;
    SqlQuery &operator=(const SqlQuery &) = delete;

    // Binds the values to the parameters 1..n in order, NULL to any after them.
    void bindAll(const QVariantList &values);
    void bind(int index, const QVariant &value);

    // Steps to the first row now, so that errors of running the statement
    // show here; the following next() then returns that row.
    void open();
    // Moves to the next row; false when there is none.
    bool next();
    // Runs the statement to its end.
    void exec();

    int columnCount() const;
    QString columnName(int column) const;
    // The column's position by its name (letter case ignored), -1 when the
    // statement gives no such column.
    int columnIndex(const QString &name) const;

    bool isNull(int column) const;
    QString text(int column) const;
    // The text's UTF-8 bytes, valid until the next step; a NULL has no data.
    QByteArrayView textBytes(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArray blob(int column) const;
    // The value with its stored type (integer, real, text, blob; NULL an
    // invalid QVariant), as it would be bound again.
    QVariant value(int column) const;

    const QString &sql() const { return m_sql; }

private:
    bool step();

    SqlConnection &m_connection;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    quint64 m_generation = 0;
    mutable QHash<QString, int> m_columns;
    bool m_pending = false;
    bool m_pendingRow = false;
};
