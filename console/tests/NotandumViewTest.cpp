#include "ConsoleTestSupport.h"

#include "DataGrid.h"
#include "ItemEditors.h"
#include "LumaroApplication.h"
#include "Messages.h"
#include "NavigationPane.h"
#include "NotandumModule.h"
#include "RecordingViewHost.h"
#include "RibbonBar.h"
#include "ScriptedMessageService.h"
#include "SuiteEvent.h"
#include "TDM.h"
#include "TFmNotandum.h"
#include "TFmOperatotMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

namespace {

// Stands in for the main window: counts the reminder reloads posted to it.
class ReloadCounter : public QWidget
{
public:
    int reloads = 0;

protected:
    bool event(QEvent *event) override
    {
        if (SuiteEvent::messageOf(event) == WM_RELOAD_REMINDERS) {
            ++reloads;
            return true;
        }
        return QWidget::event(event);
    }
};

// The titles the store and the recycling refuse (triggers of the test's own).
const QString kRefused = QStringLiteral("拒绝保存");
const QString kStuck = QStringLiteral("回收不了");

enum class Editor { Ok, Cancel, Refused };

class NotandumViewTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        data = &realData();
        ASSERT_TRUE(data->OpenDataFolder(makeAccount(QStringLiteral("备忘测试"))));
        LumaroApplication::setDataInterface(data);
        host = std::make_unique<RecordingViewHost>(&mainWindow);
        for (const char *statement : {"INSERT", "UPDATE"}) {
            ASSERT_TRUE(TDM::instance().ExecuteStatement(
                QStringLiteral("CREATE TEMP TRIGGER refuse_%1 BEFORE %1 ON main.Notandum WHEN NEW.Title = '%2' "
                               "BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END")
                    .arg(QLatin1String(statement), kRefused)));
        }
        ASSERT_TRUE(TDM::instance().ExecuteStatement(
            QStringLiteral("CREATE TEMP TRIGGER stuck BEFORE UPDATE OF DeleteFlag ON main.Notandum "
                           "WHEN OLD.Title = '%1' BEGIN SELECT RAISE(ABORT, '回收被拒绝'); END")
                .arg(kStuck)));
        ItemEditors editors;
        editors.notandum = [this](TNotandum &memo, QWidget *) {
            ++editorRuns;
            shown = memo;
            switch (answer) {
            case Editor::Ok:
                memo.Title = newTitle;
                return true;
            case Editor::Cancel:
                memo.Title = newTitle;
                return false;
            case Editor::Refused:
                memo.Title = kRefused;
                return true;
            }
            return false;
        };
        previousEditors = SetItemEditors(editors);

        // 家务 holds 装修, a sub-project; 工作 stands apart.
        home = addProject(QStringLiteral("家务"), QString());
        TProject parent;
        data->GetProject(home, parent);
        decoration = addProject(QStringLiteral("装修"), parent.LevelIndex);
        work = addProject(QStringLiteral("工作"), QString());
        addMemo(QStringLiteral("买菜"), home, QStringLiteral("张三\r\n李四"));
        addMemo(QStringLiteral("选瓷砖"), decoration);
        addMemo(QStringLiteral("周会"), work);
        addMemo(QStringLiteral("随手记"), QString());
        addMemo(kStuck, home);
        const QString gone = addMemo(QStringLiteral("旧备忘"), home);
        ASSERT_TRUE(data->RecycleNotandum(gone));
    }
    void TearDown() override
    {
        delete view.data();
        SetItemEditors(previousEditors);
        host.reset();
        LumaroApplication::setDataInterface(nullptr);
        ConsoleTest::TearDown();
    }

    QString addProject(const QString &name, const QString &parentLevel)
    {
        TProject p;
        data->InitProject(0, p);
        data->GetNewProjectLevelIndex(parentLevel, p.LevelIndex);
        p.ProjectName = name;
        QString error;
        EXPECT_TRUE(data->SaveProject(p, error)) << error.toStdString();
        return p.ProjectID;
    }
    QString addMemo(const QString &title, const QString &projectId, const QString &linkmen = QString())
    {
        TNotandum memo;
        data->InitNotandum(memo);
        memo.Title = title;
        memo.Content = title + QStringLiteral("的内容");
        memo.ProjectID = projectId;
        memo.LinkmanName = linkmen;
        QString error;
        EXPECT_TRUE(data->SaveNotandum(memo, error)) << error.toStdString();
        return memo.NotandumID;
    }

    TFmNotandum *open(const QString &projectId)
    {
        host->selectedProjectId = projectId;
        view = TFmMDIChildBase::Create<TFmNotandum>(*data);
        view->grid()->setQuestionHook([](QWidget *, const QString &, const QString &) { return true; });
        view->resize(800, 500);
        view->ReloadForProject();
        return view;
    }
    QStringList titles() const
    {
        QStringList shownTitles;
        for (int r = 0; r < view->model()->recordCount(); ++r)
            shownTitles << view->model()->value(r, QStringLiteral("ColTitle")).toString();
        shownTitles.sort();
        return shownTitles;
    }
    int recordOf(const QString &title) const
    {
        for (int r = 0; r < view->model()->recordCount(); ++r) {
            if (view->model()->value(r, QStringLiteral("ColTitle")).toString() == title)
                return r;
        }
        return -1;
    }
    QStringList storedTitles(const QString &projectId = QString())
    {
        TDynNotandum memos;
        data->GetNotandums(memos, projectId);
        QStringList list;
        for (const TNotandum &memo : std::as_const(memos))
            list << memo.Title;
        list.sort();
        return list;
    }
    int reloadsPosted()
    {
        QCoreApplication::sendPostedEvents(&mainWindow);
        return std::exchange(mainWindow.reloads, 0);
    }

    IDataInterface *data = nullptr;
    ReloadCounter mainWindow;
    std::unique_ptr<RecordingViewHost> host;
    ScriptedMessageService messages;
    ItemEditors previousEditors;
    QPointer<TFmNotandum> view;
    Editor answer = Editor::Ok;
    QString newTitle = QStringLiteral("新的备忘");
    TNotandum shown;
    int editorRuns = 0;
    QString home, decoration, work;
};

} // namespace

