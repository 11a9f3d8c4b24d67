/*
 * Opens the to-do and task lists over an in-memory store and checks rows, message boxes, saved
 * layouts, exports and the store's log after commands. ItemStore answers the data calls, logs
 * changes and refuses the ids a test names; the ItemListViewTest fixture installs it with a fixed
 * clock and scripted editors and puts the former ones back afterwards. A typical test opens a
 * view, finds rows by id, sets the refusals, runs one command and compares. Tables of cases that
 * change data call resetData first, because the store keeps what the case before did. Tests
 * through the main window send posted events before they look at the active view.
 */
#include "ConsoleTestSupport.h"

#include "Clock.h"
#include "DataGrid.h"
#include "FileDialogs.h"
#include "IniLayoutStore.h"
#include "ItemDragMime.h"
#include "ItemEditors.h"
#include "ItemListModules.h"
#include "ItemRowColours.h"
#include "LastCondition.h"
#include "LumaroApplication.h"
#include "NavigationPane.h"
#include "PublicFunc.h"
#include "RecordingViewHost.h"
#include "ReviewPeriod.h"
#include "RibbonBar.h"
#include "ScriptedExportPrompts.h"
#include "ScriptedMessageService.h"
#include "TFmAwait.h"
#include "TFmOperatotMain.h"
#include "TFmProjectView.h"
#include "TFmTask.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Adds a time of day to a day, so at(2025, 6, 18, 15) is three in the afternoon of that day and
// left-out parts mean midnight.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return DateTimeUtils::encodeDate(y, mo, d) + DateTimeUtils::encodeTime(h, mi, s, ms);
}

// To-do items and tasks in memory; ids listed in failing are refused by
// every store with a text naming them.
class ItemStore : public FakeDataInterface
{
public:
    QList<TAwait> awaits;
    QList<TTask> tasks;
    // Besides item ids it takes two made-up keys: "save" refuses SaveAwait and SaveTask, and "subs
    // of " plus a task id refuses RecycleSubTasks for that task.
    QSet<QString> failing;
    QStringList log;
    // Counts the calls of GetSubTasks, which is how a test tells a fresh read from sub-rows the
    // view already holds.
    int subTaskReads = 0;
    // Written by GetAwaits and GetTopTasks, also when they run for a page. The searches leave it
    // alone.
    QString lastProject;
    bool lastByPeriod = false;
    bool lastAll = false;
    // The period GetTopTasks was last asked for. It is recorded and not applied, so the rows
    // returned don't depend on it.
    TDateTime lastStart = 0;
    TDateTime lastEnd = 0;

    // Gives the stored item itself, so a write through the reference changes the store. An unknown
    // id gives a blank item shared by such calls: SaveAwait reads its empty AwaitID as "not stored
    // yet", and a caller that writes needs an id that exists.
    TAwait &await(const QString &id)
    {
        for (TAwait &a : awaits) {
            if (a.AwaitID == id)
                return a;
        }
        static TAwait none;
        return none;
    }
    // The pointer leads into the list and holds until tasks is next assigned or appended to. It is
    // null for an unknown id; deleted tasks are still found, since deleting only sets a flag.
    TTask *task(const QString &id)
    {
        for (TTask &t : tasks) {
            if (t.TaskID == id)
                return &t;
        }
        return nullptr;
    }
    // True means refused. The error text is written only then, and tests compare it word for word
    // in the message box, as in "无法保存 a2".
    bool refuse(const QString &id, QString &error)
    {
        if (!failing.contains(id))
            return false;
        error = QStringLiteral("无法保存 ") + id;
        return true;
    }
    // Common path of the setters. One generic lambda serves both item kinds because the fields set
    // have the same names in TAwait and TTask. Any type other than kAwait is looked up among the
    // tasks, and an unknown task id changes nothing yet counts as success.
    template <class Apply>
    bool set(const QString &id, qint8 type, QString &error, Apply apply)
    {
        // Logged before the refusal is decided, so a refused attempt counts too: three rows with
        // one refused still give three "set" entries.
        log << QStringLiteral("set %1 %2").arg(id).arg(type);
        if (refuse(id, error))
            return false;
        if (type == JovType::kAwait)
            apply(await(id));
        else if (TTask *t = task(id))
            apply(*t);
        return true;
    }

    // Runs inside CommitTrans, which lets a test see what a list shows at the very moment of the
    // commit, before the command goes on.
    std::function<void()> onCommit;

    void BeginTrans() override { log << QStringLiteral("begin"); }
    void CommitTrans() override
    {
        log << QStringLiteral("commit");
        if (onCommit)
            onCommit();
    }
    // Only logs. Flags set earlier in the transaction stay set, so tests judge a rollback by the
    // log and the rows of the view, not by stored data.
    void RollbackTrans() override { log << QStringLiteral("rollback"); }

    QList<TProject> projects;
    void GetProjects(TDynProject &list, quint8 type) override
    {
        for (const TProject &p : std::as_const(projects)) {
            if (p.ProjectType == type)
                list << p;
        }
    }

    // Pages as the data library reads them, each of the size asked.
    QList<int> pageSizes;
    // Copies the next page.size rows from page.after on and moves page.after past them. With 450
    // rows and a size of 200 the calls give 200, 200 and 50 rows, and the third sets done. With
    // 400 rows the second call already sets it, so no empty page follows; an empty list is done on
    // its first call.
    template <class Item>
    void readPage(const QList<Item> &whole, QList<Item> &list, ListPage &page)
    {
        list.clear();
        // A call after the last page yields an empty list and leaves no entry in pageSizes, so
        // that list counts real reads only.
        if (page.done)
            return;
        pageSizes << page.size;
        for (qint64 row = page.after; row < whole.size() && list.size() < page.size; ++row) {
            list << whole.at(row);
            page.after = row + 1;
        }
        page.done = page.after >= whole.size();
    }
    // Filters the whole list anew for each page through GetAwaits, so paged loads record
    // lastProject and follow the same rules as whole ones.
    void GetAwaitsPage(TDynAwait &list, const QString &projectId, ListPage &page) override
    {
        TDynAwait whole;
        GetAwaits(whole, projectId);
        readPage(whole, list, page);
    }
    // Goes through GetTopTasks, so the period and project asked for are recorded for paged loads
    // as well.
    void GetTopTasksPage(TDynTask &list, const QString &projectId, bool isConsign, TDateTime start, TDateTime end,
                         bool byPeriod, bool all, ListPage &page) override
    {
        TDynTask whole;
        GetTopTasks(whole, projectId, isConsign, start, end, byPeriod, all);
        readPage(whole, list, page);
    }

