/*
 * Tests the window of overdue tasks by calling its slots and comparing rows, label and button
 * states with the calls logged by a stub. ShowTimeOutTask makes the window when there is none and
 * fills it from GetTimeOutTasks; clearing and snoozing go back to the stub by id. The window and
 * its table of item openers are static and outlive a test, so the fixture deletes the one and
 * empties the other each time. A window that is already visible is not refilled, which is why
 * several tests hide it between steps.
 */
#include "DataGrid.h"
#include "DataInterfaceStub.h"
#include "LumaroApplication.h"
#include "ScriptedMessageService.h"
#include "TFmProgress.h"
#include "TFmTimeOutTask.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

TTimeOutTask entry(const char *id, qint8 type, const char *title)
{
    TTimeOutTask task;
    task.JovID = QString::fromLatin1(id);
    task.JovType = type;
    task.Title = QString::fromUtf8(title);
    return task;
}

// The overdue list as the data library keeps it: clearing drops an entry for
// good, snoozing keeps it back until a refill that the test allows.
class OverdueData : public DataInterfaceStub
{
public:
    TDynTimeOutTask overdue;
    QStringList failClear; // ids whose clearing fails
    QStringList calls;
    int reads = 0;

    bool GetTimeOutTasks(TDynTimeOutTask &list, bool force) override
    {
        ++reads;
        calls << QStringLiteral("GetTimeOutTasks %1").arg(force);
        // A copy, so rows that the window removes from its list do not vanish from the stub's.
        list = overdue;
        return !list.isEmpty();
    }
    bool ClearTimeOutTask(const QString &id, qint8 type, QString &error) override
    {
        calls << QStringLiteral("ClearTimeOutTask %1 %2").arg(id).arg(int(type));
        // The check comes before the removal, so a refused entry stays in the stub and its row has
        // to stay in the window.
        if (failClear.contains(id)) {
            error = QStringLiteral("数据库已锁定");
            return false;
        }
        // Matches the id alone; the kind is just logged. Ids must therefore be unique within a
        // test.
        overdue.removeIf([&](const TTimeOutTask &t) { return t.JovID == id; });
        return true;
    }
    // Changes nothing in the stub: the window has to take the row away itself, and the next read
    // hands the entry back.
    void SetTimeOutTaskState(const QString &id, int interval) override
    {
        calls << QStringLiteral("SetTimeOutTaskState %1 %2").arg(id).arg(interval);
    }
};

class TimeOutTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LumaroApplication::setDataInterface(&data);
        data.overdue = {entry("A1", 2, "写周报"), entry("C1", 5, "客户拜访"), entry("T1", 3, "整理合同"),
                        entry("L1", 6, "张三的生日"), entry("D1", 4, "请财务报销")};
    }
    void TearDown() override
    {
        // The window goes first, while the data interface is still set. Deleting null is harmless
        // where no window was made.
        delete TFmTimeOutTask::instance();
        TFmTimeOutTask::itemOpeners().clear();
        LumaroApplication::setDataInterface(nullptr);
    }

    // Usable after ShowTimeOutTask has made the window; before that the pointer is null.
    static TFmTimeOutTask &window() { return *TFmTimeOutTask::instance(); }
    static int rows() { return window().lvTimeoutTask->model()->recordCount(); }
    // Sorted, so that comparisons do not depend on the order in which the grid keeps its records.
    static QStringList ids()
    {
        QStringList out;
        for (int r = 0; r < rows(); ++r)
            out << window().rowTask(r).JovID;
        out.sort();
        return out;
    }
    static void select(const QString &id)
    {
        for (int r = 0; r < rows(); ++r) {
            if (window().rowTask(r).JovID == id)
                window().lvTimeoutTask->setFocusedRecord(r);
        }
        // Catches an id that has no row, where the loop would leave the old selection. A failure
        // here leaves this helper but not the calling test.
        ASSERT_EQ(window().rowTask(window().selectedRecord()).JovID, id);
    }
    static QString info() { return window().lblInfo->text(); }
    // btnOpen, btnClear, btnPaus, edtRemindInterval, btnClearAll
    static QString enabled()
    {
        // One digit per control in the order above: "01001" means that just btnClear and
        // btnClearAll are enabled.
        QString out;
        for (const QWidget *w : std::initializer_list<const QWidget *>{window().btnOpen, window().btnClear, window().btnPaus,
                                                                       window().edtRemindInterval, window().btnClearAll})
            out += w->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }

    OverdueData data;
    ScriptedMessageService messages;
};

} // namespace

