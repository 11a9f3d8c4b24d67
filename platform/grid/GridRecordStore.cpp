#include "GridRecordStore.h"

#include "LargePages.h"

#include <QDate>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace {

const QVariant kEmpty;

// A pool holds at least this many values before its column may turn plain:
// below that the pool costs next to nothing whatever the rows hold.
constexpr size_t kPoolFloor = 1024;
// A pool with more distinct values than this share of its rows saves little
// over one value per record: a pooled value costs some 80 bytes (itself, its
// table entries, the pool's slack) against 32 per record, and lookups in a
// large table miss the cache. A column of texts unique on one row in five
// (contents) measured no smaller pooled and slower to fill.
constexpr size_t kPoolShareDivisor = 8;

template <typename T>
const T &as(const QVariant &value)
{
    return *static_cast<const T *>(value.constData());
}

// The type and the null flag, read inline: QVariant's own accessors are calls
// into the library, and this runs for every cell of a list being filled.
int typeOf(const QVariant &value)
{
    return value.data_ptr().typeId();
}

bool isNullFlagged(const QVariant &value)
{
    return value.data_ptr().is_null;
}

quint32 mix(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return quint32(h);
}

// A text's hash and its first characters, inline: cells are mostly short
// texts, and a call into the library per cell costs more than hashing them
// here. The first four characters compare the whole of a short text without
// reading it from the pool.
quint64 textHash(const QString &text, quint64 &prefix)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    quint64 h = quint64(n) * 0x9e3779b97f4a7c15ULL;
    prefix = 0;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 word;
        std::memcpy(&word, p + i, sizeof word);
        if (i == 0)
            prefix = word;
        h = std::rotl((h ^ word) * 0xff51afd7ed558ccdULL, 29);
    }
    for (; i < n; ++i) {
        if (i < 4)
            prefix |= quint64(p[i]) << (16 * i);
        h = std::rotl((h ^ p[i]) * 0xc4ceb9fe1a85ec53ULL, 17);
    }
    return h;
}

constexpr quint32 kTextNull = 1;
constexpr quint32 kVariantNull = 2;
constexpr quint32 kKindShift = 2;

// Records to drop, sorted, each once, all valid: the others move up.
template <typename T>
void compact(std::vector<T> &items, const QList<int> &dropped)
{
    size_t write = size_t(dropped.first());
    qsizetype next = 0;
    for (size_t read = write; read < items.size(); ++read) {
        if (next < dropped.size() && size_t(dropped[next]) == read) {
            ++next;
            continue;
        }
        items[write++] = std::move(items[read]);
    }
    items.resize(write);
}

template <typename T>
void reserveLarge(std::vector<T> &items, size_t count)
{
    if (count <= items.capacity())
        return;
    items.reserve(count);
    LargePages::adviseCapacity(items);
}

} // namespace

// ---- stable values ----------------------------------------------------------

GridRecordStore::StableValues::StableValues(const StableValues &other)
{
    *this = other;
}

GridRecordStore::StableValues &GridRecordStore::StableValues::operator=(const StableValues &other)
{
    if (this == &other)
        return *this;
    m_chunks.clear();
    m_size = 0;
    for (size_t i = 0; i < other.m_size; ++i)
        push_back(QVariant(other[i]));
    return *this;
}

void GridRecordStore::StableValues::push_back(QVariant &&value)
{
    const size_t t = m_size + kFirstChunk;
    const size_t chunk = size_t(std::bit_width(t)) - kFirstChunkBits - 1;
    if (chunk == m_chunks.size())
        m_chunks.push_back(std::make_unique<QVariant[]>(kFirstChunk << chunk));
    m_chunks[chunk][t - (kFirstChunk << chunk)] = std::move(value);
    ++m_size;
}

// ---- value pool -------------------------------------------------------------

// Whether the value is of a kind that is pooled, and then its key. Two values
// are the same only with the same type, null flags and value, so 1, 1.0 and
// true, or an empty text and no value, stay apart.
Q_ALWAYS_INLINE bool GridRecordStore::ValuePool::keyOf(const QVariant &value, Entry &key)
{
    const int type = typeOf(value);
    key.kind = quint32(type) << kKindShift | (isNullFlagged(value) ? kVariantNull : 0);
    key.size = 0;
    quint64 h = 0;
    switch (type) {
    case QMetaType::Bool:
        key.payload = as<bool>(value) ? 1 : 0;
        break;
    case QMetaType::Int:
        key.payload = quint64(qint64(as<int>(value)));
        break;
    case QMetaType::UInt:
        key.payload = as<uint>(value);
        break;
    case QMetaType::LongLong:
        key.payload = quint64(as<qlonglong>(value));
        break;
    case QMetaType::ULongLong:
        key.payload = as<qulonglong>(value);
        break;
    case QMetaType::Double: // by its bits: 0.0 and -0.0 differ, a NaN is found again
        key.payload = std::bit_cast<quint64>(as<double>(value));
        break;
    case QMetaType::QDate:
        key.payload = quint64(as<QDate>(value).toJulianDay());
        break;
    case QMetaType::QString: {
        const QString &s = as<QString>(value);
        key.kind |= s.isNull() ? kTextNull : 0;
        key.size = quint32(std::min<qsizetype>(s.size(), 0xffffffff));
        h = textHash(s, key.payload);
        break;
    }
    default:
        return false;
    }
    key.hash = mix((type == QMetaType::QString ? h : key.payload) * 31 + key.kind);
    return true;
}

