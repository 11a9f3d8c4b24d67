#pragma once

#include "DataInterface.h"

#include <functional>

class QWidget;

// The contact editor's entry point for the item editors, the pickers and the
// reminder host. The editor registers itself here; while none is registered
// nothing offers to open or add a contact.
//
// The editor works on a copy of linkman and copies it back on OK (true); the
// caller stores the record. Cancel returns false and leaves linkman as it was.
using LinkmanEditFunction = std::function<bool(TLinkman &linkman, QWidget *owner)>;

// Returns the function registered before, so that a test can put it back.
LinkmanEditFunction SetLinkmanEditFunction(LinkmanEditFunction function);
bool HasLinkmanEditFunction();
// False, with linkman unchanged, when no editor is registered.
bool ExecuteLinkmanEdit(TLinkman &linkman, QWidget *owner);
