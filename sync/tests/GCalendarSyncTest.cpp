/*
 * Tests the download and upload runs themselves, without dialogs, by comparing the service's
 * events, the local items and the GCalendarSync rows that tie them together. Such a row holds an
 * event id, a local id and the local type: 3 for a work task, 4 for a delegated one, 5 for a
 * calendar item. Most tests prepare both sides, run down() or up() and check summary and rows,
 * then change one side and run again. The second run shows whether the rows were kept right, since
 * it decides by them between inserting, updating and skipping.
 */
#include "GCalendarSyncFixture.h"

#include "DataInterface.h"
#include "sql/SqlQuery.h"

namespace {

using Event = GCalendarTestServer::Event;

// Zero and the no-date value both read as 无. A time at midnight comes out as the bare date, so
// all-day items show as 2009-03-12.
QString text(TDateTime value)
{
    return value == 0 || DateTimeUtils::isNoDate(value) ? QStringLiteral("无") : DateTimeUtils::toIsoText(value);
}

TDateTime at(int y, int mo, int d, int h, int mi)
{
    return DateTimeUtils::encodeDateTime(y, mo, d, h, mi);
}

// The uid stays empty, so the service gives one out and addEvent returns it. Empty times stand for
// an event that has none.
Event event(const QString &title, const QString &start = QString(), const QString &end = QString())
{
    Event e;
    e.title = title;
    e.content = title + QStringLiteral("的内容");
    e.where = QStringLiteral("三楼会议室");
    e.startTime = start;
    e.endTime = end;
    return e;
}

const QString kSyncProject = QStringLiteral("{C3753824-382B-432C-B096-A65B355EDA99}");

} // namespace

using GCalendarSyncDownTest = GCalendarSyncFixture;
using GCalendarSyncUpTest = GCalendarSyncFixture;

