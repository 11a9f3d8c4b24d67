// The calendar feed reader on hostile answers of 100,000 attributes (about
// 1.1 MB): all in one element, which the reader refuses before the XML parser
// (that checks each attribute against those before it) sees it, and spread
// over 400 elements at the limit of 250, which it reads. Each must take under
// 0.1 s ("ratio" is the time over that target).

#include "GCalendarClient.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double kTargetSeconds = 0.1;

// One entry holding elements elements of perElement attributes each.
QByteArray feedWithAttributes(int elements, int perElement)
{
    QByteArray body;
    for (int e = 0; e < elements; ++e) {
        body += "<x";
        for (int i = 0; i < perElement; ++i)
            body += " a" + QByteArray::number(i) + "='v'";
        body += "/>";
    }
    return "<?xml version='1.0' encoding='UTF-8'?><feed xmlns='http://www.w3.org/2005/Atom'><entry><id>e1</id>"
        + body + "</entry></feed>";
}

void readFeed(benchmark::State &state, int elements, int perElement, bool refused)
{
    const QByteArray feed = feedWithAttributes(elements, perElement);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QStringList entries;
        QString error;
        const bool read = SplitGCalendarEntries(feed, entries, &error);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (read == refused)
            state.SkipWithError(refused ? "the element was not refused" : qPrintable(error));
        benchmark::DoNotOptimize(entries);
    }
    state.counters["bytes"] = double(feed.size());
    state.counters["target_s"] = kTargetSeconds;
    state.counters["ratio"] = seconds / double(state.iterations()) / kTargetSeconds;
}

void BM_FeedWith100000AttributesInOneElement(benchmark::State &state)
{
    readFeed(state, 1, 100000, true);
}
BENCHMARK(BM_FeedWith100000AttributesInOneElement)->Unit(benchmark::kMillisecond);

void BM_FeedWith100000AttributesIn400Elements(benchmark::State &state)
{
    readFeed(state, 400, 250, false);
}
BENCHMARK(BM_FeedWith100000AttributesIn400Elements)->Unit(benchmark::kMillisecond);

} // namespace
