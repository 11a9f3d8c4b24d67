/*
 * The message comes first, then the focus moves to the control.
 */
#include "RemindCheck.h"

#include "TFmBase.h"

bool RemindCheck::report(TFmBase &form) const
{
    if (!failed())
        return false;
    form.ShowInfo(text);
    if (focus)
        focus->setFocus();
    return true;
}
