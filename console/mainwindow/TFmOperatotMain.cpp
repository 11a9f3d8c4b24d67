/*
 * Builds and runs the operator console's main window: a ribbon, a navigation pane and one client
 * area that holds the active module view. Choosing a group in the pane leads through
 * activeGroupChanged to OpenModule, which swaps the tool bars and opens the view; the view then
 * reports back through the child functions, which keep m_activeView, the title and the status
 * panels current. Messages from other programs, the hot key and automation end in the same show,
 * group and new-item functions. The constructor only assembles the parts; AfterCreate must follow
 * it before the window listens to other programs.
 */
#include "TFmOperatotMain.h"

#include "AppFolders.h"
#include "AutomationServer.h"
#include "Clock.h"
#include "DataInterface.h"
#include "AlbumModule.h"
#include "DiaryModule.h"
#include "DateTimeUtils.h"
#include "GlobalHotKey.h"
#include "HomeModule.h"
#include "IniFile.h"
#include "IpcEndpoint.h"
#include "ItemListModules.h"
#include "JovTodayModule.h"
#include "ItemOperations.h"
#include "KnowledgeModule.h"
#include "LastCondition.h"
#include "LinkmanModule.h"
#include "CalendarModule.h"
#include "LumaroApplication.h"
#include "LunarCalendar.h"
#include "MainCommands.h"
#include "ModuleCommand.h"
#include "MessageService.h"
#include "Messages.h"
#include "NamedMutex.h"
#include "NavigationPane.h"
#include "ProjectModule.h"
#include "NotandumModule.h"
#include "RecycleBinModule.h"
#include "PublicFunc.h"
#include "RemindModule.h"
#include "RibbonBar.h"
#include "Skins.h"
#include "SuiteEvent.h"
#include "SysSet.h"
#include "TDMRemind.h"
#include "TFmInputPassword.h"
#include "TFmMDIChildBase.h"
#include "TFmEarthMap.h"
#include "TFmProjectView.h"
#include "TFmSyncData.h"
#include "TFmUpdate31Database.h"
#include "TFmTimeOutTask.h"
#include "WaitCursor.h"
#include "wqjGuiTools.h"

#include <QAction>
#include <QKeySequence>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The windows alive, so that one closing out of order hands the host it
// replaced to the window that replaced it instead of leaving it a dead one.
QList<TFmOperatotMain *> &livingWindows()
{
    // Being local to the function, the list is built at its first use, so it does not depend on
    // the order in which static objects are set up.
    static QList<TFmOperatotMain *> windows;
    return windows;
}

const QString kHomeTab = QStringLiteral("rtbHome");

// The groups whose area holds the project tree, and the one where it is edited.
const char *const kProjectTreeGroups[] = {"nbpJovToday", "nbpProject",  "nbpAwait",   "nbpTask",
                                          "nbpDelegation", "nbpCalendar", "nbpNotandum"};
const QString kProjectGroup = QStringLiteral("nbpProject");
const QString kInBoxGroup = QStringLiteral("nbpInBox");
const QString kNewNotePaperLink = QStringLiteral("nbiNewNotePaper");
const QString kNewAutoNotePaperLink = QStringLiteral("nbiNewAutoNotePaper");

// Group names are compared exactly and in full; an empty group, as activeModuleGroup gives when no
// view is active, matches nothing.
bool holdsProjectTree(const QString &group)
{
    for (const char *name : kProjectTreeGroups) {
        if (group == QLatin1String(name))
            return true;
    }
    return false;
}

// Status panel 0: "项目：" and the project the active view (of group) is
// filtered by; empty when it lists every project or does not follow the
// tree. The views of the groups that show the tree list the items of the
// project selected there, except the project view, which edits it.
void showProjectFilter(QLabel *panel, const QString &group, const TFmProjectView &tree)
{
    if (!panel)
        return;
    // A node without a parent is the top of the tree and stands for no single project, so it
    // counts as unfiltered, just like no selection at all. With the group nbpTask and a child node
    // "A" selected the panel reads "项目：A"; with the top node selected it is emptied.
    QTreeWidgetItem *node = tree.GetSelectedNode();
    const bool filtered = holdsProjectTree(group) && group != kProjectGroup && node && node->parent();
    const QString text = filtered ? QStringLiteral("项目：") + node->text(0) : QString();
    if (panel->text() != text)
        panel->setText(text);
}

// CanHide looks for this name to learn whether the sidebar runs, so the text must stay equal to
// OperatorStartup::kSidebarMutex.
const QString kSidebarMutex = QStringLiteral("JovTime-Sidebar-1.0");

// One row of the table below. An initializer_list does not own its elements; they live on here
// because the table itself is a namespace-scope object. Do not build such a row in a function and
// hand it out: the constructor copies the names into Module objects for that reason.
struct GroupInfo
{
    const char *group;
    const char *caption;
    const char *viewClass;
    const char *icon;
    std::initializer_list<const char *> toolBars;
};

// The navigation groups in their design order, with each module's view class and tool bars.
const GroupInfo kGroups[] = {
    {"nbpJovToday", "下一步行动清单", "TFmJovToday", "star",
     {"dxbJovTodayEdit", "dxbJovTodayOut", "dxbJovTodayView", "dxbJovTodayReview", "dxbJovTodayPrint"}},
    {"nbpProject", "项目管理", "TFmProject", "target", {"dxbProjectEdit", "dxbProjectOut"}},
    {"nbpInBox", "工作篮", "TFmHome", "briefcase", {"dxbNotePaperEdit", "dxbNotePaperPrint", "dxbNotePaperGuide"}},
    {"nbpContact", "人脉", "TFmLinkman", "group",
     {"dxbLinkmanEdit", "dxbLinkmanOutIn", "dxbLinkmanView", "dxbLinkmanPrintPreview", "dxbLinkmanReview"}},
    {"nbpKnowledge", "知识管理", "TFmKnowledge", "book", {"dxbKnowledgeEdit"}},
    {"nbpAwait", "待办事项", "TFmAwait", "check", {"dxbAwaitEdit", "dxbAwaitOut", "dxbAwaitView", "dxbAwaitPrint"}},
    {"nbpTask", "工作任务", "TFmTask", "flag",
     {"dxbTaskEdit", "dxbTaskView", "dxbTaskReview", "dxbTaskOut", "dxbTaskPrint"}},
    {"nbpDelegation", "委托任务", "TFmTask", "person",
     {"dxbTaskEdit", "dxbTaskView", "dxbTaskReview", "dxbTaskOut", "dxbTaskPrint"}},
    {"nbpCalendar", "日程安排", "TFmCalendar", "calendar",
     {"dxbCalendarEdit", "dxbCalendarView", "dxbCalendarOut", "dxbCalendarPrint"}},
    {"nbpNotandum", "备忘信息", "TFmNotandum", "pin", {"dxbNotandumEdit", "dxbNotandumPrint"}},
    {"nbpDiary", "日记", "TFmDiary", "document", {"dxbDiaryEdit"}},
    {"nbpRemind", "提醒", "TFmRemind", "clock", {"dxbRemindEdit"}},
    {"nbpRecycleBin", "回收站", "TFmRecycleBin", "folder", {"dxbRecycleBinEdit"}},
    {"nbpAlbum", "相册", "TFmAlbum", "heart", {}},
    {"nbpEarth", "地图", "TFmEarthMap", "globe", {}},
};

