/*
 * Fills a recycle bin with seven items of six kinds and checks listing, restoring, deleting for
 * good and editing from there. The fixture stores the items through the real data interface,
 * recycles them, and replaces the item editors with functions that answer without a dialog. Tests
 * find rows by title, act on the view, and then ask the data interface what became of each item,
 * so that view and store are compared. The last test does the same through the main window, with
 * its keys and navigation links.
 */
#include "ConsoleTestSupport.h"

#include "DataGrid.h"
#include "ItemEditors.h"
#include "LinkmanEditHook.h"
#include "LumaroApplication.h"
#include "NavigationPane.h"
#include "RecordingViewHost.h"
#include "ScriptedMessageService.h"
#include "TDM.h"
#include "TFmOperatotMain.h"
#include "TFmProgress.h"
#include "TFmRecycleBin.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <optional>

namespace {

// Differs from all seeded titles, so a rewritten row can't be mistaken for an untouched one.
const QString kEdited = QStringLiteral("改过的标题");

class RecycleBinTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        data = &realData();
        ASSERT_TRUE(data->OpenDataFolder(makeAccount(QStringLiteral("回收站测试"))));
        LumaroApplication::setDataInterface(data);
        host = std::make_unique<RecordingViewHost>();
        // Takes the place of the editor dialogs: counts each run, and returns false for cancel
        // with the title untouched. It captures the fixture, so the functions built on it must not
        // stay installed after the test.
        const auto edit = [this](QString &title) {
            ++editorRuns;
            if (!editorOk)
                return false;
            title = kEdited;
            return true;
        };
        // The call returns the editors it replaces, which TearDown puts back. The linkman editor
        // is exchanged the same way below, through a function of its own.
        previousEditors = SetItemEditors({[edit](TAwait &r, QWidget *) { return edit(r.Title); },
                                          [edit](TTask &r, QWidget *) { return edit(r.Title); },
                                          [edit](TCalendar &r, QWidget *) { return edit(r.Title); },
                                          [edit](TNotandum &r, QWidget *) { return edit(r.Title); },
                                          {}, {}});
        previousLinkmanEditor = SetLinkmanEditFunction([edit](TLinkman &r, QWidget *) {
            const bool ok = edit(r.Name);
            // Name and DisplayName are kept equal, as they are when the linkman is seeded, so the
            // row's title doesn't depend on which of the two it shows.
            if (ok)
                r.DisplayName = r.Name;
            return ok;
        });

        QString error;
        TAwait await;
        data->InitAwait(await);
        await.Title = QStringLiteral("待办甲");
        ASSERT_TRUE(data->SaveAwait(await, error));
        ids[await.Title] = await.AwaitID;
        // Goes through true first, so the delegated task is stored before the own task that
        // becomes the parent.
        for (const bool consign : {true, false}) {
            TTask task;
            data->InitTask(consign, task);
            task.Title = consign ? QStringLiteral("委托甲") : QStringLiteral("父任务");
            ASSERT_TRUE(data->SaveTask(task, error));
            ids[task.Title] = task.TaskID;
        }
        TTask sub;
        // The parent's id is needed here, so the parent has to be saved before its sub-task is set
        // up.
        data->InitSubTask(ids[QStringLiteral("父任务")], false, sub);
        sub.Title = QStringLiteral("子任务");
        ASSERT_TRUE(data->SaveTask(sub, error));
        ids[sub.Title] = sub.TaskID;
        TCalendar calendar;
        data->InitCalendar(calendar);
        calendar.Title = QStringLiteral("日程甲");
        ASSERT_TRUE(data->SaveCalendar(calendar, error));
        ids[calendar.Title] = calendar.CalendarID;
        TLinkman linkman;
        data->InitLinkman(linkman);
        linkman.Name = linkman.DisplayName = QStringLiteral("张三");
        ASSERT_TRUE(data->SaveLinkman(linkman, error));
        ids[linkman.Name] = linkman.LinkmanID;
        TNotandum memo;
        data->InitNotandum(memo);
        memo.Title = QStringLiteral("备忘甲");
        ASSERT_TRUE(data->SaveNotandum(memo, error));
        ids[memo.Title] = memo.NotandumID;

