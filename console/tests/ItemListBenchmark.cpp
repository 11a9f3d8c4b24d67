// Opening the to-do list and the task list on an account of 100,000 to-do
// items and as many tasks: from the view's creation until its rows are on
// the screen, beside the data read alone; and the first open of each of them
// and of the next-actions view in a new process, as a user meets it, with the
// process's peak memory; and the start of the main program on such an
// account and on an empty one, until the first view is idle.
#include "BenchAccount.h"
#include "FreshProcess.h"
#include "OperatorStartup.h"
#include "TFmOperatotMain.h"
#include "TFmJovToday.h"
#include "TFmAwait.h"
#include "TFmTask.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "DataGrid.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int kItems = 100000;

TDM &account()
{
    static BenchAccount generated(kItems);
    static bool opened = false;
    TDM &dm = TDM::instance();
    if (!opened) {
        if (!dm.OpenDataFolder(generated.folder()))
            qFatal("cannot open the account");
        opened = true;
    }
    return dm;
}

void showRows(QWidget *view, DataGrid *grid)
{
    view->resize(1200, 800);
    view->show();
    QCoreApplication::processEvents();
    grid->treeView()->viewport()->repaint();
}

template <class View>
void showRows(View *view)
{
    showRows(view, view->grid());
}

void BM_ReadAwaits(benchmark::State &state)
{
    TDM &dm = account();
    for (auto _ : state) {
        TDynAwait list;
        dm.GetAwaits(list, QString());
        state.counters["items"] = double(list.size());
    }
}
BENCHMARK(BM_ReadAwaits)->Unit(benchmark::kMillisecond);

void BM_OpenAwaitView(benchmark::State &state)
{
    TDM &dm = account();
    for (auto _ : state) {
        auto *view = TFmMDIChildBase::Create<TFmAwait>(dm);
        view->Reload();
        showRows(view);
        state.counters["rows"] = view->model()->recordCount();
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAwaitView)->Unit(benchmark::kMillisecond);

void BM_ReadTasks(benchmark::State &state)
{
    TDM &dm = account();
    for (auto _ : state) {
        TDynTask list;
        dm.GetTopTasks(list, QString(), false, 0, 0, false, true);
        state.counters["items"] = double(list.size());
    }
}
BENCHMARK(BM_ReadTasks)->Unit(benchmark::kMillisecond);

void BM_OpenTaskView(benchmark::State &state)
{
    TDM &dm = account();
    for (auto _ : state) {
        auto *view = TFmMDIChildBase::Create<TFmTask>(dm, false);
        view->ApplyReview(ReviewPeriod::All);
        showRows(view);
        state.counters["rows"] = view->model()->recordCount();
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTaskView)->Unit(benchmark::kMillisecond);

// ---- the first open in a new process ----

TDM &openForFirstOpen(const QStringList &args)
{
    TDM &dm = TDM::instance();
    if (args.isEmpty() || !dm.OpenDataFolder(args.first()))
        qFatal("cannot open the account");
    return dm;
}

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The main program's start-up as it runs for a user, with the account's
// folder for the login, no sidebar and no reminder pop-ups: from the start of
// the start-up until the message loop first waits for the user.
double startToIdle(const QStringList &args)
{
    if (args.isEmpty())
        qFatal("no account");
    const QString folder = args.first();
    OperatorStartup::Environment env = OperatorStartup::Environment::standard();
    env.createDataInterface = [] { return static_cast<IDataInterface *>(&TDM::instance()); };
    env.login = [folder](IDataInterface &data) { return data.OpenDataFolder(folder); };
    env.startProgram = [](const QString &) { return true; };
    env.showRunningWindow = [] { return true; };
    env.createRemindDisplay = nullptr;
    const qint64 start = FreshProcess::nowNs();
    // The end of the last stretch of work of the message loop: the loop
    // waits again after more than a few milliseconds of the thread's time.
    // It is watched for a few seconds, far longer than the start takes.
    double idle = -1;
    env.runMessageLoop = [&](TFmOperatotMain &window) {
        window.ShowMain();
        idle = FreshProcess::secondsSince(start);
        qint64 worked = threadCpuNs();
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp, [&] {
            const qint64 now = threadCpuNs();
            if (now - worked > 5'000'000)
                idle = FreshProcess::secondsSince(start);
            worked = now;
        });
        QTimer::singleShot(4000, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    };
    OperatorStartup startup(env);
    startup.Run({QStringLiteral("Corvane"), QStringLiteral("-Widget")});
    if (idle < 0)
        qFatal("the main program did not start");
    return idle;
}

void defineFirstOpens()
{
    FreshProcess::define("StartToIdle", startToIdle);
    FreshProcess::define("AwaitView", [](const QStringList &args) {
        TDM &dm = openForFirstOpen(args);
        const qint64 start = FreshProcess::nowNs();
        auto *view = TFmMDIChildBase::Create<TFmAwait>(dm);
        view->Reload();
        showRows(view);
        return FreshProcess::secondsSince(start);
    });
    FreshProcess::define("TaskView", [](const QStringList &args) {
        TDM &dm = openForFirstOpen(args);
        const qint64 start = FreshProcess::nowNs();
        auto *view = TFmMDIChildBase::Create<TFmTask>(dm, false);
        view->ApplyReview(ReviewPeriod::All);
        showRows(view);
        return FreshProcess::secondsSince(start);
    });
    FreshProcess::define("NextActionsView", [](const QStringList &args) {
        TDM &dm = openForFirstOpen(args);
        const qint64 start = FreshProcess::nowNs();
        auto *view = TFmMDIChildBase::Create<TFmJovToday>(dm);
        view->ResetAndReload();
        showRows(view, view->cgrdTask());
        return FreshProcess::secondsSince(start);
    });
}

void BM_StartToIdle(benchmark::State &state)
{
    static BenchAccount empty(0);
    static BenchAccount generated(kItems);
    FreshProcess::runFresh(state, "StartToIdle", {state.range(0) == 0 ? empty.folder() : generated.folder()});
}

void BM_FirstOpen(benchmark::State &state, const char *view)
{
    static BenchAccount generated(kItems);
    FreshProcess::runFresh(state, view, {generated.folder()});
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    defineFirstOpens();
    if (FreshProcess::runIfAsked(argc, argv)) {
        TDM::instance().CloseDatabase();
        return 0;
    }
    for (const char *view : {"AwaitView", "TaskView", "NextActionsView"}) {
        benchmark::RegisterBenchmark((std::string("BM_FirstOpen/") + view).c_str(), BM_FirstOpen, view)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_StartToIdle", BM_StartToIdle)
        ->Arg(0)
        ->Arg(kItems)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TDM::instance().CloseDatabase();
    benchmark::Shutdown();
    return 0;
}
