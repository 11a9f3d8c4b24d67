/*
 * Exercises the project tree TFmProjectView on a real data folder: inserting, reordering, moving,
 * renaming, deleting, dropping list rows and following the selection. The fixture opens the
 * folder, clears the top-level projects and builds the tree on FailingData, which passes calls on
 * to the library but can refuse chosen ones. Tests prepare data through real, past that wrapper,
 * then act through frame. Changes of order are judged twice, by what stored() reads from the
 * library and by what shown() reads from the nodes, so a rollback that leaves the tree wrong is
 * noticed. FakeView acts as owner view and notes what the tree tells it.
 */
#include "ConsoleTestSupport.h"

#include "DataGrid.h"
#include "ItemDragMime.h"
#include "LumaroApplication.h"
#include "ProjectTree.h"
#include "RecordingViewHost.h"
#include "ScriptedMessageService.h"
#include "TFmJovToday.h"
#include "TFmMDIChildBase.h"
#include "TFmProjectView.h"

#include <QAction>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>

namespace {

// The real data library, with the project operations that a test makes fail.
class FailingData : public DataInterfaceStub
{
public:
    // Keeps a reference, so the library must outlive the wrapper. Operations not overridden here
    // end in DataInterfaceStub and never reach the library; a test that needs another one has to
    // forward it first.
    explicit FailingData(IDataInterface &real) : m_real(real) {}

    QSet<QString> failOrderOf; // SetProjectOrderIndex fails for these ids
    int orderCallsBeforeFailure = -1; // or after this many successful calls
    bool failRename = false;

    // Transactions go to the library itself, so a rollback after a refused store undoes the
    // earlier stores for real.
    void BeginTrans() override { m_real.BeginTrans(); }
    void CommitTrans() override { m_real.CommitTrans(); }
    void RollbackTrans() override { m_real.RollbackTrans(); }
    void GetProjects(TDynProject &list, quint8 type) override { m_real.GetProjects(list, type); }
    void GetProject(const QString &id, TProject &project) override { m_real.GetProject(id, project); }
    bool SaveProject(const TProject &project, QString &error) override { return m_real.SaveProject(project, error); }
    bool SetProjectImageIndex(const QString &id, int index) override { return m_real.SetProjectImageIndex(id, index); }
    bool SetProjectOrderIndex(const QString &id, int order) override
    {
        // The counter stays at 0 once it gets there: with 2, two stores succeed and the third and
        // later ones are refused. At -1 it is never lowered, so nothing is refused. A refused call
        // leaves the library untouched.
        if (failOrderOf.contains(id) || orderCallsBeforeFailure == 0)
            return false;
        if (orderCallsBeforeFailure > 0)
            --orderCallsBeforeFailure;
        return m_real.SetProjectOrderIndex(id, order);
    }
    int GetNextProjectOrderIndex(const QString &parent) override { return m_real.GetNextProjectOrderIndex(parent); }
    void GetNewProjectLevelIndex(const QString &parent, QString &code) override
    {
        m_real.GetNewProjectLevelIndex(parent, code);
    }
    bool MoveProject(const QString &parent, const QString &id, QString &error) override
    {
        return m_real.MoveProject(parent, id, error);
    }
    bool SetProjectName(const QString &id, const QString &name, QString &error) override
    {
        if (failRename) {
            // This text has to come back in the message that the tree shows.
            error = QStringLiteral("名称重复");
            return false;
        }
        return m_real.SetProjectName(id, name, error);
    }
    bool DeleteProject(const QString &id, QString &error) override { return m_real.DeleteProject(id, error); }
    void GetAwaits(TDynAwait &list, const QString &projectId) override { m_real.GetAwaits(list, projectId); }
    void GetTasks(TDynTask &list, const QString &projectId, bool isConsign, TDateTime start, TDateTime end,
                  bool byPeriod, bool all) override
    {
        m_real.GetTasks(list, projectId, isConsign, start, end, byPeriod, all);
    }
    void GetCalendars(TDynCalendar &list, const QString &projectId, TDateTime start, TDateTime end, bool byPeriod,
                      bool all, bool withPatterns) override
    {
        m_real.GetCalendars(list, projectId, start, end, byPeriod, all, withPatterns);
    }
    void InitProject(quint8 type, TProject &project) override { m_real.InitProject(type, project); }

private:
    IDataInterface &m_real;
};

// The active view as the tree sees it.
class FakeView : public TFmMDIChildBase
{
public:
    QStringList selections;
    // The answer to the tree's question whether it may leave the current project; false has to
    // hold the selection where it is.
    bool allowChange = true;
    // Set to true, it has to block showing or hiding completed projects.
    bool unsaved = false;
    QList<ItemDragMime::Row> assigned;
    QString assignedTo;

