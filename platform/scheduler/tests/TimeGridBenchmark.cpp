// Laying out 10,000 events over a year of the time line, alone and after
// loading them into the scheduler's model:
//   build-release/bench/platform_scheduler_timegrid_bench
#include "SchedulerEventModel.h"
#include "TimeGridLayout.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

void LayOutTenThousandEvents(benchmark::State &state)
{
    const QDate first(2024, 1, 1);
    QRandomGenerator random(7);
    QList<SchedulerEvent> events;
    for (int i = 0; i < 10000; ++i) {
        SchedulerEvent event;
        event.id = QString::number(i);
        event.caption = QStringLiteral("事项%1").arg(i);
        event.start = QDateTime(first.addDays(random.bounded(366)), QTime(random.bounded(24), random.bounded(60)));
        event.finish = event.start.addSecs(60LL * random.bounded(1, 7 * 24 * 60));
        events.append(event);
    }
    const TimeGridLayout layout(first, 366, 24);
    for (auto _ : state) {
        const QList<TimeGridLayout::Bar> bars = layout.arrange(events);
        benchmark::DoNotOptimize(bars.size());
    }
}

// What a host does when it fills the time line anew: posts every event, with
// the custom fields it keeps its item ids and kinds in, into the model in one
// update, then the view reads the shown range back and lays it out.
void LoadAndLayOutTenThousandEvents(benchmark::State &state)
{
    const QDate first(2024, 1, 1);
    QRandomGenerator random(11);
    QList<SchedulerEvent> events;
    for (int i = 0; i < 10000; ++i) {
        SchedulerEvent event;
        event.id = QStringLiteral("{%1}").arg(i, 8, 10, QLatin1Char('0'));
        event.caption = QStringLiteral("事项%1").arg(i);
        event.start = QDateTime(first.addDays(random.bounded(366)), QTime(random.bounded(24), random.bounded(60)));
        event.finish = event.start.addSecs(60LL * random.bounded(1, 7 * 24 * 60));
        event.setCustom(QStringLiteral("ID"), event.id);
        event.setCustom(QStringLiteral("JovType"), 2 + i % 4);
        event.setCustom(QStringLiteral("Status"), i % 6);
        events.append(event);
    }
    const TimeGridLayout layout(first, 366, 24);
    for (auto _ : state) {
        SchedulerEventModel model;
        model.beginUpdate();
        for (const SchedulerEvent &event : std::as_const(events)) {
            SchedulerEvent posted = event;
            model.post(posted);
        }
        model.endUpdate();
        const QList<SchedulerEvent> shown = model.eventsIn(layout.rangeStart(), layout.rangeEnd());
        const QList<TimeGridLayout::Bar> bars = layout.arrange(shown);
        benchmark::DoNotOptimize(bars.size());
    }
}

} // namespace

BENCHMARK(LayOutTenThousandEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAndLayOutTenThousandEvents)->Unit(benchmark::kMillisecond);
