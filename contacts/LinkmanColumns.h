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
// The field of TLinkman that a column of columns() shows ("LinkmanID",
// "Name", …, "InternetName" for ColInternalName).
QString field(int column);
// A contact's cells in the order of columns(). An empty text and a date
// that is not set are invalid values, which the grid shows empty.
QList<QVariant> cells(const TLinkman &linkman);
// The captions the settings name (phones, e-mails, user fields). Setting the
// columns again keeps their state but drops the rows.
void applySettingsCaptions(GridModel *model);

} // namespace LinkmanColumns