// The list follows the project tree: a project shows the memos of its
// subtree, a root (no project) every live memo, grouped by project.
TEST_F(NotandumViewTest, FillShowsTheMemosOfTheSelectedSubtree)
{
    const struct
    {
        const char *name;
        QString project;
        QStringList titles;
    } cases[]{
        {"root", QString(), {"买菜", "随手记", "周会", "回收不了", "选瓷砖"}},
        {"project with a sub-project", home, {"买菜", "回收不了", "选瓷砖"}},
        {"sub-project", decoration, {"选瓷砖"}},
        {"other project", work, {"周会"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host->calls.clear();
        open(c.project);
        QStringList expected = c.titles;
        expected.sort();
        EXPECT_EQ(titles(), expected);
        EXPECT_TRUE(host->calls.contains(QStringLiteral("count %1").arg(c.titles.size())))
            << host->calls.join(QLatin1Char('|')).toStdString();
        delete view.data();
    }
    open(home);
    GridModel *grid = view->model();
    EXPECT_EQ(grid->groupedColumns(), QList<int>{grid->columnIndex(QStringLiteral("ColProjectName"))});
    EXPECT_EQ(grid->previewText(GridRowRef::ofRecord(recordOf(QStringLiteral("买菜")))), QStringLiteral("张三  李四  "));
    // The tree's selection moves: the list follows.
    view->SelectedProjectChanged(work);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("周会")});
}

// A new memo is stored in the selected project (none under a root, which is
// no project) and its row shows only once it is committed; a cancel leaves
// nothing, a refused store says why. A stored memo has the reminders reloaded.
TEST_F(NotandumViewTest, NewMemoStoresItAndShowsItsRowAfterTheCommit)
{
    const struct
    {
        const char *name;
        QString project;
        Editor answer;
        QString projectName; // of the stored memo and its row; null when nothing is stored
        QString message;
    } cases[]{
        {"under a root", QString(), Editor::Ok, QStringLiteral(""), QString()},
        {"in a project", decoration, Editor::Ok, QStringLiteral("装修"), QString()},
        {"cancelled", work, Editor::Cancel, QString(), QString()},
        {"refused", work, Editor::Refused, QString(), QStringLiteral("保存失败，下列信息供参看:")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.project);
        const int before = view->model()->recordCount();
        messages.clear();
        answer = c.answer;
        view->NewMemo();
        EXPECT_EQ(shown.ProjectID, c.project);
        const bool stored = !c.projectName.isNull();
        EXPECT_EQ(view->model()->recordCount(), before + (stored ? 1 : 0));
        TNotandum back;
        data->GetNotandum(back, shown.NotandumID);
        EXPECT_EQ(back.NotandumID == shown.NotandumID, stored);
        if (stored) {
            const int record = view->grid()->focusedRecord();
            EXPECT_EQ(view->notandumIdOf(record), shown.NotandumID);
            EXPECT_EQ(view->model()->value(record, QStringLiteral("ColProjectName")).toString(), c.projectName);
            EXPECT_EQ(back.ProjectID, c.project);
            EXPECT_EQ(back.Title, newTitle);
        }
        EXPECT_EQ(reloadsPosted(), stored ? 1 : 0);
        EXPECT_EQ(TDM::instance().transactionDepth(), 0);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
        } else {
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.texts()[0].startsWith(c.message) && messages.texts()[0].contains(QStringLiteral("写入被拒绝")))
                << messages.texts()[0].toStdString();
        }
        delete view.data();
    }
}

