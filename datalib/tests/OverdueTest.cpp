/*
 * Tests the list of overdue items under a clock that the tests move by hand, then feast days, the
 * clean-close mark and the date check. The first GetTimeOutTasks call builds the list from the
 * tables; later calls hand out an entry only when its waiting time has run out, and then once.
 * After a row changes, refreshTimeOutItem brings its entry up to date, SetTimeOutTaskState makes
 * an entry wait again and ClearTimeOutTask removes it for good. Each check uses up what it
 * returns, so the order of checks and clock steps matters. A rollback must restore the list along
 * with the tables.
 */
#include "DataFixture.h"

#include "Clock.h"
#include "LunarCalendar.h"
#include "wqjTools.h"

namespace {

// Without hour and minute the result is midnight at the start of the day.
TDateTime at(int y, int m, int d, int hour = 0, int minute = 0)
{
    return DateTimeUtils::encodeDateTime(y, m, d, hour, minute);
}

// One line per entry, such as "A1 2 待办A1", so a single comparison covers id, kind, title and
// order. The kind is the number behind JovType: 2 to-do, 3 task, 4 consigned task, 5 calendar, 6
// contact. Renumbering the enum breaks these tests.
QStringList described(const TDynTimeOutTask &list)
{
    QStringList out;
    for (const TTimeOutTask &t : list)
        out << QStringLiteral("%1 %2 %3").arg(t.JovID).arg(int(t.JovType)).arg(t.Title);
    return out;
}

} // namespace

// Today is 10 May 2024, 10:00. Rows go straight into the tables, the way the
// item families leave them.
class OverdueTest : public DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
    }

    // An end of 0 is stored as NULL, meaning no end at all, and not as a date of value zero.
    void await(const QString &id, TDateTime end, bool recycled = false)
    {
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO Await (AwaitID, Title, EndDT, DeleteFlag) VALUES (?, ?, ?, ?)"),
                                        {id, QString(QStringLiteral("待办") + id), end > 0 ? QVariant(end) : QVariant(), recycled}));
    }
    // Both dates turn into NULL when 0, as in await. Status is a QVariant so that a test can store
    // NULL there as well.
    void task(const QString &id, TDateTime intend, TDateTime end, QVariant status, bool consign = false)
    {
        ASSERT_TRUE(dm.ExecuteStatement(
            QStringLiteral("INSERT INTO Task (TaskID, Title, IntendDT, EndDT, Status, IsConsign) VALUES (?, ?, ?, ?, ?, ?)"),
            {id, QString(QStringLiteral("任务") + id), intend > 0 ? QVariant(intend) : QVariant(), end > 0 ? QVariant(end) : QVariant(),
             status, consign}));
    }
    void calendar(const QString &id, TDateTime end, int status)
    {
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO Calendar (CalendarID, Title, EndDT, Status) VALUES (?, ?, ?, ?)"),
                                        {id, QString(QStringLiteral("日程") + id), end, status}));
    }
    void contact(const QString &id, TDateTime birthday, bool lunar, bool remind)
    {
        ASSERT_TRUE(dm.ExecuteStatement(
            QStringLiteral("INSERT INTO Linkman (LinkmanID, DisplayName, Birthday, IsCnBirthday, BirthdayRemind) VALUES (?, ?, ?, ?, ?)"),
            {id, QString(QStringLiteral("联系人") + id), birthday, lunar, remind}));
    }
    // A failed ASSERT in these helpers leaves only the helper; the test goes on and fails again at
    // its next check.
    void set(const QString &sql, const QVariantList &params) { ASSERT_TRUE(dm.ExecuteStatement(sql, params)); }

    // Takes the due entries out: a second call at the same moment returns nothing. It also checks
    // that the return value agrees with the list being non-empty.
    TDynTimeOutTask check()
    {
        TDynTimeOutTask list;
        const bool any = dm.GetTimeOutTasks(list, false);
        EXPECT_EQ(any, !list.isEmpty());
        return list;
    }
    // Whether the item has an entry: snoozed for a minute, it comes back.
    bool listed(const QString &id)
    {
        // Works only for an id that still has an entry, since snoozing an unknown one does
        // nothing. Each call moves the clock by a minute and also uses up other entries due by
        // then. The search is for a substring, so with ids A1 and A10 the first would match both.
        dm.SetTimeOutTaskState(id, 1);
        Clock::advance(60 * 1000);
        return described(check()).join(QLatin1Char('\n')).contains(id);
    }
};

