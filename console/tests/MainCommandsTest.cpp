/*
 * Runs the main window's commands and checks what they reach. Most tests build a window on a fake
 * or real account, trigger actions by object name and compare three records: the log written by
 * the replaced services, the calls noted by the fake account, and the message boxes. The
 * comparisons are mostly with whole lists, so the records are cleared between steps, and an extra
 * or repeated call fails as a missing one does. A window has to be made before a command is looked
 * up or a service changed, and answers to boxes are scripted before the trigger, because the
 * command runs to its end inside it.
 */
#include "ConsoleTestSupport.h"

#include "AlbumModule.h"
#include "AppFolders.h"
#include "Clock.h"
#include "IniFile.h"
#include "LastCondition.h"
#include "LumaroApplication.h"
#include "MainCommands.h"
#include "Messages.h"
#include "NavigationPane.h"
#include "PublicFunc.h"
#include "RibbonBar.h"
#include "ScriptedMessageService.h"
#include "Skins.h"
#include "SuiteEvent.h"
#include "SysSet.h"
#include "TFmMDIChildBase.h"
#include "TFmOperatotMain.h"
#include "TFmTimeOutTask.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace {

// Records the account operations the commands reach.
class CommandData : public FakeDataInterface
{
public:
    // Reports success without writing a zip and leaves the error text alone. The path is recorded
    // as the command passes it, so a test sees the name after the command has completed it.
    bool BackupData(const QString &zipFileName, QString &) override
    {
        calls << QStringLiteral("BackupData ") + zipFileName;
        return true;
    }
    bool RestoreData(const QString &zipFileName, QString &) override
    {
        calls << QStringLiteral("RestoreData ") + zipFileName;
        return true;
    }
    void SetAutoBackup(const QString &folder, int interval, int keep) override
    {
        calls << QStringLiteral("SetAutoBackup %1 %2 %3").arg(folder).arg(interval).arg(keep);
    }
    void SetUserPassword(const QString &password) override { calls << QStringLiteral("SetUserPassword ") + password; }
};

// A module view that counts the settings hook.
class SettingsView : public TFmMDIChildBase
{
    Q_OBJECT
public:
    SettingsView() { setWindowTitle(QStringLiteral("待办事项")); }
    // Counts instead of setting a flag, so a test can tell one application of the settings from
    // two.
    void ApplySettings() override { ++applied; }
    int applied = 0;
};

// Stands in for a turn of the event loop, which the tests do not run. Deferred deletions have to
// be asked for by type, because Qt holds them back from the plain call when no loop is running.
// They come second, so that objects released by a handler in the first pass are deleted as well.
void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Keeps what the fakes are to answer beside what they recorded. An empty savedName, openedName or
// newPassword, or an unset settingsChange, means that the user cancelled that dialog. This is the
// state a test starts in.
class MainCommandsTest : public ConsoleTest
{
protected:
    // The window goes first, while the records its services write into still exist. What its
    // destruction posts is delivered before the base class takes down its own part.
    void TearDown() override
    {
        window.reset();
        deliverPosted();
        ConsoleTest::TearDown();
    }

    // A window on data whose commands reach fakes that write what they were asked into log.
    void makeWindow(IDataInterface &data)
    {
        // A second call replaces the window, but the new one is built before the assignment
        // destroys the old one, so both exist for a moment. A test that needs the old one gone
        // first resets the pointer itself.
        window = std::make_unique<TFmOperatotMain>(&data);
        MainCommands::Services services;
        services.saveFile = [this](QWidget *, const QString &filter, const QString &proposed) {
            log << QStringLiteral("saveFile ") + filter;
            proposals << proposed;
            return savedName;
        };
        services.openFile = [this](QWidget *, const QString &filter) {
            log << QStringLiteral("openFile ") + filter;
            return openedName;
        };
        // An unset settingsChange yields false, as a cancelled dialog does. Otherwise the change
        // runs inside the call and the comma expression yields true, so the new settings are in
        // place by the time the command sees the OK.
        services.sysSet = [this](QWidget *) {
            log << QStringLiteral("sysSet");
            return settingsChange && (settingsChange(), true);
        };
        // The password goes back through the reference and the result says whether the dialog was
        // accepted, so an empty newPassword plays the cancelled dialog.
        services.editPassword = [this](IDataInterface &, QString &password, QWidget *) {
            log << QStringLiteral("editPassword");
            password = newPassword;
            return !newPassword.isEmpty();
        };
        services.timeOutTask = [this](QWidget *) { log << QStringLiteral("timeOutTask"); };
        services.about = [this](QWidget *) { log << QStringLiteral("about"); };
        // Program and arguments become one line, so arguments show in the comparison: the updater
        // started by its command gives "start <path>", started by the timer "start <path> -Hide".
        services.startProgram = [this](const QString &program, const QStringList &arguments) {
            log << (QStringList{QStringLiteral("start"), program} + arguments).join(QLatin1Char(' '));
            return true;
        };
        services.openUrl = [this](const QUrl &url) {
            log << QStringLiteral("open ") + url.toString();
            return true;
        };
        // The first figure is 1 when the help is opened for this window. Folder and page are
        // joined into one path, so a row in a test can name the complete file it expects.
        services.showHelp = [this](QWidget *owner, const QString &folder, const QString &page) {
            log << QStringLiteral("help %1 %2").arg(int(owner == window.get())).arg(QDir(folder).filePath(page));
        };
        services.registerHotKey = [this](int key) { log << QStringLiteral("hotKey %1").arg(key); };
        // Two flags are recorded: whether the owner is this window, and whether the call comes
        // from the start. "docs 1 0" is the menu command, "docs 1 1" the program start.
        services.showRecommendedDocs = [this](QWidget *owner, bool atStart) {
            log << QStringLiteral("docs %1 %2").arg(int(owner == window.get())).arg(int(atStart));
        };
        // The table is keyed by the action's object name, and each entry logs its own name, so an
        // action wired to another's dialog would show up. The captured pointer refers to a string
        // literal and stays valid after the loop.
        for (const char *name :
             {"actOutLookSyncDownLinkman", "actOutLookSyncUpLinkman", "actOutLookSyncDown", "actOutLookSyncUp",
              "actGCalendarSyncDown", "actGCalendarSyncUp", "actWindowsMobileSyncDownContacts",
              "actWindowsMobileSyncUpContact", "actWindowsMobileSyncDownTask", "actWindowsMobileSyncUpTask"})
            services.syncDialogs.insert(QLatin1String(name), [this, name](QWidget *) {
                log << QStringLiteral("sync ") + QLatin1String(name);
                return true;
            });
        window->commands()->setServices(services);
    }