// Tells whether a view belongs to a module. The module's own test wins, because nbpTask and
// nbpDelegation share the class TFmTask and the class name cannot tell them apart. Without such a
// test, as for nbpEarth, the name of the view's actual class is compared. The view must not be
// null.
bool ownsView(const TFmOperatotMain::Module &module, const TFmMDIChildBase *view)
{
    return module.owns ? module.owns(view) : module.viewClass == QLatin1String(view->metaObject()->className());
}

// Derives a bar's caption from the end of its name; a name with no known ending is returned
// unchanged. The comparison respects letter case, which keeps similar endings apart:
// "dxbLinkmanPrintPreview" ends in "Preview" with a small v, so it matches "PrintPreview" but not
// "View", and "dxbTaskReview" matches only "Review".
QString toolBarCaption(const QString &name)
{
    static const std::pair<const char *, const char *> kSuffixes[] = {
        {"PrintPreview", "打印预览"}, {"Print", "打印预览"}, {"OutIn", "导入导出"}, {"Out", "导出"},
        {"Edit", "编辑"}, {"View", "视图"}, {"Review", "回顾"}, {"Guide", " 工作篮指导"}};
    for (const auto &[suffix, caption] : kSuffixes) {
        if (name.endsWith(QLatin1String(suffix)))
            return QString::fromUtf8(caption);
    }
    return name;
}

// Until the program has made its settings object, the defaults hold.
int notePaperKey()
{
    const TSysSet *settings = LumaroApplication::settings();
    return settings ? settings->NotePaperKey() : 116;
}

// Without a settings object no password is asked, so a window made before the settings exist can
// be shown at once.
bool showNeedsPassword()
{
    const TSysSet *settings = LumaroApplication::settings();
    return settings && settings->ShowOperatorEnterPassword();
}

} // namespace

// The initialisers read the former view host and the former quit setting before the body
// overwrites both; the destructor puts these saved values back. The data interface must not be
// null, since it is dereferenced for the commands, the project tree and the modules.
TFmOperatotMain::TFmOperatotMain(IDataInterface *dataInterface, QWidget *parent)
    : QMainWindow(parent)
    , m_data(dataInterface)
    , m_ribbon(new RibbonBar(this))
    , m_navigation(new NavigationPane)
    , m_client(new QWidget)
    , m_endpoint(new IpcEndpoint(QString::fromLatin1(kWindowClass), this))
    , m_hotKey(new GlobalHotKey(this))
    , m_tmrTimeOutTask(new QTimer(this))
    , m_previousHost(LumaroApplication::viewHost())
    , m_passwordDialog(ExecuteInputPasswordOnDesktop)
    , m_quitOnLastWindowClosed(QGuiApplication::quitOnLastWindowClosed())
{
    // The program lives as long as this window, hidden or not: a dialog or a
    // pop-up closed while it is hidden must not end it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    setObjectName(QString::fromLatin1(kWindowClass));
    setWindowTitle(QStringLiteral("Lumaro时间管理--操作台"));
    LumaroApplication::setViewHost(this);
    livingWindows().append(this);

    // Copies the table into m_modules before anything else, because buildRibbon makes the tool
    // bars from this list. The list must not grow or shrink later: moduleOfGroup hands out
    // pointers into it.
    for (const GroupInfo &info : kGroups) {
        Module module;
        module.group = QString::fromLatin1(info.group);
        module.caption = QString::fromUtf8(info.caption);
        module.viewClass = QString::fromLatin1(info.viewClass);
        for (const char *bar : info.toolBars)
            module.toolBars << QString::fromLatin1(bar);
        m_modules << module;
    }
    buildRibbon();
    buildNavigation();
    // Comes after the ribbon and the pane, which the commands work on, and before the modules, so
    // that each SetModuleOpener call from addModule can bring the navigation commands up to date.
    m_commands = new MainCommands(*m_data, *this);
    m_projectTree = new TFmProjectView(*m_data);
    // The status panels are made further down. Until then value(0) yields null instead of failing
    // on an empty list, and showProjectFilter returns without doing anything, so an early change
    // of the selection does no harm.
    connect(m_projectTree->tvProject(), &QTreeWidget::currentItemChanged, this,
            [this] { showProjectFilter(m_status.value(0), activeModuleGroup(), *m_projectTree); });
    // There is a single project tree for all groups that show it. It starts in the area of the
    // first group, and dockProjectTree moves it to whichever of them is active.
    placeInGroupArea(m_navigation->groupArea(QStringLiteral("nbpJovToday")), m_projectTree);
    // Modules reach the pane's areas and the ribbon's bars by name through these two functions,
    // which is why buildRibbon and buildNavigation have to run first.
    const ModuleContext context{
        *m_data, m_navigation,
        [this](const char *group) { return m_navigation->groupArea(QString::fromLatin1(group)); },
        [this](const char *name) { return m_ribbon->toolBar(QString::fromLatin1(name)); }, this};
    // The order has effects: GroupActivated and SaveState are called in it, and new-item routes
    // are searched in it, the first match winning.
    const QList<IModule *> modules = {new KnowledgeModule(context),
                                      new DiaryModule(context),
                                      new AlbumModule(context),
                                      new RemindModule(context),
                                      new AwaitModule(context),
                                      new TaskModule(context),
                                      new HomeModule(context),
                                      new ProjectModule(context, m_projectTree),
                                      new JovTodayModule(context),
                                      new LinkmanModule(context),
                                      new CalendarModule(context),
                                      new NotandumModule(context),
                                      new RecycleBinModule(context)};
    for (IModule *module : modules)
        addModule(module);
    // The map has no IModule, only this function that opens it. It therefore takes no part in
    // GroupActivated or SaveState, and ownsView recognises its view by the class name.
    SetModuleOpener(QStringLiteral("nbpEarth"), &OpenEarthMapView);

    m_client->setObjectName(QStringLiteral("spnlFrm"));
    m_client->setAutoFillBackground(true);
    QPalette white = m_client->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_client->setPalette(white);
    auto *clientLayout = new QVBoxLayout(m_client);
    clientLayout->setContentsMargins(0, 0, 0, 0);

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("cxspltr1"));
    splitter->addWidget(m_navigation);
    // A module view larger than the room left scrolls; it never makes the window grow.
    auto *clientScroll = new QScrollArea;
    clientScroll->setObjectName(QStringLiteral("spnlFrmScroll"));
    clientScroll->setWidgetResizable(true);
    clientScroll->setFrameShape(QFrame::NoFrame);
    clientScroll->setWidget(m_client);
    splitter->addWidget(clientScroll);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 800});
    setCentralWidget(splitter);
    setMenuWidget(m_ribbon);

    statusBar()->setObjectName(QStringLiteral("rsbStatus"));
    // The panels are addressed by index elsewhere: 0 shows the project filter, 1 the date with its
    // lunar counterpart, 2 the record count. Width 0 stands for the last one, which takes the
    // stretch and fills the rest of the bar. A new panel in between would shift these indexes.
    for (const int width : {100, 200, 0}) {
        auto *panel = new QLabel;
        panel->setMinimumWidth(width);
        m_status << panel;
        if (width)
            statusBar()->addWidget(panel);
        else
            statusBar()->addWidget(panel, 1);
    }

    // FormCreate: the stored appearance.
    const IniFile layout = lastConditionFile();
    // An empty name, as on a first start with nothing stored, falls back to the default skin.
    const QString skin = layout.readString(QStringLiteral("Main"), QStringLiteral("SkinName"));
    m_commands->ApplySkin(skin.isEmpty() ? Skins::kDefault : skin);
    m_commands->LoadBarLayout();
    m_ribbon->setCurrentTab(kHomeTab);
    m_navigation->setMaxVisibleGroups(layout.readInteger(QStringLiteral("NavigateGroup"), QStringLiteral("MaxVisibleGroups"), 9));

    // Only the handler is set here. The endpoint starts to listen at the end of AfterCreate, so no
    // message from another program is handled while the window is still incomplete.
    m_endpoint->setHandler([this](const IpcMessage &m) { return handleProgramMessage(m.message); });
    connect(m_hotKey, &GlobalHotKey::activated, this, &TFmOperatotMain::hotKeyPressed);
    // In milliseconds: the first tick comes two minutes after construction. While a transaction is
    // open at a tick, the timer goes on and tries again every two minutes.
    m_tmrTimeOutTask->setInterval(120000);
    connect(m_tmrTimeOutTask, &QTimer::timeout, this, &TFmOperatotMain::tmrTimeOutTaskTimer);
    m_tmrTimeOutTask->start();
    resize(1024, 700);
}