        // From here on nothing seeded is live: all seven items end up in the bin. Tests rely on
        // that number.
        ASSERT_TRUE(data->RecycleAwait(ids[QStringLiteral("待办甲")]));
        ASSERT_TRUE(data->RecycleTask(ids[QStringLiteral("委托甲")], error));
        // A task with live sub-tasks is not recycled: the sub-task goes first.
        ASSERT_TRUE(data->RecycleTask(ids[QStringLiteral("子任务")], error));
        ASSERT_TRUE(data->RecycleTask(ids[QStringLiteral("父任务")], error));
        ASSERT_TRUE(data->RecycleCalendar(ids[QStringLiteral("日程甲")]));
        ASSERT_TRUE(data->RecycleLinkman(ids[QStringLiteral("张三")], error));
        ASSERT_TRUE(data->RecycleNotandum(ids[QStringLiteral("备忘甲")]));
    }
    void TearDown() override
    {
        // The view is destroyed while its host, the editors and the data interface are still in
        // place. The pointer is null if the test opened no bin.
        delete bin.data();
        SetLinkmanEditFunction(previousLinkmanEditor);
        SetItemEditors(previousEditors);
        host.reset();
        LumaroApplication::setDataInterface(nullptr);
        ConsoleTest::TearDown();
    }

    // Replaces the view by a new one filled from the store, so whatever it shows afterwards was
    // read from the data and not left over from earlier rows.
    TFmRecycleBin *open()
    {
        delete bin.data();
        bin = TFmMDIChildBase::Create<TFmRecycleBin>(*data);
        bin->resize(600, 400);
        bin->Fill();
        return bin;
    }
    // Gives the first row with this title, or -1. The seeded titles are unique, and a test that
    // changes one in the view has to put it back for later lookups.
    int recordOf(const QString &title) const
    {
        for (int r = 0; r < bin->model()->recordCount(); ++r) {
            if (bin->titleOf(r) == title)
                return r;
        }
        return -1;
    }
    // Selects the rows one after the other, as ctrl+clicks do; the last one has the focus.
    void select(const QStringList &titles)
    {
        bin->grid()->clearSelection();
        QItemSelectionModel *selection = bin->grid()->treeView()->selectionModel();
        for (const QString &title : titles) {
            const int record = recordOf(title);
            // A failed ASSERT leaves this helper but not the test that called it, which then goes
            // on with an incomplete selection.
            ASSERT_GE(record, 0) << title.toStdString();
            // The flags have no Clear, so rows chosen before stay selected while the current row
            // moves on.
            selection->setCurrentIndex(bin->model()->indexOfRecord(record),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    QStringList rows() const
    {
        QStringList titles;
        for (int r = 0; r < bin->model()->recordCount(); ++r)
            titles << bin->titleOf(r);
        // Sorted, so that a comparison doesn't depend on the order of the groups on screen.
        titles.sort();
        return titles;
    }
    // Whether the item of a title is in the recycle bin (true), live (false)
    // or gone (nullopt).
    std::optional<bool> recycled(const QString &title)
    {
        // The title decides which kind of record is read. In each branch, a record that comes back
        // without the requested id counts as gone; otherwise its state is returned.
        const QString id = ids.value(title);
        if (title == QStringLiteral("待办甲") || title == QStringLiteral("删不掉")) {
            TAwait r;
            data->GetAwait(r, id);
            return r.AwaitID == id ? std::optional<bool>(r.DeleteFlag) : std::nullopt;
        }
        // The ending covers both the parent and the sub-task. The delegated task has a different
        // ending and is named separately.
        if (title.endsWith(QStringLiteral("任务")) || title == QStringLiteral("委托甲")) {
            TTask r;
            data->GetTask(r, id);
            return r.TaskID == id ? std::optional<bool>(r.DeleteFlag) : std::nullopt;
        }
        if (title == QStringLiteral("日程甲")) {
            TCalendar r;
            data->GetCalendar(r, id);
            return r.CalendarID == id ? std::optional<bool>(r.DeleteFlag) : std::nullopt;
        }
        if (title == QStringLiteral("张三")) {
            TLinkman r;
            data->GetLinkman(r, id);
            // For a linkman the state is not read from a flag: it counts as recycled when its id
            // is in the list of recycled linkmans. The id is compared first, to tell a live one
            // from one that is gone.
            TDynLinkman list;
            data->GetRecycledLinkmans(list);
            if (r.LinkmanID != id)
                return std::nullopt;
            return std::any_of(list.cbegin(), list.cend(), [&id](const TLinkman &l) { return l.LinkmanID == id; });
        }
        // Any title not matched above is read as a memo, so a test that adds an item of another
        // kind needs a branch for it before this point.
        TNotandum r;
        data->GetNotandum(r, id);
        return r.NotandumID == id ? std::optional<bool>(r.DeleteFlag) : std::nullopt;
    }

    IDataInterface *data = nullptr;
    std::unique_ptr<RecordingViewHost> host;
    ScriptedMessageService messages;
    ItemEditors previousEditors;
    LinkmanEditFunction previousLinkmanEditor;
    // Turns null when the view is deleted, so open() and TearDown can both delete through it
    // without checking.
    QPointer<TFmRecycleBin> bin;
    // Maps the title an item was seeded with to its id. The key stays the same even after an
    // editor has changed the title.
    QHash<QString, QString> ids;
    bool editorOk = true;
    int editorRuns = 0;
};

} // namespace

// One row per recycled item, read kind by kind, grouped by the kind's text.
TEST_F(RecycleBinTest, FillListsEveryKindGroupedByKind)
{
    open();
    QList<int> kinds;
    for (int r = 0; r < bin->model()->recordCount(); ++r)
        kinds << bin->kindOf(r);
    // The delegated task comes before the own tasks although its kind number is higher. The
    // sub-task has a row of its own next to its parent's, which gives 3 twice.
    EXPECT_EQ(kinds, (QList<int>{2, 4, 3, 3, 5, 6, 9}));
    const struct
    {
        const char *title;
        int kind;
    } expected[]{{"待办甲", 2}, {"委托甲", 4}, {"父任务", 3}, {"子任务", 3}, {"日程甲", 5}, {"张三", 6}, {"备忘甲", 9}};
    for (const auto &e : expected) {
        const int record = recordOf(QString::fromUtf8(e.title));
        ASSERT_GE(record, 0) << e.title;
        EXPECT_EQ(bin->kindOf(record), e.kind) << e.title;
        // The id in the row is what later operations act on, so it must belong to the item whose
        // title is shown.
        EXPECT_EQ(bin->idOf(record), ids.value(QString::fromUtf8(e.title))) << e.title;
    }
    // Seven rows make six groups, since parent and sub-task share a kind. The texts are sorted
    // because the order of groups is not tested here.
    QStringList groups;
    for (int g = 0; g < int(bin->model()->grouping().groups().size()); ++g)
        groups << bin->model()->groupText(g);
    groups.sort();
    EXPECT_EQ(groups, (QStringList{"分类 : 人脉", "分类 : 备忘录", "分类 : 委托任务", "分类 : 工作任务",
                                   "分类 : 待办事项", "分类 : 日程"}));
    EXPECT_TRUE(host->calls.contains(QStringLiteral("count 7"))) << host->calls.join(QLatin1Char('|')).toStdString();
}

// A restore is all or nothing: a sub-task whose parent stays recycled takes
// back everything restored with it; with its parent it comes back whatever
// the order it was selected in.
TEST_F(RecycleBinTest, RestoreIsAllOrNothing)
{
    const struct
    {
        const char *name;
        QStringList selected;
        bool restored;
        QString message;
    } cases[]{
        {"a sub-task without its parent", {"待办甲", "子任务"}, false, QStringLiteral("[子任务]的父任务被删除")},
        {"a sub-task selected before its parent", {"子任务", "父任务"}, true, QString()},
        {"one of every other kind", {"待办甲", "委托甲", "日程甲", "张三", "备忘甲"}, true, QString()},
    };
    // The cases share one data folder and build on each other: the first restores nothing and
    // leaves 7 rows, the second takes 2 and leaves 5, the third takes those 5. Changing their
    // order or contents changes what the check after the loop finds.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        const int before = bin->model()->recordCount();
        // Messages pile up over the cases, and the count below is meant for this case alone.
        messages.clear();
        select(c.selected);
        bin->Restore();
        for (const QString &title : c.selected)
            EXPECT_EQ(recycled(title), std::optional<bool>(!c.restored)) << title.toStdString();
        // After a refused restore the rows must still be in the view too, not just in the store:
        // with 7 rows before, 7 remain, although the to-do item by itself could have been
        // restored.
        EXPECT_EQ(bin->model()->recordCount(), before - (c.restored ? c.selected.size() : 0));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
        } else {
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("还原失败，下列信息供参考:")) &&
                        messages.texts()[0].contains(c.message))
                << messages.texts()[0].toStdString();
        }
        // Success and refusal must both end the transaction; one left open would take in the work
        // of the next case.
        EXPECT_EQ(TDM::instance().transactionDepth(), 0);
    }
    // A new view reads the store again, which confirms that the rows did not merely vanish from
    // the old one.
    open();
    EXPECT_EQ(bin->model()->recordCount(), 0);
}

