// A month holding 10,000 events, 500 of them recurring:
//   build-release/bench/platform_scheduler_bench
#include "LaneLayout.h"
#include "RecurrenceExpander.h"
#include "RecurrenceRuleCheck.h"
#include "SchedulerEventModel.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

// First day of the month the benchmarks fill and show; with addMonths(1) a range covers 31 days,
// with addYears(1) the 366 of a leap year.
const QDate kMonth(2024, 1, 1);

// Local times, as the suite's items give them.
QDateTime at(const QDate &day, int minutes)
{
    // QTime::addSecs wraps at midnight without touching the date: 540 gives 09:00, but 1440 would
    // give 00:00 of the same day, so callers keep minutes below 1440.
    return QDateTime(day, QTime(0, 0).addSecs(minutes * 60));
}

// Takes the kind of rule from the last digit of n, so the mix is fixed: of 500 series 100 are
// daily, 200 weekly, 100 on a day of the month, 50 on the last Friday and 50 on 29 February. The
// generator supplies just the weekdays and month days.
QString ruleFor(int n, QRandomGenerator &random)
{
    static const char *const days[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    switch (n % 10) {
    case 0:
    case 1:
        return QStringLiteral("RRULE:FREQ=DAILY");
    case 2:
    case 3:
    case 4:
    case 5:
        return QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=%1,%2")
            .arg(QLatin1String(days[random.bounded(7)]), QLatin1String(days[random.bounded(7)]));
    case 6:
    case 7:
        return QStringLiteral("RRULE:FREQ=MONTHLY;BYMONTHDAY=%1").arg(1 + random.bounded(31));
    case 8:
        // The last Friday of March 2024 is the 29th, the day this exception names.
        return QStringLiteral("RRULE:FREQ=MONTHLY;BYDAY=-1FR\r\nEXDATE:20240329T090000");
    default:
        return QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29");
    }
}

// Fills one static model on the first call and hands the same object to later callers, so a
// benchmark that changed it would change what the others measure. Call it before the timing loop,
// or the 10,000 posts may be timed too.
SchedulerEventModel &month()
{
    static SchedulerEventModel model;
    if (!model.events().isEmpty())
        return model;
    // The fixed seed gives the same events in each run, which keeps timings comparable.
    QRandomGenerator random(20240101);
    model.beginUpdate();
    for (int i = 0; i < 10000; ++i) {
        SchedulerEvent e;
        const QDate day = kMonth.addDays(random.bounded(31));
        // Starts lie from 07:00 (420) to 19:59 (1199). The longest event adds 15 + 179 minutes and
        // ends at 1393, or 23:13, so at() does not wrap past midnight.
        const int begin = 7 * 60 + random.bounded(13 * 60);
        e.caption = QStringLiteral("事件%1").arg(i);
        e.start = at(day, begin);
        e.finish = at(day, begin + 15 + random.bounded(180));
        if (i < 500) {
            e.type = SchedulerEventType::Pattern;
            e.recurrenceInfo = ruleFor(i, random);
        }
        model.post(e);
    }
    model.endUpdate();
    return model;
}

void BM_ExpandAYear(benchmark::State &state)
{
    SchedulerEventModel &model = month();
    const QDateTime from = at(kMonth, 0);
    const QDateTime to = at(kMonth.addYears(1), 0);
    qsizetype shown = 0;
    for (auto _ : state) {
        const QList<SchedulerEvent> events = model.eventsIn(from, to);
        shown = events.size();
        benchmark::DoNotOptimize(events.constData());
    }
    state.counters["events"] = static_cast<double>(shown);
}
BENCHMARK(BM_ExpandAYear)->Unit(benchmark::kMillisecond);

// The occurrences are worked out once before timing, so the loop measures the lane layout by
// itself. Each of the 31 days gets the complete item list together with its own
// midnight-to-midnight range.
void BM_LaneLayoutOfTheMonth(benchmark::State &state)
{
    SchedulerEventModel &model = month();
    const QList<SchedulerEvent> events = model.eventsIn(at(kMonth, 0), at(kMonth.addMonths(1), 0));
    QList<LaneLayout::Item> items;
    for (const SchedulerEvent &e : events)
        items.append({e.start, e.shownFinish()});
    qsizetype placed = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the counter tells one pass over the month, not the sum of
        // all passes.
        placed = 0;
        for (QDate day = kMonth; day < kMonth.addMonths(1); day = day.addDays(1))
            placed += LaneLayout::arrange(items, at(day, 0), at(day.addDays(1), 0)).size();
        benchmark::DoNotOptimize(placed);
    }
    state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_LaneLayoutOfTheMonth)->Unit(benchmark::kMillisecond);

