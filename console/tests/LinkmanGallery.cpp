// The main window with the contacts module open on an account with Chinese
// contacts, categories, contact-log entries and linked items; saves pictures
// of the list with the details frame to the folder given on the command line:
//   xvfb-run -a build/tests/linkman_gallery <folder>
#include "DataGrid.h"
#include "DataInterface.h"
#include "DateTimeUtils.h"
#include "GallerySupport.h"
#include "LinkmanModule.h"
#include "NavigationPane.h"
#include "TFmLinkman.h"
#include "TFmOperatotMain.h"
#include "TLinkmanShow.h"
#include "TLinkmanTypeEditor.h"
#include "items/LineList.h"

#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Saves one category and returns its id for use in a contact's TypeID. The code carries the
// nesting: "0000000100000001" starts with the "00000001" of 客户 and so belongs below it, with its
// order counted from 1 again.
QString addType(IDataInterface &data, const QString &name, const QString &code, int order)
{
    TLinkmanType type;
    data.InitLinkmanType(type);
    type.TypeName = name;
    type.LevelIndex = code;
    type.OrderIndex = order;
    QString error;
    data.SaveLinkmanType(type, error);
    return type.TypeID;
}

// One row of contact data in UTF-8 literals, converted with fromUtf8 when the contact is filled.
// The rows are plain aggregates, so their values must keep the order of these fields.
struct Sample
{
    const char *name;
    const char *company;
    const char *depart;
    const char *headShip;
    // Also picks the category below: 1 goes to the customers, any other value to the colleagues.
    quint8 sex;
    quint8 star;
    const char *mobile;
    const char *email;
};

} // namespace

using namespace GallerySupport;