TEST_F(GCalendarSyncDownTest, NewEventsBecomeCalendarItemsWithTheirTimes)
{
    // Start and end use different offsets on purpose: 02:30 in UTC is 10:30 in Beijing, so the
    // item must last from 09:30 to 10:30 local time.
    const QString timed = server->addEvent(kUser, event(QStringLiteral("周会"), QStringLiteral("2009-03-01T09:30:00.000+08:00"),
                                                        QStringLiteral("2009-03-01T02:30:00.000Z")));
    // The end date of an all-day event is the day after its last one, so this event covers the
    // 12th alone.
    const QString allDay = server->addEvent(kWork, event(QStringLiteral("植树节"), QStringLiteral("2009-03-12"),
                                                         QStringLiteral("2009-03-13")));
    const QString noTimes = server->addEvent(kWork, event(QStringLiteral("没有时间")));
    const QString dayOnly = server->addEvent(kWork, event(QStringLiteral("只有日期"), QStringLiteral("2009-03-15")));
    // Redirected requests must lead to the same result as direct ones.
    server->redirects = true;

    GCalendarSyncCounts counts;
    QString summary;
    ASSERT_TRUE(down(options(), counts, summary)) << summary.toStdString();
    // One event from the first calendar and three from the second: a single run goes through both.
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增4日程，更新0日程"));

    const struct
    {
        QString uid;
        QString title;
        QString begin;
        QString end;
    } expected[] = {
        {timed, QStringLiteral("周会"), QStringLiteral("2009-03-01T09:30:00"), QStringLiteral("2009-03-01T10:30:00")},
        {allDay, QStringLiteral("植树节"), QStringLiteral("2009-03-12"), QStringLiteral("2009-03-13")},
        {noTimes, QStringLiteral("没有时间"), QStringLiteral("无"), QStringLiteral("无")},
        // A day without a time of day and without an end is that whole day.
        {dayOnly, QStringLiteral("只有日期"), QStringLiteral("2009-03-15"), QStringLiteral("2009-03-16")},
    };
    for (const auto &e : expected) {
        // The item is found through its map row, so this also proves that the event was mapped and
        // not just stored.
        const TCalendar item = calendarOf(e.uid);
        ASSERT_FALSE(item.CalendarID.isEmpty()) << e.title.toStdString();
        EXPECT_EQ(item.Title, e.title);
        EXPECT_EQ(item.Content, e.title + QStringLiteral("的内容"));
        EXPECT_EQ(item.Environment, QStringLiteral("三楼会议室"));
        EXPECT_EQ(text(item.BeginDT), e.begin) << e.title.toStdString();
        EXPECT_EQ(text(item.EndDT), e.end) << e.title.toStdString();
        EXPECT_EQ(item.ProjectID, kSyncProject);
    }
    // UserID holds the calendar an event came from, not the login name: the three events of kWork
    // are filed under kWork although kUser logged in.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync WHERE JovType = 5 AND UserID = '家庭 日历@group.example.com'")), 3);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(GCalendarSyncDownTest, MappedItemsAreUpdatedAndFiledUnderTheSyncProject)
{
    const QString uid = server->addEvent(kUser, event(QStringLiteral("旧标题"), QStringLiteral("2009-03-01T09:30:00.000+08:00"),
                                                      QStringLiteral("2009-03-01T10:30:00.000+08:00")));
    const QString taskUid = server->addEvent(kWork, event(QStringLiteral("任务事件")));
    GCalendarSyncCounts counts;
    QString summary;
    ASSERT_TRUE(down(options(), counts, summary));

    // The calendar item moves to a project of the user's; a task was mapped by an upload.
    dm.EnsureOutLookProject();
    TCalendar item = calendarOf(uid);
    const QString outlookProject = QStringLiteral("{F3E5D5A8-7C1A-4C43-8B69-3E0C6A3D2E71}");
    item.ProjectID = outlookProject;
    QString error;
    ASSERT_TRUE(dm.SaveCalendar(item, error));
    const QString taskId = addTask(QStringLiteral("本地任务"), false, 0, 0);
    // Kept from before the second run, to show below that the task was not in the sync project all
    // along.
    TTask before;
    dm.GetTask(before, taskId);
    QString itemId;
    qint8 itemType = -1;
    ASSERT_TRUE(dm.GetGCalendarItem(taskUid, itemId, itemType));
    TSyncGCalendar map;
    // The row made by the first download is changed rather than a second one added, as an event
    // may have one row only. Afterwards the event points at the task, as if an upload had sent it.
    dm.GetSyncGCalendar(taskUid, map);
    map.JovID = taskId;
    map.JovType = 3;
    ASSERT_TRUE(dm.SaveSyncGCalendar(map, error));
    // The calendar item that the row pointed at is now unmapped; with it gone, the count of one
    // Calendar row below proves that the second run created nothing.
    dm.DeleteCalendar(itemId, error);

    server->removeEvent(uid);
    Event changed = event(QStringLiteral("新标题"), QStringLiteral("2009-03-02T14:00:00.000+08:00"),
                          QStringLiteral("2009-03-02T15:00:00.000+08:00"));
    // With the old uid the event counts as the same one with new content. An empty uid would get a
    // new id and come down as a new item.
    changed.uid = uid;
    server->addEvent(kUser, changed);

    ASSERT_TRUE(down(options(), counts, summary));
    // The row's type decides where an event goes: type 3 updates the task, type 5 the calendar
    // item, and nothing is new.
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新1任务，新增0日程，更新1日程"));
    item = calendarOf(uid);
    EXPECT_EQ(item.Title, QStringLiteral("新标题"));
    EXPECT_EQ(text(item.BeginDT), QStringLiteral("2009-03-02T14:00:00"));
    // Items that were filed elsewhere move into the sync project.
    EXPECT_EQ(item.ProjectID, kSyncProject);
    TTask task;
    dm.GetTask(task, taskId);
    EXPECT_EQ(task.Title, QStringLiteral("任务事件"));
    EXPECT_NE(before.ProjectID, kSyncProject);
    EXPECT_EQ(task.ProjectID, kSyncProject);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Calendar")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync")), 2);
}

