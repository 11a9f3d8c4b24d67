// The main window with the collect basket (both pages and the row popup) and
// the project view (its properties, contacts, attachments and time line, a
// root selected, edit mode) open on an account of Chinese items; saves a
// picture of each to the folder given on the command line:
//   xvfb-run -a build/tests/workflow_gallery <folder>
#include "DataGrid.h"
#include "DataInterface.h"
#include "DateTimeUtils.h"
#include "GallerySupport.h"
#include "HomeModule.h"
#include "NavigationPane.h"
#include "ProjectModule.h"
#include "SchedulerControl.h"
#include "TFmHome.h"
#include "TFmOperatotMain.h"
#include "TFmProject.h"
#include "TFmProjectView.h"

#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The record is initialised first and its fields are set afterwards, so the initial values cannot
// overwrite them. Several contacts go into linkmen as one string, separated by CR LF.
void addNotePaper(IDataInterface &data, const QString &title, const QString &content, TDateTime collected,
                  const QString &linkmen = QString())
{
    TNotePaper p;
    data.InitNotePaper(false, p);
    p.Title = title;
    p.Content = content;
    p.CollectDate = collected;
    p.LinkmanName = linkmen;
    QString error;
    data.SaveNotePaper(p, error);
}

// The rule is tied to its item by NotePaperID, so the item has to be initialised before the rule,
// and both are saved in one call.
void addAutoNotePaper(IDataInterface &data, const QString &title, quint8 kind)
{
    TNotePaper p;
    data.InitNotePaper(true, p);
    p.Title = title;
    p.Content = QStringLiteral("自动生成");
    TAutoNotePaperInfo rule;
    data.InitAutoNotePaperInfo(p.NotePaperID, rule);
    rule.AutoKind = kind;
    QString error;
    data.SaveAutoNotePaper(p, rule, error);
}

