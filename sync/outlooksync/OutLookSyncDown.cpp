/*
 * Reads three store folders in turn and writes their items into the account. In each pass an item
 * joins the open batch, gets its own transaction, has its map row moved to the current entry id,
 * and is then loaded, overwritten, saved and counted. Leaving the loop body early skips both
 * commit and success count. The passStep call at the head of each loop removes the previous item's
 * temporary files and may commit the batch, so it has to come before any work on the next item.
 */
#include "OutLookSyncDown.h"

#include "DataInterface.h"
#include "DataTransaction.h"
#include "OutLookValueMaps.h"
#include "RecurrenceInfo.h"
#include "RecurrenceRuleCheck.h"

// Failures and refused rules add their parts only when there are some. The joined titles are the
// last argument, so a "%1" inside a title is not taken for a placeholder.
QString OutLookItemSyncSummary(const OutLookSyncCounts &c)
{
    QString text = QStringLiteral("OutLook数据同步完成，新增%1便笺，更新%2便笺，新增%3日程，更新%4日程，新增%5任务，更新%6任务")
                       .arg(c.newNotes)
                       .arg(c.updatedNotes)
                       .arg(c.newCalendars)
                       .arg(c.updatedCalendars)
                       .arg(c.newTasks)
                       .arg(c.updatedTasks);
    if (c.failed > 0)
        text += QStringLiteral("，%1项保存失败").arg(c.failed);
    if (!c.refusedRules.isEmpty())
        text += QStringLiteral("\n%1个重复日程的重复规则无法使用，没有同步: %2")
                    .arg(c.refusedRules.size())
                    .arg(c.refusedRules.join(QStringLiteral("、")));
    return text;
}

QString OutLookSyncDown::summary() const
{
    return OutLookItemSyncSummary(m_counts) + unreadableNote();
}

// The project is ensured before any pass opens a batch, and each reportOverall commits what the
// pass before it left open.
void OutLookSyncDown::runPasses()
{
    m_data.EnsureOutLookProject();
    reportOverall(0);
    notesPass();
    reportOverall(33);
    calendarPass();
    reportOverall(67);
    tasksPass();
    reportOverall(100);
}

// Callers hand the old formatContent to dropFile first, because a changed body overwrites that
// file name here. A new item takes the body even when it is empty.
void OutLookSyncDown::takeBody(const OutLookItem &item, bool isNew, QString &content, QString &formatContent)
{
    // The rich text stays unless the plain text was changed outside.
    const QString body = item.text(OutLookProp::Body);
    if (!isNew && body == content)
        return;
    content = body;
    formatContent = richTextFile(body);
}

// Tries the id inside the link, then the map row of the entry, then the display name. An id found
// in the first two ways counts only if the contact still exists; otherwise the name decides.
QString OutLookSyncDown::linkmanOfLink(const OutLookLink &link)
{
    // Written by an upload: the contact itself, or its item in the store.
    QString id = linkmanOfLinkEntry(link.EntryID);
    if (id.isEmpty() && !link.EntryID.isEmpty())
        m_data.GetOutLookItem(link.EntryID, JovType::kLinkman, id);
    if (!id.isEmpty() && linkedContact(id).exists)
        return id;
    id.clear();
    if (m_data.GetLinkmanIDByDisplayName(link.Name, id) && !id.isEmpty())
        return id;
    return QString();
}

