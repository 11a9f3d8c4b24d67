#pragma once

#include "DataInterface.h"
#include "wqjTools.h"

// How a contact is named in lists: its display name, or its name when the
// display name is blank.
inline QString LinkmanCaption(const TLinkman &linkman)
{
    return IsBlank(linkman.DisplayName) ? linkman.Name : linkman.DisplayName;
}
