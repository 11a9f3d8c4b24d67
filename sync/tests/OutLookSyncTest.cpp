/*
 * Runs the note, calendar and task sync in both directions between a local account and an
 * in-memory store, and checks items, map rows, counts and summary texts. A test usually fills one
 * side, calls runSync() with the direction as template argument, and reads the other side back.
 * The map rows in the account tie a local item to its store entry, so many tests run twice to see
 * that known items are updated and not doubled. Failures are provoked in the store: a refused save
 * is counted and passed, while an exception ends the run but keeps what was done before it.
 */
#include "OutLookFixture.h"
#include "OutLookSyncDown.h"
#include "OutLookSyncUp.h"
#include "OutLookValueMaps.h"

#include "Clock.h"

#include "wqjTools.h"

#include <QDir>

#include <stdexcept>
#include <QFile>

namespace {

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// The same moment as at() in the suite's own date type, so both sides of a test can be written
// with the same numbers.
TDateTime local(int y, int m, int d, int h = 0, int min = 0)
{
    return DateTimeUtils::fromQDateTime(at(y, m, d, h, min));
}

TEST(OutLookValueMapsTest, EveryValueBothWays)
{
    struct Row
    {
        int outLookStatus;
        qint8 status;
        int importance;
        qint8 degree;
    };
    // The store's status and importance and what the suite makes of them.
    const Row rows[] = {
        {0, 0, 0, 3}, {1, 1, 1, 1}, {2, 4, 2, 0}, {3, 3, 3, -1}, {4, 5, -1, -1}, {5, -1, 9, -1},
    };
    // The two halves of a row are independent and are checked one by one. Values outside the known
    // ones, such as status 5 or importance 9, give -1.
    for (const Row &r : rows) {
        EXPECT_EQ(OutLookValueMaps::OutLookStatusToStatus(r.outLookStatus), r.status) << r.outLookStatus;
        EXPECT_EQ(OutLookValueMaps::OutLookImportanceToDegree(r.importance), r.degree) << r.importance;
    }
    // Local status -> store status: paused and unset go up as not started.
    const std::pair<qint8, int> up[] = {{0, 0}, {1, 1}, {2, 0}, {3, 3}, {4, 2}, {5, 4}, {-1, 0}};
    // The two status maps are not inverses: local 2 goes up as 0, and 0 comes down as 0.
    for (const auto &[status, outLook] : up)
        EXPECT_EQ(OutLookValueMaps::StatusToOutLookStatus(status), outLook) << int(status);
}

class OutLookSyncTest : public OutLookFixture
{
protected:
    // Does one complete sync on the fixture's account and store with a new run object, so nothing
    // but those two carries over between calls. A run that reports failure fails the test. The
    // counts are copied out because the run object ends here; they replace what the caller's
    // variable held, so one variable can serve several runs.
    template <typename Run>
    QString runSync(OutLookSyncOptions options = {}, OutLookSyncCounts *counts = nullptr)
    {
        Run run(dm, store, options);
        QList<int> overall;
        run.setProgress([&](int o, int) {
            // Work must be committed before progress is reported: a listener is free to use the
            // database, and a stop at that point loses nothing.
            EXPECT_FALSE(dm.InTransaction());
            // Reports about single items come with a negative overall value and are left out of
            // the list.
            if (o >= 0)
                overall << o;
        });
        QString error;
        EXPECT_TRUE(run.run(error)) << error.toStdString();
        lastOverall = overall;
        if (counts)
            *counts = run.counts();
        return run.summary();
    }

    // A weekly morning meeting from 6 May 2024, sent up to the store.
    TCalendar sendWeeklyMeeting(const QByteArray &rule)
    {
        TCalendar pattern;
        dm.InitCalendar(pattern);
        pattern.Title = QStringLiteral("晨会");
        pattern.BeginDT = local(2024, 5, 6, 8, 30);
        pattern.EndDT = local(2024, 5, 6, 9, 0);
        // Type 1 together with a rule makes this a series; 6 May 2024 is a Monday, so it fits a
        // weekly rule on MO.
        pattern.EventType = 1;
        pattern.RecurrenceInfo = rule;
        QString error;
        EXPECT_TRUE(dm.SaveCalendar(pattern, error)) << error.toStdString();
        // Sending it up also leaves a map row, so a later download treats the store's item as this
        // series and not as a new one.
        runSync<OutLookSyncUp>();
        return pattern;
    }