    // An empty projectId means the items of all projects. Items flagged as deleted are passed
    // over, which is how recycling takes effect here.
    void GetAwaits(TDynAwait &list, const QString &projectId) override
    {
        lastProject = projectId;
        for (const TAwait &a : std::as_const(awaits)) {
            if (!a.DeleteFlag && (projectId.isEmpty() || a.ProjectID == projectId))
                list << a;
        }
    }
    // Matches the title alone, whatever project is selected, so a search also finds items outside
    // the project the list was showing.
    void SearchAwaits(TDynAwait &list, const TJovFind &find) override
    {
        for (const TAwait &a : std::as_const(awaits)) {
            if (!a.DeleteFlag && a.Title.contains(find.Text))
                list << a;
        }
    }
    // The interface has no error text for this call, so the refusal's wording is dropped and the
    // caller learns only that it failed.
    bool RecycleAwait(const QString &id) override
    {
        log << QStringLiteral("recycle ") + id;
        QString ignored;
        if (refuse(id, ignored))
            return false;
        await(id).DeleteFlag = true;
        return true;
    }
    // Returns tasks without a parent only; sub-tasks come from GetSubTasks when a row is expanded.
    // A test of a review period checks the recorded arguments, since the dates filter nothing
    // here.
    void GetTopTasks(TDynTask &list, const QString &projectId, bool isConsign, TDateTime start, TDateTime end,
                     bool byPeriod, bool all) override
    {
        lastProject = projectId;
        lastStart = start;
        lastEnd = end;
        lastByPeriod = byPeriod;
        lastAll = all;
        for (const TTask &t : std::as_const(tasks)) {
            if (!t.DeleteFlag && t.ParentID.isEmpty() && t.IsConsign == isConsign
                && (projectId.isEmpty() || t.ProjectID == projectId))
                list << t;
        }
    }
    void GetSubTasks(TDynTask &list, const QString &parentId, bool isConsign) override
    {
        ++subTaskReads;
        for (const TTask &t : std::as_const(tasks)) {
            if (!t.DeleteFlag && t.ParentID == parentId && t.IsConsign == isConsign)
                list << t;
        }
    }
    // Unlike GetTopTasks this doesn't look at ParentID, so a sub-task whose title matches is found
    // as a row of its own.
    void SearchTasks(TDynTask &list, bool isConsign, const TJovFind &find) override
    {
        for (const TTask &t : std::as_const(tasks)) {
            if (!t.DeleteFlag && t.IsConsign == isConsign && t.Title.contains(find.Text))
                list << t;
        }
    }
    // An unknown id leaves the caller's task as it was.
    void GetTask(TTask &out, const QString &id) override
    {
        if (const TTask *t = task(id))
            out = *t;
    }
    // The id must be stored, since the lookup is used without a null test once the refusal is
    // past.
    bool RecycleTask(const QString &id, QString &error) override
    {
        log << QStringLiteral("recycle ") + id;
        if (refuse(id, error))
            return false;
        task(id)->DeleteFlag = true;
        return true;
    }
    // The key for a refusal differs from the task's own id, so a test can stop a delete at its
    // first step with "subs of t1" or at its second with "t1".
    bool RecycleSubTasks(const QString &parentId) override
    {
        log << QStringLiteral("recycle subtasks of ") + parentId;
        QString ignored;
        if (refuse(QStringLiteral("subs of ") + parentId, ignored))
            return false;
        for (TTask &t : tasks) {
            if (t.ParentID == parentId)
                t.DeleteFlag = true;
        }
        return true;
    }
    bool SetItemDegreeLevel(const QString &id, qint8 level, qint8 type, QString &error) override
    {
        return set(id, type, error, [level](auto &item) { item.DegreeLevel = level; });
    }
    bool SetItemEnvironment(const QString &id, const QString &text, qint8 type, QString &error) override
    {
        return set(id, type, error, [&text](auto &item) { item.Environment = text; });
    }
    bool SetItemEnergy(const QString &id, const QString &text, qint8 type, QString &error) override
    {
        return set(id, type, error, [&text](auto &item) { item.Energy = text; });
    }
    bool SetItemLabelTag(const QString &id, const QString &text, qint8 type, QString &error) override
    {
        return set(id, type, error, [&text](auto &item) { item.LabelTag = text; });
    }
    // Changes the project id and not the stored ProjectName. A new name in the project column
    // therefore comes from the argument given to the view, not from the store.
    bool SetItemProject(const QString &id, const QString &projectId, qint8 type, QString &error) override
    {
        return set(id, type, error, [&projectId](auto &item) { item.ProjectID = projectId; });
    }
    // A fixed id lets tests find the new row by name.
    void InitAwait(TAwait &a) override { a.AwaitID = QStringLiteral("new-a"); }
    void GetAwait(TAwait &out, const QString &id) override { out = await(id); }
    // An unknown id appends and a known one overwrites. A refusal hangs on the key "save" and not
    // on the item, since a test has no new item to name beforehand.
    bool SaveAwait(const TAwait &a, QString &error) override
    {
        if (refuse(QStringLiteral("save"), error))
            return false;
        if (await(a.AwaitID).AwaitID.isEmpty())
            awaits << a;
        else
            await(a.AwaitID) = a;
        return true;
    }
    // Stands for a conversion that succeeds each time: the to-do item is flagged deleted and the
    // calendar entry itself is not kept.
    bool ConvertAwaitToCalendar(const QString &id, TCalendar &, QString &) override
    {
        await(id).DeleteFlag = true;
        return true;
    }
    // Each new task gets the same id, so a second one saved without a reset replaces the first.
    // TaskEditorOperations makes a work task and then a delegated one, and finds the second under
    // "new-t".
    void InitTask(bool consign, TTask &t) override
    {
        t.TaskID = QStringLiteral("new-t");
        t.IsConsign = consign;
    }
    // InitTask has to run first, because it would overwrite the sub-task's id with "new-t".
    void InitSubTask(const QString &parent, bool consign, TTask &t) override
    {
        InitTask(consign, t);
        t.TaskID = QStringLiteral("new-s");
        t.ParentID = parent;
    }
    bool SaveTask(const TTask &t, QString &error) override
    {
        if (refuse(QStringLiteral("save"), error))
            return false;
        if (TTask *stored = task(t.TaskID))
            *stored = t;
        else
            tasks << t;
        return true;
    }
    bool SaveCalendar(const TCalendar &, QString &) override { return true; }
    bool ConvertTaskToCalendar(const QString &id, TCalendar &, QString &) override
    {
        task(id)->DeleteFlag = true;
        return true;
    }
    // Logs under its own word, so filtering the log for "set" leaves these calls out. Status 4
    // also fills in the percentage and the end date, which the caller never passed; a view that
    // shows them must have read the task back.
    bool SetItemStatus(const QString &id, qint8 status, qint8 type, QString &error) override
    {
        log << QStringLiteral("status %1 %2").arg(id).arg(type);
        if (refuse(id, error))
            return false;
        if (TTask *t = task(id)) {
            t->Status = status;
            if (status == 4) {
                t->CompletePercent = 100;
                t->EndDT = at(2025, 6, 18, 12);
            }
        }
        return true;
    }
};

// Any project other than p1 gets the second project name, so a group by project splits the items
// in two.
TAwait makeAwait(const QString &id, const QString &project, const QString &title, int degree = 0)
{
    TAwait a;
    a.AwaitID = id;
    a.ProjectID = project;
    a.ProjectName = project == QLatin1String("p1") ? QStringLiteral("项目甲") : QStringLiteral("项目乙");
    a.Title = title;
    a.DegreeLevel = qint8(degree);
    a.Environment = QStringLiteral("办公室");
    return a;
}

// Makes an open task of project p1. Given a parent it becomes a sub-task, which the top-level
// query leaves out.
TTask makeTask(const QString &id, const QString &title, const QString &parent = QString(), bool consign = false)
{
    TTask t;
    t.TaskID = id;
    t.ProjectID = QStringLiteral("p1");
    t.ProjectName = QStringLiteral("项目甲");
    t.Title = title;
    t.ParentID = parent;
    t.IsConsign = consign;
    t.Status = 1;
    return t;
}

// Clock, data interface and editors are global to the program, so each test swaps in its own and
// hands the old ones back. Views are made by open and deleted in TearDown.
class ItemListViewTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // Review periods and overdue colours depend on the current time, so it stands still on a
        // Wednesday afternoon.
        Clock::setNow(DateTimeUtils::toQDateTime(at(2025, 6, 18, 15, 0)));
        resetData();
        m_previousData = LumaroApplication::dataInterface();
        LumaroApplication::setDataInterface(&data);
        ItemEditors editors;
        // A false editorAnswer ends the expression before the title is touched, like a cancelled
        // dialog. Otherwise the comma sets the title and yields true. The flag is read at each
        // call, so a test may change it after the view is open.
        editors.await = [this](TAwait &a, QWidget *) { return editorAnswer && (a.Title = QStringLiteral("改过的"), true); };
        editors.task = [this](TTask &t, QWidget *) { return editorAnswer && (t.Title = QStringLiteral("改过的"), true); };
        editors.calendar = [this](TCalendar &, QWidget *) { return editorAnswer; };
        m_previousEditors = SetItemEditors(editors);
    }
    // Three to-do items in two projects; two work tasks, the first with two
    // sub-tasks, and one delegated task.
    void resetData()
    {
        // The recorded query arguments, page sizes, onCommit, messages, host and editorAnswer are
        // not reset here; a case that depends on one of them sets it itself.
        data.failing.clear();
        data.log.clear();
        data.subTaskReads = 0;
        // The priorities 0, 1 and 2 differ on purpose, so an export or a cell that mixes up rows
        // shows it.
        data.awaits = {makeAwait("a1", "p1", QStringLiteral("写周报")), makeAwait("a2", "p1", QStringLiteral("订机票"), 1),
                       makeAwait("a3", "p2", QStringLiteral("买书"), 2)};
        // A line break between the names, as several contacts are stored, so the list has
        // something to join into one line.
        data.awaits[1].LinkmanName = QStringLiteral("张三\r\n李四");
        // The one to-do item with a start date; the other two show that an unset date gives an
        // empty cell.
        data.awaits[2].BeginDT = at(2025, 6, 1, 9);
        data.tasks = {makeTask("t1", QStringLiteral("年度计划")), makeTask("t2", QStringLiteral("季度总结")),
                      makeTask("s1", QStringLiteral("收集数据"), "t1"), makeTask("s2", QStringLiteral("写初稿"), "t1"),
                      makeTask("d1", QStringLiteral("请人装修"), QString(), true)};
    }
    void TearDown() override
    {
        // Views go before the data interface and editors are switched back, while the store they
        // refer to is still in place. A view already destroyed leaves a null pointer, and deleting
        // that does nothing.
        for (const auto &view : std::as_const(views))
            delete view.data();
        SetItemEditors(m_previousEditors);
        LumaroApplication::setDataInterface(m_previousData);
        Clock::reset();
        ConsoleTest::TearDown();
    }

    // Makes a view over the store, passing further arguments on to its constructor, such as true
    // for the delegated list. The hook answers yes to the grid's questions, so a command goes
    // ahead without a user. The list is fully loaded on return.
    template <class View, class... Args>
    View *open(Args &&...args)
    {
        View *view = TFmMDIChildBase::Create<View>(data, std::forward<Args>(args)...);
        view->grid()->setQuestionHook([](QWidget *, const QString &, const QString &) { return true; });
        views << view;
        // Sub-rows load as a shown tree expands.
        view->resize(900, 600);
        view->show();
        view->Reload();
        return view;
    }

    // Searches the loaded rows for the id and gives -1 when it isn't listed, which tests use to
    // see that a row is gone. Record numbers can shift as rows come and go, so look the id up
    // again after a load.
    int recordOf(TFmItemList *view, const QString &id) const
    {
        for (int r = 0; r < view->model()->recordCount(); ++r) {
            if (view->model()->value(r, "ColID").toString() == id)
                return r;
        }
        return -1;
    }
    // The text as displayed, which for some columns differs from the raw value that model()->value
    // gives. The id must be listed.
    QString cell(TFmItemList *view, const QString &id, const QString &column) const
    {
        return view->model()->displayText(GridRowRef::ofRecord(recordOf(view, id)), view->model()->columnIndex(column));
    }
    // Needs a grouped grid. Both lists start out grouped, so a freshly opened view has such a row.
    GridRowRef firstGroupRow(TFmItemList *view) const
    {
        return view->model()->rowOf(view->model()->groupIndex(0));
    }

    ItemStore data;
    bool editorAnswer = true;
    IDataInterface *m_previousData = nullptr;
    ItemEditors m_previousEditors;
    // Views take the project to list from its selectedProjectId on a reload, and its calls keep
    // the record counts they report, as in "count 3".
    RecordingViewHost host;
    ScriptedMessageService messages;
    // Guarded pointers, so a view that is destroyed during a test isn't deleted a second time in
    // TearDown.
    QList<QPointer<TFmMDIChildBase>> views;
};

} // namespace

