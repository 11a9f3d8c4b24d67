#pragma once

#include "LoginGrant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IDataInterface;
class IpcEndpoint;
class NamedMutex;

// The sidebar program from start to end: one instance per user (a second
// start says so and asks the running one to show its bar); the login unless
// the main program runs already; then the main program (with -Widget, told
// over the sidebar's channel that it may open the account logged in to here)
// and the rest reminder, both started by path without a shell; then the bar
// until it closes.
class SidebarStartup
{
public:
    struct Environment
    {
        std::function<IDataInterface *()> createDataInterface;
        std::function<bool(IDataInterface &)> login;
        std::function<bool()> operatorRunning;
        std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
        // Asks the running sidebar to show its bar.
        std::function<void()> showRunningBar;
        // Makes the bar and runs it; the exit code.
        std::function<int(SidebarStartup &)> runBar;
        QString programFolder;

        // CreateDM, ExecuteLogin, the operator's named mutex looked at, a
        // detached start, WM_SIDEBAR_SHOW to TFmSidebar, the bar with the
        // application's event loop, the folder of this program.
        static Environment standard();
    };

    static constexpr const char *kSidebarMutex = "JovTime-Sidebar-1.0";
    static constexpr const char *kOperatorMutex = "JovTime-Operator-1.0";
    static constexpr const char *kWindowClass = "TFmSidebar";
    static constexpr const char *kOperatorProgram = "Corvane";
    static constexpr const char *kRestProgram = "Brevaro";

    explicit SidebarStartup(Environment environment = Environment::standard());
    ~SidebarStartup();

    int Run();

    LoginGrant &grant() { return m_grant; }
    // The sidebar's channel; messages other than the login token go to handler.
    IpcEndpoint *channel() const { return m_channel.get(); }
    void setMessageHandler(std::function<qint64(int message, qint64 wParam, qint64 lParam)> handler)
    {
        m_handler = std::move(handler);
    }

    // Starts the main program with -Widget from the program folder, after
    // arming a login grant when the user logged in here; false when it is missing.
    bool StartOperator();

private:
    Environment m_env;
    std::unique_ptr<NamedMutex> m_mutex;
    std::unique_ptr<IpcEndpoint> m_channel;
    std::function<qint64(int, qint64, qint64)> m_handler;
    LoginGrant m_grant;
    IDataInterface *m_data = nullptr;
};
