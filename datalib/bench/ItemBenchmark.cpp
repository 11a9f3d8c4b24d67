// To-do and task lists, a keyword search and saves through the data interface,
// each beside the same work done on the SQLite C API directly (one prepared
// statement, the same columns, the same records filled), with the ratio of the
// two printed at the end. Run by hand from a Release build:
//   build-release/bench/datalib_item_bench
#include "BenchAccount.h"
#include "FreshProcess.h"
#include "account/DataFolders.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using BenchSqlite::Statement;

constexpr int kSavesPerRun = 10000;

// Opened through the library when first used; the library's connection and
// the raw one are opened alike.
struct Account : BenchAccount
{
    using BenchAccount::BenchAccount;

    void open()
    {
        TDM &dm = TDM::instance();
        if (!dm.OpenDataFolder(folder()))
            qFatal("cannot open the account");
    }
};

Account &account(int items)
{
    static std::map<int, std::unique_ptr<Account>> accounts;
    static int current = -1;
    std::unique_ptr<Account> &a = accounts[items];
    if (!a)
        a = std::make_unique<Account>(items);
    if (current != items) {
        a->open();
        current = items;
    }
    return *a;
}

// ---------------------------------------------------------------------------
// The raw reads fill the same records the library fills.

constexpr const char *kRawAwaitSelect =
    "SELECT t.AwaitID, t.ProjectID, p.ProjectName, t.BeginDT, t.EndDT, t.Environment, t.DegreeLevel, t.Energy, "
    "t.LabelTag, t.Title, t.Content, t.LinkmanID, t.LinkmanName FROM Await t "
    "LEFT JOIN Project p ON p.ProjectID = t.ProjectID WHERE t.DeleteFlag <> 1";

void readRawAwaits(Statement &q, const TDM &dm, TDynAwait &list)
{
    list.clear();
    while (q.step()) {
        TAwait &a = list.emplaceBack();
        a.AwaitID = q.text(0);
        a.ProjectID = q.text(1);
        a.ProjectName = q.text(2);
        a.BeginDT = q.date(3, dm);
        a.EndDT = q.date(4, dm);
        a.Environment = q.text(5);
        a.DegreeLevel = qint8(q.integer(6));
        a.Energy = q.text(7);
        a.LabelTag = q.text(8);
        a.Title = q.text(9);
        a.Content = q.text(10);
        a.LinkmanID = q.text(11);
        a.LinkmanName = q.text(12);
    }
    q.reset();
}

constexpr const char *kRawTaskSelect =
    "SELECT t.TaskID, t.ProjectID, p.ProjectName, t.BeginDT, t.IntendDT, t.EndDT, t.Status, "
    "t.CompletePercent, t.Environment, t.Energy, t.DegreeLevel, t.LabelTag, t.Title, "
    "t.Content, t.LinkmanID, t.LinkmanName, t.IsConsign FROM Task t "
    "LEFT JOIN Project p ON p.ProjectID = t.ProjectID "
    "WHERE t.DeleteFlag <> 1 AND t.IsConsign = 0";

void readRawTasks(Statement &q, const TDM &dm, TDynTask &list)
{
    list.clear();
    while (q.step()) {
        TTask &t = list.emplaceBack();
        t.TaskID = q.text(0);
        t.ProjectID = q.text(1);
        t.ProjectName = q.text(2);
        t.BeginDT = q.date(3, dm);
        t.IntendDT = q.date(4, dm);
        t.EndDT = q.date(5, dm);
        t.Status = qint8(q.integer(6));
        t.CompletePercent = quint8(q.integer(7));
        t.Environment = q.text(8);
        t.Energy = q.text(9);
        t.DegreeLevel = qint8(q.integer(10));
        t.LabelTag = q.text(11);
        t.Title = q.text(12);
        t.Content = q.text(13);
        t.LinkmanID = q.text(14);
        t.LinkmanName = q.text(15);
        t.IsConsign = q.integer(16) != 0;
    }
}

