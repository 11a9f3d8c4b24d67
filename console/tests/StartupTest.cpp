/*
 * Runs OperatorStartup with its outside world replaced by hooks and judges it by the order of the
 * calls it leaves behind. The hooks and the fake data interface write to the same list, so one
 * comparison of data.calls proves how start-up, login, message loop and shutdown follow each
 * other. What exists only while the program runs is sampled inside the message loop hook and
 * checked after Run returns. The named mutexes and the IPC channel are real, which lets the tests
 * play a second instance, the sidebar or the updater from within one process.
 */
#include "ConsoleTestSupport.h"

#include "IpcClient.h"
#include "IpcEndpoint.h"
#include "LumaroApplication.h"
#include "Messages.h"
#include "NamedMutex.h"
#include "OperatorStartup.h"
#include "PublicFunc.h"
#include "ScriptedMessageService.h"
#include "TDMRemind.h"
#include "IRemindDisplay.h"
#include "TFmOperatotMain.h"
#include "TFmShowRemind.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QDir>
#include <QFile>

namespace {

// The hooks capture this, so an OperatorStartup made from environment() must not outlive the
// fixture. Its fields are both the script of a run (loginResult, sidebarGrants) and its record
// (the samples, counters and started programs).
class StartupTest : public ConsoleTest
{
protected:
    // A start-up whose outside world is this test: the fake data interface,
    // a login that answers `loginResult`, a message loop that returns at once.
    OperatorStartup::Environment environment()
    {
        // Built from an empty Environment and not from standard(), so that a run meets the hooks
        // set here. A test that needs a real hook copies that single one from standard().
        OperatorStartup::Environment env;
        env.createDataInterface = [this] {
            data.calls << QStringLiteral("CreateDM");
            return &data;
        };
        env.login = [this](IDataInterface &) {
            data.calls << QStringLiteral("login");
            // A refused login leaves the connected flag as the test set it, so a test can pretend
            // that the dialog had already opened an account.
            if (loginResult)
                data.connected = true;
            return loginResult;
        };
        env.runMessageLoop = [this](TFmOperatotMain &window) {
            data.calls << QStringLiteral("loop");
            // These samples must be taken here, while Run is still inside the loop: the mutex and
            // the preview host are gone once it returns.
            mainWindowSeen = LumaroApplication::viewHost() == &window;
            TDMRemind *engine = window.remindEngine();
            // Waiting means that the first timer is running, the scheduler has loaded nothing yet,
            // and the engine holds the very display the hook below handed out. Without an engine
            // the sample is false.
            remindEngineWaiting = engine && engine->tmrInit().isActive() && !engine->scheduler().IsLoaded()
                && engine->display() == createdDisplay;
            operatorRunning = NamedMutex::isRunning(QString::fromLatin1(OperatorStartup::kOperatorMutex));
            previewHostSeen = TFmShowRemind::previewHost() != nullptr;
        };
        env.startProgram = [this](const QString &program) {
            started << program;
            return true;
        };
        env.showRunningWindow = [this] {
            ++runningWindowShown;
            return true;
        };
        env.sidebarGrantsLogin = [this] {
            data.calls << QStringLiteral("ask sidebar");
            return sidebarGrants;
        };
        // No file exists under this path until a test creates one, so by default the sidebar
        // counts as missing.
        env.sidebarProgram = currentTestHome() + QStringLiteral("/Sivane");
        env.createRemindDisplay = [this]() -> std::unique_ptr<IRemindDisplay> {
            auto display = std::make_unique<SilentDisplay>();
            // Ownership goes to the caller; the raw pointer is kept only to compare identities in
            // the message loop hook and is never dereferenced.
            createdDisplay = display.get();
            return display;
        };
        return env;
    }

    // The first entry stands for the program's own name, which the switch test below shows is not
    // searched; the switch has to come after it.
    static const QStringList kWidget;
    FakeDataInterface data;
    ScriptedMessageService boxes;
    bool loginResult = true;
    bool sidebarGrants = false;
    // Pop-ups and music do nothing, so a reminder can neither open a window nor make a sound
    // during a test.
    struct SilentDisplay : IRemindDisplay
    {
        void ShowPopup(const QString &, int, const QString &, const QString &) override {}
        void PlayMusic(const QString &) override {}
        void StopMusic() override {}
    };
    IRemindDisplay *createdDisplay = nullptr;
    bool remindEngineWaiting = false;
    bool mainWindowSeen = false;
    bool operatorRunning = false;
    bool previewHostSeen = false;
    int runningWindowShown = 0;
    QStringList started;
};

const QStringList StartupTest::kWidget{QStringLiteral("Corvane"), QStringLiteral("-Widget")};

} // namespace