// A stored rule that libical would spin on, or expand into hundreds of
// thousands of occurrences: posted and shown for a month, it must be refused
// at once (goal: under 50 ms).
void BM_HostileRuleRefused(benchmark::State &state)
{
    // Second 60 and 30 February match no ordinary moment, so a search for them finds nothing to
    // stop at; plain FREQ=SECONDLY matches 86,400 times a day. state.range(0) picks the entry, so
    // DenseRange(0, 2) below must keep step with the array.
    static const char *const rules[] = {"RRULE:FREQ=SECONDLY;BYSECOND=60",
                                        "RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30", "RRULE:FREQ=SECONDLY"};
    const QString rule = QLatin1String(rules[state.range(0)]);
    qsizetype shown = 0;
    for (auto _ : state) {
        SchedulerEventModel model;
        SchedulerEvent series;
        series.caption = QStringLiteral("系列");
        series.start = at(kMonth, 9 * 60);
        series.finish = at(kMonth, 10 * 60);
        series.type = SchedulerEventType::Pattern;
        series.recurrenceInfo = rule;
        model.post(series);
        shown = model.eventsIn(at(kMonth, 0), at(kMonth.addMonths(1), 0)).size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_HostileRuleRefused)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The slowest rules the rule check lets through, each from the start that
// costs it most, expanded for one year (goal: under 50 ms each). libical
// searches period by period, so the slowest are those that go longest
// without an occurrence: 29 February in a daily rule runs day by day over
// the eight years from 2096 to 2104.
void BM_WorstAcceptedRuleAYear(benchmark::State &state)
{
    struct Worst
    {
        // Written without the RRULE: prefix, as the check is given it; the prefix is added for
        // fromText.
        const char *rule;
        QDate start;
    };
    // Indexed by state.range(0), 0 to 5. The first entry's year, from October 2095, holds 29
    // February 2096; the next one is in 2104 because 2100 is not a leap year.
    static const Worst worst[] = {
        {"FREQ=DAILY;BYMONTH=2;BYMONTHDAY=29", QDate(2095, 10, 1)},
        {"FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=29", QDate(2095, 1, 15)},
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;BYDAY=MO", QDate(2095, 4, 30)},
        {"FREQ=MONTHLY;BYMONTHDAY=-24,16,27,4,20,18,9,19,22,25,23;BYDAY=FR,TH,SA,-2TU,SU,MO,WE,-5SU",
         QDate(2024, 3, 15)},
        {"FREQ=WEEKLY;BYMONTH=11;BYDAY=TU", QDate(2024, 1, 25)},
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", QDate(2024, 1, 1)},
    };
    const Worst &w = worst[state.range(0)];
    const QString rule = QLatin1String(w.rule);
    state.SetLabel(w.rule);
    // An empty text from the check means the rule is accepted. A rule it turned down would not
    // belong among the accepted ones measured here, so the case ends with an error instead of a
    // timing.
    if (!RecurrenceRuleCheck::failure(rule, w.start).isEmpty()) {
        state.SkipWithError("refused");
        return;
    }
    const RecurrenceInfo info = RecurrenceInfo::fromText(QStringLiteral("RRULE:") + rule);
    const QDateTime start = at(w.start, 9 * 60);
    qsizetype found = 0;
    for (auto _ : state) {
        QList<Occurrence> occurrences;
        QString error;
        RecurrenceExpander::expand(info, start, start.addSecs(3600), at(w.start, 0), at(w.start.addYears(1), 0),
                                   occurrences, &error, RecurrenceExpander::Path::EveryStep);
        found = occurrences.size();
        benchmark::DoNotOptimize(occurrences.constData());
    }
    state.counters["occurrences"] = static_cast<double>(found);
}
BENCHMARK(BM_WorstAcceptedRuleAYear)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// A daily series carrying a megabyte of exceptions (65,536 values, six days
// of each week, half of them in UTC): read once when posted, then looked
// up for every occurrence of a month at each refresh.
QString megabyteOfExceptions()
{
    QStringList values;
    // Runs until the count is reached, not to a date: at six values a week, 65,536 last about
    // 10,923 weeks, or 209 years. An even size() writes the UTC form of 16 characters, an odd one
    // the local form of 15; with commas that makes some 1.08 million characters.
    for (QDate day(1900, 1, 1); values.size() < 65536; day = day.addDays(1)) {
        if (day.dayOfWeek() != Qt::Sunday)
            values << day.toString(values.size() % 2 ? QStringLiteral("yyyyMMdd'T'090000")
                                                      : QStringLiteral("yyyyMMdd'T'080000'Z'"));
    }
    return QStringLiteral("RRULE:FREQ=DAILY\r\nEXDATE:") + values.join(QLatin1Char(','));
}

SchedulerEvent seriesWithExceptions()
{
    SchedulerEvent series;
    series.caption = QStringLiteral("例外很多的系列");
    series.start = at(QDate(1900, 1, 1), 9 * 60);
    series.finish = at(QDate(1900, 1, 1), 10 * 60);
    series.type = SchedulerEventType::Pattern;
    series.recurrenceInfo = megabyteOfExceptions();
    return series;
}

void BM_PostASeriesWithAMegabyteOfExceptions(benchmark::State &state)
{
    const SchedulerEvent series = seriesWithExceptions();
    for (auto _ : state) {
        SchedulerEventModel model;
        // post takes a non-const reference and writes an id into an event without one, so each run
        // posts a copy and the series stays as built.
        SchedulerEvent posted = series;
        model.post(posted);
        benchmark::DoNotOptimize(model.events().constData());
    }
}
BENCHMARK(BM_PostASeriesWithAMegabyteOfExceptions)->Unit(benchmark::kMillisecond);

void BM_MonthOfASeriesWithAMegabyteOfExceptions(benchmark::State &state)
{
    SchedulerEventModel model;
    SchedulerEvent series = seriesWithExceptions();
    model.post(series);
    // The exceptions run into 2109; this month lies among them.
    const QDate month(2024, 1, 1);
    qsizetype shown = 0;
    for (auto _ : state) {
        shown = model.eventsIn(at(month, 0), at(month.addMonths(1), 0)).size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_MonthOfASeriesWithAMegabyteOfExceptions)->Unit(benchmark::kMillisecond);

} // namespace