// Times read(list) on one list that a first, untimed read has grown to its
// full size, as a list shown again and again is.
template <typename List, typename Read>
void timeReads(benchmark::State &state, Read read)
{
    List list;
    read(list);
    for (auto _ : state)
        read(list);
    state.counters["rows"] = double(list.size());
}

void GetAwaitsLibrary(benchmark::State &state)
{
    account(int(state.range(0)));
    timeReads<TDynAwait>(state, [](TDynAwait &list) { TDM::instance().GetAwaits(list, QString()); });
}

void GetAwaitsRaw(benchmark::State &state)
{
    Account &a = account(int(state.range(0)));
    timeReads<TDynAwait>(state, [&a](TDynAwait &list) {
        Statement q(a.raw, kRawAwaitSelect);
        readRawAwaits(q, TDM::instance(), list);
    });
}

void GetTasksLibrary(benchmark::State &state)
{
    account(int(state.range(0)));
    timeReads<TDynTask>(state,
                        [](TDynTask &list) { TDM::instance().GetTasks(list, QString(), false, 0, 0, false, true); });
}

void GetTasksRaw(benchmark::State &state)
{
    Account &a = account(int(state.range(0)));
    const TDM &dm = TDM::instance();
    timeReads<TDynTask>(state, [&a, &dm](TDynTask &list) {
        Statement q(a.raw, kRawTaskSelect);
        readRawTasks(q, dm, list);
    });
}

void FindAwaitsLibrary(benchmark::State &state)
{
    account(int(state.range(0)));
    timeReads<TDynAwait>(state, [](TDynAwait &list) { TDM::instance().FindAwaits(list, kBenchKeyword); });
}

void FindAwaitsRaw(benchmark::State &state)
{
    Account &a = account(int(state.range(0)));
    const QString pattern = QLatin1Char('%') + kBenchKeyword + QLatin1Char('%');
    timeReads<TDynAwait>(state, [&a, &pattern](TDynAwait &list) {
        Statement q(a.raw, "SELECT t.AwaitID, t.ProjectID, p.ProjectName, t.BeginDT, t.EndDT, t.Environment, "
                           "t.DegreeLevel, t.Energy, t.LabelTag, t.Title, t.Content, t.LinkmanID, t.LinkmanName "
                           "FROM Await t LEFT JOIN Project p ON p.ProjectID = t.ProjectID "
                           "WHERE t.DeleteFlag <> 1 AND (t.Title LIKE ?1 ESCAPE '\\' OR t.Content LIKE ?1 "
                           "ESCAPE '\\' OR t.Environment LIKE ?1 ESCAPE '\\' OR t.Energy LIKE ?1 ESCAPE '\\' "
                           "OR t.LabelTag LIKE ?1 ESCAPE '\\')");
        q.bindText(1, pattern);
        readRawAwaits(q, TDM::instance(), list);
    });
}

QList<TAwait> newAwaits(const Account &a)
{
    QList<TAwait> awaits;
    for (int i = 0; i < kSavesPerRun; ++i)
        awaits << generatedAwait(i, a.projects);
    return awaits;
}

// Times save(new to-do items) and then, untimed, undoes it with drop. A
// first, untimed run grows the file, so that neither side pays for that.
template <typename Save, typename Drop>
void timeSaves(benchmark::State &state, const Account &a, Save save, Drop drop)
{
    const QList<TAwait> first = newAwaits(a);
    save(first);
    drop(first);
    for (auto _ : state) {
        state.PauseTiming();
        const QList<TAwait> awaits = newAwaits(a);
        state.ResumeTiming();
        save(awaits);
        state.PauseTiming();
        drop(awaits);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSavesPerRun);
}

