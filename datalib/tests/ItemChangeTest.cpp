// Saving, recycling, restoring and deleting to-do items, tasks and calendar
// items, with what follows them: dates, rich text, reminders, attachments and
// the overdue list; the task tree rules; the calendar's time change.
#include "TempFiles.h"
#include "ItemFixture.h"

#include "Clock.h"
#include "TestHome.h"

#include <QDir>

#include <optional>

namespace {

// Gives the type code that a reminder carries in JovType and that the overdue list reports. Tasks
// and consigned tasks get different codes here, although tableOf sends both to one table.
qint8 jovTypeOf(Family family)
{
    switch (family) {
    case Family::Await:
        return JovType::kAwait;
    case Family::Task:
        return JovType::kTask;
    case Family::ConsignTask:
        return JovType::kConsignTask;
    case Family::Calendar:
        return JovType::kCalendar;
    }
    // Reached only for a value that none of the cases names.
    return JovType::kNone;
}

// Names the table for SQL built by concatenation, since a table name can't be bound as a
// parameter.
const char *tableOf(Family family)
{
    switch (family) {
    case Family::Await:
        return "Await";
    case Family::Task:
    case Family::ConsignTask:
        return "Task";
    case Family::Calendar:
        return "Calendar";
    }
    return "";
}

} // namespace

class ItemChangeTest : public ItemFixture, public ::testing::WithParamInterface<Family>
{
protected:
    // Whether the overdue check a minute from now returns the item: true
    // while the item has an entry that was refreshed or snoozed.
    bool overdueReturns(const QString &id)
    {
        // The clock moves on by 61 seconds at each call and is never set back, so a later call in
        // the same test runs at a later time.
        Clock::advance(61 * 1000);
        TDynTimeOutTask list;
        dm.GetTimeOutTasks(list, false);
        for (const TTimeOutTask &t : std::as_const(list)) {
            if (t.JovID == id)
                return true;
        }
        return false;
    }

    // The count comes back as text, so callers compare it with "0" and not with a number.
    QString countOf(const QString &sql, const QString &id) { return value(sql, {id}); }
};

// Runs each TEST_P once for every entry of kAllFamilies. The returned string becomes part of the
// test's name, so it must be unique and hold only characters that googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Families, ItemChangeTest, ::testing::ValuesIn(kAllFamilies),
                         [](const auto &info) { return std::string(familyName(info.param)); });

