/*
 * Drives the console's main window as its users and partner programs do: by navigation groups,
 * links, actions, keys, IPC messages and posted events, then compares the active view, tool bars,
 * title, status bar and stored settings with what is expected. Most tests share a fixture that
 * holds a window on a fake data interface; others build their own window on a real account or on a
 * fake with chosen records. Views are closed and messages handled through Qt's event queue, so a
 * test delivers posted events between an action and its checks. Modal dialogs block their caller,
 * so the answer is queued on a zero timer before the call that opens them.
 */
#include "ConsoleTestSupport.h"
#include "AlbumList.h"
#include "AlbumModule.h"
#include "Clock.h"
#include "DataGrid.h"
#include "IRemindDisplay.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "RemindCommonPanel.h"
#include "RemindSchedulePanel.h"
#include "TFmKindRemind.h"

#include "IniFile.h"
#include "IpcClient.h"
#include "IpcEndpoint.h"
#include "LastCondition.h"
#include "LumaroApplication.h"
#include "Messages.h"
#include "NavigationPane.h"
#include "PublicFunc.h"
#include "RemindModule.h"
#include "RibbonBar.h"
#include "ScriptedMessageService.h"
#include "SuiteEvent.h"
#include "SysSet.h"
#include "TDMRemind.h"
#include "TFmAlbum.h"
#include "TFmAlbumTree.h"
#include "TFmInputPassword.h"
#include "TFmMDIChildBase.h"
#include "TFmOperatotMain.h"
#include "TFmRemind.h"
#include "TFmSyncData.h"
#include "TFmUpdate31Database.h"
#include "ButtonEdit.h"
#include "TFmTimeOutTask.h"
#include "TPicShow.h"

#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <atomic>
#include <thread>

namespace {

class TFmAwait : public TFmMDIChildBase
{
    Q_OBJECT
public:
    // The main window appends this title to its own: the expected caption is "Lumaro时间管理-待办事项".
    TFmAwait() { setWindowTitle(QStringLiteral("待办事项")); }
    void RefreshData() override { ++refreshed; }
    void ApplySettings() override { ++applied; }
    int refreshed = 0;
    int applied = 0;

protected:
    // Loads nothing and reports a fixed count; the status bar must then read "记录数：2   ", which
    // shows that the number travels from the view to the window.
    void LoadView() override { SendRecordCount(2); }
};

// One class serves the work list and the delegated list, so the class name can't tell the two
// apart; the delegated flag does.
class TFmTask : public TFmMDIChildBase
{
    Q_OBJECT
public:
    explicit TFmTask(bool delegated)
        : delegated(delegated)
    {
        setWindowTitle(delegated ? QStringLiteral("委托任务") : QStringLiteral("工作任务"));
    }
    // Fixed at construction: going from one list to the other therefore needs a new instance,
    // which the switching test observes.
    const bool delegated;
};

// Delivers what is queued, in two passes. The first may itself ask for deletions through
// deleteLater; outside an event loop Qt leaves those in the queue unless DeferredDelete is
// requested by name, so the second pass does that. In the other order, views closed by the first
// pass would still be alive when a test checks that they are gone.
void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs step inside the application's own event loop, as in the running
// program (Qt ends a program only from there), and tells whether anything
// asked the application to quit meanwhile.
bool quitRequestedDuring(const std::function<void()> &step)
{
    // Watches for a Quit event without swallowing it.
    struct QuitWatch : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // A filter on the application object sees events for other objects too, so the
            // receiver is compared as well as the type.
            if (watched == qApp && event->type() == QEvent::Quit)
                seen = true;
            // False lets the event go on to its receiver; the filter observes and changes nothing.
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    // The zero timer starts step once exec() is running. Capturing step by reference is sound
    // because exec() doesn't return before the inner timer has run.
    QTimer::singleShot(0, qApp, [&step] {
        step();
        // Posted after whatever the step posted, so that it is seen first.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    });
    QApplication::exec();
    qApp->removeEventFilter(&watch);
    return watch.seen;
}

// Holds a main window on fake data. Tests needing other data replace the window and must destroy
// it before that data goes out of scope.
class MainWindowTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        window = std::make_unique<TFmOperatotMain>(&data);
        // A scripted dialog replaces the modal one, so password answers come from answerPasswords
        // and nothing waits for a user.
        window->setPasswordDialog(scriptedPasswordDialog());
    }
    void TearDown() override
    {
        // The window goes first, then the deletions it left in the queue, and the base's
        // surroundings last, so that no view outlives what it was built on.
        window.reset();
        deliverPosted();
        ConsoleTest::TearDown();
    }

    // The to-do module and both task modules, with their views' open procedures.
    void buildModules()
    {
        window->SetModuleOpener(QStringLiteral("nbpAwait"), [this] { TFmMDIChildBase::Open(await); });
        // The extra predicate tells whether a given view is this group's. A test of the class
        // alone would take a delegated list for the work list: for it the cast succeeds, but
        // delegated is true, so this predicate answers false and the next one true.
        window->SetModuleOpener(
            QStringLiteral("nbpTask"), [this] { TFmMDIChildBase::Open(task, false); },
            [](const TFmMDIChildBase *v) { auto *t = qobject_cast<const TFmTask *>(v); return t && !t->delegated; });
        window->SetModuleOpener(
            QStringLiteral("nbpDelegation"), [this] { TFmMDIChildBase::Open(delegation, true); },
            [](const TFmMDIChildBase *v) { auto *t = qobject_cast<const TFmTask *>(v); return t && t->delegated; });
    }

    // Declared before the window, hence destroyed after it: the window was given this object's
    // address.
    FakeDataInterface data;
    std::unique_ptr<TFmOperatotMain> window;
    // QPointers turn null when their view is destroyed, so the tests can check for a real deletion
    // and not just a hidden view.
    QPointer<TFmAwait> await;
    QPointer<TFmTask> task;
    QPointer<TFmTask> delegation;
};

} // namespace

