#include "SharedTexts.h"

#include "SqlQuery.h"

namespace {

// A column is shared while it holds fewer values than this, or while at
// most half of its rows brought a new value; and never beyond the most.
constexpr qsizetype kFewValues = 256;
constexpr qsizetype kMostValues = 4096;

} // namespace

SharedTexts::SharedTexts(int columns)
    : m_columns(columns)
{
}

QString SharedTexts::text(const SqlQuery &q, int column)
{
    if (column < 0 || column >= m_columns.size())
        return q.text(column);
    Column &c = m_columns[column];
    if (c.plain)
        return q.text(column);
    const QByteArrayView bytes = q.textBytes(column);
    // Empty and NULL cells make no string of their own.
    if (bytes.isEmpty())
        return q.text(column);
    ++c.rows;
    const QByteArray key = QByteArray::fromRawData(bytes.data(), bytes.size());
    const auto found = c.values.constFind(key);
    if (found != c.values.constEnd())
        return *found;
    if (c.values.size() >= kMostValues || (c.values.size() >= kFewValues && c.values.size() * 2 > c.rows)) {
        c.plain = true;
        c.values = {};
        return q.text(column);
    }
    const QString value = q.text(column);
    c.values.insert(QByteArray(bytes.data(), bytes.size()), value);
    return value;
}
