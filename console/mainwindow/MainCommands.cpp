/*
 * Builds the window's ribbon and menu commands as named actions and runs most of them through a
 * replaceable table of services. The constructor creates the bars and actions from static tables,
 * then syncAvailability disables each command whose dialog, program, page or address is absent;
 * setServices repeats that step. Handlers look into m_services when they are triggered, so a new
 * table takes effect without rebuilding an action. Object names hold it together: the tables,
 * action() and the map of sync dialogs use the same strings. Bar positions are loaded and saved
 * separately, in the menu settings file.
 */
#include "MainCommands.h"

#include "AppFolders.h"
#include "Clock.h"
#include "DataInterface.h"
#include "FileDialogs.h"
#include "GlobalHotKey.h"
#include "HelpWindow.h"
#include "IniFile.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "NavigationPane.h"
#include "OfficeTexts.h"
#include "PublicFunc.h"
#include "RibbonBar.h"
#include "Skins.h"
#include "SysSet.h"
#include "TFmAbout.h"
#include "TFmDocShow.h"
#include "TFmEditPassword.h"
#include "TFmMDIChildBase.h"
#include "TFmGCalendarSyncDown.h"
#include "TFmGCalendarSyncUp.h"
#include "TFmOperatotMain.h"
#include "TFmOutLookLinkmanSyncDown.h"
#include "TFmOutLookLinkmanSyncUp.h"
#include "TFmOutLookSyncDown.h"
#include "TFmOutLookSyncUp.h"
#include "TFmSysSet.h"
#include "TFmTimeOutTask.h"
#include "WaitCursor.h"
#include "WindowsMobileSyncDialogs.h"
#include "WorkingSet.h"

#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <exception>

namespace {

const QString kDataTab = QStringLiteral("rtbData");
const QString kHelpTab = QStringLiteral("rtbHelp");
const QString kHomeTools = QStringLiteral("dxbJovTools");
const QString kHelpIndex = QStringLiteral("index.htm");

QIcon icon(const char *name)
{
    return QIcon(AppFolders::sharePath(QStringLiteral("ICON/%1.png").arg(QLatin1String(name))));
}

// A skin's picture: its window colour framed by its highlight.
QIcon skinSwatch(const QString &skin)
{
    const QPalette colours = Skins::palette(skin);
    QPixmap swatch(16, 16);
    // A new pixmap has undefined content, so without this fill the corners outside the rounded
    // frame would show garbage.
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colours.color(QPalette::Highlight).darker(120), 1.5));
    painter.setBrush(colours.color(QPalette::Window));
    // The 1.5 wide pen is centred on the edge, so the frame covers 0.75 to 15.25 and stays inside
    // the 16 pixels.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    painter.fillRect(QRectF(4, 9, 8, 3), colours.color(QPalette::Highlight));
    return QIcon(swatch);
}

// The pages of the collect-basket guide, inside the help folder.
struct GuidePage
{
    // The name is plain Latin-1 and serves as the object name; caption and page hold Chinese text
    // and must be read with fromUtf8. The page is a path relative to the help folder.
    const char *name;
    const char *caption;
    const char *page;
};
const GuidePage kGuidePages[] = {
    {"actNotePaperWork", "工作篮的作用", "html_files/无压工作(Jov)/工作篮的作用.htm"},
    {"actNotePaperYanli", "工作压力为什么会越来越高", "html_files/无压工作(Jov)/工作压力为什么会越来越高.htm"},
    {"actNotePaperTimeMan", "为什么传统的时间管理法已显得力不从心",
     "html_files/无压工作(Jov)/为什么传统的时间管理法已显得力不从心.htm"},
    {"actNotePaperTypeInfomation", "工作篮在处理的时候应如何分类", "html_files/无压工作(Jov)/Jov高效的五个步骤/组织.htm"},
};

// Each module's page of the help, by its navigation group.
const std::pair<const char *, const char *> kModuleHelpPages[] = {
    {"nbpJovToday", "jovtoday.htm"},
    {"nbpProject", "project.htm"},
    {"nbpInBox", "inbox.htm"},
    {"nbpContact", "linkman.htm"},
    {"nbpKnowledge", "knowledge.htm"},
    {"nbpAwait", "await.htm"},
    {"nbpTask", "task.htm"},
    {"nbpDelegation", "task.htm"},
    {"nbpCalendar", "calendar.htm"},
    {"nbpNotandum", "notandum.htm"},
    {"nbpDiary", "diary.htm"},
    {"nbpRemind", "remind.htm"},
    {"nbpRecycleBin", "recyclebin.htm"},
    {"nbpAlbum", "album.htm"},
    {"nbpEarth", "map.htm"},
};