// The newest window is the view host, and closing windows in either order must end at the host
// from before. With the older one closed first, the host stays the newer one; when that closes
// too, the host must skip the window already gone.
TEST_F(MainWindowTest, ClosingWindowsInAnyOrderGivesBackTheHostFoundFirst)
{
    // Read and not assumed null, because the fixture's own window exists by now.
    IViewHost *const before = LumaroApplication::viewHost();
    const bool firstClosesFirst[] = {true, false};
    for (bool firstFirst : firstClosesFirst) {
        auto first = std::make_unique<TFmOperatotMain>(&data);
        auto second = std::make_unique<TFmOperatotMain>(&data);
        EXPECT_EQ(LumaroApplication::viewHost(), static_cast<IViewHost *>(second.get()));
        if (firstFirst) {
            first.reset();
            EXPECT_EQ(LumaroApplication::viewHost(), static_cast<IViewHost *>(second.get()));
        } else {
            second.reset();
            EXPECT_EQ(LumaroApplication::viewHost(), static_cast<IViewHost *>(first.get()));
        }
        // One of the two is already empty, and resetting an empty pointer does nothing, so both
        // orders finish through the same lines.
        first.reset();
        second.reset();
        EXPECT_EQ(LumaroApplication::viewHost(), before) << firstFirst;
    }
}

