#pragma once

#include <QList>
#include <QVariant>

#include <vector>

// The rows of one grid level: a flat table of values, one QVariant per cell,
// with an id per record that never changes while the record lives (record
// indexes shift when earlier records go). Ids grow with the index, so finding
// a record by id is a binary search.
class GridRecordStore
{
public:
    explicit GridRecordStore(int columnCount = 0);

    // Drops every record.
    void setColumnCount(int columnCount);
    int columnCount() const { return m_columns; }
    int count() const { return int(m_ids.size()); }
    void reserve(int records);

    int append();
    // A record with its cells in column order; missing cells stay empty,
    // extra values are dropped.
    int append(QList<QVariant> &&values);
    // Indexes may come in any order and repeat.
    void remove(QList<int> records);
    void clear();

    const QVariant &value(int record, int column) const;
    void setValue(int record, int column, const QVariant &value);

    quint64 id(int record) const { return m_ids[size_t(record)]; }
    // -1 when no record has the id.
    int indexOfId(quint64 id) const;
    bool isValid(int record) const { return record >= 0 && record < count(); }

private:
    int m_columns = 0;
    std::vector<QVariant> m_values;
    std::vector<quint64> m_ids;
    quint64 m_nextId = 1;
};
