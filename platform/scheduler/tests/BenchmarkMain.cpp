// The benchmarks run as the programs do: with the local zone named in TZ.
#include "LocalTimeZone.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    LocalTimeZone::nameInEnvironment();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