// A module counts as built when it has an opener. Without one its navigation button must be
// disabled and choosing the group by code refused.
TEST_F(MainWindowTest, ModulesNotBuiltOfferNothingToClick)
{
    window->AfterCreate();
    for (const TFmOperatotMain::Module &module : window->modules()) {
        const QString &group = module.group;
        // The next actions, the contacts, the knowledge base, the diary, the reminder list, the to-do list,
        // the two task lists, the calendar, the collect basket, the project view, the memos, the
        // recycle bin, the photo album and the map are built.
        static const QStringList kBuilt{"nbpJovToday", "nbpContact",  "nbpKnowledge", "nbpDiary",
                                        "nbpRemind",   "nbpAwait",    "nbpTask",      "nbpDelegation",
                                        "nbpCalendar", "nbpInBox",    "nbpProject",   "nbpNotandum",
                                        "nbpRecycleBin", "nbpAlbum",    "nbpEarth"};
        const bool built = kBuilt.contains(group);
        EXPECT_EQ(bool(module.open), built) << group.toStdString();
        EXPECT_EQ(window->navigation()->groupButton(group)->isEnabled(), built) << group.toStdString();
        if (!built)
            EXPECT_FALSE(window->navigation()->setActiveGroup(group));
    }
    // The start opens the next-actions view with its tool bars.
    ASSERT_NE(window->activeView(), nullptr);
    EXPECT_STREQ(window->activeView()->metaObject()->className(), "TFmJovToday");
    EXPECT_EQ(window->visibleModuleBars(), (QStringList{"dxbJovTodayEdit", "dxbJovTodayOut", "dxbJovTodayView",
                                                        "dxbJovTodayReview", "dxbJovTodayPrint"}));
    // Looks just for the label of the lunar date; the rest of the panel is left uncompared.
    EXPECT_TRUE(window->statusPanel(1)->text().contains(QStringLiteral("  农历：")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lumaro时间管理-下一步行动清单"));
}

// Collects the groups claimed by the modules and compares them with the full list. Sorting makes
// the order of modules irrelevant, while a duplicate still shows: two modules claiming nbpTask
// would put it in the list twice and break the equality.
TEST_F(MainWindowTest, EveryModuleGroupIsServedByOneModuleOfTheList)
{
    QStringList served;
    for (const IModule *module : window->moduleList())
        served << module->groups();
    served.sort();
    // Every group but the map, a side window of the main window, belongs to exactly one module.
    EXPECT_EQ(served, (QStringList{"nbpAlbum", "nbpAwait", "nbpCalendar", "nbpContact", "nbpDelegation", "nbpDiary",
                                   "nbpInBox", "nbpJovToday", "nbpKnowledge", "nbpNotandum", "nbpProject",
                                   "nbpRecycleBin", "nbpRemind", "nbpTask"}));
    // The window finds each module in the list by its class.
    EXPECT_TRUE(window->knowledgeModule() && window->diaryModule() && window->albumModule()
                && window->remindModule() && window->awaitModule() && window->taskModule() && window->homeModule()
                && window->projectModule() && window->jovTodayModule() && window->linkmanModule()
                && window->calendarModule() && window->notandumModule() && window->recycleBinModule());
}

// Uses the contacts module itself, since buildModules is not called: its view goes into the client
// area and its category tree into the navigation pane.
TEST_F(MainWindowTest, TheContactsGroupDocksItsCategoryTreeAndOpensItsView)
{
    window->show();
    ASSERT_TRUE(window->navigation()->setActiveGroup(QStringLiteral("nbpContact")));
    deliverPosted();
    ASSERT_NE(window->activeView(), nullptr);
    EXPECT_STREQ(window->activeView()->metaObject()->className(), "TFmLinkman");
    EXPECT_EQ(window->activeView()->parentWidget(), window->clientArea());
    EXPECT_EQ(window->visibleModuleBars(),
              QStringList({QStringLiteral("dxbLinkmanEdit"), QStringLiteral("dxbLinkmanOutIn"),
                           QStringLiteral("dxbLinkmanView"), QStringLiteral("dxbLinkmanPrintPreview"),
                           QStringLiteral("dxbLinkmanReview")}));
    auto *tree = window->navigation()->groupArea(QStringLiteral("nbpContact"))->findChild<QTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    // On the fake data the tree has a single top-level item, the one labelled "全部".
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("全部"));
    EXPECT_NE(window->ribbon()->toolBar(QStringLiteral("dxbLinkmanEdit"))->actions().size(), 0);
}

// Walks through three groups and checks at each that view, tool bars, title and record count
// change together.
TEST_F(MainWindowTest, ChoosingAGroupSwitchesModuleViewAndToolBars)
{
    buildModules();
    window->show();
    NavigationPane *nav = window->navigation();

    ASSERT_TRUE(nav->setActiveGroup(QStringLiteral("nbpAwait")));
    deliverPosted();
    ASSERT_TRUE(await);
    EXPECT_EQ(window->activeView(), await.data());
    EXPECT_EQ(await->parentWidget(), window->clientArea());
    EXPECT_EQ(window->visibleModuleBars(), (QStringList{"dxbAwaitEdit", "dxbAwaitOut", "dxbAwaitView", "dxbAwaitPrint"}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lumaro时间管理-待办事项"));
    EXPECT_EQ(window->statusPanel(2)->text(), QStringLiteral("记录数：2   "));

    // The module already shown is neither made again nor reloaded.
    TFmAwait *first = await;
    window->OpenAwait();
    EXPECT_EQ(await.data(), first);

    ASSERT_TRUE(nav->setActiveGroup(QStringLiteral("nbpTask")));
    deliverPosted();
    // Null means that the previous view was deleted, not hidden. This needs the DeferredDelete
    // pass in deliverPosted.
    EXPECT_TRUE(await.isNull());
    EXPECT_EQ(window->activeView(), task.data());
    EXPECT_EQ(window->visibleModuleBars(),
              (QStringList{"dxbTaskEdit", "dxbTaskView", "dxbTaskReview", "dxbTaskOut", "dxbTaskPrint"}));

    // Work and delegated tasks are one view class: the instance is swapped, the bars stay.
    ASSERT_TRUE(nav->setActiveGroup(QStringLiteral("nbpDelegation")));
    deliverPosted();
    EXPECT_TRUE(task.isNull());
    ASSERT_TRUE(delegation);
    EXPECT_EQ(window->activeView(), delegation.data());
    EXPECT_EQ(window->visibleModuleBars().size(), 5);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lumaro时间管理-委托任务"));
}

namespace {

// Two one-time reminders and one weekly one.
class RemindData : public FakeDataInterface
{
public:
    // Two records, so the one-time list must report "记录数：2   ". The day, month and year lists are
    // not overridden and are expected to count 0.
    void GetTimeReminds(TDynTimeRemind &list) override
    {
        list = {TTimeRemind{}, TTimeRemind{}};
        list[0].RemindID = QStringLiteral("T1");
        list[1].RemindID = QStringLiteral("T2");
    }
    void GetWeekReminds(TDynWeekRemind &list, bool) override
    {
        list = {TWeekRemind{}};
        list[0].RemindID = QStringLiteral("W1");
    }
};

} // namespace

// The reminder group opens the reminder list on the one-time reminders with
// its ribbon commands; its links choose the kind shown, and the status bar
// counts the rows of the kind shown.
TEST_F(MainWindowTest, TheReminderGroupOpensTheReminderList)
{
    RemindData remindData;
    // Closed before its successor is built; a plain assignment would construct the new window
    // while the old one still existed.
    window.reset();
    window = std::make_unique<TFmOperatotMain>(&remindData);
    window->show();
    ASSERT_TRUE(window->navigation()->setActiveGroup(QStringLiteral("nbpRemind")));
    deliverPosted();
    TFmRemind *view = window->remindModule()->view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(window->activeView(), view);
    EXPECT_EQ(view->currentKind(), RemindType::kTime);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lumaro时间管理-提醒"));
    EXPECT_EQ(window->visibleModuleBars(), QStringList{QStringLiteral("dxbRemindEdit")});
    QStringList commands;
    for (const QAction *action : window->ribbon()->toolBar(QStringLiteral("dxbRemindEdit"))->actions())
        commands << action->objectName() + QLatin1Char(' ') + action->text();
    EXPECT_EQ(commands, (QStringList{QStringLiteral("actRemindNew 新建"), QStringLiteral("actRemindEdit 编辑"),
                                     QStringLiteral("actRemindDelete 删除")}));
    EXPECT_EQ(window->statusPanel(2)->text(), QStringLiteral("记录数：2   "));

    // The one-time kind is shown at the start, so its link comes last: clicked first it would
    // change nothing and prove nothing, while after the monthly kind it has to switch back and
    // raise the count from 0 to 2.
    const struct
    {
        const char *link;
        const char *caption;
        quint8 kind;
        const char *status;
    } links[] = {
        {"nbiWeekRemind", "每周提醒", RemindType::kWeek, "记录数：1   "},
        {"nbiDayRemind", "天天提醒", RemindType::kDay, "记录数：0   "},
        {"nbiYearRemind", "每年提醒", RemindType::kYear, "记录数：0   "},
        {"nbiMonthRemind", "每月提醒", RemindType::kMonth, "记录数：0   "},
        {"nbiTimeRemind", "定时提醒", RemindType::kTime, "记录数：2   "},
    };
    for (const auto &l : links) {
        SCOPED_TRACE(l.link);
        // The links are found by object name, so renaming one in the navigation pane fails here.
        auto *button = window->navigation()->findChild<QToolButton *>(QLatin1String(l.link));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(l.caption));
        button->click();
        EXPECT_EQ(view->currentKind(), l.kind);
        EXPECT_EQ(window->statusPanel(2)->text(), QString::fromUtf8(l.status));
    }
    // The window belongs to the fixture but its data is local to this test, so it must go before
    // remindData does.
    window.reset();
}

// The frame in the navigation pane and the picture view have different lifetimes: the frame stays
// when another module closes the view, and its settings must still be stored at exit.
TEST_F(MainWindowTest, TheAlbumGroupHoldsItsFramePassesThePauseToItsViewOnlyAndStoresItsListAtClose)
{
    QString error;
    // Written before the group is opened, so that the frame finds exactly one entry to list. The
    // folder need not hold pictures; the entry alone is compared at the end.
    ASSERT_TRUE(AlbumList::Write(AlbumList::FilePath(), {{QStringLiteral("家庭"), QStringLiteral("/没有")}}, error));
    buildModules();
    window->AfterCreate();
    window->show();
    ASSERT_TRUE(window->navigation()->setActiveGroup(QStringLiteral("nbpAlbum")));
    deliverPosted();
    AlbumModule *album = window->albumModule();
    ASSERT_TRUE(AlbumModule::owns(window->activeView()));
    EXPECT_TRUE(window->navigation()->groupArea(QStringLiteral("nbpAlbum"))->isAncestorOf(album->frame()));
    EXPECT_EQ(album->frame()->tvPath()->topLevelItemCount(), 1);
    EXPECT_EQ(window->visibleModuleBars(), QStringList());

    // With the view open, the check box in the frame has to reach the picture control.
    album->frame()->chkPaus()->setChecked(true);
    EXPECT_TRUE(album->view()->pcshw()->Manual());

    // Another module closes the album view: the frame's controls reach nothing then.
    window->OpenAwait();
    deliverPosted();
    EXPECT_EQ(album->view(), nullptr);
    album->frame()->chkPaus()->setChecked(false);
    // Changed while no view exists, yet this is the value that ExitProgram must write and the next
    // check reads back as 4.
    album->frame()->seInterval()->setValue(4);

    window->ExitProgram();
    EXPECT_EQ(lastConditionFile().readInteger(QStringLiteral("TFmAlbumTree"), QStringLiteral("PictureInterval"), 0), 4);
    EXPECT_EQ(AlbumList::Read(AlbumList::FilePath()),
              (QList<TPicPath>{{QStringLiteral("家庭"), QStringLiteral("/没有")}}));
}

// Destroys the active view behind the window's back; the window must notice by itself instead of
// keeping a dangling pointer.
TEST_F(MainWindowTest, AClosedViewIsNeverReachedAgain)
{
    buildModules();
    window->OpenAwait();
    deliverPosted();
    ASSERT_TRUE(await);
    delete await.data();

    EXPECT_EQ(window->activeView(), nullptr);
    // The record count belonged to the view, so it has to disappear with it.
    EXPECT_TRUE(window->statusPanel(2)->text().isEmpty());
    window->OpenTask(); // closing the "active" view must not touch freed memory
    deliverPosted();
    EXPECT_EQ(window->activeView(), task.data());
}

// Makes a round trip through the settings file: seeded values, a changed layout, a stored layout,
// and a second window that reads it.
TEST_F(MainWindowTest, TheLayoutIsStoredAtCloseAndReadAtTheNextStart)
{
    // Seeded before the window is built, because the group limit and the colour scheme are read at
    // start.
    IniFile ini = lastConditionFile();
    ini.writeInteger(QStringLiteral("NavigateGroup"), QStringLiteral("MaxVisibleGroups"), 3);
    ini.writeString(QStringLiteral("Main"), QStringLiteral("SkinName"), QStringLiteral("Coffee"));

    window = std::make_unique<TFmOperatotMain>(&data);
    window->AfterCreate();
    // Moving the calendar to the front pushes nbpJovToday from index 0 to 1, which the saved
    // numbers below confirm.
    window->navigation()->setGroupIndex(QStringLiteral("nbpCalendar"), 0);
    window->navigation()->setGroupVisible(QStringLiteral("nbpProject"), false);
    window->ExitProgram();

    const IniFile saved = lastConditionFile();
    // The defaults in these reads differ from the values expected (-1 against 0, true against
    // false), so a key that was never written fails the check instead of passing by luck.
    EXPECT_EQ(saved.readInteger(QStringLiteral("LeftNavBar"), QStringLiteral("nbpCalendar"), -1), 0);
    EXPECT_EQ(saved.readInteger(QStringLiteral("LeftNavBar"), QStringLiteral("nbpJovToday"), -1), 1);
    EXPECT_FALSE(saved.readBool(QStringLiteral("LeftNavBar"), QStringLiteral("nbpProjectVisible"), true));
    EXPECT_TRUE(saved.readBool(QStringLiteral("LeftNavBar"), QStringLiteral("nbpInBoxVisible"), false));
    EXPECT_EQ(saved.readInteger(QStringLiteral("NavigateGroup"), QStringLiteral("MaxVisibleGroups"), 0), 3);
    EXPECT_EQ(saved.readString(QStringLiteral("Main"), QStringLiteral("SkinName")), QStringLiteral("Coffee"));

    window = std::make_unique<TFmOperatotMain>(&data);
    window->AfterCreate();
    NavigationPane *nav = window->navigation();
    EXPECT_EQ(nav->groupNames().mid(0, 3), (QStringList{"nbpCalendar", "nbpJovToday", "nbpProject"}));
    EXPECT_FALSE(nav->isGroupVisible(QStringLiteral("nbpProject")));
    // Hiding a group keeps its place in the order but gives it no large button. With a limit of 3,
    // the order calendar, nbpJovToday, nbpProject, nbpInBox yields calendar, nbpJovToday and
    // nbpInBox.
    EXPECT_EQ(nav->largeButtonGroups(), (QStringList{"nbpCalendar", "nbpJovToday", "nbpInBox"}));
    EXPECT_EQ(window->ribbon()->colorSchemeName(), QStringLiteral("Coffee"));
}

// Sends the show message as another process would and reads the reply: 1 when the window is shown,
// 0 when the password was refused or the question cancelled.
TEST_F(MainWindowTest, ShowRequestsFromTheSidebarAskForThePasswordWhenTheSettingsSaySo)
{
    IniFile(SettingsFilePath(QStringLiteral("SysSet.ini"))).writeBool(QStringLiteral("SysSet"), QStringLiteral("ShowOperatorEnterPassword"), true);
    // The settings were read before the file was changed, so they are loaded again before the
    // window acts on them.
    reloadSettings();
    data.password = QStringLiteral("pw");
    window->AfterCreate();
    ASSERT_TRUE(window->endpoint()->isListening());
    window->hide();

    // Sends from a second thread because send() waits for a reply that the window has to produce
    // on this one; sending from here would block both. Meanwhile this thread keeps handling events
    // so that the endpoint can answer.
    const auto sendShow = [&] {
        // Atomic because both threads use it while running. The result can be a plain number, as
        // it is read after join().
        std::atomic<bool> done = false;
        qint64 result = -1;
        std::thread sidebar([&] {
            IpcClient::send(QString::fromLatin1(TFmOperatotMain::kWindowClass), {WM_OPERATOR_SHOW, 0, 0}, &result);
            done = true;
        });
        const QDeadlineTimer deadline(20000);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        sidebar.join();
        return result;
    };

    // Three answers for four requests, in order: an empty optional cancels, then a wrong password,
    // then the right one.
    answerPasswords({std::nullopt, QStringLiteral("wrong"), QStringLiteral("pw")});
    EXPECT_EQ(sendShow(), 0); // cancelled
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(sendShow(), 0); // wrong password
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(sendShow(), 1);
    EXPECT_FALSE(window->isHidden());
    // Shown already: no question.
    EXPECT_EQ(sendShow(), 1);
    // The fourth request found the window visible, so it succeeded without taking another answer.
    EXPECT_EQ(passwordPrompts.size(), 3);
}

// Runs the real password dialog through its ways out. While the main window is hidden the dialog
// may be the last visible window, and Qt can end a program when that one closes, so each case also
// watches for a quit.
TEST_F(MainWindowTest, ARefusedShowLeavesTheWindowHiddenAndTheProgramRunning)
{
    IniFile(SettingsFilePath(QStringLiteral("SysSet.ini"))).writeBool(QStringLiteral("SysSet"), QStringLiteral("ShowOperatorEnterPassword"), true);
    reloadSettings();
    data.password = QStringLiteral("pw");
    // Collects message boxes instead of showing them; the list is expected to be empty at the end,
    // so a refusal is silent.
    ScriptedMessageService boxes;
    // Puts the real dialog in place of the scripted one from SetUp.
    window->setPasswordDialog(ExecuteInputPasswordOnDesktop);
    window->AfterCreate();
    window->show();
    window->hide();

    enum Answer { Escape, Cancel, Ok };
    // Escape and Cancel are tried with the correct password typed, to prove that the way the
    // dialog closes decides and not its text. The accepted case must come last, because it leaves
    // the window visible and a visible window asks no question.
    const struct
    {
        Answer answer;
        QString typed;
        bool shown;
    } cases[] = {
        {Escape, QStringLiteral("pw"), false},
        {Cancel, QStringLiteral("pw"), false},
        {Ok, QStringLiteral("wrong"), false},
        {Ok, QString(), false},
        {Ok, QStringLiteral("pw"), true},
    };
    for (const auto &c : cases) {
        const std::string name = std::to_string(c.answer) + " " + c.typed.toStdString();
        QString caption;
        const bool quit = quitRequestedDuring([&] {
            // Queued before ShowRequest, which blocks in the dialog; the timer fires inside the
            // dialog's own event loop, when it is the active modal widget.
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<TFmInputPassword *>(QApplication::activeModalWidget());
                // A failed ASSERT leaves just this lambda, so the checks after the run still
                // execute, with an empty caption.
                ASSERT_NE(dialog, nullptr) << name;
                caption = dialog->windowTitle();
                dialog->edtPassword()->setText(c.typed);
                if (c.answer == Escape)
                    QTest::keyClick(dialog->edtPassword(), Qt::Key_Escape);
                else
                    (c.answer == Ok ? dialog->btnOk() : dialog->btnCancel())->click();
            });
            window->ShowRequest();
        });
        EXPECT_FALSE(quit) << name;
        EXPECT_EQ(caption, QStringLiteral("输入密码")) << name;
        EXPECT_EQ(window->isVisible(), c.shown) << name;
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(window->endpoint()->isListening());
}

// Checks the geometry that a maximised window falls back to: inside the usable screen, smaller
// than it in both directions, and centred.
TEST_F(MainWindowTest, RestoringFromMaximisedGivesASmallerWindowInTheMiddleOfTheScreen)
{
    window->AfterCreate();
    window->ShowMain();
    EXPECT_TRUE(window->isMaximized());
    // The available geometry leaves out panels and docks, so the window may not lie beneath them.
    const QRect available = window->screen()->availableGeometry();

    window->showNormal();
    // Frame geometry includes the title bar and borders, which must fit on the screen too.
    const QRect normal = window->frameGeometry();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_TRUE(available.contains(normal)) << normal.x() << "," << normal.y() << " " << normal.width() << "x" << normal.height();
    EXPECT_LT(normal.width(), available.width());
    EXPECT_LT(normal.height(), available.height());
    // One pixel of tolerance covers integer halving: a 1280-wide area has its centre at (0 + 1279)
    // / 2 = 639, while an 801-wide window at x = 240 reaches 1040 and has its centre at 640.
    EXPECT_LE(std::abs(normal.center().x() - available.center().x()), 1);
    EXPECT_LE(std::abs(normal.center().y() - available.center().y()), 1);

    // Shown again after hiding: maximised, and restoring still has somewhere to go.
    window->hide();
    EXPECT_TRUE(window->ShowRequest());
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    // Hiding and maximising again must not lose or shift the normal geometry.
    EXPECT_EQ(window->frameGeometry(), normal);
}

// The message is posted, not sent: no reply is awaited, so no second thread is needed. The loop
// handles events until the window disappears or 20 seconds pass.
TEST_F(MainWindowTest, TheSidebarsCloseMessageEndsTheWindow)
{
    window->AfterCreate();
    window->show();
    EXPECT_TRUE(IpcClient::post(QString::fromLatin1(TFmOperatotMain::kWindowClass), {WM_SIDEBAR_CLOSED, 0, 0}));
    const QDeadlineTimer deadline(20000);
    while (window->isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(window->isVisible());
    // A closed window must also stop listening, or later messages would still find it.
    EXPECT_FALSE(window->endpoint()->isListening());
}

// Every committed save posts WM_RELOAD_REMINDERS to the main window, which has
// the engine rebuild today's schedule; without an engine the message is harmless.
TEST_F(MainWindowTest, TheReloadMessageRebuildsTheReminderSchedule)
{
    // Counts loads of the one-time reminders; each rebuild of the schedule is expected to add one.
    struct RemindData : FakeDataInterface
    {
        int loads = 0;
        void GetTimeReminds(TDynTimeRemind &list) override
        {
            ++loads;
            list.clear();
        }
    } remindData;
    TSysSet settings(nullptr);
    auto engine = std::make_unique<TDMRemind>(remindData, settings, nullptr);
    // Runs the start-up timer's handler directly instead of waiting for it. It builds the first
    // schedule, so the count begins at 1.
    engine->tmrInitTimer();
    ASSERT_EQ(remindData.loads, 1);

    window->SetRemindEngine(engine.get());
    SuiteEvent::post(window.get(), WM_RELOAD_REMINDERS);
    deliverPosted();
    EXPECT_EQ(remindData.loads, 2);

    // The engine is destroyed without telling the window, whose reference must become null by
    // itself. The second message then finds no engine and the count stays at 2.
    engine.reset();
    EXPECT_EQ(window->remindEngine(), nullptr);
    SuiteEvent::post(window.get(), WM_RELOAD_REMINDERS);
    deliverPosted();
    EXPECT_EQ(remindData.loads, 2);
}

// A new user's first reminder, made through 提醒 → 新建 in the running window:
// its pop-up must not come before the minute it was set for (it would have
// closed by then) and must come within moments of it. The engine's timer is
// run on the suite's clock: each turn moves the clock on by the interval the
// engine armed, as the real timer would.
TEST_F(MainWindowTest, AReminderMadeInTheDialogPopsUpAtItsMinuteAndNotBefore)
{
    IDataInterface &dm = realData();
    ASSERT_TRUE(dm.OpenDataFolder(makeAccount(QStringLiteral("提醒"))));
    // The interface is also published globally, and is withdrawn again at the end before the
    // database closes.
    LumaroApplication::setDataInterface(&dm);
    window.reset();
    window = std::make_unique<TFmOperatotMain>(&dm);
    window->show();

    // Records the suite clock's time at each pop-up instead of showing one. The engine owns this
    // object, so the log lives in the test and is reached through a pointer.
    struct Popups : IRemindDisplay
    {
        QList<QDateTime> *shown;
        explicit Popups(QList<QDateTime> *log) : shown(log) {}
        void ShowPopup(const QString &, int, const QString &, const QString &) override { *shown << Clock::now(); }
        void PlayMusic(const QString &) override {}
        void StopMusic() override {}
    };
    QList<QDateTime> shown;
    // The program starts at an odd second, as it would.
    Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(4, 35, 59)));
    auto engine = std::make_unique<TDMRemind>(dm, *LumaroApplication::settings(), std::make_unique<Popups>(&shown));
    window->SetRemindEngine(engine.get());
    // Moves the clock by the armed interval before calling the handler, so the engine sees the
    // time at which its timer would have fired.
    Clock::advance(engine->tmrInit().interval());
    engine->tmrInitTimer();

    ASSERT_TRUE(window->navigation()->setActiveGroup(QStringLiteral("nbpRemind")));
    deliverPosted();
    // Fills in the dialog that the trigger below opens; the timer has to be queued first because
    // the trigger doesn't return while the dialog is open.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFmKindRemind *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->schedule()->edtStartDate()->setDate(DateTimeUtils::encodeDate(2024, 3, 1));
        dialog->schedule()->edtStartTime()->setTime(DateTimeUtils::encodeTime(4, 37));
        dialog->edtTitle()->setText(QStringLiteral("喝水"));
        dialog->mmoContent()->setPlainText(QStringLiteral("起来喝杯水"));
        dialog->common()->chkFrm()->setChecked(true);
        dialog->accept();
        // If the input was not accepted the dialog stays open. Rejecting it lets the trigger
        // return, and the record count then reports the failure instead of the test hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    window->remindModule()->actRemindNew()->trigger();
    ASSERT_EQ(window->remindModule()->view()->grid(RemindType::kTime)->model()->recordCount(), 1);
    deliverPosted(); // the reload the save asked for

    const QDateTime set(QDate(2024, 3, 1), QTime(4, 37));
    // Steps from one armed interval to the next until a pop-up is logged or the clock reaches
    // 04:38:00. An inactive timer would never fire in the running program, so it fails the test at
    // once.
    while (shown.isEmpty() && Clock::now() < set.addSecs(60)) {
        ASSERT_TRUE(engine->tmrTimeRemind().isActive());
        Clock::advance(engine->tmrTimeRemind().interval());
        engine->tmrTimeRemindTimer();
    }
    ASSERT_EQ(shown.size(), 1) << "no pop-up within a minute of its time";
    // The accepted window is 04:37:00 to 04:37:05, both ends included.
    EXPECT_GE(shown.first(), set) << qPrintable(shown.first().toString(QStringLiteral("HH:mm:ss")));
    EXPECT_LE(shown.first(), set.addSecs(5)) << qPrintable(shown.first().toString(QStringLiteral("HH:mm:ss")));

    // Taken down from user to used: the window lets go of the engine, the engine and the window
    // are destroyed, the global interface is cleared, and the database closes last.
    window->SetRemindEngine(nullptr);
    engine.reset();
    window.reset();
    LumaroApplication::setDataInterface(nullptr);
    dm.CloseDatabase();
}