// The project's ID is what makes the entry belong to that project; begin and end are days with the
// time as a fraction.
void addCalendar(IDataInterface &data, const QString &project, const QString &title, TDateTime begin, TDateTime end)
{
    TCalendar c;
    data.InitCalendar(c);
    c.ProjectID = project;
    c.Title = title;
    c.BeginDT = begin;
    c.EndDT = end;
    QString error;
    data.SaveCalendar(c, error);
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

    // A TDateTime counts days, with the time of day as the fraction: now - 0.05 is 72 minutes ago,
    // and today - 1 + 0.6 is yesterday at 14:24. The samples reach back 420 days, so the list
    // shows recent and old items together.
    const TDateTime now = DateTimeUtils::fromQDateTime(QDateTime::currentDateTime());
    const TDateTime today = DateTimeUtils::fromDate(QDate::currentDate());
    addNotePaper(*data, QStringLiteral("给供应商回电话"), QStringLiteral("确认下周的交货时间"), now - 0.05,
                 QStringLiteral("张伟\r\n李娜"));
    addNotePaper(*data, QStringLiteral("整理会议纪要"), QStringLiteral("周一例会的要点"), today - 1 + 0.6);
    addNotePaper(*data, QStringLiteral("研究新的报销流程"), QStringLiteral("财务部发来的通知"), today - 12 + 0.4,
                 QStringLiteral("王芳"));
    addNotePaper(*data, QStringLiteral("年度体检"), QStringLiteral("预约社区医院"), today - 70);
    addNotePaper(*data, QStringLiteral("旧电脑的处理办法"), QStringLiteral("捐赠或者回收"), today - 420);
    // One item for each of the kinds 0, 1 and 2, to fill the second page of the basket.
    addAutoNotePaper(*data, QStringLiteral("每天查看邮件"), 0);
    addAutoNotePaper(*data, QStringLiteral("周报"), 1);
    addAutoNotePaper(*data, QStringLiteral("缴纳房租"), 2);

    const QString office = addProject(*data, QStringLiteral("新办公室装修"), 1);
    addProject(*data, QStringLiteral("年度培训"), 2);
    TProject project;
    // The project is read back before it is changed, so that saving keeps what addProject has
    // already stored in it.
    data->GetProject(office, project);
    project.Status = 2;
    project.CompletePercent = 45;
    // Fractions again: 0.375 is 9:00 and 0.75 is 18:00, so the project began three days ago at
    // nine and is due in 80 days at six.
    project.BeginDT = today - 3 + 0.375;
    project.IntendDT = today + 80 + 0.75;
    project.Aim = QStringLiteral("三个月内完成新办公室的装修并搬入");
    project.Analyse = QStringLiteral("员工有更舒适的环境，减少通勤时间");
    project.Standard = QStringLiteral("预算不超过二十万元，九月底前入驻");
    project.Achieve = QStringLiteral("请专业公司设计，行政部统一采购");
    project.Act = QStringLiteral("本周确定设计方案，下周签订合同");
    project.LinkmanName = QStringLiteral("张伟\r\n李娜");
    data->SaveProject(project, error);
    // The entries lie between two days ago and seven days ahead, close enough together to appear
    // on the time line around today.
    addAwait(*data, office, QStringLiteral("量房"), 0, QString(), QString(), today + 0.375, today + 0.5);
    addAwait(*data, office, QStringLiteral("比较三家设计公司"), 1, QString(), QString(), today + 1.375, today + 2.75);
    addTask(*data, office, QStringLiteral("确定设计方案"), 1, 40, false, today - 1 + 0.375, 0, QString(),
            today + 3.75);
    addTask(*data, office, QStringLiteral("采购办公家具"), 0, 0, false, today + 2.375, 0, QString(), today + 6.75);
    addTask(*data, office, QStringLiteral("请物业办理施工许可"), 4, 100, true, today - 2 + 0.375, 0, QString(),
            today + 0.75);
    // 0.583 and 0.667 are rounded fractions for about 14:00 and 16:00 tomorrow.
    addCalendar(*data, office, QStringLiteral("与设计师见面"), today + 1 + 0.583, today + 1 + 0.667);

    // The window is created only after the account is filled, and the tree is reloaded before the
    // first picture.
    TFmOperatotMain window(data);
    window.projectTree()->Reload(QString(), false);
    window.resize(1500, 850);
    window.show();
    settle();

    window.navigation()->setActiveGroup(QStringLiteral("nbpInBox"));
    settle();
    gallery.save(window.grab(), QStringLiteral("home_main"));
    // Without an active basket view its other page and the popup are skipped, and the run goes on
    // with the project view.
    if (TFmHome *home = HomeModule::activeView()) {
        home->pgcNotepaper()->setCurrentIndex(1);
        settle();
        gallery.save(window.grab(), QStringLiteral("home_auto"));
        home->pgcNotepaper()->setCurrentIndex(0);
        // The row popup of the one-off page, from the screen so that the menu shows.
        DataGrid *grid = home->tvNotePaper();
        grid->setFocusedRecord(0);
        QMenu *menu = home->createRowMenu(false, home);
        // popup returns at once, unlike exec, so the picture can be taken while the menu is open.
        // The menu is a window of its own and would be missing from window.grab().
        menu->popup(grid->mapToGlobal(QPoint(300, 120)));
        gallery.snapScreen(QStringLiteral("home_menu"));
        menu->close();
        // The menu is a child of the view and would otherwise stay alive as long as the view does.
        delete menu;
    }

    window.navigation()->setActiveGroup(QStringLiteral("nbpProject"));
    settle();
    QTreeWidget *tree = window.projectTree()->tvProject();
    // The item is kept because the root is selected later and the project has to be selected again
    // for the edit picture.
    QTreeWidgetItem *officeItem = selectItem(tree, QStringLiteral("新办公室装修"));
    settle();
    gallery.save(window.grab(), QStringLiteral("project_property"));
    // The active view is asked for anew at each step. If there is none, only the page change is
    // left out; the picture is still saved.
    if (TFmProject *project = ProjectModule::activeView()) {
        project->pgc1()->setCurrentIndex(1);
        settle();
        // The time line starts two days back, the day on which the earliest task begins, so that
        // task is in the picture too.
        project->shuEvent()->goToDate(QDate::currentDate().addDays(-2));
    }
    settle();
    gallery.save(window.grab(), QStringLiteral("project_timeline"));
    if (TFmProject *project = ProjectModule::activeView()) {
        // The contacts and attachments are inner pages of the property page, so the outer tab has
        // to go back from the time line first.
        project->pgc1()->setCurrentIndex(0);
        project->pgcProperty()->setCurrentIndex(1);
    }
    settle();
    gallery.save(window.grab(), QStringLiteral("project_contacts"));
    if (TFmProject *project = ProjectModule::activeView())
        project->pgcProperty()->setCurrentIndex(2);
    settle();
    gallery.save(window.grab(), QStringLiteral("project_attachments"));

    // A root of the tree: nothing to show, the view disabled.
    if (QTreeWidgetItem *root = tree->topLevelItem(1))
        tree->setCurrentItem(root);
    settle();
    gallery.save(window.grab(), QStringLiteral("project_root"));

    // The project again, in edit mode; saved at the end so that closing asks nothing.
    if (officeItem)
        tree->setCurrentItem(officeItem);
    // The new selection has to take effect before BeginEdit, because the root selected just before
    // leaves the view disabled.
    settle();
    if (TFmProject *project = ProjectModule::activeView()) {
        project->pgcProperty()->setCurrentIndex(0);
        project->BeginEdit();
    }
    settle();
    gallery.save(window.grab(), QStringLiteral("project_editing"));
    if (TFmProject *project = ProjectModule::activeView())
        project->SaveProjectProperties();
    settle();
    return 0;
}
