/*
 * Drives the commands of a TFmJovToday view against a real data folder and checks the grid rows,
 * the message boxes and, in places, a reload. A command opens an item editor, which the fixture
 * replaces by a function that obeys the `editor` field, so a test sets that field before it calls
 * the command. Refused writes come from database triggers that match one title, and they surface
 * as texts in `boxes`. Rows are looked up again by item id after each command, because a reload or
 * a conversion can move or replace them.
 */
#include "ConsoleTestSupport.h"

#include "Clock.h"
#include "DataGrid.h"
#include "ItemEditors.h"
#include "LumaroApplication.h"
#include "RecordingViewHost.h"
#include "ScriptedMessageService.h"
#include "TDM.h"
#include "TFmJovToday.h"

#include <QAction>
#include <QMenu>

namespace {

using Conversion = TFmJovToday::Conversion;

// The title the account's tables refuse to store (a trigger of the test's own).
const QString kRefused = QStringLiteral("拒绝保存");

enum class Editor { Confirm, Cancel, Refuse };

// The next-actions view on a real account: one item of each kind, a task
// whose rows the store refuses to change, and a task with a sub-task.
class JovTodayCommandsTest : public ConsoleTest
{
protected:
    // The order matters: the clock is fixed before any item is created, the items are stored
    // before the triggers exist, and the view is built last, over finished data.
    void SetUp() override
    {
        ConsoleTest::SetUp();
        Clock::setNow(QDateTime(QDate(2026, 6, 17), QTime(15, 0)));
        data = &realData();
        ASSERT_TRUE(data->OpenDataFolder(makeAccount(QStringLiteral("下一步"))));
        LumaroApplication::setDataInterface(data);
        // The lambdas read `editor` when they are called, so a test can change the answer between
        // two commands. They capture this fixture, which is why TearDown has to put the previous
        // editors back.
        previousEditors = SetItemEditors({[this](TAwait &r, QWidget *) { return edit(r.Title); },
                                          [this](TTask &r, QWidget *) { return edit(r.Title); },
                                          [this](TCalendar &r, QWidget *) { return edit(r.Title); },
                                          {}, {}, {}});
        ids.insert(QStringLiteral("a1"), addAwait(QStringLiteral("写周报")));
        ids.insert(QStringLiteral("t1"), addTask(QStringLiteral("年度计划"), false));
        ids.insert(QStringLiteral("d1"), addTask(QStringLiteral("请人装修"), true));
        ids.insert(QStringLiteral("c1"), addCalendar(QStringLiteral("开会")));
        // This item already carries the blocked title, so it must be saved before the INSERT
        // triggers are created; afterwards the same save would be aborted.
        ids.insert(QStringLiteral("r1"), addTask(kRefused, false));
        ids.insert(QStringLiteral("p1"), addTask(QStringLiteral("有子任务"), false));
        // The sub-task makes p1 an item that cannot be recycled, which ARefusedRecycleKeepsItsRow
        // relies on.
        TTask sub;
        data->InitSubTask(ids.value(QStringLiteral("p1")), false, sub);
        sub.Title = QStringLiteral("子任务");
        QString error;
        ASSERT_TRUE(data->SaveTask(sub, error)) << error.toStdString();
        // Three tables times two statements give six triggers. They test NEW.Title, so an update
        // of r1 fails whichever column it changes, while the other items fail only when an editor
        // renames them. RAISE(ABORT) undoes the statement, and a TEMP trigger lives in the
        // connection, not in the account's file.
        for (const char *table : {"Await", "Task", "Calendar"}) {
            for (const char *statement : {"INSERT", "UPDATE"}) {
                ASSERT_TRUE(TDM::instance().ExecuteStatement(
                    QStringLiteral("CREATE TEMP TRIGGER refuse_%1_%2 BEFORE %2 ON main.%1 WHEN NEW.Title = '%3' "
                                   "BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END")
                        .arg(QLatin1String(table), QLatin1String(statement), kRefused)));
            }
        }
        view = std::make_unique<TFmJovToday>(*data);
        // Answers yes to every question the grid asks, so that no command waits for a user.
        view->cgrdTask()->setQuestionHook([](QWidget *, const QString &, const QString &) { return true; });
        view->ShowReview(1);
    }
    // Undoes SetUp from the end: the view goes while its data interface and editors are still in
    // place, and the clock is released so that the fixed time does not reach later tests.
    void TearDown() override
    {
        view.reset();
        SetItemEditors(previousEditors);
        LumaroApplication::setDataInterface(nullptr);
        Clock::reset();
        ConsoleTest::TearDown();
    }

