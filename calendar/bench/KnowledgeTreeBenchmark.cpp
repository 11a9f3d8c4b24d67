// Loading a knowledge tree of 20,000 documents in a real account: 200
// top-level documents with 99 children each. The roots are loaded at once, the
// children one parent at a time as the user expands it.
#include "EmptyBenchAccount.h"
#include "KnowledgeTree.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

// 200 roots and 200 x 99 = 19,800 children make the 20,000 documents.
constexpr int kRoots = 200;
constexpr int kChildren = 99;

// Fills the account once, in its constructor, and keeps the root ids in the order they were saved.
struct BenchTree : EmptyBenchAccount
{
    QStringList rootIds;

    BenchTree()
    {
        QString error;
        // One transaction spans all 20,000 saves, so they are not committed one by one.
        dm.BeginTrans();
        for (int r = 0; r < kRoots; ++r) {
            TKnowledge root;
            dm.InitKnowledge(root);
            root.Title = QStringLiteral("资料%1").arg(r);
            root.OrderIndex = r + 1;
            dm.SaveKnowledge(root, error);
            // The children below refer to their parent by this id. The benchmarks also pair
            // rootIds[i] with top-level item i, so the ids must stay in OrderIndex order.
            rootIds << root.KnowledgeID;
            for (int c = 0; c < kChildren; ++c) {
                TKnowledge child;
                dm.InitKnowledge(child);
                child.ParentID = root.KnowledgeID;
                child.Title = QStringLiteral("资料%1-%2").arg(r).arg(c);
                child.OrderIndex = c + 1;
                dm.SaveKnowledge(child, error);
            }
        }
        dm.CommitTrans();
    }
};

// Built on the first call and shared by the benchmarks; each calls it before its timed loop, so
// the filling is not measured.
BenchTree &tree()
{
    static BenchTree data;
    return data;
}

void BM_LoadRoots(benchmark::State &state)
{
    BenchTree &data = tree();
    QTreeWidget widget;
    for (auto _ : state)
        LoadKnowledgeRoots(data.dm, &widget, nullptr);
    state.counters["roots"] = widget.topLevelItemCount();
}
BENCHMARK(BM_LoadRoots)->Unit(benchmark::kMillisecond);

void BM_LoadWholeTreeByExpanding(benchmark::State &state)
{
    BenchTree &data = tree();
    QTreeWidget widget;
    int nodes = 0;
    for (auto _ : state) {
        LoadKnowledgeRoots(data.dm, &widget, nullptr);
        // Expands every root in turn, loading and sorting its 99 children, as a user opening the
        // whole tree would.
        for (int i = 0; i < widget.topLevelItemCount(); ++i) {
            QTreeWidgetItem *root = widget.topLevelItem(i);
            LoadKnowledgeChildren(data.dm, root, data.rootIds.value(i), nullptr);
            SortKnowledgeChildren(&widget, root);
        }
        // Counted anew in each pass, so the figure is that of one pass and not a sum.
        nodes = widget.topLevelItemCount();
        for (int i = 0; i < widget.topLevelItemCount(); ++i)
            nodes += widget.topLevelItem(i)->childCount();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_LoadWholeTreeByExpanding)->Unit(benchmark::kMillisecond);

void BM_ExpandOneParent(benchmark::State &state)
{
    BenchTree &data = tree();
    QTreeWidget widget;
    LoadKnowledgeRoots(data.dm, &widget, nullptr);
    QTreeWidgetItem *root = widget.topLevelItem(0);
    for (auto _ : state) {
        // takeChildren() only detaches the items, so they are deleted here. This clean-up is part
        // of the measured time.
        qDeleteAll(root->takeChildren());
        LoadKnowledgeChildren(data.dm, root, data.rootIds.value(0), nullptr);
    }
}
BENCHMARK(BM_ExpandOneParent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is made, which picks its platform then; no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
