#include "legacy/JetSource.h"

#include <QFile>
#include <QSet>
#include <QVariant>

// glib first: mdbtools.h includes it inside its extern "C" block.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kPageSize = 4096;                         // Jet 4
constexpr qint64 kMaxDatabaseSize = qint64(2) << 30;    // Jet 4 files end at 2 GB
constexpr int kMaxColumns = 255;
constexpr int kRowOffsetMask = 0x1fff;
constexpr int kLongValueHeader = MDB_MEMO_OVERHEAD;     // length and flags, page/row, reserved
constexpr quint32 kLongValueInline = 0x80000000;
constexpr quint32 kLongValueSinglePage = 0x40000000;
constexpr quint32 kLongValueLengthMask = 0x3fffffff;

// Jet 4 table definition: offsets on its first page; continuation pages
// carry their part of the definition after an 8-byte page header.
constexpr int kTdefNextPage = 4;
constexpr int kTdefColumnCount = 45;
constexpr int kTdefRealIndexCount = 51;
constexpr int kTdefUsageMap = 55;
constexpr int kTdefFreeMap = 59;
constexpr int kTdefColumnsStart = 63;
constexpr int kTdefRealIndexEntrySize = 12;
constexpr int kTdefColumnEntrySize = 25;
constexpr int kContinuationHeader = 8;
constexpr int kUsageMapPageHeader = 4;

const char kCatalogueTable[] = "MSysObjects";
constexpr quint32 kCataloguePage = 2;

