// From making the bar to the bar shown with its five docked widgets loaded
// from the list file and laid out (target: under one second).
#include "AppFolders.h"
#include "LumaroApplication.h"
#include "SidebarStartup.h"
#include "TFmSidebar.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void writeFiveWidgets(benchmark::State &state)
{
    QFile list(AppFolders::homePath(QStringLiteral("LockWidgets.txt")));
    if (!list.open(QIODevice::WriteOnly))
        state.SkipWithError("no list file");
    for (int i = 1; i <= 5; ++i)
        list.write(i == 1 ? QByteArray("Dravel/Widget.so\n") : QByteArray("Dravel/Widget.so\t") + QByteArray::number(i) + '\n');
    list.close();
}

// The bar as the program shows it, with its list's widgets all loaded.
void showWithItsWidgets(TFmSidebar &bar)
{
    bar.ShowAtStart();
    while (bar.records().count() < 5)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void SidebarShownWithFiveWidgets(benchmark::State &state)
{
    writeFiveWidgets(state);
    for (auto _ : state) {
        TFmSidebar::Environment env = TFmSidebar::Environment::standard();
        env.trayAvailable = false;
        TFmSidebar bar(env);
        showWithItsWidgets(bar);
        benchmark::DoNotOptimize(bar.records().count());
        state.PauseTiming();
        bar.CloseBar(false);
        state.ResumeTiming();
    }
}
BENCHMARK(SidebarShownWithFiveWidgets)->Unit(benchmark::kMillisecond)->Iterations(10);

// The program's whole start-up with the main program running (so no login):
// the single-instance lock, the data interface, the sidebar's channel, then
// the bar shown with its five widgets.
void SivaneStartToBarWithFiveWidgets(benchmark::State &state)
{
    writeFiveWidgets(state);
    for (auto _ : state) {
        SidebarStartup::Environment env = SidebarStartup::Environment::standard();
        env.operatorRunning = [] { return true; };
        env.startProgram = [](const QString &, const QStringList &) { return true; };
        env.runBar = [&state](SidebarStartup &) {
            TFmSidebar::Environment barEnv = TFmSidebar::Environment::standard();
            barEnv.trayAvailable = false;
            TFmSidebar bar(barEnv);
            showWithItsWidgets(bar);
            state.PauseTiming();
            bar.CloseBar(false);
            return 0;
        };
        SidebarStartup startup(env);
        startup.Run();
        state.ResumeTiming();
    }
}
BENCHMARK(SivaneStartToBarWithFiveWidgets)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    LumaroApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
