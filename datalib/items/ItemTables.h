#pragma once

#include <QtGlobal>

// Where the items of each kind (JovType) live, and what they keep there: rich
// text in FormatContent for the rich-text operations, and a reminder link
// (RemindType, RemindID) that a deleted reminder clears. Table and column
// names for statements come from here, never from input.
struct ItemTable
{
    qint8 jovType;
    const char *table;
    const char *key;
    bool richText;
    bool remindOwner;

    // nullptr for a kind that has no table of its own.
    static const ItemTable *of(qint8 jovType);
};