// The slot of a value with this key, or -1. Numbers are the same with the
// same bits; texts of up to four characters with the same prefix, longer ones
// with the same characters.
Q_ALWAYS_INLINE qint64 GridRecordStore::ValuePool::find(const Entry &key, const QVariant &value) const
{
    if (m_table.empty())
        return -1;
    const size_t mask = m_table.size() - 1;
    const bool text = key.kind >> kKindShift == QMetaType::QString;
    for (size_t i = key.hash & mask; m_table[i].slotPlusOne; i = (i + 1) & mask) {
        const Entry &e = m_table[i];
        if (e.hash != key.hash || e.kind != key.kind || e.size != key.size)
            continue;
        if (e.payload != key.payload)
            continue;
        if (!text || key.size <= 4 || as<QString>(m_values[e.slotPlusOne - 1]) == as<QString>(value))
            return e.slotPlusOne - 1;
    }
    return -1;
}

template <typename Value>
Q_ALWAYS_INLINE quint32 GridRecordStore::ValuePool::slotOf(Value &&value)
{
    Entry key;
    const bool findable = keyOf(value, key);
    if (findable) {
        const qint64 found = find(key, value);
        if (found >= 0)
            return quint32(found);
    }
    // Copied only when new.
    const quint32 slot = quint32(m_values.size());
    m_values.push_back(QVariant(std::forward<Value>(value)));
    if (!findable)
        return slot;
    if ((m_entries + 1) * 2 > m_table.size()) {
        std::vector<Entry> old(std::max<size_t>(8, m_table.size() * 2));
        old.swap(m_table);
        m_entries = 0;
        for (const Entry &e : old) {
            if (e.slotPlusOne)
                insert(e);
        }
    }
    key.slotPlusOne = slot + 1;
    insert(key);
    return slot;
}

void GridRecordStore::ValuePool::insert(const Entry &entry)
{
    const size_t mask = m_table.size() - 1;
    size_t i = entry.hash & mask;
    while (m_table[i].slotPlusOne)
        i = (i + 1) & mask;
    m_table[i] = entry;
    ++m_entries;
}

// ---- slot index -------------------------------------------------------------

// The action on the vector of the index's width.
template <typename Index, typename Action>
decltype(auto) GridRecordStore::SlotIndex::withVector(Index &index, Action &&action)
{
    if (index.m_width == 1)
        return action(index.m_narrow);
    if (index.m_width == 2)
        return action(index.m_middle);
    return action(index.m_wide);
}

size_t GridRecordStore::SlotIndex::size() const
{
    return withVector(*this, [](const auto &slots) { return slots.size(); });
}

size_t GridRecordStore::SlotIndex::capacity() const
{
    return withVector(*this, [](const auto &slots) { return slots.capacity(); });
}

void GridRecordStore::SlotIndex::reserve(size_t records)
{
    withVector(*this, [records](auto &slots) { reserveLarge(slots, records); });
}

void GridRecordStore::SlotIndex::remove(const QList<int> &records)
{
    withVector(*this, [&records](auto &slots) { compact(slots, records); });
}

namespace {

// The slots moved into a wider vector with the same room.
template <typename Wide, typename Narrow>
Wide widened(Narrow &narrow)
{
    Wide wider;
    reserveLarge(wider, narrow.capacity());
    wider.assign(narrow.begin(), narrow.end());
    narrow = Narrow();
    return wider;
}

} // namespace

// Once wider, an index stays wide: slots are never taken back.
void GridRecordStore::SlotIndex::widenFor(quint32 slot)
{
    if (m_width == 1 && slot > 0xff) {
        m_middle = widened<std::vector<quint16>>(m_narrow);
        m_width = 2;
        m_largest = 0xffff;
    }
    if (m_width == 2 && slot > 0xffff) {
        m_wide = widened<std::vector<quint32>>(m_middle);
        m_width = 4;
        m_largest = 0xffffffff;
    }
}

// ---- columns ----------------------------------------------------------------

const QVariant &GridRecordStore::Column::at(size_t record) const
{
    if (!pooled)
        return plain[record];
    const quint32 slot = slots[record];
    return slot ? pool[slot - 1] : kEmpty;
}

