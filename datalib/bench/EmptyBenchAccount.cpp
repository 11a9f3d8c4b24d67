#include "EmptyBenchAccount.h"

#include "AppFolders.h"
#include "account/DataFolders.h"
#include "schema/AccountSchema.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

EmptyBenchAccount::EmptyBenchAccount()
{
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    AppFolders::reset();
    const QString folder = QDir(home.path()).filePath(QStringLiteral("bench"));
    QString error;
    if (!DataFolders::makeFolder(folder) || !AccountSchema::createDatabases(folder, error)
        || !dm.OpenDataFolder(folder)) {
        std::fprintf(stderr, "no account: %s\n", qPrintable(error));
        std::abort();
    }
}

int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TDM::instance().CloseDatabase();
    benchmark::Shutdown();
    return 0;
}