    void SelectedProjectChanged(const QString &projectId) override { selections << projectId; }
    bool CanChangeProject() override { return allowChange; }
    bool HasUnsavedProjectEdits() const override { return unsaved; }
    bool AssignProject(const QMimeData *rows, const QString &projectId, const QString &projectName) override
    {
        // Id and name in one string, so a single comparison checks both.
        assignedTo = projectId + QLatin1Char('/') + projectName;
        // Unpacks the rows as a receiving view would; the result of decoding becomes the result of
        // the drop.
        return ItemDragMime::decode(rows, assigned);
    }
};

// A level code has eight characters per level, a child's code being its parent's plus eight more:
// kA + kB is 0000000100000002, a child of kA.
const QString kA = QStringLiteral("00000001");
const QString kB = QStringLiteral("00000002");
const QString kC = QStringLiteral("00000003");

class ProjectTreeFrameTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // Starts without a view host; the test that clicks through the nodes builds one of its
        // own.
        LumaroApplication::setViewHost(nullptr);
        real = &realData();
        // If this fails, the test body is skipped but TearDown still runs; its resets do nothing
        // on pointers not yet set.
        ASSERT_TRUE(real->OpenDataFolder(makeAccount(QStringLiteral("项目树"))));
        TDynProject existing;
        real->GetAllProjects(existing);
        QString error;
        // Leaves an empty tree to start from, so the expected lists hold just what a test adds.
        // Codes of eight characters are the top level; deleting such a project takes those below
        // it along.
        for (const TProject &p : std::as_const(existing)) {
            if (p.LevelIndex.size() == 8)
                real->DeleteProject(p.ProjectID, error);
        }
        data = std::make_unique<FailingData>(*real);
        frame = std::make_unique<TFmProjectView>(*data);
        // Confirms icon 7 without opening a window. Projects are added with icon 0, so a stored 7
        // can only come from here.
        frame->setIconDialog([](int &index) {
            index = 7;
            return true;
        });
        view = std::make_unique<FakeView>();
        frame->setOwnerView(view.get());
    }
    void TearDown() override
    {
        // The frame goes first because it refers to both the view and the data; the library is
        // left to the base class.
        frame.reset();
        view.reset();
        data.reset();
        ConsoleTest::TearDown();
    }

    // Saves past FailingData, so preparing a case cannot trip over the failures set for it. Type 1
    // is a project and type 2 a goal.
    QString add(const QString &name, const QString &code, int order, qint8 status = 0, quint8 type = 1)
    {
        TProject project;
        // Supplies the id as well: SaveProject takes the project as const and cannot hand one
        // back.
        real->InitProject(type, project);
        project.ProjectName = name;
        project.LevelIndex = code;
        project.OrderIndex = order;
        project.Status = status;
        project.ImageIndex = 0;
        QString error;
        EXPECT_TRUE(real->SaveProject(project, error)) << error.toStdString();
        // Adding a name again replaces its id, so the entry belongs to the project added last.
        ids.insert(name, project.ProjectID);
        return project.ProjectID;
    }
    // Projects 甲 (0), 乙 (1), 丙 (2) under 计划 (0); 计划 and 总结 (1) top-level; one goal 目标一.
    void addFamily()
    {
        add(QStringLiteral("计划"), kA, 0);
        add(QStringLiteral("甲"), kA + kA, 0);
        add(QStringLiteral("乙"), kA + kB, 1);
        add(QStringLiteral("丙"), kA + kC, 2);
        add(QStringLiteral("总结"), kB, 1);
        // Has the same code as 计划; the two are told apart by type, which is why stored() asks for
        // type 1 alone.
        add(QStringLiteral("目标一"), kA, 0, 0, 2);
    }
    // Rebuilds the tree from the library, so node pointers fetched earlier must not be used
    // afterwards.
    void load(bool edit = true, bool hide = false)
    {
        frame->Reload(QString(), hide);
        frame->SetEditMode(edit);
    }
    // Searches the whole tree for an exact caption and takes the first match, so captions should
    // differ within a test. A null result is how tests see that a node is gone or hidden.
    QTreeWidgetItem *node(const QString &caption) const
    {
        const QList<QTreeWidgetItem *> found =
            frame->tvProject()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.constFirst();
    }
    // Makes the node current from code, as opposed to the mouse clicks used further down.
    void select(const QString &caption) { frame->tvProject()->setCurrentItem(node(caption)); }
    // "name:order" of the stored children of a code, in order; the new project shows as "新".
    QStringList stored(const QString &parentCode)
    {
        TDynProject list;
        real->GetProjects(list, 1);
        QList<std::pair<int, QString>> rows;
        for (const TProject &p : std::as_const(list)) {
            // Direct children alone: for kA these are codes of 16 characters that start with kA. A
            // grandchild has 24 and is left out.
            if (p.LevelIndex.size() == parentCode.size() + 8 && p.LevelIndex.startsWith(parentCode))
                rows.append({p.OrderIndex, p.ProjectName.isEmpty() ? QStringLiteral("新") : p.ProjectName});
        }
        // Compares the numbers only. Two projects with the same number keep the library's order
        // and both appear in the result, so a duplicate is not hidden.
        std::stable_sort(rows.begin(), rows.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
        QStringList result;
        for (const auto &[order, name] : rows)
            result << name + QLatin1Char(':') + QString::number(order);
        return result;
    }
    // The captions of a node's children as shown; the new node shows as "新".
    QStringList shown(const QString &caption) const
    {
        // Goes by position in the tree and does not sort, so a node in the wrong place shows up as
        // well as a stale number. The caption must be in the tree.
        QStringList result;
        QTreeWidgetItem *parent = node(caption);
        for (int i = 0; i < parent->childCount(); ++i) {
            const QString text = parent->child(i)->text(0);
            result << (text.isEmpty() ? QStringLiteral("新") : text) + QLatin1Char(':')
                          + QString::number(projectNode(parent->child(i))->OrderIndex);
        }
        return result;
    }

    // Points at the shared library and does not own it.
    IDataInterface *real = nullptr;
    std::unique_ptr<FailingData> data;
    std::unique_ptr<TFmProjectView> frame;
    std::unique_ptr<FakeView> view;
    // Project name to id, filled by add().
    QHash<QString, QString> ids;
    ScriptedMessageService boxes;
};

} // namespace

