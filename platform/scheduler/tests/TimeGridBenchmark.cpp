// Laying out 10,000 events over a year of the time line:
//   build-release/bench/platform_scheduler_timegrid_bench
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

} // namespace

BENCHMARK(LayOutTenThousandEvents)->Unit(benchmark::kMillisecond);
