#include "GCalendarSyncDown.h"

#include "DataInterface.h"
#include "GCalendarClient.h"
#include "GCalendarFeedReader.h"
#include "GCalendarRecurrence.h"
#include "GCalendarTime.h"
#include "RecurrenceInfo.h"
#include "RecurrenceRuleCheck.h"


namespace {

const QString kProjectId = QStringLiteral("{C3753824-382B-432C-B096-A65B355EDA99}");
const QString kProjectName = QStringLiteral("Google日历同步项目");

// 0 is no date to the data interface.
TDateTime eventTime(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const TDateTime value = GCalendarTimeToLocal(text);
    return DateTimeUtils::isNoDate(value) ? 0 : value;
}

template <typename Item>
void takeFields(Item &item, const GCalendarFeedReader::Entry &entry, const GCalendarSyncDown::Times &times,
                const QString &formatContent)
{
    item.Title = entry.title;
    item.Content = entry.content;
    item.Environment = entry.where;
    item.BeginDT = times.begin;
    item.EndDT = times.end;
    item.FormatContent = formatContent;
}

// A calendar item takes the event's rule. An item of our own keeps its rule
// when the event has none: the upload sends a series as its first occurrence,
// and that must not cost the series its rule on the way back. An occurrence
// split off a series (EventType above 1) keeps what it is.
void takeRule(TCalendar &item, const GCalendarSyncDown::Times &times, bool isNew)
{
    if (!isNew && (item.EventType > 1 || times.rule.isEmpty()))
        return;
    item.EventType = times.rule.isEmpty() ? 0 : 1;
    item.RecurrenceInfo = times.rule.toUtf8();
}

void takeRule(TTask &, const GCalendarSyncDown::Times &, bool)
{
}

template <typename Item>
void fileUnderSyncProject(Item &item)
{
    item.ProjectID = kProjectId;
    item.ProjectName = kProjectName;
}

struct TaskKind
{
    using Item = TTask;
    static void get(IDataInterface &data, TTask &task, const QString &id) { data.GetTask(task, id); }
    static QString id(const TTask &task) { return task.TaskID; }
    static void init(IDataInterface &data, TTask &task, qint8 itemType) { data.InitTask(itemType == 4, task); }
    static bool isOfKind(const TTask &task, qint8 itemType) { return task.IsConsign == (itemType == 4); }
    static QString title(const TTask &task) { return task.Title; }
    static bool save(IDataInterface &data, const TTask &task, QString &error) { return data.SaveTask(task, error); }
};

struct CalendarKind
{
    using Item = TCalendar;
    static void get(IDataInterface &data, TCalendar &item, const QString &id) { data.GetCalendar(item, id); }
    static QString id(const TCalendar &item) { return item.CalendarID; }
    static void init(IDataInterface &data, TCalendar &item, qint8) { data.InitCalendar(item); }
    static bool isOfKind(const TCalendar &, qint8 itemType) { return itemType == 5; }
    static QString title(const TCalendar &item) { return item.Title; }
    static bool save(IDataInterface &data, const TCalendar &item, QString &error) { return data.SaveCalendar(item, error); }
};

} // namespace

const QString GCalendarSyncDown::kNoCalendars = QStringLiteral("获取Google日历名称出错，请确认是否创建了日历名称");

void GCalendarSyncDown::runPasses()
{
    reportOverall(0);
    login();
    reportOverall(25);
    reportStatus(QStringLiteral("正在读取日历列表…"));
    QStringList calendarIds;
    QString error;
    if (!GetGCalendarIDs(token(), calendarIds, &error)) {
        checkpoint();
        // No calendar at all is the user's to mend; a failed request is the network's.
        fail(error.isEmpty() || error == QStringLiteral("没有找到Google日历")
                 ? kNoCalendars
                 : QStringLiteral("读取Google日历列表出错：%1").arg(error));
    }
    reportOverall(50);
    // Made only once the service answered, so that a refused login changes nothing.
    inTransaction([this] {
        m_data.EnsureGCalendarProject();
        return true;
    });

    const int n = int(calendarIds.size());
    for (int k = 1; k <= n; ++k) {
        checkpoint();
        reportPass(0);
        reportStatus(QStringLiteral("正在下载第%1个日历…").arg(k));
        const QString &calendarId = calendarIds[k - 1];
        QStringList entries;
        m_feedTitles.clear();
        // An empty calendar gives false without a reason; anything else is a failure.
        if (!GetGCalendarEntries(token(), calendarId, m_options.all, entries, rangeBegin(), periodEnd(), &error)
            && !error.isEmpty())
            fail(QStringLiteral("读取Google日历“%1”出错：%2").arg(calendarId, error));
        const int m = int(entries.size());
        for (int j = 1; j <= m; ++j) {
            passStep(j, m);
            handleEntry(entries[j - 1], calendarId);
        }
        passStep(m + 1, m);
        reportOverall(50 + 50 * k / n);
    }
    dropItemFiles();
}

