/*
 * Drives TFmWidgetParent against a TestSidebar through settings, dragging, docking, opacity, menu
 * and activation, and checks the helpers for slide paths, dropped places, file names, skin roots
 * and button painting. The fixture has a temporary installation whose shipped Seting.ini is
 * written by the test, while the user's file lies below the test home. Results are read back from
 * the widget's getters, from the bar's notices and from the files on disk. A test that depends on
 * settings writes them before it creates the widget.
 */
#include "AppFolders.h"
#include "DockTracker.h"
#include "FileDialogs.h"
#include "ImageButtonPainter.h"
#include "IniFile.h"
#include "SlidePath.h"
#include "TFmWidgetParent.h"
#include "TPNGButton.h"
#include "TestHome.h"
#include "TestSidebar.h"
#include "WidgetFiles.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A widget with nothing of its own: it counts its paints and its drops.
class TestWidget : public TFmWidgetParent
{
public:
    // The tag is a dynamic property that TestSidebar::note appends to its notices, so it is set
    // before FormCreate announces the widget. The expected rectangles and centred places in the
    // tests are worked out from the size 144 x 137.
    TestWidget(ISidebar *sidebar, const QString &modulePath, int instance = 1, const QString &tag = QString())
        : TFmWidgetParent(sidebar, modulePath, instance)
    {
        setProperty("tag", tag);
        resize(144, 137);
    }
    // FormDestroy is called here while the object is still a TestWidget. From the base destructor,
    // virtual calls would no longer reach the overrides of this class.
    ~TestWidget() override { FormDestroy(); }

    // Hands over a plain red picture of the widget's size together with the constant alpha for its
    // opacity; the opacity test reads both the paint count and that alpha.
    void PaintLayered() override
    {
        ++paints;
        QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        UpdateLayeredWindow(picture, constantAlpha(Alpha()));
    }
    void FloatDropped() override { ++floatDrops; }
    void DockDropped() override { ++dockDrops; }

    int paints = 0;
    int floatDrops = 0;
    int dockDrops = 0;
};

