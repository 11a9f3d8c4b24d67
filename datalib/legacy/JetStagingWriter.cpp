#include "legacy/JetStagingWriter.h"

#include "sql/SqlConnection.h"
#include "sql/SqlQuery.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString quoted(const QString &name)
{
    if (!JetStagingWriter::isSafeName(name))
        throw DatabaseError(QStringLiteral("名称“%1”含有不允许的字符，不能写入暂存数据库。").arg(name));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString columnType(JetColumnKind kind)
{
    switch (kind) {
    case JetColumnKind::Boolean:
    case JetColumnKind::Integer: return QStringLiteral("INTEGER");
    case JetColumnKind::Real:
    case JetColumnKind::DateTime: return QStringLiteral("REAL");
    case JetColumnKind::Blob: return QStringLiteral("BLOB");
    case JetColumnKind::Text:
    case JetColumnKind::Memo:
    case JetColumnKind::Decimal:
    case JetColumnKind::Guid: break;
    }
    return QStringLiteral("TEXT");
}

} // namespace

JetStagingWriter::JetStagingWriter(const QString &path)
    : m_path(path)
{
}

JetStagingWriter::~JetStagingWriter()
{
    if (!m_committed)
        discard();
}

bool JetStagingWriter::isSafeName(const QString &name)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_]+$"));
    return allowed.match(name).hasMatch() && !name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive);
}

bool JetStagingWriter::create(QString &error)
{
    error.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        error = file.exists() ? QStringLiteral("暂存文件“%1”已存在。").arg(m_path)
                              : QStringLiteral("无法创建暂存文件“%1”：%2").arg(m_path, file.errorString());
        return false;
    }
    file.close();
    m_created = true;
    try {
        m_db = std::make_unique<SqlConnection>();
        m_db->open(m_path);
        m_db->exec(QStringLiteral("BEGIN"));
    } catch (const DatabaseError &e) {
        error = e.message();
        discard();
        return false;
    }
    return true;
}

void JetStagingWriter::beginTable(const JetTableInfo &table)
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("暂存数据库未创建"));
    m_insertSql.clear();
    if (table.columns.isEmpty())
        throw DatabaseError(QStringLiteral("数据表“%1”没有列。").arg(table.name));
    QStringList definitions;
    QStringList columns;
    QStringList placeholders;
    for (const JetColumn &column : table.columns) {
        if (!isSafeName(column.name))
            throw DatabaseError(QStringLiteral("数据表“%1”的列名“%2”含有不允许的字符，不能写入暂存数据库。")
                                    .arg(table.name, column.name));
        definitions.append(quoted(column.name) + QLatin1Char(' ') + columnType(column.kind));
        columns.append(quoted(column.name));
        placeholders.append(QStringLiteral("?"));
    }
    const QString name = quoted(table.name);
    m_db->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, definitions.join(QStringLiteral(", "))));
    m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(name, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
}

void JetStagingWriter::addRow(const QVariantList &values)
{
    if (!m_db || m_insertSql.isEmpty())
        throw DatabaseError(QStringLiteral("暂存数据表未创建"));
    SqlQuery insert(*m_db, m_insertSql);
    insert.bindAll(values);
    insert.exec();
}

bool JetStagingWriter::commit(QString &error)
{
    error.clear();
    try {
        if (!m_db)
            throw DatabaseError(QStringLiteral("暂存数据库未创建"));
        m_db->exec(QStringLiteral("COMMIT"));
        m_db->close();
        m_db.reset();
    } catch (const DatabaseError &e) {
        error = e.message();
        discard();
        return false;
    }
    m_committed = true;
    return true;
}

void JetStagingWriter::discard()
{
    m_insertSql.clear();
    m_db.reset(); // closing rolls back what is open
    if (m_created) {
        QFile::remove(m_path);
        QFile::remove(m_path + QStringLiteral("-journal"));
    }
    m_created = false;
}
