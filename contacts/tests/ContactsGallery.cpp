// Shows one form of the contacts frames with sample data, for looking at it:
//   xvfb-run -a build/tests/contacts_gallery tree|menu|picker|types|find|block|log|contact [page]
// The import wizard and the contact-log report save their pictures into a folder:
//   xvfb-run -a build/tests/contacts_gallery import|report <folder>
#include "CityCode.h"
#include "DropDownCombo.h"
#include "LinkmanContactBlock.h"
#include "LumaroApplication.h"
#include "NullableDateEdit.h"
#include "TFmConnectList.h"
#include "TFmConnectListExport.h"
#include "TFmImportLinkman.h"
#include "TFmLinkmanEdit.h"
#include "TLinkmanEdit.h"
#include <QTabWidget>
#include "TRichEditor.h"
#include "TDM.h"
#include "TFmLinkmanFind.h"
#include "TFmSelLinkman.h"
#include "TFmSelLinkmanType.h"
#include "TLinkmanEditor.h"
#include "TLinkmanTypeEditor.h"
#include "TVkCheckTreeView.h"
#include "LinkmanTypeTree.h"
#include "account/DataFolders.h"
#include "items/LineList.h"
#include "schema/AccountSchema.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

namespace {

// Stores a category and returns its id for filing contacts. The code is the full path in the tree,
// not just the last step, and the order doubles as the icon index so that neighbours look
// different.
QString addType(TDM &dm, const QString &name, const QString &code, int order)
{
    TLinkmanType type;
    dm.InitLinkmanType(type);
    type.TypeName = name;
    type.LevelIndex = code;
    type.OrderIndex = order;
    type.ImageIndex = order;
    QString error;
    dm.SaveLinkmanType(type, error);
    return type.TypeID;
}

// Files the contact in a single category and returns its id, which the forms with linked contacts
// need later. The display name is set to the name because nothing derives it here.
QString addLinkman(TDM &dm, const QString &name, const QString &typeId, quint8 sex)
{
    TLinkman linkman;
    dm.InitLinkman(linkman);
    linkman.Name = name;
    linkman.DisplayName = name;
    linkman.Sex = sex;
    linkman.TypeID = LineList::join({typeId});
    QString error;
    dm.SaveLinkman(linkman, error);
    return linkman.LinkmanID;
}

} // namespace

