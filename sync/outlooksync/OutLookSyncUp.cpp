/*
 * Uploads notes, calendar items and tasks from the account into the store. The contacts folder is
 * walked first, because the calendar and task passes turn contact lines into links through lookups
 * filled by that walk. Each pass then lists its local items, indexes the matching store folder by
 * entry id and takes the items one at a time: targetOf chooses a mapped item, a new one or none,
 * the properties are set, and saveTarget saves the item and maps it if new. Counters rise only
 * after a successful save, and summary turns them into the closing text.
 */
#include "OutLookSyncUp.h"

#include "DataInterface.h"
#include "OutLookSyncDown.h"
#include "OutLookValueMaps.h"


QString OutLookSyncUp::summary() const
{
    return OutLookItemSyncSummary(m_counts) + unreadableNote();
}

void OutLookSyncUp::runPasses()
{
    // Has to come before the calendar and task passes: with the lookups empty, linksOf would find
    // no contact by name and would link mapped contacts by linkmanLinkEntry instead of by their
    // item in the store.
    loadContacts();
    reportOverall(0);
    notesPass();
    reportOverall(25);
    calendarPass();
    reportOverall(50);
    tasksPass(true);
    reportOverall(75);
    tasksPass(false);
    reportOverall(100);
}

void OutLookSyncUp::loadContacts()
{
    // One walk of the contacts folder: a linked contact is found by its last
    // and first name, else by its full name, the name it is filed as or its
    // company.
    m_contactsByName.clear();
    // Both lookups start empty, so a second run on the same object keeps no contact that has since
    // left the store.
    m_contactEntries.clear();
    const int n = m_session.Count(OutLookFolderKind::Contacts);
    QList<std::pair<QString, OutLookLink>> byFullName;
    QList<std::pair<QString, OutLookLink>> byCompany;
    // Items of a folder are numbered from 1 to Count, not from 0.
    for (int i = 1; i <= n; ++i) {
        const OutLookItemPtr item = m_session.Item(OutLookFolderKind::Contacts, i);
        // The contacts folder holds distribution lists too; they are skipped, so a link cannot
        // resolve to a list by id or by name.
        if (!item || item->kind() != OutLookItemKind::Contact)
            continue;
        // Stored in upper case because linksOf upper-cases the mapped id before it looks here.
        m_contactEntries.insert(item->EntryID().toUpper());
        const QString fileAs = item->text(OutLookProp::FileAs);
        const QString fullName = item->text(OutLookProp::FullName);
        const QString company = item->text(OutLookProp::CompanyName);
        // The label is the first non-empty of filed name, full name and company, so a contact with
        // only a company is still shown by something.
        const OutLookLink link{!fileAs.isEmpty() ? fileAs : !fullName.isEmpty() ? fullName : company, item->EntryID()};
        // Last name directly before first name, as Chinese names are written: 张 and 三 give 张三.
        // Smith and John give "smithjohn", so "John Smith" is found only through the full or filed
        // name.
        const QString key = (item->text(OutLookProp::LastName) + item->text(OutLookProp::FirstName)).toLower();
        if (!key.isEmpty() && !m_contactsByName.contains(key))
            m_contactsByName.insert(key, link);
        // Held back until the walk is over, so that a last-and-first-name match of a later contact
        // beats the full name of an earlier one.
        byFullName.append({fullName.toLower(), link});
        byFullName.append({fileAs.toLower(), link});
        byCompany.append({company.toLower(), link});
    }
    // Companies are appended last and so have the lowest rank: a company's name finds one of its
    // contacts only if no person's name took that key. Among equals, the contact met first keeps
    // it.
    byFullName.append(byCompany);
    for (const auto &[key, link] : byFullName)
        if (!key.isEmpty() && !m_contactsByName.contains(key))
            m_contactsByName.insert(key, link);
}