void SaveAwaitLibrary(benchmark::State &state)
{
    Account &a = account(int(state.range(0)));
    TDM &dm = TDM::instance();
    timeSaves(
        state, a,
        [&dm](const QList<TAwait> &awaits) {
            QString err;
            dm.BeginTrans();
            for (const TAwait &await : awaits) {
                if (!dm.SaveAwait(await, err))
                    qFatal("%s", qPrintable(err));
            }
            dm.CommitTrans();
        },
        // Through the library, so that its overdue list does not keep entries
        // of rows that are gone: every run starts from the same state.
        [&dm](const QList<TAwait> &awaits) {
            QString err;
            dm.BeginTrans();
            for (const TAwait &await : awaits)
                dm.DeleteAwait(await.AwaitID, err);
            dm.CommitTrans();
        });
}

// Insert or update by key, as the library saves: look the key up, then insert.
void SaveAwaitRaw(benchmark::State &state)
{
    Account &a = account(int(state.range(0)));
    timeSaves(
        state, a,
        [&a](const QList<TAwait> &awaits) {
            BenchSqlite::exec(a.raw, "BEGIN IMMEDIATE");
            {
                Statement lookup(a.raw, "SELECT rowid FROM Await WHERE AwaitID = ?");
                Statement insert(a.raw, kInsertAwaitSql);
                for (const TAwait &await : awaits) {
                    lookup.bindText(1, await.AwaitID);
                    if (lookup.step())
                        std::abort(); // every id is new
                    lookup.reset();
                    insertAwait(insert, await);
                }
            }
            BenchSqlite::exec(a.raw, "COMMIT");
        },
        [&a](const QList<TAwait> &) { a.dropSaved(); });
}

// ---------------------------------------------------------------------------
// The first read of a new process, as a user meets it: the account is opened
// (untimed), then one list is read into a new list. The library and the raw
// reader each run in processes of their own.

// args: the account's folder.
TDM &openForFirstRead(const QStringList &args)
{
    TDM &dm = TDM::instance();
    if (args.isEmpty() || !dm.OpenDataFolder(args.first()))
        qFatal("cannot open the account");
    return dm;
}

// The raw reader opens its connection as the library does, then reads.
template <typename List>
double rawFirstRead(const QStringList &args, const char *sql, void (*read)(Statement &, const TDM &, List &))
{
    const TDM &dm = openForFirstRead(args);
    sqlite3 *db = BenchSqlite::open(DataFolders::jovPath(args.first() + QLatin1Char('/')));
    const qint64 start = FreshProcess::nowNs();
    List list;
    {
        Statement q(db, sql);
        read(q, dm, list);
    }
    const double seconds = FreshProcess::secondsSince(start);
    sqlite3_close(db);
    return seconds;
}

void defineFirstReads()
{
    // For counting instructions of one read under a profiler: makes an
    // account of args[0] items that stays, and names its folder.
    FreshProcess::define("MakeAccount", [](const QStringList &args) {
        BenchAccount a(args.value(0).toInt());
        a.dir.setAutoRemove(false);
        std::printf("%s\n", qPrintable(a.folder()));
        return 0.0;
    });
    // What every first read costs before it reads: start and open.
    FreshProcess::define("OpenOnly", [](const QStringList &args) {
        openForFirstRead(args);
        return 0.0;
    });
    FreshProcess::define("GetAwaits/library", [](const QStringList &args) {
        TDM &dm = openForFirstRead(args);
        const qint64 start = FreshProcess::nowNs();
        TDynAwait list;
        dm.GetAwaits(list, QString());
        return FreshProcess::secondsSince(start);
    });
    FreshProcess::define("GetTasks/library", [](const QStringList &args) {
        TDM &dm = openForFirstRead(args);
        const qint64 start = FreshProcess::nowNs();
        TDynTask list;
        dm.GetTasks(list, QString(), false, 0, 0, false, true);
        return FreshProcess::secondsSince(start);
    });
    FreshProcess::define("FindAwaits/library", [](const QStringList &args) {
        TDM &dm = openForFirstRead(args);
        const qint64 start = FreshProcess::nowNs();
        TDynAwait list;
        dm.FindAwaits(list, kBenchKeyword);
        return FreshProcess::secondsSince(start);
    });
    // The same rows a page at a time, as the next-actions view reads them;
    // each page's room is that of the page before.
    FreshProcess::define("GetAwaitsPages/library", [](const QStringList &args) {
        TDM &dm = openForFirstRead(args);
        const qint64 start = FreshProcess::nowNs();
        TDynAwait list;
        for (ListPage page; !page.done;)
            dm.GetAwaitsPage(list, QString(), page);
        return FreshProcess::secondsSince(start);
    });
    FreshProcess::define("GetTasksPages/library", [](const QStringList &args) {
        TDM &dm = openForFirstRead(args);
        const qint64 start = FreshProcess::nowNs();
        TDynTask list;
        for (ListPage page; !page.done;)
            dm.GetTasksPage(list, QString(), 0, 0, false, true, page);
        return FreshProcess::secondsSince(start);
    });
    // Whole or in pages, the library's read is set against one raw read.
    for (const char *raw : {"GetAwaits/raw", "GetAwaitsPages/raw"}) {
        FreshProcess::define(raw, [](const QStringList &args) {
            return rawFirstRead<TDynAwait>(args, kRawAwaitSelect, readRawAwaits);
        });
    }
    for (const char *raw : {"GetTasks/raw", "GetTasksPages/raw"}) {
        FreshProcess::define(raw, [](const QStringList &args) {
            return rawFirstRead<TDynTask>(args, kRawTaskSelect, readRawTasks);
        });
    }
}