// Deleting for good asks first, naming how many items go; each item goes in
// a transaction of its own under the progress window, and a row that could
// not be deleted stays while the rest go.
TEST_F(RecycleBinTest, DeleteForGoodAsksAndGoesOnPastAFailedRow)
{
    QString error;
    TAwait stuck;
    data->InitAwait(stuck);
    stuck.Title = QStringLiteral("删不掉");
    ASSERT_TRUE(data->SaveAwait(stuck, error));
    ids[stuck.Title] = stuck.AwaitID;
    ASSERT_TRUE(data->RecycleAwait(stuck.AwaitID));
    // Makes SQLite refuse to delete this one row while others go through. RAISE(ABORT) undoes the
    // statement but leaves the transaction open, so the failed item's transaction still has to be
    // closed by the code under test. A temporary trigger belongs to the connection and is not
    // stored in the database file.
    ASSERT_TRUE(TDM::instance().ExecuteStatement(
        QStringLiteral("CREATE TEMP TRIGGER stuck BEFORE DELETE ON main.Await WHEN OLD.Title = '删不掉' "
                       "BEGIN SELECT RAISE(ABORT, '删除被拒绝'); END")));
    open();

    select({QStringLiteral("待办甲"), QStringLiteral("备忘甲")});
    // The answer is set beforehand, because the question is asked and answered inside the call
    // that follows.
    messages.answer(QMessageBox::No);
    bin->DeleteSelected();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("2条"))) << messages.texts()[0].toStdString();
    // Seven seeded items and the stuck one; after No, all eight are still there.
    EXPECT_EQ(bin->model()->recordCount(), 8);
    EXPECT_EQ(recycled(QStringLiteral("待办甲")), std::optional<bool>(true));

    messages.clear();
    messages.answer(QMessageBox::Yes);
    // Selects nothing anew: the two rows must have stayed selected after the refusal. Deleting
    // them leaves 6 of 8.
    bin->DeleteSelected();
    // Just the question: a deletion that succeeds adds no message of its own.
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(recycled(QStringLiteral("待办甲")), std::nullopt);
    EXPECT_EQ(recycled(QStringLiteral("备忘甲")), std::nullopt);
    EXPECT_EQ(bin->model()->recordCount(), 6);

    messages.clear();
    messages.answer(QMessageBox::Yes);
    bin->DeleteAll();
    // The question comes first and names all 6 rows, the stuck one included. The second text
    // reports the failure once the other five are gone.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("清空回收站")) &&
                messages.texts()[0].contains(QStringLiteral("6条")))
        << messages.texts()[0].toStdString();
    // The data library's text of a refused delete follows the box's own words.
    EXPECT_TRUE(messages.texts()[1].startsWith(QStringLiteral("删除失败，下列信息供参考:")))
        << messages.texts()[1].toStdString();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("删不掉")});
    for (const char *title : {"委托甲", "父任务", "子任务", "日程甲", "张三"})
        EXPECT_EQ(recycled(QString::fromUtf8(title)), std::nullopt) << title;
    EXPECT_EQ(recycled(QStringLiteral("删不掉")), std::optional<bool>(true));
    // The failed row must leave neither a progress window nor an open transaction behind.
    EXPECT_EQ(TFmProgress::current(), nullptr);
    EXPECT_EQ(TDM::instance().transactionDepth(), 0);

    // An empty bin asks nothing and changes nothing.
    ASSERT_TRUE(TDM::instance().ExecuteStatement(QStringLiteral("DROP TRIGGER temp.stuck")));
    // With the trigger dropped the last row can go, which gives the empty bin needed for the final
    // check.
    messages.answer(QMessageBox::Yes);
    bin->DeleteAll();
    EXPECT_EQ(bin->model()->recordCount(), 0);
    // The deletion just before asked its question, so that text has to be removed to show that the
    // next call asks none.
    messages.clear();
    bin->DeleteAll();
    EXPECT_TRUE(messages.texts().isEmpty());
}