// Runs the kinds 1 to 15 against one fixed moment. A range says whether to load, whether to limit
// by dates and whether to take everything; start and end matter for the dated kinds.
TEST(ReviewPeriodTest, RangesOfEveryReviewOnAWednesdayAfternoon)
{
    const QDateTime now = DateTimeUtils::toQDateTime(at(2025, 6, 18, 15, 0)); // a Wednesday
    // Ranges include their last day to the final millisecond, so an end is the last day plus this
    // and not the midnight after it.
    const TDateTime endOf = DateTimeUtils::encodeTime(23, 59, 59, 999);
    struct Case
    {
        int kind;
        ReviewRange expected;
    };
    auto period = [](TDateTime start, TDateTime end) { return ReviewRange{true, true, false, start, end}; };
    // Weeks run from Monday to Sunday: for Wednesday 18 June, kind 4 gives the 16th to the 22nd
    // and kind 5 the 9th to the 15th. Kinds 8 to 11 are the four quarters of the current year,
    // whether past or still ahead. Kind 3 is the one dated range here that ends at the current
    // time of day, six days on, and not at the end of a day.
    const Case cases[] = {
        {1, {true, false, false, 0, 0}},
        {2, period(at(2025, 6, 18), at(2025, 6, 18) + endOf)},
        {3, period(at(2025, 6, 19), at(2025, 6, 24, 15, 0))},
        {4, period(at(2025, 6, 16), at(2025, 6, 22) + endOf)},
        {5, period(at(2025, 6, 9), at(2025, 6, 15) + endOf)},
        {6, period(at(2025, 6, 1), at(2025, 6, 30) + endOf)},
        {7, period(at(2025, 5, 1), at(2025, 5, 31) + endOf)},
        {8, period(at(2025, 1, 1), at(2025, 3, 31) + endOf)},
        {9, period(at(2025, 4, 1), at(2025, 6, 30) + endOf)},
        {10, period(at(2025, 7, 1), at(2025, 9, 30) + endOf)},
        {11, period(at(2025, 10, 1), at(2025, 12, 31) + endOf)},
        {12, period(at(2025, 1, 1), at(2025, 12, 31) + endOf)},
        {13, {}},
        {14, {true, false, true, 0, 0}},
        {15, {}},
    };
    for (const Case &c : cases) {
        // Dates are fractions of a day, so they are compared with a tolerance of 1e-9 days. That
        // is below a tenth of a millisecond, and an end off by one millisecond still fails.
        const ReviewRange got = ReviewPeriod::rangeOf(c.kind, now);
        EXPECT_EQ(got.load, c.expected.load) << c.kind;
        EXPECT_EQ(got.byPeriod, c.expected.byPeriod) << c.kind;
        EXPECT_EQ(got.all, c.expected.all) << c.kind;
        EXPECT_NEAR(got.start, c.expected.start, 1e-9) << c.kind;
        EXPECT_NEAR(got.end, c.expected.end, 1e-9) << c.kind;
    }
    // The week before a Monday morning is the previous calendar week.
    EXPECT_NEAR(ReviewPeriod::rangeOf(5, DateTimeUtils::toQDateTime(at(2025, 6, 16, 8))).start, at(2025, 6, 9), 1e-9);
    // 31 March has no counterpart in February, so taking one month off the date must end on 28
    // February and not run over into March.
    EXPECT_NEAR(ReviewPeriod::rangeOf(7, DateTimeUtils::toQDateTime(at(2025, 3, 31, 8))).end,
                at(2025, 2, 28) + endOf, 1e-9);
}

// Decides colour and strike-out from plain values, without a view.
TEST(ItemRowColoursTest, ColourAndStrikeOutRules)
{
    ItemRowColours colours;
    // Each status gets a red of its own, 10 times its number plus one: status 1 is 20, status 4 is
    // 50 and status 5 is 60. The expected colours below can then be traced back to a status.
    for (int s = 0; s < 6; ++s)
        colours.statusColours[size_t(s)] = QColor(10 * (s + 1), 0, 0);
    colours.overdue = QColor(Qt::magenta);
    const TDateTime now = at(2025, 6, 18, 15);
    const TDateTime past = at(2025, 6, 17);
    const TDateTime future = at(2025, 6, 19);
    struct Case
    {
        const char *name;
        int status;
        TDateTime intend;
        TDateTime end;
        bool selected;
        bool sub;
        bool byIntend;
        bool byEnd;
        bool strike;
        std::optional<QColor> colour;
        bool struck;
    };
    // A past date turns an open task magenta if the rule for that date is on. Status 4 and 5 and
    // sub-tasks keep their status colour. A selected row gets no colour at all, yet a completed
    // one is still struck out. A date of 0 means none and doesn't count as past, and a status
    // outside the table gives black.
    const Case cases[] = {
        {"open, nothing due", 1, future, 0, false, false, true, true, true, QColor(20, 0, 0), false},
        {"open, intended past", 1, past, 0, false, false, true, true, true, QColor(Qt::magenta), false},
        {"open, intended past, rule off", 1, past, 0, false, false, false, true, true, QColor(20, 0, 0), false},
        {"open, end past", 0, 0, past, false, false, true, true, true, QColor(Qt::magenta), false},
        {"suspended, past", 5, past, past, false, false, true, true, true, QColor(60, 0, 0), false},
        {"completed, past", 4, past, past, false, false, true, true, true, QColor(50, 0, 0), true},
        {"completed, selected", 4, 0, 0, true, false, true, true, true, std::nullopt, true},
        {"completed, no strike setting", 4, 0, 0, false, false, true, true, false, QColor(50, 0, 0), false},
        {"open, selected, past", 1, past, 0, true, false, true, true, true, std::nullopt, false},
        {"sub-task, past", 1, past, past, false, true, true, true, true, QColor(20, 0, 0), false},
        {"unknown status", 9, 0, 0, false, false, true, true, true, QColor(Qt::black), false},
    };
    for (const Case &c : cases) {
        colours.overdueByIntendDT = c.byIntend;
        colours.overdueByEndDT = c.byEnd;
        colours.strikeCompleted = c.strike;
        const auto style = colours.taskStyle(c.status, c.intend, c.end, c.selected, c.sub, now);
        EXPECT_EQ(style.colour, c.colour) << c.name;
        EXPECT_EQ(style.strikeOut, c.struck) << c.name;
    }
    // The loop leaves the flags as its last case set them, so the rule is switched on explicitly
    // for the to-do items. Those have no status: they are either overdue or get no colour.
    colours.overdueByEndDT = true;
    EXPECT_EQ(colours.awaitColour(past, false, now), QColor(Qt::magenta));
    EXPECT_EQ(colours.awaitColour(past, true, now), std::nullopt);
    EXPECT_EQ(colours.awaitColour(future, false, now), std::nullopt);
    EXPECT_EQ(colours.awaitColour(0, false, now), std::nullopt);
    colours.overdueByEndDT = false;
    EXPECT_EQ(colours.awaitColour(past, false, now), std::nullopt);
}