void OutLookSyncDown::readLinks(const OutLookItem &item, QString &linkmanIds, QString &linkmanNames)
{
    // The lists are replaced, so that a repeated run does not list a contact
    // twice; a link the store cannot hold (to a contact no longer in the
    // account, or one known by a name only) stays where it was, and so does
    // the order of the links.
    QStringList linked;
    // Runs parallel to linked: both are appended to and removed from together, so that index j
    // means the same contact in each. Example: the item has A/Ann, B/Bob and a bare name Cy, and
    // the store links A and Dan, who is D. A stays, B goes if that contact still exists, Cy stays,
    // and D is appended, giving Ann, Cy, Dan.
    QStringList linkedNames;
    for (const OutLookLink &link : item.Links()) {
        const QString id = linkmanOfLink(link);
        if (!id.isEmpty() && !linked.contains(id, Qt::CaseInsensitive)) {
            linked.append(id);
            linkedNames.append(link.Name);
        }
    }
    // Split by hand and not with lines(), which drops empty lines: an entry known by name only has
    // an empty id line, and losing it would pair later ids with wrong names.
    const QStringList oldIds = QString(linkmanIds).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    const QStringList oldNames = QString(linkmanNames).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    QStringList ids;
    QStringList names;
    // The longer list sets the count, and value(i) yields an empty string past the end of the
    // shorter one. The empty pair after the final line end is skipped.
    for (qsizetype i = 0; i < std::max(oldIds.size(), oldNames.size()); ++i) {
        const QString id = oldIds.value(i).trimmed();
        const QString name = oldNames.value(i);
        if (id.isEmpty() && name.trimmed().isEmpty())
            continue;
        qsizetype at = -1;
        for (qsizetype j = 0; !id.isEmpty() && at < 0 && j < linked.size(); ++j)
            if (linked.at(j).compare(id, Qt::CaseInsensitive) == 0)
                at = j;
        // An entry with an id stays when it is linked or its contact is gone. One with a bare name
        // stays unless a link still waiting in linkedNames has that name, as that link is appended
        // with its id below.
        const bool kept = at >= 0 || (id.isEmpty() ? !linkedNames.contains(name) : !linkedContact(id).exists);
        if (!kept)
            continue;
        ids.append(id);
        names.append(name);
        // Taken out once matched, so that the rest is just the new links. A second stored line
        // with the same id then finds no match and is dropped if the contact exists.
        if (at >= 0) {
            linked.removeAt(at);
            linkedNames.removeAt(at);
        }
    }
    ids.append(linked);
    names.append(linkedNames);
    linkmanIds = joinLines(ids);
    linkmanNames = joinLines(names);
}

// Line ends and empty lines do not count: "A\r\nB\r\n" equals "A\nB". Order and letter case do.
bool OutLookSyncDown::sameRule(const QString &a, const QString &b)
{
    return lines(a) == lines(b);
}

void OutLookSyncDown::notesPass()
{
    const int n = m_session.Count(OutLookFolderKind::Notes);
    for (int k = 1; k <= n; ++k) {
        passStep(k, n);
        const OutLookItemPtr item = m_session.Item(OutLookFolderKind::Notes, k);
        if (!item || item->kind() != OutLookItemKind::Note)
            continue;
        // Checked before beginItem, so a note outside the range opens no batch and its local copy
        // is left alone.
        if (!inRange(item->dateTime(OutLookProp::CreationTime)))
            continue;
        beginItem();
        DataTransaction transaction(m_data);
        TNotePaper note;
        bool isNew = false;
        // Has to precede the lookup, which goes by the current entry id; a row still under the
        // former id would not match it.
        takeOverFormerEntry(OutLookFolderKind::Notes, item->EntryID(), {JovType::kNotePaper});
        if (!m_data.GetOutLookNotePaper(note, item->EntryID(), m_options.recreate, isNew))
            continue;
        // The loaded file name is registered before takeBody can replace it; the file itself stays
        // until the next passStep, after the save.
        dropFile(note.FormatContent);
        note.Title = item->text(OutLookProp::Categories);
        takeBody(*item, isNew, note.Content, note.FormatContent);
        // A note that went up keeps the day it was collected on; the store's
        // item was only made then.
        if (isNew)
            note.CollectDate = fromOutLook(item->dateTime(OutLookProp::CreationTime));
        QString error;
        if (!m_data.SaveNotePaper(note, error)) {
            ++m_counts.failed;
            continue;
        }
        transaction.commit();
        ++(isNew ? m_counts.newNotes : m_counts.updatedNotes);
    }
}

