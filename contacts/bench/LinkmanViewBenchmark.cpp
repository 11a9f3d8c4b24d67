// Opening the contacts view over 50,000 contacts in a real account, filed in
// 20 categories with the root selected: the view is made and the whole list
// loaded, as the first WM_LOAD_VIEW does. The target is under one second.
// BM_FirstOpen does the same once in a new process, as a user meets it; its
// target is under half a second.
#include "DataGrid.h"
#include "EmptyBenchAccount.h"
#include "FreshProcess.h"
#include "TFmLinkman.h"
#include "TLinkmanTypeEditor.h"
#include "items/LineList.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kLinkmen = 50000;
constexpr int kTypes = 20;

struct LinkmanAccount : EmptyBenchAccount
{
    LinkmanAccount()
    {
        QString error;
        static const QString kSurnames = QStringLiteral("张王李赵刘陈杨黄周吴徐孙马朱胡林郭何高罗");
        dm.BeginTrans();
        QStringList typeIds;
        QStringList typeNames;
        for (int t = 0; t < kTypes; ++t) {
            TLinkmanType type;
            dm.InitLinkmanType(type);
            type.TypeName = QStringLiteral("分组%1").arg(t);
            type.LevelIndex = QStringLiteral("%1").arg(t + 1, 8, 10, QLatin1Char('0'));
            type.OrderIndex = t + 1;
            dm.SaveLinkmanType(type, error);
            typeIds << type.TypeID;
            typeNames << type.TypeName;
        }
        for (int i = 0; i < kLinkmen; ++i) {
            TLinkman linkman;
            dm.InitLinkman(linkman);
            linkman.Name = kSurnames.at(i % kSurnames.size()) + QStringLiteral("某%1").arg(i);
            linkman.DisplayName = linkman.Name;
            linkman.CompanyName = QStringLiteral("单位%1").arg(i % 300);
            linkman.DepartName = QStringLiteral("部门%1").arg(i % 12);
            linkman.MobilePhone = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
            linkman.PersonEmail = QStringLiteral("user%1@example.com").arg(i);
            linkman.Star = quint8(i % 6);
            linkman.TypeID = LineList::join({typeIds[i % kTypes]});
            linkman.TypeName = LineList::join({typeNames[i % kTypes]});
            dm.SaveLinkman(linkman, error);
        }
        dm.CommitTrans();
    }
};

LinkmanAccount &account()
{
    static LinkmanAccount data;
    return data;
}

void BM_OpenLinkmanView(benchmark::State &state)
{
    LinkmanAccount &data = account();
    TLinkmanTypeEditor tree(&data.dm, nullptr);
    tree.LoadTypeTree(QString());
    int rows = 0;
    for (auto _ : state) {
        TFmLinkman view(data.dm, &tree, LinkmanViewDialogs());
        view.ReloadView();
        rows = view.cgrdLinkman()->model()->recordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenLinkmanView)->Unit(benchmark::kMillisecond);

// The data library's share of the open: the list read alone, as it lies (0)
// and in display-name order (1), the order the view asks for.
void BM_ReadLinkmans(benchmark::State &state)
{
    LinkmanAccount &data = account();
    TDynLinkman list;
    for (auto _ : state)
        data.dm.GetLinkmans(list, QString(), quint8(state.range(0)), true);
    state.counters["rows"] = int(list.size());
}
BENCHMARK(BM_ReadLinkmans)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LetterFilter(benchmark::State &state)
{
    LinkmanAccount &data = account();
    TFmLinkman view(data.dm, nullptr, LinkmanViewDialogs());
    for (auto _ : state)
        view.LoadLinkmans(QString(), QLatin1Char('Z'));
    state.counters["rows"] = view.cgrdLinkman()->model()->recordCount();
}
BENCHMARK(BM_LetterFilter)->Unit(benchmark::kMillisecond);

// The new process opens the account the first process made (untimed), then
// makes the category tree and the view and loads the list.
double firstOpen(const QStringList &args)
{
    TDM &dm = TDM::instance();
    if (args.isEmpty() || !dm.OpenDataFolder(args.first()))
        qFatal("cannot open the account");
    const qint64 start = FreshProcess::nowNs();
    auto *tree = new TLinkmanTypeEditor(&dm, nullptr);
    tree->LoadTypeTree(QString());
    auto *view = new TFmLinkman(dm, tree, LinkmanViewDialogs());
    view->ReloadView();
    view->resize(1200, 800);
    view->show();
    QCoreApplication::processEvents();
    view->cgrdLinkman()->treeView()->viewport()->repaint();
    return FreshProcess::secondsSince(start);
}

void BM_FirstOpen(benchmark::State &state)
{
    account();
    QString folder;
    TDM::instance().GetDataFolder(folder);
    FreshProcess::runFresh(state, "LinkmanView", {folder});
}
BENCHMARK(BM_FirstOpen)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FreshProcess::define("LinkmanView", firstOpen);
    // For counting instructions of one open under a profiler: makes the
    // account in a home folder that stays, and names the account's folder.
    FreshProcess::define("MakeAccount", [](const QStringList &) {
        account().home.setAutoRemove(false);
        QString folder;
        TDM::instance().GetDataFolder(folder);
        std::printf("%s\n", qPrintable(folder));
        return 0.0;
    });
    if (FreshProcess::runIfAsked(argc, argv)) {
        TDM::instance().CloseDatabase();
        return 0;
    }
    return runBenchmarks(argc, argv);
}
