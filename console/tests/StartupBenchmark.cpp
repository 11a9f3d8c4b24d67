// The start of the main program on an account of 100,000 to-do items and as
// many tasks, and on an empty one, in a new process each time as a user meets
// it: from the start-up until the first view is idle, with the process's peak
// memory.
#include "BenchAccount.h"
#include "FreshProcess.h"
#include "OperatorStartup.h"
#include "TFmOperatotMain.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int kItems = 100000;

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The main program's start-up as it runs for a user, with the account's
// folder for the login, no sidebar and no reminder pop-ups: from the start of
// the start-up until the message loop first waits for the user.
double startToIdle(const QStringList &args)
{
    if (args.isEmpty())
        qFatal("no account");
    const QString folder = args.first();
    OperatorStartup::Environment env = OperatorStartup::Environment::standard();
    env.createDataInterface = [] { return static_cast<IDataInterface *>(&TDM::instance()); };
    env.login = [folder](IDataInterface &data) { return data.OpenDataFolder(folder); };
    env.startProgram = [](const QString &) { return true; };
    env.showRunningWindow = [] { return true; };
    env.createRemindDisplay = nullptr;
    const qint64 start = FreshProcess::nowNs();
    // The end of the last stretch of work of the message loop: the loop
    // waits again after more than a few milliseconds of the thread's time.
    // It is watched for a few seconds, far longer than the start takes.
    double idle = -1;
    env.runMessageLoop = [&](TFmOperatotMain &window) {
        window.ShowMain();
        idle = FreshProcess::secondsSince(start);
        qint64 worked = threadCpuNs();
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp, [&] {
            const qint64 now = threadCpuNs();
            if (now - worked > 5'000'000)
                idle = FreshProcess::secondsSince(start);
            worked = now;
        });
        QTimer::singleShot(4000, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    };
    OperatorStartup startup(env);
    startup.Run({QStringLiteral("Corvane"), QStringLiteral("-Widget")});
    if (idle < 0)
        qFatal("the main program did not start");
    return idle;
}

void BM_StartToIdle(benchmark::State &state)
{
    static BenchAccount empty(0);
    static BenchAccount generated(kItems);
    FreshProcess::runFresh(state, "StartToIdle", {state.range(0) == 0 ? empty.folder() : generated.folder()});
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    FreshProcess::define("StartToIdle", startToIdle);
    if (FreshProcess::runIfAsked(argc, argv)) {
        TDM::instance().CloseDatabase();
        return 0;
    }
    benchmark::RegisterBenchmark("BM_StartToIdle", BM_StartToIdle)
        ->Arg(0)
        ->Arg(kItems)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TDM::instance().CloseDatabase();
    benchmark::Shutdown();
    return 0;
}