// The commands that reach a synchronisation, each on its data tab bar.
struct SyncCommand
{
    const char *bar;
    // The name is also the key into Services::syncDialogs, so it must be spelled the same in both
    // places. Captions cannot identify a command, since several bars use the same one.
    const char *name;
    const char *caption;
};
const SyncCommand kSyncCommands[] = {
    {"dxbOutLookSync", "actOutLookSyncDownLinkman", "同步人脉到软件"},
    {"dxbOutLookSync", "actOutLookSyncUpLinkman", "同步人脉到OutLook"},
    {"dxbOutLookSync", "actOutLookSyncDown", "同步到软件"},
    {"dxbOutLookSync", "actOutLookSyncUp", "同步到OutLook"},
    {"dxbGCalendarSync", "actGCalendarSyncDown", "同步到软件"},
    {"dxbGCalendarSync", "actGCalendarSyncUp", "同步到谷歌日历"},
    {"dxbWindowMobile", "actWindowsMobileSyncDownContacts", "同步人脉到软件"},
    {"dxbWindowMobile", "actWindowsMobileSyncUpContact", "同步人脉到手机"},
    {"dxbWindowMobile", "actWindowsMobileSyncDownTask", "同步事务到软件"},
    {"dxbWindowMobile", "actWindowsMobileSyncUpTask", "同步事务到手机"},
};

struct SkinCommand
{
    const char *bar;
    const char *name;
    const char *caption;
    // The skin name is kept apart from the command name because the two can differ: actMacSkin
    // applies McSkin and actSpingTime applies Springtime.
    const char *skin;
};
const SkinCommand kSkinCommands[] = {
    {"dxbRibbon", "actOffice2007Black", "黑色", "Office2007Black"},
    {"dxbRibbon", "actOffice2007Blue", "蓝色", "Office2007Blue"},
    {"dxbRibbon", "actOffice2007Green", "绿色", "Office2007Green"},
    {"dxbSkin1", "actCaramel", "梅尔本色", "Caramel"},
    {"dxbSkin1", "actCoffee", "浓香咖啡", "Coffee"},
    {"dxbSkin1", "actDarkSide", "黑色炫酷", "DarkSide"},
    {"dxbSkin2", "actGlassOceans", "透明海洋", "GlassOceans"},
    {"dxbSkin2", "actiMaginary", "少年幻想", "iMaginary"},
    {"dxbSkin2", "actLilian", "钢显本色", "Lilian"},
    {"dxbSkin3", "actLiquidSky", "美好天空", "LiquidSky"},
    {"dxbSkin3", "actMacSkin", "苹果风格", "McSkin"},
    {"dxbSkin3", "actSilver", "纯银铸造", "Silver"},
    {"dxbSkin4", "actSpingTime", "春天时光", "Springtime"},
    {"dxbSkin4", "actSummer2008", "夏日烂漫", "Summer2008"},
    {"dxbSkin4", "actValentine", "玫瑰情怀", "Valentine"},
};

struct NavigationCommand
{
    const char *name;
    const char *caption;
    // The navigation group the command brings to the front. Its enabled state in the navigation
    // pane also decides whether the command is enabled.
    const char *group;
    const char *icon;
    bool inApplicationMenu;
};
const NavigationCommand kNavigationCommands[] = {
    {"actJovToday", "下一步行动清单", "nbpJovToday", "star", true},
    {"actInbox", "工作篮", "nbpInBox", "briefcase", true},
    {"actProject", "项目管理", "nbpProject", "target", true},
    {"actAwait", "待办事项", "nbpAwait", "check", false},
    {"actTask", "工作任务", "nbpTask", "flag", false},
    {"actDelegation", "委托任务", "nbpDelegation", "person", false},
    {"actCalendar", "日程安排", "nbpCalendar", "calendar", false},
    {"actNotandum", "备忘信息", "nbpNotandum", "pin", false},
    {"actRemind", "提醒", "nbpRemind", "clock", false},
    {"actLinkMan", "人脉", "nbpContact", "group", true},
    {"actKnowledge", "知识", "nbpKnowledge", "book", true},
    {"actDiary", "日记", "nbpDiary", "document", false},
    {"actRecycle", "回收站", "nbpRecycleBin", "folder", false},
    {"actAlbum", "相册", "nbpAlbum", "heart", false},
};

// The application menu lists the five in the order it names them.
const char *const kApplicationMenuOrder[] = {"actJovToday", "actProject", "actInbox", "actLinkMan", "actKnowledge"};

} // namespace

const QString MainCommands::kBackupFilter = QStringLiteral("Lumaro时间管理备份数据文件(*.zip)");
const QString MainCommands::kExchangeFilter = QStringLiteral("Lumaro时间管理帐户之间同步数据(*.zip)");
// These texts are the tooltips of disabled commands. Those for the updater, the help and the
// calculator are also shown as a message when the command is run and its target cannot be opened
// or started.
const QString MainCommands::kSyncMissing = QStringLiteral("同步功能尚未提供");
const QString MainCommands::kUpdaterMissing = QStringLiteral("自动更新程序没有安装");
const QString MainCommands::kHelpMissing = QStringLiteral("帮助文件没有安装");
const QString MainCommands::kCalculatorMissing = QStringLiteral("没有找到计算器程序");
const QString MainCommands::kDemoMissing = QStringLiteral("没有设置操作演示的网址");
const QString MainCommands::kModuleMissing = QStringLiteral("此模块尚未提供");