    // Changes some of the window's services; its commands follow.
    void change(const std::function<void(MainCommands::Services &)> &edit)
    {
        // Works on a copy and hands it back through setServices, so the fakes that are not edited
        // stay in place and the commands get the chance to enable or disable themselves by the new
        // values.
        MainCommands::Services services = window->commands()->services();
        edit(services);
        window->commands()->setServices(services);
    }

    // Gives null when no action has the name, which is why the loop over the command table asserts
    // on the result before using it.
    QAction *command(const QString &name) { return window->findChild<QAction *>(name); }

    // Takes the place of the message boxes: it keeps the requests and gives the answers scripted
    // with answer(). Being declared before the window, it is constructed earlier and destroyed
    // later than the window.
    ScriptedMessageService messages;
    std::unique_ptr<TFmOperatotMain> window;
    QStringList log;
    QString savedName;
    // What each save dialog was to start at.
    QStringList proposals;
    QString openedName;
    QString newPassword;
    std::function<void()> settingsChange;
};

} // namespace

// Each account, data and help command either reaches what it stands for, or
// is disabled with a tool tip that says why; a cancelled dialog ends the
// command without a box.
TEST_F(MainCommandsTest, EveryAccountDataAndHelpCommandReachesItsTargetOrSaysWhyNot)
{
    CommandData data;
    makeWindow(data);
    const QString help = AppFolders::homePath(QStringLiteral("Help"));
    const QString guide = help + QStringLiteral("/html_files/无压工作(Jov)");
    // Creates the help and guide folders on the way, so one call is enough for all the pages
    // below.
    QDir().mkpath(guide + QStringLiteral("/Jov高效的五个步骤"));
    for (const QString &page : {help + QStringLiteral("/index.htm"), guide + QStringLiteral("/工作篮的作用.htm"),
                                guide + QStringLiteral("/工作压力为什么会越来越高.htm"),
                                guide + QStringLiteral("/为什么传统的时间管理法已显得力不从心.htm"),
                                guide + QStringLiteral("/Jov高效的五个步骤/组织.htm")}) {
        // Opening for writing creates an empty file, and the destructor closes it at the end of
        // the turn. Empty pages will do, since the fake help service records only the path.
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(page);
    }
    // The updater, once it is installed beside the program, is started without arguments.
    const QString reltane = AppFolders::homePath(QStringLiteral("Reltane"));
    QFile updater(reltane);
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.close();
    // The file is empty but marked as a program, as an installed updater would be. Nothing runs
    // it, because startProgram is a fake that only writes to the log.
    updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Comes after the files are made, so that whatever the commands look for when they receive
    // their services is already there.
    change([&](MainCommands::Services &services) {
        services.helpFolder = help;
        services.calculator = QStringLiteral("/usr/bin/galculator");
        services.demoAddress = QStringLiteral("https://demo.example/lumaro");
        services.updater = reltane;
    });

    struct Row
    {
        const char *name;
        QString reached; // the fake's record, or the reason of a disabled command
    };
    const Row rows[] = {
        {"actBackdata", QStringLiteral("saveFile Lumaro时间管理备份数据文件(*.zip)")},
        {"actRestoreData", QStringLiteral("openFile Lumaro时间管理备份数据文件(*.zip)")},
        {"actOutSyncData", QStringLiteral("saveFile Lumaro时间管理帐户之间同步数据(*.zip)")},
        {"actSysSet", QStringLiteral("sysSet")},
        {"actEditPassword", QStringLiteral("editPassword")},
        {"actTimeOutTask", QStringLiteral("timeOutTask")},
        {"actAbout", QStringLiteral("about")},
        {"actHelp", QStringLiteral("help 1 %1/index.htm").arg(help)},
        {"actNotePaperWork", QStringLiteral("help 1 %1/工作篮的作用.htm").arg(guide)},
        {"actNotePaperYanli", QStringLiteral("help 1 %1/工作压力为什么会越来越高.htm").arg(guide)},
        {"actNotePaperTimeMan", QStringLiteral("help 1 %1/为什么传统的时间管理法已显得力不从心.htm").arg(guide)},
        {"actNotePaperTypeInfomation", QStringLiteral("help 1 %1/Jov高效的五个步骤/组织.htm").arg(guide)},
        {"actCalc", QStringLiteral("start /usr/bin/galculator")},
        {"actOperatorDemo", QStringLiteral("open https://demo.example/lumaro")},
        {"actOutLookSyncDownLinkman", QStringLiteral("sync actOutLookSyncDownLinkman")},
        {"actOutLookSyncUpLinkman", QStringLiteral("sync actOutLookSyncUpLinkman")},
        {"actOutLookSyncDown", QStringLiteral("sync actOutLookSyncDown")},
        {"actOutLookSyncUp", QStringLiteral("sync actOutLookSyncUp")},
        {"actGCalendarSyncDown", QStringLiteral("sync actGCalendarSyncDown")},
        {"actGCalendarSyncUp", QStringLiteral("sync actGCalendarSyncUp")},
        {"actWindowsMobileSyncDownContacts", QStringLiteral("sync actWindowsMobileSyncDownContacts")},
        {"actWindowsMobileSyncUpContact", QStringLiteral("sync actWindowsMobileSyncUpContact")},
        {"actWindowsMobileSyncDownTask", QStringLiteral("sync actWindowsMobileSyncDownTask")},
        {"actWindowsMobileSyncUpTask", QStringLiteral("sync actWindowsMobileSyncUpTask")},
        {"actSuccKnowledge", QStringLiteral("docs 1 0")},
        {"actUpdate", QStringLiteral("start %1").arg(reltane)},
    };
    for (const Row &row : rows) {
        QAction *action = command(QLatin1String(row.name));
        ASSERT_TRUE(action) << row.name;
        // Both records start empty for each row, so the comparison with a one-element list shows
        // that the command reached this service once and no other.
        log.clear();
        messages.clear();
        // The rows above all hold a service's record, so a command that is disabled here fails on
        // the comparison with its tool tip and is not silently passed over.
        if (!action->isEnabled()) {
            EXPECT_EQ(action->toolTip(), row.reached) << row.name;
            continue;
        }
        action->trigger();
        EXPECT_EQ(log, QStringList{row.reached}) << row.name;
        EXPECT_TRUE(messages.requests().isEmpty()) << row.name << " " << qPrintable(messages.texts().join(u'|'));
        // The file and password fakes answer as cancelled here, so neither a backup nor a restore
        // may reach the account. Both records contain "Data " with the blank, as in "BackupData
        // x.zip", while "SetAutoBackup " and "SetUserPassword " do not, so one search covers the
        // two forbidden calls.
        EXPECT_FALSE(data.calls.join(u'|').contains(QStringLiteral("Data "))) << row.name;
    }
    // The commands that are there without their file say so.
    change([](MainCommands::Services &services) {
        // This folder and the updater path below are not created by the test, while the cleared
        // calculator and address play a program that was not found and a setting that was left
        // empty.
        services.helpFolder = AppFolders::homePath(QStringLiteral("NoHelp"));
        services.calculator.clear();
        services.demoAddress.clear();
        services.updater = AppFolders::homePath(QStringLiteral("NoReltane"));
    });
    const std::pair<const char *, QString> missing[] = {
        {"actUpdate", QStringLiteral("自动更新程序没有安装")},
        {"actHelp", QStringLiteral("帮助文件没有安装")},
        {"actNotePaperWork", QStringLiteral("帮助文件没有安装")},
        {"actCalc", QStringLiteral("没有找到计算器程序")},
        {"actOperatorDemo", QStringLiteral("没有设置操作演示的网址")},
    };
    for (const auto &[name, reason] : missing) {
        EXPECT_FALSE(command(QLatin1String(name))->isEnabled()) << name;
        EXPECT_EQ(command(QLatin1String(name))->toolTip(), reason) << name;
    }
    // F1 is the help's key.
    EXPECT_EQ(command(QStringLiteral("actHelp"))->shortcut(), QKeySequence(Qt::Key_F1));

    // The application menu: the five modules, the 新建 pane, the exit.
    QStringList menu;
    // A submenu is listed by its title and a plain item by its object name, with separators left
    // out. The comparison therefore fixes the order as well as the content.
    for (QAction *item : window->ribbon()->applicationMenu()->actions()) {
        if (!item->isSeparator())
            menu << (item->menu() ? item->menu()->title() : item->objectName());
    }
    EXPECT_EQ(menu, (QStringList{"actJovToday", "actProject", "actInbox", "actLinkMan", "actKnowledge",
                                 QStringLiteral("新建"), "actClose"}));
    command(QStringLiteral("actAwait"))->trigger();
    EXPECT_EQ(window->navigation()->activeGroup(), QStringLiteral("nbpAwait"));
    // The album is a module like the others: its command opens its group and view.
    ASSERT_TRUE(command(QStringLiteral("actAlbum"))->isEnabled());
    EXPECT_EQ(command(QStringLiteral("actAlbum"))->toolTip(), QStringLiteral("相册"));
    command(QStringLiteral("actAlbum"))->trigger();
    EXPECT_EQ(window->navigation()->activeGroup(), QStringLiteral("nbpAlbum"));
    EXPECT_TRUE(AlbumModule::owns(window->activeView()));

    // The bars of the data and help tabs.
    const std::pair<const char *, QStringList> tabs[] = {
        {"rtbData",
         {"dxbBakRestore", "dxbCompatible", "dxbUserSync", "dxbOutLookSync", "dxbGCalendarSync", "dxbWindowMobile"}},
        {"rtbHelp", {"dxbAbout", "dxbOptions", "dxbRibbon", "dxbSkin1", "dxbSkin2", "dxbSkin3", "dxbSkin4"}},
    };
    for (const auto &[tab, bars] : tabs) {
        QStringList onTab;
        for (const QString &bar : window->ribbon()->toolBarNames()) {
            if (window->ribbon()->toolBarTab(bar) == QLatin1String(tab))
                onTab << bar;
        }
        // The ribbon's list of names is not taken to be in display order. Sorting by position
        // makes the comparison check both which bars a tab has and how they are arranged from the
        // left.
        std::sort(onTab.begin(), onTab.end(), [this](const QString &a, const QString &b) {
            return window->ribbon()->toolBarPosition(a) < window->ribbon()->toolBarPosition(b);
        });
        EXPECT_EQ(onTab, bars) << tab;
    }
}

