#pragma once

#include <QString>

#include <functional>

// Gets the sidebar and the main program out of the way before an update is
// put in place. In passes: a running sidebar is asked about (Yes/No) and sent
// WM_SIDEBAR_CLOSE, which also takes the main program and the rest reminder
// down; a main program still running is asked about (Retry/Cancel) and sent
// the same. After a close the programs are given up to five seconds to go,
// watched through their named mutexes, and the update goes on only when a
// new look finds neither running; otherwise another pass asks again. A No or
// Cancel is a refusal.
class ProgramCloser
{
public:
    enum class Program { Sidebar, Main };

    struct Services
    {
        std::function<bool(Program)> isRunning;
        // The question; true for Yes (sidebar) or Retry (main program).
        std::function<bool(Program)> askClose;
        std::function<void(Program)> sendClose;
        // Milliseconds on a steady clock, and a pause that lets them pass
        // (the event loop keeps running in it).
        std::function<qint64()> now;
        std::function<void(int ms)> pause;
    };

    static constexpr int kWaitMs = 5000;
    static constexpr int kPollMs = 100;

    // True when the user refused.
    static bool CloseRunningPrograms(const Services &services);

    static const QString kSidebarQuestion;
    static const QString kMainQuestion;
    // The class names the two programs listen under, and their mutexes.
    static const QString kSidebarClass;
    static const QString kMainClass;
    static const QString kSidebarMutex;
    static const QString kMainMutex;
};