// The request arrives while the window is hidden, so one call has to show it, select the group and
// open its view.
TEST_F(MainWindowTest, AnAutomationShowRequestBringsTheHiddenWindowBackOnItsModule)
{
    buildModules();
    window->show();
    window->hide();
    window->ShowAwaitGroup();
    deliverPosted();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->navigation()->activeGroup(), QStringLiteral("nbpAwait"));
    ASSERT_NE(window->activeView(), nullptr);
    EXPECT_STREQ(window->activeView()->metaObject()->className(), "TFmAwait");
}

// Opens each import dialog twice, once to close it and once to run it, and counts what reaches the
// active view.
TEST_F(MainWindowTest, TheDataTabRunsTheImportDialogsAndUpdatesTheViewOnlyAfterARun)
{
    ScriptedMessageService boxes;
    buildModules();
    window->show();
    ASSERT_TRUE(window->navigation()->setActiveGroup(QStringLiteral("nbpAwait")));
    deliverPosted();
    ASSERT_TRUE(await);
    // The file exists but holds no archive; it just gives the dialog a path to run with.
    const QString file = QDir(currentTestHome()).filePath(QStringLiteral("数据.zip"));
    QFile junk(file);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("junk");
    junk.close();

    // The expected counts add up over the rows, as the view's counters are never reset. The sync
    // run raises refreshed to 1, the closed update dialog leaves it there, and the update run
    // raises applied to 1 without another refresh.
    struct Case
    {
        const char *action;
        bool run; // else closed with "关闭"
        int refreshed;
        int applied;
    } const cases[] = {
        {"actInSyncData", false, 0, 0},
        {"actInSyncData", true, 1, 0},
        {"actUpdateDatabase", false, 1, 0},
        {"actUpdateDatabase", true, 1, 1},
    };
    for (const Case &c : cases) {
        auto *action = window->findChild<QAction *>(QLatin1String(c.action));
        ASSERT_NE(action, nullptr) << c.action;
        // Set inside the timer and checked after the trigger, so an action that opens no dialog
        // fails instead of passing unnoticed.
        bool seen = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto *dialog = qobject_cast<DataImportDialog *>(QApplication::activeModalWidget());
            seen = dialog != nullptr;
            if (!dialog)
                return;
            EXPECT_EQ(dialog->parentWidget(), window.get());
            if (c.run) {
                dialog->btnSelDBFile()->setText(file);
                dialog->btnOk()->click();
            } else {
                dialog->btnCancel()->click();
            }
        });
        action->trigger();
        EXPECT_TRUE(seen) << c.action;
        EXPECT_EQ(await->refreshed, c.refreshed) << c.action << c.run;
        EXPECT_EQ(await->applied, c.applied) << c.action << c.run;
    }
    // The fake data interface fails both imports; each failure was shown.
    EXPECT_EQ(boxes.texts().size(), 2);
}