// The lambdas refer to the data interface and to the window's hot key without owning them, so both
// must live as long as the returned services. The hot key is fetched once, here, and therefore has
// to exist before this is called.
MainCommands::Services MainCommands::Services::standard(IDataInterface &data, TFmOperatotMain &window)
{
    Services services;
    services.saveFile = [](QWidget *owner, const QString &filter, const QString &proposed) {
        return FileDialogs::saveFile(owner, QString(), filter, proposed);
    };
    services.openFile = [](QWidget *owner, const QString &filter) {
        return FileDialogs::openFile(owner, QString(), filter);
    };
    services.sysSet = [](QWidget *owner) { return ExecuteSysSet(owner); };
    services.editPassword = [](IDataInterface &data, QString &password, QWidget *owner) {
        return ExecuteEditUserPassword(data, password, owner);
    };
    services.timeOutTask = [](QWidget *owner) { ShowTimeOutTask(owner, true); };
    services.about = [](QWidget *) { ShowAbout(); };
    // The program starts in its own folder: for /usr/bin/xcalc the working directory is /usr/bin.
    // The result is false when it could not be started, which Calc and Update turn into a message.
    services.startProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
    };
    services.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    services.showHelp = [](QWidget *owner, const QString &folder, const QString &page) {
        HelpWindow::showPage(owner, folder, page);
    };
    services.showRecommendedDocs = [&data](QWidget *owner, bool atStart) { ShowDocShow(data, owner, atStart); };
    services.registerHotKey = [hotKey = window.hotKey()](int virtualKey) {
        // A key another program holds is not reported; it simply does nothing.
        hotKey->unregisterKey();
        // The old key is released first, so it stops working even when the new one cannot be
        // grabbed.
        hotKey->registerKey(virtualKey);
    };
    // The keys are the action names of kSyncCommands. Leaving an entry out disables its command
    // with the kSyncMissing tooltip.
    services.syncDialogs = {
        {QStringLiteral("actOutLookSyncDownLinkman"), [](QWidget *owner) { return ExecuteOutLookLinkmanSyncDown(owner); }},
        {QStringLiteral("actOutLookSyncUpLinkman"), [](QWidget *owner) { return ExecuteOutLookLinkmanSyncUp(owner); }},
        {QStringLiteral("actOutLookSyncDown"), [](QWidget *owner) { return ExecuteOutLookSyncDown(owner); }},
        {QStringLiteral("actOutLookSyncUp"), [](QWidget *owner) { return ExecuteOutLookSyncUp(owner); }},
        {QStringLiteral("actGCalendarSyncDown"), [](QWidget *owner) { return ExecuteGCalendarSyncDown(owner); }},
        {QStringLiteral("actGCalendarSyncUp"), [](QWidget *owner) { return ExecuteGCalendarSyncUp(owner); }},
        {QStringLiteral("actWindowsMobileSyncDownContacts"),
         [](QWidget *owner) { return ExecuteWindowsMobileSyncDownContacts(owner); }},
        {QStringLiteral("actWindowsMobileSyncUpContact"),
         [](QWidget *owner) { return ExecuteWindowsMobileSyncUpContacts(owner); }},
        {QStringLiteral("actWindowsMobileSyncDownTask"),
         [](QWidget *owner) { return ExecuteWindowsMobileSyncDownTask(owner); }},
        {QStringLiteral("actWindowsMobileSyncUpTask"), [](QWidget *owner) { return ExecuteWindowsMobileSyncUpTask(owner); }},
    };
    // The help folder, calculator, updater path and demo address are worked out once. A calculator
    // installed later is not noticed until the services are built again, whereas the updater and
    // the help pages are looked up on disk at each use.
    services.helpFolder = AppFolders::sharePath(QStringLiteral("Help"));
    services.calculator = findCalculator();
    services.updater = AppFolders::programFolder() + QStringLiteral("/Reltane");
    services.demoAddress = readDemoAddress();
    return services;
}

QString MainCommands::findCalculator()
{
    // The order is the preference: where both kcalc and xcalc are installed, kcalc is taken.
    // findExecutable searches the PATH and gives an absolute path, from which startProgram derives
    // the working directory.
    static const char *const kPrograms[] = {"gnome-calculator", "galculator", "kcalc", "qalculate-gtk",
                                            "qalculate-qt", "mate-calc", "xcalc"};
    for (const char *program : kPrograms) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(program));
        if (!path.isEmpty())
            return path;
    }
    // An empty path keeps actCalc disabled.
    return QString();
}

QString MainCommands::readDemoAddress()
{
    const IniFile ini(AppFolders::sharePath(QStringLiteral("Operator.ini")));
    // QUrl turns the scheme to lower case, so HTTPS passes the comparison below as well. A bare
    // host name without a scheme is parsed as a relative path and is refused, as are file and mail
    // addresses.
    const QUrl url(ini.readString(QStringLiteral("OperatorDemo"), QStringLiteral("URL")).trimmed());
    // Only a web page; anything else in the file leaves the command off.
    const bool web = url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        && !url.host().isEmpty();
    return web ? url.toString() : QString();
}