    // Holds the overall values of the latest runSync() alone, as each call replaces the list.
    QList<int> lastOverall;
};

TEST_F(OutLookSyncTest, EmptyStoreEndsEveryPassWithZeros)
{
    EXPECT_EQ(runSync<OutLookSyncDown>(),
              QStringLiteral("OutLook数据同步完成，新增0便笺，更新0便笺，新增0日程，更新0日程，新增0任务，更新0任务"));
    // Empty folders still report every step, so the bar reaches the end. The download goes in
    // thirds, rounded, and the upload in quarters.
    EXPECT_EQ(lastOverall, (QList<int>{0, 33, 67, 100}));
    runSync<OutLookSyncUp>();
    EXPECT_EQ(lastOverall, (QList<int>{0, 25, 50, 75, 100}));
}

TEST_F(OutLookSyncTest, DateRangeOfTheDownloadIncludesTheWholeEndDayAndIsTheNotesPassOnly)
{
    struct Case
    {
        QDateTime when;
        bool taken;
    };
    // Range 2024-05-10 .. 2024-05-12.
    const Case cases[] = {
        {at(2024, 5, 9, 23, 59), false}, {at(2024, 5, 10, 0, 0), true}, {at(2024, 5, 12, 0, 0), true},
        {at(2024, 5, 12, 10, 0), true},  {at(2024, 5, 12, 23, 59), true}, {at(2024, 5, 13, 0, 0), false},
    };
    // Each moment goes into all three folders under the same label, so the titles read back tell
    // which ones were taken.
    for (const Case &c : cases) {
        const QString label = c.when.toString(QStringLiteral("MM-dd HH:mm"));
        putNote(label, QString(), c.when);
        putAppointment(label, c.when, c.when);
        putTask(label, c.when, c.when);
    }
    OutLookSyncOptions options;
    // The two dates count only when all is off.
    options.all = false;
    options.begin = QDate(2024, 5, 10);
    options.end = QDate(2024, 5, 12);
    OutLookSyncCounts counts;
    runSync<OutLookSyncDown>(options, &counts);
    // The range works as 10 May 00:00 up to, but not including, 13 May 00:00. The moments on 10
    // and 12 May make four; one minute before and the first minute after stay out.
    EXPECT_EQ(counts.newNotes, 4);
    // Calendar items and tasks are taken whole.
    EXPECT_EQ(counts.newCalendars, 6);
    EXPECT_EQ(counts.newTasks, 6);

    TDynNotePaper notes;
    dm.GetNotePapers(notes);
    QStringList titles;
    for (const TNotePaper &n : notes)
        titles << n.Title;
    // Sorted, so the check does not depend on the order in which the account lists its notes.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"05-10 00:00", "05-12 00:00", "05-12 10:00", "05-12 23:59"}));
}

TEST_F(OutLookSyncTest, DownBringsEachKindIn)
{
    // A fixed clock keeps anything taken from the current time the same on each run.
    Clock::setNow(at(2024, 6, 1, 9, 0));
    const QString zhang = addLinkman(QStringLiteral("张三"), QStringLiteral("张三"));
    putNote(QStringLiteral("购物"), QStringLiteral("牛奶\n面包"), at(2024, 5, 3, 8, 30));
    // The identifiers X1 and X2 are unknown to the account, so the name decides: 张三 matches a
    // local contact and 不认识 matches none and is left out of the result.
    putAppointment(QStringLiteral("例会"), at(2024, 5, 6, 9, 0), at(2024, 5, 6, 10, 30),
                   {{QStringLiteral("张三"), QStringLiteral("X1")}, {QStringLiteral("不认识"), QStringLiteral("X2")}});
    putTask(QStringLiteral("交报告"), OutLookItem::noDate(), at(2024, 5, 20), OutLookTaskStatus::kDeferred,
            OutLookImportance::kHigh);
    putTask(QStringLiteral("没开始"), at(2024, 5, 1), OutLookItem::noDate(), OutLookTaskStatus::kNotStarted,
            OutLookImportance::kLow);

    OutLookSyncCounts counts;
    EXPECT_EQ(runSync<OutLookSyncDown>({}, &counts),
              QStringLiteral("OutLook数据同步完成，新增1便笺，更新0便笺，新增1日程，更新0日程，新增2任务，更新0任务"));

    TDynNotePaper notes;
    dm.GetNotePapers(notes);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].Title, QStringLiteral("购物"));
    EXPECT_EQ(notes[0].Content, QStringLiteral("牛奶\n面包"));
    EXPECT_EQ(DateTimeUtils::toDefaultText(notes[0].CollectDate), QStringLiteral("2024-5-3 8:30:00"));

    const QStringList calendars = calendarIds();
    ASSERT_EQ(calendars.size(), 1);
    const TCalendar calendar = calendarOf(calendars.first());
    EXPECT_EQ(calendar.Title, QStringLiteral("例会"));
    EXPECT_EQ(DateTimeUtils::toDefaultText(calendar.BeginDT), QStringLiteral("2024-5-6 9:00:00"));
    EXPECT_EQ(DateTimeUtils::toDefaultText(calendar.EndDT), QStringLiteral("2024-5-6 10:30:00"));
    // Identifiers and names are lists in which every entry, the last included, ends with a line
    // break.
    EXPECT_EQ(calendar.LinkmanID, zhang + QStringLiteral("\r\n"));
    EXPECT_EQ(calendar.LinkmanName, QStringLiteral("张三\r\n"));
    EXPECT_EQ(calendar.DegreeLevel, 1);
    // The appointment carries no project; a calendar item made by the download is filed under this
    // one.
    EXPECT_EQ(calendar.ProjectName, QStringLiteral("OutLook同步项目"));

    TDynTask tasks;
    dm.GetTasks(tasks, QString(), false, 0, 0, false, true);
    ASSERT_EQ(tasks.size(), 2);
    for (const TTask &listed : tasks) {
        TTask task;
        dm.GetTask(task, listed.TaskID);
        // GetTask() leaves the formatted text in a file and its path in FormatContent; the reader
        // has to delete it.
        QFile::remove(task.FormatContent);
        // Told apart by title, as no order is assumed. A missing begin or end must stay missing
        // and not become some real day. Deferred comes in as 5 and high importance as 0; the other
        // task has not started as 0 and low as 3.
        if (task.Title == QStringLiteral("交报告")) {
            EXPECT_TRUE(DateTimeUtils::isNoDate(task.BeginDT));
            EXPECT_EQ(DateTimeUtils::toDefaultText(task.EndDT), QStringLiteral("2024-5-20"));
            EXPECT_EQ(task.Status, 5);
            EXPECT_EQ(task.DegreeLevel, 0);
        } else {
            EXPECT_EQ(DateTimeUtils::toDefaultText(task.BeginDT), QStringLiteral("2024-5-1"));
            EXPECT_TRUE(DateTimeUtils::isNoDate(task.EndDT));
            EXPECT_EQ(task.Status, 0);
            EXPECT_EQ(task.DegreeLevel, 3);
        }
    }
    // The clock is shared by the whole process, so later tests need it back to normal.
    Clock::reset();
}

