/*
 * Tests the project form in three layers: the rule that ties phase to completion rate, the
 * conversion of dated items into scheduler events, and the view itself on a real data folder. The
 * first two work on plain values. For the view, the fixture stops the clock at 2025-06-18 15:30
 * and stores a project, its child and an unrelated project. Tests then load a project, edit
 * through the widgets, save, and read the result back from the data interface.
 */
#include "ConsoleTestSupport.h"

#include "Clock.h"
#include "LumaroApplication.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "ProjectProgress.h"
#include "ProjectTimeLine.h"
#include "RecordingViewHost.h"
#include "SchedulerControl.h"
#include "ScriptedMessageService.h"
#include "TFmProject.h"
#include "TLinkmanEditor.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// A TDateTime counts days, with the time of day as the fraction, so date and time can simply be
// added: 12:00 adds 0.5.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return DateTimeUtils::encodeDate(y, mo, d) + DateTimeUtils::encodeTime(h, mi, 0, 0);
}

// Each level of the project tree takes eight digits. The child's code is its parent's code plus
// eight more, while kOther shares no complete group with kTop.
const QString kTop = QStringLiteral("00000001");
const QString kChild = QStringLiteral("0000000100000001");
const QString kOther = QStringLiteral("00000002");

class ProjectViewTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // The clock is stopped before the view is built, so a completion time filled in by the
        // form can be compared with a known value.
        Clock::setNow(DateTimeUtils::toQDateTime(at(2025, 6, 18, 15, 30)));
        data = &realData();
        ASSERT_TRUE(data->OpenDataFolder(makeAccount(QStringLiteral("项目视图"))));
        // Kept so that TearDown can put back whatever interface was installed before this test.
        m_previousData = LumaroApplication::dataInterface();
        LumaroApplication::setDataInterface(data);
        top = addProject(QStringLiteral("装修"), kTop);
        child = addProject(QStringLiteral("买家具"), kChild);
        other = addProject(QStringLiteral("旅行"), kOther);
        view = TFmMDIChildBase::Create<TFmProject>(*data);
        view->resize(1000, 700);
        view->show();
    }
    void TearDown() override
    {
        // The view goes first, while the data it was created on is still open and installed.
        // Deleting a null pointer does nothing, so this also holds when SetUp stopped before
        // creating the view.
        delete view.data();
        LumaroApplication::setDataInterface(m_previousData);
        data->CloseDatabase();
        Clock::reset();
        ConsoleTest::TearDown();
    }

    QString addProject(const QString &name, const QString &code)
    {
        TProject project;
        data->InitProject(1, project);
        project.ProjectName = name;
        project.LevelIndex = code;
        QString error;
        // EXPECT and not ASSERT, because a GoogleTest ASSERT can't be used in a function that
        // returns a value. A failed save is reported and the test goes on.
        EXPECT_TRUE(data->SaveProject(project, error)) << error.toStdString();
        return project.ProjectID;
    }
    QString addAwait(const QString &projectId, const QString &title, TDateTime begin, TDateTime end)
    {
        TAwait await;
        data->InitAwait(await);
        await.ProjectID = projectId;
        await.Title = title;
        await.BeginDT = begin;
        await.EndDT = end;
        QString error;
        EXPECT_TRUE(data->SaveAwait(await, error)) << error.toStdString();
        return await.AwaitID;
    }
    // Adds an own or a delegated task; a parent id makes it a sub-task. The project is set
    // explicitly in both cases, and both dates are filled because a task without an end gives no
    // event on the time line.
    QString addTask(const QString &projectId, const QString &title, bool consign, const QString &parent = QString())
    {
        TTask task;
        if (parent.isEmpty())
            data->InitTask(consign, task);
        else
            data->InitSubTask(parent, consign, task);
        task.ProjectID = projectId;
        task.Title = title;
        task.BeginDT = at(2025, 6, 20, 9);
        task.EndDT = at(2025, 6, 22, 18);
        task.Status = 1;
        QString error;
        EXPECT_TRUE(data->SaveTask(task, error)) << error.toStdString();
        return task.TaskID;
    }
    // Looks the event up anew at each call, so a test sees the model as it is after a deletion.
    // The result is null when the item has no event, and has to be checked before it is
    // dereferenced.
    const SchedulerEvent *event(const QString &id) const { return view->shuEvent()->model()->find(id); }

    IDataInterface *data = nullptr;
    IDataInterface *m_previousData = nullptr;
    QString top, child, other;
    // Becomes null if the view is destroyed elsewhere, which keeps the delete in TearDown from
    // running twice on one object.
    QPointer<TFmProject> view;
    RecordingViewHost host;
    ScriptedMessageService messages;
};

} // namespace

