/*
 * Keeps one editor function for the whole process in a function-local static, which
 * SetLinkmanEditFunction swaps and ExecuteLinkmanEdit calls.
 */
#include "LinkmanEditHook.h"

#include <utility>

namespace {

LinkmanEditFunction &registered()
{
    static LinkmanEditFunction function;
    return function;
}

} // namespace

LinkmanEditFunction SetLinkmanEditFunction(LinkmanEditFunction function)
{
    return std::exchange(registered(), std::move(function));
}

bool HasLinkmanEditFunction()
{
    return bool(registered());
}

bool ExecuteLinkmanEdit(TLinkman &linkman, QWidget *owner)
{
    // The test comes first because calling an empty std::function throws.
    return registered() && registered()(linkman, owner);
}
