#include "backup/BackupDatabaseCheck.h"

#include "schema/AccountSchema.h"
#include "schema/SchemaUpgrade.h"
#include "sql/SqlConnection.h"
#include "sql/SqlQuery.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr int kHeaderSize = 100;

quint32 bigEndian(const QByteArray &bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

QString damagedText(const QString &file, const QString &action, const QString &detail)
{
    return QStringLiteral("备份文件中的数据文件“%1”已损坏，无法%2：%3").arg(file, action, detail);
}

bool integrityOk(SqlConnection &conn, const QString &schema, QString &problem)
{
    SqlQuery check(conn, QStringLiteral("PRAGMA %1.integrity_check").arg(schema));
    QStringList problems;
    while (check.next())
        problems << check.text(0);
    if (problems == QStringList{QStringLiteral("ok")})
        return true;
    problem = problems.value(0);
    return false;
}

} // namespace

QString BackupDatabaseCheck::sizeProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取：%1").arg(file.errorString());
    const QByteArray header = file.read(kHeaderSize);
    const qint64 size = file.size();
    if (header.size() < kHeaderSize)
        return QStringLiteral("文件不完整，连文件头都不全");
    // Page size at 16 (1 stands for 65536), a power of two from 512 on.
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("文件头中的页大小 %1 无效").arg(pageSize);
    // The page count at 28 holds only when the version-valid-for number at 92
    // equals the change counter at 24; an older writer leaves it stale, and
    // then the file has to be whole pages at least.
    const quint32 pageCount = bigEndian(header, 28, 4);
    const bool countValid = pageCount > 0 && bigEndian(header, 92, 4) == bigEndian(header, 24, 4);
    if (countValid ? size != qint64(pageCount) * pageSize : size % pageSize != 0)
        return QStringLiteral("文件长度 %1 字节与文件头记录的页数和页大小不符，文件不完整").arg(size);
    return QString();
}

bool BackupDatabaseCheck::check(const QString &jovPath, const QString &attachPath, const QString &action,
                                QString &error)
{
    for (const QString &path : {jovPath, attachPath}) {
        const QString file = QFileInfo(path).fileName();
        if (!SqlConnection::unreadableReason(path).isEmpty()) {
            error = damagedText(file, action, QStringLiteral("不是本程序的数据文件"));
            return false;
        }
        const QString problem = sizeProblem(path);
        if (!problem.isEmpty()) {
            error = damagedText(file, action, problem);
            return false;
        }
    }
    const QString attachSchema = QLatin1String(AccountSchema::kAttachSchema);
    QString current = QFileInfo(jovPath).fileName();
    try {
        SqlConnection conn;
        conn.open(jovPath);
        current = QFileInfo(attachPath).fileName();
        conn.attach(attachPath, attachSchema);
        QString problem;
        if (!integrityOk(conn, QStringLiteral("main"), problem)) {
            error = damagedText(QFileInfo(jovPath).fileName(), action, problem);
            return false;
        }
        if (!integrityOk(conn, attachSchema, problem)) {
            error = damagedText(QFileInfo(attachPath).fileName(), action, problem);
            return false;
        }
        if (SchemaUpgrade::version(conn, QStringLiteral("main")) > AccountSchema::kVersion
            || SchemaUpgrade::version(conn, attachSchema) > AccountSchema::kVersion) {
            error = QStringLiteral("这个数据备份来自更新版本的程序，本版本不能%1它。").arg(action);
            return false;
        }
        conn.close();
    } catch (const DatabaseError &e) {
        error = damagedText(current, action, e.message());
        return false;
    }
    return true;
}