    // The title is a reference into the record being edited, so the change made for Refuse is part
    // of what the command then saves. The result is the editor's own: true for Confirm and Refuse,
    // false for Cancel.
    bool edit(QString &title)
    {
        if (editor == Editor::Refuse)
            title = kRefused;
        return editor != Editor::Cancel;
    }
    // Stores a to-do item and returns its id. The add helpers use EXPECT and not ASSERT because a
    // fatal GoogleTest assertion can only stand in a function that returns void; after a failed
    // save the test therefore runs on.
    QString addAwait(const QString &title)
    {
        TAwait a;
        data->InitAwait(a);
        a.Title = title;
        QString error;
        EXPECT_TRUE(data->SaveAwait(a, error)) << error.toStdString();
        return a.AwaitID;
    }
    // One record type serves both kinds: with `delegated` the row shows as kind 4, without it as
    // kind 3.
    QString addTask(const QString &title, bool delegated)
    {
        TTask t;
        data->InitTask(delegated, t);
        t.Title = title;
        QString error;
        EXPECT_TRUE(data->SaveTask(t, error)) << error.toStdString();
        return t.TaskID;
    }
    QString addCalendar(const QString &title)
    {
        TCalendar c;
        data->InitCalendar(c);
        c.Title = title;
        // Nine to ten on the morning after the fixed day, so the item still lies ahead of the
        // clock.
        c.BeginDT = DateTimeUtils::encodeDateTime(2026, 6, 18, 9, 0);
        c.EndDT = DateTimeUtils::encodeDateTime(2026, 6, 18, 10, 0);
        QString error;
        EXPECT_TRUE(data->SaveCalendar(c, error)) << error.toStdString();
        return c.CalendarID;
    }

    GridModel *model() const { return view->cgrdTask()->model(); }
    // Takes a short key such as "t1" or an item id: a key missing from `ids` is used as the id
    // itself, which lets the conversion test pass fresh ids. The scan ignores letter case and
    // gives -1 when no row has the id. A record number is valid only until the rows change, so
    // callers ask again.
    int recordOf(const QString &key) const
    {
        const QString id = ids.value(key, key);
        for (int r = 0; r < model()->recordCount(); ++r) {
            if (model()->value(r, QStringLiteral("ColID")).toString().compare(id, Qt::CaseInsensitive) == 0)
                return r;
        }
        return -1;
    }
    QString cell(const QString &key, const char *column) const
    {
        const int record = recordOf(key);
        if (record < 0)
            return QStringLiteral("<none>");
        return model()->displayText(GridRowRef::ofRecord(record), model()->columnIndex(QString::fromLatin1(column)));
    }
    void focus(const QString &key) { view->cgrdTask()->setFocusedRecord(recordOf(key)); }
    void select(const QStringList &keys)
    {
        QList<GridRowRef> rows;
        for (const QString &key : keys)
            rows << GridRowRef::ofRecord(recordOf(key));
        view->cgrdTask()->selectRows(rows);
    }

    IDataInterface *data = nullptr;
    ItemEditors previousEditors;
    // Starts as Confirm, so a test that does not set it gets editors that accept.
    Editor editor = Editor::Confirm;
    // Short key to stored id, for the items made in SetUp.
    QHash<QString, QString> ids;
    RecordingViewHost host;
    // Collects the texts of the message boxes. They add up over a test, so a count for one command
    // needs a clear() before it.
    ScriptedMessageService boxes;
    std::unique_ptr<TFmJovToday> view;
};

} // namespace

