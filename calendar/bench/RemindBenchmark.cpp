// Loading and checking a schedule of 10,000 reminders, 2,000 of each kind,
// in a real account. Goal: a check under 1 ms per 1,000 reminders.
#include "Clock.h"
#include "EmptyBenchAccount.h"
#include "RemindScheduler.h"
#include "SysSet.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPerKind = 2000;

// A template because the day, week, month and year reminders are separate types that share these
// field names.
template <typename R>
void fillPeriodic(R &r, int i)
{
    r.Title = QStringLiteral("提醒%1").arg(i);
    // Spread over the whole day, every fifth one repeating.
    r.StartHour = i % 24;
    // Hour and minute both follow i, so the times repeat after 120 rows, the least common multiple
    // of 24 and 60. Row 61, for example, starts at 13:01.
    r.StartMinute = i % 60;
    r.RemindInterval = i % 5 == 0 ? 10 : 0;
    r.RemindCount = i % 5 == 0 ? 3 : 1;
    r.IsFrm = true;
}

struct BenchSchedule : EmptyBenchAccount
{
    // Declared before the scheduler, which is constructed with a reference to it, and so destroyed
    // after it.
    std::unique_ptr<TSysSet> settings;
    std::unique_ptr<RemindScheduler> scheduler;

    BenchSchedule()
    {
        QString error;
        // The 1st of March 2024 at noon, every day and month matching some rows.
        Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        dm.BeginTrans();
        for (int i = 0; i < kPerKind; ++i) {
            TTimeRemind t;
            dm.InitTimeRemind(t);
            t.Title = QStringLiteral("定时%1").arg(i);
            // Even rows fall on 1 March, odd ones on 2 March: row 25 is due on 2 March at 01:25.
            t.StartDate = DateTimeUtils::encodeDateTime(2024, 3, 1 + i % 2, i % 24, i % 60);
            t.IsCnDate = i % 7 == 0;
            t.RemindCount = 1;
            dm.SaveTimeRemind(t, error);
            TDayRemind d;
            dm.InitDayRemind(d);
            fillPeriodic(d, i);
            d.RemindWithWindow = i % 50 == 0;
            dm.SaveDayRemind(d, error);
            TWeekRemind w;
            dm.InitWeekRemind(w);
            fillPeriodic(w, i);
            // 1 March 2024 is a Friday, so the even rows match the day the clock is set to.
            w.Friday = i % 2 == 0;
            w.Mon = true;
            dm.SaveWeekRemind(w, error);
            TMonthRemind m;
            dm.InitMonthRemind(m);
            fillPeriodic(m, i);
            // Runs from 1 to 31, so some rows name a day that shorter months lack. The yearly rows
            // below stop at 28, a day every month has.
            m.StartDay = 1 + i % 31;
            m.PreDays = i % 4;
            m.IsCnDate = i % 3 == 0;
            dm.SaveMonthRemind(m, error);
            TYearRemind y;
            dm.InitYearRemind(y);
            fillPeriodic(y, i);
            y.StartMonth = 1 + i % 12;
            y.StartDay = 1 + i % 28;
            y.PreDays = i % 40;
            y.IsCnDate = i % 3 == 0;
            dm.SaveYearRemind(y, error);
        }
        dm.CommitTrans();
        settings = std::make_unique<TSysSet>(nullptr);
        scheduler = std::make_unique<RemindScheduler>(dm, *settings, nullptr, nullptr, QString());
    }

    int scheduled() const
    {
        int n = 0;
        // Walks the kinds by number, from kTime to kYear with both ends included.
        for (int kind = RemindScheduler::kTime; kind <= RemindScheduler::kYear; ++kind)
            n += int(scheduler->Table(kind).size());
        return n;
    }
};

// Built once, on the first call. Building it also sets the clock to 12:00:00.
BenchSchedule &schedule()
{
    static BenchSchedule s;
    return s;
}

void BM_LoadReminders(benchmark::State &state)
{
    BenchSchedule &s = schedule();
    for (auto _ : state)
        s.scheduler->LoadReminders();
    // Shown beside the 5 x 2000 = 10,000 stored rows, to tell how many of them the load put on the
    // schedule.
    state.counters["scheduled"] = s.scheduled();
    state.counters["stored"] = 5 * kPerKind;
}
BENCHMARK(BM_LoadReminders)->Unit(benchmark::kMillisecond);

// The 30-second check with nothing due: the walk every tick makes.
void BM_CheckReminders(benchmark::State &state)
{
    BenchSchedule &s = schedule();
    // Comes after schedule(), whose first call would set the clock back to noon, and before
    // LoadReminders(), so that loading and checking see the same time, 12:00:20.
    Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(12, 0, 20)));
    s.scheduler->LoadReminders();
    for (auto _ : state)
        s.scheduler->CheckReminders();
    state.counters["scheduled"] = s.scheduled();
}
BENCHMARK(BM_CheckReminders)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // A QCoreApplication is enough, as this program creates no widgets.
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