int main(int argc, char **argv)
{
    Gallery gallery(argc, argv);
    IDataInterface *data = openSampleAccount();
    if (!data)
        return 1;
    gallery.provideIcons();
    QString error;

    const QString customers = addType(*data, QStringLiteral("客户"), QStringLiteral("00000001"), 1);
    addType(*data, QStringLiteral("重点客户"), QStringLiteral("0000000100000001"), 1);
    const QString colleagues = addType(*data, QStringLiteral("同事"), QStringLiteral("00000002"), 2);
    addType(*data, QStringLiteral("同学与朋友"), QStringLiteral("00000003"), 3);
    const Sample samples[] = {
        {"张三", "华信科技", "销售部", "部门经理", 1, 4, "13912345678", "zhangsan@example.cn"},
        {"李四", "华信科技", "技术部", "工程师", 2, 3, "13800001111", "lisi@example.cn"},
        {"王五", "东方贸易", "采购部", "采购主管", 1, 5, "13700002222", ""},
        {"欧阳晓晓", "东方贸易", "财务部", "会计", 2, 2, "13600003333", "xiaoxiao@example.cn"},
        {"赵六", "长江物流", "运营部", "总监", 1, 1, "13500004444", "zhaoliu@example.cn"},
        {"Zoe Chen", "长江物流", "市场部", "专员", 2, 0, "13400005555", "zoe@example.cn"},
    };
    // Id of the first contact, 张三. The log entries and linked items are attached to it, and its
    // row is looked up by it later.
    QString first;
    for (const Sample &s : samples) {
        TLinkman linkman;
        data->InitLinkman(linkman);
        linkman.Name = linkman.DisplayName = QString::fromUtf8(s.name);
        linkman.CompanyName = QString::fromUtf8(s.company);
        linkman.DepartName = QString::fromUtf8(s.depart);
        linkman.HeadShip = QString::fromUtf8(s.headShip);
        linkman.Sex = s.sex;
        linkman.Star = s.star;
        linkman.MobilePhone = QString::fromUtf8(s.mobile);
        linkman.PersonEmail = QString::fromUtf8(s.email);
        // Dates are counted from the current day, so the contact is due a week ahead whenever the
        // program runs.
        linkman.NextConnectDT = DateTimeUtils::fromDate(QDate::currentDate().addDays(7));
        // TypeID holds a joined list of ids, so even a single category goes through
        // LineList::join.
        linkman.TypeID = LineList::join({s.sex == 1 ? customers : colleagues});
        data->SaveLinkman(linkman, error);
        if (first.isEmpty())
            first = linkman.LinkmanID;
    }
    // Columns are the kind of contact, its importance and the text, read by index in the loop
    // below.
    const char *const logs[][3] = {{"电话回访", "重要", "沟通了续签价格，下周带合同上门。"},
                                   {"上门拜访", "一般", "介绍了新产品，对方有兴趣。"},
                                   {"邮件", "一般", "发送了报价单。"}};
    int day = 0;
    for (const auto &log : logs) {
        TConnectList entry;
        data->InitConnectList(first, entry);
        // day++ places the entries 0, 10 and 20 days back. Date values count in days, so 0.4 adds
        // 9.6 hours and each entry falls at 09:36.
        entry.ConnectDT = DateTimeUtils::fromDate(QDate::currentDate().addDays(-10 * day++)) + 0.4;
        entry.ConnectType = QString::fromUtf8(log[0]);
        entry.ImportLevel = QString::fromUtf8(log[1]);
        entry.Content = QString::fromUtf8(log[2]);
        data->SaveConnectList(entry, error);
    }
    TAwait await;
    data->InitAwait(await);
    await.Title = QStringLiteral("寄送合同");
    await.DegreeLevel = 0;
    // Ids and names are two parallel joined lists. Both are filled here and reused for the task
    // and the appointment, so all three items link to the same contact.
    await.LinkmanID = LineList::join({first});
    await.LinkmanName = LineList::join({QStringLiteral("张三")});
    await.EndDT = DateTimeUtils::fromDate(QDate::currentDate().addDays(3));
    data->SaveAwait(await, error);
    TTask task;
    data->InitTask(false, task);
    task.Title = QStringLiteral("准备年度报价");
    task.Status = 1;
    task.DegreeLevel = 2;
    task.LinkmanID = await.LinkmanID;
    task.LinkmanName = await.LinkmanName;
    data->SaveTask(task, error);
    TCalendar calendar;
    data->InitCalendar(calendar);
    calendar.Title = QStringLiteral("季度回访");
    calendar.DegreeLevel = 3;
    // 0.375 of a day is 09:00, and the 0.0625 added for the end is an hour and a half, so the
    // appointment runs until 10:30.
    calendar.BeginDT = DateTimeUtils::fromDate(QDate::currentDate().addDays(5)) + 0.375;
    calendar.EndDT = calendar.BeginDT + 0.0625;
    calendar.LinkmanID = await.LinkmanID;
    calendar.LinkmanName = await.LinkmanName;
    data->SaveCalendar(calendar, error);

    // Built only after all the data is saved, so the contacts and their linked items exist before
    // any list is filled.
    TFmOperatotMain window(data);
    window.resize(1500, 850);
    window.show();
    settle();
    window.navigation()->setActiveGroup(QStringLiteral("nbpContact"));
    settle();
    // Asked for only after the contacts group has been activated. Without a view the program ends
    // with exit code 1 and saves no picture.
    TFmLinkman *view = window.linkmanModule()->view();
    if (!view)
        return 1;
    window.linkmanModule()->frame()->tvLinkmanType()->expandAll();
    // The row is searched by the id in column 0, because the list need not show contacts in the
    // order they were saved.
    for (int row = 0; row < view->cgrdLinkman()->model()->recordCount(); ++row) {
        if (view->cgrdLinkman()->model()->value(row, 0).toString() == first) {
            view->cgrdLinkman()->setFocusedRecord(row);
            // Called explicitly with the row found, so the details frame is filled for 张三 before
            // the first picture.
            view->ShowLinkmanDetails(row);
        }
    }
    settle();
    gallery.save(window.grab(), QStringLiteral("linkman_main"));
    // Tab 1 is the second page, as tabs count from 0. It is switched together with the grouping,
    // so the second picture shows both changes.
    view->LinkmanShow()->pgcBar()->setCurrentIndex(1);
    view->SetGroupView(1);
    settle();
    gallery.save(window.grab(), QStringLiteral("linkman_items_grouped"));
    return 0;
}
