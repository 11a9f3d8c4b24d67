/*
 * Asks for running programs to be closed and waits for them to go, in a loop that ends with a
 * refusal or with neither running. Everything it does to the outside goes through the Services
 * callbacks, all of which must be set, since calling an empty std::function throws.
 */
#include "ProgramCloser.h"

const QString ProgramCloser::kSidebarQuestion = QStringLiteral("侧边栏正在运行，升级需要关闭侧边栏，是否自动关闭");
const QString ProgramCloser::kMainQuestion = QStringLiteral("操作台正在运行，升级需要关闭操作台，是否自动关闭");
const QString ProgramCloser::kSidebarClass = QStringLiteral("TFmSidebar");
const QString ProgramCloser::kMainClass = QStringLiteral("TFmOperatotMain");
const QString ProgramCloser::kSidebarMutex = QStringLiteral("JovTime-Sidebar-1.0");
const QString ProgramCloser::kMainMutex = QStringLiteral("JovTime-Operator-1.0");

bool ProgramCloser::CloseRunningPrograms(const Services &services)
{
    using P = Program;
    // Waits until none of the programs still runs, five seconds at most.
    const auto waitUntilGone = [&services](bool sidebar, bool main) {
        // Reaching the deadline is no error here: the check at the end of the pass finds the
        // program still running and starts another round.
        const qint64 deadline = services.now() + kWaitMs;
        while (((sidebar && services.isRunning(P::Sidebar)) || (main && services.isRunning(P::Main)))
               && services.now() < deadline)
            services.pause(kPollMs);
    };
    for (;;) {
        if (services.isRunning(P::Sidebar)) {
            if (!services.askClose(P::Sidebar))
                return true;
            services.sendClose(P::Sidebar);
            // The sidebar takes the main program down with it.
            waitUntilGone(true, services.isRunning(P::Main));
        }
        if (services.isRunning(P::Main)) {
            if (!services.askClose(P::Main))
                return true;
            services.sendClose(P::Main);
            waitUntilGone(false, true);
        }
        if (!services.isRunning(P::Sidebar) && !services.isRunning(P::Main))
            return false;
    }
}