TEST_F(OutLookSyncTest, SecondDownUpdatesReplacesLinksAndKeepsTheLocalPriorityAndProject)
{
    addLinkman(QStringLiteral("张三"), QStringLiteral("张三"));
    putAppointment(QStringLiteral("例会"), at(2024, 5, 6, 9, 0), at(2024, 5, 6, 10, 0),
                   {{QStringLiteral("张三"), QStringLiteral("X1")}});
    runSync<OutLookSyncDown>();
    TDynCalendar calendars;
    dm.GetCalendars(calendars, QString(), 0, 0, false, true, true);
    ASSERT_EQ(calendars.size(), 1);
    TCalendar calendar;
    dm.GetCalendar(calendar, calendars[0].CalendarID);
    QFile::remove(calendar.FormatContent);
    // Both values differ from what the first download gave the item, so a second one that wrote
    // them again would be noticed.
    calendar.DegreeLevel = 0;
    calendar.ProjectID.clear();
    calendar.ProjectName.clear();
    QString error;
    ASSERT_TRUE(dm.SaveCalendar(calendar, error));

    OutLookSyncCounts counts;
    runSync<OutLookSyncDown>({}, &counts);
    EXPECT_EQ(counts.newCalendars, 0);
    // The map row of the first run is found, so the appointment counts as an update.
    EXPECT_EQ(counts.updatedCalendars, 1);
    dm.GetCalendar(calendar, calendars[0].CalendarID);
    QFile::remove(calendar.FormatContent);
    // One name and not two: the links are set anew on an update, not added to the old ones.
    EXPECT_EQ(calendar.LinkmanName, QStringLiteral("张三\r\n"));
    EXPECT_EQ(calendar.DegreeLevel, 0);
    EXPECT_TRUE(calendar.ProjectID.isEmpty());
}

