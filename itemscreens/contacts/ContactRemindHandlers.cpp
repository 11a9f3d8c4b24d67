/*
 * Sets the functions that a reminder click runs for item kinds 6 and 10: read the record by id,
 * show its editor, and save it on OK. Each returns true only after a successful save. They keep
 * the data pointer, so the data interface must outlive the handlers.
 */
#include "ContactRemindHandlers.h"

#include "DataInterface.h"
#include "RemindClickHandlers.h"
#include "LinkmanEditHook.h"
#include "TFmConnectList.h"

namespace {

constexpr int kLinkmanKind = 6;
constexpr int kConnectListKind = 10;

} // namespace

void RegisterContactRemindHandlers(RemindClickHandlers &handlers, IDataInterface *data)
{
    handlers.items.set(kLinkmanKind, [data](const QString &id, QWidget *host, QString &errorText) {
        TLinkman linkman;
        data->GetLinkman(linkman, id);
        // An ID still empty after the read means there is no record to edit.
        if (linkman.LinkmanID.isEmpty())
            return false;
        if (!ExecuteLinkmanEdit(linkman, host))
            return false;
        return data->SaveLinkman(linkman, errorText);
    });
    handlers.items.set(kConnectListKind, [data](const QString &id, QWidget *host, QString &errorText) {
        TConnectList entry;
        data->GetConnectList(entry, id);
        // The entry may have been deleted since its reminder was set.
        if (entry.ConnectID.isEmpty())
            return false;
        TDateTime next = data->GetNextConnectDT(entry.LinkmanID);
        if (!ExecuteConnectList(entry, next, host))
            return false;
        if (!data->SaveConnectList(entry, errorText))
            return false;
        // Written only once the entry is stored, so a cancel or a failed save leaves the stored
        // time alone.
        data->SetNextConnectDT(entry.LinkmanID, next);
        return true;
    });
}
