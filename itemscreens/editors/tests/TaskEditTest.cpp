/*
 * Drives the task dialog, which serves both own and delegated tasks, by loading a sample with
 * SetRecord, changing controls and reading either the controls or the stored record. The tests
 * cover captions, the round trip of all sample fields, and the coupling between status, percentage
 * and the begin and completion times. That coupling stamps the current time, so the fixture with a
 * controlled clock is needed to compare exact values.
 */
#include "Clock.h"
#include "EditorFixture.h"
#include "TFmTaskEdit.h"

namespace {

using DT = DateTimeUtils;

// Builds on the clocked fixture; the coupling test expects its clock to read 14:25 on 3 June 2024.
class TaskEditTest : public ClockedEditorFixture
{
protected:
    // Builds a task in progress at 40 % with all three dates given. The flag goes to InitTask,
    // which must run before the sample values are set so that it cannot overwrite them.
    TTask sample(bool consign = false)
    {
        TTask task;
        dm.InitTask(consign, task);
        task.Title = QStringLiteral("写季度总结");
        task.BeginDT = DT::encodeDateTime(2024, 5, 1, 9, 0);
        task.IntendDT = DT::encodeDateTime(2024, 5, 20, 18, 0);
        task.EndDT = DT::encodeDateTime(2024, 5, 21, 10, 30);
        task.Status = ItemStatus::kInProgress;
        task.CompletePercent = 40;
        task.Environment = QStringLiteral("电脑");
        task.Energy = QStringLiteral("专注");
        task.DegreeLevel = DegreeLevel::kImportantUrgent;
        task.LabelTag = QStringLiteral("VIP");
        task.ProjectID = QStringLiteral("{P0000000-0000-0000-0000-000000000002}");
        task.ProjectName = QStringLiteral("季度计划");
        task.RemindType = RemindType::kTime;
        task.RemindID = QStringLiteral("{R0000000-0000-0000-0000-000000000002}");
        task.ParentID = QStringLiteral("{T0000000-0000-0000-0000-000000000001}");
        return task;
    }

    static TDateTime now() { return Clock::nowDateTime(); }
};

} // namespace

// The same dialog takes its window title, the name of its second page and the reminder kind from
// whether the task is delegated. The picker only records the kind it is given and returns false.
TEST_F(TaskEditTest, KindGivesTheCaptionsAndTheReminderKind)
{
    const struct
    {
        bool consign;
        const char *caption;
        const char *contactsPage;
        quint8 jovType;
    } cases[] = {{false, "工作任务", "联系人", JovType::kTask}, {true, "委托任务", "任务人员", JovType::kConsignTask}};
    for (const auto &c : cases) {
        TFmTaskEdit dialog(&dm);
        dialog.SetRecord(sample(c.consign));
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.pages()->tabText(1), QString::fromUtf8(c.contactsPage));
        quint8 passed = 0;
        dialog.setRemindPicker([&passed](quint8 &, QString &, quint8 jovType, const QString &, QWidget *,
                                         const QString &, const QString &) {
            passed = jovType;
            return false;
        });
        dialog.btnRemindClick();
        EXPECT_EQ(passed, c.jovType) << c.caption;
    }
}

