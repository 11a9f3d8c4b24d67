/*
 * Sends the chosen local items to Google Calendar in three passes, work tasks, then delegated
 * tasks, then calendar items, each item going through upload(). There the map row decides the
 * path: an unmapped item is inserted, a mapped one is fetched and updated in place, and one whose
 * event is gone is skipped or inserted anew. An error while reading or updating goes to fail(),
 * while a refused insert is only counted and named in a notice, so the pass moves on to the next
 * item. login() comes ahead of the passes because the service calls use token().
 */
#include "GCalendarSyncUp.h"

#include "DataInterface.h"
#include "GCalendarClient.h"

namespace {

// The data interface's 0 is no date; the writer leaves such a time out.
TDateTime serviceTime(TDateTime value)
{
    return value == 0 ? DateTimeUtils::kNoDate : value;
}

// From one midnight to a later one, as the calendar shows all-day events.
bool isAllDay(TDateTime begin, TDateTime end)
{
    // An unset time of 0 has a time part of zero as well, so begin is tested against 0 first.
    // Midnight of the 10th to midnight of the 12th is all-day; midnight of the 10th to the same
    // midnight is not.
    return begin != 0 && end > begin && DateTimeUtils::timeOf(begin) == 0 && DateTimeUtils::timeOf(end) == 0;
}

const char *const kKindNames[] = {"工作任务", "委托任务", "日程"};

QString kindName(qint8 kind)
{
    // Kinds 3, 4 and 5 read entries 0, 1 and 2. Any other value is pulled to the nearer end, so a
    // kind of -1 gives the first name instead of an index outside the table.
    return QString::fromUtf8(kKindNames[qBound(3, int(kind), 5) - 3]);
}

} // namespace

void GCalendarSyncUp::runPasses()
{
    m_failedInserts = 0;
    reportOverall(0);
    login();
    reportOverall(25);
    if (m_options.workTasks)
        uploadTasks(false);
    reportOverall(50);
    if (m_options.delegatedTasks)
        uploadTasks(true);
    reportOverall(75);
    if (m_options.calendars) {
        TDynCalendar calendars;
        // The two flags are opposites, so exactly one of them is set: either the period limits the
        // list or everything is asked for.
        m_data.GetCalendars(calendars, QString(), rangeBegin(), periodEnd(), !m_options.all, m_options.all, true);
        const int n = int(calendars.size());
        for (int k = 1; k <= n; ++k) {
            passStep(k, n);
            reportStatus(QStringLiteral("正在上传第%1个%2（共%3个）…").arg(k).arg(kindName(5)).arg(n));
            const TCalendar &c = calendars[k - 1];
            Item item{c.CalendarID, 5, c.Title, c.Environment, c.Content, c.BeginDT, c.EndDT, QString()};
            // A series goes up with its rule and the occurrences taken out
            // of it; an occurrence split off goes up as an event of its own.
            if (c.EventType == 1)
                item.recurrence = QString::fromUtf8(c.RecurrenceInfo);
            upload(item);
        }
        // passStep(k, n) is called before item k is sent, so this extra step is what marks item n
        // as finished. With an empty list it is the only step of the pass.
        passStep(n + 1, n);
    }
    reportOverall(100);
}

void GCalendarSyncUp::uploadTasks(bool isConsign)
{
    TDynTask tasks;
    m_data.GetTasks(tasks, QString(), isConsign, rangeBegin(), periodEnd(), !m_options.all, m_options.all);
    // The kind is stored in the map row and is part of the lookup in upload(), so these numbers
    // must stay the same from run to run or mapped items would no longer be found.
    const qint8 kind = qint8(isConsign ? 4 : 3);
    const int n = int(tasks.size());
    for (int k = 1; k <= n; ++k) {
        passStep(k, n);
        reportStatus(QStringLiteral("正在上传第%1个%2（共%3个）…").arg(k).arg(kindName(kind)).arg(n));
        const TTask &t = tasks[k - 1];
        upload({t.TaskID, kind, t.Title, t.Environment, t.Content, t.BeginDT, t.EndDT, QString()});
    }
    passStep(n + 1, n);
}

GCalendarEntryWriter::Event GCalendarSyncUp::eventOf(const Item &item)
{
    return {item.title,          item.content, item.environment, serviceTime(item.begin), serviceTime(item.end),
            isAllDay(item.begin, item.end), item.recurrence};
}

