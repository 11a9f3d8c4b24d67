#pragma once

#include "IModule.h"
#include "IViewHost.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class AutomationServer;
class GlobalHotKey;
class HomeModule;
class ProjectModule;
class IDataInterface;
class AwaitModule;
class CalendarModule;
class AlbumModule;
class DiaryModule;
class IpcEndpoint;
class JovTodayModule;
class MainCommands;
class KnowledgeModule;
class LinkmanModule;
class NotandumModule;
class RecycleBinModule;
class NavigationPane;
class QAction;
class QLabel;
class QTimer;
class RemindModule;
class RibbonBar;
class TaskModule;
class TDMRemind;
class TFmMDIChildBase;
class TFmProjectView;
class QTreeWidgetItem;
struct TNotePaper;

// The main program's window (window class TFmOperatotMain): the ribbon, the
// navigation pane whose groups choose the module, the client area that holds
// one module view at a time, and the status bar. It is the view host of the
// module views, receives the suite's messages from the other programs, hides
// instead of minimising or closing while there is a way to bring it back, and
// keeps its layout in Config/LastCondition.ini.
class TFmOperatotMain : public QMainWindow, public IViewHost
{
    Q_OBJECT
public:
    // One module: its navigation group, the class of its view, its tool bars
    // and its open procedure (empty while the module is not built).
    struct Module
    {
        QString group;
        QString caption;
        QString viewClass;
        QStringList toolBars;
        std::function<void()> open;
        // Whether a view belongs to the module; by its class name when not set.
        std::function<bool(const TFmMDIChildBase *view)> owns;
    };

    static constexpr const char *kWindowClass = "TFmOperatotMain";

    explicit TFmOperatotMain(IDataInterface *dataInterface, QWidget *parent = nullptr);
    ~TFmOperatotMain() override;

    // Start-up completion, once, after the window is made.
    void AfterCreate();
    // The first show: maximised, over a smaller normal size centred on the
    // screen, which restoring goes back to.
    void ShowMain();

    // Asks for the account password before a hidden window is shown; true
    // with the typed text on OK. ExecuteInputPasswordOnDesktop by default.
    using PasswordDialog = std::function<bool(QString &password)>;
    void setPasswordDialog(PasswordDialog dialog) { m_passwordDialog = std::move(dialog); }

    // Gives a module its open procedure; its navigation group becomes usable.
    void SetModuleOpener(const QString &group, std::function<void()> open,
                         std::function<bool(const TFmMDIChildBase *)> owns = {});
    const QList<Module> &modules() const { return m_modules; }

    // IViewHost
    QWidget *hostWindow() const override { return const_cast<TFmOperatotMain *>(this); }
    void childCreated(TFmMDIChildBase *view, const QString &caption) override;
    void childActivated(TFmMDIChildBase *view, const QString &caption) override;
    void childShown(TFmMDIChildBase *view, const QString &caption) override;
    void recordCount(int count) override;
    TFmMDIChildBase *activeView() const override;
    // The navigation group of the module whose view is active; empty when none.
    QString activeModuleGroup() const;
    QString GetSelectedProjectID() const override;
    // The project tree's selected node; nullptr when none.
    QTreeWidgetItem *GetSelectedProjectNode() const;
    TFmProjectView *projectTree() const { return m_projectTree; }
    JovTodayModule *jovTodayModule() const;
    void OpenAwait() override;
    void OpenCalendar() override;
    void OpenNotandum() override;
    void OpenProject() override;
    void OpenTask() override;
    void OpenDelegation() override;
    void OpenKnowledge(const QString &knowledgeId) override;
    void UpdateProjectActions() override;
    // WM_CHILD_CLOSED
    void childClosed(TFmMDIChildBase *view);

    // From the knowledge module: its tree's selected document, and its ribbon save command.
    QString GetSelectedKnowledgeID() const;
    void SetKnowledgeSaveEnabled(bool value);
    KnowledgeModule *knowledgeModule() const;
    void SetDiarySaveEnabled(bool value);
    // The modules, from the one list.
    DiaryModule *diaryModule() const;
    AlbumModule *albumModule() const;
    RemindModule *remindModule() const;
    AwaitModule *awaitModule() const;
    TaskModule *taskModule() const;
    HomeModule *homeModule() const;
    ProjectModule *projectModule() const;
    LinkmanModule *linkmanModule() const;
    CalendarModule *calendarModule() const;
    NotandumModule *notandumModule() const;
    RecycleBinModule *recycleBinModule() const;
    const QList<IModule *> &moduleList() const { return m_moduleList; }

    void OpenToday();
    void OpenHome();
    void OpenLinkman();
    void OpenDiary();
    void OpenRemind();
    void OpenRecycleBin();
    void OpenAlbum();
    void OpenEarthMap();

    // The new-item commands, from anywhere. When the active view makes items
    // of the kind itself (a route below), it does, so that the new row shows
    // in it; otherwise the window runs the item's editor in a transaction of
    // its own. True when an item was stored; callers show a new row only then.
    // The callers pass a new, empty record to NewNotePaper.
    bool NewNotePaper(TNotePaper &paper);
    bool NewAwait();
    bool NewTask();
    bool NewDelegation();
    bool NewCalendar();
    bool NewLinkman();
    // "新建自动工作篮" of the in-box group: a new recurring note paper.
    bool NewAutoNotePaper();