TEST_F(ProjectTreeFrameTest, InsertingRenumbersTheSiblingsInOneTransaction)
{
    // Inserting before 甲 gives the new project 0 and moves 甲, 乙 and 丙 to 1, 2 and 3. Inserting
    // after 丙 or as a child of 计划 appends it with 3 and moves nobody. In the last case storing 丙
    // is refused, so the new project and the numbers already changed have to vanish from library
    // and tree alike.
    const struct
    {
        const char *selected;
        void (TFmProjectView::*insert)();
        bool fail; // the renumbering of 丙 fails
        QStringList after;
    } cases[] = {
        {"甲", &TFmProjectView::InsertBefore, false, {"新:0", "甲:1", "乙:2", "丙:3"}},
        {"乙", &TFmProjectView::InsertAfter, false, {"甲:0", "乙:1", "新:2", "丙:3"}},
        {"丙", &TFmProjectView::InsertAfter, false, {"甲:0", "乙:1", "丙:2", "新:3"}},
        {"计划", &TFmProjectView::InsertChild, false, {"甲:0", "乙:1", "丙:2", "新:3"}},
        {"甲", &TFmProjectView::InsertBefore, true, {"甲:0", "乙:1", "丙:2"}},
    };
    for (const auto &c : cases) {
        const QString selected = QString::fromUtf8(c.selected);
        SCOPED_TRACE(selected.toStdString());
        addFamily();
        // Done after addFamily, because the id to refuse is that of the 丙 just added.
        data->failOrderOf.clear();
        if (c.fail)
            data->failOrderOf.insert(ids.value(QStringLiteral("丙")));
        load();
        boxes.clear();
        select(selected);
        (frame.get()->*c.insert)();
        EXPECT_EQ(stored(kA), c.after);
        EXPECT_EQ(shown(QStringLiteral("计划")), c.after);
        // One message for the whole insertion, however many siblings were to be renumbered.
        EXPECT_EQ(boxes.requests().size(), c.fail ? 1 : 0);
        if (!c.fail) {
            EXPECT_TRUE(frame->GetSelectedNode()->text(0).isEmpty()) << "the new node is selected";
        }
        QString error;
        // Each case changes the numbers, so the family is removed and built again. Deleting 计划
        // takes its children along, the inserted one included.
        real->DeleteProject(ids.value(QStringLiteral("计划")), error);
        real->DeleteProject(ids.value(QStringLiteral("总结")), error);
        // Goals have to be fetched by their own type; the deletions above touch projects only.
        TDynProject goals;
        real->GetProjects(goals, 2);
        for (const TProject &g : std::as_const(goals))
            real->DeleteProject(g.ProjectID, error);
    }
}

