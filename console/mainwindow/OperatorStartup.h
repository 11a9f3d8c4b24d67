#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IDataInterface;
class IRemindDisplay;
class NamedMutex;
class TFmOperatotMain;

// The main program from start to end. Started without the switch "Widget" it
// only starts the sidebar; with it, it keeps itself to one instance, attaches
// the data interface to an account (the sidebar's account when the sidebar
// handed over a login, else through the login), makes the main window, runs the message
// loop and closes the account again, marking it as cleanly closed only when
// this run had marked it open.
class OperatorStartup
{
public:
    // What a test replaces: everything that reaches outside the process.
    struct Environment
    {
        std::function<IDataInterface *()> createDataInterface;
        std::function<bool(IDataInterface &)> login;
        std::function<void(TFmOperatotMain &)> runMessageLoop;
        std::function<bool(const QString &program)> startProgram;
        // Asks the instance that runs already to show its main window.
        std::function<bool()> showRunningWindow;
        // Asks the running sidebar, over its channel, for the one-time token
        // it hands out after the user logged in there; true when it gave one.
        std::function<bool()> sidebarGrantsLogin;
        QString sidebarProgram;
        // The reminder engine's own display host; without one the engine
        // still mails but shows and plays nothing.
        std::function<std::unique_ptr<IRemindDisplay>()> createRemindDisplay;

        // CreateDM, ExecuteLogin with the desktop's secret store, the
        // application's event loop, a detached start, WM_OPERATOR_SHOW posted
        // to the window class TFmOperatotMain, WM_SIDEBAR_LOGIN_TOKEN sent to
        // the window class TFmSidebar, <program folder>/Sivane.
        static Environment standard();
    };

    static constexpr const char *kOperatorMutex = "JovTime-Operator-1.0";
    static constexpr const char *kSidebarMutex = "JovTime-Sidebar-1.0";

    explicit OperatorStartup(Environment environment = Environment::standard());
    ~OperatorStartup();

    // The process's exit code.
    int Run(const QStringList &arguments);

    // A command-line switch: "-Name", "/Name" or the bare word, in any letter case.
    static bool HasSwitch(const QStringList &arguments, const QString &name);

private:
    int StartSidebar();
    void Shutdown();

    Environment m_env;
    std::unique_ptr<NamedMutex> m_mutex;
    IDataInterface *m_data = nullptr;
    bool m_markedOpen = false;
};