// The cases fix the rule from both sides: the switch may stand after other arguments, as in "-x
// -Widget", but must match as a whole word, so "-Widgets" does not count.
TEST(StartupSwitch, WidgetIsASwitchInAnyLetterCaseWithDashSlashOrBare)
{
    const struct
    {
        QStringList arguments;
        bool expected;
    } cases[] = {
        {{"Corvane", "-Widget"}, true}, {{"Corvane", "/widget"}, true}, {{"Corvane", "WIDGET"}, true},
        {{"Corvane", "-x", "-Widget"}, true}, {{"Corvane"}, false}, {{"Corvane", "-Widgets"}, false},
        {{"Widget"}, false}, // the program's own name is no argument
    };
    for (const auto &c : cases)
        EXPECT_EQ(OperatorStartup::HasSwitch(c.arguments, QStringLiteral("Widget")), c.expected) << c.arguments.join(' ').toStdString();
}

TEST_F(StartupTest, ALoggedInRunMarksTheAccountOpenThenCleanlyClosed)
{
    // SetCheckClose(false) has to come before the loop and SetCheckClose(true) after it, while the
    // account is still connected. A run that breaks off in between therefore leaves the account
    // marked open.
    OperatorStartup startup(environment());
    EXPECT_EQ(startup.Run(kWidget), 0);

    // Due items are made after the upgrade and before the main window.
    EXPECT_EQ(data.calls, (QStringList{"CreateDM", "ask sidebar", "login", "UpgradeSchema", "GenerateAutoNotePapers",
                                       "SetExceptionHandler", "SetCheckClose(false)", "loop", "IsConnected",
                                       "SetCheckClose(true)", "IsConnected", "CloseDatabase"}));
    EXPECT_TRUE(mainWindowSeen);
    EXPECT_TRUE(operatorRunning);
    // The reminder engine runs beside the window, with its own display host,
    // and loads nothing before its first timer.
    EXPECT_TRUE(remindEngineWaiting);
    EXPECT_TRUE(previewHostSeen) << "the reminder dialogs' previews have their host while the program runs";
    // The startup object is still in scope here, so it is Run itself, and not the destructor, that
    // must have removed the preview host and released the mutex.
    EXPECT_EQ(TFmShowRemind::previewHost(), nullptr);
    EXPECT_FALSE(NamedMutex::isRunning(QString::fromLatin1(OperatorStartup::kOperatorMutex)));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// The sidebar's notice of its end and the updater's close message, sent to
// the real main window while its message loop runs: the window saves and
// closes, the loop ends, and the account is marked closed cleanly.
TEST_F(StartupTest, TheSidebarsAndTheUpdatersCloseMessagesEndTheProgramWithTheAccountClosed)
{
    const struct
    {
        const char *sender;
        int message;
    } cases[] = {{"sidebar", WM_SIDEBAR_CLOSED}, {"updater", WM_SIDEBAR_CLOSE}};
    for (const auto &c : cases) {
        // Both rounds share one fixture. Without this reset the search for "loop" further down
        // would find the first round's entry and compare the calls of both rounds together.
        data.calls.clear();
        data.connected = false;
        bool stuck = false;
        bool delivered = false;
        OperatorStartup::Environment env = environment();
        env.runMessageLoop = [&](TFmOperatotMain &window) {
            data.calls << QStringLiteral("loop");
            window.show();
            // The window is addressed by its channel name, as another process would do it, and not
            // through the pointer at hand.
            delivered = IpcClient::post(QString::fromLatin1(TFmOperatotMain::kWindowClass), {c.message, 0, 0});
            // A window that ignores the message would keep exec running for ever. After 20 seconds
            // the guard ends the loop and sets stuck, so the test fails instead of hanging. The
            // timer is local to the hook and cannot fire into the next round.
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, qApp, [&stuck] {
                stuck = true;
                QCoreApplication::quit();
            });
            guard.start(20000);
            QApplication::exec();
            // This entry separates the end of the loop from what follows, which proves that the
            // account is marked closed only after exec has returned.
            data.calls << QStringLiteral("loop ended");
        };
        OperatorStartup startup(env);
        EXPECT_EQ(startup.Run(kWidget), 0) << c.sender;
        EXPECT_TRUE(delivered) << c.sender;
        EXPECT_FALSE(stuck) << c.sender << ": the main program did not end";
        EXPECT_EQ(data.calls.mid(data.calls.indexOf(QStringLiteral("loop"))),
                  (QStringList{"loop", "loop ended", "IsConnected", "SetCheckClose(true)", "IsConnected", "CloseDatabase"}))
            << c.sender;
        EXPECT_FALSE(data.connected) << c.sender;
        EXPECT_FALSE(NamedMutex::isRunning(QString::fromLatin1(OperatorStartup::kOperatorMutex))) << c.sender;
    }
}

