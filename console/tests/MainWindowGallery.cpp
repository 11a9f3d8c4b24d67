// The main window's ribbon tabs (首页, 数据, 帮助, a skin and each module's
// tab), its application menu, the help window opened with F1 on three
// modules and the box after a Word export, on a sample account; saves a
// picture of each to the folder given on the command line:
//   xvfb-run -a build/tests/main_window_gallery <folder>
#include "DateTimeUtils.h"
#include "ExportFileDialog.h"
#include "GallerySupport.h"
#include "HelpWindow.h"
#include "MainCommands.h"
#include "NavigationPane.h"
#include "RibbonBar.h"
#include "TFmItemList.h"
#include "TFmOperatotMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTimer>

using namespace GallerySupport;

namespace {

// The export's file step with the name given instead of the dialog, and the
// finished file left unopened; the box that says where it went is the suite's.
class GalleryExportPrompts : public ExportFileDialog
{
public:
    GalleryExportPrompts(QWidget *owner, const QString &path)
        : ExportFileDialog(owner)
        , m_path(path)
    {
    }
    QString chooseFile(ExportFormat, const QString &) override { return m_path; }
    bool confirmReplace(const QString &) override { return true; }
    QString openFile(const QString &) override { return QString(); }

private:
    QString m_path;
};

} // namespace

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
    // A title with emoji, drawn in colour from the emoji font.
    addAwait(*data, project, QStringLiteral("🎉 准备乔迁聚会 🍰"), 1, QString(), QString(), today + 0.625, today + 0.75);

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

    // F1 on three modules: the help window at the module's page.
    for (const char *group : {"nbpInBox", "nbpAwait", "nbpContact"}) {
        if (!window.navigation()->setActiveGroup(QLatin1String(group)))
            continue;
        settle();
        window.commands()->action(QStringLiteral("actHelp"))->trigger();
        if (HelpWindow *help = HelpWindow::instance())
            gallery.snap(help, QStringLiteral("help_") + QString::fromLatin1(group).mid(3).toLower());
    }
    // A page of the collect basket's guide, with the workflow picture.
    if (window.navigation()->setActiveGroup(QStringLiteral("nbpInBox"))) {
        settle();
        window.commands()->action(QStringLiteral("actNotePaperTypeInfomation"))->trigger();
        if (HelpWindow *help = HelpWindow::instance())
            gallery.snap(help, QStringLiteral("help_guide"));
    }
    if (HelpWindow *help = HelpWindow::instance())
        help->close();

    // "Word(所见即所得)" of the to-do list: the box that says where the file went.
    if (window.navigation()->setActiveGroup(QStringLiteral("nbpAwait"))) {
        settle();
        if (auto *list = qobject_cast<TFmItemList *>(window.activeView())) {
            GalleryExportPrompts prompts(list, QDir(gallery.homePath()).filePath(QStringLiteral("待办事项.docx")));
            list->setExportPrompts(&prompts);
            QTimer watch;
            watch.setInterval(200);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                if (!modal || modal->objectName() == QLatin1String("TFmExportWord"))
                    return;
                watch.stop();
                gallery.snapScreen(QStringLiteral("export_word_message"));
                modal->close();
            });
            watch.start();
            list->ExportVisualToWord();
            list->setExportPrompts(nullptr);
        }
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