TEST_F(ProjectTreeFrameTest, SwappingOrdersStoresBothOrNeither)
{
    // Moving 乙 up exchanges its 1 with the 0 of 甲. 甲 is stored first, so refusing it stops the
    // exchange at once, while refusing 乙 leaves one store to take back.
    const struct
    {
        const char *failing; // whose store fails
        QStringList after;
    } cases[] = {
        {"", {"乙:0", "甲:1", "丙:2"}},
        {"甲", {"甲:0", "乙:1", "丙:2"}},
        // the first store went through before the second failed: rolled back
        {"乙", {"甲:0", "乙:1", "丙:2"}},
    };
    for (const auto &c : cases) {
        const QString failing = QString::fromUtf8(c.failing);
        SCOPED_TRACE(failing.toStdString());
        addFamily();
        data->failOrderOf.clear();
        if (!failing.isEmpty())
            data->failOrderOf.insert(ids.value(failing));
        load();
        boxes.clear();
        select(QStringLiteral("乙"));
        frame->MoveUp();
        EXPECT_EQ(stored(kA), c.after);
        EXPECT_EQ(shown(QStringLiteral("计划")), c.after);
        // SetProjectOrderIndex returns a bool without an error text, so the message falls back to
        // 未知错误.
        EXPECT_EQ(boxes.texts(), failing.isEmpty() ? QStringList()
                                                   : QStringList{QStringLiteral("修改失败，下列信息供参考:未知错误")});
        // The selection stays on the project moved, whether or not the move was stored.
        EXPECT_EQ(frame->GetSelectedNode()->text(0), QStringLiteral("乙"));
        QString error;
        for (const QString &id : {ids.value(QStringLiteral("计划")), ids.value(QStringLiteral("总结")),
                                  ids.value(QStringLiteral("目标一"))})
            real->DeleteProject(id, error);
    }
}