TEST_F(OverdueTest, FirstCheckListsWhatIsPastItsEnd)
{
    const TDateTime yesterday = at(2024, 5, 9, 15, 0);
    await(QStringLiteral("A1"), yesterday);
    await(QStringLiteral("A2"), at(2024, 5, 10, 9, 0)); // today: not yet
    await(QStringLiteral("A3"), yesterday, true);        // recycled
    await(QStringLiteral("A4"), yesterday);              // dismissed below
    await(QStringLiteral("A5"), 0);
    // Either date can make a task overdue: T1 has only a past IntendDT, T2 only a past EndDT. The
    // consign flag turns the kind of T2 from 3 into 4. T3 to T5 are kept out by their status, NULL
    // included, and T6 by its dates.
    task(QStringLiteral("T1"), yesterday, 0, 1);
    task(QStringLiteral("T2"), 0, yesterday, 0, true);
    task(QStringLiteral("T3"), 0, yesterday, ItemStatus::kComplete);
    task(QStringLiteral("T4"), 0, yesterday, ItemStatus::kSuspended);
    task(QStringLiteral("T5"), 0, yesterday, QVariant());
    task(QStringLiteral("T6"), at(2024, 5, 11), at(2024, 5, 12), 1);
    calendar(QStringLiteral("C1"), yesterday, -1);
    calendar(QStringLiteral("C2"), yesterday, ItemStatus::kComplete);
    // Birthdays match on month and day whatever the year, so 10 May 1980 is due today. L2 has no
    // reminder and L3 comes a day later.
    contact(QStringLiteral("L1"), at(1980, 5, 10), false, true);
    contact(QStringLiteral("L2"), at(1980, 5, 10), false, false);
    contact(QStringLiteral("L3"), at(1980, 5, 11), false, true);
    // A lunar birthday is kept as month and day of the lunar calendar.
    const int lunar = LunarCalendar::GetLunarDate(at(2024, 5, 10));
    // GetLunarDate packs month and day into one number: 403 splits into month 403 / 100 = 4 and
    // day 403 % 100 = 3. A result of 0 or less would give no usable date below.
    ASSERT_GT(lunar, 0);
    contact(QStringLiteral("L4"), at(1990, lunar / 100, lunar % 100), true, true);
    contact(QStringLiteral("L5"), at(1990, 5, 10), true, true); // 10 May as a lunar date is another day
    QString errMsg;
    // Called before any list exists, so building the list has to take stored dismissals into
    // account.
    ASSERT_TRUE(dm.ClearTimeOutTask(QStringLiteral("A4"), JovType::kAwait, errMsg));

    const TDynTimeOutTask first = check();
    EXPECT_EQ(described(first), (QStringList{
                                    QStringLiteral("A1 2 待办A1"),
                                    QStringLiteral("T1 3 任务T1"),
                                    QStringLiteral("T2 4 任务T2"),
                                    QStringLiteral("C1 5 日程C1"),
                                    QStringLiteral("L1 6 联系人L1"),
                                    QStringLiteral("L4 6 联系人L4"),
                                }));
    // Interval 0 marks an entry that comes from the first build and not from a wait; Time is the
    // moment of the check.
    for (const TTimeOutTask &t : first) {
        EXPECT_EQ(t.Interval, 0);
        EXPECT_EQ(t.Time, Clock::nowDateTime());
    }

    // Built once: later checks give only snoozes that ran out, force or not.
    TDynTimeOutTask again;
    EXPECT_FALSE(dm.GetTimeOutTasks(again, true));
    EXPECT_TRUE(again.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(OverdueTest, SavedItemsEnterAndLeaveAMinuteLater)
{
    // The first build goes by whole days: A1 ended an hour ago but today, so only T1 is listed.
    await(QStringLiteral("A1"), at(2024, 5, 10, 9, 0));
    task(QStringLiteral("T1"), at(2024, 5, 9), 0, 1);
    EXPECT_EQ(described(check()), QStringList{QStringLiteral("T1 3 任务T1")});

    // Saved at 10:00: the to-do item ended at 9:00 and is overdue now.
    dm.refreshTimeOutItem(JovType::kAwait, QStringLiteral("A1"));
    // A refreshed item waits one minute: nothing after 59 seconds, due at 60, with Interval 1.
    Clock::advance(59 * 1000);
    EXPECT_TRUE(check().isEmpty());
    Clock::advance(1000);
    const TDynTimeOutTask due = check();
    ASSERT_EQ(described(due), QStringList{QStringLiteral("A1 2 待办A1")});
    EXPECT_EQ(due[0].Interval, 1);
    Clock::advance(10 * 60 * 1000);
    EXPECT_TRUE(check().isEmpty()) << "returned once";

    // The task was listed by its planned end; the refresh looks at EndDT only.
    dm.refreshTimeOutItem(JovType::kTask, QStringLiteral("T1"));
    // T1 has no EndDT, so the refresh removes the entry that its IntendDT had given it.
    EXPECT_FALSE(listed(QStringLiteral("T1")));
    // Completed items leave, reopened ones come back.
    set(QStringLiteral("UPDATE Task SET EndDT = ?, Status = 4 WHERE TaskID = 'T1'"), {at(2024, 5, 9)});
    dm.refreshTimeOutItem(JovType::kTask, QStringLiteral("T1"));
    // EndDT is in the past now, so it is the status alone that keeps the task out.
    EXPECT_FALSE(listed(QStringLiteral("T1")));
    set(QStringLiteral("UPDATE Task SET Status = -1, IsConsign = 1 WHERE TaskID = 'T1'"), {});
    dm.refreshTimeOutItem(JovType::kTask, QStringLiteral("T1"));
    Clock::advance(60 * 1000);
    // The refresh reads the kind again too: the entry was a 3 before and is a 4 now that IsConsign
    // is set.
    EXPECT_EQ(described(check()), QStringList{QStringLiteral("T1 4 任务T1")});
}

TEST_F(OverdueTest, SnoozeComesBackOnceAfterItsMinutes)
{
    contact(QStringLiteral("L1"), at(1980, 5, 10), false, true);
    ASSERT_EQ(check().size(), 1);
    dm.SetTimeOutTaskState(QStringLiteral("L1"), 10);
    // An id without an entry is ignored; the check below must still return just L1.
    dm.SetTimeOutTaskState(QStringLiteral("nobody"), 10);
    // One second short of the ten minutes. The next second makes the entry due, and Interval then
    // holds the minutes asked for.
    Clock::advance((9 * 60 + 59) * 1000);
    EXPECT_TRUE(check().isEmpty());
    Clock::advance(1000);
    const TDynTimeOutTask due = check();
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due[0].Interval, 10);
    Clock::advance(60 * 60 * 1000);
    EXPECT_TRUE(check().isEmpty());
}

TEST_F(OverdueTest, DismissedItemsNeverReturn)
{
    await(QStringLiteral("A1"), at(2024, 5, 9));
    contact(QStringLiteral("L1"), at(1980, 5, 10), false, true);
    ASSERT_EQ(check().size(), 2);
    QString errMsg;
    EXPECT_TRUE(dm.ClearTimeOutTask(QStringLiteral("a1"), JovType::kAwait, errMsg)); // any letter case
    EXPECT_TRUE(dm.ClearTimeOutTask(QStringLiteral("L1"), JovType::kLinkman, errMsg));
    EXPECT_TRUE(dm.ClearTimeOutTask(QStringLiteral("L1"), JovType::kLinkman, errMsg)) << "a second time is fine";
    // Three calls but two rows: dismissing L1 again adds no second one.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM TimeOutTaskClear")), QStringLiteral("2"));
    EXPECT_FALSE(listed(QStringLiteral("A1")));

    set(QStringLiteral("UPDATE Await SET EndDT = ? WHERE AwaitID = 'A1'"), {at(2024, 5, 10, 9, 30)});
    // A new EndDT does not lift the dismissal, although the item would be overdue by it.
    dm.refreshTimeOutItem(JovType::kAwait, QStringLiteral("A1"));
    EXPECT_FALSE(listed(QStringLiteral("A1")));
    EXPECT_FALSE(listed(QStringLiteral("L1")));

    // A new data module on the same account a year later: the birthday stays dismissed.
    Clock::setNow(QDateTime(QDate(2025, 5, 10), QTime(8, 0)));
    const QString other = createAccount(QStringLiteral("other"));
    // Going to another account and back makes the module build its list anew, so the dismissals
    // must come from the table. It is 10 May again and A1 is long past its end, so either would
    // show up if its dismissal were lost.
    reopen(other);
    reopen(folder);
    EXPECT_TRUE(check().isEmpty());
}

TEST_F(OverdueTest, RecycledRestoredAndDeletedItems)
{
    await(QStringLiteral("A1"), at(2024, 5, 9));
    calendar(QStringLiteral("C1"), at(2024, 5, 9), 1);
    ASSERT_EQ(check().size(), 2);

    set(QStringLiteral("UPDATE Await SET DeleteFlag = 1 WHERE AwaitID = 'A1'"), {});
    // The row still exists with a past EndDT; DeleteFlag alone has to remove the entry.
    dm.refreshTimeOutItem(JovType::kAwait, QStringLiteral("A1"));
    EXPECT_FALSE(listed(QStringLiteral("A1")));

    set(QStringLiteral("UPDATE Await SET DeleteFlag = 0 WHERE AwaitID = 'A1'"), {});
    dm.refreshTimeOutItem(JovType::kAwait, QStringLiteral("A1"));
    Clock::advance(60 * 1000);
    EXPECT_EQ(described(check()), QStringList{QStringLiteral("A1 2 待办A1")});

    set(QStringLiteral("DELETE FROM Calendar WHERE CalendarID = 'C1'"), {});
    // Here the refresh finds no row at all and must drop the entry instead of keeping the old one.
    dm.refreshTimeOutItem(JovType::kCalendar, QStringLiteral("C1"));
    EXPECT_FALSE(listed(QStringLiteral("C1")));
}

TEST_F(OverdueTest, RolledBackChangesDoNotStayInTheList)
{
    await(QStringLiteral("A1"), at(2024, 5, 9));
    await(QStringLiteral("A2"), at(2024, 5, 11));
    ASSERT_EQ(check().size(), 1);

    // An editor saves and is cancelled.
    dm.BeginTrans();
    set(QStringLiteral("UPDATE Await SET EndDT = ? WHERE AwaitID = 'A2'"), {at(2024, 5, 9)});
    // The refresh sees the uncommitted date and enters A2 in the list in memory, which the
    // database cannot roll back by itself.
    dm.refreshTimeOutItem(JovType::kAwait, QStringLiteral("A2"));
    QString errMsg;
    ASSERT_TRUE(dm.ClearTimeOutTask(QStringLiteral("A1"), JovType::kAwait, errMsg));
    // Has to undo two changes to the list at once: A2 entered by the refresh and A1 taken out by
    // the dismissal.
    dm.RollbackTrans();
    EXPECT_FALSE(listed(QStringLiteral("A2")));
    EXPECT_TRUE(listed(QStringLiteral("A1")));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM TimeOutTaskClear")), QStringLiteral("0"));

    // Nested: the inner part rolled back, the outer committed.
    dm.BeginTrans();
    set(QStringLiteral("UPDATE Await SET EndDT = ? WHERE AwaitID = 'A2'"), {at(2024, 5, 9)});
    dm.refreshTimeOutItem(JovType::kAwait, QStringLiteral("A2"));
    dm.BeginTrans();
    set(QStringLiteral("UPDATE Await SET DeleteFlag = 1 WHERE AwaitID = 'A1'"), {});
    dm.refreshTimeOutItem(JovType::kAwait, QStringLiteral("A1"));
    // Takes back only the recycling of A1. The entry for A2 was made in the outer transaction and
    // must survive until the commit.
    dm.RollbackTrans();
    dm.CommitTrans();
    EXPECT_TRUE(listed(QStringLiteral("A1")));
    // The check for A1 may already have handed out A2; listed snoozes it again first, so it still
    // comes back.
    EXPECT_TRUE(listed(QStringLiteral("A2")));
}

TEST_F(OverdueTest, FirstCheckInsideACancelledEditIsMadeAgain)
{
    await(QStringLiteral("A1"), at(2024, 5, 9));
    dm.BeginTrans();
    await(QStringLiteral("A2"), at(2024, 5, 9));
    // This first check builds the list with the uncommitted A2 in it. The rollback must discard
    // the whole list, so the next check counts as a first one and returns A1 again although it was
    // handed out before.
    EXPECT_EQ(check().size(), 2);
    dm.RollbackTrans();
    EXPECT_EQ(described(check()), QStringList{QStringLiteral("A1 2 待办A1")});
}

// --- Feast days, clean-close mark, date check --------------------------------------

using FeastDayTest = DataFixture;

TEST_F(FeastDayTest, SolarAndLunarFeastDaysRoundTrip)
{
    TFeastDay fresh;
    dm.InitFeastDay(fresh);
    EXPECT_EQ(fresh.FeastID.size(), 38);
    EXPECT_EQ(fresh.Month, -1);
    EXPECT_EQ(fresh.Day, -1);
    EXPECT_FALSE(fresh.IsCnDate);
    // InitFeastDay only fills the record; nothing is stored until SaveFeastDay.
    EXPECT_FALSE(dm.FeastDayExists(fresh.FeastID));

    // The dates are not in calendar order, so comparing the list with ids by index below shows
    // that it keeps the order of saving.
    const struct
    {
        const char *name;
        int month;
        int day;
        bool lunar;
    } feasts[] = {
        {"国庆节", 10, 1, false},
        {"春节", 1, 1, true},
        {"中秋节", 8, 15, true},
        {"妇女节", 3, 8, false},
    };
    QStringList ids;
    for (const auto &f : feasts) {
        TFeastDay feast;
        dm.InitFeastDay(feast);
        feast.Name = QString::fromUtf8(f.name);
        feast.Description = feast.Name + (f.lunar ? QStringLiteral("（农历）") : QStringLiteral("（公历）"));
        feast.Month = f.month;
        feast.Day = f.day;
        feast.IsCnDate = f.lunar;
        QString errMsg;
        ASSERT_TRUE(dm.SaveFeastDay(feast, errMsg)) << qPrintable(errMsg);
        ids << feast.FeastID;
        TFeastDay read;
        dm.GetFeastDay(read, feast.FeastID);
        EXPECT_EQ(read.FeastID, feast.FeastID);
        EXPECT_EQ(read.Name, feast.Name);
        EXPECT_EQ(read.Description, feast.Description);
        EXPECT_EQ(read.Month, f.month);
        EXPECT_EQ(read.Day, f.day);
        EXPECT_EQ(read.IsCnDate, f.lunar);
        EXPECT_TRUE(dm.FeastDayExists(feast.FeastID));
    }

    TDynFeastDay list;
    dm.GetFeastDays(list);
    // Fatal, because the loop indexes four entries and a shorter list would be read past its end.
    ASSERT_EQ(list.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].FeastID, ids[i]);
        EXPECT_EQ(list[i].IsCnDate, feasts[i].lunar);
    }

    // Saved again: updated, not added.
    TFeastDay moved = list[3];
    // Entry 3 is 8 March and moves to 9 March. It keeps its FeastID, which is why the save updates
    // the row and the entry stays in its place.
    moved.Day = 9;
    QString errMsg;
    ASSERT_TRUE(dm.SaveFeastDay(moved, errMsg));
    // The list already holds four entries; a size of 4 afterwards shows that the call replaces
    // them and does not append.
    dm.GetFeastDays(list);
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(list[3].Day, 9);

    EXPECT_TRUE(dm.DeleteFeastDay(ids[1], errMsg));
    EXPECT_FALSE(dm.FeastDayExists(ids[1]));
    // Reading an id that does not exist leaves the record as it was. Callers get no error from it
    // and have to ask FeastDayExists.
    TFeastDay untouched = fresh;
    dm.GetFeastDay(untouched, ids[1]);
    EXPECT_EQ(untouched.FeastID, fresh.FeastID);
    EXPECT_EQ(untouched.Month, -1);
}

using AccountMarkTest = DataFixture;

TEST_F(AccountMarkTest, CheckCloseAndDateWindow)
{
    EXPECT_TRUE(dm.GetCheckClose()) << "a new account counts as closed cleanly";
    dm.SetCheckClose(false);
    EXPECT_FALSE(dm.GetCheckClose());
    dm.SetCheckClose(true);
    EXPECT_TRUE(dm.GetCheckClose());
    // Without its UserInfo row the account counts as not closed cleanly, the opposite of a new
    // account.
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DELETE FROM UserInfo")));
    EXPECT_FALSE(dm.GetCheckClose());

    EXPECT_FALSE(dm.IsValidDate(0));
    EXPECT_FALSE(dm.IsValidDate(DateTimeUtils::kNoDate));
    // The upper bound itself is outside the window, so the last valid moment lies before
    // dateWindowHigh.
    EXPECT_FALSE(dm.IsValidDate(dm.dateWindowHigh()));
    EXPECT_TRUE(dm.IsValidDate(Clock::nowDateTime()));
    EXPECT_TRUE(dm.IsValidDate(at(1950, 1, 1)));
}
