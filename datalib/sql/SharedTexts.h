#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

class SqlQuery;

// The texts of one list read. Most columns of a long list repeat a few values
// on most rows (a project's name, an environment, an energy, a label, a
// contact's name): such a column gets one shared string per distinct value
// instead of a new string per row. A column that turns out to hold mostly
// different values (titles, ids) is read as it is from then on.
class SharedTexts
{
public:
    // columns: how many columns of the statement may be read through it.
    explicit SharedTexts(int columns);

    // The text of the column in the current row, as SqlQuery::text gives it.
    QString text(const SqlQuery &q, int column);

private:
    struct Column
    {
        QHash<QByteArray, QString> values;
        qsizetype rows = 0;
        bool plain = false; // given up: too many different values
    };
    std::vector<Column> m_columns;
};