// Undoes what the constructor changed for the whole application, but only where it still applies.
// The views are cut off first, because their destroyed signals would otherwise reach viewDestroyed
// once the members it uses are gone.
TFmOperatotMain::~TFmOperatotMain()
{
    // The views die with the client area, after this object has stopped being one.
    for (TFmMDIChildBase *view : m_client->findChildren<TFmMDIChildBase *>())
        disconnect(view, nullptr, this, nullptr);
    m_activeView = nullptr;
    m_hotKey->unregisterKey();
    livingWindows().removeOne(this);
    // Example: windows A, B and C were made in this order, so B remembers A and C remembers B.
    // When B goes first, C is made to remember A. The current host is C, so it stays untouched,
    // and when C goes later the host becomes A rather than the vanished B.
    for (TFmOperatotMain *window : livingWindows()) {
        if (window->m_previousHost == this)
            window->m_previousHost = m_previousHost;
    }
    if (LumaroApplication::viewHost() == this)
        LumaroApplication::setViewHost(m_previousHost);
    QGuiApplication::setQuitOnLastWindowClosed(m_quitOnLastWindowClosed);
}

// Makes each module's bars hidden on the home tab; OpenModule shows those of the active module.
// Needs m_modules to be filled.
void TFmOperatotMain::buildRibbon()
{
    m_ribbon->addTab(kHomeTab, QStringLiteral("首页"));
    for (const Module &module : std::as_const(m_modules)) {
        for (const QString &name : module.toolBars) {
            // nbpTask and nbpDelegation name the same five bars. The second group finds them
            // already made and shares them.
            if (m_ribbon->toolBar(name))
                continue;
            if (QToolBar *bar = m_ribbon->addToolBar(kHomeTab, name, toolBarCaption(name)))
                bar->hide();
        }
    }
    buildNewItemCommands();
    buildDataCommands();

    m_actClose = new QAction(QStringLiteral("退出 操作台"), this);
    m_actClose->setObjectName(QStringLiteral("actClose"));
    connect(m_actClose, &QAction::triggered, this, &TFmOperatotMain::ExitProgram);
    m_ribbon->applicationMenu()->addAction(m_actClose);
    m_ribbon->setApplicationButtonText(QStringLiteral("操作台"));

    // Ctrl+F anywhere in the window: the search box of the active view.
    auto *focusSearch = new QAction(this);
    focusSearch->setObjectName(QStringLiteral("actFocusSearch"));
    focusSearch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    focusSearch->setShortcutContext(Qt::WindowShortcut);
    connect(focusSearch, &QAction::triggered, this, [this] {
        if (TFmMDIChildBase *view = activeView())
            view->FocusSearch();
    });
    // The action sits in no menu or tool bar, so it has to be added to the window itself; a
    // shortcut works only for an action that belongs to a widget.
    addAction(focusSearch);
}

// Each row of the table becomes two separate actions, one on the quick access bar and one in the
// application menu under a caption of its own. Both run the same function, but only the one on the
// bar carries the object name.
void TFmOperatotMain::buildNewItemCommands()
{
    struct Command
    {
        const char *name;
        const char *caption;
        const char *menuCaption;
        const char *icon;
        // Null for the note paper: NewNotePaper takes an argument and does not fit this signature,
        // so the function below calls it directly with a paper that is dropped afterwards.
        bool (TFmOperatotMain::*run)();
    };
    static const Command kCommands[] = {
        {"actNewInbox", "新建工作篮", "工作篮", "briefcase", nullptr},
        {"actNewAwait", "新建待办事项", "新建待办事项", "check", &TFmOperatotMain::NewAwait},
        {"actNewTask", "新建工作任务", "新建工作任务", "flag", &TFmOperatotMain::NewTask},
        {"actNewDelegation", "新建委托任务", "新建委托任务", "person", &TFmOperatotMain::NewDelegation},
        {"actNewCalendar", "新建日程", "新建日程", "calendar", &TFmOperatotMain::NewCalendar},
        {"actNewLinkman", "新建人脉", "新建人脉", "group", &TFmOperatotMain::NewLinkman},
    };
    QToolBar *quick = m_ribbon->quickAccessBar();
    quick->setObjectName(QStringLiteral("dxbAccessTools"));
    quick->setWindowTitle(QStringLiteral("快速访问栏"));
    QMenu *pane = m_ribbon->applicationMenu()->addMenu(QStringLiteral("新建"));
    pane->setObjectName(QStringLiteral("dxbNewPane"));
    for (const Command &command : kCommands) {
        const QIcon icon(AppFolders::sharePath(QStringLiteral("ICON/%1.png").arg(QLatin1String(command.icon))));
        // Captures the table row by value, so the connected functions hold a copy of their own and
        // do not refer to the loop variable after the loop has ended.
        const auto run = [this, command] {
            if (command.run) {
                (this->*command.run)();
            } else {
                TNotePaper paper;
                NewNotePaper(paper);
            }
        };
        auto *action = new QAction(icon, QString::fromUtf8(command.caption), this);
        action->setObjectName(QLatin1String(command.name));
        connect(action, &QAction::triggered, this, run);
        quick->addAction(action);
        connect(pane->addAction(icon, QString::fromUtf8(command.menuCaption)), &QAction::triggered, this, run);
    }
}

