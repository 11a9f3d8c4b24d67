// The program itself, started as a process of its own: one instance per
// user, and the messages of the sidebar over the channel between programs.
#include "IpcClient.h"
#include "Messages.h"
#include "NamedMutex.h"
#include "RuntimeFolderTest.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Spelled out here and not taken from the program's constants, so a name changed there makes these
// tests fail.
const QString kClass = QStringLiteral("TFmIdleVenko");
const QString kMutex = QStringLiteral("JovTime-Hearth");

// Runs up to two instances of the program. They compete for one mutex and one window class, so no
// process may outlive its test.
class BrevaroProcessTest : public RuntimeFolderTest
{
protected:
    void TearDown() override
    {
        // A killed process is also waited for, up to five seconds: one still alive would hold the
        // mutex and make the next test's first start end at once.
        for (QProcess *process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        RuntimeFolderTest::TearDown();
    }

    void start(QProcess &process)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No desktop to ask for the idle time: the program runs on without.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        // Switches on the debug lines, because the test of the set times reads its values from
        // them.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumaro.restreminder.debug=true"));
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(BREVARO_PROGRAM));
        process.start();
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    void startListening(QProcess &process)
    {
        start(process);
        // A started process is not yet a listening one: it first has to build its form, and a
        // message sent before that would find no receiver.
        ASSERT_TRUE(QTest::qWaitFor([] { return IpcClient::isListening(kClass); }, 20000));
    }

    // Reading empties the buffer, so a second call returns only newer output. The tests read once,
    // after the process has finished, to get the whole log.
    QString errorOutput(QProcess &process) { return QString::fromUtf8(process.readAllStandardError()); }

    QProcess first;
    QProcess second;
};

} // namespace

TEST_F(BrevaroProcessTest, ASecondStartEndsAtOnceAndTheFirstRunsOn)
{
    startListening(first);
    EXPECT_TRUE(NamedMutex::isRunning(kMutex));
    // Not startListening: the first instance already listens under the class, so that wait would
    // be over at once and say nothing about the second.
    start(second);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // A form built without an idle source logs a warning, so empty output also shows that the
    // second start ended before it built one.
    EXPECT_EQ(errorOutput(second), QString()) << "no message, no window";
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(IpcClient::isListening(kClass));
}

TEST_F(BrevaroProcessTest, WithoutAnIdleSourceOneWarningAndTheProgramRunsOn)
{
    startListening(first);
    ASSERT_TRUE(IpcClient::send(kClass, {WM_REST_CLOSE, 0, 0}));
    ASSERT_TRUE(first.waitForFinished(10000));
    const QString log = errorOutput(first);
    EXPECT_EQ(log.count(QStringLiteral("no idle time source")), 1) << log.toStdString();
}

TEST_F(BrevaroProcessTest, SetTimeOverTheChannelAndCloseEndsTheProgram)
{
    startListening(first);
    // Starts at -1 so that the 0 expected below must have come from the answer.
    qint64 result = -1;
    ASSERT_TRUE(IpcClient::send(kClass, {WM_REST_SETTIME, 0, 3}, &result));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(IpcClient::send(kClass, {WM_REST_SETTIME, 20, 2}));
    EXPECT_EQ(first.state(), QProcess::Running);

    ASSERT_TRUE(IpcClient::send(kClass, {WM_REST_CLOSE, 0, 0}));
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(NamedMutex::isRunning(kMutex)) << "the mutex goes with the program";
    const QString log = errorOutput(first);
    EXPECT_TRUE(log.contains(QStringLiteral("times set: work 60 rest 3"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("times set: work 20 rest 2"))) << log.toStdString();

    // The first process is over, so a listener found now can only be the second.
    start(second);
    EXPECT_TRUE(QTest::qWaitFor([] { return IpcClient::isListening(kClass); }, 20000))
        << "after the close a new start runs";
}