// A name typed without an ending gets ".zip", any other ending stays; the
// outcome is the data library's, in the box the command shows.
// The program's own services open the four Outlook dialogs, the two calendar
// service dialogs and the four Windows Mobile dialogs.
TEST_F(MainCommandsTest, TheProgramOpensEverySynchronisationDialog)
{
    CommandData data;
    makeWindow(data);
    // Asks for the program's own services without installing them, so no dialog is opened and only
    // the keys are looked at. They are sorted because the comparison is with a list in a fixed
    // order.
    QStringList names = MainCommands::Services::standard(data, *window).syncDialogs.keys();
    names.sort();
    EXPECT_EQ(names, (QStringList{"actGCalendarSyncDown", "actGCalendarSyncUp", "actOutLookSyncDown",
                                  "actOutLookSyncDownLinkman", "actOutLookSyncUp", "actOutLookSyncUpLinkman",
                                  "actWindowsMobileSyncDownContacts", "actWindowsMobileSyncDownTask",
                                  "actWindowsMobileSyncUpContact", "actWindowsMobileSyncUpTask"}));
}

TEST_F(MainCommandsTest, BackupNamesAndBoxes)
{
    // Calls the base first so that the attempt is still recorded, then fails with a reason. The
    // failing cases can thus check the completed file name as well as the box.
    struct FailingData : CommandData
    {
        bool BackupData(const QString &zip, QString &error) override
        {
            CommandData::BackupData(zip, error);
            error = QStringLiteral("磁盘已满");
            return false;
        }
    } failing;
    CommandData data;
    const QString folder = AppFolders::homePath(QStringLiteral("备份"));
    QDir().mkpath(folder);
    const struct
    {
        const char *command;
        CommandData *data;
        QString typed;
        QString written;
        // The two commands word a failure differently: with the reason "磁盘已满" the backup puts a
        // fixed lead-in before it, while the exchange file shows the reason alone.
        QString box;
    } cases[] = {
        {"actBackdata", &data, folder + QStringLiteral("/周五"), folder + QStringLiteral("/周五.zip"),
         QStringLiteral("备份数据成功，备份文件：\n") + folder + QStringLiteral("/周五.zip")},
        {"actBackdata", &data, folder + QStringLiteral("/周五.bak"), folder + QStringLiteral("/周五.bak"),
         QStringLiteral("备份数据成功，备份文件：\n") + folder + QStringLiteral("/周五.bak")},
        {"actBackdata", &failing, folder + QStringLiteral("/满"), folder + QStringLiteral("/满.zip"),
         QStringLiteral("备份数据出错，下列信息供参考：磁盘已满")},
        {"actOutSyncData", &data, folder + QStringLiteral("/交换"), folder + QStringLiteral("/交换.zip"),
         QStringLiteral("导出帐户数据同步文件完成")},
        {"actOutSyncData", &failing, folder + QStringLiteral("/交换"), folder + QStringLiteral("/交换.zip"),
         QStringLiteral("磁盘已满")},
    };
    for (const auto &c : cases) {
        // The account is given to the window when it is built, so changing between the succeeding
        // and the failing one takes a new window for each case.
        makeWindow(*c.data);
        c.data->calls.clear();
        messages.clear();
        savedName = c.typed;
        command(QLatin1String(c.command))->trigger();
        EXPECT_EQ(c.data->calls, QStringList{QStringLiteral("BackupData ") + c.written}) << c.command;
        // Stops here when there is no box, as constFirst needs a non-empty list. Exactly one box
        // also means that no question about replacing a file came up: the fakes write nothing, so
        // "交换.zip" does not exist the second time either.
        ASSERT_EQ(messages.requests().size(), 1) << c.command;
        EXPECT_EQ(messages.requests().constFirst().text, c.box);
        EXPECT_EQ(messages.requests().constFirst().caption, QStringLiteral("提示"));
        EXPECT_EQ(messages.requests().constFirst().icon, QMessageBox::Information);
    }
    // An existing file is replaced only when the user says so.
    QFile existing(folder + QStringLiteral("/旧.zip"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    makeWindow(data);
    data.calls.clear();
    messages.clear();
    // Typed without the ending on purpose. "旧" itself does not exist and only "旧.zip" does, so the
    // question appears only if the command looks for the file after completing the name.
    savedName = folder + QStringLiteral("/旧");
    messages.answer(QMessageBox::No);
    command(QStringLiteral("actBackdata"))->trigger();
    EXPECT_TRUE(data.calls.isEmpty());
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests().constFirst().text.contains(QStringLiteral("旧.zip")));
}

// The backup's save dialog starts in the documents folder (the home folder
// when there is none) with a name of today from the suite's clock; the
// exchange file gets no proposal.
TEST_F(MainCommandsTest, BackupIsProposedInTheDocumentsFolderUnderTodaysDate)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    // Saved so that it can be put back at the end, since the environment belongs to the whole
    // process and other tests run in it.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // Moved together with HOME because Qt reads the user's folder names from the configuration
    // folder, and an entry there could place the documents folder outside the temporary home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    Clock::setNow(QDateTime(QDate(2026, 12, 18), QTime(23, 59)));
    CommandData data;
    makeWindow(data);
    savedName.clear();

    // The order of the cases matters: the first needs a home without a documents folder, and the
    // second creates one that then stays. The window is made once before both, so the path has to
    // be worked out anew at each trigger.
    const struct
    {
        const char *name;
        bool documents;
        QString expected;
    } cases[] = {
        {"no documents folder: the home folder", false, home.path() + QStringLiteral("/Lumaro备份-2026-12-18.zip")},
        {"the documents folder", true, home.path() + QStringLiteral("/Documents/Lumaro备份-2026-12-18.zip")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.documents)
            ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        EXPECT_EQ(MainCommands::proposedBackupPath(), c.expected);
        proposals.clear();
        command(QStringLiteral("actBackdata"))->trigger();
        EXPECT_EQ(proposals, QStringList{c.expected});
    }
    proposals.clear();
    command(QStringLiteral("actOutSyncData"))->trigger();
    // A list with one empty string means that the dialog was opened without a proposal. An empty
    // list would mean that it was not opened at all.
    EXPECT_EQ(proposals, QStringList{QString()});
    EXPECT_TRUE(data.calls.isEmpty()) << "cancelled dialogs back nothing up";

    Clock::reset();
    qputenv("HOME", savedHome);
    // An unset variable reads as empty, so in that case it is removed again and not left behind
    // with an empty value.
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

// A backup made by the command comes back through the restore command; a
// zip that is no backup leaves the account as it was, with the data
// library's reason in the box.
TEST_F(MainCommandsTest, BackupThenRestoreRoundTrip)
{
    IDataInterface &data = realData();
    ASSERT_TRUE(data.OpenDataFolder(makeAccount(QStringLiteral("往返"))));
    TNotePaper paper;
    data.InitNotePaper(false, paper);
    paper.Title = QStringLiteral("备份前");
    QString error;
    ASSERT_TRUE(data.SaveNotePaper(paper, error)) << qPrintable(error);
    makeWindow(data);

    const QString folder = AppFolders::homePath(QStringLiteral("备份"));
    QDir().mkpath(folder);
    savedName = folder + QStringLiteral("/本周");
    command(QStringLiteral("actBackdata"))->trigger();
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("备份数据成功，备份文件：\n") + savedName + QStringLiteral(".zip")});
    ASSERT_TRUE(QFile::exists(savedName + QStringLiteral(".zip")));

    // The same paper is saved again under another title. Only a restore that really replaces the
    // stored data can bring "备份前" back.
    paper.Title = QStringLiteral("备份后");
    ASSERT_TRUE(data.SaveNotePaper(paper, error)) << qPrintable(error);
    messages.clear();
    openedName = savedName + QStringLiteral(".zip");
    messages.answer(QMessageBox::Yes);
    command(QStringLiteral("actRestoreData"))->trigger();
    // The first text is the question answered with Yes, the second the outcome.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts().at(1), QStringLiteral("还原数据成功，请重新启动程序"));
    TNotePaper restored;
    data.GetNotePaper(paper.NotePaperID, restored);
    EXPECT_EQ(restored.Title, QStringLiteral("备份前"));

    QFile bogus(folder + QStringLiteral("/不是备份.zip"));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("PK not a backup");
    bogus.close();
    messages.clear();
    openedName = bogus.fileName();
    command(QStringLiteral("actRestoreData"))->trigger();
    // A single box means that the file was turned down before the question about replacing the
    // data was put.
    ASSERT_EQ(messages.texts().size(), 1);
    const QString prefix = QStringLiteral("还原数据出错，下列信息供参考：");
    EXPECT_TRUE(messages.texts().constFirst().startsWith(prefix)) << qPrintable(messages.texts().constFirst());
    // The box must carry some reason after the lead-in, but its wording is left to the data
    // library.
    EXPECT_GT(messages.texts().constFirst().size(), prefix.size());
    data.GetNotePaper(paper.NotePaperID, restored);
    EXPECT_EQ(restored.Title, QStringLiteral("备份前"));
}