// Editing rewrites the focused row after OK only; without a focused row the
// editor does not open.
TEST_F(NotandumViewTest, EditRewritesTheFocusedRowOnlyAfterOk)
{
    open(home);
    view->grid()->clearSelection();
    view->EditMemo();
    EXPECT_EQ(editorRuns, 0);

    const struct
    {
        const char *name;
        Editor answer;
        QString title;
        bool message;
    } cases[]{
        {"cancelled", Editor::Cancel, QStringLiteral("买菜"), false},
        {"refused", Editor::Refused, QStringLiteral("买菜"), true},
        {"confirmed", Editor::Ok, QStringLiteral("新的备忘"), false},
    };
    const int record = recordOf(QStringLiteral("买菜"));
    const QString id = view->notandumIdOf(record);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        answer = c.answer;
        view->grid()->setFocusedRecord(record);
        view->EditMemo();
        EXPECT_EQ(shown.NotandumID, id);
        EXPECT_EQ(view->model()->value(record, QStringLiteral("ColTitle")).toString(), c.title);
        TNotandum back;
        data->GetNotandum(back, id);
        EXPECT_EQ(back.Title, c.title);
        EXPECT_EQ(messages.texts().size(), c.message ? 1 : 0);
        EXPECT_EQ(reloadsPosted(), c.answer == Editor::Ok ? 1 : 0);
        EXPECT_EQ(TDM::instance().transactionDepth(), 0);
    }
}

// Deleting recycles each selected row on its own: a row whose recycling
// failed stays with a message, the others go to the recycle bin.
TEST_F(NotandumViewTest, DeleteRecyclesEachRowAndKeepsTheOnesThatFailed)
{
    open(home);
    view->grid()->selectRows({GridRowRef::ofRecord(recordOf(QStringLiteral("买菜"))),
                              GridRowRef::ofRecord(recordOf(kStuck))});
    view->DeleteSelected();
    EXPECT_EQ(titles(), (QStringList{kStuck, QStringLiteral("选瓷砖")}));
    EXPECT_EQ(storedTitles(home), (QStringList{kStuck, QStringLiteral("选瓷砖")}));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("删除失败，下列信息供参考:")));
    EXPECT_EQ(TDM::instance().transactionDepth(), 0);
    TDynNotandum recycled;
    data->GetRecycledNotandums(recycled);
    QStringList bin;
    for (const TNotandum &memo : std::as_const(recycled))
        bin << memo.Title;
    bin.sort();
    EXPECT_EQ(bin, (QStringList{QStringLiteral("买菜"), QStringLiteral("旧备忘")}));
}

// The row menu offers new, edit and delete; the layout is kept between runs
// and a stored grouping wins over the built-in one.
TEST_F(NotandumViewTest, RowMenuAndKeptLayout)
{
    open(QString());
    std::unique_ptr<QMenu> menu(view->createRowMenu());
    QStringList captions;
    for (const QAction *action : menu->actions())
        captions << action->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("新建"), QStringLiteral("编辑"), QStringLiteral("删除")}));

    GridModel *grid = view->model();
    const int title = grid->columnIndex(QStringLiteral("ColTitle"));
    const int content = grid->columnIndex(QStringLiteral("ColContent"));
    grid->setColumnWidth(title, 333);
    // The columns fill the view's width, so what is kept is how they share it.
    const double share = double(grid->column(title).width) / grid->column(content).width;
    view->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(view.isNull());
    open(QString());
    EXPECT_NEAR(double(view->model()->column(title).width) / view->model()->column(content).width, share, 0.05);
    EXPECT_TRUE(view->model()->isGrouped());
}

// In the main window: the group opens the view with its two bars, the
// status bar counts its rows and the ribbon's 新建 reaches it.
TEST_F(NotandumViewTest, TheMainWindowHostsTheMemoModule)
{
    host.reset();
    TFmOperatotMain window(data);
    ASSERT_TRUE(window.navigation()->isGroupEnabled(QStringLiteral("nbpNotandum")));
    window.OpenNotandum();
    auto *memoView = qobject_cast<TFmNotandum *>(window.activeView());
    ASSERT_TRUE(memoView);
    QCoreApplication::sendPostedEvents(memoView);
    EXPECT_EQ(window.visibleModuleBars(), (QStringList{QStringLiteral("dxbNotandumEdit"), QStringLiteral("dxbNotandumPrint")}));
    EXPECT_EQ(window.statusPanel(2)->text(), IViewHost::recordCountText(5));
    answer = Editor::Ok;
    QAction *create = window.findChild<QAction *>(QStringLiteral("actNotandumNew"));
    ASSERT_TRUE(create);
    create->trigger();
    EXPECT_EQ(window.statusPanel(2)->text(), IViewHost::recordCountText(6));
    for (const char *name : {"actNotandumDelete", "actNotandumRefresh", "actNotandumPreview", "actNotandumPrint"})
        EXPECT_TRUE(window.findChild<QAction *>(QLatin1String(name))) << name;
}
