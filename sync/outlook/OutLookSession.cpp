/*
 * Supplies what the stores share: the mapping between item kinds and default folders, making an
 * unsaved item bound to the session, and the creation stamp. A store overrides checkWrite when it
 * wants to refuse values.
 */
#include "OutLookSession.h"

#include "Clock.h"

OutLookSession::~OutLookSession() = default;

OutLookItemKind OutLookSession::DefaultItemType(OutLookFolderKind folder)
{
    switch (folder) {
    case OutLookFolderKind::Calendar:
        return OutLookItemKind::Appointment;
    case OutLookFolderKind::Contacts:
        return OutLookItemKind::Contact;
    case OutLookFolderKind::Notes:
        return OutLookItemKind::Note;
    case OutLookFolderKind::Tasks:
        return OutLookItemKind::Task;
    }
    return OutLookItemKind::Note;
}

OutLookFolderKind OutLookSession::folderOf(OutLookItemKind kind)
{
    switch (kind) {
    case OutLookItemKind::Appointment:
        return OutLookFolderKind::Calendar;
    case OutLookItemKind::Contact:
    // Two kinds share this folder, so the mapping does not reverse: DistList gives Contacts, but
    // DefaultItemType(Contacts) gives Contact.
    case OutLookItemKind::DistList:
        return OutLookFolderKind::Contacts;
    case OutLookItemKind::Task:
        return OutLookFolderKind::Tasks;
    case OutLookItemKind::Note:
        return OutLookFolderKind::Notes;
    }
    return OutLookFolderKind::Notes;
}

OutLookItemPtr OutLookSession::CreateItem(OutLookItemKind kind)
{
    return std::make_shared<OutLookItem>(kind, this);
}

// By default every write is accepted and the error text is left alone.
bool OutLookSession::checkWrite(const OutLookItem &, OutLookProp, QString &)
{
    return true;
}

void OutLookSession::stampCreation(OutLookItem &item)
{
    if (!item.has(OutLookProp::CreationTime)) {
        // Whole seconds, as the store's files keep them; the clock is read once.
        const QDateTime now = Clock::now();
        // Taking off the milliseconds turns 10:15:30.250 into 10:15:30.000. setStored bypasses
        // checkWrite, so a store's refusal cannot stop the stamp.
        item.setStored(OutLookProp::CreationTime, now.addMSecs(-now.time().msec()));
    }
}
