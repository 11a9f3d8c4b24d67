#include "GridRecordStore.h"

#include "LargePages.h"

#include <algorithm>
#include <iterator>

namespace {
const QVariant kEmpty;
}

GridRecordStore::GridRecordStore(int columnCount)
    : m_columns(columnCount)
{
}

void GridRecordStore::setColumnCount(int columnCount)
{
    clear();
    m_columns = columnCount;
}

void GridRecordStore::reserve(int records)
{
    m_values.reserve(size_t(records) * size_t(m_columns));
    LargePages::adviseCapacity(m_values);
    m_ids.reserve(size_t(records));
}

int GridRecordStore::append()
{
    m_values.resize(m_values.size() + size_t(m_columns));
    m_ids.push_back(m_nextId++);
    return count() - 1;
}

int GridRecordStore::append(QList<QVariant> &&values)
{
    const size_t first = m_values.size();
    const qsizetype n = std::min<qsizetype>(values.size(), m_columns);
    // Moved in, not made empty first and then assigned.
    m_values.insert(m_values.end(), std::make_move_iterator(values.begin()),
                    std::make_move_iterator(values.begin() + n));
    m_values.resize(first + size_t(m_columns));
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
    size_t write = size_t(records.first());
    qsizetype next = 0;
    for (size_t read = write; read < m_ids.size(); ++read) {
        if (next < records.size() && size_t(records[next]) == read) {
            ++next;
            continue;
        }
        m_ids[write] = m_ids[read];
        for (int c = 0; c < m_columns; ++c)
            m_values[write * m_columns + c] = std::move(m_values[read * m_columns + c]);
        ++write;
    }
    m_ids.resize(write);
    m_values.resize(write * size_t(m_columns));
}

void GridRecordStore::clear()
{
    m_values.clear();
    m_ids.clear();
}

const QVariant &GridRecordStore::value(int record, int column) const
{
    if (!isValid(record) || column < 0 || column >= m_columns)
        return kEmpty;
    return m_values[size_t(record) * m_columns + column];
}

void GridRecordStore::setValue(int record, int column, const QVariant &value)
{
    if (!isValid(record) || column < 0 || column >= m_columns)
        return;
    m_values[size_t(record) * m_columns + column] = value;
}

int GridRecordStore::indexOfId(quint64 id) const
{
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end() || *it != id)
        return -1;
    return int(it - m_ids.begin());
}