// Adds two commands of the window itself to the data tab. The tab and each bar are looked up by
// name first and made only when absent, so rows naming the same bar share it, and other code may
// add to the same tab.
void TFmOperatotMain::buildDataCommands()
{
    const QString dataTab = QStringLiteral("rtbData");
    if (!m_ribbon->tabNames().contains(dataTab))
        m_ribbon->addTab(dataTab, QStringLiteral("数据"));
    struct Command
    {
        const char *bar;
        const char *barCaption;
        const char *name;
        const char *caption;
        const char *icon;
        void (TFmOperatotMain::*run)();
    };
    static const Command kCommands[] = {
        {"dxbCompatible", "兼容", "actUpdateDatabase", "导入3.1数据", "document", &TFmOperatotMain::UpdateDatabase},
        {"dxbUserSync", "账户之间同步", "actInSyncData", "导入同步数据", "folder", &TFmOperatotMain::InSyncData},
    };
    for (const Command &command : kCommands) {
        const QString barName = QLatin1String(command.bar);
        QToolBar *bar = m_ribbon->toolBar(barName);
        if (!bar)
            bar = m_ribbon->addToolBar(dataTab, barName, QString::fromUtf8(command.barCaption));
        auto *action = bar->addAction(QIcon(AppFolders::sharePath(QStringLiteral("ICON/%1.png").arg(QLatin1String(command.icon)))),
                                      QString::fromUtf8(command.caption));
        action->setObjectName(QLatin1String(command.name));
        connect(action, &QAction::triggered, this, command.run);
    }
}

// The active view is reloaded only when the dialog returned true, since the import may have
// changed the rows it lists. With no view open there is nothing to reload.
void TFmOperatotMain::InSyncData()
{
    if (ExecuteSyncData(*m_data, this)) {
        if (TFmMDIChildBase *view = activeView())
            view->RefreshData();
    }
}

void TFmOperatotMain::UpdateDatabase()
{
    if (ExecuteUpdate31Database(*m_data, this)) {
        if (TFmMDIChildBase *view = activeView())
            view->ApplySettings();
    }
}

void TFmOperatotMain::buildNavigation()
{
    m_navigation->setObjectName(QStringLiteral("nabTools"));
    m_navigation->setMinimumWidth(180);
    // A group's tree keeps five rows in sight on a low screen; the large
    // buttons that leave less go to the row of small ones.
    const int treeRow = qMax(fontMetrics().height(), 16) + 6;
    // Five rows plus 8 pixels of margin. With a font 14 pixels high a row counts as max(14, 16) +
    // 6 = 22, which gives 118; with a font of 20 it is 26, which gives 138.
    m_navigation->setMinimumAreaHeight(5 * treeRow + 8);
    for (const GroupInfo &info : kGroups) {
        const QString group = QString::fromLatin1(info.group);
        m_navigation->addGroup(group, QString::fromUtf8(info.caption),
                               QIcon(AppFolders::sharePath(QStringLiteral("ICON/%1.png").arg(QLatin1String(info.icon)))));
        // Every group begins disabled, with the reason as its hint. SetModuleOpener enables a
        // group as soon as it gets a function that opens it.
        m_navigation->setGroupEnabled(group, false, QStringLiteral("此模块尚未提供"));
    }
    // Connected after the groups were added, so nothing the pane may announce while it is being
    // filled opens a module too early.
    connect(m_navigation, &NavigationPane::activeGroupChanged, this, &TFmOperatotMain::activeGroupChanged);
    m_navigation->addLink(kInBoxGroup, kNewNotePaperLink, QStringLiteral("新建工作篮"));
    m_navigation->addLink(kInBoxGroup, kNewAutoNotePaperLink, QStringLiteral("新建自动工作篮"));
    connect(m_navigation, &NavigationPane::linkClicked, this, &TFmOperatotMain::inBoxLinkClicked);
}

// Reacts to the two links of the in-box group and leaves links of other groups alone. The paper is
// only needed for the call; its content is dropped.
void TFmOperatotMain::inBoxLinkClicked(const QString &group, const QString &link)
{
    if (group != kInBoxGroup)
        return;
    if (link == kNewNotePaperLink) {
        TNotePaper paper;
        NewNotePaper(paper);
    } else if (link == kNewAutoNotePaperLink) {
        NewAutoNotePaper();
    }
}

// Returns a pointer into m_modules, or null for an unknown group. It stays valid as long as the
// list is not changed, which is the case once the constructor has filled it.
TFmOperatotMain::Module *TFmOperatotMain::moduleOfGroup(const QString &group)
{
    for (Module &module : m_modules) {
        if (module.group == group)
            return &module;
    }
    return nullptr;
}

// Sets or replaces how a group is opened and how its view is recognised. An empty open function
// disables the group again, and an unknown group is ignored. The check of m_commands allows a call
// before the commands exist; afterwards they follow each change.
void TFmOperatotMain::SetModuleOpener(const QString &group, std::function<void()> open,
                                      std::function<bool(const TFmMDIChildBase *)> owns)
{
    Module *module = moduleOfGroup(group);
    if (!module)
        return;
    module->open = std::move(open);
    module->owns = std::move(owns);
    m_navigation->setGroupEnabled(group, bool(module->open));
    if (m_commands)
        m_commands->SyncNavigationCommands();
}

// Registers a module under each of its groups and takes over its new-item routes. The stored
// functions keep the bare module pointer, so the module has to live as long as the window can call
// them. The group is captured by value, because the loop variable refers to a list that ends with
// the loop.
void TFmOperatotMain::addModule(IModule *module)
{
    m_moduleList << module;
    for (const QString &group : module->groups()) {
        SetModuleOpener(group, [module, group] { module->OpenView(group); },
                        [module, group](const TFmMDIChildBase *view) { return module->ownsView(group, view); });
    }
    for (const auto &[kind, route] : module->newItemRoutes())
        AddNewItemRoute(kind, route);
}

// Finds a module by its actual type and returns the first match, or null when none has been added
// yet. OpenKnowledge and the functions that pass on save states rely on the constructor having
// added their module, so removing one from the list there means changing these callers too.
template <class T>
T *TFmOperatotMain::moduleOf() const
{
    for (IModule *module : m_moduleList) {
        if (auto *found = dynamic_cast<T *>(module))
            return found;
    }
    return nullptr;
}

