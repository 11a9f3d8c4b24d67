// Shows one form of the contacts frames with sample data, for looking at it:
//   xvfb-run -a build/tests/contacts_gallery tree|menu|picker|types|find
#include "LumaroApplication.h"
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
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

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

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const QString form = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tree");

    TDM &dm = TDM::instance();
    const QString folder = home.filePath(QStringLiteral("样例"));
    QString error;
    if (!DataFolders::makeFolder(folder) || !AccountSchema::createDatabases(folder, error)
        || !dm.OpenDataFolder(folder + QLatin1Char('/')))
        return 1;
    LumaroApplication::setDataInterface(&dm);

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
    if (form == QStringLiteral("tree") || form == QStringLiteral("menu")) {
        auto *window = new QWidget;
        window->setWindowTitle(QStringLiteral("人脉分类"));
        auto *layout = new QVBoxLayout(window);
        auto *frame = new TLinkmanTypeEditor(&dm, LumaroApplication::icons());
        frame->LoadTypeTree(key);
        frame->tvLinkmanType()->expandAll();
        layout->addWidget(frame);
        auto *linked = new TLinkmanEditor(&dm, LumaroApplication::icons());
        linked->SetLinkmanIDs(LineList::join({zhang, li}));
        linked->SetLinkmanNames(LineList::join({QStringLiteral("张三"), QStringLiteral("李四")}));
        layout->addWidget(linked);
        window->resize(320, 520);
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
    } else {
        auto *dialog = new TFmLinkmanFind;
        dialog->chkEmail()->setChecked(true);
        shown = dialog;
    }
    shown->show();
    return app.exec();
}