// Each kind enables the conversion that starts from it and leaves the other three disabled. The
// to-do item is also the one kind without a status, hence its disabled pmiStatus4.
TEST_F(JovTodayCommandsTest, RowMenuEnablesItsEntriesByTheFocusedKind)
{
    // Entries: edit, delete, a priority, a status, one conversion of each
    // source kind, new and environment.
    const char *const names[] = {"btnEdit",         "btnDelete",           "pmiDegreeLevel0", "pmiStatus4",
                                 "btnAwaitToTask",  "btnDelegationToTask", "btnTaskToCalendar", "btnCalendarToTask",
                                 "btnNewCalendar",  "pmiEnvironment"};
    const struct
    {
        const char *row; // nullptr: empty grid space
        QList<bool> enabled;
    } cases[] = {
        {"a1", {true, true, true, false, true, false, false, false, true, true}},
        {"t1", {true, true, true, true, false, false, true, false, true, true}},
        {"d1", {true, true, true, true, false, true, false, false, true, true}},
        {"c1", {true, true, true, true, false, false, false, true, true, true}},
        {nullptr, {false, false, false, false, false, false, false, false, true, true}},
    };
    for (const auto &c : cases) {
        // A row reference left at its default stands for empty grid space. In that last case the
        // calendar item of the case before is still focused, so the disabled entries follow from
        // the row handed in and not from a missing focus.
        GridRowRef row;
        if (c.row) {
            focus(QString::fromLatin1(c.row));
            row = GridRowRef::ofRecord(recordOf(QString::fromLatin1(c.row)));
        }
        // The menu has no parent, so the pointer must free it.
        std::unique_ptr<QMenu> menu(view->createGridMenu(row, nullptr));
        for (int i = 0; i < int(std::size(names)); ++i) {
            const auto *action = menu->findChild<QAction *>(QString::fromLatin1(names[i]));
            // Stops the test on an unknown name, before the pointer is used.
            ASSERT_TRUE(action) << names[i];
            EXPECT_EQ(action->isEnabled(), c.enabled[i]) << (c.row ? c.row : "empty") << " " << names[i];
        }
    }
    // The header menu of a column that may not be grouped offers no grouping.
    GridModel *grid = model();
    std::unique_ptr<QMenu> header(
        view->cgrdTask()->createHeaderMenu(grid->columnIndex(QStringLiteral("ColTitle")), GridLevel::Master));
    // An entry that is absent and one that is disabled both count as not offered.
    for (QAction *action : header->actions()) {
        if (action->text() == QStringLiteral("按该字段分组"))
            EXPECT_FALSE(action->isEnabled());
    }
}

