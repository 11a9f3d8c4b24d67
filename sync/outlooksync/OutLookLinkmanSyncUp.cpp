/*
 * Carries the account's contacts to the store one by one: the map row of a contact gives an entry
 * id, an index of the contacts folder turns that id into an item, and a contact without one gets a
 * new item. Name parts, fields and dates are set before a single Save. A refused value or failed
 * Save is counted and the loop goes on, while a failed map change throws and ends the run.
 */
#include "OutLookLinkmanSyncUp.h"

#include "DataInterface.h"
#include "OutLookContactFields.h"
#include "OutLookLinkmanSyncDown.h"

#include <cmath>
#include <stdexcept>

QString OutLookLinkmanSyncUp::summary() const
{
    return OutLookLinkmanSyncSummary(m_counts) + unreadableNote();
}

void OutLookLinkmanSyncUp::runPasses()
{
    TDynLinkman linkmen;
    m_data.GetLinkmans(linkmen, QString(), 1, true);
    const auto index = entryIndex(OutLookFolderKind::Contacts, OutLookItemKind::Contact);
    reportOverall(0);
    const int n = int(linkmen.size());
    for (int k = 1; k <= n; ++k) {
        passStep(k, n, true);
        contactStep(linkmen.at(k - 1), index);
    }
    reportOverall(100);
}

void OutLookLinkmanSyncUp::contactStep(const TLinkman &linkman, const QHash<QString, OutLookItemPtr> &index)
{
    QString error;
    QString entryId;
    OutLookItemPtr target;
    bool isNew = false;
    QString staleEntry;
    // A mapped item that is found is updated. One that is gone is either unmapped and skipped, or,
    // with recreate set, made again; its old row is then removed together with the saving of the
    // new one.
    if (m_data.GetOutLookEntryID(linkman.LinkmanID, JovType::kLinkman, entryId)) {
        target = index.value(entryId.toUpper());
        if (target)
            takeOverMappedEntry(entryId, *target, JovType::kLinkman);
        if (!target && !m_options.recreate) {
            // Unmapped now, so that the next run makes it anew.
            if (!m_data.DeleteSyncOutLook(entryId, error))
                throw std::runtime_error(error.toStdString());
            return;
        }
        if (!target)
            staleEntry = entryId;
    }
    if (!target) {
        target = m_session.CreateItem(OutLookItemKind::Contact);
        isNew = true;
    }

    // A value the store refuses skips the contact, which is counted as failed.
    bool written = target->set(OutLookProp::Categories, lines(linkman.TypeName).join(QLatin1Char(',')));
    // The name's parts follow the name; parts the store has for the same
    // name (written elsewhere) stay.
    const bool named = target->has(OutLookProp::LastName) || target->has(OutLookProp::FirstName)
                       || target->has(OutLookProp::MiddleName);
    if (isNew || !named || target->text(OutLookProp::FullName) != linkman.Name) {
        const OutLookNameParts parts = OutLookNameParts::of(linkman.Name);
        written = written && target->set(OutLookProp::LastName, parts.family)
                  && target->set(OutLookProp::FirstName, parts.given)
                  && target->set(OutLookProp::MiddleName, parts.middle);
    }
    // After the first refused value the && chain sets nothing more, and Save is not reached.
    for (const OutLookContactField &f : OutLookContactFields())
        written = written && target->set(f.prop, linkman.*f.field);
    for (const OutLookContactDate &d : OutLookContactDates())
        if (linkman.*d.field > 0)
            written = written && target->set(d.prop, toOutLook(linkman.*d.field));
    if (!written || !target->Save(error)) {
        ++m_counts.failed;
        return;
    }
    // The map row is written after Save, so a contact that failed to save leaves no row behind.
    if (isNew)
        keepMapRow(linkman.LinkmanID, JovType::kLinkman, target->EntryID(), staleEntry);
    ++(isNew ? m_counts.newLinkmen : m_counts.updatedLinkmen);
}