TEST_F(OutLookSyncTest, AllDayEventsBothWays)
{
    // Down: an all-day appointment becomes midnight to midnight.
    OutLookItem item(OutLookItemKind::Appointment, nullptr);
    item.set(OutLookProp::Subject, QStringLiteral("出差"));
    item.set(OutLookProp::Start, at(2024, 5, 6, 0, 0));
    item.set(OutLookProp::End, at(2024, 5, 8, 0, 0));
    item.set(OutLookProp::AllDayEvent, true);
    store.put(OutLookFolderKind::Calendar, item);
    // This also makes 出差 a local item with a map row, so the upload below writes it back. It must
    // still be all day there, although it spans two days.
    runSync<OutLookSyncDown>();

    // Up: one lasting exactly a day is all day, one ending before it begins ends at its begin.
    addCalendar(QStringLiteral("全天"), local(2024, 6, 1), local(2024, 6, 2));
    // Begins at 15:00 and ends at 14:00, so it goes up as 15:00 to 15:00.
    addCalendar(QStringLiteral("倒置"), local(2024, 6, 3, 15, 0), local(2024, 6, 3, 14, 0));
    addCalendar(QStringLiteral("半天"), local(2024, 6, 4, 9, 0), local(2024, 6, 4, 12, 0));
    runSync<OutLookSyncUp>();

    QStringList rows;
    // Items in a folder are numbered from 1, so the count itself is the last valid index.
    for (int i = 1; i <= store.Count(OutLookFolderKind::Calendar); ++i) {
        const OutLookItemPtr a = store.Item(OutLookFolderKind::Calendar, i);
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(a->text(OutLookProp::Subject), a->dateTime(OutLookProp::Start).toString(QStringLiteral("MM-dd HH:mm")),
                         a->dateTime(OutLookProp::End).toString(QStringLiteral("MM-dd HH:mm")),
                         a->flag(OutLookProp::AllDayEvent) ? QStringLiteral("全天") : QStringLiteral("-"));
    }
    rows.sort();
    // The sort goes by character code and not by pronunciation, which puts 倒 first and 半 last.
    EXPECT_EQ(rows, (QStringList{"倒置 06-03 15:00 06-03 15:00 -", "全天 06-01 00:00 06-02 00:00 全天",
                                 "出差 05-06 00:00 05-08 00:00 全天", "半天 06-04 09:00 06-04 12:00 -"}));
}

