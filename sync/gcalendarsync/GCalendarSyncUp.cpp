#include "GCalendarSyncUp.h"

#include "DataInterface.h"
#include "GCalendarClient.h"

namespace {

// The data interface's 0 is no date; the writer leaves such a time out.
TDateTime serviceTime(TDateTime value)
{
    return value == 0 ? DateTimeUtils::kNoDate : value;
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
        m_data.GetCalendars(calendars, QString(), rangeBegin(), periodEnd(), !m_options.all, m_options.all, true);
        const int n = int(calendars.size());
        for (int k = 1; k <= n; ++k) {
            passStep(k, n);
            const TCalendar &c = calendars[k - 1];
            upload({c.CalendarID, 5, c.Title, c.Environment, c.Content, c.BeginDT, c.EndDT});
        }
    }
    reportOverall(100);
}

void GCalendarSyncUp::uploadTasks(bool isConsign)
{
    TDynTask tasks;
    m_data.GetTasks(tasks, QString(), isConsign, rangeBegin(), periodEnd(), !m_options.all, m_options.all);
    const int n = int(tasks.size());
    for (int k = 1; k <= n; ++k) {
        passStep(k, n);
        const TTask &t = tasks[k - 1];
        upload({t.TaskID, qint8(isConsign ? 4 : 3), t.Title, t.Environment, t.Content, t.BeginDT, t.EndDT});
    }
}

void GCalendarSyncUp::upload(const Item &item)
{
    QString uid;
    QString calendarId;
    QString error;
    if (!m_data.GetGCalendarEntryID(item.id, item.kind, uid, calendarId)) {
        QString newUid;
        QString newCalendarId;
        if (!insert(item, newUid, newCalendarId))
            return;
        keepMapRow(item, QString(), newUid, newCalendarId);
        countDone(item.kind, true);
        return;
    }

    QString entryText;
    bool gone = false;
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
        keepMapRow(item, uid, newUid, newCalendarId);
        countDone(item.kind, true);
        return;
    }
    const QString editLink = GetGCalendarEditLink(entryText);
    if (editLink.isEmpty())
        fail(QStringLiteral("Google日历中的“%1”无法修改").arg(item.title));
    if (!UpdateGCalendarEntry(item.title, item.content, item.environment, entryText, serviceTime(item.begin),
                              serviceTime(item.end), token(), editLink, &error))
        fail(QStringLiteral("更新Google日历中的“%1”出错：%2").arg(item.title, error));
    countDone(item.kind, false);
}

void GCalendarSyncUp::keepMapRow(const Item &item, const QString &oldUid, const QString &uid,
                                 const QString &calendarId)
{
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
            m_data.GetSyncGCalendar(oldUid, map);
        }
        map.EntryID = uid;
        map.UserID = calendarId;
        if (!m_data.SaveSyncGCalendar(map, error))
            fail(error);
        return true;
    });
}

bool GCalendarSyncUp::insert(const Item &item, QString &uid, QString &calendarId)
{
    QString error;
    if (InsertGCalendarEntry(item.title, item.content, item.environment, uid, calendarId, serviceTime(item.begin),
                             serviceTime(item.end), token(), &error)
        && !uid.isEmpty())
        return true;
    ++m_failedInserts;
    notice(QStringLiteral("“%1”没有上传到Google日历：%2").arg(item.title, error.isEmpty() ? QStringLiteral("服务器没有返回日程标识") : error));
    return false;
}

void GCalendarSyncUp::countDone(qint8 kind, bool isNew)
{
    if (kind == 5)
        ++(isNew ? m_counts.newCalendars : m_counts.updatedCalendars);
    else
        ++(isNew ? m_counts.newTasks : m_counts.updatedTasks);
}