TEST_F(ProjectTreeFrameTest, AutoSortNumbersChildrenInPinyinOrderAllOrNone)
{
    // Sorting by code point would give Alpha, beta, 张三, 李四, 王五, so the expected order can only
    // come from a comparison by pinyin: Li, Wang, Zhang.
    add(QStringLiteral("计划"), kA, 0);
    add(QStringLiteral("张三"), kA + kA, 0);
    add(QStringLiteral("beta"), kA + kB, 1);
    add(QStringLiteral("王五"), kA + kC, 2);
    add(QStringLiteral("Alpha"), kA + QStringLiteral("00000004"), 3);
    add(QStringLiteral("李四"), kA + QStringLiteral("00000005"), 4);
    const QStringList before = {"张三:0", "beta:1", "王五:2", "Alpha:3", "李四:4"};
    // The failing case comes first: it has to leave the old order in place, which is then the
    // start of the one that succeeds. With 2, two children are renumbered before the third is
    // refused, and both must be rolled back.
    const struct
    {
        int storesBeforeFailure; // -1: none fails
        QStringList after;
    } cases[] = {
        {2, before},
        // Chinese names in pinyin order, before Latin ones, letter case aside.
        {-1, {"李四:0", "王五:1", "张三:2", "Alpha:3", "beta:4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.storesBeforeFailure);
        data->orderCallsBeforeFailure = c.storesBeforeFailure;
        load();
        boxes.clear();
        select(QStringLiteral("计划"));
        frame->SortByName();
        EXPECT_EQ(stored(kA), c.after);
        EXPECT_EQ(shown(QStringLiteral("计划")), c.after);
        EXPECT_EQ(boxes.requests().size(), c.storesBeforeFailure < 0 ? 0 : 1);
    }
}

TEST_F(ProjectTreeFrameTest, ReparentingFollowsTheDragRules)
{
    addFamily();
    // A level below 甲, to see whether a move rewrites the codes of the whole branch and not just
    // that of the node dragged.
    add(QStringLiteral("甲一"), kA + kA + kA, 0);
    // The order of the cases matters, as they share one set of data: refused moves change nothing,
    // then 甲 goes under 总结, and the last case takes it from there to the top level.
    const struct
    {
        const char *dragged;
        const char *target;
        bool accepted;
        const char *newParent;
    } cases[] = {
        {"计划", "甲", false, ""},      // into its own subtree
        {"甲", "计划", false, ""},      // onto its parent
        {"甲", "甲", false, ""},        // onto itself
        {"甲", "目标一", false, ""},    // a project onto a goal
        {"甲", "目标管理", false, ""},  // onto the goal root
        {"项目", "总结", false, ""},    // a root is not moved
        {"甲", "总结", true, "总结"},
        {"甲", "项目", true, "项目"},   // the project root: top level
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.dragged) + " -> " + c.target);
        // Nodes are looked up after this call, since it builds new ones.
        load();
        QTreeWidgetItem *dragged = node(QString::fromUtf8(c.dragged));
        QTreeWidgetItem *target = node(QString::fromUtf8(c.target));
        // The check made while dragging and the move itself must agree, or a drop could be offered
        // and then refused.
        EXPECT_EQ(frame->CanMoveTo(dragged, target), c.accepted);
        EXPECT_EQ(frame->MoveTo(dragged, target), c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_EQ(dragged->parent()->text(0), QString::fromUtf8(c.newParent));
        // A moved project goes behind the children already there.
        EXPECT_EQ(dragged->parent()->indexOfChild(dragged), dragged->parent()->childCount() - 1) << "last child";
        // The moved node and the one below it carry the codes now stored.
        TProject moved, child;
        real->GetProject(ids.value(QStringLiteral("甲")), moved);
        real->GetProject(ids.value(QStringLiteral("甲一")), child);
        EXPECT_EQ(projectNode(dragged)->LevelIndex, moved.LevelIndex);
        EXPECT_EQ(projectNode(dragged)->OrderIndex, moved.OrderIndex);
        EXPECT_EQ(projectNode(node(QStringLiteral("甲一")))->LevelIndex, child.LevelIndex);
        // Codes contain the parent's code, so 甲一 has to start with the new code of 甲; otherwise it
        // would no longer belong to that branch.
        EXPECT_TRUE(child.LevelIndex.startsWith(moved.LevelIndex));
    }
}

TEST_F(ProjectTreeFrameTest, BrowseModeTakesListRowsOnProjectsOnly)
{
    addFamily();
    load(false);
    const QList<ItemDragMime::Row> rows = {{3, QStringLiteral("t1")}, {2, QStringLiteral("a1")}};
    // Carries plain text but no rows in the list's own format, so it must be refused even on a
    // node that takes rows.
    QMimeData foreign;
    foreign.setText(QStringLiteral("t1"));
    std::unique_ptr<QMimeData> ours(ItemDragMime::mimeData(rows));
    // Projects and goals take rows; the two roots stand for no single project and refuse them.
    const struct
    {
        const QMimeData *data;
        const char *target;
        bool accepted;
    } cases[] = {
        {ours.get(), "乙", true},
        {ours.get(), "项目", false},
        {ours.get(), "目标管理", false},
        {ours.get(), "目标一", true},
        {&foreign, "乙", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        // Cleared so that rows left from the case before cannot pass for those of a refused drop.
        view->assigned.clear();
        QTreeWidgetItem *target = node(QString::fromUtf8(c.target));
        EXPECT_EQ(frame->CanDropRows(c.data, target), c.accepted);
        EXPECT_EQ(frame->DropRows(c.data, target), c.accepted);
        EXPECT_EQ(view->assigned, c.accepted ? rows : QList<ItemDragMime::Row>());
    }
    // assignedTo is not cleared between cases. The last drop taken was on 目标一, so the foreign data
    // tried afterwards did not reach the view.
    EXPECT_EQ(view->assignedTo, ids.value(QStringLiteral("目标一")) + QStringLiteral("/目标一"));

    // Edit mode moves projects only; rows from a list are not taken.
    frame->SetEditMode(true);
    EXPECT_FALSE(frame->DropRows(ours.get(), node(QStringLiteral("乙"))));
}

TEST_F(ProjectTreeFrameTest, DraggedRowsSurviveTheirFormatAndForeignBytesAreRefused)
{
    const QList<ItemDragMime::Row> rows = {{2, QStringLiteral("{A}")}, {5, QStringLiteral("日程")}};
    // Announces 1073741824 rows and holds none: decoding must notice that the bytes do not match
    // the count.
    QByteArray huge;
    QDataStream(&huge, QIODevice::WriteOnly) << qint32(1 << 30);
    // An empty list is valid and differs from a failure. Refused are a stream cut after nine
    // bytes, a count without rows and two bytes, too few for a 32-bit count.
    const struct
    {
        QByteArray bytes;
        bool ok;
        QList<ItemDragMime::Row> rows;
    } cases[] = {
        {ItemDragMime::encode(rows), true, rows},
        {ItemDragMime::encode({}), true, {}},
        {ItemDragMime::encode(rows).left(9), false, {}},
        {huge, false, {}},
        {QByteArray("xy"), false, {}},
    };
    for (const auto &c : cases) {
        // Starts with a row of its own, so the comparison shows that decode empties the list even
        // when it fails.
        QList<ItemDragMime::Row> decoded = {{1, QStringLiteral("stale")}};
        EXPECT_EQ(ItemDragMime::decode(c.bytes, decoded), c.ok) << c.bytes.toHex().toStdString();
        EXPECT_EQ(decoded, c.rows);
    }
}

TEST_F(ProjectTreeFrameTest, HidingCompletedProjectsAndItsGuard)
{
    addFamily();
    // Status 5 is what the tree treats as completed.
    add(QStringLiteral("已完成"), kC, 2, 5);
    for (const bool hide : {false, true}) {
        load(true, hide);
        EXPECT_EQ(node(QStringLiteral("已完成")) == nullptr, hide);
        // The command is worded the other way round: checked means that completed projects show.
        EXPECT_EQ(frame->command(QStringLiteral("btnShowCompleted"))->isChecked(), !hide);
    }
    // Showing them again keeps the selection.
    select(QStringLiteral("乙"));
    // The loop ended with them hidden, so this call really has to bring the node back.
    frame->ShowCompleted(true);
    EXPECT_NE(node(QStringLiteral("已完成")), nullptr);
    EXPECT_EQ(frame->GetSelectedProjectID(), ids.value(QStringLiteral("乙")));

    // Not while the project view holds unsaved changes.
    view->unsaved = true;
    // Refused with a message; the node stays and the command stays checked, so the menu does not
    // claim a state that the tree is not in.
    frame->ShowCompleted(false);
    EXPECT_NE(node(QStringLiteral("已完成")), nullptr);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("请先保存正在修改的项目")});
    EXPECT_TRUE(frame->command(QStringLiteral("btnShowCompleted"))->isChecked());
}