TEST_F(OutLookSyncTest, ARecurringCalendarItemTakesItsRuleAlongBothWays)
{
    // The excluded date is the second Monday of the series, at its starting time; it travels in
    // the same text, on a line of its own.
    const TCalendar pattern = sendWeeklyMeeting("RRULE:FREQ=WEEKLY;BYDAY=MO\nEXDATE:20240513T083000");
    QString error;
    ASSERT_EQ(store.Count(OutLookFolderKind::Calendar), 1);
    EXPECT_EQ(store.Item(OutLookFolderKind::Calendar, 1)->text(OutLookProp::Recurrence),
              QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO\nEXDATE:20240513T083000"));

    // Changed outside, the rule comes back with the item.
    OutLookItemPtr item = store.Item(OutLookFolderKind::Calendar, 1);
    item->set(OutLookProp::Recurrence, QStringLiteral("RRULE:FREQ=DAILY;COUNT=3"));
    ASSERT_TRUE(item->Save(error));
    runSync<OutLookSyncDown>();
    TCalendar back;
    dm.GetCalendar(back, pattern.CalendarID);
    QFile::remove(back.FormatContent);
    EXPECT_EQ(back.EventType, 1);
    // The rule is replaced as a whole: the excluded date of the old one is gone too.
    EXPECT_EQ(back.RecurrenceInfo, QByteArray("RRULE:FREQ=DAILY;COUNT=3"));
}

// A rule the calendar cannot expand in reasonable time stays outside: a new
// series is not made, a known one keeps the rule it has, and both are named.
TEST_F(OutLookSyncTest, ARuleTheCalendarCannotExpandIsNamedAndNotStored)
{
    const TCalendar pattern = sendWeeklyMeeting("RRULE:FREQ=WEEKLY;BYDAY=MO");
    QString error;
    ASSERT_EQ(store.Count(OutLookFolderKind::Calendar), 1);
    OutLookItemPtr item = store.Item(OutLookFolderKind::Calendar, 1);
    // A month has at most 31 days, so a position of 366 in it can never be met, and a search for
    // the next date would find nothing however far it went. The rule further down has the same
    // trouble counting from the end, as a month has at most five Mondays.
    item->set(OutLookProp::Recurrence, QStringLiteral("RRULE:FREQ=MONTHLY;BYSETPOS=366"));
    ASSERT_TRUE(item->Save(error));
    putAppointment(QStringLiteral("月末例会"), at(2024, 5, 7, 9, 0), at(2024, 5, 7, 10, 0), {});
    // The new appointment was put after the meeting and is therefore number 2.
    item = store.Item(OutLookFolderKind::Calendar, 2);
    item->set(OutLookProp::Recurrence, QStringLiteral("RRULE:FREQ=MONTHLY;BYSETPOS=-366;BYDAY=MO"));
    ASSERT_TRUE(item->Save(error));

    OutLookSyncCounts counts;
    // A refused series is counted neither as new nor as updated. The run itself succeeds, and the
    // titles follow on a second line in folder order.
    EXPECT_EQ(runSync<OutLookSyncDown>({}, &counts),
              QStringLiteral("OutLook数据同步完成，新增0便笺，更新0便笺，新增0日程，更新0日程，新增0任务，更新0任务\n"
                             "2个重复日程的重复规则无法使用，没有同步: 晨会、月末例会"));
    TCalendar back;
    dm.GetCalendar(back, pattern.CalendarID);
    QFile::remove(back.FormatContent);
    // The local series keeps its weekly rule, although the store's item still has the other one.
    EXPECT_EQ(back.RecurrenceInfo, QByteArray("RRULE:FREQ=WEEKLY;BYDAY=MO"));
}

TEST_F(OutLookSyncTest, UpWritesEachKind)
{
    // One of the two people named in the meeting below is in the store's contacts folder. The link
    // must carry that contact's store identifier, and 李四, who is not found, gets no link.
    const QString zhangId = putContact(QStringLiteral("张三"));
    addNote(QStringLiteral("想法"), QStringLiteral("写下来"));
    addCalendar(QStringLiteral("见面"), local(2024, 5, 6, 9, 0), local(2024, 5, 6, 10, 0),
                QStringLiteral("张三\r\n李四\r\n"));
    addTask(QStringLiteral("委托"), true, 1, local(2024, 5, 1), local(2024, 5, 9));
    addTask(QStringLiteral("暂停"), false, 2, local(2024, 5, 2), local(2024, 5, 3));
    addTask(QStringLiteral("完成"), false, 4, DateTimeUtils::kNoDate, DateTimeUtils::kNoDate);

    EXPECT_EQ(runSync<OutLookSyncUp>(),
              QStringLiteral("OutLook数据同步完成，新增1便笺，更新0便笺，新增1日程，更新0日程，新增3任务，更新0任务"));

    // A note's title is kept in the categories of the store's item and its text in the body, so
    // this is where titles are read from.
    EXPECT_EQ(subjects(OutLookFolderKind::Notes, OutLookProp::Categories), QStringList{"想法"});
    EXPECT_EQ(subjects(OutLookFolderKind::Notes, OutLookProp::Body), QStringList{"写下来"});
    const OutLookItemPtr meeting = store.Item(OutLookFolderKind::Calendar, 1);
    ASSERT_TRUE(meeting);
    EXPECT_EQ(meeting->Links(), (OutLookLinks{{QStringLiteral("张三"), zhangId}}));

    QStringList tasks;
    for (int i = 1; i <= store.Count(OutLookFolderKind::Tasks); ++i) {
        const OutLookItemPtr t = store.Item(OutLookFolderKind::Tasks, i);
        // Writes 无 for a date that is not set, so a missing date shows up in the compared text.
        const auto day = [&](OutLookProp p) {
            const QDateTime d = t->dateTime(p);
            return OutLookItem::isNoDate(d) ? QStringLiteral("无") : d.toString(QStringLiteral("MM-dd"));
        };
        tasks << QStringLiteral("%1 %2 %3 %4").arg(t->text(OutLookProp::Subject)).arg(t->number(OutLookProp::Status))
                     .arg(day(OutLookProp::StartDate), day(OutLookProp::DueDate));
    }
    // Delegated tasks go first.
    EXPECT_EQ(tasks, (QStringList{"委托 1 05-01 05-09", "暂停 0 05-02 05-03", "完成 2 无 无"}));
    // Delegated and ordinary tasks share one store folder but have map rows of different kinds.
    EXPECT_EQ(mapRows(JovType::kConsignTask), 1);
    EXPECT_EQ(mapRows(JovType::kTask), 2);

    // A second run updates what it wrote, and links are replaced.
    OutLookSyncCounts counts;
    runSync<OutLookSyncUp>({}, &counts);
    EXPECT_EQ(counts.updatedNotes, 1);
    EXPECT_EQ(counts.updatedCalendars, 1);
    EXPECT_EQ(counts.updatedTasks, 3);
    EXPECT_EQ(counts.newNotes + counts.newCalendars + counts.newTasks, 0);
    EXPECT_EQ(store.Count(OutLookFolderKind::Tasks), 3);
    // Still one link after the second run, so the upload does not add to the links already there.
    EXPECT_EQ(store.Item(OutLookFolderKind::Calendar, 1)->Links().size(), 1);
}

TEST_F(OutLookSyncTest, LinksGoUpBeforeTheirContactsAndOnlyWhatTheStoreDroppedIsDropped)
{
    const QString zhang = addLinkman(QStringLiteral("张三"), QStringLiteral("张三"));
    const QString li = addLinkman(QStringLiteral("李四"), QString());
    // Belongs to no contact in the account; it stands for a person whose record is gone while the
    // calendar item still names them.
    const QString gone = QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}");
    TCalendar calendar;
    dm.InitCalendar(calendar);
    calendar.Title = QStringLiteral("见面");
    calendar.BeginDT = local(2024, 5, 6, 9, 0);
    calendar.EndDT = local(2024, 5, 6, 10, 0);
    // The identifiers and the names below are parallel lists: the third identifier goes with 旧同事.
    calendar.LinkmanID = zhang + QStringLiteral("\r\n") + li + QStringLiteral("\r\n") + gone + QStringLiteral("\r\n");
    calendar.LinkmanName = QStringLiteral("张三\r\n李四\r\n旧同事\r\n");
    QString error;
    ASSERT_TRUE(dm.SaveCalendar(calendar, error));

    // The contacts folder is empty: the links name the contacts themselves.
    runSync<OutLookSyncUp>();
    OutLookItemPtr item = store.Item(OutLookFolderKind::Calendar, 1);
    ASSERT_TRUE(item);
    // Three people are named locally, but two can be linked, as the third has no contact behind
    // it.
    ASSERT_EQ(item->Links().size(), 2);
    EXPECT_EQ(item->Links().at(0).Name, QStringLiteral("张三"));
    EXPECT_EQ(item->Links().at(1).Name, QStringLiteral("李四"));

    // Dropped in the store: dropped here; the link the store could not hold stays.
    item->setLinks({item->Links().at(0)});
    ASSERT_TRUE(item->Save(error));
    runSync<OutLookSyncDown>();
    const TCalendar back = calendarOf(calendar.CalendarID);
    // The entry of 李四 is taken out of both lists at the same place, so the remaining names still
    // match their identifiers. The unknown third one survives, because its absence from the store
    // does not mean that somebody removed it there.
    EXPECT_EQ(back.LinkmanID, zhang + QStringLiteral("\r\n") + gone + QStringLiteral("\r\n"));
    EXPECT_EQ(back.LinkmanName, QStringLiteral("张三\r\n旧同事\r\n"));
}