// Every name is followed by two spaces, the last one included, and empty lines add nothing:
// "张三\r\n李四\r\n" becomes two names with two pairs of spaces. \r\n, \n and \r each end a name.
TEST(ItemListTextTest, LinkmanLineTakesEveryNameWhateverTheLineBreaks)
{
    const struct
    {
        const char *names;
        const char *line;
    } cases[] = {
        {"", ""},
        {"王芳", "王芳  "},
        {"张三\r\n李四\r\n", "张三  李四  "},
        {"张三\n李四\r王五", "张三  李四  王五  "},
        {"\r\n\r\n张三\r\n\r\n", "张三  "},
        {"\r\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFmItemList::linkmanLine(QString::fromUtf8(c.names)), QString::fromUtf8(c.line)) << c.names;
}

TEST_F(ItemListViewTest, AwaitViewListsEveryItemWithoutProjectAndItsCells)
{
    TFmAwait *view = open<TFmAwait>();
    EXPECT_EQ(data.lastProject, QString());
    EXPECT_EQ(view->model()->recordCount(), 3);
    // The last report is taken, so earlier counts from the opening of the view don't matter.
    EXPECT_EQ(host.calls.filter("count").last(), QStringLiteral("count 3"));
    EXPECT_EQ(cell(view, "a1", "ColBeginDT"), QString()); // no date of 1899
    EXPECT_FALSE(cell(view, "a3", "ColBeginDT").isEmpty());
    // The stored names are parted by a line break; the row already holds them joined, each with
    // its two trailing spaces.
    EXPECT_EQ(view->model()->value(recordOf(view, "a2"), "ColLinkmanName").toString(), QStringLiteral("张三  李四  "));
    // First start: grouped by project.
    EXPECT_EQ(view->GroupKind(), 1);
    EXPECT_EQ(view->model()->groupedColumns(), QList<int>{view->model()->columnIndex("ColProjectName")});

    // Of the three items only a3 belongs to p2. The view picks up the host's new project when it
    // refreshes.
    host.selectedProjectId = QStringLiteral("p2");
    view->RefreshData();
    EXPECT_EQ(data.lastProject, QStringLiteral("p2"));
    EXPECT_EQ(view->model()->recordCount(), 1);
}

// The cases build on each other: each starts from the grouping the one before left on the same
// view, which is what lets the test check that the former group column comes back.
TEST_F(ItemListViewTest, GroupingKindsGroupAndHideTheirColumnAndGiveItBack)
{
    TFmAwait *await = open<TFmAwait>();
    TFmTask *task = open<TFmTask>(false);
    struct Case
    {
        TFmItemList *view;
        int kind;
        const char *column;
    };
    // Kinds 2 and 4 group tasks by type and by status. The to-do list has no column for them, so
    // the kind is taken and the grid is left ungrouped.
    const Case cases[] = {
        {await, 1, "ColProjectName"},  {await, 3, "ColDegreeLevelString"}, {await, 5, "ColEnvironment"},
        {await, 6, "ColLabelTag"},     {await, 7, "ColBeginDT"},           {await, 8, "ColEndDT"},
        {await, 2, nullptr},           {await, 4, nullptr},                {task, 1, "ColProjectName"},
        {task, 2, "ColTypeString"},    {task, 3, "ColDegreeLevelString"},  {task, 4, "ColStatusString"},
        {task, 5, "ColEnvironment"},   {task, 6, "ColLabelTag"},           {task, 7, "ColBeginDT"},
        {task, 8, "ColEndDT"},         {task, 0, nullptr},
    };
    for (const Case &c : cases) {
        GridModel *model = c.view->model();
        // Has to be read before GroupByKind, which replaces the kind it is taken from.
        const int previous = model->columnIndex(c.view->groupColumnOf(c.view->GroupKind()));
        c.view->GroupByKind(c.kind);
        EXPECT_EQ(c.view->GroupKind(), c.kind);
        if (c.column) {
            const int column = model->columnIndex(c.column);
            EXPECT_EQ(model->groupedColumns(), QList<int>{column}) << c.kind;
            EXPECT_FALSE(model->column(column).visible) << c.kind;
        } else {
            EXPECT_TRUE(model->groupedColumns().isEmpty()) << c.kind;
        }
        // Skipped when there was no group column before or when it is the same one again, as in
        // the first case, where the list already starts with kind 1.
        if (previous >= 0 && previous != model->columnIndex(c.column ? c.column : "")) {
            // The column of the kind before shows again; the priority text never does.
            EXPECT_EQ(model->column(previous).visible, model->column(previous).customizable) << c.kind;
        }
    }
    // Several kinds after grouping by priority, its text column is still hidden, so it wasn't
    // merely late in coming back.
    EXPECT_FALSE(await->model()->column(await->model()->columnIndex("ColDegreeLevelString")).visible);
}

// The refused item sits between two good ones, so a setter that stopped at the first failure would
// leave a3 unchanged. Each setter changes a different column.
TEST_F(ItemListViewTest, AwaitSettersChangeEveryDataRowAndKeepTheFailedOne)
{
    struct Case
    {
        const char *name;
        std::function<void(TFmAwait *)> set;
        const char *column;
        QString value;
    };
    const Case cases[] = {
        {"priority", [](TFmAwait *v) { v->SetSelectedDegreeLevel(3); }, "ColDegreeLevelString", QStringLiteral("不紧急不重要")},
        {"environment", [](TFmAwait *v) { v->SetSelectedEnvironment(QStringLiteral("家里")); }, "ColEnvironment",
         QStringLiteral("家里")},
        {"energy", [](TFmAwait *v) { v->SetSelectedEnergy(QStringLiteral("高")); }, "ColEnergy", QStringLiteral("高")},
        {"label", [](TFmAwait *v) { v->SetSelectedLabelTag(QStringLiteral("紧急")); }, "ColLabelTag",
         QStringLiteral("紧急")},
    };
    for (const Case &c : cases) {
        resetData();
        TFmAwait *view = open<TFmAwait>();
        // Has to follow resetData, which empties the set of refusals.
        data.failing = {QStringLiteral("a2")};
        const QString before = cell(view, "a2", c.column);
        // A group row selected last would have stopped the walk at once.
        view->grid()->selectRows({GridRowRef::ofRecord(recordOf(view, "a1")), GridRowRef::ofRecord(recordOf(view, "a2")),
                                  GridRowRef::ofRecord(recordOf(view, "a3")), firstGroupRow(view)});
        // From here on only the setter's own box is recorded. One box is expected for the whole
        // selection, made of a fixed opening and the store's text.
        messages.clear();
        c.set(view);
        EXPECT_EQ(cell(view, "a1", c.column), c.value) << c.name;
        EXPECT_EQ(cell(view, "a3", c.column), c.value) << c.name;
        EXPECT_EQ(cell(view, "a2", c.column), before) << c.name;
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("修改失败，下列信息供参考:无法保存 a2")}) << c.name;
        // One attempt for each of the three data rows, the refused one included and the group row
        // left out.
        EXPECT_EQ(data.log.filter("set").size(), 3) << c.name;
        data.log.clear();
    }
}

// Here the group row comes first in the selection, where the to-do test has it last; neither place
// may keep the data rows from being changed.
TEST_F(ItemListViewTest, TaskSettersOnMixedSelectionWithAFailure)
{
    struct Case
    {
        const char *name;
        std::function<void(TFmTask *)> set;
        const char *column;
        QString value;
    };
    const Case cases[] = {
        {"priority", [](TFmTask *v) { v->SetSelectedDegreeLevel(2); }, "ColDegreeLevelString", QStringLiteral("紧急不重要")},
        {"status", [](TFmTask *v) { v->SetSelectedStatus(4); }, "ColStatusString", QStringLiteral("完成")},
        {"environment", [](TFmTask *v) { v->SetSelectedEnvironment(QStringLiteral("路上")); }, "ColEnvironment",
         QStringLiteral("路上")},
        {"label", [](TFmTask *v) { v->SetSelectedLabelTag(QStringLiteral("A")); }, "ColLabelTag", QStringLiteral("A")},
        {"project", [](TFmTask *v) { v->MoveSelectedToProject(QStringLiteral("p9"), QStringLiteral("新项目")); },
         "ColProjectName", QStringLiteral("新项目")},
    };
    for (const Case &c : cases) {
        resetData();
        // A third top-level task, so that one still follows the refused t2 and shows the walk goes
        // on.
        data.tasks << makeTask("t3", QStringLiteral("第三件"));
        TFmTask *view = open<TFmTask>(false);
        data.failing = {QStringLiteral("t2")};
        const QString before = cell(view, "t2", c.column);
        // Rows are given by record number, looked up now because the order in the model isn't
        // assumed.
        view->grid()->selectRows({firstGroupRow(view), GridRowRef::ofRecord(recordOf(view, "t1")),
                                  GridRowRef::ofRecord(recordOf(view, "t2")), GridRowRef::ofRecord(recordOf(view, "t3"))});
        messages.clear();
        c.set(view);
        EXPECT_EQ(cell(view, "t1", c.column), c.value) << c.name;
        EXPECT_EQ(cell(view, "t3", c.column), c.value) << c.name;
        EXPECT_EQ(cell(view, "t2", c.column), before) << c.name;
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("修改失败，下列信息供参考:无法保存 t2")}) << c.name;
    }
    // The status is read back from the store: 完成 brings the percentage along.
    resetData();
    TFmTask *view = open<TFmTask>(false);
    view->grid()->selectRows({GridRowRef::ofRecord(recordOf(view, "t1"))});
    view->SetSelectedStatus(4);
    // SetSelectedStatus passes no percentage, so the 100 can only come from the task read back
    // after the save.
    EXPECT_EQ(view->model()->value(recordOf(view, "t1"), "ColCompletePercent").toInt(), 100);
}

// Follows the counter of sub-task reads: 1 after the first expansion, still 1 after closing and
// opening again and after a refresh, then 2 once the row is expanded in the refreshed list.
TEST_F(ItemListViewTest, SubTasksAreReadOncePerExpansionAfterEachLoad)
{
    TFmTask *view = open<TFmTask>(false);
    const GridRowRef t1 = GridRowRef::ofRecord(recordOf(view, "t1"));
    view->grid()->setExpanded(t1, true);
    EXPECT_EQ(data.subTaskReads, 1);
    EXPECT_EQ(view->model()->detailCount(t1.record), 2);
    // Marks the row as having its sub-rows loaded, which goes with the second expansion reading
    // nothing.
    EXPECT_TRUE(view->model()->value(t1.record, "ColGetSub").toBool());
    view->grid()->setExpanded(t1, false);
    view->grid()->setExpanded(t1, true);
    EXPECT_EQ(data.subTaskReads, 1);
    view->RefreshData();
    EXPECT_EQ(data.subTaskReads, 1);
    // The record number is looked up again, since the refresh loaded the rows anew.
    view->grid()->setExpanded(GridRowRef::ofRecord(recordOf(view, "t1")), true);
    EXPECT_EQ(data.subTaskReads, 2);
}

TEST_F(ItemListViewTest, SubTaskStatusUpdatesEverySelectedSubTaskFromTheStore)
{
    TFmTask *view = open<TFmTask>(false);
    const int t1 = recordOf(view, "t1");
    // Sub-rows exist only after an expansion, so this comes before any of them is focused or
    // selected.
    view->grid()->setExpanded(GridRowRef::ofRecord(t1), true);
    view->grid()->setFocusedRow(GridRowRef::ofDetail(t1, 1));
    // The focus is on the second sub-row alone while both are selected, so a change that went by
    // the focus would miss s1.
    view->grid()->selectRows({GridRowRef::ofDetail(t1, 0), GridRowRef::ofDetail(t1, 1)});
    view->SetSelectedSubStatus(4);
    const int percent = view->model()->columnIndex("ColCompletePercentSub", GridLevel::Detail);
    EXPECT_EQ(view->model()->detailValue(t1, 0, percent).toInt(), 100);
    EXPECT_EQ(view->model()->detailValue(t1, 1, percent).toInt(), 100);
    EXPECT_EQ(data.task("s1")->Status, 4);
    EXPECT_EQ(data.task("s2")->Status, 4);
}

