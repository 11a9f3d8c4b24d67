// Load, group and print timings of the grid. Run by hand:
//   build/bench/platform_grid_bench
#include "DataGrid.h"
#include "GridModel.h"
#include "GridTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

void groupTodos(GridModel &model)
{
    model.setGroupIndex(model.columnIndex(QStringLiteral("ColProjectName")), 0);
    model.setGroupIndex(model.columnIndex(QStringLiteral("ColBeginDT")), 1);
}

// What a view does on a load: one update with every row, grouped by project
// and by day of the begin time.
void BM_LoadAndGroup(benchmark::State &state)
{
    for (auto _ : state) {
        GridModel model;
        setUpTodoModel(model);
        model.beginUpdate();
        groupTodos(model);
        appendGeneratedTodos(model, int(state.range(0)));
        model.endUpdate();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadAndGroup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same through the widget, with every group expanded and the tree laid out.
void BM_GridLoadGroupExpand(benchmark::State &state)
{
    for (auto _ : state) {
        DataGrid grid;
        grid.resize(1000, 700);
        setUpTodoModel(*grid.model());
        grid.model()->beginUpdate();
        groupTodos(*grid.model());
        appendGeneratedTodos(*grid.model(), int(state.range(0)));
        grid.model()->endUpdate();
        grid.expandAllGroups();
        grid.treeView()->doItemsLayout();
        benchmark::DoNotOptimize(grid.model()->rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GridLoadGroupExpand)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Grouping rows already loaded by another column.
void BM_Regroup(benchmark::State &state)
{
    GridModel model;
    setUpTodoModel(model);
    appendGeneratedTodos(model, int(state.range(0)));
    const int project = model.columnIndex(QStringLiteral("ColProjectName"));
    const int begin = model.columnIndex(QStringLiteral("ColBeginDT"));
    bool byProject = false;
    for (auto _ : state) {
        model.beginUpdate();
        model.ungroupAll();
        model.setGroupIndex(byProject ? project : begin, 0);
        model.endUpdate();
        byProject = !byProject;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Regroup)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PrintToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    DataGrid grid;
    setUpTodoModel(*grid.model());
    grid.model()->beginUpdate();
    groupTodos(*grid.model());
    appendGeneratedTodos(*grid.model(), int(state.range(0)));
    grid.model()->endUpdate();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("grid.pdf")));
        benchmark::DoNotOptimize(grid.print(printer, GridPrintSettings()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["s_per_row"] = benchmark::Counter(double(state.iterations() * state.range(0)),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                      benchmark::Counter::kIs1000);
}
BENCHMARK(BM_PrintToPdf)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