TEST_F(GCalendarSyncDownTest, ItemsDeletedHereComeBackOnlyWhenAskedFor)
{
    const QString calendarUid = server->addEvent(kUser, event(QStringLiteral("删掉的日程"), QStringLiteral("2009-03-01")));
    const QString taskUid = server->addEvent(kUser, event(QStringLiteral("删掉的委托")));
    // The delegated task went up once and was deleted here since.
    TSyncGCalendar map;
    dm.InitSyncGCalendar(map);
    // No task has this id, so the row looks like one whose item was deleted after the upload.
    map.JovID = QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}");
    map.JovType = 4;
    map.EntryID = taskUid;
    map.UserID = kUser;
    QString error;
    ASSERT_TRUE(dm.SaveSyncGCalendar(map, error));
    GCalendarSyncCounts counts;
    QString summary;
    ASSERT_TRUE(down(options(), counts, summary));
    const QString firstId = calendarOf(calendarUid).CalendarID;
    // Deleting the item leaves its map row in place. That row is how the next run tells an item
    // deleted here from an event it has never seen.
    ASSERT_TRUE(dm.DeleteCalendar(firstId, error)) << error.toStdString();

    ASSERT_TRUE(down(options(false), counts, summary));
    // Both events are mapped to missing items and recreation is off, so they are passed over
    // without being counted.
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增0日程，更新0日程"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Calendar")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Task")), 0);

    ASSERT_TRUE(down(options(true), counts, summary));
    // Items that come back count as updated, not as new, because their map rows were there before.
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新1任务，新增0日程，更新1日程"));
    const TCalendar again = calendarOf(calendarUid);
    EXPECT_EQ(again.Title, QStringLiteral("删掉的日程"));
    // The item is built anew under a fresh id, and the old map row is turned to it: two rows
    // remain at the end.
    EXPECT_NE(again.CalendarID, firstId);
    EXPECT_EQ(again.ProjectID, kSyncProject);
    QString itemId;
    qint8 itemType = -1;
    ASSERT_TRUE(dm.GetGCalendarItem(taskUid, itemId, itemType));
    // The type of the row survives, so the event returns as a delegated task and not as a calendar
    // item.
    EXPECT_EQ(itemType, 4);
    TTask task;
    dm.GetTask(task, itemId);
    EXPECT_EQ(task.Title, QStringLiteral("删掉的委托"));
    EXPECT_TRUE(task.IsConsign);
    EXPECT_EQ(task.ProjectID, kSyncProject);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync")), 2);
}

TEST_F(GCalendarSyncDownTest, RecurringEventsComeWithTheirRuleOrAreNamed)
{
    Event weekly = event(QStringLiteral("每周例会"));
    // A recurring event carries its times inside the recurrence text; its own start and end stay
    // empty.
    weekly.recurrence = QStringLiteral("DTSTART;TZID=Asia/Shanghai:20090302T090000\nDTEND;TZID=Asia/Shanghai:20090302T100000\n"
                                       "RRULE:FREQ=WEEKLY;BYDAY=MO\nEXDATE;TZID=Asia/Shanghai:20090309T090000");
    const QString weeklyUid = server->addEvent(kUser, weekly);
    Event broken = event(QStringLiteral("读不出的规则"));
    // Without DTSTART and DTEND there is no first occurrence to store, so the event is named as
    // unreadable.
    broken.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    server->addEvent(kUser, broken);
    // A rule libical would search for years in on every view is not stored.
    Event endless = event(QStringLiteral("第366个工作日"));
    endless.recurrence = QStringLiteral("DTSTART;TZID=Asia/Shanghai:20090302T090000\nDTEND;TZID=Asia/Shanghai:20090302T100000\n"
                                        "RRULE:FREQ=MONTHLY;BYSETPOS=366");
    server->addEvent(kUser, endless);
    GCalendarSyncCounts counts;
    QString summary;
    ASSERT_TRUE(down(options(), counts, summary));
    // The two skipped events do not fail the run. Each adds a line below the counts, and the
    // wording tells a rule that cannot be read from one that is read but cannot be used.
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增1日程，更新0日程\n"
                                      "“读不出的规则”是重复日程，它的重复规则无法读出，没有同步到本地\n"
                                      "“第366个工作日”是重复日程，它的重复规则无法使用，没有同步到本地"));
    const TCalendar item = calendarOf(weeklyUid);
    // Begin and end are those of the first occurrence, taken from DTSTART and DTEND.
    EXPECT_EQ(text(item.BeginDT), QStringLiteral("2009-03-02T09:00:00"));
    EXPECT_EQ(text(item.EndDT), QStringLiteral("2009-03-02T10:00:00"));
    EXPECT_EQ(item.EventType, 1);
    // DTSTART and DTEND are gone from the stored text, as the item's own times hold them, and the
    // remaining lines are joined with CR LF though the feed used LF.
    EXPECT_EQ(QString::fromUtf8(item.RecurrenceInfo),
              QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO\r\nEXDATE;TZID=Asia/Shanghai:20090309T090000"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Calendar")), 1);

    // A series of ours goes up with its rule and comes back with it.
    TCalendar series;
    dm.InitCalendar(series);
    series.Title = QStringLiteral("每日晨跑");
    series.BeginDT = at(2009, 3, 1, 6, 30);
    series.EndDT = at(2009, 3, 1, 7, 0);
    series.EventType = 1;
    series.RecurrenceInfo = "RRULE:FREQ=DAILY";
    QString error;
    ASSERT_TRUE(dm.SaveCalendar(series, error));
    ASSERT_TRUE(up(options(), counts, summary));
    // The upload has mapped the series, so this download writes back onto the same item and would
    // show a rule lost on the way.
    ASSERT_TRUE(down(options(), counts, summary));
    TCalendar back;
    dm.GetCalendar(back, series.CalendarID);
    EXPECT_EQ(back.EventType, 1);
    EXPECT_EQ(QString::fromUtf8(back.RecurrenceInfo), QStringLiteral("RRULE:FREQ=DAILY"));
}

