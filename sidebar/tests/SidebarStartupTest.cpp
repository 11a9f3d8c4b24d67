/*
 * Runs the sidebar's start-up with its outside world replaced by lambdas that note their calls in
 * one list, so a test can compare the whole sequence from the data interface and the login to the
 * other programs and the bar. The mutex and the message channel are not replaced. While the fake
 * bar runs, the fixture notes whether the mutex is held and the login grant armed, and duringBar
 * lets a test act at that moment, for example by asking the channel for the token.
 */
#include "ConsoleTestSupport.h"

#include "IpcClient.h"
#include "Messages.h"
#include "NamedMutex.h"
#include "PublicFunc.h"
#include "ScriptedMessageService.h"
#include "SidebarStartup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <future>

namespace {

class SidebarStartupTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        programs = currentTestHome() + QStringLiteral("/bin");
        QDir().mkpath(programs);
    }

    // An empty file is enough: the start-up looks whether the program is there, and the
    // startProgram lambda runs nothing.
    void install(const char *program)
    {
        QFile file(programs + QLatin1Char('/') + QLatin1String(program));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // A start-up whose outside world is this test.
    SidebarStartup::Environment environment()
    {
        SidebarStartup::Environment env;
        env.createDataInterface = [this] {
            data.calls << QStringLiteral("CreateDM");
            return &data;
        };
        env.login = [this](IDataInterface &) {
            data.calls << QStringLiteral("login");
            // A successful login leaves the interface connected, which later leads to
            // CloseDatabase, and the account remembered, which is the one a grant is meant for.
            if (loginResult) {
                data.connected = true;
                SetLastUserName(QStringLiteral("张三"));
            }
            return loginResult;
        };
        env.operatorRunning = [this] { return operatorRuns; };
        env.startProgram = [this](const QString &program, const QStringList &arguments) {
            data.calls << QStringLiteral("start ") + QFileInfo(program).fileName()
                    + (arguments.isEmpty() ? QString() : QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
            return true;
        };
        env.showRunningBar = [this] { data.calls << QStringLiteral("show running bar"); };
        // Takes the place of the bar's event loop, so what is noted here is the state while the
        // bar is up. After Run the mutex is free again.
        env.runBar = [this](SidebarStartup &startup) {
            data.calls << QStringLiteral("bar");
            grantArmed = startup.grant().isArmed();
            sidebarRunning = NamedMutex::isRunning(QString::fromLatin1(SidebarStartup::kSidebarMutex));
            if (duringBar)
                duringBar(startup);
            return 0;
        };
        env.programFolder = programs;
        return env;
    }

    FakeDataInterface data;
    ScriptedMessageService boxes;
    QString programs;
    bool loginResult = true;
    bool operatorRuns = false;
    bool grantArmed = false;
    bool sidebarRunning = false;
    std::function<void(SidebarStartup &)> duringBar;
};

TEST_F(SidebarStartupTest, AfterTheLoginTheAccountIsClosedAndTheMainProgramAndRestReminderStart)
{
    install("Corvane");
    install("Brevaro");
    SidebarStartup startup(environment());
    EXPECT_EQ(startup.Run(), 0);
    EXPECT_EQ(data.calls, (QStringList{"CreateDM", "login", "IsConnected", "CloseDatabase", "start Corvane -Widget",
                                       "start Brevaro", "bar"}));
    EXPECT_TRUE(grantArmed) << "the main program may open the account logged in to here";
    EXPECT_TRUE(sidebarRunning);
    EXPECT_FALSE(NamedMutex::isRunning(QString::fromLatin1(SidebarStartup::kSidebarMutex)));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SidebarStartupTest, WithTheMainProgramRunningThereIsNoLoginNoSecondMainProgramAndNoGrant)
{
    install("Corvane");
    install("Brevaro");
    operatorRuns = true;
    SidebarStartup startup(environment());
    startup.Run();
    // Without a login there is no connection, so IsConnected is asked but no CloseDatabase
    // follows.
    EXPECT_EQ(data.calls, (QStringList{"CreateDM", "IsConnected", "start Brevaro", "bar"}));
    EXPECT_FALSE(grantArmed);
}

TEST_F(SidebarStartupTest, ACancelledLoginEndsBeforeAnythingStarts)
{
    install("Corvane");
    install("Brevaro");
    loginResult = false;
    SidebarStartup startup(environment());
    EXPECT_EQ(startup.Run(), 0);
    // Cancelling is no error and Run returns 0, but neither the programs nor the bar come up and
    // the mutex is given back.
    EXPECT_EQ(data.calls, (QStringList{"CreateDM", "login", "IsConnected"}));
    EXPECT_FALSE(NamedMutex::isRunning(QString::fromLatin1(SidebarStartup::kSidebarMutex)));
}

TEST_F(SidebarStartupTest, MissingProgramsAreSkippedAndNoGrantWaitsForThem)
{
    SidebarStartup startup(environment());
    startup.Run();
    EXPECT_EQ(data.calls, (QStringList{"CreateDM", "login", "IsConnected", "CloseDatabase", "bar"}));
    // The login did take place, but with no main program to start there is nobody to use a grant.
    EXPECT_FALSE(grantArmed);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SidebarStartupTest, ASecondStartSaysSoAndAsksTheRunningBarToShow)
{
    NamedMutex first(QString::fromLatin1(SidebarStartup::kSidebarMutex));
    ASSERT_TRUE(first.tryCreate());
    SidebarStartup second(environment());
    EXPECT_EQ(second.Run(), 0);
    EXPECT_EQ(boxes.texts(), QStringList{"[Lumaro时间管理 侧边栏]已经启动，不能再次启动"});
    // The second start ends at the mutex, before a data interface is made.
    EXPECT_EQ(data.calls, QStringList{"show running bar"});
}

// What the main program does at its start, from another thread: ask the
// sidebar's channel for the token.
qint64 askForToken(QString *failure = nullptr)
{
    // The question comes from a second thread because this thread has to keep its event loop
    // running for the channel to answer; waiting here without processing events would hold up the
    // answer itself. -1 means no answer, so that it cannot be mistaken for a refusal, which is 0.
    auto asked = std::async(std::launch::async, [] {
        qint64 token = -1;
        const bool answered = IpcClient::send(QString::fromLatin1(SidebarStartup::kWindowClass),
                                              {WM_SIDEBAR_LOGIN_TOKEN, 0, 0}, &token, 10000);
        return answered ? token : -1;
    });
    const QDeadlineTimer deadline(20000);
    while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (failure && deadline.hasExpired())
        *failure = QStringLiteral("no answer");
    return asked.get();
}

TEST_F(SidebarStartupTest, TheChannelHandsTheTokenOnceToTheFirstAsker)
{
    install("Corvane");
    QList<qint64> tokens;
    duringBar = [&](SidebarStartup &) {
        // From C++17 on, the left call is finished before the right one starts, so tokens[0]
        // belongs to the first question.
        tokens << askForToken() << askForToken();
    };
    SidebarStartup startup(environment());
    startup.Run();
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_GT(tokens[0], 0);
    EXPECT_EQ(tokens[1], 0);
}

TEST_F(SidebarStartupTest, TheChannelHandsNoTokenWhenTheMainProgramRanAlready)
{
    install("Corvane");
    operatorRuns = true;
    // Starts at -1, so the 0 expected at the end can come only from an answer.
    qint64 token = -1;
    duringBar = [&](SidebarStartup &startup) {
        // Starting it from the menu later arms nothing: nobody logged in here.
        EXPECT_TRUE(startup.StartOperator());
        token = askForToken();
    };
    SidebarStartup startup(environment());
    startup.Run();
    EXPECT_EQ(token, 0);
}

} // namespace
