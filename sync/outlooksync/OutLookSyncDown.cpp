#include "OutLookSyncDown.h"

#include "DataInterface.h"
#include "DataTransaction.h"
#include "OutLookValueMaps.h"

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
    return text;
}

QString OutLookSyncDown::summary() const
{
    return OutLookItemSyncSummary(m_counts);
}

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

void OutLookSyncDown::readLinks(const OutLookItem &item, QString &linkmanIds, QString &linkmanNames)
{
    // The lists are replaced, so that a repeated run does not list a contact twice.
    QStringList ids;
    QStringList names;
    for (const OutLookLink &link : item.Links()) {
        QString id;
        if (m_data.GetLinkmanIDByDisplayName(link.Name, id) && !id.isEmpty()) {
            ids.append(id);
            names.append(link.Name);
        }
    }
    linkmanIds = joinLines(ids);
    linkmanNames = joinLines(names);
}

void OutLookSyncDown::notesPass()
{
    const int n = m_session.Count(OutLookFolderKind::Notes);
    for (int k = 1; k <= n; ++k) {
        passStep(k, n);
        const OutLookItemPtr item = m_session.Item(OutLookFolderKind::Notes, k);
        if (!item || item->kind() != OutLookItemKind::Note)
            continue;
        if (!inRange(item->dateTime(OutLookProp::CreationTime)))
            continue;
        beginItem();
        DataTransaction transaction(m_data);
        TNotePaper note;
        bool isNew = false;
        if (!m_data.GetOutLookNotePaper(note, item->EntryID(), m_options.recreate, isNew))
            continue;
        dropFile(note.FormatContent);
        note.Title = item->text(OutLookProp::Categories);
        note.Content = item->text(OutLookProp::Body);
        note.FormatContent = richTextFile(note.Content);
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
        TDateTime begin = fromOutLook(item->dateTime(OutLookProp::Start));
        TDateTime end = fromOutLook(item->dateTime(OutLookProp::End));
        if (!overlapsRange(begin, end))
            continue;
        beginItem();
        DataTransaction transaction(m_data);
        TCalendar calendar;
        bool isNew = false;
        if (!m_data.GetOutLookCalendar(calendar, item->EntryID(), m_options.recreate, isNew))
            continue;
        dropFile(calendar.FormatContent);
        readLinks(*item, calendar.LinkmanID, calendar.LinkmanName);
        calendar.Title = item->text(OutLookProp::Subject);
        calendar.Content = item->text(OutLookProp::Body);
        calendar.FormatContent = richTextFile(calendar.Content);
        calendar.Environment = item->text(OutLookProp::Location);
        if (item->flag(OutLookProp::AllDayEvent) && !DateTimeUtils::isNoDate(begin)) {
            // All day here means from one midnight to a later one.
            begin = DateTimeUtils::dateOf(begin);
            end = DateTimeUtils::isNoDate(end) ? begin : DateTimeUtils::dateOf(end);
            if (end <= begin)
                end = DateTimeUtils::addDays(begin, 1);
        }
        calendar.BeginDT = begin;
        calendar.EndDT = end;
        const QString rule = item->text(OutLookProp::Recurrence);
        if (isNew || calendar.EventType <= 1) {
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
        if (!overlapsRange(begin, end))
            continue;
        beginItem();
        DataTransaction transaction(m_data);
        TTask task;
        bool isNew = false;
        if (!m_data.GetOutLookTask(task, item->EntryID(), m_options.recreate, isNew))
            continue;
        dropFile(task.FormatContent);
        readLinks(*item, task.LinkmanID, task.LinkmanName);
        task.Title = item->text(OutLookProp::Subject);
        task.Content = item->text(OutLookProp::Body);
        task.FormatContent = richTextFile(task.Content);
        task.BeginDT = begin;
        task.EndDT = end;
        task.Status = OutLookValueMaps::OutLookStatusToStatus(item->number(OutLookProp::Status));
        task.CompletePercent = quint8(qBound(0, item->number(OutLookProp::PercentComplete), 100));
        if (isNew)
            task.DegreeLevel = OutLookValueMaps::OutLookImportanceToDegree(item->number(OutLookProp::Importance));
        QString error;
        if (!m_data.SaveTask(task, error)) {
            ++m_counts.failed;
            continue;
        }
        transaction.commit();
        ++(isNew ? m_counts.newTasks : m_counts.updatedTasks);
    }
}