// The window is the QObject parent and deletes this object. The services are built in the
// initialiser list, so the window must already have its hot key and, for the body, its ribbon and
// navigation pane.
MainCommands::MainCommands(IDataInterface &data, TFmOperatotMain &window)
    : QObject(&window)
    , m_data(data)
    , m_window(window)
    , m_services(Services::standard(data, window))
    , m_tmrUpdate(new QTimer(this))
{
    setObjectName(QStringLiteral("actmgr"));
    // The four build steps must come before syncAvailability, which looks the actions up by name
    // and uses most of them without a null check. A command added to a table but not built would
    // crash there.
    buildHomeTools();
    buildDataTab();
    buildHelpTab();
    buildNavigationCommands();
    syncAvailability();

    m_tmrUpdate->setObjectName(QStringLiteral("tmrUpdate"));
    // One second after the event loop gets going the timer fires, and its handler stops it, so the
    // work is done once per run.
    m_tmrUpdate->setInterval(1000);
    connect(m_tmrUpdate, &QTimer::timeout, this, &MainCommands::tmrUpdateTimer);
    m_tmrUpdate->start();
}

void MainCommands::setServices(Services services)
{
    // The whole table is replaced, not merged: a function the new table leaves empty is gone. Done
    // before the first timer tick, this also decides which updater that tick starts.
    m_services = std::move(services);
    syncAvailability();
}

