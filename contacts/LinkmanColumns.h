#pragma once

#include "DataInterface.h"
#include "GridColumn.h"
#include "GridModel.h"

#include <QVariant>

// The contact columns of the contacts view, shared by every list of contacts
// that shows them the same way.
namespace LinkmanColumns {

// ColLinkmanID, then the contact columns in the view's order and visibility.
QList<GridColumn> columns();
// A contact's cells in the order of columns(). A date that is not set is an
// invalid value: it leaves its cell as it stands.
QList<QVariant> cells(const TLinkman &linkman);
// The captions the settings name (phones, e-mails, user fields). Setting the
// columns again keeps their state but drops the rows.
void applySettingsCaptions(GridModel *model);

} // namespace LinkmanColumns