// Sets up one column of each sort: project is grouped, title is sorted but may not be grouped,
// environment is neither. The menu has the same items for all three; only the enabled and checked
// states differ.
TEST_F(JovTodayCommandsTest, HeaderAndGroupMenusOfferTheirItemsForTheColumnUnderTheMouse)
{
    DataGrid *grid = view->cgrdTask();
    view->SetGrouping(1);
    const int project = model()->columnIndex(QStringLiteral("ColProjectName"));
    const int title = model()->columnIndex(QStringLiteral("ColTitle"));
    const int environment = model()->columnIndex(QStringLiteral("ColEnvironment"));
    model()->setSortOrder(title, GridSortOrder::Ascending);
    // Separators become "-", so the comparison also fixes where they stand.
    const auto itemsOf = [](const QMenu &menu) {
        QStringList items;
        for (const QAction *action : menu.actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    };
    // Twelve actions with the three separators counted, which puts the grouping item at index 4;
    // the calls to at(4) below depend on that.
    const QStringList headerItems = {QStringLiteral("升序排序"),   QStringLiteral("降序排序"),
                                     QStringLiteral("取消排序"),   QStringLiteral("-"),
                                     QStringLiteral("按该字段分组"), QStringLiteral("分组依据框"),
                                     QStringLiteral("-"),          QStringLiteral("删除列"),
                                     QStringLiteral("字段选择器"),   QStringLiteral("-"),
                                     QStringLiteral("最佳匹配"),     QStringLiteral("最佳匹配(所有列)")};
    // Enabled state of each item other than the separators, then whether the
    // grouping item is checked.
    const struct
    {
        int column;
        QList<bool> enabled; // ascending, descending, none, group, box, hide, chooser, fit, fit all
        bool groupChecked;
    } cases[] = {
        {project, {true, true, false, true, true, true, true, false, false}, true},
        {title, {false, true, true, false, true, true, true, true, true}, false},
        {environment, {true, true, false, true, true, true, true, true, true}, false},
    };
    for (const auto &c : cases) {
        std::unique_ptr<QMenu> menu(grid->createHeaderMenu(c.column, GridLevel::Master));
        EXPECT_EQ(menu->objectName(), QStringLiteral("rpmHeader"));
        EXPECT_EQ(itemsOf(*menu), headerItems);
        QList<bool> enabled;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                enabled << action->isEnabled();
        }
        EXPECT_EQ(enabled, c.enabled) << model()->column(c.column).name.toStdString();
        EXPECT_EQ(menu->actions().at(4)->isChecked(), c.groupChecked);
    }

    // 按该字段分组 groups at the next level and opens the groups; on a
    // grouped column it ungroups.
    std::unique_ptr<QMenu> menu(grid->createHeaderMenu(environment, GridLevel::Master));
    menu->actions().at(4)->trigger();
    EXPECT_EQ(model()->groupedColumns(), (QList<int>{project, environment}));
    // topGroups() holds indexes into groups(), so the first child of that entry is an environment
    // group inside the first project. Checking this inner group shows that the new level was
    // opened too.
    const int top = model()->grouping().topGroups().first();
    EXPECT_TRUE(grid->isExpanded(GridRowRef{GridRowRef::Group, -1, -1, model()->grouping().groups()[size_t(top)].children.first()}));
    // A header menu belongs to the column it was made for, so ungrouping the project needs a new
    // one. Environment then moves up to be the single level.
    menu.reset(grid->createHeaderMenu(project, GridLevel::Master));
    menu->actions().at(4)->trigger();
    EXPECT_EQ(model()->groupedColumns(), QList<int>{environment});

    std::unique_ptr<QMenu> groups(grid->createGroupRowMenu());
    EXPECT_EQ(groups->objectName(), QStringLiteral("rpmGroup"));
    EXPECT_EQ(itemsOf(*groups), (QStringList{QStringLiteral("全部展开"), QStringLiteral("全部折叠")}));
    // Read after the ungrouping, since the earlier index belonged to the two-level groups. It
    // stays usable below because folding does not regroup.
    const GridRowRef first{GridRowRef::Group, -1, -1, model()->grouping().topGroups().first()};
    // Collapsing comes first because the groups may already be open; expanding afterwards then has
    // a change to show.
    groups->actions().at(1)->trigger();
    EXPECT_FALSE(grid->isExpanded(first));
    groups->actions().at(0)->trigger();
    EXPECT_TRUE(grid->isExpanded(first));
}

