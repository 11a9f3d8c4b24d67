#include "sql/SqlConnection.h"

#include "sql/SqlQuery.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <sqlite3.h>

namespace {

constexpr int kBusyTimeoutMs = 5000;

// Pinyin order for user-visible text; registered on every connection.
// Sorting calls it for every pair it compares: the texts are decoded into
// buffers on the stack, with no allocation for names of usual length.
QStringView decodeUtf8(QVarLengthArray<QChar, 256> &buffer, const void *text, int length)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    buffer.resize(decoder.requiredSpace(length));
    const QChar *end = decoder.appendToBuffer(buffer.data(), QByteArrayView(static_cast<const char *>(text), length));
    return QStringView(buffer.data(), end - buffer.data());
}

int compareZh(void *arg, int lengthA, const void *a, int lengthB, const void *b)
{
    QVarLengthArray<QChar, 256> bufferA;
    QVarLengthArray<QChar, 256> bufferB;
    return static_cast<QCollator *>(arg)->compare(decodeUtf8(bufferA, a, lengthA), decodeUtf8(bufferB, b, lengthB));
}

void deleteCollator(void *arg)
{
    delete static_cast<QCollator *>(arg);
}

} // namespace

SqlConnection::SqlConnection() = default;

SqlConnection::~SqlConnection()
{
    close();
}

void SqlConnection::open(const QString &path)
{
    close();
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DatabaseError(QStringLiteral("无法打开数据文件“%1”：%2").arg(path, message), rc);
    }
    m_db = db;
    try {
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        auto *collator = new QCollator(zhCollator());
        if (sqlite3_create_collation_v2(m_db, "ZH", SQLITE_UTF8, collator, compareZh, deleteCollator) != SQLITE_OK) {
            delete collator;
            throw lastError(QStringLiteral("ZH"));
        }
        // No declared foreign keys: the families cascade in code, and rows may
        // name a project or contact that is gone.
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        configure(QStringLiteral("main"));
    } catch (...) {
        close();
        throw;
    }
}

QCollator SqlConnection::zhCollator()
{
    return QCollator(QLocale(QLocale::Chinese, QLocale::China));
}

void SqlConnection::attach(const QString &path, const QString &schema)
{
    SqlQuery q(*this, QStringLiteral("ATTACH DATABASE ? AS ") + schema);
    q.bindAll({path});
    q.exec();
    m_attached = true;
    try {
        configure(schema);
    } catch (...) {
        exec(QStringLiteral("DETACH DATABASE ") + schema);
        m_attached = false;
        throw;
    }
}

void SqlConnection::configure(const QString &schema)
{
    // Reading the schema makes a file that is no database fail here, not later.
    exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schema));
    // One transaction must cover both files atomically: rollback journal.
    exec(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(schema));
}

void SqlConnection::close()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    ++m_generation;
    if (m_db)
        sqlite3_close_v2(m_db); // rolls back an open transaction
    m_db = nullptr;
    m_attached = false;
}

sqlite3_stmt *SqlConnection::takeStatement(const QString &sql)
{
    if (sqlite3_stmt *kept = m_statements.take(sql))
        return kept;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

// Only statements on rows are kept: the other kinds (pragmas, schema changes,
// transaction control) run rarely, and some pragmas work out their result
// when they are prepared.
static bool isKeptKind(const QString &sql)
{
    const QStringView text = QStringView(sql).trimmed();
    for (const QLatin1String kind : {QLatin1String("SELECT"), QLatin1String("INSERT"), QLatin1String("UPDATE"),
                                     QLatin1String("DELETE")}) {
        if (text.startsWith(kind, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void SqlConnection::giveBack(const QString &sql, sqlite3_stmt *statement, quint64 generation)
{
    // Enough for every fixed statement of the suite; texts made per call
    // (lists with criteria) should not crowd out the rest.
    constexpr qsizetype kMaxKept = 256;
    if (!statement)
        return;
    if (generation != m_generation || m_statements.size() >= kMaxKept || !isKeptKind(sql)) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_stmt *&kept = m_statements[sql];
    if (kept) {
        sqlite3_finalize(statement); // another of the same text is kept already
        return;
    }
    // Its bindings stay until the next bindAll, which sets every parameter.
    sqlite3_reset(statement);
    kept = statement;
}

bool SqlConnection::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

void SqlConnection::exec(const QString &sql)
{
    SqlQuery q(*this, sql);
    q.exec();
}

DatabaseError SqlConnection::lastError(const QString &statement) const
{
    if (!m_db)
        return DatabaseError(QStringLiteral("数据库未连接"), 0, statement);
    return DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_extended_errcode(m_db), statement);
}

QString SqlConnection::unreadableReason(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString(); // opening will say what is wrong
    const QByteArray head = file.read(32);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QString();
    if (head.mid(4).startsWith("Standard Jet DB") || head.mid(4).startsWith("Standard ACE DB"))
        return QStringLiteral("数据文件“%1”是旧版本的 Access 数据库，本程序无法直接打开。").arg(path);
    return notAccountDatabaseText(path);
}

QString SqlConnection::notAccountDatabaseText(const QString &path)
{
    return QStringLiteral("数据文件“%1”不是本程序的帐户数据库，无法打开。").arg(path);
}