TEST_F(StartupTest, AFailedLoginMarksNothingAndLeavesNoAccountOpen)
{
    loginResult = false;
    data.connected = true; // the login dialog tried an account
    OperatorStartup startup(environment());
    EXPECT_EQ(startup.Run(kWidget), 0);

    // The account the dialog had tried is closed again, although no main window ran and no mark
    // was written.
    EXPECT_EQ(data.calls, (QStringList{"CreateDM", "ask sidebar", "login", "IsConnected", "IsConnected", "CloseDatabase"}));
    // The calls are joined into one string because contains on the list compares whole entries;
    // this way both SetCheckClose(false) and SetCheckClose(true) would be found.
    EXPECT_FALSE(data.calls.join(' ').contains(QStringLiteral("SetCheckClose")));
    EXPECT_FALSE(NamedMutex::isRunning(QString::fromLatin1(OperatorStartup::kOperatorMutex)));
}

TEST_F(StartupTest, WithTheSidebarsTokenTheLastUsersAccountOpensWithoutLogin)
{
    sidebarGrants = true;
    const QString folder = currentTestHome() + QStringLiteral("/Data/张三/");
    QDir().mkpath(folder);
    // The way to the account goes from the last user's name to that user's folder, so both are
    // stored, and the fake must also list the folder as one it can open.
    SetUserDataPath(QStringLiteral("张三"), folder);
    SetLastUserName(QStringLiteral("张三"));
    data.openableFolders << folder;

    OperatorStartup startup(environment());
    startup.Run(kWidget);
    EXPECT_EQ(data.calls.mid(0, 5), (QStringList{"CreateDM", "ask sidebar", "OpenDataFolder " + folder, "UpgradeSchema",
                                                 "GenerateAutoNotePapers"}));
    EXPECT_FALSE(data.calls.contains(QStringLiteral("login")));
    EXPECT_TRUE(data.calls.contains(QStringLiteral("SetCheckClose(true)")));
}

TEST_F(StartupTest, WithTheSidebarsTokenAMissingAccountIsNamedAndNothingIsMarked)
{
    sidebarGrants = true;
    // Only the name is stored, with no folder and nothing the fake could open, so opening the
    // account fails and the box has to name the user.
    SetLastUserName(QStringLiteral("张三"));

    OperatorStartup startup(environment());
    startup.Run(kWidget);
    EXPECT_EQ(boxes.texts(), QStringList{"连接数据库失败，请确认帐户[张三]是否存在"});
    EXPECT_FALSE(data.calls.contains(QStringLiteral("login")));
    EXPECT_FALSE(data.calls.contains(QStringLiteral("loop")));
    EXPECT_FALSE(data.calls.join(' ').contains(QStringLiteral("SetCheckClose")));
}

// The sidebar's lock file, even held by a live process, opens nothing: only
// the running sidebar's token does, asked over its channel.
TEST_F(StartupTest, AHeldSidebarLockWithoutTheSidebarsTokenStillAsksForTheLogin)
{
    NamedMutex sidebar(QString::fromLatin1(OperatorStartup::kSidebarMutex));
    ASSERT_TRUE(sidebar.tryCreate());
    const QString folder = currentTestHome() + QStringLiteral("/Data/张三/");
    QDir().mkpath(folder);
    SetUserDataPath(QStringLiteral("张三"), folder);
    SetLastUserName(QStringLiteral("张三"));
    data.openableFolders << folder;

    OperatorStartup::Environment env = environment();
    // The real hook replaces the scripted one and writes nothing to data.calls, which is why
    // "login" directly follows "CreateDM" in the expected list.
    env.sidebarGrantsLogin = OperatorStartup::Environment::standard().sidebarGrantsLogin;
    // The refused login ends the run early; the test only needs to see that the login was asked
    // for.
    loginResult = false;
    OperatorStartup startup(env);
    startup.Run(kWidget);
    EXPECT_EQ(data.calls.mid(0, 2), (QStringList{"CreateDM", "login"}));
    EXPECT_FALSE(data.calls.contains("OpenDataFolder " + folder));
}