    // A module view that makes new items of a kind (IModule.h). The first
    // route that takes the active view wins.
    using NewItemKind = ::NewItemKind;
    using NewItemRoute = ::NewItemRoute;
    void AddNewItemRoute(NewItemKind kind, NewItemRoute route);

    // WM_OPERATOR_SHOW: shows a hidden window (asking for the account
    // password first when the settings say so), restores and raises it.
    // False when the show was refused.
    bool ShowRequest();
    // Make a navigation group active, then show the window as WM_OPERATOR_SHOW
    // does (the automation object's show requests).
    void ShowAwaitGroup();
    void ShowCalendarGroup();
    void ShowDelegationGroup();
    void ShowInBoxGroup();
    void ShowTaskGroup();
    void ShowGroup(const QString &group);
    // The automation server, running from AfterCreate on while a session bus is there.
    AutomationServer *automation() const { return m_automation; }

    // The data tab's "导入同步数据" and "导入3.1数据": their dialog, then the
    // active view's RefreshData / ApplySettings after an import was run.
    void InSyncData();
    void UpdateDatabase();

    // "退出 操作台", WM_SIDEBAR_CLOSED and the updater's WM_SIDEBAR_CLOSE: the
    // window closes, the program ends.
    void ExitProgram();
    // Whether minimise and close may hide the window: something can bring it back.
    bool CanHide() const;

    void LoadNavBarLayout();
    void SaveNavBarLayout();
    void SaveLayout();

    RibbonBar *ribbon() const { return m_ribbon; }
    NavigationPane *navigation() const { return m_navigation; }
    QWidget *clientArea() const { return m_client; }
    QLabel *statusPanel(int index) const { return m_status.value(index); }
    IpcEndpoint *endpoint() const { return m_endpoint; }
    GlobalHotKey *hotKey() const { return m_hotKey; }
    QAction *actClose() const { return m_actClose; }
    QTimer *tmrTimeOutTask() const { return m_tmrTimeOutTask; }
    // Two minutes after the start: the overdue items once, when there are
    // any; while a transaction is open it waits for its next turn.
    void tmrTimeOutTaskTimer();
    // The account, data, help and skin commands, the update timer.
    MainCommands *commands() const { return m_commands; }

    // The reminder engine whose schedule WM_RELOAD_REMINDERS rebuilds (not
    // owned; forgotten when it is destroyed).
    void SetRemindEngine(TDMRemind *engine);
    TDMRemind *remindEngine() const;

    // The module toolbars that are shown now.
    QStringList visibleModuleBars() const;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildRibbon();
    void buildNavigation();
    void OpenModule(const QString &group);
    void HideModuleBars();
    void activeGroupChanged(const QString &group);
    void setActiveView(TFmMDIChildBase *view);
    void viewDestroyed(QObject *view);
    void dockActiveView();
    void registerHotKey();
    void hotKeyPressed();
    void hideWindow();
    bool askAccountPassword();
    qint64 handleProgramMessage(int message);
    Module *moduleOfGroup(const QString &group);
    // Takes a module into the list: its groups open its views, its routes make new items.
    void addModule(IModule *module);
    template <class T>
    T *moduleOf() const;
    void dockProjectTree();
    void buildNewItemCommands();
    void inBoxLinkClicked(const QString &group, const QString &link);
    void buildDataCommands();
    const NewItemRoute *newItemRoute(NewItemKind kind) const;
    // The active view's route for kind when there is one, else the window's own steps.
    bool newItem(NewItemKind kind, TNotePaper &paper, const std::function<bool()> &ownSteps);
    // The same with an edit operation as the own steps; its failure is shown.
    bool newItem(NewItemKind kind, const std::function<bool(QString &errorText)> &operation);

    IDataInterface *m_data;
    RibbonBar *m_ribbon;
    NavigationPane *m_navigation;
    QWidget *m_client;
    QList<QLabel *> m_status;
    QList<Module> m_modules;
    QList<std::pair<NewItemKind, NewItemRoute>> m_newItemRoutes;
    // Guarded as a QWidget: the view is destroyed as one (destroyed() comes
    // from ~QWidget, before the guard lets go), so it must never be downcast
    // through the guard; activeView() asks the meta-object instead.
    QPointer<QWidget> m_activeView;
    QPointer<TDMRemind> m_remind;
    IpcEndpoint *m_endpoint;
    // The modules in the order they were made (children of the window).
    QList<IModule *> m_moduleList;
    TFmProjectView *m_projectTree = nullptr;
    GlobalHotKey *m_hotKey;
    AutomationServer *m_automation = nullptr;
    QAction *m_actClose = nullptr;
    MainCommands *m_commands = nullptr;
    QTimer *m_tmrTimeOutTask;
    IViewHost *m_previousHost;
    PasswordDialog m_passwordDialog;
    bool m_quitOnLastWindowClosed;
    bool m_exiting = false;
    bool m_closed = false;
};