// Builds the links in line order, trying the contact id first and the name second; a line that
// neither resolves gives no link.
OutLookLinks OutLookSyncUp::linksOf(const QString &linkmanIds, const QString &linkmanNames)
{
    // The lists go line by line together; a line may be empty in either.
    const QStringList ids = QString(linkmanIds).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    const QStringList names = QString(linkmanNames).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    OutLookLinks links;
    // Runs to the longer list, as value() gives an empty string past the end. Ids "A", "", "C"
    // with names "X", "Y" give three rounds: A with X, no id with Y, C with no name.
    for (qsizetype i = 0; i < std::max(ids.size(), names.size()); ++i) {
        const QString id = ids.value(i).trimmed();
        const QString name = names.value(i);
        if (!id.isEmpty()) {
            // A contact of the account is linked whether or not it was synced:
            // by its item in the store, else by the contact itself.
            const LinkedContact &contact = linkedContact(id);
            if (contact.exists) {
                // The name kept with the item wins over the contact's own, so a link goes up with
                // the text the user sees on that item.
                const QString label = name.trimmed().isEmpty() ? contact.label : name;
                QString entryId;
                // A map row alone is not enough: its item may have been deleted from the store,
                // and the link would then point at nothing.
                if (m_data.GetOutLookEntryID(id, JovType::kLinkman, entryId)
                    && m_contactEntries.contains(entryId.toUpper()))
                    links.append({label, entryId});
                else
                    links.append({label, linkmanLinkEntry(id)});
                // Ends the line here, so the same contact is not looked up by name as well and
                // linked twice.
                continue;
            }
        }
        if (name.trimmed().isEmpty())
            continue;
        // Unknown here: a contact of the store of that name, if any.
        const auto found = m_contactsByName.constFind(name.toLower());
        // The link found carries the label built from the store's contact, not the spelling of
        // this line.
        if (found != m_contactsByName.constEnd())
            links.append(*found);
    }
    return links;
}

// Decides between update, skip and create. A mapped item still in the store is updated; a mapped
// item that is gone gives a null item unless recreate is set; an unmapped item, or a gone one with
// recreate, gets a new item. Callers must test for null before writing.
OutLookSyncUp::Target OutLookSyncUp::targetOf(const QString &itemId, qint8 itemType,
                                              const QHash<QString, OutLookItemPtr> &index, OutLookItemKind kind)
{
    Target target;
    QString entryId;
    if (m_data.GetOutLookEntryID(itemId, itemType, entryId)) {
        target.item = index.value(entryId.toUpper());
        if (target.item) {
            // The index also finds items by a former entry id, so the row may still hold the old
            // one; it is brought up to date before the item is used.
            takeOverMappedEntry(entryId, *target.item, itemType);
            return target;
        }
        if (!m_options.recreate)
            return target;
        // Only remembered here. The old row is dropped by keepMapRow after the new item is saved,
        // so a failed save leaves the mapping as it was.
        target.staleEntry = entryId;
    }
    target.item = m_session.CreateItem(kind);
    target.isNew = true;
    return target;
}

// Saves first and maps second, reading the entry id after the save. A failed new item gets no row,
// so the next run tries it as new again.
bool OutLookSyncUp::saveTarget(const Target &target, const QString &itemId, qint8 itemType)
{
    QString error;
    if (!target.item->Save(error)) {
        ++m_counts.failed;
        return false;
    }
    // The row is kept at once: the item now exists outside whatever happens next.
    if (target.isNew)
        keepMapRow(itemId, itemType, target.item->EntryID(), target.staleEntry);
    return true;
}

void OutLookSyncUp::notesPass()
{
    TDynNotePaper notes;
    m_data.GetNotePapers(notes);
    const auto index = entryIndex(OutLookFolderKind::Notes, OutLookItemKind::Note);
    const int n = int(notes.size());
    for (int k = 1; k <= n; ++k) {
        passStep(k, n);
        // Every note goes up; the date range is the download's.
        const TNotePaper &note = notes.at(k - 1);
        const Target target = targetOf(note.NotePaperID, JovType::kNotePaper, index, OutLookItemKind::Note);
        if (!target.item)
            continue;
        // A note's title travels as the categories of the store's note, and its text as the body.
        target.item->set(OutLookProp::Categories, note.Title);
        target.item->set(OutLookProp::Body, note.Content);
        if (saveTarget(target, note.NotePaperID, JovType::kNotePaper))
            ++(target.isNew ? m_counts.newNotes : m_counts.updatedNotes);
    }
}