class JetError : public std::runtime_error
{
public:
    explicit JetError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

quint16 get16(const unsigned char *p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 get32(const unsigned char *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

[[noreturn]] void damaged(const QString &table, const QString &what)
{
    throw JetError(QStringLiteral("数据表“%1”已损坏：%2。").arg(table, what));
}

[[noreturn]] void pageMissing(const QString &table, quint64 page)
{
    throw JetError(QStringLiteral("数据库文件不完整或已损坏：数据表“%1”用到的第 %2 页不在文件中。").arg(table).arg(page));
}

// Jet 4 text is UTF-16LE, or, after the marker FF FE, runs of one byte per
// character (U+0000…U+00FF) and runs of UTF-16LE, each 0x00 byte switching
// between the two. Decoded here rather than by libmdb, whose conversion turns
// each character outside the BMP (a surrogate pair) into "??".
bool decodeText(const unsigned char *data, qint64 size, QString &text)
{
    text.clear();
    if (size >= 2 && data[0] == 0xff && data[1] == 0xfe) {
        text.reserve(int(size));
        bool oneByte = true;
        for (qint64 i = 2; i < size;) {
            if (data[i] == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                text.append(QChar(char16_t(data[i])));
                ++i;
            } else if (i + 1 < size) {
                text.append(QChar(char16_t(get16(data + i))));
                i += 2;
            } else {
                return false;
            }
        }
        return true;
    }
    if (size % 2 != 0)
        return false;
    text.resize(int(size / 2));
    for (qint64 i = 0; i < size / 2; ++i)
        text[int(i)] = QChar(char16_t(get16(data + 2 * i)));
    return true;
}

bool columnKind(int jetType, JetColumnKind &kind)
{
    switch (jetType) {
    case MDB_BOOL: kind = JetColumnKind::Boolean; return true;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX: kind = JetColumnKind::Integer; return true;
    case MDB_FLOAT:
    case MDB_DOUBLE: kind = JetColumnKind::Real; return true;
    case MDB_DATETIME: kind = JetColumnKind::DateTime; return true;
    case MDB_TEXT: kind = JetColumnKind::Text; return true;
    case MDB_MEMO: kind = JetColumnKind::Memo; return true;
    case MDB_OLE:
    case MDB_BINARY: kind = JetColumnKind::Blob; return true;
    case MDB_MONEY:
    case MDB_NUMERIC: kind = JetColumnKind::Decimal; return true;
    case MDB_REPID: kind = JetColumnKind::Guid; return true;
    default: return false;
    }
}

// A libmdb string (g_malloc'd) as text; freed here.
QString takeMdbString(char *text)
{
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

struct TableDeleter
{
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableDeleter>;

MdbColumn *columnAt(MdbTableDef *table, unsigned int index)
{
    return static_cast<MdbColumn *>(g_ptr_array_index(table->columns, index));
}

} // namespace

class JetSource::Private
{
public:
    ~Private() { close(); }

    bool openChecked(QByteArray database, const QString &what, QString &error);
    void close();

    QStringList userTables();
    MdbCatalogEntry *findTable(const QString &name);
    TablePtr openTable(MdbCatalogEntry *entry, const QString &table);
    JetTableInfo describe(MdbTableDef *table, const QString &name);
    quint32 scan(MdbTableDef *table, const JetTableInfo &info, const RowHandler &onRow);

    QByteArray bytes; // libmdb reads this buffer through fmemopen
    MdbHandle *mdb = nullptr;
    quint32 pageCount = 0;

private:
    void open(QByteArray database, const QString &what);
    void readCatalogue();
    const unsigned char *page(quint64 number, const QString &table);
    void checkPageNumber(quint64 number, const QString &table) const;
    void checkDefinition(quint32 definitionPage, const QString &table);
    void checkUsageMap(const MdbTableDef *table, const QString &name);
    QVariant value(const MdbColumn *column, const MdbField &field, const QString &name);
    QByteArray longValue(const MdbField &field, const QString &table, const QString &column);

    bool m_catalogueRead = false;
};

void JetSource::Private::open(QByteArray database, const QString &what)
{
    static const QByteArray jetSignature("Standard Jet DB");
    static const QByteArray aceSignature("Standard ACE DB");
    constexpr int kVersionOffset = 0x14;

    const QByteArray signature = database.mid(4, jetSignature.size());
    if (signature == aceSignature)
        throw JetError(QStringLiteral("%1是 Access 2007 以后的 .accdb 数据库，只能读取 Access 2000 格式的 .mdb 数据库。").arg(what));
    if (database.size() <= kVersionOffset || database.at(0) != 0 || signature != jetSignature)
        throw JetError(QStringLiteral("%1不是 Access 数据库。").arg(what));
    const int version = quint8(database.at(kVersionOffset));
    if (version == MDB_VER_JET3)
        throw JetError(QStringLiteral("%1是 Access 97 格式的数据库，只能读取 Access 2000 格式的数据库。").arg(what));
    if (version != MDB_VER_JET4)
        throw JetError(QStringLiteral("%1是不支持的 Access 数据库版本，只能读取 Access 2000 格式的数据库。").arg(what));
    if (database.size() > kMaxDatabaseSize)
        throw JetError(QStringLiteral("%1超过 Access 数据库的最大长度，不是有效的数据库。").arg(what));
    // A Jet file is whole pages; anything else was cut off while copying.
    if (database.size() % kPageSize != 0 || database.size() <= kCataloguePage * kPageSize)
        throw JetError(QStringLiteral("%1不完整：长度不是数据页（%2 字节）的整数倍，文件可能在复制时被截断。")
                           .arg(what)
                           .arg(kPageSize));

    bytes = std::move(database);
    bytes.detach();
    pageCount = quint32(bytes.size() / kPageSize);
    mdb = mdb_open_buffer(bytes.data(), size_t(bytes.size()), MDB_NOFLAGS);
    if (!mdb || mdb->f->jet_version != MDB_VER_JET4) {
        close();
        throw JetError(QStringLiteral("无法打开%1中的 Access 数据库。").arg(what));
    }
}

bool JetSource::Private::openChecked(QByteArray database, const QString &what, QString &error)
{
    try {
        open(std::move(database), what);
    } catch (const JetError &e) {
        error = e.message();
        return false;
    }
    return true;
}

void JetSource::Private::close()
{
    if (mdb)
        mdb_close(mdb);
    mdb = nullptr;
    bytes.clear();
    pageCount = 0;
    m_catalogueRead = false;
}

void JetSource::Private::checkPageNumber(quint64 number, const QString &table) const
{
    if (number >= pageCount)
        pageMissing(table, number);
}

// A page through libmdb (which decrypts it when the file is encoded), after
// making sure it exists: libmdb reports a page past the end only on stderr,
// and for a usage map page it ends the process.
const unsigned char *JetSource::Private::page(quint64 number, const QString &table)
{
    checkPageNumber(number, table);
    if (mdb_read_alt_pg(mdb, (unsigned long)number) != kPageSize)
        pageMissing(table, number);
    return mdb->alt_pg_buf;
}

// What mdb_read_table and mdb_read_columns are about to read: the chain of
// definition pages, the pages of the two maps and the column names.
void JetSource::Private::checkDefinition(quint32 definitionPage, const QString &table)
{
    const unsigned char *first = page(definitionPage, table);
    if (first[0] != MDB_PAGE_TABLE)
        damaged(table, QStringLiteral("表定义页无效"));
    QByteArray definition(reinterpret_cast<const char *>(first), kPageSize);
    QSet<quint32> seen{definitionPage};
    for (quint32 next = get32(first + kTdefNextPage); next != 0;) {
        if (seen.contains(next))
            damaged(table, QStringLiteral("表定义页循环引用"));
        seen.insert(next);
        const unsigned char *more = page(next, table);
        if (more[0] != MDB_PAGE_TABLE)
            damaged(table, QStringLiteral("表定义页无效"));
        definition.append(reinterpret_cast<const char *>(more) + kContinuationHeader, kPageSize - kContinuationHeader);
        next = get32(more + kTdefNextPage);
    }

    const auto *def = reinterpret_cast<const unsigned char *>(definition.constData());
    for (const int mapOffset : {kTdefUsageMap, kTdefFreeMap}) {
        const quint32 pageRow = get32(def + mapOffset);
        checkPageNumber(pageRow >> 8, table);
        void *buffer = nullptr;
        int offset = 0;
        size_t size = 0;
        if (mdb_find_pg_row(mdb, int(pageRow), &buffer, &offset, &size) != 0 || size < 1)
            damaged(table, QStringLiteral("页面映射无效"));
    }

    const int columns = get16(def + kTdefColumnCount);
    const qint64 realIndexes = get32(def + kTdefRealIndexCount);
    if (columns > kMaxColumns)
        damaged(table, QStringLiteral("列数无效"));
    qint64 pos = kTdefColumnsStart + realIndexes * kTdefRealIndexEntrySize + qint64(columns) * kTdefColumnEntrySize;
    for (int i = 0; i < columns; ++i) {
        if (pos + 2 > definition.size())
            damaged(table, QStringLiteral("表定义不完整"));
        const int length = get16(def + pos);
        pos += 2;
        QString name;
        if (pos + length > definition.size() || !decodeText(def + pos, length, name))
            damaged(table, QStringLiteral("列名无效"));
        pos += length;
    }
}

// Every page the usage map gives to the table lies inside the file.
void JetSource::Private::checkUsageMap(const MdbTableDef *table, const QString &name)
{
    const unsigned char *map = table->usage_map;
    const size_t size = table->map_sz;
    if (!map || size < 1)
        damaged(name, QStringLiteral("缺少页面映射"));
    const auto checkBits = [&](const unsigned char *bits, size_t bytes, quint64 firstPage) {
        for (size_t i = 0; i < bytes; ++i) {
            if (bits[i] == 0)
                continue;
            for (int bit = 0; bit < 8; ++bit) {
                if (bits[i] & (1 << bit))
                    checkPageNumber(firstPage + i * 8 + bit, name);
            }
        }
    };
    if (map[0] == 0) {
        if (size < 5)
            damaged(name, QStringLiteral("页面映射无效"));
        checkBits(map + 5, size - 5, get32(map + 1));
    } else if (map[0] == 1) {
        constexpr quint64 pagesPerMapPage = quint64(kPageSize - kUsageMapPageHeader) * 8;
        for (size_t index = 0; index < (size - 1) / 4; ++index) {
            const quint32 mapPage = get32(map + 1 + index * 4);
            if (mapPage == 0)
                continue;
            const unsigned char *bits = page(mapPage, name);
            // page() reused libmdb's spare buffer; the bits are read before anything else touches it.
            checkBits(bits + kUsageMapPageHeader, kPageSize - kUsageMapPageHeader, index * pagesPerMapPage);
        }
    } else {
        damaged(name, QStringLiteral("页面映射类型未知"));
    }
}

TablePtr JetSource::Private::openTable(MdbCatalogEntry *entry, const QString &table)
{
    checkDefinition(quint32(entry->table_pg), table);
    TablePtr result(mdb_read_table(entry));
    if (!result)
        damaged(table, QStringLiteral("无法读取表定义"));
    if (!mdb_read_columns(result.get()) || result->columns->len != result->num_cols)
        damaged(table, QStringLiteral("无法读取列定义"));
    checkUsageMap(result.get(), table);
    return result;
}

JetTableInfo JetSource::Private::describe(MdbTableDef *table, const QString &name)
{
    JetTableInfo info;
    info.name = name;
    info.storedRows = table->num_rows;
    for (unsigned int i = 0; i < table->num_cols; ++i) {
        const MdbColumn *column = columnAt(table, i);
        JetColumn out;
        out.name = QString::fromUtf8(column->name);
        if (!columnKind(column->col_type, out.kind))
            damaged(name, QStringLiteral("列“%1”的类型（%2）无法读取").arg(out.name).arg(column->col_type));
        info.columns.append(out);
    }
    return info;
}

// Reads the rows through libmdb's table scan; the values are taken from the
// row as libmdb cracks it. More rows than stored stops the scan at once.
quint32 JetSource::Private::scan(MdbTableDef *table, const JetTableInfo &info, const RowHandler &onRow)
{
    const QString &name = info.name;
    std::vector<MdbField> fields(table->num_cols > 0 ? table->num_cols : 1);
    quint32 count = 0;
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        if (++count > table->num_rows)
            break;
        int start = 0;
        size_t length = 0;
        if (mdb_find_row(mdb, int(table->cur_row) - 1, &start, &length) != 0
            || mdb_crack_row(table, start & kRowOffsetMask, length, fields.data()) < 0)
            damaged(name, QStringLiteral("第 %1 行无法读取").arg(count));
        QVariantList row(table->num_cols);
        for (unsigned int i = 0; i < table->num_cols; ++i) {
            const int index = fields[i].colnum;
            if (index < 0 || index >= int(table->num_cols))
                damaged(name, QStringLiteral("第 %1 行无法读取").arg(count));
            row[index] = value(columnAt(table, index), fields[i], name);
        }
        if (onRow)
            onRow(row);
    }
    if (count != table->num_rows)
        throw JetError(QStringLiteral("数据表“%1”读出 %2 行，而表中记录为 %3 行：数据库文件不完整或已损坏。")
                           .arg(name)
                           .arg(count)
                           .arg(table->num_rows));
    return count;
}

QVariant JetSource::Private::value(const MdbColumn *column, const MdbField &field, const QString &name)
{
    // Jet keeps a yes/no value in the row's null mask: a set bit is yes.
    if (column->col_type == MDB_BOOL)
        return qint64(field.is_null ? 0 : 1);
    if (field.is_null)
        return QVariant();

    const QString columnName = QString::fromUtf8(column->name);
    const int start = field.start;
    const int size = field.siz;
    if (start < 0 || size < 0 || start + size > kPageSize)
        damaged(name, QStringLiteral("列“%1”的数据超出数据页").arg(columnName));
    const auto need = [&](int bytes) {
        if (size < bytes)
            damaged(name, QStringLiteral("列“%1”的数据长度无效").arg(columnName));
    };
    const unsigned char *data = mdb->pg_buf + start;
    QString text;
    switch (column->col_type) {
    case MDB_BYTE:
        need(1);
        return qint64(data[0]);
    case MDB_INT:
        need(2);
        return qint64(qint16(get16(data)));
    case MDB_LONGINT:
    case MDB_COMPLEX:
        need(4);
        return qint64(qint32(get32(data)));
    case MDB_FLOAT:
        need(4);
        return double(mdb_get_single(mdb->pg_buf, start));
    case MDB_DOUBLE:
        need(8);
        return mdb_get_double(mdb->pg_buf, start);
    case MDB_DATETIME: {
        // Jet's date is a TDateTime already: days since 30 December 1899.
        need(8);
        const double date = mdb_get_double(mdb->pg_buf, start);
        if (!std::isfinite(date))
            damaged(name, QStringLiteral("列“%1”的日期无效").arg(columnName));
        return date;
    }
    case MDB_MONEY:
        need(8);
        return takeMdbString(mdb_money_to_string(mdb, start));
    case MDB_NUMERIC:
        need(17);
        return takeMdbString(mdb_numeric_to_string(mdb, start, column->col_scale, column->col_prec));
    case MDB_REPID:
        need(16);
        return takeMdbString(mdb_uuid_to_string(mdb->pg_buf, start));
    case MDB_BINARY:
        return QByteArray(reinterpret_cast<const char *>(data), size);
    case MDB_TEXT:
        if (!decodeText(data, size, text))
            damaged(name, QStringLiteral("列“%1”的文字无效").arg(columnName));
        return text;
    case MDB_MEMO: {
        const QByteArray raw = longValue(field, name, columnName);
        if (!decodeText(reinterpret_cast<const unsigned char *>(raw.constData()), raw.size(), text))
            damaged(name, QStringLiteral("列“%1”的文字无效").arg(columnName));
        return text;
    }
    case MDB_OLE:
        return longValue(field, name, columnName);
    default:
        damaged(name, QStringLiteral("列“%1”的类型无法读取").arg(columnName));
    }
}

// A memo or OLE value whole: in the row, on one long-value page, or along a
// chain of them. Every page is checked before libmdb reads it, a chain may
// not run in a circle, and the bytes must add up to the stored length, so a
// value is never cut short without an error.
QByteArray JetSource::Private::longValue(const MdbField &field, const QString &table, const QString &column)
{
    // A value that is not NULL always has its header, also when empty;
    // without one libmdb (in its catalogue) reads the next column as header.
    if (field.siz < kLongValueHeader)
        damaged(table, QStringLiteral("列“%1”的长数据无效").arg(column));
    const unsigned char *head = mdb->pg_buf + field.start;
    const quint32 flags = get32(head) & ~kLongValueLengthMask;
    const qint64 length = get32(head) & kLongValueLengthMask;
    const quint32 firstRow = get32(head + 4);
    if (length > bytes.size())
        damaged(table, QStringLiteral("列“%1”的长数据长度无效").arg(column));
    const auto shortText = [&]() {
        return QStringLiteral("数据表“%1”中列“%2”的长数据不完整：数据库文件不完整或已损坏。").arg(table, column);
    };

    if (flags == kLongValueInline) {
        if (field.siz - kLongValueHeader != length)
            throw JetError(shortText());
        return QByteArray(reinterpret_cast<const char *>(head) + kLongValueHeader, int(length));
    }

    // One row of a long-value page, found through libmdb (which reads it into
    // its spare buffer and leaves the current data page in place).
    const auto readRow = [&](quint32 pageRow, QByteArray &out, quint32 *next) {
        checkPageNumber(pageRow >> 8, table);
        void *buffer = nullptr;
        int offset = 0;
        size_t size = 0;
        if (mdb_find_pg_row(mdb, int(pageRow), &buffer, &offset, &size) != 0)
            damaged(table, QStringLiteral("列“%1”的长数据无法读取").arg(column));
        offset &= kRowOffsetMask;
        if (offset + qint64(size) > kPageSize || (next && size < 4))
            damaged(table, QStringLiteral("列“%1”的长数据无效").arg(column));
        const auto *row = static_cast<const unsigned char *>(buffer) + offset;
        if (next) {
            *next = get32(row);
            row += 4;
            size -= 4;
        }
        out.append(reinterpret_cast<const char *>(row), qsizetype(size));
    };

    QByteArray result;
    if (flags == kLongValueSinglePage) {
        readRow(firstRow, result, nullptr);
    } else if (flags == 0) {
        result.reserve(qsizetype(length));
        QSet<quint32> seen;
        for (quint32 pageRow = firstRow; pageRow != 0;) {
            if (seen.contains(pageRow))
                damaged(table, QStringLiteral("列“%1”的长数据循环引用").arg(column));
            seen.insert(pageRow);
            readRow(pageRow, result, &pageRow);
            if (result.size() > length)
                break;
        }
    } else {
        damaged(table, QStringLiteral("列“%1”的长数据类型未知").arg(column));
    }
    if (result.size() != length)
        throw JetError(shortText());
    return result;
}

// The catalogue is a table too: read it whole (every row, every long value)
// with the checks above before libmdb builds its list from it.
void JetSource::Private::readCatalogue()
{
    if (m_catalogueRead)
        return;
    const QString name = QString::fromLatin1(kCatalogueTable);
    MdbCatalogEntry catalogue;
    std::memset(&catalogue, 0, sizeof catalogue);
    catalogue.mdb = mdb;
    catalogue.object_type = MDB_TABLE;
    catalogue.table_pg = kCataloguePage;
    std::strcpy(catalogue.object_name, kCatalogueTable);
    {
        TablePtr table = openTable(&catalogue, name);
        const JetTableInfo info = describe(table.get(), name);
        // The columns libmdb's catalogue reader binds.
        for (const char *needed : {"Id", "Name", "Type", "Flags", "LvProp"}) {
            const bool present = std::any_of(info.columns.cbegin(), info.columns.cend(), [needed](const JetColumn &c) {
                return c.name.compare(QLatin1String(needed), Qt::CaseInsensitive) == 0;
            });
            if (!present)
                damaged(name, QStringLiteral("缺少列“%1”").arg(QLatin1String(needed)));
        }
        scan(table.get(), info, RowHandler());
    }
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        damaged(name, QStringLiteral("无法读取数据库目录"));
    m_catalogueRead = true;
}

QStringList JetSource::Private::userTables()
{
    readCatalogue();
    QStringList names;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (mdb_is_user_table(entry))
            names.append(QString::fromUtf8(entry->object_name));
    }
    return names;
}

MdbCatalogEntry *JetSource::Private::findTable(const QString &name)
{
    readCatalogue();
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (mdb_is_user_table(entry) && QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return nullptr;
}

namespace {

bool readWholeFile(const QString &path, qint64 offset, QByteArray &bytes, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法打开文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    if (file.size() - offset > kMaxDatabaseSize + kPageSize) {
        error = QStringLiteral("文件“%1”超过 Access 数据库的最大长度，不是有效的数据库。").arg(path);
        return false;
    }
    if (offset > 0 && !file.seek(offset)) {
        bytes.clear();
        return true; // too short: the signature check says so
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString fileText(const QString &path)
{
    return QStringLiteral("文件“%1”").arg(path);
}

} // namespace

const QByteArray &JetSource::legacy31Header()
{
    static const QByteArray header("VenkoBaked");
    return header;
}

JetSource::JetSource()
    : d(std::make_unique<Private>())
{
}

JetSource::~JetSource() = default;

bool JetSource::openFile(const QString &path, qint64 headerOffset, QString &error)
{
    close();
    error.clear();
    QByteArray database;
    return readWholeFile(path, qMax<qint64>(0, headerOffset), database, error)
           && d->openChecked(std::move(database), fileText(path), error);
}

bool JetSource::openLegacy31File(const QString &path, QString &error)
{
    close();
    error.clear();
    QByteArray file;
    if (!readWholeFile(path, 0, file, error))
        return false;
    if (!file.startsWith(legacy31Header())) {
        error = QStringLiteral("非法的数据文件");
        return false;
    }
    file.remove(0, legacy31Header().size());
    return d->openChecked(std::move(file), fileText(path), error);
}

bool JetSource::openBuffer(const QByteArray &database, QString &error)
{
    close();
    error.clear();
    return d->openChecked(database, QStringLiteral("数据"), error);
}

void JetSource::close()
{
    d->close();
}

bool JetSource::isOpen() const
{
    return d->mdb != nullptr;
}

bool JetSource::userTables(QStringList &tables, QString &error)
{
    tables.clear();
    error.clear();
    if (!isOpen()) {
        error = QStringLiteral("没有打开 Access 数据库。");
        return false;
    }
    try {
        tables = d->userTables();
    } catch (const JetError &e) {
        error = e.message();
        return false;
    }
    return true;
}

bool JetSource::readTable(const QString &name, const TableHandler &onTable, const RowHandler &onRow, QString &error)
{
    error.clear();
    if (!isOpen()) {
        error = QStringLiteral("没有打开 Access 数据库。");
        return false;
    }
    try {
        MdbCatalogEntry *entry = d->findTable(name);
        if (!entry) {
            error = QStringLiteral("数据库中没有数据表“%1”。").arg(name);
            return false;
        }
        const QString tableName = QString::fromUtf8(entry->object_name);
        TablePtr table = d->openTable(entry, tableName);
        const JetTableInfo info = d->describe(table.get(), tableName);
        if (onTable)
            onTable(info);
        d->scan(table.get(), info, onRow);
    } catch (const JetError &e) {
        error = e.message();
        return false;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}