// Checks the order of the store calls as well as the rows. A task's sub-tasks are recycled before
// the task itself, and a refusal at either step ends the run with a rollback; the commit comes
// only when all of it succeeded.
TEST_F(ItemListViewTest, DeleteKeepsRowsWhoseRecyclingFailedAndRollsThemBack)
{
    struct Case
    {
        const char *name;
        bool task;
        bool subTask;
        QString failing;
        QStringList expectedLog;
        bool kept;
    };
    const Case cases[] = {
        {"to-do item", false, false, "a1", {"begin", "recycle a1", "rollback"}, true},
        {"to-do item recycled", false, false, "", {"begin", "recycle a1", "commit"}, false},
        {"task's sub-tasks", true, false, "subs of t1", {"begin", "recycle subtasks of t1", "rollback"}, true},
        {"task", true, false, "t1", {"begin", "recycle subtasks of t1", "recycle t1", "rollback"}, true},
        {"task recycled", true, false, "", {"begin", "recycle subtasks of t1", "recycle t1", "commit"}, false},
        {"sub-task", true, true, "s1", {"begin", "recycle s1", "rollback"}, true},
    };
    for (const Case &c : cases) {
        resetData();
        data.failing = {c.failing};
        messages.clear();
        // The cast gives both branches one type; a TFmTask pointer and a TFmAwait pointer have
        // none in common by themselves.
        TFmItemList *view = c.task ? static_cast<TFmItemList *>(open<TFmTask>(false)) : open<TFmAwait>();
        const QString id = c.task ? QStringLiteral("t1") : QStringLiteral("a1");
        const int record = recordOf(view, id);
        GridRowRef row = GridRowRef::ofRecord(record);
        if (c.subTask) {
            // Loads the two sub-rows, since the first of them is to be deleted.
            view->grid()->setExpanded(row, true);
            row = GridRowRef::ofDetail(record, 0);
        }
        view->grid()->setFocusedRow(row);
        data.log.clear();
        view->DeleteSelected();
        EXPECT_EQ(data.log, c.expectedLog) << c.name;
        // A deleted sub-task doesn't change the number of records, so it is seen in the count of
        // sub-rows, which goes from 2 to 1.
        if (c.subTask) {
            EXPECT_EQ(view->model()->detailCount(record), c.kept ? 2 : 1) << c.name;
        } else {
            EXPECT_EQ(recordOf(view, id) >= 0, c.kept) << c.name;
        }
        // Only the opening of the box is compared. Recycling a to-do item or the sub-tasks gives
        // back no text, so what follows differs from case to case.
        if (c.kept) {
            ASSERT_EQ(messages.texts().size(), 1) << c.name;
            EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("删除失败，下列信息供参考:"))) << c.name;
        } else {
            EXPECT_TRUE(messages.texts().isEmpty()) << c.name;
        }
    }
}

// The dialog counts its calls, so the test can tell a period that is asked for from one that is
// reused.
TEST_F(ItemListViewTest, ChosenPeriodIsAskedOnlyWhenPickedAndRemembered)
{
    TFmTask *view = open<TFmTask>(false);
    int asked = 0;
    bool accept = true;
    view->setRangeDialog([&](TDateTime &begin, TDateTime &end, QWidget *) {
        ++asked;
        if (!accept)
            return false;
        begin = at(2025, 1, 1);
        end = at(2025, 1, 31, 23, 59, 59);
        return true;
    });
    view->ApplyReview(ReviewPeriod::Chosen);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(view->ReviewKind(), ReviewPeriod::Chosen);
    EXPECT_TRUE(data.lastByPeriod);
    EXPECT_NEAR(data.lastStart, at(2025, 1, 1), 1e-9);
    // Wiped so that the check below passes only if the refresh and the reload hand the chosen
    // start to the store again.
    data.lastStart = 0;
    view->RefreshData();
    view->Reload();
    EXPECT_EQ(asked, 1);
    EXPECT_NEAR(data.lastStart, at(2025, 1, 1), 1e-9);

    // Cancelled: the list and the review stay.
    view->ApplyReview(ReviewPeriod::Today);
    // A refused dialog must leave the review at Today, though it was asked once more and the count
    // goes to 2.
    accept = false;
    view->ApplyReview(ReviewPeriod::Chosen);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(view->ReviewKind(), ReviewPeriod::Today);

    // Stored with the layout, so the next view opens on it without asking.
    accept = true;
    view->ApplyReview(ReviewPeriod::Chosen);
    view->SaveLayout();
    TFmTask *again = open<TFmTask>(false);
    // Counts and then refuses, so a question at this point would show twice: the count would pass
    // 3, and the dates would not be confirmed.
    again->setRangeDialog([&](TDateTime &, TDateTime &, QWidget *) { return ++asked, false; });
    again->Reload();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(again->ReviewKind(), ReviewPeriod::Chosen);
    EXPECT_NEAR(data.lastEnd, at(2025, 1, 31, 23, 59, 59), 1e-9);
}

// Saves two changed layouts, checks some raw entries in the settings file and then opens new views
// on them. The first four checks pin down what a view starts with when nothing is saved.
TEST_F(ItemListViewTest, LayoutRoundTripAndDefaults)
{
    TFmTask *task = open<TFmTask>(true);
    EXPECT_EQ(task->GroupKind(), 2);
    EXPECT_EQ(task->ReviewKind(), 1);
    TFmAwait *await = open<TFmAwait>();
    EXPECT_EQ(await->GroupKind(), 1);

    // Four changes of different kinds: grouping, review, a column shown and a sort order. Each is
    // looked for again in the reopened view.
    task->GroupByKind(4);
    task->ApplyReview(ReviewPeriod::ThisMonth);
    GridModel *model = task->model();
    model->setColumnVisible(model->columnIndex("ColContent"), true);
    model->setSortOrder(model->columnIndex("ColBeginDT"), GridSortOrder::Descending);
    task->SaveLayout();
    await->GroupByKind(6);
    await->SaveLayout();

    const IniLayoutStore store(SettingsFilePath());
    // The delegated list writes to a section of its own, and each column has a section named by
    // the list's section followed by the column name. Changing these names would cut users off
    // from their saved layouts.
    EXPECT_EQ(store.readInteger("FmTask-1", "View", 0), 4);
    EXPECT_EQ(store.readInteger("FmTask-1", "Review", 0), 6);
    // Grouping by status hides that column, so the layout stores it as not visible and as the
    // first group column.
    EXPECT_FALSE(store.readBool("FmTask-1ColStatusString", "Visible", true));
    EXPECT_EQ(store.readInteger("FmTask-1ColStatusString", "GroupIndex", -1), 0);
    EXPECT_EQ(store.readInteger("FmTask-1ColTitleSub", "Index", -1), 6);
    EXPECT_EQ(store.readInteger("FmAwait", "View", 0), 6);

    // Opened while the first view still exists, so what it shows comes from the saved file and not
    // from a shared view.
    TFmTask *again = open<TFmTask>(true);
    GridModel *reloaded = again->model();
    EXPECT_EQ(again->GroupKind(), 4);
    EXPECT_EQ(again->ReviewKind(), 6);
    EXPECT_TRUE(reloaded->column(reloaded->columnIndex("ColContent")).visible);
    EXPECT_EQ(reloaded->column(reloaded->columnIndex("ColBeginDT")).sortOrder, GridSortOrder::Descending);
    EXPECT_EQ(reloaded->groupedColumns(), QList<int>{reloaded->columnIndex("ColStatusString")});
    // The other kind keeps its own layout.
    EXPECT_EQ(open<TFmTask>(false)->GroupKind(), 2);
    EXPECT_EQ(open<TFmAwait>()->GroupKind(), 6);
}

TEST_F(ItemListViewTest, ExportAsShownTakesTheRowsOfAnUngroupedGrid)
{
    TFmAwait *view = open<TFmAwait>();
    // Without grouping the export must still make one group that holds all the rows.
    view->GroupByKind(0);
    TExportJovVisual visual = view->BuildExportVisual();
    ASSERT_EQ(visual.Groups.size(), 1);
    EXPECT_EQ(visual.rowCount(), 3);
    // WideColumn counts from 1, so one is taken off to index the captions.
    EXPECT_EQ(visual.Captions.at(visual.WideColumn - 1), QStringLiteral("标题"));
    // The priority picture goes out as its text.
    const int degree = int(visual.Captions.indexOf(QStringLiteral("轻重缓急")));
    QStringList degrees;
    for (const TExportJov &row : visual.Groups.first().Rows)
        degrees << row.Cells.at(degree);
    // Both sides are sorted because the order of the rows isn't what is tested, only that each of
    // the three priorities arrives as text.
    degrees.sort();
    QStringList expected{QStringLiteral("重要且紧急"), QStringLiteral("重要不紧急"), QStringLiteral("紧急不重要")};
    expected.sort();
    EXPECT_EQ(degrees, expected);

    // Items of p1 and p2 make two groups, of two rows and one, and the row total stays 3.
    view->GroupByKind(1);
    visual = view->BuildExportVisual();
    ASSERT_EQ(visual.Groups.size(), 2);
    EXPECT_EQ(visual.rowCount(), 3);
    EXPECT_TRUE(visual.Groups.first().Caption.contains(QStringLiteral("记录:")));
}