// Stores each task without touching a control. Only the expected completion and the percentage may
// differ from what was loaded, so these two have their own expected values; the rest is compared
// with the task itself.
TEST_F(TaskEditTest, ShownTaskComesBackFieldByField)
{
    const struct
    {
        const char *name;
        TDateTime intend;
        qint8 status;
        int percent;
        // A date loaded as 0 comes back as kNoDate, so both stand for an absent date on input but
        // only one is stored.
        TDateTime intendBack;
        int percentBack;
    } cases[] = {
        {"in progress", DT::encodeDateTime(2024, 5, 20, 18, 0), ItemStatus::kInProgress, 40,
         DT::encodeDateTime(2024, 5, 20, 18, 0), 40},
        {"no expected completion", 0, ItemStatus::kNotStarted, 0, DT::kNoDate, 0},
        {"complete", DT::encodeDate(2024, 5, 20), ItemStatus::kComplete, 100, DT::encodeDate(2024, 5, 20), 100},
        {"suspended at 99", DT::kNoDate, ItemStatus::kSuspended, 99, DT::kNoDate, 99},
        {"waiting, shown as stored", 0, ItemStatus::kWaiting, 0, DT::kNoDate, 0},
        {"a percentage beyond 100 is kept at 100", 0, ItemStatus::kComplete, 250, DT::kNoDate, 100},
    };
    for (const auto &c : cases) {
        TTask task = sample();
        task.IntendDT = c.intend;
        task.Status = c.status;
        // 250 still fits in a quint8 and therefore reaches the dialog unchanged; the limit to 100
        // is applied there.
        task.CompletePercent = quint8(c.percent);
        TFmTaskEdit dialog(&dm);
        dialog.SetRecord(task);
        // The status value is used directly as an index into statusItems(), so the order of that
        // list must match ItemStatus.
        EXPECT_EQ(dialog.cbbStatus()->currentText(), TFmItemEdit::statusItems().at(c.status)) << c.name;
        QString error;
        ASSERT_TRUE(dialog.StoreRecord(error)) << error.toStdString();
        const TTask &back = dialog.record();
        EXPECT_DOUBLE_EQ(back.IntendDT, c.intendBack) << c.name;
        // Loading must not trigger the coupling: a waiting task at 0 % stays at 0, although
        // choosing that status by hand raises it to 1.
        EXPECT_EQ(back.Status, c.status) << c.name;
        EXPECT_EQ(back.CompletePercent, c.percentBack) << c.name;
        EXPECT_DOUBLE_EQ(back.BeginDT, task.BeginDT) << c.name;
        EXPECT_DOUBLE_EQ(back.EndDT, task.EndDT) << c.name;
        EXPECT_EQ(back.Title, task.Title) << c.name;
        EXPECT_EQ(back.Environment, task.Environment) << c.name;
        EXPECT_EQ(back.Energy, task.Energy) << c.name;
        EXPECT_EQ(back.DegreeLevel, task.DegreeLevel) << c.name;
        EXPECT_EQ(back.LabelTag, task.LabelTag) << c.name;
        EXPECT_EQ(back.ProjectID, task.ProjectID) << c.name;
        EXPECT_EQ(back.ProjectName, task.ProjectName) << c.name;
        EXPECT_EQ(back.RemindType, task.RemindType) << c.name;
        EXPECT_EQ(back.RemindID, task.RemindID) << c.name;
        EXPECT_EQ(back.ParentID, task.ParentID) << c.name;
        EXPECT_EQ(back.IsConsign, task.IsConsign) << c.name;
    }
}

