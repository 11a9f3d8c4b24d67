#pragma once

#include "IIdleSource.h"

#include <functional>
#include <memory>

// The rest reminder from start to end: one instance per user (the named
// mutex "JovTime-Hearth"; a second start ends at once, without a window or a
// message), then the main form and the message loop until WM_REST_CLOSE.
class RestReminderStartup
{
public:
    static constexpr const char *kMutex = "JovTime-Hearth";

    using IdleSourceFactory = std::function<std::unique_ptr<IIdleSource>()>;
    using MessageLoop = std::function<int()>;

    // The process's exit code.
    static int Run(const IdleSourceFactory &createIdleSource, const MessageLoop &runMessageLoop);

    // The X screen-saver extension on an X display, else the desktop's idle
    // service on the session bus, else none.
    static std::unique_ptr<IIdleSource> standardIdleSource();
};
