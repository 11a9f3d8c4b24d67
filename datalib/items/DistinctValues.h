#pragma once

#include "TDM.h"

#include <QString>

#include <initializer_list>

// The value lists that fill the editors' drop-down lists: the values already
// used in some columns.
class DistinctValues
{
public:
    // Fixed texts of a table and one of its columns.
    struct Column
    {
        const char *table;
        const char *column;
    };

    // The values of the columns that are not empty, each once without regard
    // to letter case, in pinyin order; every value followed by "\r\n".
    // Throws DatabaseError without reporting it.
    static QString read(TDM &dm, std::initializer_list<Column> columns);
};