TEST_F(TimeOutTaskTest, ShownOnlyWithEntriesUnlessForced)
{
    data.overdue.clear();
    ShowTimeOutTask(nullptr, false);
    ASSERT_NE(TFmTimeOutTask::instance(), nullptr);
    EXPECT_FALSE(window().isVisible()) << "made and filled, but nothing to show";
    EXPECT_EQ(data.calls, QStringList{QStringLiteral("GetTimeOutTasks 0")});

    // The forced call reads the list a second time, which makes data.reads 2; the call on the open
    // window further down must not raise it.
    ShowTimeOutTask(nullptr, true);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("任务提醒"));
    EXPECT_EQ(info(), QStringLiteral("没有可显示的提醒"));
    // The first four digits leave btnClearAll out of the check.
    EXPECT_EQ(enabled().left(4), QStringLiteral("0000"));

    data.overdue = {entry("A1", 2, "写周报")};
    ShowTimeOutTask(nullptr, true);
    EXPECT_EQ(data.reads, 2) << "an open window is left as it is";
    EXPECT_EQ(rows(), 0);

    window().close();
    EXPECT_FALSE(window().isVisible());
    ASSERT_NE(TFmTimeOutTask::instance(), nullptr) << "closing only hides";
    // Hidden counts as not open, so this call reads again and picks up the entry that the open
    // window had ignored.
    ShowTimeOutTask(nullptr, false);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(rows(), 1);
}

TEST_F(TimeOutTaskTest, RowsShowKindAndTitleSortedByKind)
{
    // Kind 7 has no name, so its row shows an empty first column but is still listed and counted:
    // 5 + 1 = 6.
    data.overdue << entry("X1", 7, "未知种类");
    ShowTimeOutTask(nullptr, false);
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(info(), QStringLiteral("共有6条过期事务提醒"));
    EXPECT_EQ(enabled(), QStringLiteral("01001")) << "清除 is usable while the list has rows";

    const GridModel *model = window().lvTimeoutTask->model();
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        shown << model->data(index).toString() + QLatin1Char('|') + model->data(model->index(row, 1)).toString();
    }
    QStringList expected{QStringLiteral("|未知种类"),         QStringLiteral("待办事项|写周报"),
                         QStringLiteral("工作任务|整理合同"), QStringLiteral("委托任务|请财务报销"),
                         QStringLiteral("日程|客户拜访"),     QStringLiteral("生日提醒|张三的生日")};
    // Compared as sets, so the order of the rows is not checked here; the sorting is checked
    // through the column's sort mark alone.
    EXPECT_EQ(QSet<QString>(shown.cbegin(), shown.cend()), QSet<QString>(expected.cbegin(), expected.cend()));
    EXPECT_EQ(model->column(0).sortOrder, GridSortOrder::Ascending);

    select(QStringLiteral("T1"));
    // Moved away from 5, so that the value read after the next selection proves a reset and not an
    // untouched field.
    window().edtRemindInterval->setValue(30);
    select(QStringLiteral("C1"));
    EXPECT_EQ(enabled(), QStringLiteral("11111"));
    EXPECT_EQ(window().edtRemindInterval->value(), 5) << "a new selection starts from 5 minutes";
}

TEST_F(TimeOutTaskTest, ClearDropsTheRowOrShowsWhyNot)
{
    data.overdue = {entry("A1", 2, "写周报"), entry("T1", 3, "整理合同")};
    // T1 refuses at first. The same row is cleared successfully at the end, so a failed attempt
    // must leave it fully usable.
    data.failClear = {QStringLiteral("T1")};
    ShowTimeOutTask(nullptr, false);

    select(QStringLiteral("T1"));
    window().btnClearClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("删除失败，下列信息供参考:数据库已锁定")});
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("A1"), QStringLiteral("T1")}));

    select(QStringLiteral("A1"));
    window().btnClearClick();
    EXPECT_TRUE(data.calls.contains(QStringLiteral("ClearTimeOutTask A1 2")));
    EXPECT_EQ(ids(), QStringList{QStringLiteral("T1")});
    EXPECT_EQ(info(), QStringLiteral("共有1条过期事务提醒"));

    data.failClear.clear();
    select(QStringLiteral("T1"));
    window().btnClearClick();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(info(), QStringLiteral("没有可显示的提醒"));
}

