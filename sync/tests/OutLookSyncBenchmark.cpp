// Up then down of 10,000 items (notes, calendar items, tasks and contacts,
// 2,500 of each) through the folder store; run by hand from a Release build.

#include "EmptyBenchAccount.h"
#include "FolderOutLookStore.h"
#include "OutLookLinkmanSyncDown.h"
#include "OutLookLinkmanSyncUp.h"
#include "OutLookSyncDown.h"
#include "OutLookSyncUp.h"
#include "sql/SqlQuery.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// One item of each kind is made per turn of fill(), so the total is four times this, 10,000.
constexpr int kEach = 2500;

// Counts how often items are taken from the folders: a run that looks an
// item up by walking its folder would take n * n of them.
class CountingFolderStore : public FolderOutLookStore
{
public:
    using FolderOutLookStore::FolderOutLookStore;
    OutLookItemPtr Item(OutLookFolderKind folder, int index) override
    {
        // Counted before the call is passed on, so a take that yields nothing counts too.
        ++reads;
        return FolderOutLookStore::Item(folder, index);
    }
    // Belongs to one store object and starts at zero, so the up and the down runs are counted
    // apart.
    qint64 reads = 0;
};

// Saves everything inside one transaction. Dates come from remainders: i = 30 gives month 7 and
// day 3, and the day never passes 28, so it exists in every month.
void fill(IDataInterface &dm)
{
    QString error;
    dm.BeginTrans();
    for (int i = 0; i < kEach; ++i) {
        TNotePaper note;
        dm.InitNotePaper(false, note);
        note.Title = QStringLiteral("便笺%1").arg(i);
        note.Content = QStringLiteral("内容%1").arg(i);
        note.CollectDate = DateTimeUtils::encodeDate(2024, 1 + i % 12, 1 + i % 28);
        dm.SaveNotePaper(note, error);

        TCalendar calendar;
        dm.InitCalendar(calendar);
        calendar.Title = QStringLiteral("日程%1").arg(i);
        calendar.BeginDT = DateTimeUtils::encodeDateTime(2024, 1 + i % 12, 1 + i % 28, 9, 0);
        calendar.EndDT = DateTimeUtils::encodeDateTime(2024, 1 + i % 12, 1 + i % 28, 10, 0);
        dm.SaveCalendar(calendar, error);

        TTask task;
        dm.InitTask(false, task);
        task.Title = QStringLiteral("任务%1").arg(i);
        task.Status = qint8(i % 6);
        task.BeginDT = DateTimeUtils::encodeDate(2024, 1 + i % 12, 1);
        task.EndDT = DateTimeUtils::encodeDate(2024, 1 + i % 12, 28);
        dm.SaveTask(task, error);

        TLinkman linkman;
        dm.InitLinkman(linkman);
        linkman.Name = QStringLiteral("联系人%1").arg(i);
        linkman.DisplayName = linkman.Name;
        // Padded to four digits: i = 7 gives 13900000007, so each contact has its own number of
        // eleven digits.
        linkman.MobilePhone = QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0'));
        linkman.CompanyName = QStringLiteral("公司%1").arg(i % 50);
        dm.SaveLinkman(linkman, error);
    }
    dm.CommitTrans();
}

template <typename Run>
void runOnce(IDataInterface &dm, OutLookSession &store, benchmark::State &state)
{
    Run run(dm, store, {});
    QString error;
    // A failure marks the benchmark as failed with the run's own text; the caller still goes on to
    // its next run.
    if (!run.run(error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
}

// range(0) 1: with indexes on the map's two look-up columns, which the
// account schema does not have (every look-up of a map row scans the table).
void BM_UpThenDown10000(benchmark::State &state)
{
    EmptyBenchAccount account;
    // Filling and indexing come before the loop, where no time is taken yet.
    fill(account.dm);
    if (state.range(0) == 1) {
        SqlQuery(account.dm.connection(), QStringLiteral("CREATE INDEX OutLookSyncJovID ON OutLookSync(JovID)")).exec();
        SqlQuery(account.dm.connection(), QStringLiteral("CREATE INDEX OutLookSyncEntryID ON OutLookSync(EntryID)"))
            .exec();
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder name, store1 in the first round, so the up run meets an empty store.
        const QString folder = QDir(account.home.path()).filePath(QStringLiteral("store%1").arg(++round));
        state.ResumeTiming();
        {
            // This store is gone before the second one opens on the same folder, so the down run
            // works from what the folder holds.
            CountingFolderStore up(folder);
            QString error;
            up.Logon(error);
            runOnce<OutLookSyncUp>(account.dm, up, state);
            runOnce<OutLookLinkmanSyncUp>(account.dm, up, state);
            // To be read against items: taking each item once makes 10,000 reads, while walking
            // one folder of 2,500 for each of its items makes 6,250,000.
            state.counters["up_reads"] = double(up.reads);
        }
        {
            CountingFolderStore down(folder);
            QString error;
            down.Logon(error);
            runOnce<OutLookSyncDown>(account.dm, down, state);
            runOnce<OutLookLinkmanSyncDown>(account.dm, down, state);
            state.counters["down_reads"] = double(down.reads);
        }
    }
    state.counters["items"] = 4.0 * kEach;
}
// One iteration matters: the account keeps its map rows between rounds while the folder is new, so
// a second round would take the items for deleted ones and not send them again. Real time also
// counts the waiting for files.
BENCHMARK(BM_UpThenDown10000)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
