// The sidebar program: the start-up sequence, then the bar until it closes.
#include "LumaroApplication.h"
#include "SidebarStartup.h"
#include "TFmSidebar.h"

#include <QApplication>

int main(int argc, char **argv)
{
    LumaroApplication app(argc, argv);
    // The named mutex's lock file names the program by this name.
    QCoreApplication::setApplicationName(QStringLiteral("Sivane"));
    SidebarStartup::Environment env = SidebarStartup::Environment::standard();
    env.runBar = [](SidebarStartup &startup) {
        // The bar hides and shows; only its closing (退出程序, the updater,
        // a terminate signal, the session's end) ends the program.
        QApplication::setQuitOnLastWindowClosed(false);
        TFmSidebar::Environment barEnv = TFmSidebar::Environment::standard();
        barEnv.startOperator = [&startup] { startup.StartOperator(); };
        TFmSidebar bar(barEnv);
        startup.setMessageHandler([&bar](int message, qint64 wParam, qint64 lParam) {
            return bar.HandleMessage(message, wParam, lParam);
        });
        QObject::connect(&bar, &TFmSidebar::barClosed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        bar.ShowAtStart();
        const int exitCode = QApplication::exec();
        startup.setMessageHandler(nullptr);
        return exitCode;
    };
    SidebarStartup startup(env);
    return startup.Run();
}