// Every case makes an item of its own, converts it and compares the row. Kinds are 2 to-do item, 3
// work task, 4 delegated task and 5 calendar item. Cancelling leaves the row without a message, a
// refused save leaves it with one, and a conversion for another kind does nothing.
TEST_F(JovTodayCommandsTest, ConversionsReplaceTheRowOnlyWhenStored)
{
    const struct
    {
        const char *source; // a title for a new item of the kind below
        int kind;
        Conversion conversion;
        Editor editor;
        int newKind; // 0: the row stays as it was
        bool message;
    } cases[] = {
        {"待办甲", 2, Conversion::AwaitToDelegation, Editor::Confirm, 4, false},
        {"待办乙", 2, Conversion::AwaitToTask, Editor::Confirm, 3, false},
        {"待办丙", 2, Conversion::AwaitToCalendar, Editor::Confirm, 5, false},
        {"委托甲", 4, Conversion::DelegationToTask, Editor::Confirm, 3, false},
        {"委托乙", 4, Conversion::DelegationToCalendar, Editor::Confirm, 5, false},
        {"工作甲", 3, Conversion::TaskToDelegation, Editor::Confirm, 4, false},
        {"工作乙", 3, Conversion::TaskToCalendar, Editor::Confirm, 5, false},
        {"日程甲", 5, Conversion::CalendarToTask, Editor::Confirm, 3, false},
        {"日程乙", 5, Conversion::CalendarToDelegation, Editor::Confirm, 4, false},
        {"待办丁", 2, Conversion::AwaitToCalendar, Editor::Cancel, 0, false},
        {"工作丙", 3, Conversion::TaskToDelegation, Editor::Cancel, 0, false},
        {"日程丙", 5, Conversion::CalendarToTask, Editor::Refuse, 0, true},
        {"委托丙", 4, Conversion::DelegationToTask, Editor::Refuse, 0, true},
        // A conversion that does not start from the row's kind does nothing.
        {"待办戊", 2, Conversion::TaskToCalendar, Editor::Confirm, 0, false},
    };
    for (const auto &c : cases) {
        const QString title = QString::fromUtf8(c.source);
        QString id;
        switch (c.kind) {
        case 2:
            id = addAwait(title);
            break;
        case 5:
            id = addCalendar(title);
            break;
        default:
            id = addTask(title, c.kind == 4);
        }
        // The item went straight into the store, so a reload is needed before it has a row to
        // focus. The boxes are emptied so that the count below belongs to this case.
        view->ShowReview(1);
        boxes.clear();
        focus(id);
        ASSERT_GE(recordOf(id), 0) << c.source;
        const int rows = model()->recordCount();
        editor = c.editor;
        view->ConvertFocused(c.conversion);
        // The count holds in every case: a stored conversion swaps one row for one, and any other
        // outcome leaves the row in place.
        EXPECT_EQ(model()->recordCount(), rows) << c.source;
        EXPECT_EQ(boxes.texts().size(), c.message ? 1 : 0) << c.source;
        if (c.message)
            EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("新增失败，下列信息供参考:"))) << c.source;
        if (c.newKind == 0) {
            // Looked up by the old id, so this proves both that the row survived and that its kind
            // is unchanged.
            EXPECT_EQ(cell(id, "ColJovType"), QString::number(c.kind)) << c.source;
            continue;
        }
        // The new row is the focused one, of the new kind, with the item's title.
        const int focused = view->cgrdTask()->focusedRecord();
        ASSERT_GE(focused, 0) << c.source;
        EXPECT_EQ(model()->value(focused, QStringLiteral("ColJovType")).toInt(), c.newKind) << c.source;
        EXPECT_EQ(model()->value(focused, QStringLiteral("ColTitle")).toString(), title) << c.source;
        // Only a change of task kind keeps the id.
        const bool sameId = c.kind != 2 && c.kind != 5 && c.newKind != 5;
        EXPECT_EQ(recordOf(id) >= 0, sameId) << c.source;
    }
}

// Applies each setter to four items at once, one of which the triggers refuse. The three others
// must change, the refused row must keep its text, and each command may show one box.
TEST_F(JovTodayCommandsTest, SettersChangeTheStoredRowsAndTellTheRefusedOnce)
{
    view->SetGrouping(2);
    select({QStringLiteral("a1"), QStringLiteral("t1"), QStringLiteral("c1"), QStringLiteral("r1")});
    // A group row in the selection is passed over.
    QList<GridRowRef> rows = view->cgrdTask()->selectedRows();
    // The group row goes to the front, so a command that took the first selected row for an item
    // would fail here.
    rows.prepend(model()->rowOf(model()->groupIndex(0)));
    view->cgrdTask()->selectRows(rows);

    view->SetSelectedStatus(4);
    const struct
    {
        const char *row;
        const char *status;
        const char *percent;
    } statuses[] = {
        {"a1", "", "0"},           // to-do items have no status
        {"t1", "完成", "100"},     // read again: the store's completion rule shows
        {"c1", "完成", "100"},
        {"r1", "未开始", "0"},     // refused: the row keeps what it showed
    };
    for (const auto &s : statuses) {
        EXPECT_EQ(cell(QString::fromLatin1(s.row), "ColStatusString"), QString::fromUtf8(s.status)) << s.row;
        EXPECT_EQ(model()->value(recordOf(QString::fromLatin1(s.row)), QStringLiteral("ColCompletePercent")).toString(),
                  QString::fromLatin1(s.percent))
            << s.row;
    }
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("修改失败，下列信息供参考:")));

    const struct
    {
        // The setters are stored as functions so that each runs inside the loop, after the refused
        // row's old text has been read.
        const char *column;
        std::function<void()> set;
        const char *value;
    } setters[] = {
        {"ColDegreeLevelString", [this] { view->SetSelectedDegreeLevel(2); }, "紧急不重要"},
        {"ColEnvironment", [this] { view->SetSelectedEnvironment(QStringLiteral("家里")); }, "家里"},
        {"ColEnergy", [this] { view->SetSelectedEnergy(QStringLiteral("充沛")); }, "充沛"},
        {"ColLabelTag", [this] { view->SetSelectedLabelTag(QStringLiteral("重点")); }, "重点"},
        {"ColProjectName", [this] { view->AssignProject(QString(), QStringLiteral("新项目")); }, "新项目"},
    };
    for (const auto &s : setters) {
        boxes.clear();
        const QString before = cell(QStringLiteral("r1"), s.column);
        s.set();
        for (const char *row : {"a1", "t1", "c1"})
            EXPECT_EQ(cell(QString::fromLatin1(row), s.column), QString::fromUtf8(s.value)) << s.column << " " << row;
        EXPECT_EQ(cell(QStringLiteral("r1"), s.column), before) << s.column;
        EXPECT_EQ(boxes.texts().size(), 1) << s.column;
    }
    // The stored values, read back by a reload.
    view->ShowReview(14);
    EXPECT_EQ(cell(QStringLiteral("t1"), "ColEnvironment"), QStringLiteral("家里"));
    EXPECT_EQ(cell(QStringLiteral("a1"), "ColLabelTag"), QStringLiteral("重点"));
    EXPECT_EQ(cell(QStringLiteral("r1"), "ColEnvironment"), QString());
}

