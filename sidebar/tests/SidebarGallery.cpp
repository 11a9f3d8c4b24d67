// Shows the sidebar as the user meets it: the bar with two docked widgets,
// the widget gallery, the settings dialog and the tray icon's menu. Run under
// a virtual X server with a window manager:
//   sidebar_gallery <picture folder>
#include "AppFolders.h"
#include "LumaroApplication.h"
#include "ScreenSnap.h"
#include "PublicFunc.h"
#include "TFmSidebar.h"
#include "TFmWidgetAdd.h"
#include "TFmWidgetSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

using ScreenSnap::settle;
using ScreenSnap::snapScreen;

int main(int argc, char **argv)
{
    // A temporary home keeps the run away from the user's own settings and is deleted at the end.
    // The variables are set before the application object, so its start-up already sees them.
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    LumaroApplication app(argc, argv);
    ScreenSnap::setFolder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());

    // Two photo widgets docked in the bar.
    QFile list(AppFolders::homePath(QStringLiteral("LockWidgets.txt")));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    // Two instances of one library; the second line carries its number after a tab. The list must
    // be on disk before the bar reads it.
    list.write("Dravel/Widget.so\nDravel/Widget.so\t2\n");
    list.close();

    TFmSidebar::Environment env = TFmSidebar::Environment::standard();
    env.trayAvailable = true;
    TFmSidebar bar(env);
    bar.ShowAtStart();
    settle(800);
    // Widgets are loaded from the event loop after ShowAtStart has returned, so the count is
    // checked only after the wait. Any other count ends the run with 1 before a picture is taken.
    if (bar.records().count() != 2) {
        std::fprintf(stderr, "the bar holds %d widgets\n", bar.records().count());
        return 1;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The strip along the right edge: on a screen 1280 wide it starts at 860.
    snapScreen(QRect(screen.width() - 420, 0, 420, 520), QStringLiteral("sidebar-two-widgets"));

    ShowWidgetGallery(&bar, AppFolders::sharePath(QStringLiteral("Widgets")));
    settle(300);
    // ShowWidgetGallery returns nothing, so its window is looked up by type among the top-level
    // widgets.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *gallery = qobject_cast<TFmWidgetAdd *>(w)) {
            gallery->FrameClicked(0);
            snapScreen(gallery->geometry().adjusted(-10, -10, 10, 10), QStringLiteral("sidebar-gallery"));
            gallery->hide();
        }
    }

    // Shown with show rather than ExecuteWidgetSet, whose modal loop would hold up the pictures.
    // Declared after the bar, it is destroyed before it.
    TFmWidgetSet settings(bar, int(QGuiApplication::screens().size()), &bar);
    // Auto-start, auto-hide and the proxy fields are not copied from the bar and keep the record's
    // defaults.
    SidebarSettingsValues values;
    values.windowStyle = bar.windowStyle();
    values.monitor = bar.GetMonitor();
    values.align = bar.Align();
    values.background = bar.Background();
    values.spacing = bar.Spacing();
    values.workMinutes = SidebarSettingsValues::storedWorkMinutes();
    values.restMinutes = SidebarSettingsValues::storedRestMinutes();
    settings.Fill(values);
    settings.show();
    settings.move(300, 200);
    settle(300);
    // frameGeometry includes the window manager's title bar and border; four pixels of
    // surroundings are added on each side.
    snapScreen(settings.frameGeometry().adjusted(-4, -4, 4, 4), QStringLiteral("sidebar-settings"));
    // Fill selected the first tab; index 1 is the network page.
    settings.pgcSet->setCurrentIndex(1);
    snapScreen(settings.frameGeometry().adjusted(-4, -4, 4, 4), QStringLiteral("sidebar-settings-network"));
    settings.hide();

    // popup returns at once, unlike exec, so the menu can be pictured while it is open and hidden
    // afterwards.
    bar.pmTray->popup(QPoint(screen.width() - 420, screen.height() - 300));
    snapScreen(QRect(screen.width() - 440, screen.height() - 320, 300, 300), QStringLiteral("sidebar-tray-menu"));
    bar.pmTray->hide();
    bar.pmMain->popup(bar.mapToGlobal(QPoint(20, 300)));
    snapScreen(QRect(screen.width() - 420, 250, 420, 300), QStringLiteral("sidebar-bar-menu"));
    bar.pmMain->hide();
    bar.CloseBar();
    settle(100);
    return 0;
}