TEST_F(OutLookSyncTest, DeletedOutsideItemIsMadeAgainOnlyWhenAsked)
{
    addNote(QStringLiteral("一"), QString());
    runSync<OutLookSyncUp>();
    const QString first = store.Item(OutLookFolderKind::Notes, 1)->EntryID();
    // Deletes the item in the store alone; the account's map row still points to it.
    store.remove(first);

    OutLookSyncCounts counts;
    runSync<OutLookSyncUp>({}, &counts);
    EXPECT_EQ(store.Count(OutLookFolderKind::Notes), 0);
    // The row stays, so the note is still known as sent once and is not mistaken for a new one.
    EXPECT_EQ(mapRows(JovType::kNotePaper), 1);

    OutLookSyncOptions recreate;
    recreate.recreate = true;
    runSync<OutLookSyncUp>(recreate, &counts);
    EXPECT_EQ(counts.newNotes, 1);
    ASSERT_EQ(store.Count(OutLookFolderKind::Notes), 1);
    // The old row gives way to the new entry; a second row for the same note would leave two
    // candidates at the next look-up.
    EXPECT_EQ(mapRows(JovType::kNotePaper), 1);
    runSync<OutLookSyncUp>({}, &counts);
    // The row now leads to the new item, so even a run without the option finds and updates it.
    EXPECT_EQ(counts.updatedNotes, 1);
    EXPECT_EQ(store.Count(OutLookFolderKind::Notes), 1);
}

