/*
 * Keeps items and SIM slots in SQLite tables, an item's properties being packed into one JSON
 * object in a text column. open has to succeed before the other calls; after it, a method prepares
 * its own statement, binds, steps and lets it finalise on return. Where SQLite reports an error,
 * fail copies its message to m_error. The lookups that return an optional give nothing for a
 * missing row and for a failed query alike.
 */
#include "DeviceStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

namespace {

// A prepared statement that finalises itself.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql) { m_ok = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) == SQLITE_OK; }
    // A failed prepare leaves the pointer null, and finalising null does nothing.
    ~Statement() { sqlite3_finalize(m_stmt); }
    bool ok() const { return m_ok; }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    void bind(int index, const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the local byte array is gone before the
        // statement is stepped. Parameters count from 1, while result columns count from 0.
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(m_stmt); }
    qint64 integer(int column) { return sqlite3_column_int64(m_stmt, column); }
    QString text(int column)
    {
        // The text is fetched before its length, so that the byte count is that of the UTF-8 form.
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
    bool m_ok = false;
};

QString toJson(const DeviceStore::Properties &properties)
{
    QJsonObject object;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON object gives no properties, and a value that is not a string comes back
// empty.
DeviceStore::Properties fromJson(const QString &json)
{
    DeviceStore::Properties properties;
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        properties.insert(it.key(), it.value().toString());
    return properties;
}

} // namespace

DeviceStore::~DeviceStore()
{
    sqlite3_close(m_db);
}

QString DeviceStore::storePath(const QString &deviceFolder)
{
    return QDir(deviceFolder).filePath(QStringLiteral("DeviceStore.db"));
}

// Returns false so that callers can end with "|| fail()". The message is that of the connection's
// latest call, so it must be read before another call replaces it.
bool DeviceStore::fail()
{
    m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("设备存储未打开");
    return false;
}

bool DeviceStore::exec(const char *sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail();
}

bool DeviceStore::open(const QString &deviceFolder, bool create)
{
    // Closing null does nothing, so this serves a first open as well as a change to another
    // folder.
    sqlite3_close(m_db);
    m_db = nullptr;
    m_error.clear();
    const QString path = storePath(deviceFolder);
    if (!create && !QFileInfo(path).isFile()) {
        m_error = QStringLiteral("设备存储不存在：%1").arg(path);
        return false;
    }
    if (create && !QDir().mkpath(deviceFolder)) {
        m_error = QStringLiteral("无法建立设备文件夹：%1").arg(deviceFolder);
        return false;
    }
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    // SQLite usually hands back a handle even when opening fails; fail reads the message from it
    // and a later close releases it.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
        return fail();
    // Waits up to five seconds for another connection's lock before giving up.
    sqlite3_busy_timeout(m_db, 5000);
    // The tables of an existing store are left as they are. AUTOINCREMENT is what keeps the id of
    // a deleted item from being used again.
    if (create
        && !exec("CREATE TABLE IF NOT EXISTS Items (Oid INTEGER PRIMARY KEY AUTOINCREMENT,"
                 " Kind INTEGER NOT NULL, Properties TEXT NOT NULL);"
                 "CREATE TABLE IF NOT EXISTS SimBook (Slot INTEGER PRIMARY KEY, Name TEXT NOT NULL,"
                 " Number TEXT NOT NULL);"
                 "CREATE TABLE IF NOT EXISTS SimRange (First INTEGER NOT NULL, Last INTEGER NOT NULL);"))
        return false;
    // A file that is not a device store fails here, not later.
    return exec("SELECT count(*) FROM Items; SELECT count(*) FROM SimBook; SELECT count(*) FROM SimRange;");
}

bool DeviceStore::items(Kind kind, QList<Item> &list)
{
    list.clear();
    Statement q(m_db, "SELECT Oid, Properties FROM Items WHERE Kind = ? ORDER BY Oid");
    if (!q.ok())
        return fail();
    q.bind(1, int(kind));
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        list.append({qint32(q.integer(0)), fromJson(q.text(1))});
    // The loop ends on the last row or on an error; in the second case the list still holds the
    // rows read so far.
    return rc == SQLITE_DONE || fail();
}

// The kind must match too: the id of a task gives nothing when asked for as a contact.
std::optional<DeviceStore::Properties> DeviceStore::find(Kind kind, qint32 oid)
{
    Statement q(m_db, "SELECT Properties FROM Items WHERE Oid = ? AND Kind = ?");
    if (!q.ok())
        return std::nullopt;
    q.bind(1, oid);
    q.bind(2, int(kind));
    if (q.step() != SQLITE_ROW)
        return std::nullopt;
    return fromJson(q.text(0));
}

std::optional<qint32> DeviceStore::add(Kind kind, const Properties &properties)
{
    Statement q(m_db, "INSERT INTO Items (Kind, Properties) VALUES (?, ?)");
    if (!q.ok())
        return std::nullopt;
    q.bind(1, int(kind));
    q.bind(2, toJson(properties));
    if (q.step() != SQLITE_DONE) {
        fail();
        return std::nullopt;
    }
    // Oid is the table's integer primary key, so the row id of the insert is the new object id.
    return qint32(sqlite3_last_insert_rowid(m_db));
}

bool DeviceStore::update(Kind kind, qint32 oid, const Properties &properties)
{
    std::optional<Properties> stored = find(kind, oid);
    if (!stored)
        return false;
    // Merges into what is stored: {subject: A, body: B} updated with {body: C} becomes {subject:
    // A, body: C}. An empty value overwrites the old one and its key stays.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        stored->insert(it.key(), it.value());
    Statement q(m_db, "UPDATE Items SET Properties = ? WHERE Oid = ?");
    if (!q.ok())
        return fail();
    q.bind(1, toJson(*stored));
    q.bind(2, oid);
    return q.step() == SQLITE_DONE || fail();
}

// An id that has no row also gives true, as the statement completes without deleting anything.
bool DeviceStore::remove(qint32 oid)
{
    Statement q(m_db, "DELETE FROM Items WHERE Oid = ?");
    if (!q.ok())
        return fail();
    q.bind(1, oid);
    return q.step() == SQLITE_DONE || fail();
}

bool DeviceStore::simRange(int &first, int &last)
{
    // The range 1 to 0 is the empty one, so with no row stored a loop from first to last does not
    // run.
    first = 1;
    last = 0;
    Statement q(m_db, "SELECT First, Last FROM SimRange LIMIT 1");
    if (!q.ok())
        return fail();
    if (q.step() == SQLITE_ROW) {
        first = int(q.integer(0));
        last = int(q.integer(1));
    }
    return true;
}

bool DeviceStore::setSimRange(int first, int last)
{
    // The old range is cleared first, because simRange reads a single row and does not choose
    // between several.
    if (!exec("DELETE FROM SimRange"))
        return false;
    Statement q(m_db, "INSERT INTO SimRange (First, Last) VALUES (?, ?)");
    if (!q.ok())
        return fail();
    q.bind(1, first);
    q.bind(2, last);
    return q.step() == SQLITE_DONE || fail();
}

std::optional<DeviceStore::SimEntry> DeviceStore::simEntry(int slot)
{
    Statement q(m_db, "SELECT Name, Number FROM SimBook WHERE Slot = ?");
    if (!q.ok())
        return std::nullopt;
    q.bind(1, slot);
    if (q.step() != SQLITE_ROW)
        return std::nullopt;
    SimEntry entry{slot, q.text(0), q.text(1)};
    // A row whose name and number are both empty counts as an empty slot; one of the two is enough
    // to fill it.
    if (entry.name.isEmpty() && entry.number.isEmpty())
        return std::nullopt;
    return entry;
}

bool DeviceStore::setSimEntry(const SimEntry &entry)
{
    // Slot is the primary key, so writing a used slot replaces its entry.
    Statement q(m_db, "INSERT OR REPLACE INTO SimBook (Slot, Name, Number) VALUES (?, ?, ?)");
    if (!q.ok())
        return fail();
    q.bind(1, entry.slot);
    q.bind(2, entry.name);
    q.bind(3, entry.number);
    return q.step() == SQLITE_DONE || fail();
}