KnowledgeModule *TFmOperatotMain::knowledgeModule() const { return moduleOf<KnowledgeModule>(); }
DiaryModule *TFmOperatotMain::diaryModule() const { return moduleOf<DiaryModule>(); }
AlbumModule *TFmOperatotMain::albumModule() const { return moduleOf<AlbumModule>(); }
RemindModule *TFmOperatotMain::remindModule() const { return moduleOf<RemindModule>(); }
AwaitModule *TFmOperatotMain::awaitModule() const { return moduleOf<AwaitModule>(); }
TaskModule *TFmOperatotMain::taskModule() const { return moduleOf<TaskModule>(); }
HomeModule *TFmOperatotMain::homeModule() const { return moduleOf<HomeModule>(); }
ProjectModule *TFmOperatotMain::projectModule() const { return moduleOf<ProjectModule>(); }
JovTodayModule *TFmOperatotMain::jovTodayModule() const { return moduleOf<JovTodayModule>(); }
LinkmanModule *TFmOperatotMain::linkmanModule() const { return moduleOf<LinkmanModule>(); }
CalendarModule *TFmOperatotMain::calendarModule() const { return moduleOf<CalendarModule>(); }
NotandumModule *TFmOperatotMain::notandumModule() const { return moduleOf<NotandumModule>(); }
RecycleBinModule *TFmOperatotMain::recycleBinModule() const { return moduleOf<RecycleBinModule>(); }

// Second half of the start, called once the window object is complete. The order matters: the
// project selection and the group layout are restored before the first view opens, and the
// endpoint listens last, so that outside requests meet a working window.
void TFmOperatotMain::AfterCreate()
{
    m_data->SetExceptionHandler([](QObject *sender, const std::exception &error) {
        LogApplicationException(sender, error);
    });

    const TDateTime today = DateTimeUtils::fromDate(Clock::today());
    const QString date = Clock::today().toString(QStringLiteral("yyyy-M-d"));
    m_status[1]->setText(date + QStringLiteral("  农历：") + LunarCalendar::GetLunarMonthName(today)
                         + LunarCalendar::GetLunarDayName(today) + QStringLiteral("日"));

    registerHotKey();
    const TSysSet *settings = LumaroApplication::settings();
    // Selects the project stored by SaveLayout at the last end. The second argument is false when
    // there is no settings object.
    m_projectTree->Reload(lastConditionFile().readString(QStringLiteral("SelectProject"), QStringLiteral("ProjectID")),
                          settings && settings->HideProject());
    m_projectTree->SetEditMode(false);
    LoadNavBarLayout();
    m_navigation->setActiveGroup(QStringLiteral("nbpJovToday"));
    // Called in addition to the line above, in case the pane already stood on this group and
    // announced no change. If it did announce one, the view is open by now and OpenModule returns
    // at once, so nothing opens twice.
    OpenToday();
    // Posted rather than called, so the documents window appears from the event loop, after the
    // rest of the start has finished.
    SuiteEvent::post(this, WM_SHOW_RECOMMENDED_DOCS);
    if (settings)
        m_data->SetAutoBackup(settings->AutoBakPath(), settings->AutoBakInterval(), settings->AutoBakFileCount());
    // Other programs reach the window from now on.
    m_endpoint->listen();
    m_automation = new AutomationServer(*m_data, [this](const QString &group) { ShowGroup(group); }, this);
    // Without a session bus of the user's own there is simply no automation.
    m_automation->start();
}

void TFmOperatotMain::tmrTimeOutTaskTimer()
{
    // An edit under way holds the account; the list comes at the next turn.
    if (m_data->InTransaction())
        return;
    // Stopped before the list is shown: were it still running, a tick during an open dialog could
    // bring up a second one. Nothing here starts it again, so the timer brings up the list once
    // per start.
    m_tmrTimeOutTask->stop();
    ShowTimeOutTask(this, false);
}

// Sets the size the window returns to when it is no longer maximised: four fifths of the free
// screen area, centred, at least the minimum size hint but never more than the screen offers. A
// free area of 1920 x 1040 gives 1536 x 832. Only then is the window maximised.
void TFmOperatotMain::ShowMain()
{
    if (const QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        const QSize size = (available.size() * 4 / 5).expandedTo(minimumSizeHint()).boundedTo(available.size());
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
    }
    showMaximized();
}

void TFmOperatotMain::registerHotKey()
{
    // A key another program holds is not reported; it simply does nothing.
    m_hotKey->registerKey(notePaperKey());
}

// ---- view protocol ---------------------------------------------------------

void TFmOperatotMain::setActiveView(TFmMDIChildBase *view)
{
    if (m_activeView == view)
        return;
    m_activeView = view;
    // A view can become active many times. The unique connection keeps viewDestroyed from being
    // called once for each of them. Views that are no longer active stay connected, and
    // viewDestroyed sorts them out.
    if (view)
        connect(view, &QObject::destroyed, this, &TFmOperatotMain::viewDestroyed, Qt::UniqueConnection);
}

// The object is already being torn down, so the pointer serves for comparison only and must not be
// cast or used. The end of a view that is not the active one leaves the panels alone.
void TFmOperatotMain::viewDestroyed(QObject *view)
{
    // A widget announces its end before the guarded pointer lets go of it.
    if (!m_activeView || m_activeView == view) {
        m_activeView = nullptr;
        m_status[2]->clear();
        m_status[0]->clear();
    }
}

// Moves the active view into the client area unless it is there already. The flag Qt::Widget turns
// a view that was a window of its own into an embedded one. Qt hides a widget whose parent
// changes, so the view has to be shown afterwards.
void TFmOperatotMain::dockActiveView()
{
    TFmMDIChildBase *view = activeView();
    if (!view)
        return;
    if (view->parentWidget() != m_client) {
        view->setParent(m_client, Qt::Widget);
        m_client->layout()->addWidget(view);
    }
}

// The view becomes active first, because both the docking and the filter panel work on the active
// view rather than on the argument.
void TFmOperatotMain::childCreated(TFmMDIChildBase *view, const QString &)
{
    setActiveView(view);
    m_projectTree->setOwnerView(view);
    dockActiveView();
    showProjectFilter(m_status.value(0), activeModuleGroup(), *m_projectTree);
}

void TFmOperatotMain::childActivated(TFmMDIChildBase *view, const QString &)
{
    setActiveView(view);
    m_projectTree->setOwnerView(view);
    showProjectFilter(m_status.value(0), activeModuleGroup(), *m_projectTree);
}

void TFmOperatotMain::childShown(TFmMDIChildBase *, const QString &caption)
{
    setWindowTitle(captionFor(caption));
}

// Forgets the view and empties the record count and project panels, but only for the active view;
// a late report from another one changes nothing. A second report for the same view is also
// without effect, because m_activeView is null by then.
void TFmOperatotMain::childClosed(TFmMDIChildBase *view)
{
    if (view && m_activeView == view) {
        m_activeView = nullptr;
        m_status[2]->clear();
        m_status[0]->clear();
    }
}

void TFmOperatotMain::recordCount(int count)
{
    const QString text = recordCountText(count);
    if (m_status[2]->text() != text)
        m_status[2]->setText(text);
}