void FirstRead(benchmark::State &state, const char *work)
{
    const Account &a = account(int(state.range(0)));
    FreshProcess::runFresh(state, work, {a.folder()});
}

// ---------------------------------------------------------------------------
// The console report, then "library / raw" for every pair of the run.

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Real and CPU time of each benchmark: its median when it is repeated.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                m_times[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_times[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }

    void printRatios() const
    {
        std::printf("\n%-24s %10s %10s %7s %10s %10s %7s\n", "library / raw (ms)", "real lib", "real raw", "ratio",
                    "cpu lib", "cpu raw", "ratio");
        for (const auto &[name, times] : m_times) {
            const auto at = name.find("/library");
            if (at == std::string::npos)
                continue;
            std::string rawName = name;
            rawName.replace(at, 8, "/raw");
            const auto raw = m_times.find(rawName);
            if (raw == m_times.end())
                continue;
            std::string shown = name;
            shown.erase(at, 8);
            std::printf("%-24s %10.2f %10.2f %7.2f %10.2f %10.2f %7.2f\n", shown.c_str(), times.first,
                        raw->second.first, times.first / raw->second.first, times.second, raw->second.second,
                        times.second / raw->second.second);
        }
    }

private:
    std::map<std::string, std::pair<double, double>> m_times;
};

void registerPair(const char *name, void (*library)(benchmark::State &), void (*raw)(benchmark::State &))
{
    for (auto [suffix, fn] : {std::pair{"/library", library}, std::pair{"/raw", raw}}) {
        benchmark::RegisterBenchmark((std::string(name) + suffix).c_str(), fn)
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    defineFirstReads();
    if (FreshProcess::runIfAsked(argc, argv)) {
        TDM::instance().CloseDatabase();
        return 0;
    }
    QTemporaryDir home;
    qputenv("LUMARO_HOME", QFile::encodeName(home.path()));
    registerPair("GetAwaits", GetAwaitsLibrary, GetAwaitsRaw);
    registerPair("GetTasks", GetTasksLibrary, GetTasksRaw);
    registerPair("FindAwaits", FindAwaitsLibrary, FindAwaitsRaw);
    registerPair("SaveAwait10k", SaveAwaitLibrary, SaveAwaitRaw);
    for (const char *work : {"GetAwaits/library", "GetAwaits/raw", "GetTasks/library", "GetTasks/raw",
                             "GetAwaitsPages/library", "GetAwaitsPages/raw", "GetTasksPages/library",
                             "GetTasksPages/raw"}) {
        benchmark::RegisterBenchmark((std::string("FirstRead") + work).c_str(), FirstRead, work)
            ->Arg(100000)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    TDM::instance().CloseDatabase();
    return 0;
}
