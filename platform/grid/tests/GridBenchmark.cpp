// Load, group and print timings of the grid. Run by hand:
//   build/bench/platform_grid_bench
#include "DataGrid.h"
#include "GridGrouping.h"
#include "GridModel.h"
#include "GridRecordStore.h"
#include "GridTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// The bytes now in use on the heap. Large blocks are mapped separately by the allocator and
// counted in hblkhd, so without that part the big arrays of a store would be missing. Callers take
// the difference of two readings.
size_t heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A text as a database read hands it over: its own copy on every row.
QString readText(const QString &text)
{
    // Built from pointer and length, the string gets a buffer of its own. Returning the argument
    // would share one buffer between all rows, and the measured memory would come out too small.
    return QString(text.constData(), text.size());
}

// The rows of the next-actions view: 20 cells, an id and a title of their
// own on each row, three dates, and most other cells drawn from a few values
// (project, kind, priority, status and their texts, environment, energy,
// label, percent, contacts, deadline), some of them empty.
QList<QVariant> nextActionRow(int i)
{
    // The lists are static, so they are built on the first call and later rows cost just their own
    // cells.
    static const QStringList kinds = {QStringLiteral("待办"), QStringLiteral("委托"), QStringLiteral("工作")};
    static const QStringList levels = {QStringLiteral("重要且紧急"), QStringLiteral("重要不紧急"),
                                       QStringLiteral("紧急不重要"), QStringLiteral("不紧急不重要")};
    static const QStringList statuses = {QStringLiteral("未开始"), QStringLiteral("进行中"), QStringLiteral("暂停"),
                                         QStringLiteral("等待"),   QStringLiteral("已完成"), QStringLiteral("放弃")};
    static const QStringList environments = {QString(), QStringLiteral("办公室"), QStringLiteral("家里"),
                                             QStringLiteral("电脑前"), QStringLiteral("路上")};
    static const QStringList energies = {QString(), QStringLiteral("高"), QStringLiteral("低")};
    static const QStringList labels = {QString(), QStringLiteral("客户"), QStringLiteral("内部"),
                                       QStringLiteral("私事")};
    static const QStringList linkmen = {QString(),         QStringLiteral("张三  "), QStringLiteral("李四  "),
                                        QStringLiteral("王五  "), QStringLiteral("赵六  "),
                                        QStringLiteral("张三  李四  ")};
    static const QStringList deadlines = {QStringLiteral("无截止日期"), QStringLiteral("已过期"),
                                          QStringLiteral("今天"), QStringLiteral("3天"), QStringLiteral("已完成")};
    static const QStringList projectIds = [] {
        QStringList ids;
        for (int p = 0; p < 40; ++p)
            ids.append(QStringLiteral("{5A0C%1-77D2-4E1B-9C3A-0B6E4F21A%2}").arg(p, 4, 10, QLatin1Char('0')).arg(p, 3, 10, QLatin1Char('0')));
        return ids;
    }();
    static const QStringList projectNames = [] {
        QStringList names;
        for (int p = 0; p < 40; ++p)
            names.append(QStringLiteral("项目%1").arg(p));
        return names;
    }();
    // 7 and 40 have no common factor, so 40 rows in a row visit every project once: 0, 7, 14, 21,
    // 28, 35, 2 and so on. Neighbouring rows differ in project, which gives the grouping real
    // work.
    const int project = (i * 7) % 40;
    const int status = i % 6;
    // Forty rows to a day: row 0 begins at 45000.0, row 20 at 45000.5 and row 40 at 45001.0.
    const double begin = 45000.0 + i / 40.0;
    QList<QVariant> cells;
    // The order of the cells matters: the grouping benchmark refers to columns 3 (priority), 9
    // (project name), 10 (status text) and 15 (begin time) by number, so a cell inserted before
    // them would shift what it groups and sorts by.
    cells.reserve(20);
    // The multiplier is odd and unsigned arithmetic wraps, so different rows get different first
    // parts, in scattered order. Each id is a string of its own.
    cells.emplaceBack(QStringLiteral("{%1-FE37-44BF-B8AB-%2}")
                          .arg(uint(i) * 2654435761u, 8, 16, QLatin1Char('0'))
                          .arg(quint64(i) * 40503u + 0xFEA798E2102Bull, 12, 16, QLatin1Char('0'))
                          .toUpper());
    cells.emplaceBack(readText(projectIds[project]));
    cells.emplaceBack(i % 3);
    cells.emplaceBack(i % 4);
    cells.emplaceBack(status);
    // Kind, priority and status texts go in without readText(), so their rows share the buffers of
    // the lists; project, environment, energy, label and contacts are copied for each row.
    cells.emplaceBack(kinds[i % 3]);
    cells.emplaceBack(levels[i % 4]);
    cells.emplaceBack(QStringLiteral("整理第%1季度的客户回访记录").arg(i));
    cells.emplaceBack(i % 5 == 0 ? QStringLiteral("先电话联系，再发邮件确认第%1项").arg(i) : QString());
    cells.emplaceBack(readText(projectNames[project]));
    cells.emplaceBack(statuses[status]);
    cells.emplaceBack(readText(environments[i % environments.size()]));
    cells.emplaceBack(readText(energies[i % energies.size()]));
    // Three rows in a row share a label: rows 0 to 2 have none, rows 3 to 5 the first one.
    // Contacts work the same way in runs of five.
    cells.emplaceBack(readText(labels[(i / 3) % labels.size()]));
    cells.emplaceBack((i % 11) * 10);
    cells.emplaceBack(begin);
    cells.emplaceBack(i % 3 == 0 ? begin + 2.5 : -1.0);
    cells.emplaceBack(begin + 7.25);
    cells.emplaceBack(readText(linkmen[(i / 5) % linkmen.size()]));
    cells.emplaceBack(deadlines[i % deadlines.size()]);
    return cells;
}