TFmMDIChildBase *TFmOperatotMain::activeView() const
{
    return qobject_cast<TFmMDIChildBase *>(m_activeView.data());
}

// Walks the modules in the order of the table and returns the first that owns the view. It goes by
// the view and not by the pane's active group, which may already have moved on while the old view
// is still open. Empty without a view.
QString TFmOperatotMain::activeModuleGroup() const
{
    const TFmMDIChildBase *view = activeView();
    if (!view)
        return QString();
    for (const Module &module : m_modules) {
        if (ownsView(module, view))
            return module.group;
    }
    return QString();
}

QString TFmOperatotMain::GetSelectedProjectID() const
{
    return m_projectTree->GetSelectedProjectID();
}

QTreeWidgetItem *TFmOperatotMain::GetSelectedProjectNode() const
{
    return m_projectTree->GetSelectedNode();
}

// Moves the one project tree into the area of the group active at this moment. It does nothing
// when the group has no tree or the tree is already there. The old layout has to let go of the
// tree first, and the show at the end is needed because changing the parent hides a widget.
void TFmOperatotMain::dockProjectTree()
{
    const QString group = m_navigation->activeGroup();
    if (!holdsProjectTree(group))
        return;
    QWidget *area = m_navigation->groupArea(group);
    if (!area || m_projectTree->parentWidget() == area)
        return;
    if (QWidget *old = m_projectTree->parentWidget(); old && old->layout())
        old->layout()->removeWidget(m_projectTree);
    placeInGroupArea(area, m_projectTree);
    m_projectTree->show();
}

void TFmOperatotMain::UpdateProjectActions()
{
    if (ProjectModule *project = projectModule())
        project->SyncProjectActions();
}

// ---- modules ---------------------------------------------------------------

void TFmOperatotMain::HideModuleBars()
{
    for (const Module &module : std::as_const(m_modules)) {
        for (const QString &name : module.toolBars) {
            if (QToolBar *bar = m_ribbon->toolBar(name))
                bar->hide();
        }
    }
    if (TFmMDIChildBase *view = activeView()) {
        childClosed(view);
        view->close();
    }
}

// The single way by which a module's view comes up. It does nothing for an unknown group, one
// without an opener, or one whose view is already active, so callers may repeat it freely.
// Otherwise the old bars and view go, the new bars appear, and the module opens its view, which
// becomes active through childCreated or childActivated.
void TFmOperatotMain::OpenModule(const QString &group)
{
    Module *module = moduleOfGroup(group);
    if (!module || !module->open)
        return;
    WaitCursor wait;
    if (const TFmMDIChildBase *view = activeView()) {
        if (ownsView(*module, view))
            return;
    }
    // The module bars sit on the home tab. While it is in front, painting is held back so the
    // change from the old bars to the new ones does not flicker.
    const bool suspend = m_ribbon->currentTab() == kHomeTab;
    if (suspend)
        m_ribbon->setUpdatesEnabled(false);
    // Turns painting on again in its destructor, so the ribbon does not stay frozen when opening
    // the module ends early through an exception.
    struct Resume
    {
        RibbonBar *ribbon;
        bool on;
        ~Resume()
        {
            if (on)
                ribbon->setUpdatesEnabled(true);
        }
    } resume{m_ribbon, suspend};
    HideModuleBars();
    for (const QString &name : std::as_const(module->toolBars)) {
        if (QToolBar *bar = m_ribbon->toolBar(name))
            bar->show();
    }
    module->open();
}

// Asks isHidden instead of isVisible, so a bar that was shown counts even while the window or its
// tab is out of sight. Names already taken are skipped, since nbpTask and nbpDelegation share
// their bars, which would be listed twice.
QStringList TFmOperatotMain::visibleModuleBars() const
{
    QStringList names;
    for (const Module &module : m_modules) {
        for (const QString &name : module.toolBars) {
            const QToolBar *bar = m_ribbon->toolBar(name);
            if (bar && !bar->isHidden() && !names.contains(name))
                names << name;
        }
    }
    return names;
}

// Reacts to a new group in the pane: the modules concerned hear of it first, then the project tree
// is prepared, then the view opens. A group without an entry in the table opens nothing.
void TFmOperatotMain::activeGroupChanged(const QString &group)
{
    static const std::pair<const char *, void (TFmOperatotMain::*)()> kOpeners[] = {
        {"nbpJovToday", &TFmOperatotMain::OpenToday},     {"nbpProject", &TFmOperatotMain::OpenProject},
        {"nbpInBox", &TFmOperatotMain::OpenHome},         {"nbpContact", &TFmOperatotMain::OpenLinkman},
        {"nbpAwait", &TFmOperatotMain::OpenAwait},        {"nbpTask", &TFmOperatotMain::OpenTask},
        {"nbpDelegation", &TFmOperatotMain::OpenDelegation}, {"nbpCalendar", &TFmOperatotMain::OpenCalendar},
        {"nbpNotandum", &TFmOperatotMain::OpenNotandum},  {"nbpDiary", &TFmOperatotMain::OpenDiary},
        {"nbpRemind", &TFmOperatotMain::OpenRemind},      {"nbpRecycleBin", &TFmOperatotMain::OpenRecycleBin},
        {"nbpAlbum", &TFmOperatotMain::OpenAlbum},        {"nbpEarth", &TFmOperatotMain::OpenEarthMap},
    };
    for (IModule *module : std::as_const(m_moduleList)) {
        if (module->groups().contains(group))
            module->GroupActivated(group);
    }
    // Handled apart because OpenKnowledge takes an argument and cannot stand in the table. The
    // empty id means that no particular entry is to be selected.
    if (group == QLatin1String("nbpKnowledge")) {
        OpenKnowledge(QString());
        return;
    }
    // The tree can be edited only in the project group. The in-box group shows no tree but
    // switches editing off as well; the remaining groups leave the mode as it was.
    if (holdsProjectTree(group) || group == kInBoxGroup)
        m_projectTree->SetEditMode(group == kProjectGroup);
    // The move is queued and happens after this function has opened the view. dockProjectTree asks
    // for the active group at that time, so after two quick changes the tree ends up in the last
    // group's area.
    if (holdsProjectTree(group))
        SuiteEvent::post(this, WM_DOCK_PROJECT_TREE);
    for (const auto &[name, open] : kOpeners) {
        if (group == QLatin1String(name)) {
            (this->*open)();
            return;
        }
    }
}

