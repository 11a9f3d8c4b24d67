/*
 * Keeps one set of item editors for the whole program, empty until SetItemEditors registers them.
 */
#include "ItemEditors.h"

#include <utility>

namespace {

ItemEditors &registered()
{
    static ItemEditors editors;
    return editors;
}

} // namespace

ItemEditors SetItemEditors(ItemEditors editors)
{
    return std::exchange(registered(), std::move(editors));
}

const ItemEditors &itemEditors()
{
    return registered();
}
