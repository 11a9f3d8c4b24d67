// What a login does to the account after the password check: the schema
// probes, closing, compaction and opening again; once with compaction only
// when there is space to reclaim (as the login runs it), once compacting
// every time. Run by hand from a Release build:
//   build-release/bench/datalib_login_bench
#include "BenchAccount.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

BenchAccount &account(int items)
{
    static std::map<int, std::unique_ptr<BenchAccount>> accounts;
    std::unique_ptr<BenchAccount> &a = accounts[items];
    if (!a)
        a = std::make_unique<BenchAccount>(items);
    return *a;
}

void login(benchmark::State &state, bool compactAlways)
{
    const QString folder = account(int(state.range(0))).folder();
    TDM &dm = TDM::instance();
    for (auto _ : state) {
        if (!dm.OpenDataFolder(folder))
            qFatal("cannot open the account");
        bool matched = false;
        if (!dm.CheckUserPassword(QString(), matched) || !matched)
            qFatal("the password does not match");
        dm.UpgradeSchema();
        dm.CloseDatabase();
        QString error;
        const bool compacted =
            compactAlways ? dm.CompactDatabase(folder, error) : dm.compactDatabaseIfWorthwhile(folder, error);
        if (!compacted)
            qFatal("%s", qPrintable(error));
        if (!dm.OpenDataFolder(folder))
            qFatal("cannot open the account again");
    }
    dm.CloseDatabase();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("LUMARO_HOME", QFile::encodeName(home.path()));
    for (const auto &[name, always] : {std::pair{"Login/compactIfWorthwhile", false}, std::pair{"Login/compactAlways", true}}) {
        benchmark::RegisterBenchmark(name, [always = always](benchmark::State &state) { login(state, always); })
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
