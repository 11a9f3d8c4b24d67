// The main window with the memo view and the recycle bin open on an account
// of Chinese items; saves a picture of each to the folder given on the
// command line:
//   xvfb-run -a build/tests/memo_bin_gallery <folder>
#include "DataInterface.h"
#include "GallerySupport.h"
#include "NavigationPane.h"
#include "TFmOperatotMain.h"
#include "TFmProjectView.h"

namespace {

QString addMemo(IDataInterface &data, const QString &project, const QString &title, const QString &content,
                const QString &linkmen = QString())
{
    TNotandum memo;
    data.InitNotandum(memo);
    memo.ProjectID = project;
    memo.Title = title;
    memo.Content = content;
    memo.LinkmanName = linkmen;
    QString error;
    data.SaveNotandum(memo, error);
    return memo.NotandumID;
}

} // namespace

using namespace GallerySupport;

int main(int argc, char **argv)
{
    Gallery gallery(argc, argv);
    IDataInterface *data = gallery.openMainWindowAccount();
    if (!data)
        return 1;
    QString error;

    const QString work = addProject(*data, QStringLiteral("年度工作"), 1);
    const QString family = addProject(*data, QStringLiteral("家庭事务"), 2);
    addMemo(*data, work, QStringLiteral("供应商联系方式"), QStringLiteral("华东区的三家供应商，电话见附件"),
            QStringLiteral("张伟\r\n李娜"));
    addMemo(*data, work, QStringLiteral("会议室预订规则"), QStringLiteral("提前一天在行政系统中预订，注明人数"));
    addMemo(*data, work, QStringLiteral("报销流程"), QStringLiteral("发票贴在报销单背面，部门经理签字后交财务"),
            QStringLiteral("王芳"));
    addMemo(*data, family, QStringLiteral("家电保修期"), QStringLiteral("冰箱保修到明年五月，空调保修到后年"));
    addMemo(*data, family, QStringLiteral("孩子的兴趣班时间"), QStringLiteral("周六上午九点钢琴，周日下午两点游泳"));
    addMemo(*data, QString(), QStringLiteral("常用快递单号"), QStringLiteral("顺丰、圆通的月结账号"));

    // One recycled item of each kind.
    TAwait await;
    data->InitAwait(await);
    await.Title = QStringLiteral("整理旧文件");
    data->SaveAwait(await, error);
    data->RecycleAwait(await.AwaitID);
    for (const bool consign : {true, false}) {
        TTask task;
        data->InitTask(consign, task);
        task.Title = consign ? QStringLiteral("请设计公司改宣传册") : QStringLiteral("准备季度汇报材料");
        data->SaveTask(task, error);
        data->RecycleTask(task.TaskID, error);
    }
    TCalendar calendar;
    data->InitCalendar(calendar);
    calendar.Title = QStringLiteral("部门聚餐");
    data->SaveCalendar(calendar, error);
    data->RecycleCalendar(calendar.CalendarID);
    TLinkman linkman;
    data->InitLinkman(linkman);
    linkman.Name = linkman.DisplayName = QStringLiteral("赵强");
    data->SaveLinkman(linkman, error);
    data->RecycleLinkman(linkman.LinkmanID, error);
    data->RecycleNotandum(addMemo(*data, work, QStringLiteral("旧的值班表"), QStringLiteral("已作废")));

    TFmOperatotMain window(data);
    window.projectTree()->Reload(QString(), false);
    window.resize(1400, 850);
    window.show();
    settle();

    window.navigation()->setActiveGroup(QStringLiteral("nbpNotandum"));
    settle();
    gallery.save(window.grab(), QStringLiteral("memo_main"));
    // The memos of one project, as the tree's selection chooses them.
    selectItem(window.projectTree()->tvProject(), QStringLiteral("年度工作"));
    settle();
    gallery.save(window.grab(), QStringLiteral("memo_project"));

    window.navigation()->setActiveGroup(QStringLiteral("nbpRecycleBin"));
    settle();
    gallery.save(window.grab(), QStringLiteral("recycle_bin"));
    return 0;
}
