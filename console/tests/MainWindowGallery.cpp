// The main window's ribbon tabs (首页, 数据, 帮助, a skin and each module's
// tab) and its application menu, on a sample account; saves a picture of
// each to the folder given on the command line:
//   xvfb-run -a build/tests/main_window_gallery <folder>
#include "DateTimeUtils.h"
#include "GallerySupport.h"
#include "MainCommands.h"
#include "NavigationPane.h"
#include "RibbonBar.h"
#include "TFmOperatotMain.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTimer>

using namespace GallerySupport;

int main(int argc, char **argv)
{
    Gallery gallery(argc, argv);
    IDataInterface *data = gallery.openMainWindowAccount();
    if (!data)
        return 1;
    const QString project = addProject(*data, QStringLiteral("新办公室装修"), 1);
    const TDateTime today = DateTimeUtils::fromDate(QDate::currentDate());
    addAwait(*data, project, QStringLiteral("量房"), 0, QString(), QString(), today + 0.375, today + 0.5);
    addTask(*data, project, QStringLiteral("确定设计方案"), 1, 40, false, today - 1 + 0.375, 0);

    TFmOperatotMain window(data);
    window.resize(1280, 720);
    window.show();
    window.AfterCreate();
    settle();
    const auto save = [&](const QString &name) {
        settle();
        gallery.save(window.grab(), name);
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
    gallery.save(picture, QStringLiteral("main_application_menu"));
    menu->hide();

    // The restore's question, over the window, on a backup of the account.
    const QString backup = gallery.homePath() + QStringLiteral("/备份.zip");
    QString error;
    if (!data->BackupData(backup, error))
        return 1;
    MainCommands::Services services = window.commands()->services();
    services.openFile = [backup](QWidget *, const QString &) { return backup; };
    window.commands()->setServices(services);
    QTimer::singleShot(300, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            QPixmap shot = window.grab();
            QPainter painter(&shot);
            painter.drawPixmap(window.mapFromGlobal(box->mapToGlobal(QPoint(0, 0))), box->grab());
            painter.end();
            gallery.save(shot, QStringLiteral("main_restore_question"));
            box->close();
        }
    });
    window.commands()->action(QStringLiteral("actRestoreData"))->trigger();
    return 0;
}