TEST_F(ItemListViewTest, RowMenusEnableByFocusAndStatusOnlyForTasks)
{
    // An action that isn't in the menu counts as disabled, so an expected false also holds for a
    // menu without it.
    auto enabled = [](QMenu *menu, const char *name) {
        QAction *action = menu->findChild<QAction *>(QString::fromLatin1(name));
        return action && action->isEnabled();
    };
    TFmTask *view = open<TFmTask>(false);
    const int t1 = recordOf(view, "t1");
    struct Case
    {
        const char *name;
        bool subMenu;
        GridRowRef focus;
        bool rowItems;
        bool statusItems;
    };
    // The empty row reference stands for the first group row, which the loop fills in. The last
    // case opens the sub-task menu while a task is focused, and there nothing may be enabled.
    const Case cases[] = {
        {"task focused", false, GridRowRef::ofRecord(t1), true, true},
        {"group row focused", false, GridRowRef(), false, false},
        {"sub-task focused", true, GridRowRef::ofDetail(t1, 0), true, true},
        {"sub-task menu, task focused", true, GridRowRef::ofRecord(t1), false, false},
    };
    // Done before the loop so the sub-row one of the cases focuses is loaded.
    view->grid()->setExpanded(GridRowRef::ofRecord(t1), true);
    for (const Case &c : cases) {
        if (c.focus.kind == GridRowRef::None)
            view->grid()->setFocusedRow(firstGroupRow(view));
        else
            view->grid()->setFocusedRow(c.focus);
        // The caller owns the menu, and a new one is made each time because the state of its
        // actions is checked as it is created.
        std::unique_ptr<QMenu> menu(view->createRowMenu(c.subMenu));
        EXPECT_EQ(enabled(menu.get(), "pmiDelete"), c.rowItems) << c.name;
        EXPECT_EQ(enabled(menu.get(), "pmiDegreeLevel0"), c.rowItems) << c.name;
        EXPECT_EQ(enabled(menu.get(), "pmiStatus4"), c.statusItems) << c.name;
    }
    // A row of another kind (a calendar item found by a search) gets no status items.
    view->model()->setValue(t1, "ColJovType", 5);
    view->grid()->setFocusedRow(GridRowRef::ofRecord(t1));
    std::unique_ptr<QMenu> menu(view->createRowMenu(false));
    EXPECT_FALSE(enabled(menu.get(), "pmiStatus0"));
    EXPECT_TRUE(enabled(menu.get(), "pmiDegreeLevel0"));
}

TEST_F(ItemListViewTest, FindReplacesTheListUntilTheNextReload)
{
    TFmTask *view = open<TFmTask>(false);
    // The dialog only fills in the text. "计划" is in the title of t1 and of no other task, hence
    // one row.
    view->setFindDialog([](TJovFind &find, QWidget *) {
        find.Text = QStringLiteral("计划");
        return true;
    });
    view->RunFind();
    EXPECT_EQ(view->model()->recordCount(), 1);
    // A cancelled second search keeps the rows found by the first; it takes the reload to bring
    // both top-level tasks back.
    view->setFindDialog([](TJovFind &, QWidget *) { return false; });
    view->RunFind();
    EXPECT_EQ(view->model()->recordCount(), 1);
    view->Reload();
    EXPECT_EQ(view->model()->recordCount(), 2);
}

// What the grid hands to a drag of the selection: the kind and id of each
// selected data row, group rows left out.
TEST_F(ItemListViewTest, DragOfASelectionCarriesKindAndIdOfItsDataRows)
{
    struct Case
    {
        const char *name;
        // A function and not a view, so that each view is opened when its case runs.
        std::function<TFmItemList *()> open;
        QStringList selected;
        QList<ItemDragMime::Row> expected;
    };
    const Case cases[] = {
        {"to-do items under a group row", [this] { return open<TFmAwait>(); }, {"a3", "a1"},
         {{JovType::kAwait, "a3"}, {JovType::kAwait, "a1"}}},
        {"work tasks under a group row", [this] { return open<TFmTask>(false); }, {"t1", "t2"},
         {{JovType::kTask, "t1"}, {JovType::kTask, "t2"}}},
        {"a delegated task", [this] { return open<TFmTask>(true); }, {"d1"}, {{JovType::kConsignTask, "d1"}}},
    };
    for (const Case &c : cases) {
        TFmItemList *view = c.open();
        // The group row is part of the selection on purpose and must not appear in the dragged
        // data.
        QList<GridRowRef> rows = {firstGroupRow(view)};
        for (const QString &id : c.selected)
            rows << GridRowRef::ofRecord(recordOf(view, id));
        view->grid()->selectRows(rows);
        // As the view's drag asks for it.
        const QModelIndexList indexes = view->grid()->treeView()->selectionModel()->selectedIndexes();
        std::unique_ptr<QMimeData> mime(view->model()->mimeData(indexes));
        ASSERT_TRUE(mime) << c.name;
        QList<ItemDragMime::Row> dragged;
        ASSERT_TRUE(ItemDragMime::decode(mime.get(), dragged)) << c.name;
        // Sorted by id on both sides, as the order within the drag isn't part of the check.
        std::sort(dragged.begin(), dragged.end(), [](const auto &x, const auto &y) { return x.id < y.id; });
        QList<ItemDragMime::Row> expected = c.expected;
        std::sort(expected.begin(), expected.end(), [](const auto &x, const auto &y) { return x.id < y.id; });
        EXPECT_EQ(dragged, expected) << c.name;
    }
}

// Rows dropped on a project: each item is filed on its own, a refused one
// keeps its project and is named in one box, and the list is read again (for
// the selected project p1, the moved items leave it).
TEST_F(ItemListViewTest, DroppedRowsAreFiledUnderTheProjectEachOnItsOwn)
{
    struct Case
    {
        const char *name;
        std::function<TFmItemList *()> open;
        QList<ItemDragMime::Row> dropped;
        QString refused;
        QStringList left; // in the list of p1 after the drop
    };
    const Case cases[] = {
        {"to-do items", [this] { return open<TFmAwait>(); },
         {{JovType::kAwait, "a1"}, {JovType::kAwait, "a2"}}, "a2", {"a2"}},
        {"work tasks", [this] { return open<TFmTask>(false); },
         {{JovType::kTask, "t1"}, {JovType::kTask, "t2"}}, "t1", {"t1"}},
        {"nothing refused", [this] { return open<TFmTask>(false); },
         {{JovType::kTask, "t1"}, {JovType::kTask, "t2"}}, "", {}},
    };
    for (const Case &c : cases) {
        resetData();
        // Set before the view opens, so the list shows p1 and an item moved to p9 drops out when
        // it is read again.
        host.selectedProjectId = QStringLiteral("p1");
        TFmItemList *view = c.open();
        data.failing = {c.refused};
        data.log.clear();
        messages.clear();
        std::unique_ptr<QMimeData> mime(ItemDragMime::mimeData(c.dropped));
        // The drop counts as handled even if the store refused some of its items; the refusal is
        // told in the box.
        EXPECT_TRUE(view->AssignProject(mime.get(), QStringLiteral("p9"), QStringLiteral("新项目"))) << c.name;
        QStringList sets;
        for (const ItemDragMime::Row &row : c.dropped)
            sets << QStringLiteral("set %1 %2").arg(row.id).arg(row.kind);
        // The whole log is compared: one attempt per dropped row, in the order dropped, and no
        // begin or commit around them. That is why one refusal can't undo the others.
        EXPECT_EQ(data.log, sets) << c.name;
        QStringList listed;
        for (int r = 0; r < view->model()->recordCount(); ++r) {
            const QString id = view->model()->value(r, "ColID").toString();
            // Only dropped items are collected, so what remains is the refused item or nothing.
            if (c.dropped.contains(ItemDragMime::Row{c.dropped.first().kind, id}))
                listed << id;
        }
        EXPECT_EQ(listed, c.left) << c.name;
        const QStringList box = c.refused.isEmpty()
                                    ? QStringList()
                                    : QStringList{QStringLiteral("修改失败，下列信息供参考:无法保存 ") + c.refused};
        EXPECT_EQ(messages.texts(), box) << c.name;
    }
    // Rows of another kind of drag are not taken.
    QMimeData text;
    // Plain text that happens to be an item's id. The drop is judged by its data format, so this
    // is declined.
    text.setText(QStringLiteral("a1"));
    EXPECT_FALSE(open<TFmAwait>()->AssignProject(&text, QStringLiteral("p9"), QStringLiteral("新项目")));
}

// A new selection in the project tree lists that project's items.
TEST_F(ItemListViewTest, ChangeOfTheSelectedProjectReloadsForIt)
{
    struct Case
    {
        const char *name;
        std::function<TFmItemList *()> open;
        QString project;
        int records;
    };
    const Case cases[] = {
        {"to-do items of p2", [this] { return open<TFmAwait>(); }, "p2", 1},
        {"every to-do item", [this] { return open<TFmAwait>(); }, "", 3},
        {"work tasks of p2", [this] { return open<TFmTask>(false); }, "p2", 0},
        {"work tasks of p1", [this] { return open<TFmTask>(false); }, "p1", 2},
        {"delegated tasks of p1", [this] { return open<TFmTask>(true); }, "p1", 1},
    };
    for (const Case &c : cases) {
        // A project none of the items has. It stays set in the host, so the rows below can only
        // come from the id handed to SelectedProjectChanged.
        host.selectedProjectId = QStringLiteral("elsewhere");
        TFmItemList *view = c.open();
        view->SelectedProjectChanged(c.project);
        EXPECT_EQ(data.lastProject, c.project) << c.name;
        EXPECT_EQ(view->model()->recordCount(), c.records) << c.name;
    }
    host.selectedProjectId.clear();
}