// Fills a temporary account with sample data, then takes one of two ways. For "import" and
// "report" it saves pictures and returns without entering the event loop. For the other forms it
// builds one top-level widget, shows it and runs until that is closed. Without an argument the
// tree is shown; a name that matches no branch ends up at the find dialog.
int main(int argc, char **argv)
{
    // Declared first so that the folder outlives the application object and is deleted with its
    // contents when main returns.
    QTemporaryDir home;
    // Has to be set before the application and the data module are created, so that anything
    // reading it from then on finds the temporary folder.
    qputenv("LUMARO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    // Read after QApplication is built, because Qt removes the options it recognises itself from
    // argc and argv.
    const QString form = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tree");

    TDM &dm = TDM::instance();
    const QString folder = home.filePath(QStringLiteral("样例"));
    QString error;
    // The steps depend on each other and stop at the first failure: the folder, the databases in
    // it, then opening them.
    if (!DataFolders::makeFolder(folder) || !AccountSchema::createDatabases(folder, error)
        || !dm.OpenDataFolder(folder + QLatin1Char('/')))
        return 1;
    LumaroApplication::setDataInterface(&dm);

    // Each level of the tree adds eight digits to its parent's code. 华南地区 gets 00000001, 00000001
    // and 00000002 in a row, which makes it the second child of 重点客户, itself the first child of
    // 客户.
    const QString k1 = QStringLiteral("00000001"), k2 = QStringLiteral("00000002"), k3 = QStringLiteral("00000003");
    const QString customers = addType(dm, QStringLiteral("客户"), k1, 1);
    const QString key = addType(dm, QStringLiteral("重点客户"), k1 + k1, 1);
    addType(dm, QStringLiteral("华东地区"), k1 + k1 + k1, 1);
    addType(dm, QStringLiteral("华南地区"), k1 + k1 + k2, 2);
    addType(dm, QStringLiteral("潜在客户"), k1 + k2, 2);
    const QString colleagues = addType(dm, QStringLiteral("同事"), k2, 2);
    addType(dm, QStringLiteral("同学与朋友"), k3, 3);
    const QString zhang = addLinkman(dm, QStringLiteral("张三"), key, 1);
    addLinkman(dm, QStringLiteral("张三丰"), customers, 1);
    const QString li = addLinkman(dm, QStringLiteral("李四"), colleagues, 2);
    addLinkman(dm, QStringLiteral("王五"), colleagues, 1);
    addLinkman(dm, QStringLiteral("欧阳晓晓"), customers, 2);
    addLinkman(dm, QStringLiteral("赵六"), QString(), 0);

    QWidget *shown = nullptr;
    if (form == QStringLiteral("import") || form == QStringLiteral("report")) {
        const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
        QDir().mkpath(out);
        // The pending events are handled first so that layout and painting have caught up before
        // the widget is grabbed.
        auto save = [&out](QWidget *widget, const QString &name) {
            QApplication::processEvents();
            widget->grab().save(QDir(out).filePath(name));
        };
        LinkmanViewDialogs dialogs = LinkmanViewDialogs::standard();
        if (form == QStringLiteral("import")) {
            const QString file = home.filePath(QStringLiteral("人脉.csv"));
            QFile csv(file);
            csv.open(QIODevice::WriteOnly);
            // One line of headings, which the wizard's automatic mapping has to work with, and one
            // contact below it.
            csv.write(QStringLiteral("姓名,单位,手机,性别,生日,个人邮箱,备注\n"
                                     "周七,华信科技,13900001111,男,1980-5-17,zhouqi@example.cn,老客户\n")
                          .toUtf8());
            // Closed here so that the buffered text is on disk before the wizard reads the file.
            csv.close();
            // The wizard is driven by calls in place of clicks. The file name must be there before
            // the first step forward, and a picture is taken before each further step, while its
            // page is still showing.
            TFmImportLinkman wizard(dm, dialogs);
            wizard.ResetWizard();
            wizard.btnSelFile()->setText(file);
            wizard.show();
            save(&wizard, QStringLiteral("import1.png"));
            wizard.NextStep();
            wizard.AutoMap();
            save(&wizard, QStringLiteral("import2.png"));
            wizard.NextStep();
            wizard.edtSelectLinkmanType()->setText(QStringLiteral("客户;重点客户;"));
            save(&wizard, QStringLiteral("import3.png"));
        } else {
            const TDateTime now = DateTimeUtils::fromQDateTime(QDateTime::currentDateTime());
            const std::tuple<QString, int, const char *, const char *, const char *> entries[] = {
                {zhang, 0, "年度合同续签", "重要", "电话沟通了续签的价格，下周带合同上门。"},
                {li, -1, "项目回访", "一般", "了解新系统上线后的使用情况。"},
                {zhang, -2, "拜访", "非常重要", "带样品拜访华信科技销售部。"},
            };
            for (const auto &[id, days, type, level, content] : entries) {
                TConnectList entry;
                dm.InitConnectList(id, entry);
                // Times are counted in days, so 0.4 is 9:36 in the morning, and an offset of -2
                // gives that time on the day before yesterday.
                entry.ConnectDT = DateTimeUtils::dateOf(now) + days + 0.4;
                entry.ConnectType = QString::fromUtf8(type);
                entry.ImportLevel = QString::fromUtf8(level);
                entry.Content = QString::fromUtf8(content);
                dm.SaveConnectList(entry, error);
            }
            // Built after the entries are saved, so that the report finds them in the database.
            TFmConnectListExport report(dm, dialogs);
            report.InitReport();
            report.ShowPeriod(TFmConnectListExport::All);
            report.resize(1200, 500);
            report.show();
            save(&report, QStringLiteral("report.png"));
        }
        return 0;
    }
    if (form == QStringLiteral("tree") || form == QStringLiteral("menu")) {
        auto *window = new QWidget;
        window->setWindowTitle(QStringLiteral("人脉分类"));
        auto *layout = new QVBoxLayout(window);
        auto *frame = new TLinkmanTypeEditor(&dm, LumaroApplication::icons());
        frame->LoadTypeTree(key);
        frame->tvLinkmanType()->expandAll();
        layout->addWidget(frame);
        auto *linked = new TLinkmanEditor(&dm, LumaroApplication::icons());
        // Ids and names are parallel lists: both must have the same length and order.
        linked->SetLinkmanIDs(LineList::join({zhang, li}));
        linked->SetLinkmanNames(LineList::join({QStringLiteral("张三"), QStringLiteral("李四")}));
        layout->addWidget(linked);
        window->resize(320, 520);
        // The delay lets the window appear first, since the popup is placed by the frame's
        // position on the screen. The actions are refreshed just before, so that the menu fits the
        // current selection. Passing the frame as context drops the timer if the frame is gone.
        if (form == QStringLiteral("menu"))
            QTimer::singleShot(800, frame, [frame] {
                frame->UpdateActions();
                frame->rpmLinkmanType()->popup(frame->mapToGlobal(QPoint(120, 80)));
            });
        shown = window;
    } else if (form == QStringLiteral("picker")) {
        auto *picker = new TFmSelLinkman(&dm, LumaroApplication::icons());
        picker->SetSelected({zhang, li}, {QStringLiteral("张三"), QStringLiteral("李四")});
        picker->LinkmanTypeEditor()->LoadTypeTree(QString());
        picker->LinkmanTypeEditor()->tvLinkmanType()->expandAll();
        shown = picker;
    } else if (form == QStringLiteral("types")) {
        auto *picker = new TFmSelLinkmanType(&dm);
        picker->LoadTree({colleagues, key});
        picker->tvLinkman()->expandAll();
        shown = picker;
    } else if (form == QStringLiteral("block")) {
        // Static because the block keeps working on this record through the pointer given to Load.
        // A local one would be gone by the time the event loop runs below.
        static TLinkman sample;
        sample.MobilePhone = QStringLiteral("13912345678");
        sample.HomePhone = QStringLiteral("021-64001234");
        sample.BusinessPhone = QStringLiteral("021-50805080");
        sample.CompanyFax = QStringLiteral("021-50805081");
        sample.PersonEmail = QStringLiteral("zhangsan@example.cn");
        sample.HomeCountry = QStringLiteral("中国");
        sample.HomeProvince = QStringLiteral("北京市");
        sample.HomeCity = QStringLiteral("北京");
        sample.HomeCounty = QStringLiteral("海淀区");
        sample.HomeAddress = QStringLiteral("中关村大街27号");
        auto *block = new LinkmanContactBlock(nullptr, CityCode::standard());
        block->Load(&sample);
        block->setWindowTitle(QStringLiteral("人脉"));
        block->resize(560, 170);
        // Any second argument will do: it opens the county list once the block is on screen.
        if (argc > 2)
            QTimer::singleShot(800, block, [block] { block->cbbCounty()->showPopup(); });
        shown = block;
    } else if (form == QStringLiteral("log")) {
        TConnectList entry;
        dm.InitConnectList(zhang, entry);
        entry.ConnectType = QStringLiteral("年度合同续签");
        entry.ImportLevel = QStringLiteral("重要");
        entry.RemindType = 3;
        auto *dialog = new TFmConnectList(&dm);
        // The second date lies seven days after the entry's own.
        dialog->Load(entry, entry.ConnectDT + 7);
        dialog->RichEditor()->redtRecord()->setPlainText(QStringLiteral("电话沟通了续签的价格，下周带合同上门。"));
        shown = dialog;
    } else if (form == QStringLiteral("contact")) {
        TLinkman linkman;
        // Starts from the stored contact so that the id is real. The fields set below stay in
        // memory and are not written back.
        dm.GetLinkman(linkman, zhang);
        linkman.DisplayName = QStringLiteral("张三 (华信科技)");
        linkman.CompanyName = QStringLiteral("华信科技");
        linkman.DepartName = QStringLiteral("销售部");
        linkman.HeadShip = QStringLiteral("部门经理");
        linkman.Degree = QStringLiteral("硕士");
        linkman.Folk = QStringLiteral("汉族");
        linkman.Star = 4;
        linkman.LabelTag = QStringLiteral("VIP");
        linkman.QQ = QStringLiteral("800012345");
        linkman.MobilePhone = QStringLiteral("13912345678");
        linkman.HomePhone = QStringLiteral("010-62001234");
        linkman.BusinessPhone = QStringLiteral("010-82001234");
        linkman.PersonEmail = QStringLiteral("zhangsan@example.cn");
        linkman.HomeCountry = QStringLiteral("中国");
        linkman.HomeProvince = QStringLiteral("北京市");
        linkman.HomeCity = QStringLiteral("北京");
        linkman.HomeCounty = QStringLiteral("海淀区");
        linkman.HomePostCode = QStringLiteral("100080");
        linkman.HomeAddress = QStringLiteral("中关村大街27号");
        linkman.Birthday = 30000;
        linkman.BirthdayRemind = true;
        linkman.Constellation = QStringLiteral("双鱼座");
        linkman.RemindType = 2;
        linkman.PersonWeb = QStringLiteral("www.huaxin.example.cn");
        linkman.ShengXiao = QStringLiteral("龙");
        linkman.BloodType = QStringLiteral("AB");
        linkman.Politics = QStringLiteral("台湾民主自治同盟");
        linkman.NativePlace = QStringLiteral("湖南长沙");
        linkman.GraduateSchool = QStringLiteral("清华大学");
        linkman.CompanyIndustry = QStringLiteral("通信设备");
        linkman.CompanyBankName = QStringLiteral("中国工商银行北京分行");
        linkman.Content = QStringLiteral("每季度回访一次。");
        linkman.TypeName = LineList::join({QStringLiteral("客户"), QStringLiteral("重点客户")});
        // The relation is written to the database as well as set in the record, because the
        // record's own list was read before the relation existed.
        dm.AddLinkmanCircle(zhang, li, QStringLiteral("李四"), error);
        linkman.LinkmanCircleID = LineList::join({li});
        auto *dialog = new TFmLinkmanEdit(&dm);
        dialog->Load(linkman);
        // The second argument is the index of the page to open, counted from 0; text that is not a
        // number also gives 0.
        if (argc > 2)
            dialog->LinkmanEdit()->pgcBar()->setCurrentIndex(QString::fromLocal8Bit(argv[2]).toInt());
        shown = dialog;
    } else {
        auto *dialog = new TFmLinkmanFind;
        dialog->chkEmail()->setChecked(true);
        shown = dialog;
    }
    // Each branch that gets this far has set the widget; the picture forms returned earlier.
    shown->show();
    return app.exec();
}