// "属性" opens the first selected row's item in its editor; after OK its
// title is rewritten, and the item stays in the bin either way.
TEST_F(RecycleBinTest, PropertiesEditTheItemAndKeepItInTheBin)
{
    open();
    bin->grid()->clearSelection();
    // With no row selected there is no item to open, so no editor may run.
    bin->btnPropertyClick();
    EXPECT_EQ(editorRuns, 0);
    for (const char *title : {"待办甲", "委托甲", "日程甲", "张三", "备忘甲"}) {
        // Cancel is tried before OK, while the row still has its original title to compare with.
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(std::string(title) + (ok ? " OK" : " cancel"));
            const QString original = QString::fromUtf8(title);
            editorOk = ok;
            editorRuns = 0;
            select({original});
            // The row number is taken before the editor runs, because after OK the original title
            // can no longer be found in the view.
            const int record = recordOf(original);
            bin->btnPropertyClick();
            EXPECT_EQ(editorRuns, 1);
            EXPECT_EQ(bin->titleOf(record), ok ? kEdited : original);
            // The original title is still the key to the id and the kind, even when the item
            // itself has been renamed.
            EXPECT_EQ(recycled(original), std::optional<bool>(true));
            EXPECT_EQ(TDM::instance().transactionDepth(), 0);
            // Puts the old title back into the row's cell, so that the grid again shows each item
            // under the title it was seeded with.
            if (ok)
                bin->model()->setValue(record, QStringLiteral("ColTitle"), original);
        }
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();

    // The caller owns the menu. The last row worked on in the loop is still selected, so the
    // actions are expected to be enabled.
    std::unique_ptr<QMenu> menu(bin->createRowMenu());
    QStringList captions;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            captions << action->text();
            EXPECT_TRUE(action->isEnabled());
        }
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("还原"), QStringLiteral("删除"), QStringLiteral("属性")}));
    bin->grid()->clearSelection();
    // The menu is built again because the selection has changed; without a selected row nothing in
    // it can be chosen.
    menu.reset(bin->createRowMenu());
    for (const QAction *action : menu->actions())
        EXPECT_TRUE(action->isSeparator() || !action->isEnabled());
}

