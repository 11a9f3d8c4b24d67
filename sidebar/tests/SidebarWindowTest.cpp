/*
 * Drives the bar window, the widget gallery and loaded widget libraries inside a test home.
 * environment() replaces the screens, the mouse, the tray and the links to other programs, so
 * positions can be checked as numbers. Docked widgets are held in the bar's records and in a list
 * file, one line per widget, with a number after a tab for a further copy of the same library; the
 * tests check that the two agree. Part of the work is posted to the event loop, so events are
 * delivered before the result is looked at.
 */
#include "AppFolders.h"
#include "RuntimeFolderTest.h"
#include "TFmSidebar.h"
#include "TFmWidgetAdd.h"
#include "TFmWidgetParent.h"
#include "TPNGButton.h"

#include "Messages.h"
#include "PublicFunc.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace {

QString installedWidget()
{
    return AppFolders::sharePath(QStringLiteral("Widgets/Dravel/Widget.so"));
}

// A Widgets folder with count copies of the photo widget's library.
QString widgetsFolderWith(int count)
{
    const QString folder = currentTestHome() + QStringLiteral("/gallery/Widgets");
    QDir().mkpath(folder);
    for (int i = 1; i <= count; ++i) {
        const QString sub = folder + QStringLiteral("/W%1").arg(i);
        QDir().mkpath(sub);
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function
        // returning a QString cannot do.
        EXPECT_TRUE(QFile::copy(installedWidget(), sub + QStringLiteral("/Widget.so")));
    }
    return folder;
}

// Linux lists the files mapped into the process here, and a loaded library is among them. That
// shows whether filling the gallery has loaded one.
bool isMapped(const QString &path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(path.toUtf8());
}

TEST(WidgetGalleryWindow, PagesOfSixFromTheMetadataWithoutRunningAnyLibrary)
{
    ASSERT_TRUE(QFile::exists(installedWidget()));
    struct Case
    {
        int libraries;
        QString firstCaption;
        int firstFrames;
        QString afterRight;
        int framesAfterRight;
    };
    // The number of libraries, then the caption and the filled frames before and after the right
    // button. Seven make two pages, with six frames and then one.
    const QList<Case> cases{{0, "0/0", 0, "0/0", 0}, {6, "1/1", 6, "1/1", 6}, {7, "1/2", 6, "2/2", 1}};
    for (const Case &c : cases) {
        // The cases share one test home and QFile::copy does not overwrite, so W1 left from the
        // case before would make the next copy fail.
        QDir(currentTestHome() + QStringLiteral("/gallery")).removeRecursively();
        const QString folder = widgetsFolderWith(c.libraries);
        QStringList loaded;
        // The gallery hands the chosen file to this callback, which just notes its name, so the
        // double click further down loads nothing.
        TFmWidgetAdd gallery(folder, [&](const QString &fileName) { loaded << fileName; });
        gallery.FillWidgets();
        EXPECT_EQ(gallery.widgets().size(), c.libraries);
        EXPECT_EQ(gallery.ImgBtnMid->Caption(), c.firstCaption) << c.libraries;
        EXPECT_EQ(gallery.shownIndexes().size(), c.firstFrames) << c.libraries;
        Q_EMIT gallery.ImgBtnRight->clicked();
        EXPECT_EQ(gallery.ImgBtnMid->Caption(), c.afterRight) << c.libraries;
        EXPECT_EQ(gallery.shownIndexes().size(), c.framesAfterRight) << c.libraries;
        Q_EMIT gallery.ImgBtnRight->clicked();
        EXPECT_EQ(gallery.ImgBtnMid->Caption(), c.afterRight) << "the right button on the last page stays there";
        for (int i = 1; i <= c.libraries; ++i)
            EXPECT_FALSE(isMapped(folder + QStringLiteral("/W%1/Widget.so").arg(i))) << "listing ran library " << i;
        if (c.libraries == 7) {
            // The second page is shown now, so frame 0 stands for the seventh library, W7, and not
            // for W1.
            gallery.FrameClicked(0);
            EXPECT_EQ(gallery.ImgVision->Caption(), QStringLiteral("大头贴  1.0.0.0"));
            EXPECT_EQ(gallery.ImgDescription->Caption(), QStringLiteral("提供一百多种播放效果的大头贴"));
            gallery.FrameDoubleClicked(0);
            EXPECT_EQ(loaded, QStringList{folder + QStringLiteral("/W7/Widget.so")});
            Q_EMIT gallery.ImgBtnLeft->clicked();
            EXPECT_EQ(gallery.ImgBtnMid->Caption(), QStringLiteral("1/2"));
        }
    }
}