// After a start on the project remembered in the tree, the lists that follow
// the tree show only its items: the status bar says which project they are
// filtered by, and the tree shows its node selected. A root lists everything
// and says nothing.
TEST_F(ItemListViewTest, AListFilteredByTheRememberedProjectSaysSo)
{
    const auto project = [](const char *id, const QString &name, const char *code) {
        TProject p;
        p.ProjectID = QString::fromLatin1(id);
        p.ProjectName = name;
        p.LevelIndex = QString::fromLatin1(code);
        p.ProjectType = 1;
        return p;
    };
    data.projects = {project("p1", QStringLiteral("新产品上线"), "00000001"),
                     project("p2", QStringLiteral("市场调研"), "00000002")};
    // Written before the window is made, so it is already there when the window looks for the
    // project to select.
    IniFile remembered = lastConditionFile();
    remembered.writeString(QStringLiteral("SelectProject"), QStringLiteral("ProjectID"), QStringLiteral("p1"));
    auto window = std::make_unique<TFmOperatotMain>(&data);
    // The sending of posted events that follows finishes the start-up before the tree and the
    // status bar are checked.
    window->AfterCreate();
    QCoreApplication::sendPostedEvents();
    QTreeWidget *tree = window->projectTree()->tvProject();
    ASSERT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(tree->selectedItems().constFirst()->text(0), QStringLiteral("新产品上线"));
    EXPECT_EQ(tree->currentItem(), tree->selectedItems().constFirst());
    const QString filtered = QStringLiteral("项目：新产品上线");
    EXPECT_EQ(window->statusPanel(0)->text(), filtered) << "next actions";

    struct Case
    {
        const char *group;
        QString panel;
        int records; // -1: not looked at
    };
    // The recycle bin doesn't follow the tree, so the panel is empty there. The to-do list then
    // comes a second time to show that the filter is named again afterwards.
    const Case cases[] = {
        {"nbpAwait", filtered, 2},
        {"nbpTask", filtered, -1},
        {"nbpNotandum", filtered, -1},
        {"nbpRecycleBin", QString(), -1},
        {"nbpAwait", filtered, 2},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(window->navigation()->setActiveGroup(QString::fromLatin1(c.group))) << c.group;
        // The view closed goes before the next group is chosen, as in the running program.
        QCoreApplication::sendPostedEvents();
        // No event loop runs here, so deferred deletions wait until their event type is asked for
        // by name; the plain call above doesn't carry them out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window->statusPanel(0)->text(), c.panel) << c.group;
        if (c.records >= 0) {
            // Of the three to-do items a1 and a2 belong to p1, hence 2.
            auto *list = qobject_cast<TFmItemList *>(window->activeView());
            ASSERT_TRUE(list) << c.group;
            EXPECT_EQ(list->model()->recordCount(), c.records) << c.group;
        }
    }
    // Another project, then a root: every to-do item and no filter named.
    const QList<QTreeWidgetItem *> other =
        tree->findItems(QStringLiteral("市场调研"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(other.size(), 1);
    tree->setCurrentItem(other.constFirst());
    EXPECT_EQ(window->statusPanel(0)->text(), QStringLiteral("项目：市场调研"));
    // The second root of the tree. The last case left the to-do list open, so that is the list
    // that goes back to all three items.
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("项目"));
    EXPECT_TRUE(window->statusPanel(0)->text().isEmpty());
    EXPECT_EQ(qobject_cast<TFmItemList *>(window->activeView())->model()->recordCount(), 3);
}

// 新建 of the main window while a list of the kind is active: the list makes
// the item, and its row shows there once the item is committed.
TEST_F(ItemListViewTest, MainWindowNewItemsShowInTheActiveListAfterTheirCommit)
{
    auto window = std::make_unique<TFmOperatotMain>(&data);
    struct Case
    {
        const char *name;
        const char *group;
        std::function<bool(TFmOperatotMain *)> command;
        QString failing;
        bool stored;
        QString newId; // in the active list afterwards; empty: no new row
    };
    // The fourth case makes a delegated task while the work list is active: it is stored, but the
    // work list must not gain a row.
    const Case cases[] = {
        {"to-do item", "nbpAwait", [](TFmOperatotMain *w) { return w->NewAwait(); }, "", true, "new-a"},
        {"to-do item refused", "nbpAwait", [](TFmOperatotMain *w) { return w->NewAwait(); }, "save", false, ""},
        {"work task", "nbpTask", [](TFmOperatotMain *w) { return w->NewTask(); }, "", true, "new-t"},
        {"delegated task beside the work tasks", "nbpTask", [](TFmOperatotMain *w) { return w->NewDelegation(); },
         "", true, ""},
        {"delegated task", "nbpDelegation", [](TFmOperatotMain *w) { return w->NewDelegation(); }, "", true,
         "new-t"},
    };
    for (const Case &c : cases) {
        resetData();
        ASSERT_TRUE(window->navigation()->setActiveGroup(QString::fromLatin1(c.group))) << c.name;
        QCoreApplication::sendPostedEvents();
        auto *list = qobject_cast<TFmItemList *>(window->activeView());
        ASSERT_TRUE(list) << c.name;
        // Consecutive cases may use the same group, whose list could still show rows from before
        // the reset, so it is read again.
        list->RefreshData();
        const int before = list->model()->recordCount();
        // Stays -1 if no commit happens. The later comparison with the former count then fails, so
        // it proves both that a commit took place and that the row wasn't shown before it.
        int atCommit = -1;
        data.onCommit = [&] { atCommit = list->model()->recordCount(); };
        data.failing = {c.failing};
        messages.clear();
        EXPECT_EQ(c.command(window.get()), c.stored) << c.name;
        // The hook refers to variables of this pass of the loop, so it must be gone before the
        // pass ends.
        data.onCommit = nullptr;
        if (c.stored) {
            EXPECT_EQ(atCommit, before) << c.name;
        }
        EXPECT_EQ(list->model()->recordCount(), before + (c.newId.isEmpty() ? 0 : 1)) << c.name;
        if (!c.newId.isEmpty()) {
            EXPECT_GE(recordOf(list, c.newId), 0) << c.name;
        }
        // A box is expected exactly in the cases where a refusal was set.
        EXPECT_EQ(messages.texts().isEmpty(), c.failing.isEmpty()) << c.name;
    }
}

// The one "新建" of the task bar makes a delegated task on the delegated list
// and a work task on the work list.
TEST_F(ItemListViewTest, TaskNewCommandMakesTheKindOfTheActiveTaskList)
{
    auto window = std::make_unique<TFmOperatotMain>(&data);
    const struct
    {
        const char *group;
        bool consign;
    } cases[] = {{"nbpTask", false}, {"nbpDelegation", true}};
    for (const auto &c : cases) {
        // Takes away the "new-t" of the case before, so the one found afterwards was made by this
        // command.
        resetData();
        ASSERT_TRUE(window->navigation()->setActiveGroup(QString::fromLatin1(c.group))) << c.group;
        QCoreApplication::sendPostedEvents();
        window->findChild<QAction *>(QStringLiteral("actTaskNew"))->trigger();
        const TTask *made = data.task(QStringLiteral("new-t"));
        ASSERT_TRUE(made) << c.group;
        EXPECT_EQ(made->IsConsign, c.consign) << c.group;
    }
}

// Opens each list through the navigation and checks title, rows, status panel and named actions.
// The record counts are those of a fresh fixture: sub-tasks s1 and s2 don't count among the 2 work
// tasks.
TEST_F(ItemListViewTest, MainWindowOpensTheThreeModulesWithTheirCommands)
{
    auto window = std::make_unique<TFmOperatotMain>(&data);
    NavigationPane *navigation = window->navigation();
    struct Case
    {
        const char *group;
        const char *caption;
        bool delegated;
        int records;
        QStringList actions;
    };
    const Case cases[] = {
        {"nbpAwait", "待办事项", false, 3,
         {"actAwaitDelete", "actAwaitFind", "actAwaitRefresh", "actAwaitOutWordAll", "actAwaitExportText",
          "actAwaitPrint", "actAwaitPreview", "actAwaitViewLabel"}},
        {"nbpTask", "工作任务", false, 2,
         {"actTaskDelete", "actTaskFind", "actTaskRefresh", "actTaskReviewSpeTime", "actTaskViewStatus",
          "actTaskOutExcelVisual", "actTaskPrint"}},
        {"nbpDelegation", "委托任务", true, 1, {"actTaskReviewAll", "actTaskViewType"}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(navigation->setActiveGroup(QString::fromLatin1(c.group))) << c.group;
        QCoreApplication::sendPostedEvents();
        auto *list = qobject_cast<TFmItemList *>(window->activeView());
        ASSERT_TRUE(list) << c.group;
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(list->model()->recordCount(), c.records) << c.group;
        EXPECT_EQ(window->statusPanel(2)->text(), IViewHost::recordCountText(c.records))
            << c.group;
        // The to-do list isn't a TFmTask, so this check applies to the two task lists.
        if (auto *task = qobject_cast<TFmTask *>(list)) {
            EXPECT_EQ(task->Delegated(), c.delegated);
        }
        for (const QString &name : c.actions)
            EXPECT_TRUE(window->findChild<QAction *>(name)) << qPrintable(name);
    }
    // A command reaches the active view.
    window->findChild<QAction *>(QStringLiteral("actTaskViewProject"))->trigger();
    // The delegated list was opened last and starts with grouping kind 2 when no layout is saved,
    // so the 1 is the work of the command.
    EXPECT_EQ(TaskModule::activeView()->GroupKind(), 1);
}

TEST_F(ItemListViewTest, AwaitEditorOperationsShowTheirOutcomeInTheList)
{
    struct Case
    {
        const char *name;
        std::function<void(TFmAwait *)> run;
        bool answer;
        QString failing;
        int rows;
        QString title; // of a1, or of the new row when there is one
        QStringList texts;
    };
    // The number of rows tells the outcome: 4 after an item is made, 3 when it is cancelled or
    // refused, 2 once a1 has become a calendar entry. Cancelling shows no box; only a refused save
    // does.
    const Case cases[] = {
        {"new", [](TFmAwait *v) { v->NewItem(); }, true, "", 4, QStringLiteral("改过的"), {}},
        {"new cancelled", [](TFmAwait *v) { v->NewItem(); }, false, "", 3, QStringLiteral("写周报"), {}},
        {"new refused", [](TFmAwait *v) { v->NewItem(); }, true, "save", 3, QStringLiteral("写周报"),
         {QStringLiteral("新增失败，下列信息供参考:无法保存 save")}},
        {"edit", [](TFmAwait *v) { v->EditFocused(); }, true, "", 3, QStringLiteral("改过的"), {}},
        {"edit refused", [](TFmAwait *v) { v->EditFocused(); }, true, "save", 3, QStringLiteral("写周报"),
         {QStringLiteral("修改失败，下列信息供参考:无法保存 save")}},
        {"to calendar", [](TFmAwait *v) { v->ConvertFocusedToCalendar(); }, true, "", 2, QString(), {}},
        {"to calendar cancelled", [](TFmAwait *v) { v->ConvertFocusedToCalendar(); }, false, "", 3,
         QStringLiteral("写周报"), {}},
    };
    for (const Case &c : cases) {
        resetData();
        TFmAwait *view = open<TFmAwait>();
        view->grid()->setFocusedRecord(recordOf(view, "a1"));
        editorAnswer = c.answer;
        data.failing = {c.failing};
        messages.clear();
        c.run(view);
        EXPECT_EQ(view->model()->recordCount(), c.rows) << c.name;
        // Four rows mean a new item, and then its title is looked at instead of that of a1.
        const QString id = c.rows == 4 ? QStringLiteral("new-a") : QStringLiteral("a1");
        // After a conversion a1 is no longer listed, and an empty title stands for that.
        EXPECT_EQ(recordOf(view, id) >= 0 ? cell(view, id, "ColTitle") : QString(), c.title) << c.name;
        if (c.rows == 4) {
            // A new to-do item takes the focus, so the user can go on working with it.
            EXPECT_EQ(view->grid()->focusedRecord(), recordOf(view, "new-a")) << c.name;
        }
        EXPECT_EQ(messages.texts(), c.texts) << c.name;
    }
}

TEST_F(ItemListViewTest, TaskEditorOperations)
{
    TFmTask *work = open<TFmTask>(false);
    work->NewItem();
    EXPECT_EQ(work->grid()->focusedRecord(), recordOf(work, "new-t"));
    EXPECT_FALSE(data.task("new-t")->IsConsign);

    // Looked up after the new task is in, since another row may shift the record numbers.
    const int t1 = recordOf(work, "t1");
    work->grid()->setExpanded(GridRowRef::ofRecord(t1), true);
    work->grid()->setFocusedRecord(t1);
    work->NewSubTaskOfFocused();
    // The two sub-tasks of the fixture and the new one.
    EXPECT_EQ(work->model()->detailCount(t1), 3);

    // The first sub-row is s1. Converting it takes it out of the sub-rows, and the parent task
    // stays.
    work->grid()->setFocusedRow(GridRowRef::ofDetail(t1, 0));
    work->ConvertFocusedToCalendar();
    EXPECT_EQ(work->model()->detailCount(t1), 2);
    EXPECT_TRUE(data.task("s1")->DeleteFlag);

    TFmTask *delegated = open<TFmTask>(true);
    delegated->NewItem();
    // The new task has the same id as the work task made above and replaces it in the store, so
    // this flag is that of the second save.
    EXPECT_TRUE(data.task("new-t")->IsConsign);
    // The delegated list keeps the focus where it was.
    EXPECT_NE(delegated->grid()->focusedRecord(), recordOf(delegated, "new-t"));
}

// An export proposes the view's name in the user's documents folder, and once
// the file is written the user is told where it is: the Word and Excel
// exports and the grid's own exports alike.
TEST_F(ItemListViewTest, ExportsProposeTheViewNameInTheDocumentsFolderAndSayWhereTheyWrote)
{
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    // The documents folder is looked for under HOME, so it is pointed at a temporary folder and
    // the user's own folder stays untouched. The last line of the test puts the old value back.
    qputenv("HOME", QFile::encodeName(home.path()));
    QDir(home.path()).mkdir(QStringLiteral("Documents"));
    const QString documents = home.path() + QStringLiteral("/Documents/");
    QTemporaryDir out;

    const struct
    {
        const char *name;
        std::function<TFmItemList *()> open;
    } views[] = {
        {"待办事项", [this] { return open<TFmAwait>(); }},
        {"工作任务", [this] { return open<TFmTask>(false); }},
        {"委托任务", [this] { return open<TFmTask>(true); }},
    };
    for (const auto &entry : views) {
        SCOPED_TRACE(entry.name);
        const QString name = QString::fromUtf8(entry.name);
        TFmItemList *view = entry.open();
        ScriptedExportPrompts prompts;
        view->setExportPrompts(&prompts);

        // Answered without an extension; the export has to add .docx itself, and the path told and
        // the file written must both have it.
        prompts.names = {out.filePath(name + QStringLiteral("-所见"))};
        view->ExportVisualToWord();
        EXPECT_EQ(prompts.proposed, QStringList{documents + name + QStringLiteral(".docx")})
            << qPrintable(prompts.proposed.join(u'|'));
        const QString word = out.filePath(name + QStringLiteral("-所见.docx"));
        EXPECT_EQ(prompts.told, QStringList{QStringLiteral("文件已导出到：\n") + word})
            << qPrintable(prompts.told.join(u'|'));
        EXPECT_TRUE(QFileInfo::exists(word));

        // The grid's own exports start where the Word export does.
        EXPECT_EQ(FileDialogs::proposedExportPath(view, QStringLiteral(".xlsx")),
                  documents + name + QStringLiteral(".xlsx"));
        const QString sheet = out.filePath(name + QStringLiteral("-表格.xlsx"));
        // Unlike the Word export, the grid's own export asks through this chooser and reports
        // through the message service, so its result is read from messages.
        view->setFileChooser([&](const QString &, const QString &) { return sheet; });
        messages.clear();
        view->ExportToExcel();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("文件已导出到：\n") + sheet})
            << qPrintable(messages.texts().join(u'|'));
        EXPECT_TRUE(QFileInfo::exists(sheet));
        // The prompts are local to this pass while the view lives until TearDown, so the view must
        // let go of them here.
        view->setExportPrompts(nullptr);
    }
    qputenv("HOME", previousHome);
}