// The restore asks first and names the day the backup was made; No leaves
// the account alone. After a restore nothing of the old data may be edited
// any more: the views close and the program ends, as its box says.
TEST_F(MainCommandsTest, RestoreAsksWithTheBackupsDateAndEndsTheProgramAfterwards)
{
    IDataInterface &data = realData();
    ASSERT_TRUE(data.OpenDataFolder(makeAccount(QStringLiteral("还原"))));
    const QString folder = AppFolders::homePath(QStringLiteral("备份"));
    QDir().mkpath(folder);
    const QString zip = folder + QStringLiteral("/三月.zip");
    TNotePaper paper;
    data.InitNotePaper(false, paper);
    paper.Title = QStringLiteral("备份前");
    QString error;
    ASSERT_TRUE(data.SaveNotePaper(paper, error)) << qPrintable(error);
    // The backup is made at a fixed time, 14:30:12 on 5 March 2026, which the question shows as
    // "2026年3月5日 14:30", without the seconds. The clock is reset before the restore, so the date
    // has to come from the backup and not from the present time.
    Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 12)));
    ASSERT_TRUE(data.BackupData(zip, error)) << qPrintable(error);
    Clock::reset();

    const QString question = QStringLiteral("还原数据将用2026年3月5日 14:30的备份替换当前帐户的全部数据，"
                                            "此后所做的修改都会丢失。还原后程序将关闭，需要重新启动。\n是否还原？");
    const struct
    {
        const char *label;
        QMessageBox::StandardButton answer;
        QStringList boxes;
        QString title;
        bool ended;
    } cases[] = {
        {"no", QMessageBox::No, {question}, QStringLiteral("备份后"), false},
        {"yes", QMessageBox::Yes, {question, QStringLiteral("还原数据成功，请重新启动程序")}, QStringLiteral("备份前"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Both cases start from the changed title. After No it must still be there, and after Yes
        // the title from the backup must have replaced it.
        paper.Title = QStringLiteral("备份后");
        ASSERT_TRUE(data.SaveNotePaper(paper, error)) << qPrintable(error);
        makeWindow(data);
        // Shown first, since a window that was never shown would pass for a closed one in the
        // check at the end.
        window->show();
        // The guarded pointer turns null when the view is destroyed, which is how the test sees
        // that it closed. Posted deletions are delivered after the command so that a deletion
        // still waiting counts too.
        QPointer<SettingsView> view = new SettingsView;
        window->childCreated(view, view->windowTitle());
        messages.clear();
        messages.answer(c.answer);
        openedName = zip;
        command(QStringLiteral("actRestoreData"))->trigger();
        deliverPosted();
        EXPECT_EQ(messages.texts(), c.boxes);
        EXPECT_EQ(messages.requests().constFirst().buttons, QMessageBox::Yes | QMessageBox::No);
        TNotePaper now;
        data.GetNotePaper(paper.NotePaperID, now);
        EXPECT_EQ(now.Title, c.title);
        EXPECT_EQ(view.isNull(), c.ended) << "no view of the old rows stays";
        EXPECT_EQ(window->isVisible(), !c.ended);
    }
}

// After the settings dialog's OK the hot key is registered anew with the key
// now set and the automatic backup restarts with the settings; a cancelled
// dialog changes neither.
TEST_F(MainCommandsTest, SettingsReRegisterTheHotKeyAndRestartTheBackup)
{
    CommandData data;
    makeWindow(data);
    QPointer<SettingsView> view;
    // The opener keeps a reference to the local pointer, and Open fills it, so the test can reach
    // the view that the navigation pane opened and read its counter.
    window->SetModuleOpener(QStringLiteral("nbpAwait"), [&view] { TFmMDIChildBase::Open(view); });
    ASSERT_TRUE(window->navigation()->setActiveGroup(QStringLiteral("nbpAwait")));
    deliverPosted();
    ASSERT_TRUE(view);
    TSysSet *settings = LumaroApplication::settings();
    ASSERT_TRUE(settings);
    // Pins the starting key, so that the 119 set below is certain to be a change.
    ASSERT_EQ(settings->NotePaperKey(), 116);
    const QString backups = AppFolders::homePath(QStringLiteral("自动备份")) + QLatin1Char('/');

    // Drops whatever the account was asked while the window was being built, so that only the
    // calls of the settings command count.
    data.calls.clear();
    command(QStringLiteral("actSysSet"))->trigger();
    EXPECT_EQ(log, QStringList{QStringLiteral("sysSet")});
    EXPECT_TRUE(data.calls.isEmpty());
    EXPECT_EQ(view->applied, 0);

    log.clear();
    // Runs inside the faked dialog. The command has to read the settings after the dialog returns:
    // a key read beforehand would be logged as 116 and not as 119.
    settingsChange = [&] {
        settings->SetNotePaperKey(119);
        settings->SetAutoBakPath(backups);
        settings->SetAutoBakInterval(30);
        settings->SetAutoBakFileCount(4);
    };
    command(QStringLiteral("actSysSet"))->trigger();
    EXPECT_EQ(log, (QStringList{QStringLiteral("sysSet"), QStringLiteral("hotKey 119")}));
    // The expected path is read back from the settings, so the check is that the command passes on
    // what they hold, in the form in which they hold it.
    EXPECT_EQ(data.calls, QStringList{QStringLiteral("SetAutoBackup %1 30 4").arg(settings->AutoBakPath())});
    EXPECT_EQ(view->applied, 1);

    // The new password is handed to the data library, which keeps its hash.
    data.calls.clear();
    newPassword = QStringLiteral("新密码");
    command(QStringLiteral("actEditPassword"))->trigger();
    EXPECT_EQ(data.calls, QStringList{QStringLiteral("SetUserPassword 新密码")});
}

// "苹果风格" is the skin "McSkin"; the skin chosen is kept at close and
// comes back at the next start, with the bars where they were.
TEST_F(MainCommandsTest, SkinsApplyAndComeBackAtTheNextStart)
{
    CommandData data;
    makeWindow(data);
    EXPECT_EQ(window->ribbon()->colorSchemeName(), QStringLiteral("Office2007Blue"));
    // The Mac skin comes last because the scheme left by this loop is the one expected to be saved
    // at the exit and found again.
    for (const char *name : {"actOffice2007Black", "actCoffee", "actValentine", "actSpingTime", "actMacSkin"}) {
        QAction *skin = command(QLatin1String(name));
        ASSERT_TRUE(skin) << name;
        skin->trigger();
        EXPECT_TRUE(skin->isChecked()) << name;
        EXPECT_EQ(window->ribbon()->colorSchemeName(), skin->data().toString()) << name;
        EXPECT_EQ(window->palette().color(QPalette::Window), Skins::palette(skin->data().toString()).color(QPalette::Window))
            << name;
    }
    EXPECT_EQ(window->ribbon()->colorSchemeName(), QStringLiteral("McSkin"));
    // Moving this bar to the front pushes "dxbBakRestore" from the first place to position 1, and
    // both positions are checked after the restart.
    window->ribbon()->moveToolBar(QStringLiteral("dxbWindowMobile"), 0);

    window->ExitProgram();
    EXPECT_EQ(lastConditionFile().readString(QStringLiteral("Main"), QStringLiteral("SkinName")), QStringLiteral("McSkin"));
    // The first window is destroyed before the second is built, as between two runs of the
    // program. A plain second makeWindow would let them overlap.
    window.reset();
    deliverPosted();

    makeWindow(data);
    EXPECT_EQ(window->ribbon()->colorSchemeName(), QStringLiteral("McSkin"));
    EXPECT_TRUE(command(QStringLiteral("actMacSkin"))->isChecked());
    EXPECT_EQ(window->ribbon()->toolBarPosition(QStringLiteral("dxbWindowMobile")), 0);
    EXPECT_EQ(window->ribbon()->toolBarPosition(QStringLiteral("dxbBakRestore")), 1);
}

// The timers of the start: the updater is started hidden one second after
// it, once, when it is installed; the recommended documents are asked for
// once the start is through.
TEST_F(MainCommandsTest, StartTimersAndTheRecommendedDocuments)
{
    CommandData data;
    makeWindow(data);
    QTimer *update = window->commands()->tmrUpdate();
    EXPECT_TRUE(update->isActive());
    EXPECT_EQ(update->interval(), 1000);

    const QString reltane = AppFolders::homePath(QStringLiteral("Reltane"));
    change([&](MainCommands::Services &services) { services.updater = reltane; });
    // The timer's handler is called directly, so the test does not wait the second. The timer must
    // stop even when there is no updater to start.
    window->commands()->tmrUpdateTimer();
    EXPECT_FALSE(update->isActive());
    EXPECT_TRUE(log.isEmpty()) << "no updater installed";

    QFile updater(reltane);
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.close();
    updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The earlier turn stopped the timer, so it is started again. The updater's path was set
    // before the file existed, so the handler has to look for the file at each turn and not only
    // when the services are set.
    update->start();
    window->commands()->tmrUpdateTimer();
    EXPECT_EQ(log, QStringList{QStringLiteral("start %1 -Hide").arg(reltane)});

    log.clear();
    change([this](MainCommands::Services &services) {
        services.showRecommendedDocs = [this](QWidget *owner, bool atStart) {
            log << QStringLiteral("docs %1 %2").arg(int(owner == window.get())).arg(int(atStart));
        };
    });
    window->AfterCreate();
    EXPECT_TRUE(log.isEmpty()) << "posted, after the start";
    deliverPosted();
    EXPECT_EQ(log, QStringList{QStringLiteral("docs 1 1")});
    log.clear();
    ASSERT_TRUE(command(QStringLiteral("actSuccKnowledge"))->isEnabled());
    command(QStringLiteral("actSuccKnowledge"))->trigger();
    EXPECT_EQ(log, QStringList{QStringLiteral("docs 1 0")});
}


// F1 opens the help at the page of the module in front; a module without a
// page of its own, or no module at all, gets the contents page.
TEST_F(MainCommandsTest, HelpOpensAtThePageOfTheActiveView)
{
    CommandData data;
    makeWindow(data);
    const QString help = AppFolders::homePath(QStringLiteral("Help"));
    QDir().mkpath(help);
    // Only these pages exist, so a module whose page is not among them has to fall back to the
    // contents page, as the notandum row below expects. The delegation module shares the task
    // page.
    for (const char *page : {"index.htm", "inbox.htm", "await.htm", "task.htm", "linkman.htm"}) {
        QFile file(help + QLatin1Char('/') + QLatin1String(page));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << page;
    }
    change([&](MainCommands::Services &services) { services.helpFolder = help; });
    ASSERT_TRUE(command(QStringLiteral("actHelp"))->isEnabled());

    command(QStringLiteral("actHelp"))->trigger();
    EXPECT_EQ(log, QStringList{QStringLiteral("help 1 %1/index.htm").arg(help)}) << "no view";
    const struct
    {
        const char *group;
        const char *page;
    } rows[] = {
        {"nbpInBox", "inbox.htm"},   {"nbpAwait", "await.htm"},     {"nbpTask", "task.htm"},
        {"nbpDelegation", "task.htm"}, {"nbpContact", "linkman.htm"}, {"nbpNotandum", "index.htm"},
    };
    for (const auto &row : rows) {
        ASSERT_TRUE(window->navigation()->setActiveGroup(QLatin1String(row.group))) << row.group;
        // Lets work that was posted by the change of group finish before the view in front is
        // looked at.
        deliverPosted();
        ASSERT_NE(window->activeView(), nullptr) << row.group;
        log.clear();
        command(QStringLiteral("actHelp"))->trigger();
        EXPECT_EQ(log, QStringList{QStringLiteral("help 1 %1/%2").arg(help, QLatin1String(row.page))})
            << row.group << " " << qPrintable(log.join(u'|'));
    }
}

// What the install step brings for the main window: a calculator that
// "计算器" finds, the desktop's file opener that shows a finished export, and
// a colour emoji font for titles that carry emoji.
TEST_F(MainCommandsTest, TheInstallStepBringsWhatTheCommandsStart)
{
    // Looks at the machine and not at the fakes, so this test fails where the calculator, the file
    // opener or the font has not been installed.
    EXPECT_FALSE(MainCommands::findCalculator().isEmpty()) << "计算器";
    EXPECT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) << "xdg-open";
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"))) << "emoji";
}