QAction *MainCommands::action(const QString &name) const
{
    // Only direct children are searched, because addCommand makes this object the parent of its
    // actions. An unknown name gives null.
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

// Creates an action and registers it under its name. A null run leaves the connection to the
// caller, which is needed where the slot takes an argument. When the ribbon has no bar of the
// given name, the action is still created and returned, so callers pass an empty name for actions
// they place themselves.
QAction *MainCommands::addCommand(const QString &bar, const char *name, const QString &caption, const char *iconName,
                                  void (MainCommands::*run)())
{
    auto *action = new QAction(iconName ? icon(iconName) : QIcon(), caption, this);
    action->setObjectName(QLatin1String(name));
    if (run)
        connect(action, &QAction::triggered, this, run);
    if (QToolBar *toolBar = m_window.ribbon()->toolBar(bar))
        toolBar->addAction(action);
    return action;
}

void MainCommands::disable(const char *name, const QString &reason)
{
    // A name without an action is passed over silently.
    if (QAction *command = action(QLatin1String(name))) {
        command->setEnabled(false);
        command->setToolTip(reason);
    }
}

void MainCommands::buildHomeTools()
{
    RibbonBar *ribbon = m_window.ribbon();
    // The bar is created only when the ribbon does not have it yet, so an existing one is extended
    // rather than doubled.
    if (!ribbon->toolBar(kHomeTools))
        ribbon->addToolBar(QStringLiteral("rtbHome"), kHomeTools, QStringLiteral("帐户"));
    addCommand(kHomeTools, "actEditPassword", QStringLiteral("修改密码"), "key", &MainCommands::EditPassword);
    // The slot needs the atStart argument, so no member pointer is passed; a click by the user
    // counts as not at start.
    QAction *docs = addCommand(kHomeTools, "actSuccKnowledge", QStringLiteral("成功资讯"), "bulb", nullptr);
    connect(docs, &QAction::triggered, this, [this] { ShowRecommendedDocs(false); });
    addCommand(kHomeTools, "actTimeOutTask", QStringLiteral("过期事务提醒"), "clock", &MainCommands::TimeOutTask);

    // The collect basket's guide pages, on its module bar.
    for (const GuidePage &page : kGuidePages) {
        QAction *command = addCommand(QStringLiteral("dxbNotePaperGuide"), page.name, QString::fromUtf8(page.caption),
                                      "book", nullptr);
        // The path is converted once and held by value in the lambda. OpenHelpPage tests the file
        // again at the click.
        connect(command, &QAction::triggered, this,
                [this, path = QString::fromUtf8(page.page)] { OpenHelpPage(path); });
    }
}

void MainCommands::buildDataTab()
{
    RibbonBar *ribbon = m_window.ribbon();
    // The tab and its bars may already be there; only what is missing is added, and the commands
    // then join the existing bars.
    if (!ribbon->tabNames().contains(kDataTab))
        ribbon->addTab(kDataTab, QStringLiteral("数据"));
    const struct
    {
        const char *name;
        const char *caption;
    } kBars[] = {{"dxbBakRestore", "备份还原"},       {"dxbCompatible", "兼容"},
                 {"dxbUserSync", "账户之间同步"},     {"dxbOutLookSync", "OutLook"},
                 {"dxbGCalendarSync", "谷歌日历"},    {"dxbWindowMobile", "Windows Mobile"}};
    for (const auto &bar : kBars) {
        if (!ribbon->toolBar(QLatin1String(bar.name)))
            ribbon->addToolBar(kDataTab, QLatin1String(bar.name), QString::fromUtf8(bar.caption));
    }
    // The backup bar comes first on the tab.
    ribbon->moveToolBar(QStringLiteral("dxbBakRestore"), 0);
    addCommand(QStringLiteral("dxbBakRestore"), "actBackdata", QStringLiteral("备份数据"), "folder",
               &MainCommands::BackupData);
    addCommand(QStringLiteral("dxbBakRestore"), "actRestoreData", QStringLiteral("还原数据"), "document",
               &MainCommands::RestoreData);
    if (QToolBar *exchange = ribbon->toolBar(QStringLiteral("dxbUserSync"))) {
        // Created without a bar, because addCommand would append it. It is inserted before the
        // bar's first action instead; on an empty bar value(0) is null, and insertAction then
        // appends.
        QAction *out = addCommand(QString(), "actOutSyncData", QStringLiteral("导出同步数据"), "mail",
                                  &MainCommands::OutSyncData);
        // Export before import, as the bar reads.
        exchange->insertAction(exchange->actions().value(0), out);
    }
    for (const SyncCommand &sync : kSyncCommands) {
        QAction *command =
            addCommand(QLatin1String(sync.bar), sync.name, QString::fromUtf8(sync.caption), "globe", nullptr);
        // The captured QLatin1String copies no characters but points into the static table, whose
        // literals last as long as the program. The skin and navigation lambdas rely on the same.
        connect(command, &QAction::triggered, this, [this, name = QLatin1String(sync.name)] { RunSyncDialog(name); });
    }
}

void MainCommands::buildHelpTab()
{
    RibbonBar *ribbon = m_window.ribbon();
    if (!ribbon->tabNames().contains(kHelpTab))
        ribbon->addTab(kHelpTab, QStringLiteral("帮助"));
    ribbon->addToolBar(kHelpTab, QStringLiteral("dxbAbout"), QStringLiteral("关于"));
    ribbon->addToolBar(kHelpTab, QStringLiteral("dxbOptions"), QStringLiteral("设置"));
    ribbon->addToolBar(kHelpTab, QStringLiteral("dxbRibbon"), QStringLiteral("Ribbon界面风格"));
    for (int i = 1; i <= 4; ++i)
        ribbon->addToolBar(kHelpTab, QStringLiteral("dxbSkin%1").arg(i), QStringLiteral("皮肤"));

    QAction *help = addCommand(QStringLiteral("dxbAbout"), "actHelp", QStringLiteral("帮助"), "book", &MainCommands::Help);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::ApplicationShortcut);
    // A shortcut does not fire while all widgets holding its action are hidden. Adding the action
    // to the window as well keeps F1 working when the help tab is not in front.
    m_window.addAction(help);
    addCommand(QStringLiteral("dxbAbout"), "actAbout", QStringLiteral("关于"), "star", &MainCommands::About);
    addCommand(QStringLiteral("dxbAbout"), "actOperatorDemo", QStringLiteral("操作演示"), "globe",
               &MainCommands::OperatorDemo);
    addCommand(QStringLiteral("dxbOptions"), "actSysSet", QStringLiteral("设置"), "diamond", &MainCommands::SysSet);
    addCommand(QStringLiteral("dxbOptions"), "actUpdate", QStringLiteral("自动更新"), "gift", &MainCommands::Update);
    addCommand(QStringLiteral("dxbOptions"), "actCalc", QStringLiteral("计算器"), "chart", &MainCommands::Calc);

    // An action group is exclusive by default, so checking one skin unchecks the previous one;
    // ApplySkin depends on that.
    auto *skins = new QActionGroup(this);
    for (const SkinCommand &skin : kSkinCommands) {
        QAction *command = addCommand(QLatin1String(skin.bar), skin.name, QString::fromUtf8(skin.caption), nullptr, nullptr);
        command->setIcon(skinSwatch(QLatin1String(skin.skin)));
        command->setCheckable(true);
        // ApplySkin finds the command to check by this value, not by the object name.
        command->setData(QLatin1String(skin.skin));
        skins->addAction(command);
        connect(command, &QAction::triggered, this, [this, name = QLatin1String(skin.skin)] { ApplySkin(name); });
    }
    // Small buttons, three above each other in each group, as the groups of three are meant.
    for (int i = 0; i <= 4; ++i) {
        // Index 0 stands for dxbRibbon and 1 to 4 for dxbSkin1 to dxbSkin4.
        const QString name = i ? QStringLiteral("dxbSkin%1").arg(i) : QStringLiteral("dxbRibbon");
        m_window.ribbon()->stackToolBar(name);
    }
}

void MainCommands::buildNavigationCommands()
{
    QMenu *menu = m_window.ribbon()->applicationMenu();
    // The entry that was first before anything is added. Inserting each command before it puts
    // them on top in the order they are visited. In an empty menu it is null, so the commands are
    // appended in that same order and no separator is needed.
    QAction *first = menu->actions().value(0);
    // The outer loop runs over the menu order, not the table: actProject comes before actInbox in
    // the menu although the table lists them the other way round.
    for (const char *name : kApplicationMenuOrder) {
        for (const NavigationCommand &command : kNavigationCommands) {
            if (qstrcmp(command.name, name) != 0)
                continue;
            QAction *navigate = addCommand(QString(), command.name, QString::fromUtf8(command.caption), command.icon, nullptr);
            menu->insertAction(first, navigate);
        }
    }
    if (first)
        menu->insertSeparator(first);
    // The second pass connects every row exactly once. Actions made for the menu above are found
    // by name and reused; the remaining ones are created here without a menu or bar.
    for (const NavigationCommand &command : kNavigationCommands) {
        QAction *navigate = action(QLatin1String(command.name));
        if (!navigate)
            navigate = addCommand(QString(), command.name, QString::fromUtf8(command.caption), command.icon, nullptr);
        connect(navigate, &QAction::triggered, this,
                [this, group = QLatin1String(command.group)] { m_window.navigation()->setActiveGroup(group); });
    }
}