// As a list opens, the first screen of rows shows before the rest is read;
// the rest follows through the message loop, and the record count is told
// once, when every row is in. A command on every row first reads what is
// left, a find drops it, and other loads read every page at once.
TEST_F(ItemListViewTest, AnOpenedListShowsItsFirstRowsFirstAndTheCountWhenAllAreIn)
{
    // Many more rows than the first screen needs, so a load takes several pages and can be caught
    // halfway.
    constexpr int kItems = 450;
    data.awaits.clear();
    data.tasks.clear();
    for (int i = 1; i <= kItems; ++i) {
        data.awaits << makeAwait(QStringLiteral("a%1").arg(i), "p1", QStringLiteral("事项%1").arg(i));
        data.tasks << makeTask(QStringLiteral("t%1").arg(i), QStringLiteral("事项%1").arg(i));
    }
    const struct
    {
        const char *name;
        std::function<TFmItemList *()> make;
    } cases[] = {
        {"await", [this] { return TFmMDIChildBase::Create<TFmAwait>(data); }},
        {"task", [this] { return TFmMDIChildBase::Create<TFmTask>(data, false); }},
    };
    const QString all = QStringLiteral("count %1").arg(kItems);
    for (const auto &c : cases) {
        TFmItemList *view = c.make();
        views << view;
        const GridModel *model = view->model();
        // A function, because the host's list is cleared and refilled between the checks.
        const auto counts = [&] { return host.calls.filter(QStringLiteral("count")); };

        host.calls.clear();
        data.pageSizes.clear();
        view->PostLoadView();
        // Delivers only events posted to this view, which stops the load after its first rows.
        // isLoading must be true then, and no count may have been told yet.
        QCoreApplication::sendPostedEvents(view, 0);
        EXPECT_TRUE(view->isLoading()) << c.name;
        EXPECT_GE(model->recordCount(), 20) << c.name;
        EXPECT_LT(model->recordCount(), kItems) << c.name;
        EXPECT_TRUE(counts().isEmpty()) << c.name;
        // The limit of 100 turns makes a load that never ends fail the next check and not hang the
        // test.
        for (int turns = 0; view->isLoading() && turns < 100; ++turns)
            QCoreApplication::processEvents();
        EXPECT_FALSE(view->isLoading()) << c.name;
        EXPECT_EQ(model->recordCount(), kItems) << c.name;
        EXPECT_EQ(counts(), QStringList{all}) << c.name;
        // More than one entry shows that the rows came in several reads and not in one big one.
        EXPECT_GT(data.pageSizes.size(), 1) << c.name;

        host.calls.clear();
        view->PostLoadView();
        QCoreApplication::sendPostedEvents(view, 0);
        ASSERT_TRUE(view->isLoading()) << c.name;
        // Reads the remaining pages before it returns, without the message loop, and still tells
        // the count just once.
        view->finishLoading();
        EXPECT_FALSE(view->isLoading()) << c.name;
        EXPECT_EQ(model->recordCount(), kItems) << c.name;
        EXPECT_EQ(counts(), QStringList{all}) << c.name;

        host.calls.clear();
        view->PostLoadView();
        QCoreApplication::sendPostedEvents(view, 0);
        ASSERT_TRUE(view->isLoading()) << c.name;
        TJovFind find;
        find.Text = QStringLiteral("事项44");
        // Started in the middle of a load. The events processed afterwards would add further rows
        // if the rest of that load hadn't been dropped.
        view->ShowFound(find);
        EXPECT_FALSE(view->isLoading()) << c.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(model->recordCount(), 11) << c.name; // 事项44 and 事项440 to 事项449
        EXPECT_EQ(counts(), QStringList{QStringLiteral("count 11")}) << c.name;

        host.calls.clear();
        data.pageSizes.clear();
        // Reads page after page before it returns, so the list is complete at once and no loading
        // state remains.
        view->RefreshData();
        EXPECT_FALSE(view->isLoading()) << c.name;
        EXPECT_EQ(model->recordCount(), kItems) << c.name;
        EXPECT_EQ(counts(), QStringList{all}) << c.name;
    }
}