TEST_F(ProjectTreeFrameTest, MenuEntriesFollowModeAndSelection)
{
    addFamily();
    // The commands whose enabled state is compared below. btnInsertChild and btnAutoSort are
    // checked for visibility only.
    const QStringList all = {"btnInsertBefore", "btnInsertAfter", "btnSelectIcon", "btnRename",
                             "btnDelete",       "btnMoveUp",      "btnMoveDown"};
    // The roots enable none of them. The first child cannot move up and the last cannot move down;
    // 乙 in the middle has everything.
    const struct
    {
        const char *selected;
        QStringList enabled;
    } cases[] = {
        {"目标管理", {}},
        {"项目", {}},
        {"甲", {"btnInsertBefore", "btnInsertAfter", "btnSelectIcon", "btnRename", "btnDelete", "btnMoveDown"}},
        {"乙", {"btnInsertBefore", "btnInsertAfter", "btnSelectIcon", "btnRename", "btnDelete", "btnMoveUp", "btnMoveDown"}},
        {"丙", {"btnInsertBefore", "btnInsertAfter", "btnSelectIcon", "btnRename", "btnDelete", "btnMoveUp"}},
    };
    load();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected);
        select(QString::fromUtf8(c.selected));
        // Brings the enabled states in line with the selection before they are read.
        frame->updateCommands();
        for (const QString &name : all)
            EXPECT_EQ(frame->command(name)->isEnabled(), c.enabled.contains(name)) << name.toStdString();
    }
    // Browse mode hides the editing entries.
    for (const bool edit : {true, false}) {
        frame->SetEditMode(edit);
        for (const QString &name : all + QStringList{"btnInsertChild", "btnAutoSort"})
            EXPECT_EQ(frame->command(name)->isVisible(), edit) << name.toStdString();
        // Expanding changes no project, so it is offered in both modes.
        EXPECT_TRUE(frame->command(QStringLiteral("btnExpandAll"))->isVisible());
    }
}

