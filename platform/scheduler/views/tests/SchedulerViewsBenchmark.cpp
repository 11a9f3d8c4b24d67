// Laying out the shown month with 10,000 events, 500 of them recurring:
//   build-release/bench/platform_scheduler_views_bench
#include "LocalTimeZone.h"
#include "SchedulerControl.h"
#include "SchedulerDayView.h"
#include "SchedulerMonthView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>

namespace {

// 1 January 2024 is a Monday and the month has 31 days, so an offset of 0 to 30 days from here
// stays inside it.
const QDate kMonth(2024, 1, 1);

// Puts 10,000 events into the model. The generator is seeded with a constant, so each benchmark
// measures the same events and timings can be compared between runs.
void fill(SchedulerEventModel &model)
{
    static const char *const rules[] = {"RRULE:FREQ=DAILY", "RRULE:FREQ=WEEKLY;BYDAY=MO,TH",
                                        "RRULE:FREQ=MONTHLY;BYMONTHDAY=15", "RRULE:FREQ=MONTHLY;BYDAY=-1FR",
                                        "RRULE:FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=20"};
    QRandomGenerator random(20240101);
    model.beginUpdate();
    for (int i = 0; i < 10000; ++i) {
        SchedulerEvent e;
        const QDate day = kMonth.addDays(random.bounded(31));
        // Minutes after midnight, from 420 to 1199, so events begin between 07:00 and 19:59. The
        // length below is 15 to 194 minutes, so the latest end is 23:13 and no event runs past
        // midnight.
        const int begin = 7 * 60 + random.bounded(13 * 60);
        e.caption = QStringLiteral("事件%1").arg(i);
        e.start = QDateTime(day, QTime(0, 0)).addSecs(begin * 60);
        e.finish = e.start.addSecs((15 + random.bounded(180)) * 60);
        // The first 500 events recur, 100 with each of the five rules. The divisor 5 must match
        // the length of the rules array. The start day is drawn without regard to the rule, so a
        // MO,TH pattern may start on a Sunday.
        if (i < 500) {
            e.type = SchedulerEventType::Pattern;
            e.recurrenceInfo = QString::fromLatin1(rules[i % 5]);
        }
        model.post(e);
    }
    model.endUpdate();
}

void BM_MonthViewLayout(benchmark::State &state)
{
    SchedulerControl control;
    control.resize(1400, 900);
    control.setViewKind(SchedulerViewKind::Month);
    control.goToDate(kMonth);
    fill(*control.model());
    // The control is never shown here, so the view is given its size directly before the timed
    // loop.
    control.monthView()->resize(1400, 900);
    for (auto _ : state) {
        control.monthView()->rebuild();
        benchmark::DoNotOptimize(control.monthView()->boxes().size());
    }
    state.counters["boxes"] = double(control.monthView()->boxes().size());
}
BENCHMARK(BM_MonthViewLayout)->Unit(benchmark::kMillisecond);

// What of the month view's time goes to reading the events of the shown weeks.
void BM_EventsOfTheShownWeeks(benchmark::State &state)
{
    SchedulerControl control;
    control.setViewKind(SchedulerViewKind::Month);
    control.goToDate(kMonth);
    fill(*control.model());
    const QDateTime from(control.firstShownDate(), QTime(0, 0));
    const QDateTime to(control.lastShownDate().addDays(1), QTime(0, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(control.model()->eventsIn(from, to).size());
}
BENCHMARK(BM_EventsOfTheShownWeeks)->Unit(benchmark::kMillisecond);

void BM_WeekViewLayout(benchmark::State &state)
{
    SchedulerControl control;
    control.resize(1400, 900);
    control.setViewKind(SchedulerViewKind::Week);
    // Monday 15 January, a week in the middle of the filled month.
    control.goToDate(kMonth.addDays(14));
    fill(*control.model());
    control.dayView()->resize(1400, 1200);
    for (auto _ : state) {
        control.dayView()->rebuild();
        benchmark::DoNotOptimize(control.dayView()->boxes().size());
    }
    state.counters["boxes"] = double(control.dayView()->boxes().size());
}
BENCHMARK(BM_WeekViewLayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to precede QApplication, which picks its platform plugin when constructed; with
    // offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the programs start: local times are converted with the zone named in TZ.
    LocalTimeZone::nameInEnvironment();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
