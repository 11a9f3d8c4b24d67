/*
 * Stores edit callbacks by kind in a hash; setting an empty callback removes the entry, so a
 * handler that find() returns can be called.
 */
#include "RemindClickHandlers.h"

void RecordEditHandlers::set(int kind, RecordEditHandler handler)
{
    if (handler)
        m_handlers.insert(kind, std::move(handler));
    else
        m_handlers.remove(kind);
}

const RecordEditHandler *RecordEditHandlers::find(int kind) const
{
    const auto it = m_handlers.constFind(kind);
    return it == m_handlers.cend() ? nullptr : &it.value();
}

RemindClickHandlers &RemindClickHandlers::standard()
{
    static RemindClickHandlers handlers;
    return handlers;
}
