/*
 * Holds one contact edit function that other code registers, and calls it on request; without one,
 * ExecuteLinkmanEdit returns false.
 */
#include "LinkmanEditHook.h"

namespace {

LinkmanEditFunction &registered()
{
    // Created at first use, so registering works even during static initialization.
    static LinkmanEditFunction function;
    return function;
}

} // namespace

void SetLinkmanEditFunction(LinkmanEditFunction function)
{
    registered() = std::move(function);
}

bool HasLinkmanEditFunction()
{
    return bool(registered());
}

bool ExecuteLinkmanEdit(TLinkman &linkman, QWidget *owner)
{
    return registered() && registered()(linkman, owner);
}
