// Conversions between to-do items, tasks and calendar items: fields carried,
// reminder and attachments moved, source gone; rolled back, source intact.

#include "ItemFixture.h"
#include "TestHome.h"

#include <QDir>

namespace {

enum class Conversion { AwaitToTask, AwaitToConsign, AwaitToCalendar, TaskToCalendar, CalendarToConsign };

struct ConvertCase
{
    Conversion conversion;
    Family from;
    Family to;
    const char *name;
};

const ConvertCase kCases[] = {
    {Conversion::AwaitToTask, Family::Await, Family::Task, "AwaitToTask"},
    {Conversion::AwaitToConsign, Family::Await, Family::ConsignTask, "AwaitToConsignTask"},
    {Conversion::AwaitToCalendar, Family::Await, Family::Calendar, "AwaitToCalendar"},
    {Conversion::TaskToCalendar, Family::Task, Family::Calendar, "TaskToCalendar"},
    {Conversion::CalendarToConsign, Family::Calendar, Family::ConsignTask, "CalendarToConsignTask"},
};

const char *tableOf(Family family)
{
    return family == Family::Await ? "Await" : family == Family::Calendar ? "Calendar" : "Task";
}

const char *keyOf(Family family)
{
    return family == Family::Await ? "AwaitID" : family == Family::Calendar ? "CalendarID" : "TaskID";
}

qint8 kindOf(Family family)
{
    constexpr qint8 kinds[] = {JovType::kAwait, JovType::kTask, JovType::kConsignTask, JovType::kCalendar};
    return kinds[int(family)];
}

class ItemConvertTest : public ItemFixture, public ::testing::WithParamInterface<ConvertCase>
{
protected:
    // An item with a monthly reminder and one attachment.
    QString source(Family family, QString &remindId)
    {
        const QString id = QStringLiteral("SRC-1");
        TMonthRemind remind;
        dm.InitMonthRemind(remind);
        remind.JovID = id;
        remind.JovType = kindOf(family);
        QString err;
        EXPECT_TRUE(dm.SaveMonthRemind(remind, err)) << qPrintable(err);
        remindId = remind.RemindID;
        TAttach attach;
        dm.InitAttach(attach);
        attach.ForeignID = id;
        attach.FileName = QDir(currentTestHome()).filePath(QStringLiteral("附件.txt"));
        EXPECT_TRUE(dm.SaveAttach(attach, err)) << qPrintable(err);
        ItemSpec fields{.title = QStringLiteral("要转换"), .content = QStringLiteral("正文"), .beginDT = march(1),
                      .endDT = march(2), .degreeLevel = DegreeLevel::kImportantUrgent,
                      .environment = QStringLiteral("家"), .energy = QStringLiteral("高"),
                      .labelTag = QStringLiteral("标签"), .linkmanIds = QStringLiteral("L1\r\n"),
                      .remindType = RemindType::kMonth, .remindId = remindId};
        if (family != Family::Await) {
            fields.status = ItemStatus::kInProgress;
            fields.intendDT = march(3);
        }
        return save(family, fields, id);
    }

    // Runs the conversion; the new item's id and the record saved as the
    // editor would.
    bool convert(const ConvertCase &c, const QString &id, QString &newId, QString &err, bool saveResult)
    {
        TTask task;
        TCalendar calendar;
        bool done = false;
        switch (c.conversion) {
        case Conversion::AwaitToTask:
        case Conversion::AwaitToConsign:
            done = dm.ConvertAwaitToTask(id, task, c.to == Family::ConsignTask, err);
            break;
        case Conversion::AwaitToCalendar:
            done = dm.ConvertAwaitToCalendar(id, calendar, err);
            break;
        case Conversion::TaskToCalendar:
            done = dm.ConvertTaskToCalendar(id, calendar, err);
            break;
        case Conversion::CalendarToConsign:
            done = dm.ConvertCalendarToTask(id, task, true, err);
            break;
        }
        newId = c.to == Family::Calendar ? calendar.CalendarID : task.TaskID;
        if (done && saveResult)
            done = c.to == Family::Calendar ? dm.SaveCalendar(calendar, err) : dm.SaveTask(task, err);
        return done;
    }