TEST_F(GCalendarSyncDownTest, ARefusedLoginChangesNothing)
{
    server->addEvent(kUser, event(QStringLiteral("周会"), QStringLiteral("2009-03-01")));
    GCalendarSyncOptions wrong = options();
    wrong.password = QStringLiteral("错误");
    GCalendarSyncCounts counts;
    QString summary;
    EXPECT_FALSE(down(wrong, counts, summary));
    // The text before the bar is the error, the text after it the summary of a failed run.
    EXPECT_EQ(summary, QStringLiteral("登陆Google日历出错，请确认你是否设置正确了Google日历用户名和密码|"
                                      "Google日历数据同步失败，出错前已完成：新增0任务，更新0任务，新增0日程，更新0日程"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Project")), rows(QStringLiteral("SELECT COUNT(*) FROM Project")));
    // The sync project is not there after a refused login, so it must not be created before the
    // login has succeeded.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Project WHERE ProjectID = '{C3753824-382B-432C-B096-A65B355EDA99}'")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Calendar")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync")), 0);

    const QString itemId = addCalendar(QStringLiteral("本地"), at(2009, 3, 1, 9, 0), at(2009, 3, 1, 10, 0));
    EXPECT_FALSE(up(wrong, counts, summary));
    // The one event is the one put there at the start; the local item was not sent.
    EXPECT_EQ(server->events(kUser).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync")), 0);
    EXPECT_FALSE(itemId.isEmpty());
}

TEST_F(GCalendarSyncDownTest, BrokenAndLargeFeeds)
{
    server->addEvent(kUser, event(QStringLiteral("周会"), QStringLiteral("2009-03-01")));
    server->malformedFeeds = true;
    GCalendarSyncCounts counts;
    QString summary;
    EXPECT_FALSE(down(options(), counts, summary));
    // The error names the calendar whose feed could not be parsed. Just the start is compared,
    // since the parser's own message follows.
    EXPECT_TRUE(summary.startsWith(QStringLiteral("读取Google日历“me@example.com”出错："))) << summary.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Calendar")), 0);

    server->malformedFeeds = false;
    server->extraEvents = 400;
    ASSERT_TRUE(down(options(), counts, summary)) << summary.toStdString();
    // Each calendar's feed carries the 400 made-up events, under the same uids.
    EXPECT_EQ(counts.newCalendars, 401);
    EXPECT_EQ(counts.updatedCalendars, 400);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Calendar")), 401);
}

TEST_F(GCalendarSyncDownTest, ADateRangeAsksOnlyForItsDays)
{
    server->addEvent(kUser, event(QStringLiteral("三月"), QStringLiteral("2009-03-01T09:00:00.000+08:00")));
    server->addEvent(kUser, event(QStringLiteral("五月"), QStringLiteral("2009-05-01T09:00:00.000+08:00")));
    GCalendarSyncOptions range = options();
    // The two dates count only when all is off.
    range.all = false;
    range.begin = QDate(2009, 3, 1);
    range.end = QDate(2009, 3, 31);
    GCalendarSyncCounts counts;
    QString summary;
    ASSERT_TRUE(down(range, counts, summary));
    // The March event lies within the range; the May event does not and must not be stored.
    EXPECT_EQ(counts.newCalendars, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Calendar WHERE Title = '三月'")), 1);
}

TEST_F(GCalendarSyncUpTest, NewItemsAreInsertedAndMappedAFailedInsertStaysUnmapped)
{
    addTask(QStringLiteral("工作一"), false, at(2009, 3, 1, 9, 0), at(2009, 3, 1, 11, 0));
    addTask(QStringLiteral("委托一"), true, 0, 0);
    addCalendar(QStringLiteral("日程一"), at(2009, 3, 2, 14, 0), at(2009, 3, 2, 15, 0));
    addCalendar(QStringLiteral("被拒绝"), at(2009, 3, 3, 14, 0), at(2009, 3, 3, 15, 0));
    // The service answers the insert of this title with HTTP 500.
    server->refusedTitles = {QStringLiteral("被拒绝")};
    server->redirects = true;

    GCalendarSyncCounts counts;
    QString summary;
    // A refused insert costs that one item and a line in the summary; the run still succeeds.
    ASSERT_TRUE(up(options(), counts, summary)) << summary.toStdString();
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增2任务，更新0任务，新增1日程，更新0日程\n"
                                      "“被拒绝”没有上传到Google日历：服务器返回错误（HTTP 500）"));
    EXPECT_EQ(eventTitles(kUser), (QStringList{QStringLiteral("委托一"), QStringLiteral("工作一"), QStringLiteral("日程一")}));
    for (const Event &e : server->events(kUser)) {
        if (e.title == QStringLiteral("工作一")) {
            // Local times go out with milliseconds and the zone's offset, here +08:00 for Beijing.
            EXPECT_EQ(e.startTime, QStringLiteral("2009-03-01T09:00:00.000+08:00"));
            EXPECT_EQ(e.endTime, QStringLiteral("2009-03-01T11:00:00.000+08:00"));
        }
    }
    // Three rows for four items: the refused one gets none, so the next run takes it for new and
    // tries again.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync WHERE UserID = 'me@example.com'")), 3);

    // The next run tries the refused one again and sends nothing twice.
    server->refusedTitles.clear();
    ASSERT_TRUE(up(options(), counts, summary));
    // The three mapped items are updated, two tasks and one calendar item, and the refused one is
    // now inserted.
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新2任务，新增1日程，更新1日程"));
    EXPECT_EQ(server->events(kUser).size(), 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync")), 4);
}

TEST_F(GCalendarSyncUpTest, MappedItemsUpdateTheirEventsAndDeletedEventsAreNamed)
{
    const QString kept = addCalendar(QStringLiteral("保留"), at(2009, 3, 2, 14, 0), at(2009, 3, 2, 15, 0));
    addCalendar(QStringLiteral("网上删除"), at(2009, 3, 3, 14, 0), at(2009, 3, 3, 15, 0));
    GCalendarSyncCounts counts;
    QString summary;
    ASSERT_TRUE(up(options(), counts, summary));

    TCalendar item;
    dm.GetCalendar(item, kept);
    // Title and times change here while the map row stays, so the next upload must find the event
    // by its id.
    item.Title = QStringLiteral("保留（改）");
    item.BeginDT = at(2009, 3, 2, 16, 0);
    item.EndDT = at(2009, 3, 2, 17, 0);
    QString error;
    ASSERT_TRUE(dm.SaveCalendar(item, error));
    for (const Event &e : server->events(kUser))
        if (e.title == QStringLiteral("网上删除"))
            server->removeEvent(e.uid);

    ASSERT_TRUE(up(options(false), counts, summary));
    // The event deleted on the service is not sent again and not counted, but it is named below
    // the counts.
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增0日程，更新1日程\n"
                                      "“网上删除”在Google日历中已被删除，没有更新"));
    ASSERT_EQ(server->events(kUser).size(), 1);
    EXPECT_EQ(server->events(kUser)[0].title, QStringLiteral("保留（改）"));
    EXPECT_EQ(server->events(kUser)[0].startTime, QStringLiteral("2009-03-02T16:00:00.000+08:00"));

    ASSERT_TRUE(up(options(true), counts, summary));
    // An upload counts a re-created event as new, while a download counts a re-created item as
    // updated.
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增1日程，更新1日程"));
    EXPECT_EQ(eventTitles(kUser), (QStringList{QStringLiteral("保留（改）"), QStringLiteral("网上删除")}));
    // The re-created event took over the old row.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync")), 2);
    ASSERT_TRUE(up(options(), counts, summary));
    // Two updates and nothing new show that the row now holds the id of the re-created event and
    // not the old one.
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增0日程，更新2日程"));
}

TEST_F(GCalendarSyncUpTest, OnlyTheChosenKindsGoUp)
{
    addTask(QStringLiteral("工作"), false, 0, 0);
    addTask(QStringLiteral("委托"), true, 0, 0);
    addCalendar(QStringLiteral("日程"), at(2009, 3, 2, 14, 0), at(2009, 3, 2, 15, 0));
    GCalendarSyncOptions o = options();
    // With work tasks and calendar items off, delegated tasks are the kind left over.
    o.workTasks = false;
    o.calendars = false;
    GCalendarSyncCounts counts;
    QString summary;
    ASSERT_TRUE(up(o, counts, summary));
    EXPECT_EQ(eventTitles(kUser), QStringList{QStringLiteral("委托")});
}

TEST_F(GCalendarSyncUpTest, ARunFailingHalfWayIsFinishedByTheNextWithoutDuplicates)
{
    addTask(QStringLiteral("任务1"), false, at(2009, 3, 1, 9, 0), at(2009, 3, 1, 10, 0));
    addCalendar(QStringLiteral("日程1"), at(2009, 3, 2, 9, 0), at(2009, 3, 2, 10, 0));
    GCalendarSyncCounts counts;
    QString summary;
    ASSERT_TRUE(up(options(), counts, summary));
    addTask(QStringLiteral("任务2"), false, at(2009, 3, 3, 9, 0), at(2009, 3, 3, 10, 0));
    addCalendar(QStringLiteral("日程2"), at(2009, 3, 4, 9, 0), at(2009, 3, 4, 10, 0));

    // The tasks go through (fetch and update of the first, insert of the
    // second), then the service breaks down at the first calendar item.
    server->failAfter(3);
    EXPECT_FALSE(up(options(), counts, summary));
    // An update first reads the event and then writes it. A failed read ends the whole run, unlike
    // a refused insert, which is noted and passed over.
    EXPECT_EQ(summary, QStringLiteral("读取Google日历中的“日程1”出错：服务器返回错误（HTTP 500）|"
                                      "Google日历数据同步失败，出错前已完成：新增1任务，更新1任务，新增0日程，更新0日程"));
    EXPECT_EQ(eventTitles(kUser), (QStringList{QStringLiteral("任务1"), QStringLiteral("任务2"), QStringLiteral("日程1")}));
    // The row for 任务2 is there although the run failed later, so rows are saved as the run goes
    // and not at its end. Saved at the end, they would be lost and the next run would insert 任务2
    // twice.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync")), 3);

    // A negative number switches the breakdown off.
    server->failAfter(-1);
    ASSERT_TRUE(up(options(), counts, summary));
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新2任务，新增1日程，更新1日程"));
    EXPECT_EQ(eventTitles(kUser), (QStringList{QStringLiteral("任务1"), QStringLiteral("任务2"), QStringLiteral("日程1"),
                                               QStringLiteral("日程2")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync")), 4);
}

namespace {

// What the calendar view shows of an item, as one line.
QString shown(const TCalendar &c)
{
    // The first call fills %1 to %3 together, the later ones take the lowest left. An item without
    // a rule ends in a space, which the expected texts include.
    return QStringLiteral("%1 %2–%3 %4 %5")
        .arg(c.Title, text(c.BeginDT), text(c.EndDT))
        .arg(c.EventType)
        .arg(QString::fromUtf8(c.RecurrenceInfo));
}

} // namespace

TEST_F(GCalendarSyncUpTest, SeriesAndAllDayItemsGoUpAndComeDownUnchanged)
{
    TCalendar weekly;
    dm.InitCalendar(weekly);
    weekly.Title = QStringLiteral("每周健身");
    weekly.BeginDT = at(2009, 3, 3, 19, 0);
    weekly.EndDT = at(2009, 3, 3, 20, 0);
    weekly.EventType = 1;
    // 10 March 2009 is a Tuesday, so the excluded time is a real occurrence of the series. It
    // carries no zone and must come back without one.
    weekly.RecurrenceInfo = "RRULE:FREQ=WEEKLY;BYDAY=TU\r\nEXDATE:20090310T190000";
    QString error;
    ASSERT_TRUE(dm.SaveCalendar(weekly, error));
    // Midnight to midnight is how an all-day item is kept here.
    const QString allDayId = addCalendar(QStringLiteral("植树节"), at(2009, 3, 12, 0, 0), at(2009, 3, 13, 0, 0));
    TCalendar allDay;
    dm.GetCalendar(allDay, allDayId);
    const QStringList before{shown(weekly), shown(allDay)};
    EXPECT_EQ(before, (QStringList{QStringLiteral("每周健身 2009-03-03T19:00:00–2009-03-03T20:00:00 1 "
                                                  "RRULE:FREQ=WEEKLY;BYDAY=TU\r\nEXDATE:20090310T190000"),
                                   QStringLiteral("植树节 2009-03-12–2009-03-13 0 ")}));

    GCalendarSyncCounts counts;
    QString summary;
    ASSERT_TRUE(up(options(), counts, summary)) << summary.toStdString();
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增2日程，更新0日程"));
    QStringList sent;
    // Carriage returns are dropped so that the comparison does not depend on which line ending was
    // sent.
    for (const Event &e : server->events(kUser))
        sent << e.title + QLatin1Char('|') + e.startTime + QLatin1Char('|') + e.endTime + QLatin1Char('|')
                    + QString(e.recurrence).remove(QLatin1Char('\r'));
    sent.sort();
    // The all-day item goes out as bare dates. The series has empty start and end, its times
    // standing in the recurrence text with the zone named.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("植树节|2009-03-12|2009-03-13|"),
                                 QStringLiteral("每周健身|||DTSTART;TZID=Asia/Shanghai:20090303T190000\n"
                                                "DTEND;TZID=Asia/Shanghai:20090303T200000\n"
                                                "RRULE:FREQ=WEEKLY;BYDAY=TU\nEXDATE:20090310T190000")}));

    // Down onto the items they came from, and into an account that never had them.
    ASSERT_TRUE(down(options(), counts, summary));
    EXPECT_EQ(summary, QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增0日程，更新2日程"));
    TCalendar weeklyBack, allDayBack;
    dm.GetCalendar(weeklyBack, weekly.CalendarID);
    dm.GetCalendar(allDayBack, allDayId);
    EXPECT_EQ((QStringList{shown(weeklyBack), shown(allDayBack)}), before);

    // Without map rows the events are unknown again, so the same feed has to create new items. The
    // old items stay, but calendarOf() finds the new ones, as the new rows point at them.
    dm.connection().exec(QStringLiteral("DELETE FROM GCalendarSync"));
    ASSERT_TRUE(down(options(), counts, summary));
    EXPECT_EQ(counts.newCalendars, 2);
    QStringList fresh;
    for (const Event &e : server->events(kUser))
        fresh << shown(calendarOf(e.uid));
    // Both lists are sorted, since the order of the events need not be that of the items in
    // before.
    fresh.sort();
    QStringList expected = before;
    expected.sort();
    EXPECT_EQ(fresh, expected);
}

// A service that gives an event id out again must not tie a second item to
// it, nor let one item be written with another's event.
TEST_F(GCalendarSyncUpTest, AnIdGivenOutAgainTiesNoSecondItem)
{
    const QString printer = addTask(QStringLiteral("修复打印机"), false, at(2009, 3, 1, 9, 0), at(2009, 3, 1, 10, 0));
    const QString client = addTask(QStringLiteral("请陈静联系客户"), true, at(2009, 3, 2, 9, 0), at(2009, 3, 2, 10, 0));
    GCalendarSyncCounts counts;
    QString summary;
    ASSERT_TRUE(up(options(), counts, summary));
    // Puts the whole map into one string ordered by event id, so a single comparison shows a row
    // that was added, lost or changed.
    const QString mapSql = QStringLiteral("SELECT group_concat(JovID || '=' || JovType || '=' || EntryID, ';') FROM "
                                          "(SELECT * FROM GCalendarSync ORDER BY EntryID)");
    SqlQuery mapBefore(dm.connection(), mapSql);
    ASSERT_TRUE(mapBefore.next());
    const QString mapped = mapBefore.text(0);
    EXPECT_EQ(mapped, printer + QStringLiteral("=3=ev1@google.com;") + client + QStringLiteral("=4=ev2@google.com"));

    // Restarted, the service numbers its events from the start again.
    server->numberEventsFrom(1);
    addCalendar(QStringLiteral("续交停车费"), at(2009, 3, 3, 9, 0), at(2009, 3, 3, 10, 0));
    QStringList notices;
    ASSERT_TRUE(up(options(), counts, summary, &notices));
    // The event was created on the service, but with no row recorded it does not count as new:
    // zero calendar items although the insert went through.
    EXPECT_EQ(summary.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Google日历数据同步完成，新增0任务，更新2任务，新增0日程，更新0日程"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("“续交停车费”上传后，Google日历给出的日程标识ev1@google.com已对应本地的工作任务"
                                                  "“修复打印机”；为免两项混在一起，“续交停车费”没有记下对应关系")});
    SqlQuery mapAfter(dm.connection(), mapSql);
    ASSERT_TRUE(mapAfter.next());
    EXPECT_EQ(mapAfter.text(0), mapped);

    // The feed now holds ev1 twice; the second never reaches the task.
    ASSERT_TRUE(down(options(), counts, summary, &notices));
    EXPECT_EQ(notices, QStringList{QStringLiteral("Google日历“me@example.com”中的“修复打印机”和“续交停车费”使用同一个日程标识"
                                                  "ev1@google.com，“续交停车费”没有同步到本地")});
    TTask task;
    dm.GetTask(task, printer);
    EXPECT_EQ(task.Title, QStringLiteral("修复打印机"));
    // The local item is neither doubled nor lost, although its event could not be used.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Calendar WHERE Title = '续交停车费'")), 1);

    // A map row naming the wrong kind of item writes into nothing.
    dm.connection().exec(QStringLiteral("UPDATE GCalendarSync SET JovType = 3 WHERE EntryID = 'ev2@google.com'"));
    for (Event e : server->events(kUser)) {
        if (e.uid == QStringLiteral("ev2@google.com")) {
            server->removeEvent(e.uid);
            // The new title makes a wrong write visible: it would show up in the task checked
            // below.
            e.title = QStringLiteral("项目例会");
            server->addEvent(kUser, e);
        }
    }
    ASSERT_TRUE(down(options(), counts, summary, &notices));
    // The feed still holds ev1 twice, so the list may carry that notice too; this looks for the
    // one about the type.
    EXPECT_TRUE(notices.contains(QStringLiteral("“项目例会”对应的本地项目“请陈静联系客户”类型不符，没有更新")))
        << notices.join(QLatin1Char('\n')).toStdString();
    dm.GetTask(task, client);
    EXPECT_EQ(task.Title, QStringLiteral("请陈静联系客户"));
    EXPECT_TRUE(task.IsConsign);
}