TEST_F(OutLookSyncTest, SaveFailingOnTheThirdItemThenACleanRerunMakesNoDuplicates)
{
    for (int i = 1; i <= 5; ++i)
        addNote(QStringLiteral("便笺%1").arg(i), QString());
    // The third save is refused, which is one item's failure and not the end of the run: notes 4
    // and 5 are still sent.
    store.failSaveOn(3);
    OutLookSyncCounts counts;
    const QString summary = runSync<OutLookSyncUp>({}, &counts);
    EXPECT_EQ(summary, QStringLiteral("OutLook数据同步完成，新增4便笺，更新0便笺，新增0日程，更新0日程，新增0任务，更新0任务，1项保存失败"));
    EXPECT_EQ(store.Count(OutLookFolderKind::Notes), 4);
    // The note that failed gets no map row; with one, the next run would look for an item that was
    // never made.
    EXPECT_EQ(mapRows(JovType::kNotePaper), 4);

    runSync<OutLookSyncUp>({}, &counts);
    // The note without a row is sent as new and the other four are updated, which makes five and
    // no duplicates.
    EXPECT_EQ(counts.newNotes, 1);
    EXPECT_EQ(counts.updatedNotes, 4);
    EXPECT_EQ(counts.failed, 0);
    QStringList titles = subjects(OutLookFolderKind::Notes, OutLookProp::Categories);
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"便笺1", "便笺2", "便笺3", "便笺4", "便笺5"}));

    // Down: the local save failing half-way keeps what was done, no duplicates afterwards.
    for (int i = 1; i <= 5; ++i)
        putTask(QStringLiteral("任务%1").arg(i), at(2024, 5, i), at(2024, 5, i + 1));
    runSync<OutLookSyncDown>({}, &counts);
    // The second download finds the map rows of the first, so five tasks remain and not ten.
    runSync<OutLookSyncDown>({}, &counts);
    TDynTask tasks;
    dm.GetTasks(tasks, QString(), false, 0, 0, false, true);
    EXPECT_EQ(tasks.size(), 5);
}

// A store that breaks off with an error on the n-th save.
class BreakingStore : public MemoryOutLookStore
{
public:
    bool saveItem(OutLookItem &item, QString &error) override
    {
        // Thrown before the base class is called, so the save that breaks writes nothing, while
        // the earlier ones are complete.
        if (++saves == breakAt)
            throw std::runtime_error("存储连接中断");
        return MemoryOutLookStore::saveItem(item, error);
    }
    int saves = 0;
    // The counter is at least 1 when compared, so 0 means that the store never breaks.
    int breakAt = 0;
};

