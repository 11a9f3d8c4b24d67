#include "items/DistinctValues.h"

#include "items/LineList.h"
#include "sql/SqlQuery.h"

#include <QSet>

QString DistinctValues::read(TDM &dm, std::initializer_list<Column> columns)
{
    QStringList selects;
    for (const Column &c : columns)
        selects << QStringLiteral("SELECT %2 AS v FROM %1 WHERE %2 <> ''")
                       .arg(QLatin1String(c.table), QLatin1String(c.column));
    SqlQuery q(dm.connection(),
               QStringLiteral("SELECT v FROM (") + selects.join(QStringLiteral(" UNION "))
                   + QStringLiteral(") ORDER BY v COLLATE ZH"));
    QStringList values;
    QSet<QString> seen;
    while (q.next()) {
        const QString value = q.text(0);
        if (!seen.contains(value.toCaseFolded())) {
            seen.insert(value.toCaseFolded());
            values << value;
        }
    }
    return LineList::join(values);
}