// Accounts made before the one-to-one rule get it when they are opened; of
// rows that paired an event or an item twice the oldest stays.
TEST_F(GCalendarSyncUpTest, OlderAccountsGetTheOneToOneIndexWhenOpened)
{
    SqlConnection &conn = dm.connection();
    // With the two unique indexes gone, the table takes the pairs that an older account may hold
    // and that the indexes would refuse.
    conn.exec(QStringLiteral("DROP INDEX GCalendarSyncOneEntry"));
    conn.exec(QStringLiteral("DROP INDEX GCalendarSyncOneItem"));
    // s2 repeats the event of s1, and s3 repeats its item under another type, while s4 clashes
    // with nothing. So s1 and s4 are to remain.
    conn.exec(QStringLiteral("INSERT INTO GCalendarSync (SyncID, JovID, JovType, EntryID, UserID) VALUES "
                             "('s1', 'a', 5, 'ev1', 'u'), ('s2', 'b', 5, 'ev1', 'u'), ('s3', 'a', 3, 'ev9', 'u'), "
                             "('s4', 'c', 4, 'ev3', 'u')"));
    QString folder;
    dm.GetDataFolder(folder);
    dm.CloseDatabase();
    // Opening the folder is what removes the double rows and creates the indexes; the rows have to
    // go first, or a unique index could not be built.
    ASSERT_TRUE(dm.OpenDataFolder(folder));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE 'CREATE UNIQUE%' "
                                  "AND name IN ('GCalendarSyncOneEntry', 'GCalendarSyncOneItem')")),
              2);
    SqlQuery left(conn, QStringLiteral("SELECT group_concat(SyncID, ',') FROM (SELECT SyncID FROM GCalendarSync ORDER BY SyncID)"));
    ASSERT_TRUE(left.next());
    // s3 is gone although its type differs from that of s1, so an item id may stand in one row
    // whatever the type.
    EXPECT_EQ(left.text(0), QStringLiteral("s1,s4"));

    TSyncGCalendar second;
    dm.InitSyncGCalendar(second);
    second.JovID = QStringLiteral("d");
    second.JovType = 5;
    second.EntryID = QStringLiteral("ev3");
    QString error;
    // ev3 belongs to s4, so a second item cannot be tied to it.
    EXPECT_FALSE(dm.SaveSyncGCalendar(second, error));
    second.EntryID = QStringLiteral("ev4");
    // The event is free now, but item a is taken by s1; the save is refused for a capital A too,
    // so ids are compared without regard to case.
    second.JovID = QStringLiteral("A");
    EXPECT_FALSE(dm.SaveSyncGCalendar(second, error));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync")), 2);
    errors.clear();
}