void OutLookSyncDown::calendarPass()
{
    const int n = m_session.Count(OutLookFolderKind::Calendar);
    for (int k = 1; k <= n; ++k) {
        passStep(k, n);
        const OutLookItemPtr item = m_session.Item(OutLookFolderKind::Calendar, k);
        if (!item || item->kind() != OutLookItemKind::Appointment)
            continue;
        // The date range is the notes pass's only.
        TDateTime begin = fromOutLook(item->dateTime(OutLookProp::Start));
        TDateTime end = fromOutLook(item->dateTime(OutLookProp::End));
        beginItem();
        DataTransaction transaction(m_data);
        TCalendar calendar;
        bool isNew = false;
        takeOverFormerEntry(OutLookFolderKind::Calendar, item->EntryID(), {JovType::kCalendar});
        if (!m_data.GetOutLookCalendar(calendar, item->EntryID(), m_options.recreate, isNew))
            continue;
        dropFile(calendar.FormatContent);
        readLinks(*item, calendar.LinkmanID, calendar.LinkmanName);
        calendar.Title = item->text(OutLookProp::Subject);
        takeBody(*item, isNew, calendar.Content, calendar.FormatContent);
        calendar.Environment = item->text(OutLookProp::Location);
        if (item->flag(OutLookProp::AllDayEvent) && !DateTimeUtils::isNoDate(begin)) {
            // All day here means from one midnight to a later one.
            begin = DateTimeUtils::dateOf(begin);
            // An all-day item from 5 March 00:00 to 5 March 00:00, or with no end at all, becomes
            // 5 to 6 March. An end on 7 March at 15:00 becomes 7 March 00:00.
            end = DateTimeUtils::isNoDate(end) ? begin : DateTimeUtils::dateOf(end);
            if (end <= begin)
                end = DateTimeUtils::addDays(begin, 1);
        }
        calendar.BeginDT = begin;
        calendar.EndDT = end;
        // An existing item with EventType above 1 keeps its rule and type whatever the store
        // shows. An empty rule that differs from the stored one clears it and sets EventType to 0.
        const QString rule = item->text(OutLookProp::Recurrence);
        // The same rule written otherwise (line ends) stays as the account has it.
        if (isNew || (calendar.EventType <= 1 && !sameRule(rule, QString::fromUtf8(calendar.RecurrenceInfo)))) {
            // A rule the calendar cannot expand in reasonable time is not
            // stored: every view of the calendar would pay for it.
            if (!rule.isEmpty()
                && !RecurrenceRuleCheck::failure(RecurrenceInfo::fromText(rule).rule(), DateTimeUtils::toDate(begin))
                        .isEmpty()) {
                // A refused rule drops the whole update, not just the rule, since commit is not
                // reached. The title goes to the summary's own list and not into the failed count.
                m_counts.refusedRules.append(calendar.Title);
                continue;
            }
            calendar.RecurrenceInfo = rule.toUtf8();
            calendar.EventType = rule.isEmpty() ? 0 : 1;
        }
        // The local priority is the user's; a new item gets the usual one.
        if (isNew)
            calendar.DegreeLevel = 1;
        QString error;
        if (!m_data.SaveCalendar(calendar, error)) {
            ++m_counts.failed;
            continue;
        }
        transaction.commit();
        ++(isNew ? m_counts.newCalendars : m_counts.updatedCalendars);
    }
}

void OutLookSyncDown::tasksPass()
{
    const int n = m_session.Count(OutLookFolderKind::Tasks);
    for (int k = 1; k <= n; ++k) {
        passStep(k, n);
        const OutLookItemPtr item = m_session.Item(OutLookFolderKind::Tasks, k);
        if (!item || item->kind() != OutLookItemKind::Task)
            continue;
        const TDateTime begin = fromOutLook(item->dateTime(OutLookProp::StartDate));
        const TDateTime end = fromOutLook(item->dateTime(OutLookProp::DueDate));
        beginItem();
        DataTransaction transaction(m_data);
        TTask task;
        bool isNew = false;
        // Two types are named because the task behind an entry may be mapped as either.
        takeOverFormerEntry(OutLookFolderKind::Tasks, item->EntryID(), {JovType::kTask, JovType::kConsignTask});
        if (!m_data.GetOutLookTask(task, item->EntryID(), m_options.recreate, isNew))
            continue;
        dropFile(task.FormatContent);
        readLinks(*item, task.LinkmanID, task.LinkmanName);
        task.Title = item->text(OutLookProp::Subject);
        takeBody(*item, isNew, task.Content, task.FormatContent);
        task.BeginDT = begin;
        task.EndDT = end;
        // Without this property the local value stays.
        if (item->has(OutLookProp::IntendDate))
            task.IntendDT = fromOutLook(item->dateTime(OutLookProp::IntendDate));
        // A status or priority the store cannot hold went up as the nearest
        // one it can; while the store still shows that, the local one stays.
        const int status = item->number(OutLookProp::Status);
        if (isNew || OutLookValueMaps::StatusToOutLookStatus(task.Status) != status)
            task.Status = OutLookValueMaps::OutLookStatusToStatus(status);
        // Clamped before the narrowing cast: 300 gives 100, where a bare quint8 would wrap to 44.
        task.CompletePercent = quint8(qBound(0, item->number(OutLookProp::PercentComplete), 100));
        const int importance = item->number(OutLookProp::Importance);
        // For an existing task a missing importance leaves the local degree alone; a new one takes
        // whatever number() returns.
        if (isNew
            || (item->has(OutLookProp::Importance)
                && OutLookValueMaps::DegreeToOutLookImportance(task.DegreeLevel) != importance))
            task.DegreeLevel = OutLookValueMaps::OutLookImportanceToDegree(importance);
        QString error;
        if (!m_data.SaveTask(task, error)) {
            ++m_counts.failed;
            continue;
        }
        transaction.commit();
        ++(isNew ? m_counts.newTasks : m_counts.updatedTasks);
    }
}