void GCalendarSyncDown::handleEntry(const QString &entryText, const QString &calendarId)
{
    GCalendarFeedReader::Entry entry;
    QString error;
    if (!GCalendarFeedReader::readEntry(entryText, entry, error) || entry.uid.isEmpty())
        return;
    Times times;
    if (entry.recurrence.isEmpty()) {
        times.begin = eventTime(entry.startTime);
        times.end = eventTime(entry.endTime);
        // A day without a time of day is an all-day event on that day.
        if (GCalendarTime::isDate(entry.startTime) && times.end <= times.begin)
            times.end = DateTimeUtils::addDays(times.begin, 1);
    } else if (!GCalendarRecurrence::read(entry.recurrence, times.begin, times.end, times.rule)) {
        notice(QStringLiteral("“%1”是重复日程，它的重复规则无法读出，没有同步到本地").arg(entry.title));
        return;
    }
    // A rule the calendar cannot expand in reasonable time is not stored:
    // every view of the calendar would pay for it.
    if (!times.rule.isEmpty()
        && !RecurrenceRuleCheck::failure(RecurrenceInfo::fromText(times.rule).rule(), DateTimeUtils::toDate(times.begin))
                .isEmpty()) {
        notice(QStringLiteral("“%1”是重复日程，它的重复规则无法使用，没有同步到本地").arg(entry.title));
        return;
    }

    // One id twice in a feed (a service that gave an id out again) cannot
    // tell which event the local item stands for; the first one is taken.
    const auto seen = m_feedTitles.constFind(entry.uid);
    if (seen != m_feedTitles.cend()) {
        notice(QStringLiteral("Google日历“%1”中的“%2”和“%3”使用同一个日程标识%4，“%3”没有同步到本地")
                   .arg(calendarId, *seen, entry.title, entry.uid));
        return;
    }
    m_feedTitles.insert(entry.uid, entry.title);

    QString itemId;
    qint8 itemType = -1;
    const bool mapped = m_data.GetGCalendarItem(entry.uid, itemId, itemType);
    const QString formatContent = richTextFile(entry.content);
    if (mapped && (itemType == 3 || itemType == 4) && !times.rule.isEmpty()) {
        notice(QStringLiteral("“%1”是重复日程，对应的本地任务不能重复，没有更新").arg(entry.title));
    } else if (mapped && (itemType == 3 || itemType == 4)) {
        if (updateMapped<TaskKind>(entry, times, itemId, itemType, formatContent))
            ++m_counts.updatedTasks;
    } else if (mapped && itemType == 5) {
        if (updateMapped<CalendarKind>(entry, times, itemId, itemType, formatContent))
            ++m_counts.updatedCalendars;
    } else if (!mapped) {
        inTransaction([&] {
            TCalendar calendar;
            m_data.InitCalendar(calendar);
            TSyncGCalendar map;
            m_data.InitSyncGCalendar(map);
            map.JovID = calendar.CalendarID;
            map.JovType = 5;
            map.EntryID = entry.uid;
            map.UserID = calendarId;
            if (!m_data.SaveSyncGCalendar(map, error))
                fail(error);
            takeFields(calendar, entry, times, formatContent);
            takeRule(calendar, times, true);
            fileUnderSyncProject(calendar);
            if (!m_data.SaveCalendar(calendar, error))
                fail(error);
            return true;
        });
        ++m_counts.newCalendars;
    }
}

template <typename Kind>
bool GCalendarSyncDown::updateMapped(const GCalendarFeedReader::Entry &entry, const Times &times, const QString &itemId,
                                     qint8 itemType, const QString &formatContent)
{
    bool done = false;
    inTransaction([&] {
        QString error;
        typename Kind::Item item;
        Kind::get(m_data, item, itemId);
        const bool isNew = Kind::id(item).isEmpty();
        if (!isNew && !Kind::isOfKind(item, itemType)) {
            // The map row and the item disagree: the event is not written
            // into an item of another kind.
            notice(QStringLiteral("“%1”对应的本地项目“%2”类型不符，没有更新").arg(entry.title, Kind::title(item)));
            return false;
        }
        if (isNew) {
            // Deleted here: the event comes back only when asked for, as a
            // new item of the same kind that takes over the old map row.
            if (!m_options.recreate)
                return false;
            Kind::init(m_data, item, itemType);
            TSyncGCalendar map;
            m_data.GetSyncGCalendar(entry.uid, map);
            map.JovID = Kind::id(item);
            if (!m_data.SaveSyncGCalendar(map, error))
                fail(error);
        }
        takeFields(item, entry, times, formatContent);
        takeRule(item, times, isNew);
        fileUnderSyncProject(item);
        if (!Kind::save(m_data, item, error))
            fail(error);
        done = true;
        return true;
    });
    return done;
}