TEST_F(ProjectTreeFrameTest, SelectionTellsTheViewOnceAndWaitsForItsEdits)
{
    addFamily();
    load(false);
    // Drops whatever loading the tree reported, so that just the selections below count.
    view->selections.clear();
    // Five selections, three reports: the second 乙 changes nothing, and 目标管理 after 项目 gives the
    // same empty id again.
    for (const char *caption : {"乙", "乙", "项目", "目标管理", "丙"})
        select(QString::fromUtf8(caption));
    // The two roots both mean every project.
    EXPECT_EQ(view->selections, (QStringList{ids.value(QStringLiteral("乙")), QString(), ids.value(QStringLiteral("丙"))}));

    // Edit mode: a view that cannot leave its edits keeps the selection.
    frame->SetEditMode(true);
    view->selections.clear();
    view->allowChange = false;
    // The tree has to return to 丙 by itself, and the view must not hear of the attempt.
    select(QStringLiteral("甲"));
    EXPECT_EQ(frame->GetSelectedProjectID(), ids.value(QStringLiteral("丙")));
    EXPECT_TRUE(view->selections.isEmpty());
    view->allowChange = true;
    select(QStringLiteral("甲"));
    EXPECT_EQ(frame->GetSelectedProjectID(), ids.value(QStringLiteral("甲")));
    EXPECT_EQ(view->selections, QStringList{ids.value(QStringLiteral("甲"))});
}

// Clicking nodes in turn lists the items of the node clicked in the
// next-actions view, and the record count follows, whatever was clicked
// before, also after a start on a remembered project: a click makes the node
// current before it moves the selection, and the view takes the project the
// tree hands it. Either root lists every project.
TEST_F(ProjectTreeFrameTest, ClickingNodesInTurnListsTheNextActionsOfTheNodeClicked)
{
    // The main window's answer: the project the tree is on.
    class TreeHost : public RecordingViewHost
    {
    public:
        // Asks the tree at the time of each call instead of keeping an id, so the answer is the
        // selection as it stands during a click.
        explicit TreeHost(const TFmProjectView &tree) : m_tree(tree) {}
        QString GetSelectedProjectID() const override { return m_tree.GetSelectedProjectID(); }

    private:
        const TFmProjectView &m_tree;
    };
    const QString launch = add(QStringLiteral("新产品上线"), kA, 0);
    const QString survey = add(QStringLiteral("市场调研"), kB, 1);
    const QString goal = add(QStringLiteral("年度目标"), kC, 0, 0, 2);
    QString error;
    // An assertion that fails in here leaves only the lambda; the test goes on, though marked as
    // failed.
    const auto addAwait = [&](const QString &title, const QString &projectId) {
        TAwait await;
        real->InitAwait(await);
        await.Title = title;
        await.ProjectID = projectId;
        ASSERT_TRUE(real->SaveAwait(await, error)) << error.toStdString();
    };
    addAwait(QStringLiteral("准备发布会"), launch);
    addAwait(QStringLiteral("定目标"), goal);
    // Belongs to no project, so it is listed under the two roots and nowhere else.
    addAwait(QStringLiteral("买票"), QString());
    TTask task;
    real->InitTask(false, task);
    task.Title = QStringLiteral("写调研报告");
    task.ProjectID = survey;
    ASSERT_TRUE(real->SaveTask(task, error)) << error.toStdString();
    const QStringList every{QStringLiteral("买票"), QStringLiteral("写调研报告"), QStringLiteral("准备发布会"),
                            QStringLiteral("定目标")};
    const QHash<QString, QStringList> listedUnder{
        {QStringLiteral("新产品上线"), {QStringLiteral("准备发布会")}},
        {QStringLiteral("市场调研"), {QStringLiteral("写调研报告")}},
        {QStringLiteral("年度目标"), {QStringLiteral("定目标")}},
        {QStringLiteral("项目"), every},
        {QStringLiteral("目标管理"), every},
    };
    // Roots are mixed with projects and a goal so that moves in both directions occur. The first
    // click falls on the project already selected by the reload.
    const QStringList sequences[] = {
        {QStringLiteral("新产品上线"), QStringLiteral("项目"), QStringLiteral("市场调研"), QStringLiteral("目标管理"),
         QStringLiteral("新产品上线")},
        {QStringLiteral("市场调研"), QStringLiteral("新产品上线"), QStringLiteral("年度目标"), QStringLiteral("项目")},
    };

    // A start on the project remembered.
    frame->Reload(launch, false);
    frame->SetEditMode(false);
    // A node under a collapsed parent has no rectangle on screen, so a click could not hit it.
    for (QTreeWidgetItem *root : {node(QStringLiteral("项目")), node(QStringLiteral("目标管理"))})
        root->setExpanded(true);
    TreeHost host(*frame);
    // Reads from the same library that the tree uses through its wrapper, so both see the items
    // added above.
    TFmJovToday jov(*real);
    frame->setOwnerView(&jov);
    // The clicks need a laid-out, visible widget to give the nodes their positions.
    frame->resize(240, 400);
    frame->show();
    jov.ShowReview(1);
    const GridModel *grid = jov.cgrdTask()->model();
    QTreeWidget *tree = frame->tvProject();
    for (const QStringList &sequence : sequences) {
        SCOPED_TRACE(sequence.join(QLatin1Char(',')).toStdString());
        for (const QString &caption : sequence) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node(caption)).center());
            // Stops the test if the click missed its node, since the lists compared below would
            // mean nothing.
            ASSERT_EQ(frame->GetSelectedNode(), node(caption));
            QStringList listed;
            for (int row = 0; row < grid->recordCount(); ++row)
                listed << grid->value(row, QStringLiteral("ColTitle")).toString();
            // Both lists are sorted because the test is about which items are listed, not about
            // their order.
            listed.sort();
            QStringList expected = listedUnder.value(caption);
            expected.sort();
            EXPECT_EQ(listed, expected) << caption.toStdString();
            // The latest count must match the list: 4 under either root, 1 under each of the other
            // nodes.
            EXPECT_EQ(host.calls.filter(QStringLiteral("count ")).last(), QStringLiteral("count %1").arg(expected.size()))
                << caption.toStdString();
        }
    }
    // jov is a local and is destroyed before the frame, so the frame must let go of it here.
    frame->setOwnerView(nullptr);
}

