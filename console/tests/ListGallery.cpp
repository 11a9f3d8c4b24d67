// The main window with the to-do list, the work-task list (one task
// expanded to its sub-tasks) and the delegated-task list open on an account
// of Chinese items, grouped; saves a picture of each to the folder given on
// the command line:
//   xvfb-run -a build/tests/list_gallery <folder>
#include "ComponentTexts.h"
#include "DataGrid.h"
#include "DataInterface.h"
#include "DateTimeUtils.h"
#include "GallerySupport.h"
#include "ItemListModules.h"
#include "LumaroApplication.h"
#include "NavigationPane.h"
#include "SysSet.h"
#include "TFmAwait.h"
#include "TFmOperatotMain.h"
#include "TFmTask.h"
#include "TIM.h"

#include <QDir>
#include <QTemporaryDir>

using namespace GallerySupport;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    LumaroApplication app(argc, argv);
    ComponentTexts::install(&app);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    IDataInterface *data = openSampleAccount();
    if (!data)
        return 1;
    TIM icons;
    LumaroApplication::setIcons(&icons);
    TSysSet settings;
    LumaroApplication::setSettings(&settings);

    const TDateTime today = DateTimeUtils::fromDate(QDate::currentDate());
    const QString work = addProject(*data, QStringLiteral("年度工作"), 1);
    const QString home2 = addProject(*data, QStringLiteral("家庭事务"), 2);
    addAwait(*data, work, QStringLiteral("整理第三季度报表"), 0, QStringLiteral("办公室"), QStringLiteral("报表"),
             today + 0.375, today + 2.75, QStringLiteral("张伟\r\n李娜"));
    addAwait(*data, work, QStringLiteral("预订下周出差的机票"), 1, QStringLiteral("电话"), QStringLiteral("出差"),
             today - 1 + 0.4, today - 0.5);
    addAwait(*data, work, QStringLiteral("回复客户的合同修改意见"), 0, QStringLiteral("电脑"), QStringLiteral("客户"),
             today + 0.6, today + 1.5, QStringLiteral("王芳"));
    addAwait(*data, home2, QStringLiteral("给孩子买新学期的课本"), 2, QStringLiteral("外出"), QStringLiteral("家庭"),
             0, 0);
    addAwait(*data, home2, QStringLiteral("预约体检"), 3, QStringLiteral("电话"), QStringLiteral("健康"), today + 3.4,
             0);

    const QString plan = addTask(*data, work, QStringLiteral("编写年度工作计划"), 1, 40, false, today - 5, today + 10);
    addTask(*data, work, QStringLiteral("收集各部门的目标"), 4, 100, false, today - 5, today - 2, plan);
    addTask(*data, work, QStringLiteral("起草计划初稿"), 1, 30, false, today - 1, today + 4, plan);
    addTask(*data, work, QStringLiteral("评审并定稿"), 0, 0, false, today + 5, today + 10, plan);
    addTask(*data, work, QStringLiteral("升级办公网络"), 2, 60, false, today - 20, today - 3);
    addTask(*data, home2, QStringLiteral("装修厨房"), 3, 20, false, today - 2, today + 30);
    addTask(*data, work, QStringLiteral("提交季度总结"), 4, 100, false, today - 9, today - 4);
    addTask(*data, work, QStringLiteral("请设计公司做宣传册"), 1, 50, true, today - 3, today + 7);
    addTask(*data, home2, QStringLiteral("请物业修理门禁"), 0, 0, true, today, today + 2);

    TFmOperatotMain window(data);
    window.resize(1500, 850);
    window.show();
    settle();

    window.navigation()->setActiveGroup(QStringLiteral("nbpAwait"));
    settle();
    window.grab().save(QDir(out).filePath(QStringLiteral("await_main.png")));

    window.navigation()->setActiveGroup(QStringLiteral("nbpTask"));
    settle();
    if (TFmTask *tasks = TaskModule::activeView()) {
        tasks->ApplyReview(14);
        GridModel *model = tasks->model();
        for (int r = 0; r < model->recordCount(); ++r) {
            if (model->value(r, "ColID").toString() == plan)
                tasks->grid()->setExpanded(GridRowRef::ofRecord(r), true);
        }
    }
    settle();
    window.grab().save(QDir(out).filePath(QStringLiteral("task_main.png")));

    window.navigation()->setActiveGroup(QStringLiteral("nbpDelegation"));
    settle();
    if (TFmTask *tasks = TaskModule::activeView())
        tasks->GroupByKind(1);
    settle();
    window.grab().save(QDir(out).filePath(QStringLiteral("delegation_main.png")));

    window.navigation()->setActiveGroup(QStringLiteral("nbpAwait"));
    settle();
    if (TFmAwait *awaits = AwaitModule::activeView())
        awaits->GroupByKind(3);
    settle();
    window.grab().save(QDir(out).filePath(QStringLiteral("await_by_priority.png")));
    return 0;
}