void OutLookSyncUp::calendarPass()
{
    TDynCalendar calendars;
    m_data.GetCalendars(calendars, QString(), rangeBegin(), periodEnd(), !m_options.all, m_options.all, true);
    const auto index = entryIndex(OutLookFolderKind::Calendar, OutLookItemKind::Appointment);
    const int n = int(calendars.size());
    for (int k = 1; k <= n; ++k) {
        passStep(k, n);
        TCalendar calendar;
        // The list supplies only the ids; the values written come from this full read.
        m_data.GetCalendar(calendar, calendars.at(k - 1).CalendarID);
        // Only the plain Content goes up, so the file with the formatted content is removed at
        // once, ahead of the exits below.
        dropFile(calendar.FormatContent);
        // Without an id the item could not be mapped, and each run would create it anew.
        if (calendar.CalendarID.isEmpty())
            continue;
        const Target target = targetOf(calendar.CalendarID, JovType::kCalendar, index, OutLookItemKind::Appointment);
        if (!target.item)
            continue;
        // A value the store will not take is left as it was; the rest is written.
        OutLookItem &item = *target.item;
        item.set(OutLookProp::Subject, calendar.Title);
        item.set(OutLookProp::Location, calendar.Environment);
        item.setLinks(linksOf(calendar.LinkmanID, calendar.LinkmanName));
        item.set(OutLookProp::Body, calendar.Content);
        // An end before the begin goes up as the begin; no end stays none.
        const TDateTime begin = calendar.BeginDT;
        const TDateTime end =
            DateTimeUtils::isNoDate(calendar.EndDT) || calendar.EndDT >= begin ? calendar.EndDT : begin;
        item.set(OutLookProp::Start, toOutLook(begin));
        item.set(OutLookProp::End, toOutLook(end));
        // From one midnight to a later one, as the calendar shows all-day events.
        const bool allDay = !DateTimeUtils::isNoDate(begin) && end > begin && DateTimeUtils::timeOf(begin) == 0
                            && DateTimeUtils::timeOf(end) == 0;
        // 1 October 00:00 to 8 October 00:00 is all-day; 00:00 to 00:00 of one day is not, since
        // the end must be later. False is written too, so an item that gained a time loses the old
        // flag.
        item.set(OutLookProp::AllDayEvent, allDay);
        // Other event types write an empty text, so an updated item that is no longer a series
        // does not simply keep its former rule.
        item.set(OutLookProp::Recurrence,
                 calendar.EventType == 1 ? QString::fromUtf8(calendar.RecurrenceInfo) : QString());
        if (saveTarget(target, calendar.CalendarID, JovType::kCalendar))
            ++(target.isNew ? m_counts.newCalendars : m_counts.updatedCalendars);
    }
}

// Serves delegated and work tasks alike; the flag selects both the list that is read and the type
// under which map rows are kept, and the two must agree.
void OutLookSyncUp::tasksPass(bool isConsign)
{
    const qint8 kind = isConsign ? JovType::kConsignTask : JovType::kTask;
    TDynTask tasks;
    m_data.GetTasks(tasks, QString(), isConsign, rangeBegin(), periodEnd(), !m_options.all, m_options.all);
    // Built anew in each of the two task passes, as both write to the same folder.
    const auto index = entryIndex(OutLookFolderKind::Tasks, OutLookItemKind::Task);
    const int n = int(tasks.size());
    for (int k = 1; k <= n; ++k) {
        passStep(k, n);
        TTask task;
        m_data.GetTask(task, tasks.at(k - 1).TaskID);
        dropFile(task.FormatContent);
        if (task.TaskID.isEmpty())
            continue;
        const Target target = targetOf(task.TaskID, kind, index, OutLookItemKind::Task);
        if (!target.item)
            continue;
        OutLookItem &item = *target.item;
        item.set(OutLookProp::Subject, task.Title);
        item.setLinks(linksOf(task.LinkmanID, task.LinkmanName));
        item.set(OutLookProp::Categories, task.Environment);
        item.set(OutLookProp::Body, task.Content);
        item.set(OutLookProp::PercentComplete, int(task.CompletePercent));
        item.set(OutLookProp::Status, OutLookValueMaps::StatusToOutLookStatus(task.Status));
        item.set(OutLookProp::Importance, OutLookValueMaps::DegreeToOutLookImportance(task.DegreeLevel));
        // A due date before the start goes up as the start; no due date stays none.
        const TDateTime end = DateTimeUtils::isNoDate(task.EndDT) || DateTimeUtils::isNoDate(task.BeginDT)
                                      || task.EndDT >= task.BeginDT
                                  ? task.EndDT
                                  : task.BeginDT;
        item.set(OutLookProp::StartDate, toOutLook(task.BeginDT));
        item.set(OutLookProp::DueDate, toOutLook(end));
        item.set(OutLookProp::IntendDate, toOutLook(task.IntendDT));
        // Both task passes add to the same two counters, so the summary gives one figure for
        // delegated and work tasks together.
        if (saveTarget(target, task.TaskID, kind))
            ++(target.isNew ? m_counts.newTasks : m_counts.updatedTasks);
    }
}
