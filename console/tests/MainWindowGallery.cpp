// The main window's ribbon tabs (首页, 数据, 帮助, a skin and each module's
// tab) and its application menu, on a sample account; saves a picture of
// each to the folder given on the command line:
//   xvfb-run -a build/tests/main_window_gallery <folder>
#include "ComponentTexts.h"
#include "DateTimeUtils.h"
#include "GallerySupport.h"
#include "LumaroApplication.h"
#include "MainCommands.h"
#include "NavigationPane.h"
#include "RibbonBar.h"
#include "SysSet.h"
#include "TFmOperatotMain.h"
#include "TIM.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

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
    const QString project = addProject(*data, QStringLiteral("新办公室装修"), 1);
    const TDateTime today = DateTimeUtils::fromDate(QDate::currentDate());
    addAwait(*data, project, QStringLiteral("量房"), 0, QString(), QString(), today + 0.375, today + 0.5);
    addTask(*data, project, QStringLiteral("确定设计方案"), 1, 40, false, today - 1 + 0.375, 0);

    TFmOperatotMain window(data);
    window.resize(1580, 900);
    window.show();
    window.AfterCreate();
    settle();
    const auto save = [&](const QString &name) {
        settle();
        window.grab().save(QDir(out).filePath(name + QStringLiteral(".png")));
    };
    save(QStringLiteral("main_home"));
    window.ribbon()->setCurrentTab(QStringLiteral("rtbData"));
    save(QStringLiteral("main_data"));
    window.ribbon()->setCurrentTab(QStringLiteral("rtbHelp"));
    save(QStringLiteral("main_help"));
    window.commands()->action(QStringLiteral("actMacSkin"))->trigger();
    save(QStringLiteral("main_help_mcskin"));
    window.commands()->action(QStringLiteral("actDarkSide"))->trigger();
    save(QStringLiteral("main_help_darkside"));
    window.commands()->action(QStringLiteral("actOffice2007Blue"))->trigger();

    window.ribbon()->setCurrentTab(QStringLiteral("rtbHome"));
    for (const char *group : {"nbpProject", "nbpInBox", "nbpContact", "nbpKnowledge", "nbpAwait", "nbpTask",
                              "nbpCalendar", "nbpNotandum", "nbpDiary", "nbpRemind", "nbpRecycleBin"}) {
        if (window.navigation()->setActiveGroup(QLatin1String(group)))
            save(QStringLiteral("module_") + QString::fromLatin1(group).mid(3).toLower());
    }

    // The application menu, drawn over the window where it opens.
    QMenu *menu = window.ribbon()->applicationMenu();
    menu->popup(window.mapToGlobal(QPoint(4, 28)));
    settle();
    QPixmap picture = window.grab();
    {
        QPainter painter(&picture);
        painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    }
    picture.save(QDir(out).filePath(QStringLiteral("main_application_menu.png")));
    menu->hide();
    return 0;
}