class SidebarWindowTest : public RuntimeFolderTest
{
protected:
    TFmSidebar::Environment environment()
    {
        TFmSidebar::Environment env = TFmSidebar::Environment::standard();
        env.screens = [] {
            return QList<SidebarPlacement::Screen>{{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 994)}};
        };
        // Away from the bar on either side of this screen, which takes 0 to 150 or 1130 to 1280,
        // so the mouse counts as outside it.
        env.cursorPos = [] { return QPoint(600, 500); };
        env.operatorRunning = [] { return false; };
        env.startOperator = [this] { ++operatorStarts; };
        env.tellOthersClosed = [this] { ++othersTold; };
        env.trayAvailable = false;
        return env;
    }
    static void writeList(const QString &name, const QByteArray &text)
    {
        QFile file(currentTestHome() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QByteArray readList(const QString &name)
    {
        QFile file(currentTestHome() + QLatin1Char('/') + name);
        // This text is not a possible list, so a missing file can be told from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    int operatorStarts = 0;
    int othersTold = 0;
};

TEST_F(SidebarWindowTest, TheBarStandsAtTheRightOfTheWorkAreaAndLoadsItsListsSkippingMissingLibraries)
{
    // Two of the four lines load. Missing has no library, and ../ leads out of the widgets folder;
    // both are skipped and are gone from the list saved later. The 2 after the tab is the number
    // of the second copy and is written back unchanged.
    writeList(QStringLiteral("LockWidgets.txt"), "Dravel/Widget.so\nMissing/Widget.so\n../Dravel/Widget.so\nDravel/Widget.so\t2\n");
    TFmSidebar bar(environment());
    bar.show();
    EXPECT_EQ(bar.geometry(), QRect(1130, 0, 150, 994));
    bar.LoadWidgets(true);
    ASSERT_EQ(bar.records().count(), 2);
    // Docked below the tool strip, one under the other.
    const QList<IWidget *> widgets = bar.records().widgets();
    // Ten pixels in from the bar, but never past the screen's right edge.
    EXPECT_EQ(widgets[0]->GetLeft(), std::min(1140, 1280 - widgets[0]->GetWidth()));
    EXPECT_EQ(widgets[0]->GetTop(), 40);
    EXPECT_EQ(widgets[1]->GetTop(), 40 + widgets[0]->GetHeight() + 10);

    bar.SaveSettings();
    EXPECT_EQ(readList(QStringLiteral("LockWidgets.txt")), QByteArray("Dravel/Widget.so\nDravel/Widget.so\t2\n"));
    EXPECT_EQ(readList(QStringLiteral("UnLockWidgets.txt")), QByteArray(""));

    bar.CloseBar();
    EXPECT_EQ(othersTold, 1);
}

TEST_F(SidebarWindowTest, AHiddenBarLoadsNothingAndWithoutATrayClosingHidesItUntilAskedBack)
{
    writeList(QStringLiteral("LockWidgets.txt"), "Dravel/Widget.so\n");
    TFmSidebar bar(environment());
    bar.LoadWidgets(true);
    EXPECT_EQ(bar.records().count(), 0);
    bar.ShowAtStart();
    EXPECT_TRUE(bar.isVisible()) << "without a tray the bar shows at start";
    // Delivers what the bar has posted to itself, here the loading of its list, without handling
    // events of other objects.
    QCoreApplication::sendPostedEvents(&bar);
    ASSERT_EQ(bar.records().count(), 1);

    bar.actCloseSidebar->trigger();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(bar.records().count(), 0);
    EXPECT_EQ(readList(QStringLiteral("LockWidgets.txt")), QByteArray("Dravel/Widget.so\n"));
    // Quitting with the bar closed keeps the docked list for the next show.
    bar.SaveSettings();
    // The records of a closed bar are empty. Writing them out would wipe the list from which the
    // next show loads its widgets.
    EXPECT_EQ(readList(QStringLiteral("LockWidgets.txt")), QByteArray("Dravel/Widget.so\n"));

    // A second start of the program asks the running one to show its bar.
    EXPECT_EQ(bar.HandleMessage(WM_SIDEBAR_SHOW, 0, 0), 1);
    // A second round delivers what handling the first one may have posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.records().count(), 1) << "its docked widgets come back with it";
    bar.actOpenOperator->trigger();
    EXPECT_EQ(operatorStarts, 1);
    bar.CloseBar();
}

// However the bar ends, what the user changed since the start is written
// first, and the main program and the rest reminder are told.
TEST_F(SidebarWindowTest, EveryWayOfEndingSavesTheSettingsAndTheListsAndTellsTheOthers)
{
    const struct
    {
        const char *way;
        std::function<void(TFmSidebar &)> end;
    } cases[] = {
        {"退出程序", [](TFmSidebar &bar) { bar.actClose->trigger(); }},
        {"the updater's message", [](TFmSidebar &bar) { bar.HandleMessage(WM_SIDEBAR_CLOSE, 0, 0); }},
        {"SIGTERM", [](TFmSidebar &) { ::raise(SIGTERM); }},
        {"SIGHUP", [](TFmSidebar &) { ::raise(SIGHUP); }},
    };
    const QString widgetSet = QString::fromLatin1(SettingsFiles::kWidgetSet);
    for (const auto &c : cases) {
        // The cases run in one fixture, so the counter, the lists and the stored settings are set
        // back before each of them.
        othersTold = 0;
        writeList(QStringLiteral("LockWidgets.txt"), "Dravel/Widget.so\n");
        writeList(QStringLiteral("UnLockWidgets.txt"), "");
        WriteIniInteger(QStringLiteral("WidgetMain"), QStringLiteral("SidebarAlign"), 1, widgetSet);
        WriteIniBool(QStringLiteral("WidgetMain"), QStringLiteral("AutoHide"), false, QStringLiteral("LastCondition.ini"));
        TFmSidebar bar(environment());
        bool closed = false;
        QObject::connect(&bar, &TFmSidebar::barClosed, [&closed] { closed = true; });
        bar.show();
        bar.LoadWidgets(true);
        ASSERT_EQ(bar.records().count(), 1) << c.way;
        // Changed since the start: the side, auto-hide and a second photo widget.
        bar.SetPosition(0, 0);
        bar.SetAutoHide(true);
        ASSERT_TRUE(bar.LoadWidget(installedWidget(), false)) << c.way;

        c.end(bar);
        // A signal or a message need not close the bar at once, so events are run until barClosed
        // arrives or ten seconds are over.
        const QDeadlineTimer deadline(10000);
        while (!closed && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(closed) << c.way;
        EXPECT_FALSE(bar.isVisible()) << c.way;
        EXPECT_EQ(othersTold, 1) << c.way;
        // The default asked for is 1, so 0 can come only from a saved value. In the same way
        // auto-hide is read with a default of false.
        EXPECT_EQ(ReadIniInteger(QStringLiteral("WidgetMain"), QStringLiteral("SidebarAlign"), 1, widgetSet), 0) << c.way;
        EXPECT_TRUE(ReadIniBool(QStringLiteral("WidgetMain"), QStringLiteral("AutoHide"), false,
                                QStringLiteral("LastCondition.ini")))
            << c.way;
        EXPECT_EQ(readList(QStringLiteral("LockWidgets.txt")), QByteArray("Dravel/Widget.so\nDravel/Widget.so\t2\n"))
            << c.way;
        EXPECT_TRUE(QFileInfo::exists(AppFolders::homePath(QStringLiteral("Widgets/Dravel-2")))) << c.way;
    }
}

// A widget the user adds is listed at once; one the user closes leaves the
// list together with its folder, so a later one of the same number starts afresh.
TEST_F(SidebarWindowTest, AWidgetsFolderAndItsListLineComeAndGoTogether)
{
    writeList(QStringLiteral("LockWidgets.txt"), "");
    TFmSidebar bar(environment());
    bar.show();
    IWidget *first = bar.LoadWidget(installedWidget(), true);
    IWidget *second = bar.LoadWidget(installedWidget(), true);
    ASSERT_TRUE(first && second);
    QCoreApplication::processEvents();
    // SaveSettings is not called here: adding a widget is enough to have the list written.
    EXPECT_EQ(readList(QStringLiteral("LockWidgets.txt")), QByteArray("Dravel/Widget.so\nDravel/Widget.so\t2\n"));

    second->Close();
    // processEvents does not deliver deferred deletes, so the one for the closed widget is sent
    // explicitly before its list line and folder are looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.records().count(), 1);
    EXPECT_EQ(readList(QStringLiteral("LockWidgets.txt")), QByteArray("Dravel/Widget.so\n"));
    EXPECT_FALSE(QFileInfo::exists(AppFolders::homePath(QStringLiteral("Widgets/Dravel-2"))));
    bar.CloseBar();
    EXPECT_TRUE(QFileInfo::exists(AppFolders::homePath(QStringLiteral("Widgets/Dravel")))) << "a widget the bar closes keeps its folder";
}

// A library built for another widget interface is not loaded, but its line
// stays for a later version of it, and the log names it.
TEST_F(SidebarWindowTest, ALibraryOfAnotherInterfaceKeepsItsLineAndIsNamedInTheLog)
{
    const QString widgets = currentTestHome() + QStringLiteral("/install/Widgets");
    QDir().mkpath(widgets + QStringLiteral("/Dravel"));
    QDir().mkpath(widgets + QStringLiteral("/Old"));
    ASSERT_TRUE(QFile::copy(installedWidget(), widgets + QStringLiteral("/Dravel/Widget.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMARO_WRONG_WIDGET), widgets + QStringLiteral("/Old/Widget.so")));
    // Three lines with three outcomes: Gone has no library and loses its line, Dravel loads, and
    // Old does not load but keeps its line with the number 3. Kept lines are saved after those of
    // the loaded widgets, which is why Old moves from first to last.
    writeList(QStringLiteral("LockWidgets.txt"), "Old/Widget.so\t3\nDravel/Widget.so\nGone/Widget.so\n");
    TFmSidebar::Environment env = environment();
    env.widgetsFolder = widgets;
    TFmSidebar bar(env);
    bar.show();
    bar.LoadWidgets(true);
    EXPECT_EQ(bar.records().count(), 1);
    bar.SaveSettings();
    EXPECT_EQ(readList(QStringLiteral("LockWidgets.txt")), QByteArray("Dravel/Widget.so\nOld/Widget.so\t3\n"));
    QFile log(SettingsFilePath(QString::fromLatin1(SettingsFiles::kExceptionLog)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds the path with its links resolved, so the expected path is made canonical as
    // well.
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(QFileInfo(widgets + QStringLiteral("/Old/Widget.so")).canonicalFilePath()));
    bar.CloseBar();
}

TEST_F(SidebarWindowTest, AnUnlockedWidgetGoesToTheEndOfTheListAndOutOfThePages)
{
    TFmSidebar bar(environment());
    bar.show();
    IWidget *first = bar.LoadWidget(installedWidget(), false);
    IWidget *second = bar.LoadWidget(installedWidget(), false);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(bar.records().widgets(), (QList<IWidget *>{first, second}));
    // Dragged away from the bar: the widget says it floats.
    auto *form = dynamic_cast<TFmWidgetParent *>(first);
    ASSERT_TRUE(form);
    // At 200 the widget is far from the bar at 1130, so the move unlocks it. The records then put
    // it behind the docked one, and page -1 takes it out of the layout.
    form->Moving(QRect(200, 200, first->GetWidth(), first->GetHeight()));
    ASSERT_FALSE(first->GetLocked());
    EXPECT_EQ(bar.records().widgets(), (QList<IWidget *>{second, first}));
    EXPECT_EQ(bar.records().at(1).page, -1);
    // A notice for a widget the bar does not hold changes nothing.
    bar.WidgetUnlocked(reinterpret_cast<IWidget *>(&bar));
    // The pointer passed above is no widget, so the bar may compare it with its records but must
    // not call through it.
    EXPECT_EQ(bar.records().count(), 2);
    bar.CloseBar();
}

} // namespace

namespace {

TEST_F(SidebarWindowTest, OnTwoScreensTheBarSlidesOutOnlyAtTheOuterEdge)
{
    TFmSidebar::Environment env = environment();
    env.screens = [] {
        // The two screens touch at 1280. The second one's work area starts 24 pixels down, so the
        // bar there has another top and height than the screen itself.
        return QList<SidebarPlacement::Screen>{{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 994)},
                                               {QRect(1280, 0, 1920, 1080), QRect(1280, 24, 1920, 1056)}};
    };
    TFmSidebar bar(env);
    bar.show();
    bar.SetPosition(0, 1);
    EXPECT_EQ(bar.geometry(), QRect(1130, 0, 150, 994));
    bar.SetAutoHide(true);
    EXPECT_FALSE(bar.Hidden()) << "the right edge of the first screen adjoins the second";
    EXPECT_EQ(bar.x(), 1130);

    bar.SetPosition(1, 1);
    EXPECT_EQ(bar.geometry(), QRect(3050, 24, 150, 1056)) << "in the second screen's work area";
    // The argument says whether the mouse is over the bar. The screen ends at 3200 and a hidden
    // bar keeps two pixels in view, so it moves to 3198.
    bar.UpdateAutoHide(false);
    EXPECT_TRUE(bar.Hidden());
    EXPECT_EQ(bar.x(), 3198);
    bar.UpdateAutoHide(true);
    EXPECT_FALSE(bar.Hidden());
    EXPECT_EQ(bar.x(), 3050);
    bar.UpdateAutoHide(false);
    // Switching auto-hide off brings the hidden bar back by itself, without another
    // UpdateAutoHide.
    bar.SetAutoHide(false);
    EXPECT_FALSE(bar.Hidden());
    EXPECT_EQ(bar.x(), 3050);
    // A monitor number beyond the screens present: the last screen.
    bar.SetPosition(7, 0);
    EXPECT_EQ(bar.GetMonitor(), 1);
    EXPECT_EQ(bar.geometry(), QRect(1280, 24, 150, 1056));
}

} // namespace

namespace {

TEST_F(SidebarWindowTest, ANewWindowStyleMakesTheDockedWidgetsAgainWithTheirOwnNumbers)
{
    writeList(QStringLiteral("LockWidgets.txt"), "Dravel/Widget.so\nDravel/Widget.so\t2\n");
    TFmSidebar bar(environment());
    bar.show();
    bar.LoadWidgets(true);
    ASSERT_EQ(bar.records().count(), 2);
    const QList<IWidget *> before = bar.records().widgets();
    // Picks a style other than the present one, so that there is a change to carry out.
    bar.ChangeWindowStyle(bar.windowStyle() == 0 ? 1 : 0);
    EXPECT_EQ(readList(QStringLiteral("LockWidgets.txt")), QByteArray("Dravel/Widget.so\nDravel/Widget.so\t2\n"));
    // The reload runs from the event loop, before the old forms are gone.
    QCoreApplication::sendPostedEvents(&bar);
    ASSERT_EQ(bar.records().count(), 2);
    // Different addresses do prove new widgets here: the old forms exist until the deferred
    // deletes below, so their memory cannot have been used again.
    EXPECT_NE(bar.records().widgets(), before);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deleting the old forms must not take the new widgets out of the records.
    ASSERT_EQ(bar.records().count(), 2);
    bar.SaveSettings();
    EXPECT_EQ(readList(QStringLiteral("LockWidgets.txt")), QByteArray("Dravel/Widget.so\nDravel/Widget.so\t2\n"));
    bar.CloseBar();
}

} // namespace

namespace {

TEST_F(SidebarWindowTest, DraggingTheFirstWidgetBelowTheMiddleOfTheSecondSwapsThem)
{
    TFmSidebar bar(environment());
    bar.show();
    IWidget *first = bar.LoadWidget(installedWidget(), false);
    IWidget *second = bar.LoadWidget(installedWidget(), false);
    ASSERT_TRUE(first && second);
    // Read before the drag, because the swap gives the second widget a new top.
    const int secondTop = second->GetTop();
    auto *form = dynamic_cast<TFmWidgetParent *>(first);
    ASSERT_TRUE(form);
    // Still over the bar, its bottom just above the second's middle: nothing moves.
    const int height = first->GetHeight();
    // Puts the first widget's bottom exactly on the second's middle, which does not count as
    // passed. With a height of 100 the second stands at 150 and has its middle at 200; a top of
    // 100 gives a bottom of 200, and the next move makes it 201. The left of 1140 keeps the widget
    // over the bar, as a move away from it would unlock it instead.
    form->Moving(QRect(1140, secondTop + second->GetHeight() / 2 - height, first->GetWidth(), height));
    EXPECT_EQ(bar.records().widgets(), (QList<IWidget *>{first, second}));
    // One pixel further: the two change places and the second moves up to the top.
    form->Moving(QRect(1140, secondTop + second->GetHeight() / 2 - height + 1, first->GetWidth(), height));
    EXPECT_EQ(bar.records().widgets(), (QList<IWidget *>{second, first}));
    EXPECT_EQ(second->GetTop(), 40);
    bar.CloseBar();
}

} // namespace