#include "MainWindowTest.moc"

// Runs the check with an empty and a filled list: the overdue window is created both times but
// becomes visible just when there is something to show.
TEST_F(MainWindowTest, OverdueItemsComeUpOnceTwoMinutesAfterTheStart)
{
    struct OverdueData : FakeDataInterface
    {
        TDynTimeOutTask overdue;
        // The result tells whether there is anything overdue, and has to agree with the list
        // handed back.
        bool GetTimeOutTasks(TDynTimeOutTask &list, bool) override
        {
            list = overdue;
            return !list.isEmpty();
        }
    };
    for (const bool any : {false, true}) {
        OverdueData overdueData;
        if (any)
            overdueData.overdue = {TTimeOutTask{QStringLiteral("A1"), 2, QStringLiteral("写周报"), 0, 0}};
        LumaroApplication::setDataInterface(&overdueData);
        TFmOperatotMain main(&overdueData);
        ASSERT_TRUE(main.tmrTimeOutTask()->isActive());
        EXPECT_EQ(main.tmrTimeOutTask()->interval(), 120000);

        // Calls the handler directly; waiting for the timer would take the full 120000 ms, two
        // minutes.
        main.tmrTimeOutTaskTimer();
        EXPECT_FALSE(main.tmrTimeOutTask()->isActive()) << "once only";
        ASSERT_NE(TFmTimeOutTask::instance(), nullptr);
        EXPECT_EQ(TFmTimeOutTask::instance()->isVisible(), any);
        EXPECT_EQ(TFmTimeOutTask::instance()->parentWidget(), &main);
        // Deleted by hand so that the next round starts without an instance. Qt removes a deleted
        // child from its parent, so main doesn't delete it a second time.
        delete TFmTimeOutTask::instance();
        LumaroApplication::setDataInterface(nullptr);
    }
}

