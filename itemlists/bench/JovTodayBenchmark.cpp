// Opening the next-actions view over 100,000 items: 25,000 each of to-do
// items, work tasks, delegated tasks and calendar items, handed over by a data
// interface that holds them in memory, so that the figure is the view's own
// (filling, grouping and deadline texts). Target: under one second.
#include "DataInterfaceStub.h"
#include "DataGrid.h"
#include "TFmJovToday.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// The tasks are handed out twice, as work tasks and as delegated ones, so three lists of 25,000
// make 100,000 rows.
constexpr int kEach = 25000;

// The lists are built once in the constructor, ahead of the measured loop, so a request costs
// little more than handing over a list. The filter arguments are ignored.
class ManyItems : public DataInterfaceStub
{
public:
    ManyItems()
    {
        const QString projects[] = {QStringLiteral("新产品上市"), QStringLiteral("办公室搬迁"), QStringLiteral("年度总结")};
        for (int i = 0; i < kEach; ++i) {
            TAwait a;
            a.AwaitID = QStringLiteral("a%1").arg(i);
            a.Title = QStringLiteral("待办事项%1").arg(i);
            a.ProjectName = projects[i % 3];
            a.LinkmanName = QStringLiteral("张三\r\n李四");
            m_awaits << a;
            TTask t;
            t.TaskID = QStringLiteral("t%1").arg(i);
            t.Title = QStringLiteral("任务%1").arg(i);
            t.ProjectName = projects[i % 3];
            t.Status = qint8(i % 6);
            // Spreads the tasks over 400 start days: i = 401 begins on 46001, is intended for
            // 46004 and ends on 46006.
            t.BeginDT = 46000 + i % 400;
            t.IntendDT = t.BeginDT + 3;
            t.EndDT = t.BeginDT + 5;
            m_tasks << t;
            TCalendar c;
            c.CalendarID = QStringLiteral("c%1").arg(i);
            c.Title = QStringLiteral("日程%1").arg(i);
            c.ProjectName = projects[i % 3];
            c.Status = qint8(i % 5);
            // Fractions of a day: 0.375 is 09:00, and 0.0625 more makes the end 10:30.
            c.BeginDT = 46000 + i % 400 + 0.375;
            c.EndDT = c.BeginDT + 0.0625;
            m_calendars << c;
        }
    }
    void GetAwaits(TDynAwait &list, const QString &) override { list = m_awaits; }
    void GetTasks(TDynTask &list, const QString &, bool isConsign, TDateTime, TDateTime, bool, bool) override
    {
        // The marks are set on the caller's list, so m_tasks stays unchanged and can answer for
        // both kinds.
        list = m_tasks;
        for (TTask &t : list)
            t.IsConsign = isConsign;
    }
    void GetCalendars(TDynCalendar &list, const QString &, TDateTime, TDateTime, bool, bool, bool) override
    {
        list = m_calendars;
    }

private:
    TDynAwait m_awaits;
    TDynTask m_tasks;
    TDynCalendar m_calendars;
};

// The view is built, sized and grouped before the loop, so the time covers ShowReview and reading
// the row count. DoNotOptimize keeps that read from being dropped.
void BM_OpenNextActions(benchmark::State &state)
{
    ManyItems data;
    TFmJovToday view(data);
    view.resize(1200, 700);
    view.SetGrouping(2);
    for (auto _ : state) {
        view.ShowReview(1);
        benchmark::DoNotOptimize(view.cgrdTask()->model()->recordCount());
    }
    state.counters["rows"] = view.cgrdTask()->model()->recordCount();
}
BENCHMARK(BM_OpenNextActions)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