void TFmOperatotMain::OpenToday() { OpenModule(QStringLiteral("nbpJovToday")); }
void TFmOperatotMain::OpenProject() { OpenModule(QStringLiteral("nbpProject")); }
void TFmOperatotMain::OpenHome() { OpenModule(QStringLiteral("nbpInBox")); }
void TFmOperatotMain::OpenAwait() { OpenModule(QStringLiteral("nbpAwait")); }
void TFmOperatotMain::OpenTask() { OpenModule(QStringLiteral("nbpTask")); }
void TFmOperatotMain::OpenDelegation() { OpenModule(QStringLiteral("nbpDelegation")); }
void TFmOperatotMain::OpenCalendar() { OpenModule(QStringLiteral("nbpCalendar")); }
void TFmOperatotMain::OpenNotandum() { OpenModule(QStringLiteral("nbpNotandum")); }
void TFmOperatotMain::OpenLinkman() { OpenModule(QStringLiteral("nbpContact")); }
void TFmOperatotMain::OpenDiary() { OpenModule(QStringLiteral("nbpDiary")); }
void TFmOperatotMain::OpenRemind() { OpenModule(QStringLiteral("nbpRemind")); }
void TFmOperatotMain::OpenRecycleBin() { OpenModule(QStringLiteral("nbpRecycleBin")); }
void TFmOperatotMain::OpenAlbum() { OpenModule(QStringLiteral("nbpAlbum")); }
void TFmOperatotMain::OpenEarthMap() { OpenModule(QStringLiteral("nbpEarth")); }

// Also called from outside the pane, so it brings the pane along. Setting the group leads back
// here through activeGroupChanged with an empty id; that inner call finds the view already open
// and returns, which ends the recursion.
void TFmOperatotMain::OpenKnowledge(const QString &knowledgeId)
{
    const QString group = QStringLiteral("nbpKnowledge");
    if (KnowledgeModule::owns(activeView())) {
        if (!knowledgeId.isEmpty())
            knowledgeModule()->SelectKnowledge(knowledgeId);
        return;
    }
    OpenModule(group);
    if (m_navigation->activeGroup() != group) {
        m_navigation->setActiveGroup(group);
        if (!knowledgeId.isEmpty())
            knowledgeModule()->SelectKnowledge(knowledgeId);
    }
}

QString TFmOperatotMain::GetSelectedKnowledgeID() const
{
    return knowledgeModule()->GetSelectedKnowledgeID();
}

void TFmOperatotMain::SetDiarySaveEnabled(bool value)
{
    diaryModule()->SetSaveEnabled(value);
}

void TFmOperatotMain::SetKnowledgeSaveEnabled(bool value)
{
    knowledgeModule()->SetSaveEnabled(value);
}

// ---- messages from other programs, showing and hiding -----------------------

qint64 TFmOperatotMain::handleProgramMessage(int message)
{
    switch (message) {
    case WM_OPERATOR_SHOW:
        return ShowRequest() ? 1 : 0;
    case WM_SIDEBAR_CLOSED:
    case WM_SIDEBAR_CLOSE:
        // Answered first: the sender waits for it while the window closes.
        // The updater sends WM_SIDEBAR_CLOSE when the main program runs
        // without the sidebar; it ends the program the same way.
        SuiteEvent::post(this, WM_SIDEBAR_CLOSED);
        return 1;
    default:
        return 0;
    }
}

// Receives the messages the window posts to itself and those sent by other parts of the program.
// Anything that is not one of them goes on to QMainWindow, without which painting and input would
// stop working.
bool TFmOperatotMain::event(QEvent *event)
{
    switch (SuiteEvent::messageOf(event)) {
    case WM_OPERATOR_SHOW:
        ShowRequest();
        return true;
    case WM_SIDEBAR_CLOSED:
        ExitProgram();
        return true;
    case WM_RELOAD_REMINDERS:
        // OperatorStartup hands over the engine only after AfterCreate; until then there are no
        // reminders to reload, and the message counts as handled.
        if (m_remind)
            m_remind->ReloadReminders();
        return true;
    case WM_DOCK_PROJECT_TREE:
        dockProjectTree();
        return true;
    case WM_SHOW_RECOMMENDED_DOCS:
        m_commands->ShowRecommendedDocs(true);
        return true;
    default:
        return QMainWindow::event(event);
    }
}

void TFmOperatotMain::SetRemindEngine(TDMRemind *engine)
{
    m_remind = engine;
}

TDMRemind *TFmOperatotMain::remindEngine() const
{
    return m_remind;
}

bool TFmOperatotMain::askAccountPassword()
{
    QString typed;
    if (!m_passwordDialog(typed))
        return false;
    // Blanks around it and letter case do not count, as at the login.
    bool matched = false;
    // Two results are needed: the call must succeed and it must report a match. A check that could
    // not be carried out therefore counts as a wrong password.
    return m_data->CheckUserPassword(typed, matched) && matched;
}

// The common way back to the screen for the hot key, other programs and ShowGroup. The password is
// asked only when the window is hidden and the settings demand it; a visible or merely minimised
// window comes up without a question. False means it stayed hidden.
bool TFmOperatotMain::ShowRequest()
{
    if (isHidden()) {
        if (showNeedsPassword() && !askAccountPassword())
            return false;
    }
    showMaximized();
    raise();
    ForceForegroundWindow(this);
    return true;
}

// Switches the group first, so the window appears with the wanted module. Showing runs through
// event() to ShowRequest, and the password question applies here as well.
void TFmOperatotMain::ShowGroup(const QString &group)
{
    m_navigation->setActiveGroup(group);
    SuiteEvent::send(this, WM_OPERATOR_SHOW);
}

void TFmOperatotMain::ShowAwaitGroup() { ShowGroup(QStringLiteral("nbpAwait")); }
void TFmOperatotMain::ShowCalendarGroup() { ShowGroup(QStringLiteral("nbpCalendar")); }
void TFmOperatotMain::ShowDelegationGroup() { ShowGroup(QStringLiteral("nbpDelegation")); }
void TFmOperatotMain::ShowInBoxGroup() { ShowGroup(QStringLiteral("nbpInBox")); }
void TFmOperatotMain::ShowTaskGroup() { ShowGroup(QStringLiteral("nbpTask")); }

void TFmOperatotMain::hotKeyPressed()
{
    // The new-paper dialog depends on the window being shown: a cancelled or wrong password ends
    // the key press without a new item.
    if (!ShowRequest())
        return;
    TNotePaper paper;
    NewNotePaper(paper);
}

// ---- new items ---------------------------------------------------------------

void TFmOperatotMain::AddNewItemRoute(NewItemKind kind, NewItemRoute route)
{
    m_newItemRoutes.append({kind, std::move(route)});
}

// Finds the way in which the active view itself creates an item of this kind. Routes are tried in
// the order they were added and incomplete ones are skipped. Null without a view or a match. The
// pointer leads into m_newItemRoutes and holds only until another route is added.
const TFmOperatotMain::NewItemRoute *TFmOperatotMain::newItemRoute(NewItemKind kind) const
{
    const TFmMDIChildBase *view = activeView();
    if (!view)
        return nullptr;
    for (const auto &[routeKind, route] : m_newItemRoutes) {
        if (routeKind == kind && route.takes && route.create && route.takes(view))
            return &route;
    }
    return nullptr;
}

