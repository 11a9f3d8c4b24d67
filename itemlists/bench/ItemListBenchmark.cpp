// Opening the to-do list and the task list on an account of 100,000 to-do
// items and as many tasks: from the view's creation until its rows are on
// the screen, beside the data read alone; and the first open of each of them
// and of the next-actions view in a new process, as a user meets it, with the
// process's peak memory.
#include "BenchAccount.h"
#include "FreshProcess.h"
#include "TFmJovToday.h"
#include "TFmAwait.h"
#include "TFmTask.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "DataGrid.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 100000;

// Both statics are set up on the first call, so the first benchmark to ask pays for generating and
// opening the account and later ones get the same open TDM. The benchmarks call this before their
// loop, which keeps that cost out of the measured time.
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

// processEvents may also run timers that are due, so a view that reads in slices can get further
// here than in showFirstScreen. repaint then paints at once instead of queueing an update, so the
// painting falls inside the caller's time.
void showRows(QWidget *view, DataGrid *grid)
{
    view->resize(1200, 800);
    view->show();
    QCoreApplication::processEvents();
    grid->treeView()->viewport()->repaint();
}

// The rows the user sees first: the window shown and painted once, its
// posted events handled but no timer run, so that the view's later slices
// (read on a zero-interval timer) stay out of the time.
void showFirstScreen(QWidget *view, DataGrid *grid)
{
    view->resize(1200, 800);
    view->show();
    QCoreApplication::sendPostedEvents(nullptr, 0);
    grid->treeView()->viewport()->repaint();
}

// For views that hand out their grid through grid(); the next-actions view passes cgrdTask() to
// the two-argument form instead.
template <class View>
void showRows(View *view)
{
    showRows(view, view->grid());
}

// The read without a view, to set against BM_OpenAwaitView. The list is created inside the loop,
// so each pass fills an empty one.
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
        // The view is deleted within the pass, so that views do not pile up from one pass to the
        // next, but with the clock stopped, so that tearing it down does not count as opening.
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
    // The folder is the one argument BM_FirstOpen hands over. isEmpty has to be tested first,
    // because first() must not be called on an empty list.
    if (args.isEmpty() || !dm.OpenDataFolder(args.first()))
        qFatal("cannot open the account");
    return dm;
}

// Registers the openings under the names that main lists for BM_FirstOpen; a name changed here
// must be changed there too. Each function opens the account before it takes its start time, so
// the seconds it returns cover creating, loading and showing the view but not opening the data.
void defineFirstOpens()
{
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
    // Opened as the main window opens them: the first screen of rows, and
    // then every row, read in slices through the message loop.
    const auto asOpened = [](const char *name, auto make) {
        // Two openings per view: "TaskView" gives "TaskView/FirstScreenAsOpened" and
        // "TaskView/AllRowsAsOpened".
        for (const bool allRows : {false, true}) {
            const std::string test = std::string(name) + (allRows ? "/AllRowsAsOpened" : "/FirstScreenAsOpened");
            // allRows and make are captured by value because the function runs from main, after
            // the loop and asOpened have ended.
            FreshProcess::define(test.c_str(), [allRows, make](const QStringList &args) {
                TDM &dm = openForFirstOpen(args);
                const qint64 start = FreshProcess::nowNs();
                const auto [view, grid] = make(dm);
                view->PostLoadView();
                // Delivers just the events posted to the view itself, before it is shown, so that
                // the work they set off is part of the time.
                QCoreApplication::sendPostedEvents(view, 0);
                if (allRows)
                    showRows(view, grid);
                else
                    showFirstScreen(view, grid);
                // Without allRows the condition fails at once and the remaining slices stay
                // unread. With it, the message loop turns until the view reports that loading has
                // ended.
                while (allRows && view->isLoading())
                    QCoreApplication::processEvents();
                // The time is taken before the row check, so the check costs nothing in the
                // figure. A view left without rows ends the process instead of returning a time
                // for an empty screen.
                const double seconds = FreshProcess::secondsSince(start);
                if (grid->model()->recordCount() == 0)
                    qFatal("no rows were shown");
                return seconds;
            });
        }
    };
    asOpened("AwaitView", [](TDM &dm) {
        auto *view = TFmMDIChildBase::Create<TFmAwait>(dm);
        return std::pair{view, view->grid()};
    });
    asOpened("TaskView", [](TDM &dm) {
        auto *view = TFmMDIChildBase::Create<TFmTask>(dm, false);
        return std::pair{view, view->grid()};
    });
    asOpened("NextActionsView", [](TDM &dm) {
        auto *view = TFmMDIChildBase::Create<TFmJovToday>(dm);
        return std::pair{view, view->cgrdTask()};
    });
}

// One account serves all views and repetitions. It is separate from the one in account(), and just
// its folder is passed on; this function does not open it.
void BM_FirstOpen(benchmark::State &state, const char *view)
{
    static BenchAccount generated(kItems);
    FreshProcess::runFresh(state, view, {generated.folder()});
}

} // namespace

int main(int argc, char **argv)
{
    // Both variables have to be set before what reads them: QApplication picks its platform while
    // it is constructed, and "offscreen" needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    defineFirstOpens();
    // The same program also serves as the new process: when runIfAsked answers true, it closes the
    // database and leaves before any benchmark is registered or run.
    if (FreshProcess::runIfAsked(argc, argv)) {
        TDM::instance().CloseDatabase();
        return 0;
    }
    for (const char *view : {"AwaitView", "AwaitView/FirstScreenAsOpened", "AwaitView/AllRowsAsOpened", "TaskView",
                             "TaskView/FirstScreenAsOpened", "TaskView/AllRowsAsOpened", "NextActionsView",
                             "NextActionsView/FirstScreenAsOpened", "NextActionsView/AllRowsAsOpened"}) {
        // With manual time the library reports the time handed to it, not the time spent around
        // the run. Each of the nine names runs three times with one iteration, 27 runs in all,
        // since a first open cannot be repeated within a process.
        benchmark::RegisterBenchmark((std::string("BM_FirstOpen/") + view).c_str(), BM_FirstOpen, view)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Closed while the application object, the temporary home and the static accounts still exist;
    // they are destroyed after this.
    TDM::instance().CloseDatabase();
    benchmark::Shutdown();
    return 0;
}