// Filling the rows of the next-actions view with 100,000 items (166,668
// rows): the time, and the heap the cells hold (store_MB, counted outside the
// time, as is freeing the store).
void BM_StoreFillNextActions(benchmark::State &state)
{
    const int rows = int(state.range(0));
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = heapBytes();
        state.ResumeTiming();
        {
            // The inner block ends the life of the store while the clock is paused. Declared
            // outside it, the store would be freed after the clock resumes and its destruction
            // would count as filling.
            GridRecordStore store(20);
            store.reserve(rows);
            for (int i = 0; i < rows; ++i)
                store.append(nextActionRow(i));
            state.PauseTiming();
            // Overwritten in each iteration, so the counter reports the store of the last one. The
            // memory set aside by reserve() is included.
            bytes = double(heapBytes() - before);
            benchmark::DoNotOptimize(store.value(rows - 1, 0));
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["store_MB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_StoreFillNextActions)->Arg(166668)->Unit(benchmark::kMillisecond);

// Grouping those rows from scratch, as after a load: by project, then by
// status, sorted by priority and begin time inside.
void BM_GroupNextActions(benchmark::State &state)
{
    const int rows = int(state.range(0));
    GridRecordStore store(20);
    store.reserve(rows);
    for (int i = 0; i < rows; ++i)
        store.append(nextActionRow(i));
    QList<GridColumn> columns;
    // Twenty hidden columns to match the twenty cells of a row; the four that take part in
    // grouping or sorting are then replaced in place, under the same numbers.
    for (int c = 0; c < 20; ++c)
        columns.append(GridColumn::hidden(QStringLiteral("Col%1").arg(c)));
    columns[9] = GridColumn::text(QStringLiteral("ColProjectName"), QStringLiteral("项目"));
    columns[9].groupIndex = 0;
    columns[10] = GridColumn::text(QStringLiteral("ColStatusString"), QStringLiteral("状态"));
    columns[10].groupIndex = 1;
    columns[3] = GridColumn::of(GridColumnKind::Number, QStringLiteral("ColDegreeLevel"), QStringLiteral("轻重缓急"));
    columns[3].sortOrder = GridSortOrder::Ascending;
    columns[15] = GridColumn::of(GridColumnKind::DateTime, QStringLiteral("ColBeginDT"), QStringLiteral("开始时间"));
    columns[15].sortOrder = GridSortOrder::Descending;
    for (auto _ : state) {
        GridGrouping grouping;
        // The list names the sorted columns by number in order of precedence: the begin time
        // decides between rows of equal priority. A new grouping in each iteration means that
        // nothing is reused from the one before.
        grouping.build(store, columns, {3, 15});
        benchmark::DoNotOptimize(grouping.order().data());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_GroupNextActions)->Arg(166668)->Unit(benchmark::kMillisecond);

// Project is the outer level and the day of the begin time the inner one. The callers do this
// inside an update, before any row is added.
void groupTodos(GridModel &model)
{
    model.setGroupIndex(model.columnIndex(QStringLiteral("ColProjectName")), 0);
    model.setGroupIndex(model.columnIndex(QStringLiteral("ColBeginDT")), 1);
}

// What a view does on a load: one update with every row, grouped by project
// and by day of the begin time.
void BM_LoadAndGroup(benchmark::State &state)
{
    // The model is made and destroyed inside the timed loop, so setting up the columns and freeing
    // the rows count too, unlike in the store benchmark.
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
        // The grid is not shown here, and a tree view puts off its layout until it is needed. This
        // call does it at once, within the measured time.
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
    // Changes sides after each iteration, so every timed pass groups by a different column than
    // the pass before: begin time first, then project, and so on.
    bool byProject = false;
    for (auto _ : state) {
        // Ungrouping and grouping form one update, so the model is not left ungrouped in between
        // as a step of its own.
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
    // Holds the printed file, which each iteration writes again under the same name; the directory
    // is removed when this object goes.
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
    // The rate is rows divided by the measured time, and kInvert turns it over into seconds for
    // each row: 2000 rows in 4 seconds are 500 a second, shown as 0.002 s, with a prefix such as m
    // for small values.
    state.counters["s_per_row"] = benchmark::Counter(double(state.iterations() * state.range(0)),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                      benchmark::Counter::kIs1000);
}
BENCHMARK(BM_PrintToPdf)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Lets the benchmarks run without a display, but a platform set by the caller wins. It has to
    // happen before QApplication is made, which picks its platform then.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need the application object, so it is made before any benchmark runs and outlives
    // them all. It removes the arguments it knows from argc and argv, and the benchmark library
    // reads what is left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