void MainCommands::SyncNavigationCommands()
{
    // Copies the present state of the navigation groups. Nothing here watches the pane, so this
    // has to be called again after a group is enabled or disabled. Each row must have its action
    // by then, as the pointer is used unchecked.
    for (const NavigationCommand &command : kNavigationCommands) {
        QAction *navigate = action(QLatin1String(command.name));
        const bool enabled = m_window.navigation()->isGroupEnabled(QLatin1String(command.group));
        navigate->setEnabled(enabled);
        // The action's own text replaces the reason once the module is enabled, so no outdated
        // tooltip remains.
        navigate->setToolTip(enabled ? navigate->text() : kModuleMissing);
    }
}

void MainCommands::syncAvailability()
{
    // Goes by the key alone: an entry that holds an empty function leaves its command enabled, and
    // RunSyncDialog then does nothing.
    for (const SyncCommand &sync : kSyncCommands) {
        if (!m_services.syncDialogs.contains(QLatin1String(sync.name)))
            disable(sync.name, kSyncMissing);
        else if (QAction *command = action(QLatin1String(sync.name)))
            command->setEnabled(true);
    }

    // The flags are a snapshot taken at this call. A program or help file that appears later
    // changes nothing until syncAvailability runs again, which is why the handlers test their
    // targets once more.
    const struct
    {
        const char *name;
        bool available;
        QString reason;
    } kOptional[] = {
        {"actHelp", QFileInfo(QDir(m_services.helpFolder).filePath(kHelpIndex)).isFile(), kHelpMissing},
        {"actCalc", !m_services.calculator.isEmpty(), kCalculatorMissing},
        {"actUpdate", updaterInstalled(), kUpdaterMissing},
        {"actOperatorDemo", !m_services.demoAddress.isEmpty(), kDemoMissing},
    };
    for (const auto &command : kOptional) {
        QAction *target = action(QLatin1String(command.name));
        target->setEnabled(command.available);
        target->setToolTip(command.available ? target->text() : command.reason);
    }
    for (const GuidePage &page : kGuidePages) {
        QAction *target = action(QLatin1String(page.name));
        // Each page is tested by itself, so an incomplete help folder disables just the guide
        // commands whose pages are absent.
        const bool present = QFileInfo(QDir(m_services.helpFolder).filePath(QString::fromUtf8(page.page))).isFile();
        target->setEnabled(present);
        target->setToolTip(present ? target->text() : kHelpMissing);
    }
    SyncNavigationCommands();
}

// ---- account data ------------------------------------------------------------

QString MainCommands::proposedBackupPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The reported documents folder need not exist on disk; the home folder takes its place then.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // The ISO form puts the year first, so backups sort by day. A second backup on one day
    // proposes the same name, and chooseZipToSave asks before replacing the first.
    return QDir(folder).filePath(QStringLiteral("Lumaro备份-%1.zip").arg(Clock::today().toString(Qt::ISODate)));
}

// Returns the path to write, or an empty string when the user cancels the dialog or declines to
// replace a file. Callers treat both as a silent stop.
QString MainCommands::chooseZipToSave(const QString &filter, const QString &proposed)
{
    QString fileName = m_services.saveFile(&m_window, filter, proposed);
    if (fileName.isEmpty())
        return QString();
    // A name typed as data becomes data.zip, while data.bak keeps its own suffix.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".zip");
    // Tested after the suffix is added, because only now is this the file that will be written:
    // typing data must ask about an existing data.zip.
    if (QFileInfo::exists(fileName)
        && !LumaroApplication::messages().question(&m_window,
                                                   OfficeTexts::kReplaceQuestion.arg(QDir::toNativeSeparators(fileName))))
        return QString();
    return fileName;
}