#include "MainCommandsTest.moc"

// While a transaction is open the overdue list waits for the timer's next
// turn instead of reading the account in the middle of an edit.
TEST_F(MainCommandsTest, TheOverdueTimerSkipsItsTurnWhileATransactionIsOpen)
{
    IDataInterface &data = realData();
    ASSERT_TRUE(data.OpenDataFolder(makeAccount(QStringLiteral("过期"))));
    window = std::make_unique<TFmOperatotMain>(&data);
    // The list has a single shared instance that an earlier test may have left behind. It is
    // removed so that a null instance below shows that the timer opened nothing; deleting null
    // does no harm.
    delete TFmTimeOutTask::instance();
    data.BeginTrans();
    window->tmrTimeOutTaskTimer();
    // The skipped turn leaves the timer running, which is what brings the next turn. Once the
    // transaction is rolled back, the same handler goes through and stops the timer.
    EXPECT_TRUE(window->tmrTimeOutTask()->isActive());
    EXPECT_EQ(TFmTimeOutTask::instance(), nullptr);
    data.RollbackTrans();
    window->tmrTimeOutTaskTimer();
    EXPECT_FALSE(window->tmrTimeOutTask()->isActive());
    // Removes the list if the second turn opened one, so that it does not reach the next test.
    delete TFmTimeOutTask::instance();
}
