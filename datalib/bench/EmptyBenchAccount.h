#pragma once

// A new, empty account opened in the process's data module, for the
// benchmarks that fill it through the data interface.

#include "TDM.h"

#include <QTemporaryDir>

struct EmptyBenchAccount
{
    // Makes the account in a temporary home folder and opens it; aborts with
    // the reason when it cannot be made.
    EmptyBenchAccount();
    EmptyBenchAccount(const EmptyBenchAccount &) = delete;
    EmptyBenchAccount &operator=(const EmptyBenchAccount &) = delete;

    QTemporaryDir home;
    TDM &dm = TDM::instance();
};

// Runs the benchmarks the command line names, then closes the database; the
// caller has made the application.
int runBenchmarks(int &argc, char **argv);