    int count(const char *table, const char *key, const QString &id)
    {
        return value(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, key), {id}).toInt();
    }
};

TEST_P(ItemConvertTest, CarriesFieldsAndMovesReminderAndAttachments)
{
    const ConvertCase c = GetParam();
    QString remindId;
    const QString id = source(c.from, remindId);
    dm.BeginTrans();
    QString newId, err;
    ASSERT_TRUE(convert(c, id, newId, err, true)) << qPrintable(err);
    dm.CommitTrans();

    EXPECT_EQ(count(tableOf(c.from), keyOf(c.from), id), 0);
    EXPECT_EQ(count("att.Attach", "ForeignID", id), 0);
    EXPECT_EQ(count("att.Attach", "ForeignID", newId), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT JovID FROM MonthRemind WHERE RemindID = ?"), {remindId}), newId);
    EXPECT_EQ(value(QStringLiteral("SELECT JovType FROM MonthRemind WHERE RemindID = ?"), {remindId}).toInt(),
              kindOf(c.to));
    const ItemSpec read = this->read(c.to, newId);
    EXPECT_EQ(read.title, QStringLiteral("要转换"));
    EXPECT_EQ(read.content, QStringLiteral("正文"));
    EXPECT_EQ(read.beginDT, march(1));
    EXPECT_EQ(read.endDT, march(2));
    EXPECT_EQ(read.degreeLevel, DegreeLevel::kImportantUrgent);
    EXPECT_EQ(read.environment, QStringLiteral("家"));
    EXPECT_EQ(read.energy, QStringLiteral("高"));
    EXPECT_EQ(read.labelTag, QStringLiteral("标签"));
    EXPECT_EQ(read.linkmanIds, QStringLiteral("L1\r\n"));
    EXPECT_EQ(read.remindType, RemindType::kMonth);
    EXPECT_EQ(read.remindId, remindId);
    // A to-do item has no plan or status to carry.
    EXPECT_EQ(read.intendDT, c.from == Family::Await ? DateTimeUtils::kNoDate : march(3));
    EXPECT_EQ(read.status, c.from == Family::Await ? ItemStatus::kNotStarted : ItemStatus::kInProgress);
    if (c.to != Family::Calendar)
        EXPECT_EQ(value(QStringLiteral("SELECT IsConsign FROM Task WHERE TaskID = ?"), {newId}).toInt(),
                  c.to == Family::ConsignTask ? 1 : 0);
}

TEST_P(ItemConvertTest, RolledBackByTheCallerLeavesTheSourceIntact)
{
    const ConvertCase c = GetParam();
    QString remindId;
    const QString id = source(c.from, remindId);
    dm.BeginTrans();
    QString newId, err;
    ASSERT_TRUE(convert(c, id, newId, err, false)) << qPrintable(err);
    dm.RollbackTrans();

    EXPECT_EQ(count(tableOf(c.from), keyOf(c.from), id), 1);
    EXPECT_EQ(count("att.Attach", "ForeignID", id), 1);
    EXPECT_EQ(count("att.Attach", "ForeignID", newId), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT JovID FROM MonthRemind WHERE RemindID = ?"), {remindId}), id);
    EXPECT_EQ(this->read(c.from, id).remindId, remindId);
}

INSTANTIATE_TEST_SUITE_P(Conversions, ItemConvertTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

using TaskConvertTest = ItemFixture;

TEST_F(TaskConvertTest, TaskWithLiveSubTasksIsNotConverted)
{
    const QString parent = save(Family::Task, {.title = QStringLiteral("父任务")});
    save(Family::Task, {.title = QStringLiteral("子任务"), .parentId = parent});
    TCalendar calendar;
    QString err;
    EXPECT_FALSE(dm.ConvertTaskToCalendar(parent, calendar, err));
    EXPECT_TRUE(err.contains(QStringLiteral("子任务")));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Task")), "2");
}

TEST_F(TaskConvertTest, MissingSourceIsRefused)
{
    TTask task;
    QString err;
    EXPECT_FALSE(dm.ConvertAwaitToTask(QStringLiteral("nobody"), task, false, err));
    EXPECT_FALSE(err.isEmpty());
}

} // namespace
