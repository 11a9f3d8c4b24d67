#include "FreshProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <string>

namespace FreshProcess {

namespace {

std::map<std::string, Work> &works()
{
    static std::map<std::string, Work> all;
    return all;
}

constexpr const char kFlag[] = "--fresh=";

// The process's peak resident memory in KiB. Not getrusage's ru_maxrss: Linux
// carries that over from the forked copy of the parent that the new program
// replaced, so it is never below the parent's size.
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

void define(const char *name, Work work)
{
    works()[name] = std::move(work);
}

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double secondsSince(qint64 startNs)
{
    return double(nowNs() - startNs) / 1e9;
}

bool runIfAsked(int argc, char **argv)
{
    if (argc < 2 || std::strncmp(argv[1], kFlag, sizeof(kFlag) - 1) != 0)
        return false;
    const std::string name = argv[1] + sizeof(kFlag) - 1;
    const auto work = works().find(name);
    if (work == works().end()) {
        std::fprintf(stderr, "no work named %s\n", name.c_str());
        std::exit(2);
    }
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const double seconds = work->second(args);
    std::printf("fresh %.6f %ld\n", seconds, peakResidentKb());
    std::fflush(stdout);
    return true;
}

bool runOnce(const char *name, const QStringList &args, double &seconds, long &peakKb, QString &error)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::fromLatin1(kFlag) + QString::fromLatin1(name)} + args);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        error = QStringLiteral("the new process failed");
        return false;
    }
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.lastIndexOf("fresh ");
    if (at < 0 || std::sscanf(out.constData() + at, "fresh %lf %ld", &seconds, &peakKb) != 2) {
        error = QStringLiteral("the new process gave no result");
        return false;
    }
    return true;
}

void runFresh(benchmark::State &state, const char *name, const QStringList &args)
{
    double peakKb = 0;
    for (auto _ : state) {
        double seconds = 0;
        long rss = 0;
        QString error;
        if (!runOnce(name, args, seconds, rss, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
        peakKb = std::max(peakKb, double(rss));
    }
    state.counters["peak_MB"] = peakKb / 1024.0;
}

} // namespace FreshProcess
