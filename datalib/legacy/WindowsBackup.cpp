#include "legacy/WindowsBackup.h"

#include "schema/AccountSchema.h"
#include "backup/BackupZip.h"
#include "legacy/JetSource.h"
#include "legacy/JetStaging.h"
#include "schema/SchemaUpgrade.h"
#include "sql/SqlConnection.h"
#include "sql/SqlQuery.h"
#include "wqjTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kSource = QStringLiteral("src");

QString failedText(const QString &file, const QString &reason)
{
    return QStringLiteral("Windows 版程序的数据备份中的数据文件“%1”无法转换：%2").arg(file, reason);
}

QStringList layoutTables(bool attachFile)
{
    QStringList names;
    for (const AccountSchema::Table &table : AccountSchema::tables()) {
        if (table.inAttachFile == attachFile)
            names << QLatin1String(table.name);
    }
    return names;
}

QSet<QString> columnsOf(SqlConnection &conn, const QString &schema, const char *table)
{
    QSet<QString> columns;
    SqlQuery q(conn, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, QLatin1String(table)));
    const int name = q.columnIndex(QStringLiteral("name"));
    while (q.next())
        columns.insert(q.text(name).toLower());
    return columns;
}

// Runs work in one transaction on file (with attached as "src" when given);
// false with the reason, in words about name, on a database error.
bool inTransaction(const QString &file, const QString &attached, const QString &name,
                   const std::function<void(SqlConnection &conn)> &work, QString &error)
{
    try {
        SqlConnection conn;
        conn.open(file);
        if (!attached.isEmpty())
            conn.attach(attached, kSource);
        conn.exec(QStringLiteral("BEGIN"));
        work(conn);
        conn.exec(QStringLiteral("COMMIT"));
        conn.close();
    } catch (const DatabaseError &e) {
        error = failedText(name, e.message());
        return false;
    }
    return true;
}

// One Jet file of the backup on its way to SQLite.
struct Conversion
{
    QString file;    // the backup's Jov.mdb or Attach.mdb
    QString staged;  // its tables as copied, then upgraded
    QString rebuiltFolder; // a new account's pair of files, one of them used
    bool attachFile = false;

    ~Conversion()
    {
        QFile::remove(staged);
        DeleteFolder(rebuiltFolder);
    }
};

// The Jet file's tables of the account layout, and the layout's tables it
// lacks, so that the upgrade finds every table it looks at.
bool stage(Conversion &c, QString &error)
{
    const QString name = QFileInfo(c.file).fileName();
    JetSource source;
    QString reason;
    if (!source.openFile(c.file, 0, reason)
        || !JetStaging::copyTables(source, c.staged, layoutTables(c.attachFile), {}, reason)) {
        error = failedText(name, reason);
        return false;
    }
    source.close();
    return inTransaction(c.staged, QString(), name, [&c](SqlConnection &conn) {
        for (const AccountSchema::Table &table : AccountSchema::tables()) {
            if (table.inAttachFile == c.attachFile && columnsOf(conn, QStringLiteral("main"), table.name).isEmpty())
                conn.exec(AccountSchema::createTableStatement(table));
        }
    }, error);
}

// A column's value as the layout keeps it: flags are 0 or 1, never NULL
// (Access stores yes as -1).
QString selectExpression(const AccountSchema::Column &column)
{
    const QString name = QLatin1String(column.name);
    if (column.kind == AccountSchema::Kind::Flag)
        return QStringLiteral("(COALESCE(%1, 0) <> 0)").arg(name);
    return name;
}

