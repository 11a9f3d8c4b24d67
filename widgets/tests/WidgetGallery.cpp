// Shows the photo widget as the user meets it: floating on the desktop, in
// the middle of a transition, with its pop-up menu and with its settings
// dialog. Run under a virtual X server with a window manager:
//   widgets_gallery <picture folder>
#include "AppFolders.h"
#include "IniFile.h"
#include "LumaroApplication.h"
#include "ScreenSnap.h"
#include "TestSidebar.h"
#include "WidgetLoader.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using ScreenSnap::settle;
using ScreenSnap::snapScreen;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    LumaroApplication app(argc, argv);
    ScreenSnap::setFolder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());

    // A floating widget at a place of its own.
    IniFile settings(AppFolders::homePath(QStringLiteral("Widgets/Dravel/Seting.ini")));
    settings.writeBool(QStringLiteral("Widget"), QStringLiteral("LockSidebar"), false);
    settings.writeInteger(QStringLiteral("Widget"), QStringLiteral("DefaultLeft"), 200);
    settings.writeInteger(QStringLiteral("Widget"), QStringLiteral("DefaultTop"), 150);

    TestSidebar bar;
    QString error;
    IWidget *widget = WidgetLoader::createWidget(AppFolders::sharePath(QStringLiteral("Widgets/Dravel/Widget.so")),
                                                 &bar, 1, &error);
    if (!widget) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QWidget *form = widget->GetHandle();
    form->activateWindow();
    const QRect around(150, 100, 260, 240);
    snapScreen(around, QStringLiteral("dravel-floating"));

    // Double-click: the next transition, caught half way.
    QTest::mouseDClick(form, Qt::LeftButton, {}, QPoint(60, 60));
    settle(450);
    snapScreen(around, QStringLiteral("dravel-transition"));
    settle(800);

    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(60, 60), form->mapToGlobal(QPoint(60, 60)));
    QCoreApplication::sendEvent(form, &menuEvent);
    QMenu *menu = form->findChild<QMenu *>();
    settle(200);
    snapScreen(QRect(150, 100, 420, 420), QStringLiteral("dravel-menu"));
    // The opacity choices.
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("透明"))
            menu->setActiveAction(action);
    }
    settle(300);
    snapScreen(QRect(150, 100, 480, 420), QStringLiteral("dravel-menu-opacity"));
    menu->hide();

    QAction *settingsAction = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("设置"))
            settingsAction = action;
    }
    QTimer::singleShot(600, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        snapScreen(dialog->geometry().adjusted(-12, -40, 12, 12), QStringLiteral("dravel-settings"));
        dialog->close();
    });
    settingsAction->trigger();

    widget->Close();
    settle(100);
    return 0;
}