// Either the active view's route runs or the general steps do, never both. A route that returns
// false, for instance, is not followed by the general dialog. newItemRoute finds a route only when
// there is an active view, so activeView() is not null in that call.
bool TFmOperatotMain::newItem(NewItemKind kind, TNotePaper &paper, const std::function<bool()> &ownSteps)
{
    if (const NewItemRoute *route = newItemRoute(kind))
        return route->create(activeView(), paper);
    return ownSteps();
}

// For operations that hand back an error text. The message appears whenever that text is not
// empty, whatever the result; false with an empty text passes silently. A route of the active view
// bypasses this wrapper, so showing its errors is up to the route. Capturing the operation by
// reference works because it runs before this function returns.
bool TFmOperatotMain::newItem(NewItemKind kind, const std::function<bool(QString &errorText)> &operation)
{
    TNotePaper unused;
    return newItem(kind, unused, [this, &operation] {
        QString error;
        const bool stored = operation(error);
        // The edit operations show nothing themselves; a failure would otherwise pass unseen.
        if (!error.isEmpty())
            LumaroApplication::messages().info(this, QStringLiteral("新增失败，下列信息供参考:%1").arg(error));
        return stored;
    });
}

// The caller's paper is passed to the route or to the general steps, whichever runs. The other
// kinds hand over an unused paper, because all routes share one signature.
bool TFmOperatotMain::NewNotePaper(TNotePaper &paper)
{
    return newItem(NewItemKind::NotePaper, paper, [this, &paper] { return NewNotePaperItem(paper, this); });
}

bool TFmOperatotMain::NewAutoNotePaper()
{
    TNotePaper unused;
    return newItem(NewItemKind::AutoNotePaper, unused, [this] {
        TNotePaper paper;
        TAutoNotePaperInfo rule;
        return NewAutoNotePaperItem(paper, rule, this);
    });
}

bool TFmOperatotMain::NewAwait()
{
    return newItem(NewItemKind::Await, [this](QString &error) {
        TAwait await;
        return NewAwaitItem(await, error, this, QString(), 0, 0);
    });
}

bool TFmOperatotMain::NewTask()
{
    TNotePaper unused;
    return newItem(NewItemKind::Task, unused, [this] { return NewWorkTaskItem(this); });
}

bool TFmOperatotMain::NewDelegation()
{
    return newItem(NewItemKind::Delegation, [this](QString &error) {
        TTask task;
        return NewTaskItem(task, error, this, true, QString(), 0, 0);
    });
}

bool TFmOperatotMain::NewCalendar()
{
    return newItem(NewItemKind::Calendar, [this](QString &error) {
        TCalendar calendar;
        return NewCalendarItem(calendar, error, this, QString(), 0, 0);
    });
}

bool TFmOperatotMain::NewLinkman()
{
    TNotePaper unused;
    return newItem(NewItemKind::Linkman, unused, [this] { return NewLinkmanItem(this); });
}

// Tells whether anything could bring a hidden window back. It is asked afresh each time, since the
// sidebar may start or end while the window is open.
bool TFmOperatotMain::CanHide() const
{
    return m_hotKey->isRegistered() || NamedMutex::isRunning(kSidebarMutex);
}

// Takes the minimised state away before hiding, so the window does not come back as minimised when
// it is next shown.
void TFmOperatotMain::hideWindow()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
}

// The flag tells closeEvent and changeEvent that the program is to end; without it close() would
// only hide the window whenever CanHide holds.
void TFmOperatotMain::ExitProgram()
{
    m_exiting = true;
    close();
}

void TFmOperatotMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Hiding waits for the next turn of the event loop, when the state change is complete.
    // hideWindow causes another state change itself, but the window is no longer minimised then,
    // so this branch is not taken again.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !m_exiting && CanHide())
        QTimer::singleShot(0, this, &TFmOperatotMain::hideWindow);
}

// Three outcomes: a window already closed accepts at once and saves nothing twice, one that can be
// brought back is only hidden, and otherwise the program ends. Saving belongs to the last case
// alone, so layout changes are not written while the window is merely hidden. The explicit quit is
// needed because the constructor turned off ending with the last window.
void TFmOperatotMain::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // Without the sidebar or the hot key a hidden window could not be
    // brought back, so the caption's close ends the program then.
    if (!m_exiting && CanHide()) {
        event->ignore();
        hideWindow();
        return;
    }
    // The active view closes before the modules save their state and the layouts are written,
    // while the ribbon and the project tree it may use are still in place.
    if (TFmMDIChildBase *view = activeView()) {
        childClosed(view);
        view->close();
    }
    for (IModule *module : std::as_const(m_moduleList))
        module->SaveState();
    SaveLayout();
    SaveNavBarLayout();
    m_commands->SaveBarLayout();
    m_endpoint->close();
    m_closed = true;
    event->accept();
    // Whatever else is still open, the program ends with this window.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// ---- layout ------------------------------------------------------------------

void TFmOperatotMain::LoadNavBarLayout()
{
    const IniFile ini = lastConditionFile();
    const QString section = QStringLiteral("LeftNavBar");
    QList<std::pair<int, QString>> positions;
    for (const QString &group : m_navigation->groupNames())
        positions.append({ini.readInteger(section, group, m_navigation->groupIndex(group)), group});
    // Positions are applied from the lowest up, so that placing a group does not push aside those
    // already placed. With A, B, C shown and 2, 0, 1 stored for them, B goes to 0, C to 1 and A to
    // 2, giving B, C, A. A group with nothing stored uses its present index.
    std::stable_sort(positions.begin(), positions.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[index, group] : std::as_const(positions))
        m_navigation->setGroupIndex(group, index);
    for (const QString &group : m_navigation->groupNames())
        m_navigation->setGroupVisible(group, ini.readBool(section, group + QStringLiteral("Visible"), true));
}

// Writes two entries per group, such as "nbpTask" for the position and "nbpTaskVisible" for the
// visibility. LoadNavBarLayout builds the same keys, so both have to change together.
void TFmOperatotMain::SaveNavBarLayout()
{
    IniFile ini = lastConditionFile();
    const QString section = QStringLiteral("LeftNavBar");
    for (const QString &group : m_navigation->groupNames()) {
        ini.writeInteger(section, group, m_navigation->groupIndex(group));
        ini.writeBool(section, group + QStringLiteral("Visible"), m_navigation->isGroupVisible(group));
    }
}

// Stores what the constructor and AfterCreate read at the next start, under the same sections and
// keys. With no project selected the entry is left as it is, so the project stored earlier
// remains.
void TFmOperatotMain::SaveLayout()
{
    IniFile ini = lastConditionFile();
    ini.writeString(QStringLiteral("Main"), QStringLiteral("SkinName"), m_ribbon->colorSchemeName());
    ini.writeInteger(QStringLiteral("NavigateGroup"), QStringLiteral("MaxVisibleGroups"), m_navigation->maxVisibleGroups());
    const QString projectId = m_projectTree->GetSelectedProjectID();
    if (!projectId.isEmpty())
        ini.writeString(QStringLiteral("SelectProject"), QStringLiteral("ProjectID"), projectId);
}