TEST_F(TimeOutTaskTest, ClearWithoutSelectedRowDoesNothing)
{
    ShowTimeOutTask(nullptr, false);
    // The button depends on the list having rows, not on a selection, so the slot itself has to
    // cope with no selected row.
    window().lvTimeoutTask->clearSelection();
    // Needed for the test to mean anything: click() on a disabled button does nothing, and the
    // checks below would pass without the slot having run.
    ASSERT_TRUE(window().btnClear->isEnabled());
    window().btnClear->click();
    EXPECT_EQ(rows(), 5);
    EXPECT_FALSE(data.calls.join(QLatin1Char(' ')).contains(QStringLiteral("ClearTimeOutTask")));
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(TimeOutTaskTest, ClearAllStopsAtTheFirstFailure)
{
    struct Case
    {
        const char *name;
        QStringList failing;
        // -1 means no fixed number: how many rows go before T1 refuses depends on the order in
        // which they are cleared.
        int rowsLeft;
        bool visible;
        QStringList boxes;
    };
    const Case cases[] = {
        {"all cleared", {}, 0, false, {}},
        {"one refuses", {QStringLiteral("T1")}, -1, true, {QStringLiteral("删除失败，下列信息供参考:数据库已锁定")}},
    };
    // Kept because the first case empties the stub's list; the second starts again from this copy.
    const TDynTimeOutTask initial = data.overdue;
    for (const Case &c : cases) {
        data.overdue = initial;
        messages.clear();
        data.failClear = c.failing;
        ShowTimeOutTask(nullptr, false);
        const int before = rows();
        window().btnClearAllClick();
        // The progress window has to be gone on both paths, also when the run breaks off at a
        // failure.
        EXPECT_EQ(TFmProgress::current(), nullptr) << c.name;
        // The window closes itself once everything is cleared and stays open with the remaining
        // rows after a failure.
        EXPECT_EQ(window().isVisible(), c.visible) << c.name;
        EXPECT_EQ(messages.texts(), c.boxes) << c.name;
        if (c.rowsLeft == 0) {
            EXPECT_EQ(rows(), 0) << c.name;
        } else {
            EXPECT_TRUE(ids().contains(QStringLiteral("T1"))) << c.name;
            EXPECT_LT(rows(), before + 1) << c.name;
            EXPECT_EQ(info(), QStringLiteral("共有%1条过期事务提醒").arg(rows())) << c.name;
            // Rows cleared before the failure are gone for good.
            EXPECT_EQ(rows(), int(data.overdue.size())) << c.name;
        }
        // Without this the next round would find the window open, and ShowTimeOutTask would not
        // refill it.
        window().hide();
    }
}

TEST_F(TimeOutTaskTest, SnoozeRemovesTheRowUntilItComesBack)
{
    ShowTimeOutTask(nullptr, false);
    select(QStringLiteral("L1"));
    // The number reaches the stub unchanged, as the 15 in the logged call shows.
    window().edtRemindInterval->setValue(15);
    window().btnPausClick();
    EXPECT_TRUE(data.calls.contains(QStringLiteral("SetTimeOutTaskState L1 15")));
    EXPECT_FALSE(ids().contains(QStringLiteral("L1")));
    EXPECT_EQ(info(), QStringLiteral("共有4条过期事务提醒"));

    // Hidden first, since an open window would not read the list again. The stub never dropped L1,
    // so it returns at once.
    window().hide();
    ShowTimeOutTask(nullptr, false);
    EXPECT_TRUE(ids().contains(QStringLiteral("L1"))) << "the data library hands it back when its time has come";
}

TEST_F(TimeOutTaskTest, OpenUsesTheEditorOfTheItemKind)
{
    // Kind 7 gets no opener below, so opening X1 must do nothing, by button as well as by double
    // click.
    data.overdue << entry("X1", 7, "未知种类");
    QStringList opened;
    for (const int kind : {2, 3, 4, 5, 6}) {
        // The openers refer to a local list but sit in a static table; TearDown clears the table
        // before another test could call them.
        TFmTimeOutTask::itemOpeners().set(kind, [&opened, kind](const QString &id, QWidget *owner, QString &) {
            // The last field is 1 when the window passes itself as the owner, so D1 gives "4 D1
            // 1".
            opened << QStringLiteral("%1 %2 %3").arg(kind).arg(id).arg(owner == TFmTimeOutTask::instance());
            return true;
        });
    }
    ShowTimeOutTask(nullptr, false);
    const std::pair<const char *, const char *> cases[] = {
        {"A1", "2 A1 1"}, {"T1", "3 T1 1"}, {"D1", "4 D1 1"}, {"C1", "5 C1 1"}, {"L1", "6 L1 1"}, {"X1", ""}};
    for (const auto &[id, expected] : cases) {
        opened.clear();
        select(QString::fromLatin1(id));
        window().btnOpenClick();
        EXPECT_EQ(opened.join(QLatin1Char(';')), QLatin1String(expected)) << id;
        opened.clear();
        // Emitted by hand in place of a mouse action; it must lead to the same opener and id as
        // the button did.
        Q_EMIT window().lvTimeoutTask->rowDoubleClicked(GridRowRef::ofRecord(window().selectedRecord()));
        EXPECT_EQ(opened.join(QLatin1Char(';')), QLatin1String(expected)) << "double click on " << id;
    }
    EXPECT_EQ(rows(), 6) << "opened rows stay";
}