bool MainCommands::runBackup(const QString &fileName, QString &error)
{
    // The wait cursor lasts until this function returns, so the callers' message boxes appear with
    // the normal one.
    WaitCursor wait;
    try {
        // A std::exception from the data library becomes an ordinary failure with its text in
        // error, so callers have one result to check.
        return m_data.BackupData(fileName, error);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
}

void MainCommands::BackupData()
{
    const QString fileName = chooseZipToSave(kBackupFilter, proposedBackupPath());
    if (fileName.isEmpty())
        return;
    QString error;
    const bool done = runBackup(fileName, error);
    LumaroApplication::messages().info(
        &m_window, done ? QStringLiteral("备份数据成功，备份文件：\n%1").arg(QDir::toNativeSeparators(fileName))
                        : QStringLiteral("备份数据出错，下列信息供参考：%1").arg(error));
}

void MainCommands::OutSyncData()
{
    // Written by the same runBackup as a normal backup; the differences are the filter, the
    // missing name proposal and the messages.
    const QString fileName = chooseZipToSave(kExchangeFilter);
    if (fileName.isEmpty())
        return;
    QString error;
    const bool done = runBackup(fileName, error);
    LumaroApplication::messages().info(&m_window, done ? QStringLiteral("导出帐户数据同步文件完成") : error);
}

void MainCommands::RestoreData()
{
    const QString fileName = m_services.openFile(&m_window, kBackupFilter);
    if (fileName.isEmpty())
        return;
    const QString failed = QStringLiteral("还原数据出错，下列信息供参考：%1");
    QString error;
    // Zero or less counts as unknown, and the question below then says so in place of a date.
    TDateTime madeAt = 0;
    // Reading the date first means a file that cannot be read as a backup is turned down before
    // the user is asked and before RestoreData touches the account.
    if (!m_data.ReadBackupDate(fileName, madeAt, error)) {
        LumaroApplication::messages().info(&m_window, failed.arg(error));
        return;
    }
    // Everything typed since that day goes: the user decides knowing the day.
    const QString made = madeAt > 0
        ? DateTimeUtils::toQDateTime(madeAt).toString(QStringLiteral("yyyy年M月d日 HH:mm"))
        : QStringLiteral("日期不明");
    if (!LumaroApplication::messages().question(
            &m_window, QStringLiteral("还原数据将用%1的备份替换当前帐户的全部数据，此后所做的修改都会丢失。"
                                      "还原后程序将关闭，需要重新启动。\n是否还原？")
                           .arg(made)))
        return;
    bool done = false;
    {
        // The inner block ends the wait cursor before a message box opens. When RestoreData
        // throws, done is still false and the failure path below shows the exception's text.
        WaitCursor wait;
        try {
            done = m_data.RestoreData(fileName, error);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    if (!done) {
        LumaroApplication::messages().info(&m_window, failed.arg(error));
        return;
    }
    // The views and the navigation frames still hold rows of the replaced
    // data; saving one of them would write into nothing. The program ends,
    // as the box says, and the next start reads the restored account.
    LumaroApplication::messages().info(&m_window, QStringLiteral("还原数据成功，请重新启动程序"));
    // Comes after the message box, so the user has read the notice before the program closes.
    m_window.ExitProgram();
}

void MainCommands::RunSyncDialog(const QString &command)
{
    // For an unknown command value() returns an empty function, which is tested before the call. A
    // dialog that returns false is taken to have changed nothing, so the view is not reloaded.
    const auto dialog = m_services.syncDialogs.value(command);
    if (!dialog || !dialog(&m_window))
        return;
    // There may be no open view; the data is then simply read when one is opened.
    if (TFmMDIChildBase *view = m_window.activeView())
        view->RefreshData();
}

void MainCommands::SysSet()
{
    // Everything below runs only after the dialog reports true; otherwise the view, the hot key
    // and the automatic backup stay as they were.
    if (!m_services.sysSet(&m_window))
        return;
    if (TFmMDIChildBase *view = m_window.activeView())
        view->ApplySettings();
    const TSysSet *settings = LumaroApplication::settings();
    if (!settings)
        return;
    // Called even when the key did not change: the standard service releases the old grab before
    // taking the new one, so repeating it does no harm.
    m_services.registerHotKey(settings->NotePaperKey());
    m_data.SetAutoBackup(settings->AutoBakPath(), settings->AutoBakInterval(), settings->AutoBakFileCount());
}

void MainCommands::EditPassword()
{
    // The stored password is a salted hash: the dialog checks the old one
    // against it through the data library and hands back the new text.
    QString password;
    // The password is stored only when the dialog reports true, so cancelling never writes the
    // empty string it started with.
    if (m_services.editPassword(m_data, password, &m_window))
        m_data.SetUserPassword(password);
}

void MainCommands::TimeOutTask()
{
    m_services.timeOutTask(&m_window);
}

void MainCommands::ShowRecommendedDocs(bool atStart)
{
    // A service table may leave this function empty, and the call then does nothing.
    if (m_services.showRecommendedDocs)
        m_services.showRecommendedDocs(&m_window, atStart);
}

// ---- help and tools --------------------------------------------------------------

QString MainCommands::helpPageOf(const QString &group)
{
    // Group names are compared exactly. Two groups can share a page, as nbpTask and nbpDelegation
    // both give task.htm; a group without a row, or an empty name, gives index.htm.
    for (const auto &[name, page] : kModuleHelpPages) {
        if (group == QLatin1String(name))
            return QLatin1String(page);
    }
    return kHelpIndex;
}

void MainCommands::OpenHelpPage(const QString &page)
{
    // Tested at each call, because the file may have gone since the command was enabled and
    // because Help can pass an index page that does not exist.
    if (!QFileInfo(QDir(m_services.helpFolder).filePath(page)).isFile()) {
        LumaroApplication::messages().info(&m_window, kHelpMissing);
        return;
    }
    m_services.showHelp(&m_window, m_services.helpFolder, page);
}

void MainCommands::Help()
{
    // The page of the module in front; the contents when it has none.
    const QString page = helpPageOf(m_window.activeModuleGroup());
    // Falls back in steps: with nbpAlbum in front but no album.htm on disk, index.htm is opened,
    // and if that is absent too OpenHelpPage shows the message.
    OpenHelpPage(QFileInfo(QDir(m_services.helpFolder).filePath(page)).isFile() ? page : kHelpIndex);
}

void MainCommands::About()
{
    m_services.about(&m_window);
}

void MainCommands::Calc()
{
    // An empty path ends the test before startProgram is called. Nothing found and a failed start
    // give the same message.
    if (m_services.calculator.isEmpty() || !m_services.startProgram(m_services.calculator, {}))
        LumaroApplication::messages().info(&m_window, kCalculatorMissing);
}

bool MainCommands::updaterInstalled() const
{
    // Asks the disk every time, so an updater added or removed while the program runs is taken
    // into account.
    return !m_services.updater.isEmpty() && QFileInfo(m_services.updater).isExecutable();
}

void MainCommands::Update()
{
    // The check is repeated because the enabled state of the action dates from the last
    // syncAvailability.
    if (!updaterInstalled() || !m_services.startProgram(m_services.updater, {}))
        LumaroApplication::messages().info(&m_window, kUpdaterMissing);
}

void MainCommands::OperatorDemo()
{
    // The standard services take this address from readDemoAddress, which lets only http and https
    // pages through.
    if (!m_services.demoAddress.isEmpty())
        m_services.openUrl(QUrl(m_services.demoAddress));
}

void MainCommands::ApplySkin(const QString &name)
{
    WaitCursor wait;
    // An unknown name becomes the default skin here, before anything is applied, so the ribbon,
    // the window palette and the check mark all follow the same skin.
    const QString skin = Skins::contains(name) ? name : Skins::kDefault;
    m_window.ribbon()->setColorSchemeName(skin);
    m_window.setPalette(Skins::palette(skin));
    for (QAction *command : findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        // setChecked does not emit triggered, so this cannot call ApplySkin again. It is needed
        // when the skin is set from code rather than by a click; the group then clears the old
        // mark.
        if (command->isCheckable() && command->data().toString() == skin)
            command->setChecked(true);
    }
}

void MainCommands::tmrUpdateTimer()
{
    // Stopped first, or the updater would be started again every second.
    m_tmrUpdate->stop();
    TrimWorkingSet();
    // Runs unasked in the background, so a missing updater or a failed start is passed over
    // without the message that Update shows.
    if (updaterInstalled())
        m_services.startProgram(m_services.updater, {QStringLiteral("-Hide")});
}

// ---- bar layout ------------------------------------------------------------------

void MainCommands::LoadBarLayout()
{
    const IniFile ini(SettingsFilePath(QString::fromLatin1(SettingsFiles::kMenuConfig)));
    // Must be matched by releaseReads at the end; an early return added in between would leave the
    // hold in place.
    ini.holdReads();
    RibbonBar *ribbon = m_window.ribbon();
    for (const QString &tab : ribbon->tabNames()) {
        // Pairs of wanted position and bar name, collected afresh for each tab because positions
        // count within one tab.
        QList<std::pair<int, QString>> positions;
        for (const QString &bar : ribbon->toolBarNames()) {
            if (ribbon->toolBarTab(bar) != tab)
                continue;
            // A bar stays on the tab it was made for; only its place there is kept.
            const bool stored = ini.readString(bar, QStringLiteral("Tab")) == tab;
            // A bar with no stored entry, or one stored under another tab, takes part with its
            // current position.
            positions.append({stored ? ini.readInteger(bar, QStringLiteral("Position"), ribbon->toolBarPosition(bar))
                                     : ribbon->toolBarPosition(bar),
                              bar});
        }
        // With A stored at 2, B at 0 and an unstored C now at 1, the order becomes B, C, A. Equal
        // positions keep the order in which the ribbon names the bars, so the result does not vary
        // between starts.
        std::stable_sort(positions.begin(), positions.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        // The index replaces the stored number, which closes gaps and resolves duplicates. Going
        // upwards matters: the bars before i are already in place, and bar i comes from i or
        // further right, so they are not disturbed.
        for (int i = 0; i < positions.size(); ++i)
            ribbon->moveToolBar(positions.at(i).second, i);
    }
    ini.releaseReads();
}

void MainCommands::SaveBarLayout()
{
    IniFile ini(SettingsFilePath(QString::fromLatin1(SettingsFiles::kMenuConfig)));
    RibbonBar *ribbon = m_window.ribbon();
    // All bars are written between beginUpdate and endUpdate, which must stay paired.
    ini.beginUpdate();
    for (const QString &bar : ribbon->toolBarNames()) {
        // The tab is stored along with the position so that LoadBarLayout can ignore a position
        // that belongs to another tab.
        ini.writeString(bar, QStringLiteral("Tab"), ribbon->toolBarTab(bar));
        ini.writeInteger(bar, QStringLiteral("Position"), ribbon->toolBarPosition(bar));
    }
    ini.endUpdate();
}