TEST_F(ProjectTreeFrameTest, RenamingAndIconsStoreOrLeaveTheNodeAsItWas)
{
    addFamily();
    load();
    select(QStringLiteral("乙"));
    // Changing the caption is what ends an edit in place; the frame reacts to it by storing the
    // name.
    node(QStringLiteral("乙"))->setText(0, QStringLiteral("乙方"));
    TProject stored;
    real->GetProject(ids.value(QStringLiteral("乙")), stored);
    EXPECT_EQ(stored.ProjectName, QStringLiteral("乙方"));

    data->failRename = true;
    node(QStringLiteral("乙方"))->setText(0, QStringLiteral("乙乙"));
    // The caption goes back to the last name stored, 乙方, not to the 乙 with which the test began.
    EXPECT_NE(node(QStringLiteral("乙方")), nullptr);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("保存失败，下列信息供参看:名称重复")});

    // 乙 is still selected after the refused rename, so its icon is the one to change.
    frame->SelectIcon();
    real->GetProject(ids.value(QStringLiteral("乙")), stored);
    EXPECT_EQ(stored.ImageIndex, 7);
}

TEST_F(ProjectTreeFrameTest, DeletingRefusesParentsBeforeAskingAndNamesWhatGoesWithTheProject)
{
    addFamily();
    const QString jia = ids.value(QStringLiteral("甲"));
    // One ordinary and one delegated task; the question counts them together as 2个任务.
    for (const bool consign : {false, true}) {
        TTask task;
        real->InitTask(consign, task);
        task.ProjectID = jia;
        task.Title = QStringLiteral("任务");
        QString error;
        ASSERT_TRUE(real->SaveTask(task, error)) << error.toStdString();
    }
    TAwait await;
    real->InitAwait(await);
    await.ProjectID = jia;
    QString error;
    ASSERT_TRUE(real->SaveAwait(await, error));
    load();

    // 计划 has children, so it gets a plain refusal and stays, even with Yes as the scripted answer.
    // 甲 stays because of No, and its question names one to-do item, two tasks and no event. 乙
    // holds nothing and is deleted after Yes.
    struct Case
    {
        const char *select;
        QMessageBox::StandardButton answer;
        QStringList boxes;
        bool gone;
    };
    const Case cases[] = {
        {"计划", QMessageBox::Yes, {"计划下有子项目,不能删除,如果你确定要删除,请先删除子项目"}, false},
        {"甲", QMessageBox::No, {"是否删除项目“甲”？\n该项目下的1个待办事项、2个任务和0个日程将一并永久删除，不能恢复。"}, false},
        {"乙", QMessageBox::Yes, {"是否删除项目“乙”？\n该项目下的0个待办事项、0个任务和0个日程将一并永久删除，不能恢复。"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.select);
        const QString caption = QString::fromUtf8(c.select);
        const QString id = ids.value(caption);
        select(caption);
        boxes.clear();
        // Set after the clearing and before the deletion, which asks its question within the call.
        boxes.answer(c.answer);
        frame->DeleteSelected();
        EXPECT_EQ(boxes.texts(), c.boxes);
        TProject stored;
        // Reads into a fresh TProject, whose id stays empty if the project is no longer stored.
        real->GetProject(id, stored);
        EXPECT_EQ(stored.ProjectID.isEmpty(), c.gone);
        // The node has to go together with the project, and stay if the project does.
        EXPECT_EQ(node(caption) == nullptr, c.gone);
    }
}