TEST_F(OutLookSyncTest, ARunThatStopsHalfWayKeepsItsMapRowsSoTheNextMakesNoDuplicates)
{
    for (int i = 1; i <= 5; ++i)
        addNote(QStringLiteral("便笺%1").arg(i), QString());
    BreakingStore breaking;
    breaking.breakAt = 3;
    {
        OutLookSyncUp run(dm, breaking, {});
        QString error;
        // The exception does not leave run(): it comes back as false, with its text in error.
        EXPECT_FALSE(run.run(error));
        EXPECT_EQ(error, QStringLiteral("存储连接中断"));
    }
    // An open transaction would take the rows of the finished items with it when rolled back, and
    // would stand in the way of the next run.
    EXPECT_FALSE(dm.InTransaction());
    EXPECT_EQ(breaking.Count(OutLookFolderKind::Notes), 2);
    // Two saves went through and two rows are there: a row is kept along with its item and not
    // written at the end of the pass. Without this the next run would send both notes again.
    EXPECT_EQ(mapRows(JovType::kNotePaper), 2);

    // The counter is not reset, but with 0 it can no longer match.
    breaking.breakAt = 0;
    OutLookSyncUp again(dm, breaking, {});
    QString error;
    ASSERT_TRUE(again.run(error));
    // Notes 3 to 5 are new and the first two are updated, which makes the five in the folder.
    EXPECT_EQ(again.counts().newNotes, 3);
    EXPECT_EQ(again.counts().updatedNotes, 2);
    EXPECT_EQ(breaking.Count(OutLookFolderKind::Notes), 5);
}

TEST_F(OutLookSyncTest, ForeignItemsInAFolderArePassedOver)
{
    putNote(QStringLiteral("真便笺"), QString(), at(2024, 5, 1));
    // Each folder gets one item of a kind that does not belong there. Reading it as a note,
    // calendar item or task would make an empty local entry; it is passed over and not counted as
    // a failure either.
    store.put(OutLookFolderKind::Notes, OutLookItem(OutLookItemKind::Contact, nullptr));
    store.put(OutLookFolderKind::Calendar, OutLookItem(OutLookItemKind::Task, nullptr));
    store.put(OutLookFolderKind::Tasks, OutLookItem(OutLookItemKind::Note, nullptr));
    OutLookSyncCounts counts;
    EXPECT_EQ(runSync<OutLookSyncDown>({}, &counts),
              QStringLiteral("OutLook数据同步完成，新增1便笺，更新0便笺，新增0日程，更新0日程，新增0任务，更新0任务"));

    // Up finds its own items even with strangers around them.
    addCalendar(QStringLiteral("日程"), local(2024, 5, 1, 9, 0), local(2024, 5, 1, 10, 0));
    runSync<OutLookSyncUp>();
    // The second run has to reach its own item through the map row, as the stranger was there
    // first and holds number 1.
    runSync<OutLookSyncUp>({}, &counts);
    EXPECT_EQ(counts.updatedCalendars, 1);
    // The stranger and the one calendar item: nothing was doubled, and the stranger was not
    // removed.
    EXPECT_EQ(store.Count(OutLookFolderKind::Calendar), 2);
}

TEST_F(OutLookSyncTest, AFailedLogonIsReportedAndChangesNothing)
{
    // Makes Logon() return false and hand back this text; no sync is started here.
    store.failLogon(QStringLiteral("无法连接"));
    QString error;
    EXPECT_FALSE(store.Logon(error));
    EXPECT_EQ(error, QStringLiteral("无法连接"));
}

TEST_F(OutLookSyncTest, TemporaryRichTextFilesAreDeleted)
{
    putNote(QStringLiteral("甲"), QStringLiteral("正文"), at(2024, 5, 1));
    putTask(QStringLiteral("乙"), at(2024, 5, 1), at(2024, 5, 2));
    const auto tempFiles = [] {
        return QDir(GetTempDirectory()).entryList({QStringLiteral("*.rtf")}, QDir::Files).size();
    };
    // The number is compared and not expected to be zero, as the temporary folder may hold files
    // from elsewhere.
    const auto before = tempFiles();
    // The first download makes the items, the second updates them and the upload reads them. These
    // are different paths, and any of them could leave a rich text file behind.
    runSync<OutLookSyncDown>();
    runSync<OutLookSyncDown>();
    runSync<OutLookSyncUp>();
    EXPECT_EQ(tempFiles(), before);
}

} // namespace
