#pragma once

#include <QList>
#include <QVariant>

#include <bit>
#include <memory>
#include <vector>

// The rows of one grid level, kept column by column, with an id per record
// that never changes while the record lives (record indexes shift when
// earlier records go). Ids grow with the index, so finding a record by id is
// a binary search.
//
// Most columns of a long list repeat a few values (project, kind, status,
// their texts, empty cells), so a column starts pooled: its distinct values
// once each, and per record only the slot of its value. A column whose values
// turn out mostly distinct (ids, titles, times) becomes a plain column of one
// value per record, for good until the store is cleared. A pooled value that
// no record holds any more (after setValue() or remove()) stays in the pool
// until then too.
class GridRecordStore
{
public:
    explicit GridRecordStore(int columnCount = 0);

    // Drops every record.
    void setColumnCount(int columnCount);
    int columnCount() const { return int(m_columns.size()); }
    int count() const { return int(m_ids.size()); }
    void reserve(int records);

    int append();
    // A record with its cells in column order; missing cells stay empty,
    // extra values are dropped.
    int append(QList<QVariant> &&values);
    // Indexes may come in any order and repeat.
    void remove(QList<int> records);
    void clear();

    // Valid until the store changes; a value of a pooled column stays valid
    // across appends as long as the column stays pooled.
    const QVariant &value(int record, int column) const;
    void setValue(int record, int column, const QVariant &value);

    quint64 id(int record) const { return m_ids[size_t(record)]; }
    // -1 when no record has the id.
    int indexOfId(quint64 id) const;
    bool isValid(int record) const { return record >= 0 && record < count(); }

    // Whether the column still keeps its distinct values once each.
    bool isPooled(int column) const;
    // A pooled column read by value rather than by record (what sorts once
    // per value): its slots 0 .. slotCount() - 1, slot 0 the empty value, and
    // the slot of each record. A value may have no record left. slotCount()
    // is 0 for a plain column.
    int slotCount(int column) const;
    const QVariant &slotValue(int column, int slot) const;
    int slotAt(int record, int column) const { return int(m_columns[size_t(column)].slots[size_t(record)]); }

private:
    // Values that never move once added (references handed out stay put
    // while values are added): chunks of doubling size, the first one small
    // so that a short list pays little.
    class StableValues
    {
    public:
        StableValues() = default;
        StableValues(const StableValues &other);
        StableValues(StableValues &&) noexcept = default;
        StableValues &operator=(const StableValues &other);
        StableValues &operator=(StableValues &&) noexcept = default;

        size_t size() const { return m_size; }
        const QVariant &operator[](size_t index) const
        {
            // Chunk k holds kFirstChunk << k values.
            const size_t t = index + kFirstChunk;
            const size_t chunk = size_t(std::bit_width(t)) - kFirstChunkBits - 1;
            return m_chunks[chunk][t - (kFirstChunk << chunk)];
        }
        void push_back(QVariant &&value);

    private:
        static constexpr size_t kFirstChunkBits = 2;
        static constexpr size_t kFirstChunk = size_t(1) << kFirstChunkBits;

        std::vector<std::unique_ptr<QVariant[]>> m_chunks;
        size_t m_size = 0;
    };

    // The distinct values of a pooled column, found by type and value.
    // Values of kinds that cannot be compared cheaply and exactly are added
    // but never found again.
    class ValuePool
    {
    public:
        size_t size() const { return m_values.size(); }
        const QVariant &operator[](size_t slot) const { return m_values[slot]; }
        // A QVariant or a reference to one: moved or copied in only when new.
        template <typename Value>
        quint32 slotOf(Value &&value);

    private:
        struct Entry
        {
            quint32 slotPlusOne = 0; // 0 where free
            quint32 hash = 0;
            quint32 kind = 0;    // type and null flags
            quint32 size = 0;    // of a text
            quint64 payload = 0; // a number's bits, a text's first characters
        };
        static bool keyOf(const QVariant &value, Entry &key);
        qint64 find(const Entry &key, const QVariant &value) const;
        void insert(const Entry &entry);

        StableValues m_values;
        std::vector<Entry> m_table; // open addressing, at most half full
        size_t m_entries = 0;
    };

    // Per record the slot of its value, in as few bytes as the largest slot
    // needs: most columns have fewer than 256 distinct values.
    class SlotIndex
    {
    public:
        size_t size() const;
        size_t capacity() const;
        quint32 operator[](size_t record) const
        {
            switch (m_width) {
            case 1:
                return m_narrow[record];
            case 2:
                return m_middle[record];
            default:
                return m_wide[record];
            }
        }
        void reserve(size_t records);
        Q_ALWAYS_INLINE void push_back(quint32 slot)
        {
            if (slot > m_largest)
                widenFor(slot);
            switch (m_width) {
            case 1:
                m_narrow.push_back(quint8(slot));
                break;
            case 2:
                m_middle.push_back(quint16(slot));
                break;
            default:
                m_wide.push_back(slot);
            }
        }
        void set(size_t record, quint32 slot)
        {
            if (slot > m_largest)
                widenFor(slot);
            switch (m_width) {
            case 1:
                m_narrow[record] = quint8(slot);
                break;
            case 2:
                m_middle[record] = quint16(slot);
                break;
            default:
                m_wide[record] = slot;
            }
        }
        // Records to drop, sorted, each once, all valid.
        void remove(const QList<int> &records);

    private:
        template <typename Index, typename Action>
        static decltype(auto) withVector(Index &index, Action &&action);
        void widenFor(quint32 slot);

        int m_width = 1;
        quint32 m_largest = 0xff; // that the width holds
        std::vector<quint8> m_narrow;
        std::vector<quint16> m_middle;
        std::vector<quint32> m_wide;
    };

    struct Column
    {
        bool pooled = true;
        // Pooled: per record the slot of its value in the pool plus one; 0 is
        // the empty value, which is not in the pool.
        ValuePool pool;
        SlotIndex slots;
        // Plain: each record's value.
        std::vector<QVariant> plain;
        // Pooled: the slot (plus one) of the text appended last, 0 for none.
        quint32 lastText = 0;

        const QVariant &at(size_t record) const;
        void appendEmpty()
        {
            if (pooled)
                slots.push_back(0);
            else
                plain.emplace_back();
        }
        void append(QVariant &&value);
        void set(size_t record, const QVariant &value);
        void reserve(size_t records);
        void makePlainIfMostlyDistinct();
    };

    std::vector<Column> m_columns;
    std::vector<quint64> m_ids;
    quint64 m_nextId = 1;
};