// Applies one or two changes to a loaded task and checks the other control and both dates. For
// example, choosing suspended at 40 % gives 99 % and stamps the completion, while entering 50 on a
// complete task turns it back to in progress.
TEST_F(TaskEditTest, StatusAndPercentageFollowEachOther)
{
    enum Step { Status, Percent };
    const struct
    {
        const char *name;
        qint8 status;
        int percent;
        bool withDates; // begin and completion given
        // The changes are made in this order, and the second acts on what the first left behind:
        // choosing complete and then entering 40 must end in progress at 40.
        std::vector<std::pair<Step, int>> steps;
        qint8 statusAfter;
        int percentAfter;
        // Tell which date is expected to be stamped with the current time. Going from not started
        // straight to 100 % stamps the completion only and leaves the begin empty.
        bool beginNow, completeNow;
    } cases[] = {
        {"100 % on a task not started", ItemStatus::kNotStarted, 0, false, {{Percent, 100}}, ItemStatus::kComplete, 100,
         false, true},
        {"in progress at 0 %", ItemStatus::kNotStarted, 0, false, {{Status, 1}}, ItemStatus::kInProgress, 1, true,
         false},
        {"complete at 40 %, then back to 40", ItemStatus::kInProgress, 40, true, {{Status, 4}, {Percent, 40}},
         ItemStatus::kInProgress, 40, false, false},
        {"suspended at 40 %", ItemStatus::kInProgress, 40, false, {{Status, 5}}, ItemStatus::kSuspended, 99, false,
         true},
        {"not started at 40 %", ItemStatus::kInProgress, 40, true, {{Status, 0}}, ItemStatus::kNotStarted, 0, false,
         false},
        {"paused at 100 %", ItemStatus::kComplete, 100, true, {{Status, 2}}, ItemStatus::kPaused, 99, false, false},
        {"waiting at 0 %", ItemStatus::kNotStarted, 0, true, {{Status, 3}}, ItemStatus::kWaiting, 1, false, false},
        {"0 % while in progress", ItemStatus::kInProgress, 40, true, {{Percent, 0}}, ItemStatus::kNotStarted, 0, false,
         false},
        {"50 % of a complete task", ItemStatus::kComplete, 100, true, {{Percent, 50}}, ItemStatus::kInProgress, 50,
         false, false},
        {"100 % of a suspended task", ItemStatus::kSuspended, 99, true, {{Percent, 100}}, ItemStatus::kSuspended, 100,
         false, false},
        {"a percentage beyond 100 stops at 100", ItemStatus::kInProgress, 40, true, {{Percent, 180}},
         ItemStatus::kComplete, 100, false, false},
    };
    for (const auto &c : cases) {
        TTask task = sample();
        task.Status = c.status;
        task.CompletePercent = quint8(c.percent);
        // Dates are cleared where stamping is of interest. In cases that keep them, the given
        // dates must survive, so "50 % of a complete task" still has its completion.
        if (!c.withDates)
            task.BeginDT = task.EndDT = 0;
        TFmTaskEdit dialog(&dm);
        dialog.SetRecord(task);
        for (const auto &[step, value] : c.steps) {
            if (step == Status)
                dialog.cbbStatus()->setCurrentIndex(value);
            else
                dialog.edtComPercent()->setValue(value);
        }
        EXPECT_EQ(dialog.cbbStatus()->currentIndex(), c.statusAfter) << c.name;
        EXPECT_EQ(dialog.edtComPercent()->value(), c.percentAfter) << c.name;
        // The expected stamp is a whole minute, without seconds.
        const TDateTime minute = DT::fromQDateTime(QDateTime(QDate(2024, 6, 3), QTime(14, 25)));
        if (c.beginNow)
            EXPECT_DOUBLE_EQ(dialog.beginValue(), minute) << c.name;
        else
            EXPECT_DOUBLE_EQ(dialog.beginValue(), c.withDates ? task.BeginDT : DT::kNoDate) << c.name;
        if (c.completeNow)
            EXPECT_DOUBLE_EQ(dialog.completeValue(), minute) << c.name;
        else
            EXPECT_DOUBLE_EQ(dialog.completeValue(), c.withDates ? task.EndDT : DT::kNoDate) << c.name;
    }
}

// Only begin and completion are compared with each other; the expected completion may lie
// anywhere.
TEST_F(TaskEditTest, CompletionBeforeBeginIsRefusedButTheExpectedCompletionIsFree)
{
    TTask task = sample();
    // More than four years before the begin of 1 May 2024, and still accepted.
    task.IntendDT = DT::encodeDate(2020, 1, 1);
    TFmTaskEdit dialog(&dm);
    dialog.SetRecord(task);
    EXPECT_EQ(dialog.CheckInput(), QString());
    // One month before the begin, so now the check must refuse it.
    dialog.edtCompleteDate()->setDate(DT::encodeDate(2024, 4, 1));
    EXPECT_EQ(dialog.CheckInput(), QStringLiteral("完成时间不能在开始时间之后"));
}