// A library folder of its own, in a fake installation below the test's home.
class WidgetFrameworkTest : public ::testing::Test
{
protected:
    QString library() const { return m_install.filePath(QStringLiteral("Widgets/Test/Widget.so")); }
    // Replaces the whole shipped file. A failed ASSERT_TRUE returns from this helper only, so the
    // calling test would go on without its settings.
    void writeShipped(const QString &text)
    {
        QDir().mkpath(m_install.filePath(QStringLiteral("Widgets/Test")));
        QFile file(m_install.filePath(QStringLiteral("Widgets/Test/Seting.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    // The first instance uses the library folder's own name; for the second one the caller passes
    // "Test-2".
    QString userSettings(const QString &folder = QStringLiteral("Test")) const
    {
        return currentTestHome() + QStringLiteral("/Widgets/") + folder + QStringLiteral("/Seting.ini");
    }

    // Declared before m_bar and so destroyed after it: the bar deletes the widgets it still holds
    // while their installation folder exists.
    QTemporaryDir m_install;
    TestSidebar m_bar;
};

// The case table fills this by position, so the order of the fields matters. Style 0 is normal, 1
// stays on top and 2 lies at the bottom; -1 for left or top means that no place is stored.
struct Stored
{
    int style;
    bool locked;
    int alpha;
    int left;
    int top;
};

Stored storedOf(const TestWidget &w)
{
    return {w.windowStyle(), w.GetLocked(), w.Alpha(), w.DefaultLeft(), w.DefaultTop()};
}

} // namespace

// The fallback works key by key, not file by file: in the third row the left edge 300 is the
// user's, alpha 80 is the shipped one and the top stays at -1. Values out of range are brought
// back: style 7 becomes 0, alpha 0 becomes 10 and alpha 250 becomes 100.
TEST_F(WidgetFrameworkTest, SettingsComeFromTheUsersFileThenTheShippedOneThenTheDefaults)
{
    const struct
    {
        const char *shipped; // nullptr: no shipped file
        const char *user;    // nullptr: no user file
        Stored expected;
    } cases[] = {
        // Nothing at all: docked, opaque, normal, no place of its own.
        {nullptr, nullptr, {0, true, 100, -1, -1}},
        // The shipped file only.
        {"[Widget]\nWindowType=1\nLockSidebar=0\nAlpha=60\nDefaultLeft=50\nDefaultTop=70\n", nullptr, {1, false, 60, 50, 70}},
        // Only DefaultLeft of the user's: the rest from the shipped file.
        {"[Widget]\nAlpha=80\n", "[Widget]\nDefaultLeft=300\n", {0, true, 80, 300, -1}},
        // A user's file with values no widget can take.
        {nullptr, "[Widget]\nWindowType=7\nAlpha=0\n", {0, true, 10, -1, -1}},
        {nullptr, "[Widget]\nAlpha=250\n", {0, true, 100, -1, -1}},
    };
    int row = 0;
    for (const auto &c : cases) {
        ++row;
        // The rows share one installation and one home, so a file left by the row before would
        // supply values to this one.
        QFile::remove(m_install.filePath(QStringLiteral("Widgets/Test/Seting.ini")));
        QFile::remove(userSettings());
        if (c.shipped)
            writeShipped(QString::fromUtf8(c.shipped));
        if (c.user) {
            // QFile creates the file but not the folders above it.
            QDir().mkpath(QFileInfo(userSettings()).absolutePath());
            QFile file(userSettings());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.user);
        }
        TestWidget widget(&m_bar, library());
        widget.LoadSettings();
        const Stored got = storedOf(widget);
        EXPECT_EQ(got.style, c.expected.style) << row;
        EXPECT_EQ(got.locked, c.expected.locked) << row;
        EXPECT_EQ(got.alpha, c.expected.alpha) << row;
        EXPECT_EQ(got.left, c.expected.left) << row;
        EXPECT_EQ(got.top, c.expected.top) << row;
    }
}

TEST_F(WidgetFrameworkTest, AFloatingWidgetWithoutAPlaceIsCentredOnTheBarsMonitorAndOnlyLeftSetIsKept)
{
    const QRect monitor(0, 0, 1280, 1024);
    // Centred with whole-number division: (1280 - 144) / 2 = 568 and (1024 - 137) / 2 = 443. As
    // soon as one coordinate is not -1, both are taken as they are, including a -1 in the other.
    EXPECT_EQ(TFmWidgetParent::floatingPlace(-1, -1, QSize(144, 137), monitor), QPoint(568, 443));
    EXPECT_EQ(TFmWidgetParent::floatingPlace(300, -1, QSize(144, 137), monitor), QPoint(300, -1));
    EXPECT_EQ(TFmWidgetParent::floatingPlace(-1, 20, QSize(144, 137), monitor), QPoint(-1, 20));
    // The monitor's own origin is added: 1280 + (1920 - 144) / 2 = 2168, and (1080 - 137) / 2 =
    // 471.
    EXPECT_EQ(TFmWidgetParent::floatingPlace(-1, -1, QSize(144, 137), QRect(1280, 0, 1920, 1080)), QPoint(2168, 471));

    writeShipped(QStringLiteral("[Widget]\nLockSidebar=0\nDefaultLeft=300\n"));
    TestWidget widget(&m_bar, library());
    widget.FormCreate();
    widget.show();
    EXPECT_EQ(widget.pos(), QPoint(300, -1));
    // A new window style shows the window again where it stands.
    widget.move(500, 400);
    // Qt hides a window when its flags change, which is why visibility is checked again. The place
    // differs from the stored 300, so a jump back to the settings would be noticed.
    widget.SetWindowStyle(TFmWidgetBase::StyleStayOnTop);
    EXPECT_TRUE(widget.isVisible());
    EXPECT_EQ(widget.pos(), QPoint(500, 400));
}

TEST_F(WidgetFrameworkTest, SettingsRoundTripThroughTheUsersFileAndNeverTheInstallation)
{
    writeShipped(QStringLiteral("[Widget]\nAlpha=100\n"));
    // Read before any widget runs, to be compared byte by byte with the file after saving.
    const QByteArray shipped = [&] {
        QFile file(m_install.filePath(QStringLiteral("Widgets/Test/Seting.ini")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    {
        // The inner scope destroys this widget before the next one loads, so the values found
        // later can only have travelled through the file.
        TestWidget widget(&m_bar, library());
        widget.FormCreate();
        widget.SetWindowStyle(TFmWidgetBase::StyleStayOnTop);
        widget.SetAlpha(40);
        widget.move(123, 45);
        // The shipped file says nothing about LockSidebar, so the widget starts out docked; this
        // drag is what makes it store 0.
        widget.Moving(QRect(123, 45, 144, 137)); // away from the bar: floating
        widget.SaveSettings();
    }
    TestWidget again(&m_bar, library());
    again.LoadSettings();
    const Stored got = storedOf(again);
    EXPECT_EQ(got.style, 1);
    EXPECT_FALSE(got.locked);
    EXPECT_EQ(got.alpha, 40);
    EXPECT_EQ(got.left, 123);
    EXPECT_EQ(got.top, 45);

    const IniFile user(userSettings());
    EXPECT_EQ(user.readString(QStringLiteral("Widget"), QStringLiteral("Alpha")), QStringLiteral("40"));
    EXPECT_EQ(user.readString(QStringLiteral("Widget"), QStringLiteral("LockSidebar")), QStringLiteral("0"));
    QFile file(m_install.filePath(QStringLiteral("Widgets/Test/Seting.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), shipped);

    // A second widget of the library has a file of its own.
    TestWidget second(&m_bar, library(), 2);
    // There is no file for Test-2 yet, so the second widget gets the shipped 100 and not the 40
    // its sibling has just saved.
    second.LoadSettings();
    EXPECT_EQ(second.Alpha(), 100);
    second.SetAlpha(20);
    second.SaveSettings();
    EXPECT_EQ(IniFile(userSettings(QStringLiteral("Test-2"))).readString(QStringLiteral("Widget"), QStringLiteral("Alpha")),
              QStringLiteral("20"));
    // Saving the second instance must leave the first one's file alone.
    EXPECT_EQ(IniFile(userSettings()).readString(QStringLiteral("Widget"), QStringLiteral("Alpha")), QStringLiteral("40"));
}

// The bar stands at x 1000 .. 1150; the widget is 144 wide.
TEST_F(WidgetFrameworkTest, DraggingOverTheBarLocksOnceReportsEveryMoveAndUnlocksOnceOnLeaving)
{
    // Starts the widget floating; docked, as it would be by default, it could not report "locked"
    // on first reaching the bar.
    writeShipped(QStringLiteral("[Widget]\nLockSidebar=0\n"));
    TestWidget widget(&m_bar, library(), 1, QStringLiteral("A"));
    widget.FormCreate();
    widget.show();
    m_bar.notices.clear();

    // The rows form one drag, each starting from the state the row before left, so their order
    // matters. "locked A" is expected only on coming in from outside, "dragover A" on each move
    // over the bar, and "unlocked A" once on leaving. The last row leaves the widget over the bar
    // for the drop below.
    const struct
    {
        QPoint to;
        QStringList notices;
        bool locked;
    } moves[] = {
        {{600, 100}, {}, false},
        {{855, 100}, {}, false},                                  // right edge 999: still outside
        {{857, 100}, {"locked A", "dragover A"}, true},           // right edge 1001 over the bar
        {{950, 120}, {"dragover A"}, true},
        {{1100, 130}, {"dragover A"}, true},
        {{1149, 130}, {"dragover A"}, true},                       // left edge 1149: last pixel of the bar
        {{1150, 130}, {"unlocked A"}, false},
        {{1300, 130}, {}, false},
        {{1000, 200}, {"locked A", "dragover A"}, true},
    };
    for (const auto &m : moves) {
        m_bar.notices.clear();
        widget.Moving(QRect(m.to, widget.size()));
        EXPECT_EQ(m_bar.notices, m.notices) << m.to.x();
        EXPECT_EQ(widget.GetLocked(), m.locked) << m.to.x();
        EXPECT_EQ(widget.pos(), m.to);
    }

    // Dropped over the bar: docked, and it slides to its place without holding up the caller.
    m_bar.notices.clear();
    // The spy is set up before the drop, so the end of the slide can't be missed.
    QSignalSpy slid(&widget, &TFmWidgetParent::slideFinished);
    widget.Dropped();
    EXPECT_EQ(widget.dockDrops, 1);
    // Dropped returns with the slide still pending and the widget where it was let go; the event
    // loop run by wait() then moves it.
    EXPECT_TRUE(widget.isSliding());
    EXPECT_EQ(widget.pos(), QPoint(1000, 200));
    ASSERT_TRUE(slid.wait(2000));
    // The place comes from TestSidebar::GetWidgetRect: x is 1000 + kSpacing = 1010, y is
    // kToolBottom + kSpacing = 50.
    EXPECT_EQ(widget.pos(), QPoint(1010, 50));
    EXPECT_TRUE(m_bar.notices.isEmpty());

    // Dropped away from the bar: floating where it is.
    widget.Moving(QRect(QPoint(400, 300), widget.size()));
    widget.Dropped();
    EXPECT_EQ(widget.floatDrops, 1);
    EXPECT_FALSE(widget.isSliding());
    EXPECT_EQ(widget.pos(), QPoint(400, 300));
    // This notice belongs to Moving. Dropping tells the bar nothing, as the docked drop above
    // showed.
    EXPECT_EQ(m_bar.notices, QStringList({"unlocked A"}));
}

TEST_F(WidgetFrameworkTest, TheHostHearsOfTheWidgetFromCreationToDestruction)
{
    // Created with new because closing the widget also deletes it.
    auto *widget = new TestWidget(&m_bar, library(), 1, QStringLiteral("A"));
    widget->FormCreate();
    widget->show();
    EXPECT_EQ(m_bar.records().count(), 1);
    widget->Close();
    // Close leaves the deletion to a deferred event, which Qt does not deliver by itself while no
    // event loop runs, so the test sends it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_bar.notices, QStringList({"created A", "shown A", "destroyed A"}));
    EXPECT_EQ(m_bar.records().count(), 0);
    // SaveSettings is not called here; the file is written on the way from Close to destruction.
    EXPECT_TRUE(QFile::exists(userSettings()));
}

// A drag may end anywhere; the widget ends with at least its title strip
// on a screen, so it can be grabbed again.
TEST(WidgetDrop, TheTitleStripEndsOnAScreen)
{
    const QList<QRect> one{QRect(0, 0, 1366, 768)};
    const QList<QRect> two{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    // Only the strip, as wide as the widget, has to fit, and the widget moves no further than that
    // needs. At x 1300 it would reach 1444, so it goes back to 1366 - 144 = 1222; at y 760 it
    // rises to 748, which leaves 20 rows for the strip. A body hanging below the screen is no
    // reason to move. In the last row the widget stays with the first screen, at 1024 - 20 = 1004,
    // although the second one reaches lower.
    const struct
    {
        const char *name;
        QList<QRect> screens;
        QRect dropped;
        QPoint place;
    } cases[] = {
        {"inside stays", one, QRect(300, 200, 144, 180), QPoint(300, 200)},
        {"body below the screen, strip on it, stays", one, QRect(300, 700, 144, 180), QPoint(300, 700)},
        {"mostly off the left edge", one, QRect(-129, 200, 144, 180), QPoint(0, 200)},
        {"off the right edge", one, QRect(1300, 200, 144, 180), QPoint(1222, 200)},
        {"strip above the top", one, QRect(300, -60, 144, 180), QPoint(300, 0)},
        {"strip below the bottom", one, QRect(300, 760, 144, 180), QPoint(300, 748)},
        {"nowhere near a screen", one, QRect(5000, 5000, 144, 180), QPoint(1222, 748)},
        {"across the two screens' border stays", two, QRect(1200, 100, 144, 180), QPoint(1200, 100)},
        {"off the second screen's right edge", two, QRect(3150, 100, 144, 180), QPoint(3056, 100)},
        {"below the first screen, beside the taller second", two, QRect(100, 1040, 144, 180), QPoint(100, 1004)},
    };
    for (const auto &c : cases) {
        const QPoint place = TFmWidgetParent::droppedPlace(c.dropped, c.screens);
        EXPECT_EQ(place, c.place) << c.name << ": " << place.x() << "," << place.y();
        const QRect strip(place, QSize(c.dropped.width(), TFmWidgetParent::kTitleStrip));
        // Adds up the strip's area on each screen, which works because the screens don't overlap.
        // Across the border at x 1200, 80 columns lie on the first screen and 64 on the second,
        // together the full 144.
        int covered = 0;
        for (const QRect &screen : c.screens)
            covered += screen.intersected(strip).width() * screen.intersected(strip).height();
        EXPECT_EQ(covered, strip.width() * strip.height()) << c.name;
    }
}

// A path leaves out the start and includes the target, so even a slide of no length has one point.
// A step is a tenth of the whole distance, rounded, but at least one pixel while there is still
// way to go: from 400 to 1010 it is 61, and for a distance of 3 it is 1 instead of 0.
TEST(SlidePath, StepsATenthOfTheWayAndEndsExactlyAtTheTarget)
{
    const struct
    {
        QPoint from;
        QPoint to;
        QPoint first;
        int count;
    } cases[] = {
        {{0, 0}, {100, 50}, {10, 5}, 10},
        {{400, 300}, {1010, 50}, {461, 275}, 10},
        {{0, 0}, {-25, 7}, {-2, 1}, 11}, // -2.5 rounds up to -2: ten steps leave 5 pixels for the last
        {{0, 0}, {3, 0}, {1, 0}, 3},     // one pixel a step, done early
        {{5, 5}, {5, 5}, {5, 5}, 1},
    };
    for (const auto &c : cases) {
        const QList<QPoint> path = SlidePath::steps(c.from, c.to);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(path.first(), c.first) << c.to.x();
        EXPECT_EQ(path.last(), c.to) << c.to.x();
        EXPECT_EQ(path.size(), c.count) << c.to.x();
        // Starting from the origin puts the first step under the same check. Equal distances are
        // allowed since one axis may arrive early: on the way to (-25, 7), y is there after seven
        // steps and waits for x.
        QPoint previous = c.from;
        for (const QPoint &at : path) {
            // Never past the target, never back.
            EXPECT_LE(qAbs(c.to.x() - at.x()), qAbs(c.to.x() - previous.x()));
            EXPECT_LE(qAbs(c.to.y() - at.y()), qAbs(c.to.y() - previous.y()));
            previous = at;
        }
    }
}

TEST_F(WidgetFrameworkTest, OpacityTurnsIntoTheConstantAlphaAndOnlyAChangeRepaints)
{
    // The constant alpha is two and a half times the percentage, so 100% gives 250 and not 255.
    const int table[][2] = {{10, 25}, {20, 50}, {40, 100}, {60, 150}, {80, 200}, {100, 250}};
    for (const auto &row : table)
        EXPECT_EQ(TFmWidgetParent::constantAlpha(row[0]), row[1]) << row[0];

    TestWidget widget(&m_bar, library());
    widget.FormCreate();
    ASSERT_EQ(widget.mniAlpha.size(), 6);
    // Creating the widget may already have painted it; only paints caused by the menu are to
    // count.
    widget.paints = 0;
    // The entries run in the order of the table above, so index 5 is 100% and index 2 is 40%.
    widget.mniAlpha[5]->trigger(); // "100%" while at 100
    EXPECT_EQ(widget.paints, 0);
    widget.mniAlpha[2]->trigger(); // "40%"
    EXPECT_EQ(widget.paints, 1);
    EXPECT_EQ(widget.Alpha(), 40);
    // The layered window gets the converted value, 40 * 2.5 = 100, not the percentage.
    EXPECT_EQ(widget.layeredAlpha(), 100);
    EXPECT_EQ(widget.mniAlpha[2]->text(), QStringLiteral("40%"));
}

TEST_F(WidgetFrameworkTest, TheMenuOffersTheStylesOpacitiesExportSettingsAndClose)
{
    TestWidget widget(&m_bar, library());
    // The menu is complete once the constructor has run: FormCreate is not called here.
    QStringList captions;
    for (QAction *action : widget.pmWidget->actions())
        captions << action->text();
    EXPECT_EQ(captions, QStringList({"窗口风格", "透明", "导出图片(截屏)", "设置", "关闭小工具"}));
    QStringList styles;
    for (QAction *action : widget.mniWinStyle->menu()->actions())
        styles << action->text();
    // The order in the menu is not the order of the numbers: the second entry is style 2 and the
    // third is style 1. These numbers are what WindowType holds in the settings file, so
    // renumbering them would change what saved files mean.
    EXPECT_EQ(styles, QStringList({"普通", "嵌入桌面", "总在最前"}));
    widget.mniInsertDesk->trigger();
    EXPECT_EQ(widget.windowStyle(), 2);
    EXPECT_TRUE(widget.windowFlags() & Qt::WindowStaysOnBottomHint);
    widget.mniStayOnTop->trigger();
    EXPECT_EQ(widget.windowStyle(), 1);
    EXPECT_TRUE(widget.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(WidgetExport, TheFileNameGetsPngUnlessItEndsSoInAnyCase)
{
    // Any other ending is kept and gets .png behind it, so a.jpg becomes a.jpg.png. A bare "png"
    // without the dot does not count as an ending.
    const char *const table[][2] = {
        {"/tmp/大头贴", "/tmp/大头贴.png"},
        {"/tmp/a.png", "/tmp/a.png"},
        {"/tmp/a.PNG", "/tmp/a.PNG"},
        {"/tmp/a.Png", "/tmp/a.Png"},
        {"/tmp/a.jpg", "/tmp/a.jpg.png"},
        {"/tmp/png", "/tmp/png.png"},
    };
    for (const auto &row : table)
        EXPECT_EQ(FileDialogs::withEnding(QString::fromUtf8(row[0]), QStringLiteral(".png")), QString::fromUtf8(row[1]));
}

TEST(WidgetFiles, TheSkinRootEndsBeforeTheLastWidgetsFolder)
{
    // A folder has to be called exactly Widgets to count, so MyWidgets is passed over. With
    // several of them the last one decides, which keeps an installation below some other Widgets
    // folder working: /srv/Widgets/Widgets/Dravel gives /srv/Widgets.
    const char *const table[][2] = {
        {"/opt/lumaro/share/lumaro/Widgets/Dravel/Widget.so", "/opt/lumaro/share/lumaro"},
        {"/home/u/Widgets/lumaro/share/lumaro/Widgets/Dravel/Widget.so", "/home/u/Widgets/lumaro/share/lumaro"},
        {"/srv/Widgets/Widgets/Dravel/Widget.so", "/srv/Widgets"},
        {"/opt/MyWidgets/Dravel/Widget.so", nullptr}, // no Widgets folder: the share folder
    };
    for (const auto &row : table)
        EXPECT_EQ(WidgetFiles::skinRoot(QString::fromUtf8(row[0])),
                  row[1] ? QString::fromUtf8(row[1]) : AppFolders::shareFolder())
            << row[0];
}

TEST_F(WidgetFrameworkTest, TheDockedPlaceIsBelowTheDockedWidgetsBeforeItOnItsPage)
{
    writeShipped(QStringLiteral("[Widget]\nLockSidebar=1\n"));
    // The bar's destructor deletes the widgets that are still in its records, so the test frees
    // only A by hand.
    auto *a = new TestWidget(&m_bar, library(), 1, QStringLiteral("A"));
    auto *b = new TestWidget(&m_bar, library(), 2, QStringLiteral("B"));
    auto *c = new TestWidget(&m_bar, library(), 3, QStringLiteral("C"));
    // A height other than 137 shows that C is placed by A's real height: 50 + 100 + 10 = 160.
    a->resize(144, 100);
    for (TestWidget *w : {a, b, c})
        w->FormCreate();
    b->Moving(QRect(200, 200, 144, 137)); // B floats

    QRect rect;
    ASSERT_TRUE(m_bar.GetWidgetRect(c, rect));
    EXPECT_EQ(rect, QRect(1010, 50 + 100 + 10, 144, 137));
    ASSERT_TRUE(m_bar.GetWidgetRect(a, rect));
    EXPECT_EQ(rect, QRect(1010, 50, 144, 100));

    // A widget the bar does not hold has no place; one that is gone is forgotten.
    TestWidget stranger(nullptr, library());
    EXPECT_FALSE(m_bar.GetWidgetRect(&stranger, rect));
    // The destructor reports to the bar, which drops A from its records and so won't delete it
    // again. With A gone and B floating, C moves up to the first place at 50.
    delete a;
    ASSERT_TRUE(m_bar.GetWidgetRect(c, rect));
    EXPECT_EQ(rect.top(), 50);
}

namespace {

// The rows of image that hold any pixel of colour.
QPair<int, int> rowsOf(const QImage &image, const QColor &colour)
{
    // Both remain -1 if no row has the colour; the ASSERT_GE checks in the test below catch that.
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The colour has to match exactly, so the blended pixels at the edge of a letter are
            // not counted.
            if (image.pixelColor(x, y) == colour) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

TEST(ImageButtonPainter, DrawsThePictureTurnedAboutItsCentreAndPlacesTheCaption)
{
    QTemporaryDir dir;
    QImage halves(20, 10, QImage::Format_ARGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x)
            halves.setPixelColor(x, y, Qt::blue);
    }
    const QString file = dir.filePath(QStringLiteral("halves.png"));
    ASSERT_TRUE(halves.save(file));

    // Declared before the button so that it is destroyed after it; otherwise the form would delete
    // its child, which lives on the stack.
    QWidget form;
    form.resize(60, 60);
    TPNGButton button(&form);
    // The button covers columns 20 to 39 and rows 25 to 34 of the form, so the probe at x 22 lies
    // in the picture's left half and the one at x 37 in its right half. Turned by 180 degrees
    // about the centre, the halves change places and the covered area stays the same.
    button.setGeometry(20, 25, 20, 10);
    button.setImageNormal(file);
    // Each call starts from an empty picture the size of the form, so nothing of an earlier paint
    // can satisfy a later check.
    const auto paint = [&] {
        QImage picture(60, 60, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        ImageButtonPainter::paint(painter, button);
        return picture;
    };
    QImage picture = paint();
    EXPECT_EQ(picture.pixelColor(22, 30), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(37, 30), QColor(Qt::blue));
    button.setRotate(180);
    picture = paint();
    EXPECT_EQ(picture.pixelColor(22, 30), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(37, 30), QColor(Qt::red));

    // A caption: at the top when aligned near, in the middle when centred.
    button.setImageNormal(QString());
    button.setRotate(0);
    button.setGeometry(0, 0, 60, 60);
    button.setCaption(QStringLiteral("大"));
    QPalette palette = button.palette();
    // The caption is drawn in the palette's WindowText colour; a green of its own lets rowsOf find
    // it.
    palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    button.setPalette(palette);
    const QColor green(0, 128, 0);
    const QPair<int, int> near = rowsOf(paint(), green);
    button.setStringAlignment(TPNGButton::StringAlignmentCenter);
    const QPair<int, int> centred = rowsOf(paint(), green);
    ASSERT_GE(near.first, 0);
    ASSERT_GE(centred.first, 0);
    // The limits leave room for differences between fonts: near means starting in the top 8 rows,
    // centred means the middle of the letter is within 4 rows of 30, half the button's height.
    EXPECT_LT(near.first, 8);
    EXPECT_NEAR((centred.first + centred.second) / 2.0, 30, 4);
}

TEST_F(WidgetFrameworkTest, TheToolStripShowsWhileTheWidgetIsActivatedWithoutAClick)
{
    TestWidget widget(&m_bar, library());
    widget.FormCreate();
    widget.LoadSkin();
    widget.show();
    QWidget other;
    other.show();
    // No mouse event is sent, so the strip has to follow activation alone; the second window is
    // there to take the activation away again.
    QApplication::setActiveWindow(&widget);
    EXPECT_TRUE(widget.FlatToolShown());
    QApplication::setActiveWindow(&other);
    EXPECT_FALSE(widget.FlatToolShown());
}