void copyTable(SqlConnection &conn, const AccountSchema::Table &table)
{
    QSet<QString> present = columnsOf(conn, kSource, table.name);
    const QString tableName = QLatin1String(table.name);
    const QString key = QLatin1String(table.columns.front().name);
    if (!present.contains(key.toLower())) {
        // A table without its key column (an old layout) gets one.
        conn.exec(QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3 TEXT").arg(kSource, tableName, key));
        present.insert(key.toLower());
    }
    // Every row needs a key of its own to be found again.
    QList<qint64> keyless;
    {
        SqlQuery q(conn, QStringLiteral("SELECT rowid FROM %1.%2 WHERE %3 IS NULL OR %3 = ''").arg(kSource, tableName, key));
        while (q.next())
            keyless << q.integer(0);
    }
    for (const qint64 rowid : std::as_const(keyless)) {
        SqlQuery set(conn, QStringLiteral("UPDATE %1.%2 SET %3 = ? WHERE rowid = ?").arg(kSource, tableName, key));
        set.bindAll({CreateGUIDString(), rowid});
        set.exec();
    }
    // Columns the layout has no place for stay behind; those the file lacks
    // take their defaults.
    QStringList columns;
    QStringList values;
    for (const AccountSchema::Column &column : table.columns) {
        if (!present.contains(QString::fromLatin1(column.name).toLower()))
            continue;
        columns << QLatin1String(column.name);
        values << selectExpression(column);
    }
    conn.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%1")
                  .arg(tableName, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), kSource));
}

// The file anew in the current layout, as a new account has it, filled
// from the upgraded staging copy.
bool rebuild(Conversion &c, QString &error)
{
    const QString name = QFileInfo(c.file).fileName();
    if (!QDir().mkpath(c.rebuiltFolder) || !AccountSchema::createDatabases(c.rebuiltFolder, error)) {
        error = failedText(name, error);
        return false;
    }
    return inTransaction(QDir(c.rebuiltFolder).filePath(name), c.staged, name, [&c](SqlConnection &conn) {
        if (!c.attachFile) {
            // The backup's own UserInfo row replaces the new one.
            SqlQuery count(conn, QStringLiteral("SELECT count(*) FROM %1.UserInfo").arg(kSource));
            if (count.next() && count.integer(0) > 0)
                conn.exec(QStringLiteral("DELETE FROM main.UserInfo"));
        }
        for (const AccountSchema::Table &table : AccountSchema::tables()) {
            if (table.inAttachFile == c.attachFile)
                copyTable(conn, table);
        }
    }, error);
}

} // namespace

bool WindowsBackup::isJetFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && BackupZip::isJetDatabase(file.read(32));
}

bool WindowsBackup::convert(const QString &folder, const QString &encryptPassword, QString &error)
{
    error.clear();
    const QDir dir(folder);
    std::vector<std::unique_ptr<Conversion>> conversions;
    QString upgradePaths[2];
    for (const bool attachFile : {false, true}) {
        const QString name = QLatin1String(attachFile ? AccountSchema::kAttachFile : AccountSchema::kJovFile);
        const QString path = dir.filePath(name);
        upgradePaths[attachFile] = path;
        if (!isJetFile(path))
            continue;
        auto c = std::make_unique<Conversion>();
        c->file = path;
        c->staged = dir.filePath(QStringLiteral("~") + name + QStringLiteral(".staging"));
        c->rebuiltFolder = dir.filePath(QStringLiteral("~") + name + QStringLiteral(".converted"));
        DeleteFolder(c->rebuiltFolder);
        c->attachFile = attachFile;
        QFile::remove(c->staged);
        if (!stage(*c, error))
            return false;
        upgradePaths[attachFile] = c->staged;
        conversions.push_back(std::move(c));
    }
    if (conversions.empty())
        return true;

    QStringList problems;
    try {
        SqlConnection conn;
        conn.open(upgradePaths[0]);
        conn.attach(upgradePaths[1], QLatin1String(AccountSchema::kAttachSchema));
        if (!SchemaUpgrade::run(conn, encryptPassword, [&problems](const DatabaseError &e) { problems << e.message(); }))
            problems.prepend(QStringLiteral("无法升级到本版本的格式"));
        conn.close();
    } catch (const DatabaseError &e) {
        problems.prepend(e.message());
    }
    if (!problems.isEmpty()) {
        error = failedText(QFileInfo(conversions.front()->file).fileName(), problems.join(QStringLiteral("；")));
        return false;
    }
    for (const auto &c : conversions) {
        if (!rebuild(*c, error))
            return false;
    }
    for (const auto &c : conversions) {
        QFile::remove(c->file);
        if (!QFile::rename(QDir(c->rebuiltFolder).filePath(QFileInfo(c->file).fileName()), c->file)) {
            error = failedText(QFileInfo(c->file).fileName(), QStringLiteral("无法写入转换后的文件"));
            return false;
        }
    }
    return true;
}
