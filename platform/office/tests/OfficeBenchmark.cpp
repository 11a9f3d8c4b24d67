/*
 * Times WriteGridWorkbook on one large grid. The grid is built once before the timed loop and only
 * read inside it, so the figure covers writing and saving but not making the data. A main of its
 * own creates the QCoreApplication before the benchmarks run.
 */
#include "TExportExcel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 1,000 items in ten groups, eight columns, every row with its contact line.
TExportJovVisual thousandItems()
{
    TExportJovVisual visual;
    visual.Captions = {QStringLiteral("轻重缓急"), QStringLiteral("标题"),   QStringLiteral("开始时间"),
                       QStringLiteral("完成时间"), QStringLiteral("环境"),   QStringLiteral("精力"),
                       QStringLiteral("标签"),     QStringLiteral("完成率")};
    visual.WideColumn = 2;
    for (int g = 0; g < 10; ++g) {
        TExportJovGroup group;
        group.Caption = QStringLiteral("项目 : 项目%1  记录:100").arg(g);
        for (int i = 0; i < 100; ++i) {
            // Numbers run on across groups, so titles differ: item 7 of group 3 is 307.
            group.Rows.append({{QStringLiteral("重要且紧急"), QStringLiteral("第%1项待办事项，写周报并发给同事").arg(g * 100 + i),
                                QStringLiteral("2024-5-1 9:30:00"), QStringLiteral("2024-5-2"), QStringLiteral("办公室"),
                                QStringLiteral("精力充沛"), QStringLiteral("重要"), QString::number(i)},
                               QStringLiteral("张三  李四  ")});
        }
        visual.Groups.append(group);
    }
    return visual;
}

void BM_GridWorkbookThousandItems(benchmark::State &state)
{
    const TExportJovVisual visual = thousandItems();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.xlsx"));
    // Each round writes to the same path, so from the second on the time includes replacing an
    // existing file.
    for (auto _ : state) {
        QString error;
        if (!WriteGridWorkbook(visual, path, {}, error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_GridWorkbookThousandItems)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