void GridRecordStore::Column::append(QVariant &&value)
{
    if (!pooled) {
        plain.push_back(std::move(value));
        return;
    }
    const int type = typeOf(value);
    if (type == QMetaType::UnknownType) {
        slots.push_back(0);
        return;
    }
    // Rows read in a row mostly repeat the last text as the very same shared
    // string: that one needs no hashing.
    if (type == QMetaType::QString && lastText) {
        const QVariant &last = pool[lastText - 1];
        const QString &text = as<QString>(value);
        if (typeOf(last) == QMetaType::QString && !isNullFlagged(value) && !isNullFlagged(last)
            && !text.isEmpty() && text.constData() == as<QString>(last).constData()
            && text.size() == as<QString>(last).size()) {
            slots.push_back(lastText);
            return;
        }
    }
    const size_t distinct = pool.size();
    const quint32 slot = pool.slotOf(std::move(value)) + 1;
    slots.push_back(slot);
    lastText = type == QMetaType::QString ? slot : 0;
    if (pool.size() != distinct)
        makePlainIfMostlyDistinct();
}

// The value replaced stays in the pool until the store is cleared: finding
// out whether another record still uses it would cost a pass over the rows.
// Pools grown that way turn plain like any other.
void GridRecordStore::Column::set(size_t record, const QVariant &value)
{
    if (!pooled) {
        plain[record] = value;
        return;
    }
    // The value may be one of the pool's own: it is not used once the column
    // may have turned plain.
    const size_t distinct = pool.size();
    slots.set(record, typeOf(value) != QMetaType::UnknownType ? pool.slotOf(value) + 1 : 0);
    if (pool.size() != distinct)
        makePlainIfMostlyDistinct();
}

void GridRecordStore::Column::reserve(size_t records)
{
    if (pooled)
        slots.reserve(records);
    else
        reserveLarge(plain, records);
}

void GridRecordStore::Column::makePlainIfMostlyDistinct()
{
    const size_t distinct = pool.size();
    if (distinct <= kPoolFloor || distinct <= slots.size() / kPoolShareDivisor)
        return;
    std::vector<QVariant> values;
    reserveLarge(values, std::max(slots.capacity(), slots.size()));
    for (size_t r = 0; r < slots.size(); ++r) {
        const quint32 slot = slots[r];
        values.push_back(slot ? pool[slot - 1] : QVariant());
    }
    plain = std::move(values);
    pooled = false;
    pool = ValuePool();
    lastText = 0;
    slots = SlotIndex();
}

// ---- store ------------------------------------------------------------------

GridRecordStore::GridRecordStore(int columnCount)
    : m_columns(size_t(std::max(columnCount, 0)))
{
}

void GridRecordStore::setColumnCount(int columnCount)
{
    m_ids.clear();
    m_columns = std::vector<Column>(size_t(std::max(columnCount, 0)));
}

void GridRecordStore::reserve(int records)
{
    m_ids.reserve(size_t(records));
    for (Column &column : m_columns)
        column.reserve(size_t(records));
}

int GridRecordStore::append()
{
    for (Column &column : m_columns)
        column.appendEmpty();
    m_ids.push_back(m_nextId++);
    return count() - 1;
}

int GridRecordStore::append(QList<QVariant> &&values)
{
    const size_t n = std::min(size_t(values.size()), m_columns.size());
    // Moved in, not copied.
    for (size_t c = 0; c < n; ++c)
        m_columns[c].append(std::move(values[qsizetype(c)]));
    for (size_t c = n; c < m_columns.size(); ++c)
        m_columns[c].appendEmpty();
    m_ids.push_back(m_nextId++);
    return count() - 1;
}

void GridRecordStore::remove(QList<int> records)
{
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    records.removeIf([this](int r) { return !isValid(r); });
    if (records.isEmpty())
        return;
    compact(m_ids, records);
    for (Column &column : m_columns) {
        if (column.pooled)
            column.slots.remove(records);
        else
            compact(column.plain, records);
    }
}

void GridRecordStore::clear()
{
    setColumnCount(columnCount());
}

const QVariant &GridRecordStore::value(int record, int column) const
{
    if (!isValid(record) || column < 0 || column >= columnCount())
        return kEmpty;
    return m_columns[size_t(column)].at(size_t(record));
}

void GridRecordStore::setValue(int record, int column, const QVariant &value)
{
    if (!isValid(record) || column < 0 || column >= columnCount())
        return;
    m_columns[size_t(column)].set(size_t(record), value);
}

bool GridRecordStore::isPooled(int column) const
{
    return column >= 0 && column < columnCount() && m_columns[size_t(column)].pooled;
}

int GridRecordStore::slotCount(int column) const
{
    return isPooled(column) ? int(m_columns[size_t(column)].pool.size()) + 1 : 0;
}

const QVariant &GridRecordStore::slotValue(int column, int slot) const
{
    return slot > 0 ? m_columns[size_t(column)].pool[size_t(slot - 1)] : kEmpty;
}

int GridRecordStore::indexOfId(quint64 id) const
{
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end() || *it != id)
        return -1;
    return int(it - m_ids.begin());
}
