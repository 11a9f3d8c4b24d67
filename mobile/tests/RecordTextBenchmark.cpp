// Reading the device record text at the sizes a hostile peer can send:
//   build-rel/bench/mobile_bench
// Goal: a 1.8 MB record of 300,000 separators read in under 0.1 s.
#include "DeviceRecordText.h"

#include <benchmark/benchmark.h>

namespace {

// 300,000 separators in 1.8 MB (UTF-16): segments without "=" between two
// fields, the shape that made each segment search to the end.
QString separators()
{
    return QStringLiteral("Oid=1|&|") + QStringLiteral("|&|").repeated(299998) + QStringLiteral("subject=开会|&|");
}

// The same count of real fields, escaped values among them, as a reply.
QString fields()
{
    DeviceRecord record;
    record.append("Oid", "1");
    for (int i = 0; i < 999; ++i)
        record.append(QStringLiteral("Body%1").arg(i), QStringLiteral("a|b\\c"));
    QList<DeviceRecord> records(300, record);
    return DeviceRecordText::writeReply(records);
}

void BM_RecordOf300000Separators(benchmark::State &state)
{
    const QString text = separators();
    qsizetype fieldsRead = 0;
    for (auto _ : state) {
        const std::optional<DeviceRecord> record = DeviceRecordText::tryReadRecord(text);
        fieldsRead = record ? record->segments().size() : -1;
        benchmark::DoNotOptimize(fieldsRead);
    }
    state.counters["bytes"] = double(text.size() * 2);
    state.counters["fields"] = double(fieldsRead);
}
BENCHMARK(BM_RecordOf300000Separators)->Unit(benchmark::kMillisecond);

void BM_ReplyOf300000Fields(benchmark::State &state)
{
    const QString text = fields();
    qsizetype records = 0;
    for (auto _ : state) {
        const auto reply = DeviceRecordText::readReply(text, "Oid");
        records = reply ? reply->size() : -1;
        benchmark::DoNotOptimize(records);
    }
    state.counters["bytes"] = double(text.size() * 2);
    state.counters["records"] = double(records);
}
BENCHMARK(BM_ReplyOf300000Fields)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