// The three values of a ProjectProgress are phase, rate and completion time, where 0 stands for no
// time. Phase 5 and rate 100 imply each other, as do phase 0 and rate 0; values in between leave
// the other side alone.
TEST(ProjectProgressTest, PhaseAndRateFollowEachOther)
{
    const TDateTime now = at(2025, 6, 18, 15, 30);
    const TDateTime earlier = at(2025, 6, 1, 9);
    struct Case
    {
        const char *name;
        ProjectProgress start;
        bool byPhase;
        int value;
        ProjectProgress expected;
    };
    // For example, {2, 40, 0} with phase 5 chosen becomes {5, 100, now}, but with a completion
    // time already present that time stays. The start value -1 shows that a project without a
    // phase also reaches phase 5 at full rate.
    const Case cases[] = {
        {"complete phase fills now", {2, 40, 0}, true, 5, {5, 100, now}},
        {"complete phase keeps a completion time", {2, 40, earlier}, true, 5, {5, 100, earlier}},
        {"first phase empties the rate", {3, 60, 0}, true, 0, {0, 0, 0}},
        {"a middle phase leaves the rate", {1, 30, 0}, true, 3, {3, 30, 0}},
        {"full rate completes", {2, 90, 0}, false, 100, {5, 100, now}},
        {"full rate keeps a completion time", {-1, 90, earlier}, false, 100, {5, 100, earlier}},
        {"zero rate is the first phase", {4, 10, 0}, false, 0, {0, 0, 0}},
        {"a middle rate leaves the phase", {2, 10, 0}, false, 55, {2, 55, 0}},
    };
    for (const Case &c : cases) {
        ProjectProgress progress = c.start;
        if (c.byPhase)
            progress.phaseChosen(c.value, now);
        else
            progress.rateChosen(c.value, now);
        EXPECT_EQ(progress, c.expected) << c.name;
    }
}

TEST(ProjectTimeLineTest, ItemsBecomeEventsWithTheirKindAndStatus)
{
    TAwait await;
    await.AwaitID = QStringLiteral("A");
    await.Title = QStringLiteral("量尺寸");
    await.BeginDT = at(2025, 6, 18, 9);
    // An item that ends when it begins has no length; its event is expected to last 60 seconds so
    // that it still takes up room.
    await.EndDT = await.BeginDT;
    TTask own;
    own.TaskID = QStringLiteral("T");
    own.BeginDT = at(2025, 6, 18, 9);
    own.EndDT = at(2025, 6, 20, 9);
    own.Status = 2;
    // Copies the dates of the own task, from the 18th to the 20th at 9:00, so both events last 2 *
    // 86400 seconds and differ in id, kind and status.
    TTask delegated = own;
    delegated.TaskID = QStringLiteral("D");
    delegated.IsConsign = true;
    delegated.Status = 4;
    TCalendar calendar;
    calendar.CalendarID = QStringLiteral("C");
    calendar.BeginDT = at(2025, 6, 18, 9);
    calendar.EndDT = at(2025, 6, 18, 8); // ends before it begins
    calendar.Status = 1;
    struct Case
    {
        std::optional<SchedulerEvent> event;
        QString id;
        int kind;
        int status;
        qint64 seconds;
    };
    // The to-do item is expected to report -1 as its status, while the others pass on their own.
    // The calendar entry that ends an hour early gets the same 60 seconds as the item without
    // length.
    const Case cases[] = {
        {ProjectTimeLine::eventOf(await), "A", ProjectTimeLine::Await, -1, 60},
        {ProjectTimeLine::eventOf(own), "T", ProjectTimeLine::Task, 2, 2 * 86400},
        {ProjectTimeLine::eventOf(delegated), "D", ProjectTimeLine::Delegation, 4, 2 * 86400},
        {ProjectTimeLine::eventOf(calendar), "C", ProjectTimeLine::Calendar, 1, 60},
    };
    for (const Case &c : cases) {
        // Stops the test here if there is no event, since the lines below dereference the
        // optional.
        ASSERT_TRUE(c.event.has_value()) << c.id.toStdString();
        EXPECT_EQ(ProjectTimeLine::idOf(*c.event), c.id);
        EXPECT_EQ(ProjectTimeLine::kindOf(*c.event), c.kind) << c.id.toStdString();
        EXPECT_EQ(ProjectTimeLine::statusOf(*c.event), c.status) << c.id.toStdString();
        EXPECT_EQ(c.event->start, DateTimeUtils::toQDateTime(at(2025, 6, 18, 9)));
        EXPECT_EQ(c.event->start.secsTo(c.event->finish), c.seconds) << c.id.toStdString();
    }
    EXPECT_EQ(cases[0].event->caption, QStringLiteral("量尺寸"));
    // One missing date is enough to give no event: the first copy lacks only its begin, the second
    // only its end.
    TAwait noBegin = await;
    noBegin.BeginDT = 0;
    TTask noEnd = own;
    noEnd.EndDT = 0;
    EXPECT_FALSE(ProjectTimeLine::eventOf(noBegin).has_value());
    EXPECT_FALSE(ProjectTimeLine::eventOf(noEnd).has_value());
}

