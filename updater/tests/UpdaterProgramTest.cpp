// The program itself, and the real ways it finds and closes the other
// programs: named mutexes and the channel between programs.
#include "IpcEndpoint.h"
#include "Messages.h"
#include "NamedMutex.h"
#include "ProgramCloser.h"
#include "RuntimeFolderTest.h"
#include "TFmMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class UpdaterProgramTest : public RuntimeFolderTest
{
protected:
    // Runs Reltane with arguments until it ends; its error output.
    QString runReltane(const QStringList &arguments, const QString &shareFolder)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LUMARO_SHARE_DIR"), shareFolder);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(RELTANE_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        return QString::fromUtf8(process.readAllStandardError());
    }

    QString exceptionLog()
    {
        QFile log(currentTestHome() + QStringLiteral("/Config/ApplicationException.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
};

} // namespace

// A second updater ends without a word; one started with "-Hide" that cannot
// check says so in the log only, and ends.
TEST_F(UpdaterProgramTest, OneAtATimeAndSilentWithHide)
{
    const QString share = currentTestHome() + QStringLiteral("/share");
    QDir().mkpath(share);
    QFile ini(share + QStringLiteral("/Update.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Update]\nServer=\n");
    ini.close();

    {
        NamedMutex running(QStringLiteral("JovTime-Update"));
        ASSERT_TRUE(running.tryCreate());
        EXPECT_EQ(runReltane({}, share), QString());
        EXPECT_EQ(exceptionLog(), QString());
    }
    runReltane({QStringLiteral("-Hide")}, share);
    EXPECT_TRUE(exceptionLog().contains(QStringLiteral("无法检查更新：没有设置升级服务器的地址"))) << qPrintable(exceptionLog());
    EXPECT_FALSE(NamedMutex::isRunning(QStringLiteral("JovTime-Update")));
}

// The sidebar is found by its mutex, gets WM_SIDEBAR_CLOSE on its channel,
// and the update goes on once its mutex is gone.
TEST_F(UpdaterProgramTest, ClosesARealSidebarThroughItsChannel)
{
    NamedMutex sidebar(ProgramCloser::kSidebarMutex);
    ASSERT_TRUE(sidebar.tryCreate());
    IpcEndpoint endpoint(QStringLiteral("TFmSidebar"));
    QList<IpcMessage> received;
    endpoint.setHandler([&](const IpcMessage &message) {
        received << message;
        if (message.message == WM_SIDEBAR_CLOSE)
            sidebar.release();
        return qint64(0);
    });
    ASSERT_TRUE(endpoint.listen()) << qPrintable(endpoint.error());

    ProgramCloser::Services services = TFmMain::Services::standard().closer;
    QStringList asked;
    services.askClose = [&](ProgramCloser::Program program) {
        asked << (program == ProgramCloser::Program::Sidebar ? QStringLiteral("sidebar") : QStringLiteral("main"));
        return true;
    };
    EXPECT_FALSE(ProgramCloser::CloseRunningPrograms(services));
    EXPECT_EQ(asked, QStringList{QStringLiteral("sidebar")});
    EXPECT_EQ(received, (QList<IpcMessage>{{2117, 0, 0}}));
    EXPECT_FALSE(NamedMutex::isRunning(QStringLiteral("JovTime-Sidebar-1.0")));
}