void GCalendarSyncUp::upload(const Item &item)
{
    QString uid;
    QString calendarId;
    QString error;
    if (!m_data.GetGCalendarEntryID(item.id, item.kind, uid, calendarId)) {
        if (mappedAsOtherKind(item))
            return;
        QString newUid;
        QString newCalendarId;
        if (!insert(item, newUid, newCalendarId))
            return;
        // The empty old id tells keepMapRow() to start a new row.
        keepMapRow(item, QString(), newUid, newCalendarId);
        return;
    }

    QString entryText;
    bool gone = false;
    // gone separates an event deleted on the service, which has its own handling below, from any
    // other read error.
    if (!GetGCalendarEntry(uid, calendarId, token(), entryText, &error, &gone)) {
        if (!gone)
            fail(QStringLiteral("读取Google日历中的“%1”出错：%2").arg(item.title, error));
        if (!m_options.recreate) {
            notice(QStringLiteral("“%1”在Google日历中已被删除，没有更新").arg(item.title));
            return;
        }
        QString newUid;
        QString newCalendarId;
        if (!insert(item, newUid, newCalendarId))
            return;
        // Passing the old id makes the existing row point to the new event, so the item keeps a
        // single row.
        keepMapRow(item, uid, newUid, newCalendarId);
        return;
    }
    const QString editLink = GetGCalendarEditLink(entryText);
    if (editLink.isEmpty())
        fail(QStringLiteral("Google日历中的“%1”无法修改").arg(item.title));
    if (!UpdateGCalendarEvent(eventOf(item), entryText, token(), editLink, &error))
        fail(QStringLiteral("更新Google日历中的“%1”出错：%2").arg(item.title, error));
    countDone(item.kind, false);
}

bool GCalendarSyncUp::mappedAsOtherKind(const Item &item)
{
    for (qint8 kind = 3; kind <= 5; ++kind) {
        QString uid;
        QString calendarId;
        // The item's own kind is passed over because upload() has already looked it up without
        // success.
        if (kind != item.kind && m_data.GetGCalendarEntryID(item.id, kind, uid, calendarId)) {
            notice(QStringLiteral("“%1”已作为%2与Google日历中的日程对应，没有再作为%3上传")
                       .arg(item.title, kindName(kind), kindName(item.kind)));
            return true;
        }
    }
    return false;
}

QString GCalendarSyncUp::itemTitle(const QString &itemId, qint8 kind)
{
    if (kind == 5) {
        TCalendar calendar;
        m_data.GetCalendar(calendar, itemId);
        return calendar.Title;
    }
    TTask task;
    m_data.GetTask(task, itemId);
    return task.Title;
}

void GCalendarSyncUp::keepMapRow(const Item &item, const QString &oldUid, const QString &uid,
                                 const QString &calendarId)
{
    // An id the service gave out before and that stands for another item
    // here would tie two items to one event: the item stops, and nothing
    // stored changes.
    QString otherId;
    qint8 otherKind = -1;
    // The id coming back for this same item is no conflict; ids are compared without regard to
    // case.
    if (m_data.GetGCalendarItem(uid, otherId, otherKind) && otherId.compare(item.id, Qt::CaseInsensitive) != 0) {
        ++m_failedInserts;
        notice(QStringLiteral("“%1”上传后，Google日历给出的日程标识%2已对应本地的%3“%4”；为免两项混在一起，“%1”没有记下对应关系")
                   .arg(item.title, uid, kindName(otherKind), itemTitle(otherId, otherKind)));
        return;
    }
    // The event exists now, so its map row is committed at once; a
    // re-created event takes over the row of the deleted one.
    inTransaction([&] {
        TSyncGCalendar map;
        QString error;
        if (oldUid.isEmpty()) {
            m_data.InitSyncGCalendar(map);
            map.JovID = item.id;
            map.JovType = item.kind;
        } else {
            // The row is loaded by the old event id before EntryID is overwritten below, so its
            // item id and kind stay as stored.
            m_data.GetSyncGCalendar(oldUid, map);
        }
        map.EntryID = uid;
        map.UserID = calendarId;
        if (!m_data.SaveSyncGCalendar(map, error))
            fail(error);
        return true;
    });
    // Counted only once the row is stored; an item turned away above counts as failed and not as
    // new.
    countDone(item.kind, true);
}

bool GCalendarSyncUp::insert(const Item &item, QString &uid, QString &calendarId)
{
    QString error;
    // An insert reported as successful but without an event id is treated as failed, since there
    // would be nothing to put in the map row.
    if (InsertGCalendarEvent(eventOf(item), uid, calendarId, token(), &error) && !uid.isEmpty())
        return true;
    ++m_failedInserts;
    notice(QStringLiteral("“%1”没有上传到Google日历：%2").arg(item.title, error.isEmpty() ? QStringLiteral("服务器没有返回日程标识") : error));
    return false;
}

void GCalendarSyncUp::countDone(qint8 kind, bool isNew)
{
    // Work tasks and delegated tasks share the task counters; only kind 5 counts as a calendar
    // item.
    if (kind == 5)
        ++(isNew ? m_counts.newCalendars : m_counts.updatedCalendars);
    else
        ++(isNew ? m_counts.newTasks : m_counts.updatedTasks);
}
