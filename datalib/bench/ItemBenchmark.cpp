// To-do and task lists, a keyword search and saves through the data interface,
// each beside the same work done on the SQLite C API directly (one prepared
// statement, the same columns, the same records filled), with the ratio of the
// two printed at the end. Run by hand from a Release build:
//   build-release/bench/datalib_item_bench
#include "schema/AccountSchema.h"
#include "account/DataFolders.h"
#include "TDM.h"
#include "wqjTools.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kSavesPerRun = 10000;
const QString kKeyword = QStringLiteral("季度总结");

// ---------------------------------------------------------------------------
// The SQLite C API side

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        check(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr), db);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    operator sqlite3_stmt *() const { return m_stmt; }
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        check(rc, m_db);
        return rc == SQLITE_ROW;
    }
    void reset() { sqlite3_reset(m_stmt); }
    void bindText(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bindDate(int index, TDateTime value)
    {
        if (value > 0)
            sqlite3_bind_double(m_stmt, index, value);
        else
            sqlite3_bind_null(m_stmt, index);
    }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
    TDateTime date(int column, const TDM &dm) const
    {
        const double value = sqlite3_column_double(m_stmt, column);
        return dm.insideDateWindow(value) ? value : DateTimeUtils::kNoDate;
    }
    int integer(int column) const { return sqlite3_column_int(m_stmt, column); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

void exec(sqlite3 *db, const char *sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

// ---------------------------------------------------------------------------
// Accounts of 1k, 10k and 100k to-do items and as many tasks

TAwait generatedAwait(int i, const QStringList &projects)
{
    TAwait a;
    a.AwaitID = CreateGUIDString();
    a.ProjectID = projects.at(i % projects.size());
    a.BeginDT = DateTimeUtils::encodeDateTime(2024, 1 + i % 12, 1 + i % 28, 9, 0);
    a.EndDT = i % 3 ? a.BeginDT + 2 : 0;
    a.Environment = QStringLiteral("办公室");
    a.Energy = i % 2 ? QStringLiteral("高") : QStringLiteral("低");
    a.DegreeLevel = qint8(i % 4);
    a.LabelTag = QStringLiteral("工作\r\n");
    a.Title = (i % 100 == 0 ? kKeyword : QStringLiteral("整理")) + QStringLiteral("第%1号文件").arg(i);
    a.Content = QStringLiteral("把第%1号文件的要点整理成表格，交给张经理审阅后归档。").arg(i);
    a.LinkmanID = CreateGUIDString() + QStringLiteral("\r\n");
    a.LinkmanName = QStringLiteral("张三\r\n");
    return a;
}

void insertAwait(Statement &insert, const TAwait &a)
{
    insert.bindText(1, a.AwaitID);
    insert.bindText(2, a.ProjectID);
    insert.bindDate(3, a.BeginDT);
    insert.bindDate(4, a.EndDT);
    insert.bindText(5, a.Environment);
    insert.bindText(6, a.Energy);
    sqlite3_bind_int(insert, 7, a.DegreeLevel);
    insert.bindText(8, a.LabelTag);
    insert.bindText(9, a.Title);
    insert.bindText(10, a.Content);
    insert.bindText(11, a.LinkmanID);
    insert.bindText(12, a.LinkmanName);
    sqlite3_bind_int(insert, 13, a.RemindType);
    insert.bindText(14, a.RemindID);
    sqlite3_bind_int(insert, 15, a.DeleteFlag);
    insert.step();
    insert.reset();
}

constexpr const char *kInsertAwaitSql =
    "INSERT INTO Await (AwaitID, ProjectID, BeginDT, EndDT, Environment, Energy, DegreeLevel, LabelTag, Title, "
    "Content, LinkmanID, LinkmanName, RemindType, RemindID, DeleteFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?)";

struct Account
{
    QTemporaryDir dir;
    sqlite3 *raw = nullptr;
    QStringList projects;
    qint64 lastAwaitRow = 0;

    explicit Account(int items)
    {
        QString error;
        if (!AccountSchema::createDatabases(dir.path(), error))
            qFatal("%s", qPrintable(error));
        check(sqlite3_open_v2(QFile::encodeName(DataFolders::jovPath(dir.path() + QLatin1Char('/'))).constData(),
                              &raw, SQLITE_OPEN_READWRITE, nullptr),
              raw);
        exec(raw, "BEGIN");
        {
            Statement project(raw, "INSERT INTO Project (ProjectID, ProjectName, LevelIndex) VALUES (?, ?, ?)");
            for (int i = 0; i < 20; ++i) {
                projects << CreateGUIDString();
                project.bindText(1, projects.last());
                project.bindText(2, QStringLiteral("项目%1").arg(i));
                project.bindText(3, QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
                project.step();
                project.reset();
            }
            Statement await(raw, kInsertAwaitSql);
            Statement task(raw, "INSERT INTO Task (TaskID, ProjectID, BeginDT, IntendDT, EndDT, Status, "
                                "CompletePercent, Environment, Energy, DegreeLevel, LabelTag, Title, Content, "
                                "LinkmanID, LinkmanName, IsConsign, ParentID) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '')");
            for (int i = 0; i < items; ++i) {
                const TAwait a = generatedAwait(i, projects);
                insertAwait(await, a);
                task.bindText(1, CreateGUIDString());
                task.bindText(2, a.ProjectID);
                task.bindDate(3, a.BeginDT);
                task.bindDate(4, a.BeginDT + 1);
                task.bindDate(5, a.EndDT);
                sqlite3_bind_int(task, 6, i % 6);
                sqlite3_bind_int(task, 7, (i * 7) % 101);
                task.bindText(8, a.Environment);
                task.bindText(9, a.Energy);
                sqlite3_bind_int(task, 10, a.DegreeLevel);
                task.bindText(11, a.LabelTag);
                task.bindText(12, a.Title);
                task.bindText(13, a.Content);
                task.bindText(14, a.LinkmanID);
                task.bindText(15, a.LinkmanName);
                task.step();
                task.reset();
            }
        }
        exec(raw, "COMMIT");
        lastAwaitRow = sqlite3_last_insert_rowid(raw);
    }
    ~Account() { sqlite3_close_v2(raw); }

    void open()
    {
        TDM &dm = TDM::instance();
        if (!dm.OpenDataFolder(dir.path()))
            qFatal("cannot open the account");
    }

    // Drops what a save run added, outside the timing.
    void dropSaved()
    {
        Statement drop(raw, "DELETE FROM Await WHERE rowid > ?");
        sqlite3_bind_int64(drop, 1, lastAwaitRow);
        drop.step();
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

void GetAwaitsLibrary(benchmark::State &state)
{
    account(int(state.range(0)));
    TDynAwait list;
    for (auto _ : state)
        TDM::instance().GetAwaits(list, QString());
    state.counters["rows"] = double(list.size());
}

void GetAwaitsRaw(benchmark::State &state)
{
    Account &a = account(int(state.range(0)));
    TDynAwait list;
    for (auto _ : state) {
        Statement q(a.raw, kRawAwaitSelect);
        readRawAwaits(q, TDM::instance(), list);
    }
    state.counters["rows"] = double(list.size());
}

void GetTasksLibrary(benchmark::State &state)
{
    account(int(state.range(0)));
    TDynTask list;
    for (auto _ : state)
        TDM::instance().GetTasks(list, QString(), false, 0, 0, false, true);
    state.counters["rows"] = double(list.size());
}

void GetTasksRaw(benchmark::State &state)
{
    Account &a = account(int(state.range(0)));
    const TDM &dm = TDM::instance();
    TDynTask list;
    for (auto _ : state) {
        Statement q(a.raw, "SELECT t.TaskID, t.ProjectID, p.ProjectName, t.BeginDT, t.IntendDT, t.EndDT, t.Status, "
                           "t.CompletePercent, t.Environment, t.Energy, t.DegreeLevel, t.LabelTag, t.Title, "
                           "t.Content, t.LinkmanID, t.LinkmanName, t.IsConsign FROM Task t "
                           "LEFT JOIN Project p ON p.ProjectID = t.ProjectID "
                           "WHERE t.DeleteFlag <> 1 AND t.IsConsign = ?");
        sqlite3_bind_int(q, 1, 0);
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
    state.counters["rows"] = double(list.size());
}

void FindAwaitsLibrary(benchmark::State &state)
{
    account(int(state.range(0)));
    TDynAwait list;
    for (auto _ : state)
        TDM::instance().FindAwaits(list, kKeyword);
    state.counters["rows"] = double(list.size());
}

void FindAwaitsRaw(benchmark::State &state)
{
    Account &a = account(int(state.range(0)));
    TDynAwait list;
    const QString pattern = QLatin1Char('%') + kKeyword + QLatin1Char('%');
    for (auto _ : state) {
        Statement q(a.raw, "SELECT t.AwaitID, t.ProjectID, p.ProjectName, t.BeginDT, t.EndDT, t.Environment, "
                           "t.DegreeLevel, t.Energy, t.LabelTag, t.Title, t.Content, t.LinkmanID, t.LinkmanName "
                           "FROM Await t LEFT JOIN Project p ON p.ProjectID = t.ProjectID "
                           "WHERE t.DeleteFlag <> 1 AND (t.Title LIKE ?1 ESCAPE '\\' OR t.Content LIKE ?1 "
                           "ESCAPE '\\' OR t.Environment LIKE ?1 ESCAPE '\\' OR t.Energy LIKE ?1 ESCAPE '\\' "
                           "OR t.LabelTag LIKE ?1 ESCAPE '\\')");
        q.bindText(1, pattern);
        readRawAwaits(q, TDM::instance(), list);
    }
    state.counters["rows"] = double(list.size());
}

QList<TAwait> newAwaits(const Account &a)
{
    QList<TAwait> awaits;
    for (int i = 0; i < kSavesPerRun; ++i)
        awaits << generatedAwait(i, a.projects);
    return awaits;
}

void SaveAwaitLibrary(benchmark::State &state)
{
    Account &a = account(int(state.range(0)));
    TDM &dm = TDM::instance();
    for (auto _ : state) {
        state.PauseTiming();
        const QList<TAwait> awaits = newAwaits(a);
        state.ResumeTiming();
        QString err;
        dm.BeginTrans();
        for (const TAwait &await : awaits) {
            if (!dm.SaveAwait(await, err))
                qFatal("%s", qPrintable(err));
        }
        dm.CommitTrans();
        // Removed through the library, so that its overdue list does not keep
        // entries of rows that are gone: every run starts from the same state.
        state.PauseTiming();
        dm.BeginTrans();
        for (const TAwait &await : awaits)
            dm.DeleteAwait(await.AwaitID, err);
        dm.CommitTrans();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSavesPerRun);
}

// Insert or update by key, as the library saves: look the key up, then insert.
void SaveAwaitRaw(benchmark::State &state)
{
    Account &a = account(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const QList<TAwait> awaits = newAwaits(a);
        state.ResumeTiming();
        exec(a.raw, "BEGIN IMMEDIATE");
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
        exec(a.raw, "COMMIT");
        state.PauseTiming();
        a.dropSaved();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSavesPerRun);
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
    QTemporaryDir home;
    qputenv("LUMARO_HOME", QFile::encodeName(home.path()));
    registerPair("GetAwaits", GetAwaitsLibrary, GetAwaitsRaw);
    registerPair("GetTasks", GetTasksLibrary, GetTasksRaw);
    registerPair("FindAwaits", FindAwaitsLibrary, FindAwaitsRaw);
    registerPair("SaveAwait10k", SaveAwaitLibrary, SaveAwaitRaw);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    TDM::instance().CloseDatabase();
    return 0;
}