// A refusal does not stop the rest: of three selected items two leave the grid, and the task with
// a sub-task stays and is named in a single box.
TEST_F(JovTodayCommandsTest, ARefusedRecycleKeepsItsRow)
{
    select({QStringLiteral("a1"), QStringLiteral("p1"), QStringLiteral("c1")});
    const int rows = model()->recordCount();
    view->DeleteSelected();
    // The task with a sub-task is refused with the data library's own text.
    EXPECT_EQ(model()->recordCount(), rows - 2);
    EXPECT_EQ(recordOf(QStringLiteral("a1")), -1);
    EXPECT_EQ(recordOf(QStringLiteral("c1")), -1);
    EXPECT_GE(recordOf(QStringLiteral("p1")), 0);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().first(), QStringLiteral("删除失败，下列信息供参考:[有子任务]存在子任务，不能放入回收站中"));
    // What was recycled stays away after a reload.
    view->ShowReview(1);
    EXPECT_EQ(recordOf(QStringLiteral("a1")), -1);
    EXPECT_GE(recordOf(QStringLiteral("p1")), 0);
}

// Each New command runs twice: cancelled it returns false and adds nothing, confirmed it returns
// true and focuses the new row. Four kinds therefore add four rows, not eight.
TEST_F(JovTodayCommandsTest, EditAndNewItemsWriteTheirRows)
{
    const int rows = model()->recordCount();
    const struct
    {
        std::function<bool()> create;
        int kind;
    } news[] = {{[this] { return view->NewAwait(); }, 2},
                {[this] { return view->NewDelegation(); }, 4},
                {[this] { return view->NewTask(); }, 3},
                {[this] { return view->NewCalendar(); }, 5}};
    for (const auto &n : news) {
        editor = Editor::Cancel;
        EXPECT_FALSE(n.create());
        editor = Editor::Confirm;
        EXPECT_TRUE(n.create());
        const int focused = view->cgrdTask()->focusedRecord();
        EXPECT_EQ(model()->value(focused, QStringLiteral("ColJovType")).toInt(), n.kind);
    }
    EXPECT_EQ(model()->recordCount(), rows + 4);
    // Cancelling is not reported as a failure. The empty list also lets the check at the end count
    // one box without a clear().
    EXPECT_TRUE(boxes.texts().isEmpty());

    // The editor hands back the blocked title and the update is aborted, so the row must still
    // show the old title and not the edited one.
    editor = Editor::Refuse;
    focus(QStringLiteral("t1"));
    view->btnEditClick();
    EXPECT_EQ(cell(QStringLiteral("t1"), "ColTitle"), QStringLiteral("年度计划"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("修改失败，下列信息供参考:")));
}
