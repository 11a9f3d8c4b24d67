#pragma once

// What a user waits for the first time: a piece of work run once in a new
// process of the benchmark program, so that nothing it allocates, maps or
// reads has been warmed by an earlier run.
//
// The parent registers a benchmark that calls runFresh(); the program's new
// process sees "--fresh=<name>" on its command line, runs the work of that
// name once, prints its time and the process's peak memory and ends.

#include <QStringList>

#include <benchmark/benchmark.h>

#include <functional>

namespace FreshProcess {

// The work of a new process: args are the ones given to runFresh. It returns
// the seconds the user waits (it times itself, leaving out the set-up that is
// not part of the wait).
using Work = std::function<double(const QStringList &args)>;

void define(const char *name, Work work);

// In main, after the application is made: when this process was started for
// a piece of work, runs it, prints the result and returns true (main then
// returns 0).
bool runIfAsked(int argc, char **argv);

// One new process for the work of that name, its seconds and its peak
// resident memory in KiB; false with the reason in error when it failed.
bool runOnce(const char *name, const QStringList &args, double &seconds, long &peakKb, QString &error);

// One new process for the work of that name: its time becomes the
// iteration's (manual time); "peak_MB" is the process's peak resident memory
// (VmHWM).
void runFresh(benchmark::State &state, const char *name, const QStringList &args = {});

// Elapsed seconds since start, for the work's own timing.
double secondsSince(qint64 startNs);
qint64 nowNs();

} // namespace FreshProcess
