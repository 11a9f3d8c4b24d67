// Opening the to-do list and the task list on an account of 100,000 to-do
// items and as many tasks: from the view's creation until its rows are on
// the screen, beside the data read alone.
#include "BenchAccount.h"
#include "TFmAwait.h"
#include "TFmTask.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>

#include "DataGrid.h"

#include <benchmark/benchmark.h>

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

template <class View>
void showRows(View *view)
{
    view->resize(1200, 800);
    view->show();
    QCoreApplication::processEvents();
    view->grid()->treeView()->viewport()->repaint();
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TDM::instance().CloseDatabase();
    benchmark::Shutdown();
    return 0;
}