// Takes one item through its whole life; each stage starts from the state the one before it left,
// so the blocks can't be reordered.
TEST_P(ItemChangeTest, SaveRecycleRestoreDeleteWithReminderAndAttachment)
{
    const Family family = GetParam();
    // With the clock fixed at 10 March, an end on the 5th has passed and a reminder on the 20th is
    // still ahead, whatever day the test runs.
    Clock::setNow(QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
    ItemSpec fields{.title = QStringLiteral("逾期的事"), .endDT = march(5), .status = ItemStatus::kInProgress};
    const QString id = save(family, fields);

    TTimeRemind remind;
    dm.InitTimeRemind(remind);
    remind.JovID = id;
    remind.JovType = jovTypeOf(family);
    remind.StartDate = march(20);
    TAttach attach;
    dm.InitAttach(attach);
    attach.ForeignID = id;
    attach.FileName = QDir(currentTestHome()).filePath(QStringLiteral("附件.txt"));
    attach.AttachLink = AttachLink::kLink;
    QString err;
    ASSERT_TRUE(dm.SaveTimeRemind(remind, err)) << qPrintable(err);
    ASSERT_TRUE(dm.SaveAttach(attach, err)) << qPrintable(err);
    // The link runs both ways: the reminder holds the item's id in JovID, the item holds the
    // reminder's in remindId. The item therefore has to exist first and is saved a second time
    // here.
    fields.remindType = RemindType::kTime;
    fields.remindId = remind.RemindID;
    // Compared byte for byte after the round trip, so the escapes must come back exactly as
    // written.
    const QByteArray rtf = "{\\rtf1\\ansi \\'d5\\'fd\\'ce\\'c4}";
    fields.formatContent = QDir(TempFiles::folder()).filePath(QStringLiteral("正文.rtf"));
    writeFile(fields.formatContent, rtf);
    // Passing the id makes this update the existing item; without it save would create another.
    save(family, fields, id);

    TDynTimeOutTask overdue;
    EXPECT_TRUE(dm.GetTimeOutTasks(overdue, true));
    // An assertion and not an expectation, because first() must not be called on an empty list.
    ASSERT_EQ(overdue.size(), 1);
    EXPECT_EQ(overdue.first().JovType, jovTypeOf(family));

    // The class name is needed: the new variable already hides the fixture's read() inside its own
    // initializer, and goes on hiding it for the rest of the test.
    const ItemSpec read = ItemFixture::read(family, id);
    EXPECT_EQ(read.remindId, remind.RemindID);
    EXPECT_NE(read.formatContent, fields.formatContent) << "a new temporary file";
    EXPECT_EQ(readFile(read.formatContent), rtf);
    EXPECT_FALSE(QFile::exists(fields.formatContent)) << "the store removes the file it has read";

    ASSERT_TRUE(setRecycled(family, id, true));
    EXPECT_EQ(byProject(family, QString()), QStringList());
    EXPECT_EQ(recycled(family), QStringList{fields.title});
    // An entry that was merely never refreshed would be missing from the check too. Setting the
    // state first means a false result can only come from the entry being gone.
    dm.SetTimeOutTaskState(id, 1);
    EXPECT_FALSE(overdueReturns(id)) << "a recycled item leaves the overdue list";

    ASSERT_TRUE(setRecycled(family, id, false));
    EXPECT_EQ(byProject(family, QString()), QStringList{fields.title});
    EXPECT_EQ(recycled(family), QStringList());
    // No state is set before this check, so the restore itself must have put the item back in the
    // list.
    EXPECT_TRUE(overdueReturns(id)) << "a restored overdue item comes back";

    // The item is deleted straight from its restored state, without going through the recycle bin
    // again. Its reminder and attachment rows must go with it.
    ASSERT_TRUE(remove(family, id, err)) << qPrintable(err);
    EXPECT_EQ(err, QString());
    EXPECT_EQ(ItemFixture::read(family, id).title, QString());
    EXPECT_EQ(countOf(QStringLiteral("SELECT count(*) FROM TimeRemind WHERE RemindID = ?"), remind.RemindID),
              QStringLiteral("0"));
    EXPECT_EQ(countOf(QStringLiteral("SELECT count(*) FROM att.Attach WHERE ForeignID = ?"), id),
              QStringLiteral("0"));
    dm.SetTimeOutTaskState(id, 1);
    EXPECT_FALSE(overdueReturns(id));
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

// Each save puts the item in the overdue list or takes it out, from what the
// row holds afterwards: an end date the save leaves alone still counts.
TEST_P(ItemChangeTest, OverdueEntryFollowsEachSave)
{
    const Family family = GetParam();
    const bool calendar = family == Family::Calendar;
    Clock::setNow(QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
    // Asks for the list once while there are no items, so that what turns up later comes from the
    // saves below.
    TDynTimeOutTask built;
    dm.GetTimeOutTasks(built, false);
    ASSERT_TRUE(built.isEmpty());
    // An empty secondEnd means one save only, which differs from a second save with 0 or kNoDate.
    // Take the fourth case: 5 March is saved, then 0. A task keeps the 5th and stays listed; a
    // calendar item has its date overwritten with none and drops out.
    const struct
    {
        const char *what;
        TDateTime firstEnd;
        std::optional<TDateTime> secondEnd;
        bool listed;
    } cases[] = {
        {"new, ended before now", march(5), std::nullopt, true},
        {"new, without an end", 0, std::nullopt, false},
        {"new, ends later", march(20), std::nullopt, false},
        {"again without an end: the stored one stays", march(5), 0, !calendar},
        {"again with the end removed", march(5), DateTimeUtils::kNoDate, false},
        {"again, now ended before now", march(20), march(5), true},
        {"again, now ending later", march(5), march(20), false},
    };
    // Items of earlier cases stay in the database, which does no harm because overdueReturns looks
    // for one id. Seven cases move the clock by 427 seconds, to 10:07:07, so the 20th stays in the
    // future.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = save(family, {.title = QStringLiteral("事项"), .endDT = c.firstEnd});
        if (c.secondEnd)
            save(family, {.title = QStringLiteral("事项"), .endDT = *c.secondEnd}, id);
        EXPECT_EQ(overdueReturns(id), c.listed);
    }
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

// A date removed in the editor (kNoDate) is removed from the row; 0 is what a
// caller passes for "not given" and keeps the stored date, except for calendar
// items, whose dates are always written.
TEST_P(ItemChangeTest, SavedDatesFollowTheRecord)
{
    const Family family = GetParam();
    const bool calendar = family == Family::Calendar;
    // In the last case the date lies one past the window. Outside the calendar the row then holds
    // a number that is not 5 March, yet it reads back as no date; a calendar item stores null at
    // once.
    const struct
    {
        TDateTime saved;
        TDateTime readBack;
        const char *stored;
    } cases[] = {
        {march(7), march(7), "real"},
        {DateTimeUtils::kNoDate, DateTimeUtils::kNoDate, "null"},
        {0, calendar ? DateTimeUtils::kNoDate : march(5), calendar ? "null" : "real"},
        {dm.dateWindowHigh() + 1, DateTimeUtils::kNoDate, calendar ? "null" : "real"},
    };
    // Looks at the storage class in the row itself, because reading the item gives kNoDate both
    // for a null and for a date outside the window.
    const QString sql = QStringLiteral("SELECT typeof(EndDT) FROM ") + QLatin1String(tableOf(family));
    for (const auto &c : cases) {
        // The query has no WHERE clause, so the table must hold just the row of the current case.
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DELETE FROM ") + QLatin1String(tableOf(family))));
        const QString id = save(family, {.title = QStringLiteral("x"), .endDT = march(5)});
        save(family, {.title = QStringLiteral("x"), .endDT = c.saved}, id);
        EXPECT_EQ(read(family, id).endDT, c.readBack) << c.saved;
        EXPECT_EQ(value(sql), QLatin1String(c.stored)) << c.saved;
    }
}

// --- The task tree ------------------------------------------------------------

class TaskTreeTest : public ItemFixture
{
};

// Going into the bin, sub-tasks come before their parent; coming out, the parent comes first.
// Either step in the wrong order is refused with a message naming the task.
TEST_F(TaskTreeTest, RecycleAndRestoreFollowTheParent)
{
    const QString parent = save(Family::Task, {.title = QStringLiteral("父任务")});
    const QString child = save(Family::Task, {.title = QStringLiteral("子任务"), .parentId = parent});
    QString err;

    EXPECT_FALSE(dm.RecycleTask(parent, err));
    EXPECT_EQ(err, QStringLiteral("[父任务]存在子任务，不能放入回收站中"));
    EXPECT_TRUE(dm.RecycleSubTasks(parent));
    // Counts only sub-tasks outside the bin: the child still exists, and the count is 1 again once
    // it is restored.
    EXPECT_EQ(dm.GetSubTaskCount(parent), 0);
    EXPECT_TRUE(dm.RecycleTask(parent, err));
    // The refusal above left its text in err, so a successful call has to clear it.
    EXPECT_EQ(err, QString());

    EXPECT_FALSE(dm.RestoreTask(child, err));
    EXPECT_EQ(err, QStringLiteral("[子任务]的父任务被删除，不能从回收站中还原"));
    EXPECT_TRUE(dm.RestoreTask(parent, err));
    EXPECT_TRUE(dm.RestoreTask(child, err));
    EXPECT_EQ(dm.GetSubTaskCount(parent), 1);

    // Deleting the parent leaves its sub-task, which can then not come back.
    ASSERT_TRUE(dm.RecycleSubTasks(parent));
    ASSERT_TRUE(dm.DeleteTask(parent, err)) << qPrintable(err);
    // The child's row outlives its parent, and a deleted parent blocks the restore with the same
    // message as a recycled one.
    EXPECT_EQ(recycled(Family::Task), QStringList{"子任务"});
    EXPECT_FALSE(dm.RestoreTask(child, err));
    EXPECT_EQ(err, QStringLiteral("[子任务]的父任务被删除，不能从回收站中还原"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TaskTreeTest, SubTaskInheritsAndConsignMovesToTopLevel)
{
    addProject(QStringLiteral("{P}"), QStringLiteral("项目"), QStringLiteral("00000001"));
    const QString parent = save(Family::Task, {.title = QStringLiteral("父任务"),
                                               .projectId = QStringLiteral("{P}"),
                                               .beginDT = march(1),
                                               .intendDT = march(3),
                                               .endDT = march(4),
                                               .degreeLevel = DegreeLevel::kImportantNotUrgent,
                                               .environment = QStringLiteral("办公室"),
                                               .energy = QStringLiteral("高"),
                                               .labelTag = QStringLiteral("标签")});

    TTask sub;
    // Must be gone afterwards: InitSubTask resets what it doesn't take from the parent, even in a
    // record used before.
    sub.Title = QStringLiteral("stale");
    dm.InitSubTask(parent, true, sub);
    EXPECT_FALSE(sub.TaskID.isEmpty());
    EXPECT_NE(sub.TaskID, parent);
    EXPECT_EQ(sub.ParentID, parent);
    EXPECT_TRUE(sub.IsConsign);
    EXPECT_EQ(sub.Title, QString());
    EXPECT_EQ(sub.ProjectName, QStringLiteral("项目"));
    EXPECT_EQ(std::tie(sub.ProjectID, sub.BeginDT, sub.IntendDT, sub.EndDT, sub.DegreeLevel, sub.Environment,
                       sub.Energy, sub.LabelTag),
              std::tuple(QStringLiteral("{P}"), march(1), march(3), march(4), DegreeLevel::kImportantNotUrgent,
                         QStringLiteral("办公室"), QStringLiteral("高"), QStringLiteral("标签")));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Task")), QStringLiteral("1")) << "nothing written";

    // With an unknown parent the record still gets the given ParentID, but there is nothing to
    // inherit, so the other fields keep their defaults.
    TTask orphan;
    dm.InitSubTask(QStringLiteral("{no parent}"), false, orphan);
    EXPECT_EQ(orphan.ParentID, QStringLiteral("{no parent}"));
    EXPECT_EQ(orphan.ProjectID, QString());
    EXPECT_EQ(orphan.DegreeLevel, DegreeLevel::kNotSet);

    const QString child = save(Family::Task, {.title = QStringLiteral("子任务"), .parentId = parent});
    QString err;
    ASSERT_TRUE(dm.SetTaskConsign(child, true, err)) << qPrintable(err);
    TDynTask list;
    dm.GetTopTasks(list, QString(), true, 0, 0, false, true);
    EXPECT_EQ(titles(list), QStringList{"子任务"});
    // The list still holds the child from the call before, so this also shows that GetSubTasks
    // replaces the contents instead of appending.
    dm.GetSubTasks(list, parent, false);
    EXPECT_TRUE(list.isEmpty());
}

// --- Calendar items -------------------------------------------------------------

class CalendarChangeTest : public ItemFixture
{
};

TEST_F(CalendarChangeTest, RecurrenceDataAndTimeChange)
{
    TCalendar c;
    dm.InitCalendar(c);
    EXPECT_EQ(c.RecurrenceIndex, -1);
    EXPECT_EQ(c.DegreeLevel, DegreeLevel::kNotSet);
    EXPECT_TRUE(c.RecurrenceInfo.isNull());
    c.Title = QStringLiteral("周会");
    c.Content = QStringLiteral("每周一");
    c.EventType = 1;
    c.RecurrenceIndex = 3;
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. Three bytes and the seven characters of the tag make 10.
    c.RecurrenceInfo = QByteArray("\x00\x01\xff<rule/>", 10);
    QString err;
    ASSERT_TRUE(dm.SaveCalendar(c, err)) << qPrintable(err);

    // An item without recurrence data must store a null, not an empty value.
    TCalendar plain;
    dm.InitCalendar(plain);
    ASSERT_TRUE(dm.SaveCalendar(plain, err)) << qPrintable(err);
    EXPECT_EQ(value(QStringLiteral("SELECT typeof(RecurrenceInfo) FROM Calendar WHERE CalendarID = ?"),
                    {plain.CalendarID}),
              QStringLiteral("null"));

    // The end lies one before the date window, so it is taken as no date, while the begin on the
    // 8th is kept.
    ASSERT_TRUE(dm.UpdateCalendarTime(c.CalendarID, QStringLiteral("周会（改期）"), march(8), dm.dateWindowLow() - 1,
                                      err))
        << qPrintable(err);
    TCalendar read;
    dm.GetCalendar(read, c.CalendarID);
    EXPECT_EQ(read.Title, QStringLiteral("周会（改期）"));
    EXPECT_EQ(read.BeginDT, march(8));
    EXPECT_EQ(read.EndDT, DateTimeUtils::kNoDate);
    // Only the title and the two dates may change; these four were set to values other than the
    // defaults, so a lost one would show.
    EXPECT_EQ(std::tie(read.Content, read.EventType, read.RecurrenceIndex, read.RecurrenceInfo),
              std::tie(c.Content, c.EventType, c.RecurrenceIndex, c.RecurrenceInfo));

    // An unknown id must fail with a message and must not insert a row: the count stays at the two
    // items saved above.
    EXPECT_FALSE(dm.UpdateCalendarTime(QStringLiteral("{no such event}"), QStringLiteral("x"), march(1), march(2),
                                       err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Calendar")), QStringLiteral("2"));
}