// The form has to remember which project it loaded. If saving asked the tree for the current
// project, the answers would land in the wrong one.
TEST_F(ProjectViewTest, SaveStoresTheLoadedProjectWhateverTheTreeSelectsThen)
{
    host.selectedProjectId = top;
    view->LoadProject(top);
    EXPECT_TRUE(view->isEnabled());
    // Loading enables the view as a whole, but the fields stay locked until BeginEdit.
    EXPECT_FALSE(view->cbbStatus()->isEnabled());
    view->BeginEdit();
    EXPECT_TRUE(view->IsEditing());
    EXPECT_TRUE(view->cbbStatus()->isEnabled());
    EXPECT_TRUE(host.calls.contains(QStringLiteral("update project actions")));
    view->deBegDate()->setDate(at(2025, 6, 2));
    // Date and time sit in separate editors and are stored as one value, here 2 June 8:30. The
    // intended date gets no time and is stored as midnight.
    view->teBegTime()->setTime(DateTimeUtils::encodeTime(8, 30, 0, 0));
    view->deIntendDate()->setDate(at(2025, 9, 30));
    // Phase 2 and rate 35 are both middle values, so neither of these two lines changes what the
    // other one sets.
    view->cbbStatus()->setCurrentIndex(2);
    view->edtComPercent()->setValue(35);
    for (int i = 0; i < 5; ++i)
        view->memo(i)->setPlainText(QStringLiteral("答案%1").arg(i + 1));
    host.selectedProjectId = other; // the tree moved meanwhile
    ASSERT_TRUE(view->SaveProjectProperties());
    EXPECT_FALSE(view->IsEditing());

    TProject stored;
    data->GetProject(top, stored);
    EXPECT_EQ(stored.ProjectName, QStringLiteral("装修"));
    // The level code is not edited by this test and must survive the save, or the project would
    // lose its place in the tree.
    EXPECT_EQ(stored.LevelIndex, kTop);
    EXPECT_NEAR(stored.BeginDT, at(2025, 6, 2, 8, 30), 1e-6);
    EXPECT_NEAR(stored.IntendDT, at(2025, 9, 30), 1e-6);
    // Phase 2 is not complete, so no completion time may be stored; zero or less counts as none.
    EXPECT_LE(stored.EndDT, 0);
    EXPECT_EQ(stored.Status, 2);
    EXPECT_EQ(stored.CompletePercent, 35);
    // Fixes the order of the five memos: index 0 is Aim and index 4 is Act.
    EXPECT_EQ((QStringList{stored.Aim, stored.Analyse, stored.Standard, stored.Achieve, stored.Act}),
              (QStringList{"答案1", "答案2", "答案3", "答案4", "答案5"}));
    TProject untouched;
    data->GetProject(other, untouched);
    EXPECT_TRUE(untouched.Aim.isEmpty());

    // Shown again as stored.
    view->LoadProject(other);
    // Loading the other project in between replaces the form's contents, so the values checked
    // next must come from the store and not from widgets left as they were.
    view->LoadProject(top);
    EXPECT_EQ(view->cbbStatus()->currentIndex(), 2);
    EXPECT_EQ(view->edtComPercent()->value(), 35);
    EXPECT_EQ(view->memo(4)->toPlainText(), QStringLiteral("答案5"));
}

