/*
 * Routes the boolean accessors through the integer ones, so a store need implement just strings
 * and integers.
 */
#include "GridLayoutStore.h"

GridLayoutStore::~GridLayoutStore() = default;

bool GridLayoutStore::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void GridLayoutStore::writeBool(const QString &section, const QString &key, bool value)
{
    writeInteger(section, key, value ? 1 : 0);
}
