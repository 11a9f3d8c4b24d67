#include "sql/SqlQuery.h"

#include "sql/SqlConnection.h"

#include <sqlite3.h>

SqlQuery::SqlQuery(SqlConnection &connection, const QString &sql)
    : m_connection(connection)
    , m_sql(sql)
{
    if (!connection.isOpen())
        throw DatabaseError(QStringLiteral("数据库未连接"), 0, sql);
    m_generation = connection.generation();
    m_stmt = connection.takeStatement(sql);
    if (!m_stmt)
        throw connection.lastError(sql);
}

SqlQuery::~SqlQuery()
{
    m_connection.giveBack(m_sql, m_stmt, m_generation);
}

void SqlQuery::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    // A kept statement still holds the values of its last run.
    const int count = m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0;
    for (int i = int(values.size()) + 1; i <= count; ++i)
        bind(i, QVariant());
}

void SqlQuery::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!m_stmt) {
        rc = SQLITE_MISUSE;
    } else if (!value.isValid()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::QString: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            throw DatabaseError(QStringLiteral("不支持的参数类型：%1").arg(QString::fromLatin1(value.typeName())), 0, m_sql);
        }
    }
    if (rc != SQLITE_OK)
        throw m_connection.lastError(m_sql);
}

bool SqlQuery::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const DatabaseError error = m_connection.lastError(m_sql);
    sqlite3_reset(m_stmt);
    throw error;
}

void SqlQuery::open()
{
    m_pendingRow = step();
    m_pending = true;
}

bool SqlQuery::next()
{
    if (m_pending) {
        m_pending = false;
        return m_pendingRow;
    }
    return step();
}

void SqlQuery::exec()
{
    while (next()) {
    }
}

int SqlQuery::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqlQuery::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int SqlQuery::columnIndex(const QString &name) const
{
    if (m_columns.isEmpty()) {
        for (int i = columnCount() - 1; i >= 0; --i)
            m_columns.insert(columnName(i).toLower(), i);
    }
    return m_columns.value(name.toLower(), -1);
}

bool SqlQuery::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString SqlQuery::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView SqlQuery::textBytes(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(data, data ? sqlite3_column_bytes(m_stmt, column) : 0);
}

qint64 SqlQuery::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqlQuery::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArray SqlQuery::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
}

QVariant SqlQuery::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return real(column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB:
        return blob(column);
    default:
        return QVariant();
    }
}