TEST_F(StartupTest, ASecondInstanceIsRefusedWithoutTouchingTheData)
{
    // The mutex refuses a second owner even within one process, so holding it here is enough to
    // play the running program.
    NamedMutex first(QString::fromLatin1(OperatorStartup::kOperatorMutex));
    ASSERT_TRUE(first.tryCreate());

    OperatorStartup second(environment());
    EXPECT_EQ(second.Run(kWidget), 0);
    EXPECT_EQ(boxes.texts(), QStringList{"[Lumaro时间管理 操作台]已经启动，不能再次启动"});
    EXPECT_EQ(boxes.requests().first().caption, QStringLiteral("提示"));
    // The refusal comes before the data interface is created, so not even "CreateDM" may appear.
    EXPECT_TRUE(data.calls.isEmpty());
    // The refused instance must not release a mutex it does not own on its way out.
    EXPECT_TRUE(first.isOwned());
    EXPECT_EQ(runningWindowShown, 1);
}

TEST_F(StartupTest, ASecondStartAsksTheRunningProgramToShowItsWindowAfterTheBox)
{
    NamedMutex first(QString::fromLatin1(OperatorStartup::kOperatorMutex));
    ASSERT_TRUE(first.tryCreate());
    // Listening under the main window's channel name, this endpoint takes the place of the running
    // program's window.
    IpcEndpoint running(QString::fromLatin1(TFmOperatotMain::kWindowClass));
    QList<IpcMessage> received;
    running.setHandler([&](const IpcMessage &message) {
        received << message;
        return 1;
    });
    ASSERT_TRUE(running.listen()) << running.error().toStdString();

    OperatorStartup::Environment env = environment();
    // The starting value tells a hook that was never called from one called before the box, which
    // would leave an empty list.
    QStringList boxesBeforeShow{QStringLiteral("not asked")};
    env.showRunningWindow = [&, show = OperatorStartup::Environment::standard().showRunningWindow] {
        boxesBeforeShow = boxes.texts();
        return show();
    };
    OperatorStartup second(env);
    EXPECT_EQ(second.Run(kWidget), 0);
    EXPECT_EQ(boxesBeforeShow, QStringList{"[Lumaro时间管理 操作台]已经启动，不能再次启动"});

    // The message is received through this thread's event loop, so events are pumped in slices of
    // up to 20 ms until it arrives or 20 seconds have passed.
    const QDeadlineTimer deadline(20000);
    while (received.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received, (QList<IpcMessage>{{WM_OPERATOR_SHOW, 0, 0}}));
}

TEST_F(StartupTest, NothingIsAddedToTheTitlesOfTheProgramsWindows)
{
    OperatorStartup startup(environment());
    startup.Run(kWidget);
    // The window system adds the display name, when one is set, to every window title.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST_F(StartupTest, WithoutTheSwitchOnlyTheSidebarStartsOrTheUserLearnsWhyNot)
{
    OperatorStartup missing(environment());
    EXPECT_NE(missing.Run({QStringLiteral("Corvane")}), 0);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("找不到侧边栏程序")));
    EXPECT_TRUE(started.isEmpty());

    // An empty file is enough, because the start-up hook only records the path and launches
    // nothing.
    QFile sidebar(currentTestHome() + QStringLiteral("/Sivane"));
    ASSERT_TRUE(sidebar.open(QIODevice::WriteOnly));
    sidebar.close();
    OperatorStartup present(environment());
    EXPECT_EQ(present.Run({QStringLiteral("Corvane")}), 0);
    EXPECT_EQ(started, QStringList{currentTestHome() + QStringLiteral("/Sivane")});
    // Checked after both starts: without the switch neither of them may create the data interface.
    EXPECT_TRUE(data.calls.isEmpty());
}