// Ctrl+F is the main window's: wherever the focus is in it, the key puts it
// into the search box of the active view, in every view that has one.
TEST_F(MainWindowTest, CtrlFFocusesTheSearchBoxOfTheActiveView)
{
    window->show();
    // Focus and shortcuts need an active window, so the test waits for activation before it sends
    // keys.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct
    {
        const char *group;
        const char *prompt; // the search box's prompt, as the user reads it
    } rows[] = {
        {"nbpJovToday", "搜索 下一步行动清单（Ctrl+F）"},
        {"nbpContact", "搜索 人脉（Ctrl+F）"},
    };
    for (const auto &row : rows) {
        ASSERT_TRUE(window->navigation()->setActiveGroup(QLatin1String(row.group))) << row.group;
        deliverPosted();
        ASSERT_NE(window->activeView(), nullptr) << row.group;
        // The focus outside the view: in the navigation pane.
        window->navigation()->setFocus();
        // Lets the focus change take effect; the next check makes sure that the search box doesn't
        // already have the focus, which would make the key press prove nothing.
        QApplication::processEvents();
        ASSERT_FALSE(window->activeView()->isAncestorOf(QApplication::focusWidget())) << row.group;
        // The key goes to the main window and not to the view, so the shortcut must be handled
        // there.
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // The cast fails unless the focus has moved to a line edit; the prompt and the ancestor
        // check then show that it is the active view's box.
        ASSERT_NE(box, nullptr) << row.group;
        EXPECT_EQ(box->placeholderText(), QString::fromUtf8(row.prompt)) << row.group;
        EXPECT_TRUE(window->activeView()->isAncestorOf(box)) << row.group;
    }
    // A view without a search box leaves the focus where it is.
    ASSERT_TRUE(window->navigation()->setActiveGroup(QStringLiteral("nbpInBox")));
    deliverPosted();
    window->navigation()->setFocus();
    QApplication::processEvents();
    QWidget *before = QApplication::focusWidget();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

namespace {

// Lets the ribbon fit its tab and the bars lay out again, as the event loop would.
void settleLayout()
{
    // Several rounds, because handling one layout request can post the next: the ribbon settles
    // first and its bars follow.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The main window on a real account, every module built.
class MainWindowFitTest : public ConsoleTest
{
protected:
    // The tests here own their windows, which are gone by now; the deletions those left behind are
    // carried out before the base takes its surroundings down.
    void TearDown() override
    {
        deliverPosted();
        ConsoleTest::TearDown();
    }
};

// The buttons of the ribbon's page now shown that stand for a command.
QList<QToolButton *> ribbonButtons(RibbonBar *ribbon)
{
    QList<QToolButton *> buttons;
    for (const QString &name : ribbon->toolBarNames()) {
        QToolBar *bar = ribbon->toolBar(name);
        // Bars of other tabs are skipped, as are bars hidden within the ribbon. isVisibleTo asks
        // about the bar relative to the ribbon, so it holds even if the window itself is not
        // shown.
        if (!bar->isVisibleTo(ribbon) || ribbon->toolBarTab(name) != ribbon->currentTab())
            continue;
        for (QToolButton *button : bar->findChildren<QToolButton *>()) {
            // Qt's own overflow button is a child of the bar as well but stands for no command, so
            // it is left out by its object name.
            if (button->objectName() != QLatin1String("qt_toolbar_ext_button") && button->isVisibleTo(bar))
                buttons << button;
        }
    }
    return buttons;
}

} // namespace

// A 1366×768 screen with a panel leaves about 1280×720 for the window: with
// each module active, the window can be made that small and switching
// modules does not make it grow; every tab of the ribbon shows all its
// commands there (none behind a bar's "»"), each with its picture, and a
// drop-down does not repeat its group's name.
TEST_F(MainWindowFitTest, EveryModuleAndEveryRibbonTabFitA1280By720Window)
{
    IDataInterface &data = realData();
    ASSERT_TRUE(data.OpenDataFolder(makeAccount(QStringLiteral("尺寸"))));
    TFmOperatotMain window(&data);
    // Sized before it is shown, so that the first layout already has to cope with the small
    // window.
    window.resize(1280, 720);
    window.show();
    window.AfterCreate();
    deliverPosted();
    const QSize fit(1280, 720);
    // The first group comes again at the end, to catch growth that appears when returning to a
    // view after all the others.
    for (const char *group : {"nbpJovToday", "nbpProject", "nbpInBox", "nbpContact", "nbpKnowledge", "nbpAwait",
                              "nbpTask", "nbpDelegation", "nbpCalendar", "nbpNotandum", "nbpDiary", "nbpRemind",
                              "nbpRecycleBin", "nbpAlbum", "nbpJovToday"}) {
        SCOPED_TRACE(group);
        window.navigation()->setActiveGroup(QLatin1String(group));
        deliverPosted();
        settleLayout();
        // Takes the larger of layout hint and explicit minimum in each direction, since either can
        // stop the window from shrinking. A hint of 1100×700 with a minimum of 1024×740 gives
        // 1100×740, too high for 720.
        const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
        EXPECT_LE(least.width(), fit.width()) << least.width() << "×" << least.height();
        EXPECT_LE(least.height(), fit.height()) << least.width() << "×" << least.height();
        EXPECT_EQ(window.width(), fit.width()) << "switching modules does not resize the window";
        EXPECT_EQ(window.height(), fit.height()) << "switching modules does not resize the window";
        for (const QString &tab : window.ribbon()->tabNames()) {
            SCOPED_TRACE(tab.toStdString());
            window.ribbon()->setCurrentTab(tab);
            settleLayout();
            for (QToolBar *bar : window.ribbon()->findChildren<QToolBar *>()) {
                if (!bar->isVisible())
                    continue;
                for (QAction *action : bar->actions())
                    EXPECT_TRUE(bar->widgetForAction(action)->isVisible())
                        << bar->objectName().toStdString() << " hides " << action->text().toStdString();
            }
            for (QToolButton *button : ribbonButtons(window.ribbon())) {
                const std::string text = button->text().toStdString();
                // An icon without a picture yields a null pixmap, so this also catches an image
                // that could not be loaded.
                EXPECT_FALSE(button->icon().pixmap(QSize(16, 16)).isNull()) << text << " has no picture";
                // A drop-down says what it holds, not the name of its group again.
                const auto *bar = qobject_cast<QToolBar *>(button->parentWidget());
                if (button->menu() && bar)
                    EXPECT_NE(button->text().remove(QLatin1Char('\n')), bar->windowTitle().trimmed()) << text;
            }
        }
        // Returns to the home tab so that each group is entered from the same ribbon page.
        window.ribbon()->setCurrentTab(QStringLiteral("rtbHome"));
    }
    window.ExitProgram();
}