// In the main window: every opening from another module makes a fresh,
// freshly filled view; the Delete key and the navigation link ask before
// anything goes.
TEST_F(RecycleBinTest, TheMainWindowOpensAFreshBinEachTime)
{
    // The recording host is dropped before the main window is built, as this test reads the count
    // from the window's own status panel and not from recorded calls.
    host.reset();
    TFmOperatotMain window(data);
    ASSERT_TRUE(window.navigation()->isGroupEnabled(QStringLiteral("nbpRecycleBin")));
    window.OpenRecycleBin();
    // A guarded pointer, so the test can see later that this view was really destroyed and not
    // reused.
    QPointer<TFmRecycleBin> first = qobject_cast<TFmRecycleBin *>(window.activeView());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->model()->recordCount(), 7);
    EXPECT_EQ(window.statusPanel(2)->text(), IViewHost::recordCountText(7));
    EXPECT_EQ(window.visibleModuleBars(), QStringList{QStringLiteral("dxbRecycleBinEdit")});
    for (const char *name : {"actRecycleBinRestore", "actRecycelBinDelete", "actRecycleClear", "actRecycleBinRefresh"})
        EXPECT_TRUE(window.findChild<QAction *>(QLatin1String(name))) << name;

    // Opening another module takes the main window away from the bin, which is what makes the next
    // opening start afresh.
    window.OpenNotandum();
    QString error;
    TNotandum memo;
    data->InitNotandum(memo);
    memo.Title = QStringLiteral("备忘乙");
    ASSERT_TRUE(data->SaveNotandum(memo, error));
    // Recycled while the bin is not the active view. The old view held 7 rows, so the 8 found
    // below show that the new one was filled again.
    ASSERT_TRUE(data->RecycleNotandum(memo.NotandumID));
    // Deletions requested with deleteLater wait for an event loop, which the test doesn't run, so
    // they are delivered by hand before the bin is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.OpenRecycleBin();
    auto *second = qobject_cast<TFmRecycleBin *>(window.activeView());
    ASSERT_TRUE(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(second->model()->recordCount(), 8);

    messages.clear();
    // Nothing but the focus is set here. The Delete key acts on that row, which is why its
    // question speaks of one item, while the link's question counts all eight.
    second->grid()->setFocusedRecord(0);
    // The key is sent to the inner tree view, where keyboard input arrives when the user works in
    // the grid.
    QTest::keyClick(second->grid()->treeView(), Qt::Key_Delete);
    Q_EMIT window.navigation()->linkClicked(QStringLiteral("nbpRecycleBin"), QStringLiteral("nbiRecycleBinClear"));
    ASSERT_EQ(messages.texts().size(), 2); // both refused by the default answer
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("1条")));
    EXPECT_TRUE(messages.texts()[1].contains(QStringLiteral("8条")));
    EXPECT_EQ(second->model()->recordCount(), 8);
}
