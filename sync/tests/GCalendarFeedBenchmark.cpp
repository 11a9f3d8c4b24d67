// The calendar feed reader on a hostile answer: one element with 100,000
// attributes (1.1 MB). The XML parser checks each attribute against those
// before it, so the reader refuses such an element before it parses; the
// refusal must take under 0.1 s ("ratio" is the time over that target).

#include "GCalendarClient.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double kTargetSeconds = 0.1;

QByteArray feedWithAttributes(int count)
{
    QByteArray element = "<x";
    for (int i = 0; i < count; ++i)
        element += " a" + QByteArray::number(i) + "='v'";
    element += "/>";
    return "<?xml version='1.0' encoding='UTF-8'?><feed xmlns='http://www.w3.org/2005/Atom'><entry><id>e1</id>"
        + element + "</entry></feed>";
}

void BM_FeedWith100000Attributes(benchmark::State &state)
{
    const QByteArray feed = feedWithAttributes(100000);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QStringList entries;
        QString error;
        const bool read = SplitGCalendarEntries(feed, entries, &error);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (read || error.isEmpty())
            state.SkipWithError("the element was not refused");
        benchmark::DoNotOptimize(entries);
    }
    state.counters["bytes"] = double(feed.size());
    state.counters["target_s"] = kTargetSeconds;
    state.counters["ratio"] = seconds / double(state.iterations()) / kTargetSeconds;
}
BENCHMARK(BM_FeedWith100000Attributes)->Unit(benchmark::kMillisecond);

} // namespace
