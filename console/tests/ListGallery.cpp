// The main window with the to-do list, the work-task list (one task
// expanded to its sub-tasks), the delegated-task list and the next-actions
// view open on an account of Chinese items, grouped, and the project tree in
// edit mode with its menu; saves a picture of each to the folder given on the
// command line:
//   xvfb-run -a build/tests/list_gallery <folder>
#include "DataGrid.h"
#include "DataInterface.h"
#include "DateTimeUtils.h"
#include "GallerySupport.h"
#include "ItemListModules.h"
#include "JovTodayModule.h"
#include "NavigationPane.h"
#include "TFmAwait.h"
#include "TFmJovToday.h"
#include "TFmOperatotMain.h"
#include "TFmProjectView.h"
#include "TFmTask.h"

#include <QMenu>
#include <QTreeWidget>

using namespace GallerySupport;

int main(int argc, char **argv)
{
    Gallery gallery(argc, argv);
    IDataInterface *data = gallery.openMainWindowAccount();
    if (!data)
        return 1;

    // Midnight of the current day, the base for the dates below. Whole numbers move by days and
    // fractions give the time: today + 0.375 is 09:00 today, today + 2.75 is 18:00 two days later.
    const TDateTime today = DateTimeUtils::fromDate(QDate::currentDate());
    const QString work = addProject(*data, QStringLiteral("年度工作"), 1);
    const QString home2 = addProject(*data, QStringLiteral("家庭事务"), 2);
    addAwait(*data, work, QStringLiteral("整理第三季度报表"), 0, QStringLiteral("办公室"), QStringLiteral("报表"),
             today + 0.375, today + 2.75, QStringLiteral("张伟\r\n李娜"));
    // Already past on every run: today - 1 + 0.4 is yesterday at 09:36 and today - 0.5 is
    // yesterday at noon.
    addAwait(*data, work, QStringLiteral("预订下周出差的机票"), 1, QStringLiteral("电话"), QStringLiteral("出差"),
             today - 1 + 0.4, today - 0.5);
    addAwait(*data, work, QStringLiteral("回复客户的合同修改意见"), 0, QStringLiteral("电脑"), QStringLiteral("客户"),
             today + 0.6, today + 1.5, QStringLiteral("王芳"));
    addAwait(*data, home2, QStringLiteral("给孩子买新学期的课本"), 2, QStringLiteral("外出"), QStringLiteral("家庭"),
             0, 0);
    // A 0 stands where the other calls pass a date, so the list also gets rows that lack one.
    addAwait(*data, home2, QStringLiteral("预约体检"), 3, QStringLiteral("电话"), QStringLiteral("健康"), today + 3.4,
             0);

    // The id is kept for two uses: the next three tasks pass it as their parent, so this one must
    // be saved first, and its row is found by it when the task list is expanded.
    const QString plan = addTask(*data, work, QStringLiteral("编写年度工作计划"), 1, 40, false, today - 5, today + 10);
    addTask(*data, work, QStringLiteral("收集各部门的目标"), 4, 100, false, today - 5, today - 2, plan);
    addTask(*data, work, QStringLiteral("起草计划初稿"), 1, 30, false, today - 1, today + 4, plan);
    addTask(*data, work, QStringLiteral("评审并定稿"), 0, 0, false, today + 5, today + 10, plan);
    addTask(*data, work, QStringLiteral("升级办公网络"), 2, 60, false, today - 20, today - 3);
    addTask(*data, home2, QStringLiteral("装修厨房"), 3, 20, false, today - 2, today + 30);
    addTask(*data, work, QStringLiteral("提交季度总结"), 4, 100, false, today - 9, today - 4);
    // This task and the next pass true where the others pass false, which puts them in the
    // delegated list.
    addTask(*data, work, QStringLiteral("请设计公司做宣传册"), 1, 50, true, today - 3, today + 7);
    addTask(*data, home2, QStringLiteral("请物业修理门禁"), 0, 0, true, today, today + 2);

    QString error;
    TCalendar meeting;
    data->InitCalendar(meeting);
    meeting.ProjectID = work;
    meeting.Title = QStringLiteral("部门例会");
    meeting.Environment = QStringLiteral("会议室");
    meeting.LinkmanName = QStringLiteral("张伟\r\n王芳");
    // 09:36 to 10:48 today, as 0.05 of a day is 72 minutes.
    meeting.BeginDT = today + 0.4;
    meeting.EndDT = today + 0.45;
    data->SaveCalendar(meeting, error);

    TFmOperatotMain window(data);
    window.resize(1500, 850);
    // The tree the window fills after login.
    window.projectTree()->Reload(QString(), false);
    window.show();
    settle();

    window.navigation()->setActiveGroup(QStringLiteral("nbpAwait"));
    settle();
    gallery.save(window.grab(), QStringLiteral("await_main"));

    window.navigation()->setActiveGroup(QStringLiteral("nbpTask"));
    settle();
    // A null view only skips the preparation; the picture below is saved in either case.
    if (TFmTask *tasks = TaskModule::activeView()) {
        // Applied before the search, because a row number is valid only for what the model holds
        // at that moment.
        tasks->ApplyReview(14);
        GridModel *model = tasks->model();
        for (int r = 0; r < model->recordCount(); ++r) {
            if (model->value(r, "ColID").toString() == plan)
                tasks->grid()->setExpanded(GridRowRef::ofRecord(r), true);
        }
    }
    settle();
    gallery.save(window.grab(), QStringLiteral("task_main"));

    window.navigation()->setActiveGroup(QStringLiteral("nbpDelegation"));
    settle();
    // The same module serves the task and the delegation groups, so the active view is asked for
    // again after the switch and the earlier pointer is not reused.
    if (TFmTask *tasks = TaskModule::activeView())
        tasks->GroupByKind(1);
    settle();
    gallery.save(window.grab(), QStringLiteral("delegation_main"));

    window.navigation()->setActiveGroup(QStringLiteral("nbpAwait"));
    settle();
    // Back in the to-do group, now grouped, so the second picture differs from await_main in its
    // grouping only.
    if (TFmAwait *awaits = AwaitModule::activeView())
        awaits->GroupByKind(3);
    settle();
    gallery.save(window.grab(), QStringLiteral("await_by_priority"));

    window.navigation()->setActiveGroup(QStringLiteral("nbpJovToday"));
    settle();
    const struct
    {
        int grouping;
        const char *file;
    } jovShots[] = {{2, "jovtoday_by_kind"}, {9, "jovtoday_by_deadline"}};
    // Each pass sets the review and then the grouping on the same view, so the two pictures differ
    // by the grouping alone.
    for (const auto &shot : jovShots) {
        if (TFmJovToday *jov = window.jovTodayModule()->view()) {
            jov->ShowReview(1);
            jov->SetGrouping(shot.grouping);
        }
        settle();
        gallery.save(window.grab(), QString::fromLatin1(shot.file));
    }
    // The row popup over the view, taken from the screen so that the menu shows.
    if (TFmJovToday *jov = window.jovTodayModule()->view()) {
        DataGrid *grid = jov->cgrdTask();
        grid->setFocusedRecord(0);
        QMenu *menu = jov->createGridMenu(GridRowRef::ofRecord(0), jov);
        // popup returns at once and leaves the menu open, so the screen can be captured; exec
        // would block here until the menu was closed.
        menu->popup(grid->mapToGlobal(QPoint(300, 120)));
        gallery.snapScreen(QStringLiteral("jovtoday_menu"));
        menu->close();
        // createGridMenu returned this menu for the one call, so it is deleted here and does not
        // wait for its parent view. The project tree's menu further down is only closed, as it
        // stays with the tree.
        delete menu;
    }

    window.navigation()->setActiveGroup(QStringLiteral("nbpProject"));
    settle();
    TFmProjectView *tree = window.projectTree();
    tree->tvProject()->expandAll();
    // Index 1 is the second root. The check covers a missing root as well as one without children;
    // in both cases the current item stays as it was.
    if (QTreeWidgetItem *root = tree->tvProject()->topLevelItem(1); root && root->childCount() > 0)
        tree->tvProject()->setCurrentItem(root->child(0));
    settle();
    gallery.save(window.grab(), QStringLiteral("project_tree_edit"));
    tree->rpmMenu()->popup(tree->tvProject()->mapToGlobal(QPoint(60, 80)));
    gallery.snapScreen(QStringLiteral("project_tree_menu"));
    tree->rpmMenu()->close();
    return 0;
}
