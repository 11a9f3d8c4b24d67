#include "OperatorStartup.h"

#include "AppFolders.h"
#include "ContactRemindHandlers.h"
#include "DataInterface.h"
#include "IRemindDisplay.h"
#include "ItemEditorRegistration.h"
#include "ItemRemindHandlers.h"
#include "IpcClient.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "Messages.h"
#include "NamedMutex.h"
#include "PublicFunc.h"
#include "RemindClickHandlers.h"
#include "RemindSaveProcedures.h"
#include "SysSet.h"
#include "TDMRemind.h"
#include "TFmLinkmanEdit.h"
#include "TFmLoginSystem.h"
#include "TFmOperatotMain.h"
#include "TFmShowRemind.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>


OperatorStartup::Environment OperatorStartup::Environment::standard()
{
    Environment env;
    env.createDataInterface = &CreateProgramDataInterface;
    env.login = &ExecuteProgramLogin;
    env.runMessageLoop = [](TFmOperatotMain &window) {
        window.ShowMain();
        QApplication::exec();
    };
    env.startProgram = [](const QString &program) {
        return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
    };
    env.showRunningWindow = [] {
        return IpcClient::post(QString::fromLatin1(TFmOperatotMain::kWindowClass), {WM_OPERATOR_SHOW, 0, 0});
    };
    env.sidebarGrantsLogin = [] {
        qint64 token = 0;
        return IpcClient::send(QStringLiteral("TFmSidebar"), {WM_SIDEBAR_LOGIN_TOKEN, 0, 0}, &token, 5000) && token > 0;
    };
    env.sidebarProgram = AppFolders::programFolder() + QStringLiteral("/Sivane");
    // The engine shows and plays what fires through a host of its own.
    env.createRemindDisplay = [] { return std::unique_ptr<IRemindDisplay>(new TFmShowRemind); };
    return env;
}

OperatorStartup::OperatorStartup(Environment environment)
    : m_env(std::move(environment))
{
}

OperatorStartup::~OperatorStartup()
{
    Shutdown();
}

bool OperatorStartup::HasSwitch(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments.mid(1)) {
        QString word = argument;
        if (word.startsWith(QLatin1Char('-')) || word.startsWith(QLatin1Char('/')))
            word.remove(0, 1);
        if (word.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int OperatorStartup::StartSidebar()
{
    if (QFileInfo(m_env.sidebarProgram).isFile() && m_env.startProgram(m_env.sidebarProgram))
        return 0;
    LumaroApplication::messages().info(
        nullptr, QStringLiteral("找不到侧边栏程序[%1]，无法启动Lumaro时间管理。\n要直接打开操作台，请以参数 -Widget 启动本程序。")
                     .arg(QFileInfo(m_env.sidebarProgram).absoluteFilePath()));
    return 1;
}

int OperatorStartup::Run(const QStringList &arguments)
{
    if (!HasSwitch(arguments, QStringLiteral("Widget")))
        return StartSidebar();

    MessageService &messages = LumaroApplication::messages();
    m_mutex = std::make_unique<NamedMutex>(QString::fromLatin1(kOperatorMutex));
    if (!m_mutex->tryCreate()) {
        const bool running = m_mutex->error().isEmpty();
        messages.info(nullptr, running ? QStringLiteral("[Lumaro时间管理 操作台]已经启动，不能再次启动") : m_mutex->error());
        m_mutex.reset();
        // Its window may be hidden with nothing else to bring it back: show it.
        if (running)
            m_env.showRunningWindow();
        return 0;
    }
    // No application display name: the window system would add it to every
    // window title, and a dialog's title is its own caption only.
    // One settings object per process: the dialogs and the reminder engine
    // read the same one through SysSetting().
    if (!LumaroApplication::settings())
        LumaroApplication::setSettings(&SysSetting());

    m_data = m_env.createDataInterface();
    LumaroApplication::setDataInterface(m_data);
    RegisterLinkmanEditor();
    RegisterItemEditors();
    RegisterContactRemindHandlers(RemindClickHandlers::standard(), m_data);
    RegisterItemRemindHandlers(RemindClickHandlers::standard(), m_data);

    // Only the running sidebar's word opens the account without a password:
    // it gives it once, to the main program it starts after the user logged
    // in there. Its lock file alone proves nothing.
    if (m_env.sidebarGrantsLogin && m_env.sidebarGrantsLogin()) {
        const QString user = GetLastUserName();
        QString folder;
        GetUserDataPath(user, folder);
        if (!m_data->OpenDataFolder(folder)) {
            messages.info(nullptr, QStringLiteral("连接数据库失败，请确认帐户[%1]是否存在").arg(user));
            Shutdown();
            return 0;
        }
    } else if (!m_env.login(*m_data)) {
        Shutdown();
        return 0;
    }

    LumaroApplication::icons();
    // The account may come from an older version, an import or a restore.
    m_data->UpgradeSchema();
    // Recurring note papers make the items that have fallen due since the
    // last start; a run that fails is rolled back and tried again next time.
    m_data->GenerateAutoNotePapers();
    {
        TFmOperatotMain window(m_data);
        // Shows the previews of the reminder dialogs.
        TFmShowRemind previewHost;
        TFmShowRemind::setPreviewHost(&previewHost);
        // A click on a reminder of no item opens the dialog of its kind.
        RegisterRemindDialogs(RemindClickHandlers::standard());
        window.AfterCreate();
        // The single reminder engine, after the main window; destroyed before it.
        TDMRemind remind(*m_data, *LumaroApplication::settings(),
                         m_env.createRemindDisplay ? m_env.createRemindDisplay() : nullptr);
        window.SetRemindEngine(&remind);
        m_data->SetCheckClose(false);
        m_markedOpen = true;
        m_env.runMessageLoop(window);
    }
    Shutdown();
    return 0;
}

void OperatorStartup::Shutdown()
{
    if (m_data && m_data->IsConnected()) {
        if (m_markedOpen)
            m_data->SetCheckClose(true);
        if (m_data->IsConnected())
            m_data->CloseDatabase();
    }
    m_markedOpen = false;
    if (m_data) {
        if (LumaroApplication::dataInterface() == m_data)
            LumaroApplication::setDataInterface(nullptr);
        m_data = nullptr;
    }
    m_mutex.reset();
}
