/*
 * Takes the program through its whole life in one call to Run(): claim the instance mutex, log in
 * unless the main program runs, open the message channel, start the two other programs, run the
 * bar, then release channel and mutex. The login, the program starts and the bar go through
 * Environment functions, so each can be replaced. m_grant ties the steps together: the login gives
 * it an account, StartOperator() arms it, and the channel's handler spends it when the token is
 * asked for.
 */
#include "SidebarStartup.h"

#include "DataInterface.h"
#include "IpcClient.h"
#include "IpcEndpoint.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "Messages.h"
#include "NamedMutex.h"
#include "PublicFunc.h"
#include "TFmLoginSystem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

SidebarStartup::Environment SidebarStartup::Environment::standard()
{
    Environment env;
    env.createDataInterface = &CreateProgramDataInterface;
    env.login = &ExecuteProgramLogin;
    env.operatorRunning = [] { return NamedMutex::isRunning(QString::fromLatin1(kOperatorMutex)); };
    env.startProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
    };
    env.showRunningBar = [] { IpcClient::post(QString::fromLatin1(kWindowClass), {WM_SIDEBAR_SHOW, 0, 0}, 2000); };
    env.programFolder = QCoreApplication::applicationDirPath();
    return env;
}

SidebarStartup::SidebarStartup(Environment environment)
    : m_env(std::move(environment))
{
}

SidebarStartup::~SidebarStartup() = default;

bool SidebarStartup::StartOperator()
{
    const QString program = m_env.programFolder + QLatin1Char('/') + QLatin1String(kOperatorProgram);
    if (!QFileInfo(program).isFile())
        return false;
    // The result is not needed: without a login here arm() refuses, and the program starts without
    // a grant.
    m_grant.arm();
    return m_env.startProgram(program, {QStringLiteral("-Widget")});
}

int SidebarStartup::Run()
{
    m_mutex = std::make_unique<NamedMutex>(QString::fromLatin1(kSidebarMutex));
    if (!m_mutex->tryCreate()) {
        // An empty error text means that another instance holds the mutex; otherwise the text says
        // why it could not be made.
        const bool running = m_mutex->error().isEmpty();
        LumaroApplication::messages().info(nullptr, running ? QStringLiteral("[Lumaro时间管理 侧边栏]已经启动，不能再次启动")
                                                            : m_mutex->error());
        m_mutex.reset();
        if (running)
            m_env.showRunningBar();
        return 0;
    }

    m_data = m_env.createDataInterface();
    const bool operatorRuns = m_env.operatorRunning();
    if (!operatorRuns) {
        if (!m_data || !m_env.login(*m_data)) {
            // The database may be connected although the login did not succeed.
            if (m_data && m_data->IsConnected())
                m_data->CloseDatabase();
            m_mutex.reset();
            return 0;
        }
        m_grant.setLoggedIn(GetLastUserName());
    }
    // The main program opens the remembered account itself.
    if (m_data && m_data->IsConnected())
        m_data->CloseDatabase();

    // Listening before the main program starts: its first question is for the grant.
    m_channel = std::make_unique<IpcEndpoint>(QString::fromLatin1(kWindowClass));
    m_channel->setHandler([this](const IpcMessage &message) -> qint64 {
        if (message.message == WM_SIDEBAR_LOGIN_TOKEN)
            return m_grant.take(GetLastUserName());
        // Other messages are answered with 0 while no handler is set, as before the bar exists.
        return m_handler ? m_handler(message.message, message.wParam, message.lParam) : 0;
    });
    m_channel->listen();

    if (!operatorRuns)
        StartOperator();
    const QString rest = m_env.programFolder + QLatin1Char('/') + QLatin1String(kRestProgram);
    if (QFileInfo(rest).isFile())
        m_env.startProgram(rest, {});

    const int exitCode = m_env.runBar ? m_env.runBar(*this) : 0;
    // The channel goes before the mutex, so a new instance that gets the mutex does not meet this
    // one's listener.
    m_channel.reset();
    m_mutex.reset();
    return exitCode;
}