TEST_F(ProjectViewTest, ProjectWithoutPhaseKeepsNoneAndTheRootDisablesTheView)
{
    TProject project;
    data->GetProject(other, project);
    project.Status = -1;
    QString error;
    ASSERT_TRUE(data->SaveProject(project, error));
    view->LoadProject(other);
    // A combo box index of -1 means that nothing is selected. It must go through load and save
    // unchanged, and not turn into phase 0.
    EXPECT_EQ(view->cbbStatus()->currentIndex(), -1);
    view->BeginEdit();
    view->memo(0)->setPlainText(QStringLiteral("看海"));
    ASSERT_TRUE(view->SaveProjectProperties());
    data->GetProject(other, project);
    EXPECT_EQ(project.Status, -1);
    EXPECT_EQ(project.Aim, QStringLiteral("看海"));

    // An empty id stands for the root of the tree, which has no properties to show: the form is
    // emptied as well as disabled.
    view->LoadProject(QString());
    EXPECT_FALSE(view->isEnabled());
    EXPECT_TRUE(view->memo(0)->toPlainText().isEmpty());
    EXPECT_EQ(view->cbbStatus()->currentIndex(), -1);
    view->BeginEdit();
    EXPECT_FALSE(view->IsEditing());
    // The list covers the whole test, so this also shows that the save above raised no message.
    EXPECT_EQ(messages.texts(), QStringList{"请选择你要修改的信息"});
}

TEST_F(ProjectViewTest, PhaseAndRateAreCoupledWhileEditing)
{
    view->LoadProject(top);
    view->cbbStatus()->setCurrentIndex(5); // not editing: nothing follows
    EXPECT_EQ(view->edtComPercent()->value(), 0);
    // Loading again drops the unsaved choice. Without it the combo box would already be at 5, and
    // setting 5 once more would not signal a change.
    view->LoadProject(top);
    view->BeginEdit();
    view->cbbStatus()->setCurrentIndex(5);
    EXPECT_EQ(view->edtComPercent()->value(), 100);
    // The completion editors were empty, so they take the stopped clock's time.
    EXPECT_NEAR(DateAndTime(view->deCompleteDate(), view->teCompleteTime(), 0), at(2025, 6, 18, 15, 30), 1e-6);
    view->edtComPercent()->setValue(0);
    EXPECT_EQ(view->cbbStatus()->currentIndex(), 0);
    view->edtComPercent()->setValue(100);
    EXPECT_EQ(view->cbbStatus()->currentIndex(), 5);
}

// Seven items are stored, five of which belong on the time line of the top project: the undated
// one and the one of the unrelated project are left out.
TEST_F(ProjectViewTest, TimeLineShowsTheSubtreeAndKeepsWhatCouldNotBeRecycled)
{
    const QString measured = addAwait(top, QStringLiteral("量尺寸"), at(2025, 6, 18, 9), at(2025, 6, 18, 9));
    const QString undated = addAwait(top, QStringLiteral("没有时间"), 0, 0);
    const QString sofa = addAwait(child, QStringLiteral("选沙发"), at(2025, 6, 19, 9), at(2025, 6, 19, 11));
    // Has the same times as the sofa item, so only its project can keep it off the time line.
    const QString elsewhere = addAwait(other, QStringLiteral("订酒店"), at(2025, 6, 19, 9), at(2025, 6, 19, 11));
    const QString parentTask = addTask(top, QStringLiteral("刷墙"), false);
    addTask(top, QStringLiteral("买涂料"), false, parentTask);
    const QString delegated = addTask(child, QStringLiteral("请人送货"), true);

    view->LoadProject(top);
    // The events are not read with the project but when the page with index 1 is first shown.
    EXPECT_FALSE(view->TimeLineLoaded());
    view->pgc1()->setCurrentIndex(1);
    ASSERT_TRUE(view->TimeLineLoaded());
    ASSERT_NE(event(measured), nullptr);
    EXPECT_EQ(event(measured)->start.secsTo(event(measured)->finish), 60);
    EXPECT_EQ(event(undated), nullptr);
    EXPECT_NE(event(sofa), nullptr);
    EXPECT_EQ(event(elsewhere), nullptr);
    ASSERT_NE(event(delegated), nullptr);
    EXPECT_EQ(ProjectTimeLine::kindOf(*event(delegated)), ProjectTimeLine::Delegation);
    // Two dated to-do items, the task with its sub-task, the delegated task.
    EXPECT_EQ(view->shuEvent()->model()->events().size(), 5);

    // A task with a live sub-task is not recycled: its event stays; the to-do item goes.
    view->shuEvent()->setSelectedEvents({*event(parentTask), *event(measured)});
    // The selection mixes one item that will be refused with one that can go. The refusal must not
    // stop the other, and gives a single message.
    view->shuEvent()->deleteSelected();
    EXPECT_NE(event(parentTask), nullptr);
    EXPECT_EQ(event(measured), nullptr);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("删除失败，下列信息供参考:")));
    TDynAwait awaits;
    // Asking for the top project includes its child. Of the three to-do items in that subtree, the
    // measured one is now recycled and no longer returned.
    data->GetAwaits(awaits, top);
    EXPECT_EQ(awaits.size(), 2); // the undated one and the sofa
}
