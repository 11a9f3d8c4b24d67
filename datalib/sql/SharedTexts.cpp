#include "SharedTexts.h"

#include "SqlQuery.h"

#include <algorithm>

namespace {

// A column is shared while it holds fewer values than this, or while at
// most half of its rows brought a new value; and never beyond the most.
constexpr qsizetype kFewValues = 256;
constexpr qsizetype kMostValues = 4096;

} // namespace

SharedTexts::SharedTexts(int columns)
    : m_columns(size_t(std::max(columns, 0)))
{
}

QString SharedTexts::text(const SqlQuery &q, int column)
{
    if (column < 0 || size_t(column) >= m_columns.size())
        return q.text(column);
    Column &c = m_columns[size_t(column)];
    if (c.plain)
        return q.text(column);
    // Made from these bytes, the string is the one SqlQuery::text gives.
    const QByteArrayView bytes = q.textBytes(column);
    // Empty and NULL cells make no string of their own.
    if (bytes.isEmpty())
        return QString::fromUtf8(bytes);
    ++c.rows;
    const auto found = c.values.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
    if (found != c.values.constEnd())
        return *found;
    const QString value = QString::fromUtf8(bytes);
    if (c.values.size() >= kMostValues || (c.values.size() >= kFewValues && c.values.size() * 2 > c.rows)) {
        c.plain = true;
        c.values = {};
    } else {
        c.values.insert(bytes.toByteArray(), value);
    }
    return value;
}
