// From making the bar to the bar shown with its five docked widgets loaded
// from the list file and laid out (target: under one second).
#include "AppFolders.h"
#include "LumaroApplication.h"
#include "SidebarStartup.h"
#include "TFmSidebar.h"
#include "WidgetListFiles.h"

#include <QDir>
#include <QElapsedTimer>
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
        bar.CloseBar();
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
            bar.CloseBar();
            return 0;
        };
        SidebarStartup startup(env);
        startup.Run();
        state.ResumeTiming();
    }
}
BENCHMARK(SivaneStartToBarWithFiveWidgets)->Unit(benchmark::kMillisecond)->Iterations(10);

// Reading a list file of 5,000 widget lines (target: under half a second;
// each library is looked up once and lines past the cap are only counted).
void ReadListOf5000Lines(benchmark::State &state)
{
    const QString folder = AppFolders::homePath(QStringLiteral("bench-list"));
    QDir().mkpath(folder);
    QFile list(folder + QStringLiteral("/LockWidgets.txt"));
    if (!list.open(QIODevice::WriteOnly))
        state.SkipWithError("no list file");
    for (int i = 1; i <= 5000; ++i)
        list.write("Dravel/Widget.so\t" + QByteArray::number(i) + '\n');
    list.close();
    const WidgetListFiles lists(AppFolders::sharePath(QStringLiteral("Widgets")), folder);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        const WidgetListFiles::Reading reading = lists.readList(true);
        benchmark::DoNotOptimize(reading.entries.size());
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9 / double(state.iterations());
    state.counters["target_s"] = 0.5;
    state.counters["ratio_to_target"] = seconds / 0.5;
}
BENCHMARK(ReadListOf5000Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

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
