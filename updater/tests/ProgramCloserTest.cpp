/*
 * Drives CloseRunningPrograms() against a simulated pair of programs, so waits of several seconds
 * take no real time. FakeWorld supplies the services: questions and close messages go into a log,
 * close messages set the time at which a program ends, and pause() moves the clock on. Each case
 * compares the returned refusal, the log and the final clock value, which together fix what was
 * asked, in what order and how long was waited.
 */
#include "ProgramCloser.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <limits>

namespace {

// Adding a delay to this value would overflow, so services() tests for it before each sum.
constexpr qint64 kNever = std::numeric_limits<qint64>::max();

// Two programs on a clock of their own. A program runs until its end time;
// the close message ends it after a delay (never when it ignores it), and
// the sidebar's end takes the main program down a little later.
struct FakeWorld
{
    qint64 now = 0;
    qint64 sidebarEnd = kNever;
    qint64 mainEnd = kNever;
    qint64 sidebarCloseDelay = kNever;
    qint64 mainCloseDelay = kNever;
    qint64 mainFollowsSidebar = kNever; // after the sidebar's end
    std::deque<bool> answers;
    QStringList log;

    // The lambdas hold a pointer to this object, so it must outlive the services and must not be
    // copied in their place.
    ProgramCloser::Services services()
    {
        ProgramCloser::Services s;
        s.isRunning = [this](ProgramCloser::Program p) {
            // A program no longer runs at its end time itself, so an end of 0 means it was not
            // running from the start.
            return now < (p == ProgramCloser::Program::Sidebar ? sidebarEnd : mainEnd);
        };
        s.askClose = [this](ProgramCloser::Program p) {
            log << QStringLiteral("ask %1 at %2").arg(name(p)).arg(now);
            // A question the case did not expect gets a No, which ends the run instead of looping,
            // and the log shows the extra question.
            if (answers.empty())
                return false;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        s.sendClose = [this](ProgramCloser::Program p) {
            log << QStringLiteral("close %1").arg(name(p));
            if (p == ProgramCloser::Program::Sidebar) {
                if (sidebarCloseDelay != kNever) {
                    // The minimum keeps an earlier end, so a second close message cannot prolong a
                    // program. In the case with 800 and 700, a message at 0 ends the sidebar at
                    // 800 and the main program at 1500.
                    sidebarEnd = std::min(sidebarEnd, now + sidebarCloseDelay);
                    if (mainFollowsSidebar != kNever)
                        mainEnd = std::min(mainEnd, sidebarEnd + mainFollowsSidebar);
                }
            } else if (mainCloseDelay != kNever) {
                mainEnd = std::min(mainEnd, now + mainCloseDelay);
            }
        };
        s.now = [this] { return now; };
        // This is the only thing that moves the clock; a loop that waited without pausing would
        // never end here.
        s.pause = [this](int ms) { now += ms; };
        return s;
    }

    static QString name(ProgramCloser::Program p)
    {
        return p == ProgramCloser::Program::Sidebar ? QStringLiteral("sidebar") : QStringLiteral("main");
    }
};

} // namespace

// Every pass asks about what runs, sends the close message and watches the
// programs go; the update goes on only once neither runs, and a No or Cancel
// stops it.
TEST(ProgramCloser, ClosesWhatRunsAndGoesOnOnlyWhenBothAreGone)
{
    struct Case
    {
        const char *what;
        FakeWorld world;
        // The expected return value: true means the user declined and the update must stop.
        bool refused;
        QStringList log;
        qint64 endsAt;
    };
    const auto world = [](auto change) {
        FakeWorld w;
        change(w);
        return w;
    };
    const Case cases[] = {
        {"nothing runs",
         world([](FakeWorld &w) {
             w.sidebarEnd = 0;
             w.mainEnd = 0;
         }),
         false, {}, 0},
        {"only the sidebar: one question, then on as soon as it is gone",
         world([](FakeWorld &w) {
             w.mainEnd = 0;
             w.sidebarCloseDelay = 1200;
             w.answers = {true};
         }),
         false, {QStringLiteral("ask sidebar at 0"), QStringLiteral("close sidebar")}, 1200},
        {"both: the sidebar takes the main program down, no second question",
         world([](FakeWorld &w) {
             w.sidebarCloseDelay = 800;
             w.mainFollowsSidebar = 700;
             w.answers = {true};
         }),
         false, {QStringLiteral("ask sidebar at 0"), QStringLiteral("close sidebar")}, 1500},
        {"both: the main program stays after the sidebar, so it is asked about",
         world([](FakeWorld &w) {
             // The sidebar is gone at 300, but nothing takes the main program down, so the wait
             // runs out at 5000. The main program is then asked about and ends 400 later, at 5400.
             w.sidebarCloseDelay = 300;
             w.mainCloseDelay = 400;
             w.answers = {true, true};
         }),
         false,
         {QStringLiteral("ask sidebar at 0"), QStringLiteral("close sidebar"), QStringLiteral("ask main at 5000"),
          QStringLiteral("close main")},
         5400},
        {"only the main program, which closes on the message",
         world([](FakeWorld &w) {
             w.sidebarEnd = 0;
             w.mainCloseDelay = 300;
             w.answers = {true};
         }),
         false, {QStringLiteral("ask main at 0"), QStringLiteral("close main")}, 300},
        {"only the main program, still there after the wait: asked again, not run over",
         world([](FakeWorld &w) {
             w.sidebarEnd = 0;
             // The close message has no effect here because mainCloseDelay stays at kNever. The
             // first wait ends at 5000, the second question follows, and the program is gone at
             // 6500 during the second wait.
             w.mainEnd = 6500; // the user closes it by hand
             w.answers = {true, true};
         }),
         false,
         {QStringLiteral("ask main at 0"), QStringLiteral("close main"), QStringLiteral("ask main at 5000"),
          QStringLiteral("close main")},
         6500},
        {"only the main program, still there, then Cancel",
         world([](FakeWorld &w) {
             w.sidebarEnd = 0;
             w.answers = {true, false};
         }),
         true, {QStringLiteral("ask main at 0"), QStringLiteral("close main"), QStringLiteral("ask main at 5000")}, 5000},
        {"No to the sidebar",
         world([](FakeWorld &w) { w.answers = {false}; }), true, {QStringLiteral("ask sidebar at 0")}, 0},
        {"Cancel to the main program",
         world([](FakeWorld &w) {
             w.sidebarEnd = 0;
             w.answers = {false};
         }),
         true, {QStringLiteral("ask main at 0")}, 0},
    };
    for (const Case &c : cases) {
        // A copy, since the run changes the clock, the answers and the log; services() is then
        // bound to this copy.
        FakeWorld w = c.world;
        EXPECT_EQ(ProgramCloser::CloseRunningPrograms(w.services()), c.refused) << c.what;
        EXPECT_EQ(w.log, c.log) << c.what << ": " << qPrintable(w.log.join(QStringLiteral(" | ")));
        EXPECT_EQ(w.now, c.endsAt) << c.what;
    }
}
