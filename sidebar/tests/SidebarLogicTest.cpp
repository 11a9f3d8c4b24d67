/*
 * Checks the sidebar's rules that can be tested without a window: how widget heights become pages
 * and positions, where the bar stands and when it hides, how the gallery pages, and how settings
 * and a login are passed on. The table tests run plain numbers or rectangles through one function
 * and print the case on a mismatch. The layout tests call assignPages first, because tops and
 * dragOverSwap work from the page it writes into the entries. The settings tests store ini values,
 * so they use RuntimeFolderTest, and a fake bar notes the order of calls.
 */
#include "GalleryPages.h"
#include "LoginGrant.h"
#include "SidebarPages.h"
#include "SidebarPlacement.h"
#include "SidebarSettingsApply.h"
#include "PublicFunc.h"
#include "RuntimeFolderTest.h"

#include <gtest/gtest.h>

namespace {

using Entry = SidebarPages::Entry;

// A bar 600 high whose first widget stands at 40 (tool strip 30 + spacing 10).
constexpr int kTop0 = 40;
// A widget may end exactly at this height but not beyond it: three of 180 end at 600 and share a
// page, while one of 561 would end at 601.
constexpr int kBarHeight = 600;
constexpr int kSpacing = 10;

// Page -1 means no page yet; assignPages fills it in. The top matters to the drag tests, while the
// page tests leave it at 0.
Entry docked(int height, int top = 0)
{
    return Entry{height, true, -1, top};
}
Entry floating(int height)
{
    return Entry{height, false, -1, 0};
}

QList<int> pagesOf(const QList<Entry> &entries)
{
    QList<int> pages;
    for (const Entry &entry : entries)
        pages << entry.page;
    return pages;
}

TEST(SidebarPageLayout, WidgetsFillPagesInOrderAndFloatingOnesHaveNone)
{
    struct Case
    {
        const char *name;
        QList<Entry> entries;
        QList<int> pages;
        int lastPage;
    };
    // Heights are added up with the spacing between them, and a new page begins again at 40. For
    // 100, 700, 100 the first ends at 140, the second would end at 850 and goes to page 1, where
    // it still runs to 740; the third would start at 750 and so goes to page 2.
    const QList<Case> cases{
        {"nothing", {}, {}, 0},
        {"three fit on one page (40+180+10+180+10+180 = 600)", {docked(180), docked(180), docked(180)}, {0, 0, 0}, 0},
        {"the fourth starts page 1", {docked(180), docked(180), docked(180), docked(50)}, {0, 0, 0, 1}, 1},
        {"a widget taller than the free space starts a page, page 0 stays empty", {docked(561)}, {1}, 1},
        {"floating ones take no room", {docked(300), floating(500), docked(250)}, {0, -1, 0}, 0},
        {"one taller than the bar, then small ones", {docked(100), docked(700), docked(100)}, {0, 1, 2}, 2},
    };
    for (const Case &c : cases) {
        // assignPages writes the pages into the list it gets, so it needs a copy of the constant
        // case. It returns the number of the last page, 0 for an empty list.
        QList<Entry> entries = c.entries;
        EXPECT_EQ(SidebarPages::assignPages(entries, kTop0, kBarHeight, kSpacing), c.lastPage) << c.name;
        EXPECT_EQ(pagesOf(entries), c.pages) << c.name;
    }
}

TEST(SidebarPageLayout, TheShownPageIsPlacedAndTheOthersWaitBelowTheBar)
{
    QList<Entry> entries{docked(180), docked(180), floating(90), docked(180), docked(50)};
    SidebarPages::assignPages(entries, kTop0, kBarHeight, kSpacing);
    // -1 means that the layout does not move the widget, as with the floating one. Widgets of the
    // other page get 1100, which is 500 below the end of the bar.
    EXPECT_EQ(SidebarPages::tops(entries, kTop0, kSpacing, 0, kBarHeight), (QList<int>{40, 230, -1, 420, 1100}));
    EXPECT_EQ(SidebarPages::tops(entries, kTop0, kSpacing, 1, kBarHeight), (QList<int>{1100, 1100, -1, 1100, 40}));
    // The dragged widget keeps its room but is not moved.
    EXPECT_EQ(SidebarPages::tops(entries, kTop0, kSpacing, 0, kBarHeight, 1), (QList<int>{40, -1, -1, 420, 1100}));
}

TEST(SidebarPageLayout, ScrollingPastEitherEndChangesNothing)
{
    // The sum of current and delta may lie outside 0 to lastPage, and limitPage brings it back: 2
    // + 1 is 3, which becomes 2.
    struct Case
    {
        int current;
        int delta;
        int lastPage;
        int expected;
    };
    const QList<Case> cases{
        {0, -1, 2, 0}, // up on the first page
        {2, 1, 2, 2},  // down on the last page
        {0, 1, 2, 1},
        {2, -1, 2, 1},
        {3, 0, 1, 1},  // the only widget of page 3 closed: back to the last page there is
        {0, 1, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SidebarPages::limitPage(c.current + c.delta, c.lastPage), c.expected)
            << c.current << " + " << c.delta << " of " << c.lastPage;
}

TEST(SidebarDragOver, TheDraggedWidgetChangesPlacesPastTheMiddleOfItsNeighbour)
{
    // Three docked widgets of 100 at 40, 150 and 260; the middle one is dragged.
    struct Case
    {
        const char *name;
        int draggedTop;
        int expected;
    };
    // The answer is the index of the neighbour to change places with, or -1. A dragged top of 211
    // puts the bottom at 311, past the middle at 310; 210 puts it exactly there, which is not
    // enough.
    const QList<Case> cases{
        {"still on its place", 150, -1},
        {"top above the middle of the one above (40 + 50)", 89, 0},
        {"top on that middle", 90, -1},
        {"bottom below the middle of the one below (260 + 50)", 211, 2},
        {"bottom on that middle", 210, -1},
    };
    for (const Case &c : cases) {
        QList<Entry> entries{docked(100, 40), docked(100, c.draggedTop), docked(100, 260)};
        // Has to come before dragOverSwap, which looks at neighbours of the same page. The three
        // end at 40 + 100 + 10 + 100 + 10 + 100 = 360, so all are on page 0.
        SidebarPages::assignPages(entries, kTop0, kBarHeight, kSpacing);
        for (Entry &entry : entries)
            entry.top = &entry == &entries[1] ? c.draggedTop : entry.top;
        EXPECT_EQ(SidebarPages::dragOverSwap(entries, 1), c.expected) << c.name;
    }
}

TEST(SidebarDragOver, NeighboursOfAnotherPageOrFloatingOnesNeverChangePlaces)
{
    QList<Entry> entries{floating(100), docked(100, 0), docked(590, 700)};
    SidebarPages::assignPages(entries, kTop0, kBarHeight, kSpacing);
    ASSERT_EQ(pagesOf(entries), (QList<int>{-1, 0, 1}));
    // This puts the floating entry's middle at 550. The dragged top of 0 lies above that, so the
    // two would change places if floating entries counted.
    entries[0].top = 500;
    EXPECT_EQ(SidebarPages::dragOverSwap(entries, 1), -1);
    EXPECT_EQ(SidebarPages::dragOverSwap(entries, 5), -1);
}

using Screen = SidebarPlacement::Screen;

// A screen with a 30-pixel panel at its bottom.
Screen screenAt(int left, int top, int width, int height)
{
    return Screen{QRect(left, top, width, height), QRect(left, top, width, height - 30)};
}

TEST(SidebarPlacement, TheBarStandsInTheWorkAreaOfItsScreen)
{
    // Align 1 is the right side, 0 the left. At the right the bar starts its own width before the
    // edge: 1280 - 150 = 1130, or 3200 - 150 = 3050 on the second screen. A hidden bar keeps two
    // pixels on its screen: 3200 - 2 = 3198 at the right, 2 - 150 = -148 at the left.
    const QList<Screen> screens{screenAt(0, 0, 1280, 1024), screenAt(1280, 0, 1920, 1080)};
    EXPECT_EQ(SidebarPlacement::shownRect(screens[0], 1, 150), QRect(1130, 0, 150, 994));
    EXPECT_EQ(SidebarPlacement::shownRect(screens[0], 0, 150), QRect(0, 0, 150, 994));
    EXPECT_EQ(SidebarPlacement::shownRect(screens[1], 1, 150), QRect(3050, 0, 150, 1050));
    EXPECT_EQ(SidebarPlacement::hiddenLeft(screens[1], 1, 150), 3198);
    EXPECT_EQ(SidebarPlacement::hiddenLeft(screens[0], 0, 150), -148);
    // A monitor number beyond the screens present means the last one.
    EXPECT_EQ(SidebarPlacement::screenIndex(5, 2), 1);
    EXPECT_EQ(SidebarPlacement::screenIndex(-3, 2), 0);
}

// A docked widget stands ten pixels in from the bar, and wholly inside the
// work area of the bar's screen whichever side the bar is on.
TEST(SidebarPlacement, DockedWidgetsLieInsideTheWorkAreaOnEitherSide)
{
    const SidebarPlacement::Screen one{QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 740)};
    const SidebarPlacement::Screen left{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 994)};
    const SidebarPlacement::Screen right{QRect(1280, 0, 1920, 1080), QRect(1280, 24, 1920, 1056)};
    // On the 1366 wide screen a bar at the right starts at 1216, so a widget wants 1226. With 144
    // it would end at 1370 and moves back to 1366 - 144 = 1222; with 130 it ends at 1356 and
    // stays. The widget of 1400 would get 1366 - 1400 = -34 and is held at 0, the left edge of the
    // work area.
    const struct
    {
        const char *name;
        SidebarPlacement::Screen screen;
        int align;
        int widgetWidth;
        int left;
    } cases[] = {
        {"one screen, bar at the right, 144 px", one, 1, 144, 1222},
        {"one screen, bar at the right, 130 px", one, 1, 130, 1226},
        {"one screen, bar at the left, 144 px", one, 0, 144, 10},
        {"one screen, bar at the left, wider than the screen", one, 0, 1400, 0},
        {"first of two, bar at the right", left, 1, 144, 1136},
        {"first of two, bar at the left", left, 0, 144, 10},
        {"second of two, bar at the right", right, 1, 144, 3056},
        {"second of two, bar at the left", right, 0, 144, 1290},
    };
    for (const auto &c : cases) {
        const QRect bar = SidebarPlacement::shownRect(c.screen, c.align, 150);
        const int left = SidebarPlacement::dockedLeft(bar, c.screen.workArea, c.widgetWidth);
        EXPECT_EQ(left, c.left) << c.name;
        if (c.widgetWidth <= c.screen.workArea.width()) {
            EXPECT_TRUE(c.screen.workArea.contains(QRect(left, bar.top() + 40, c.widgetWidth, 100))) << c.name;
        }
    }
}

TEST(SidebarAutoHide, TheBarHidesOnlyAtAnEdgeNoOtherScreenAdjoins)
{
    // index picks the bar's screen and align its side; outer is true when no other screen adjoins
    // that side. At an inner edge a bar sliding out would appear on the neighbouring screen.
    struct Case
    {
        const char *name;
        QList<Screen> screens;
        int index;
        int align;
        bool outer;
    };
    const QList<Screen> one{screenAt(0, 0, 1280, 1024)};
    const QList<Screen> sideBySide{screenAt(0, 0, 1280, 1024), screenAt(1280, 0, 1920, 1080)};
    // The second screen stands left of the first: order says nothing about place.
    const QList<Screen> leftOfPrimary{screenAt(0, 0, 1280, 1024), screenAt(-1920, 0, 1920, 1080)};
    const QList<Screen> stacked{screenAt(0, 0, 1280, 1024), screenAt(0, 1024, 1280, 1024)};
    const QList<Case> cases{
        {"one screen, right", one, 0, 1, true},
        {"one screen, left", one, 0, 0, true},
        {"two side by side, right edge of the first", sideBySide, 0, 1, false},
        {"two side by side, right edge of the second", sideBySide, 1, 1, true},
        {"two side by side, left edge of the first", sideBySide, 0, 0, true},
        {"two side by side, left edge of the second", sideBySide, 1, 0, false},
        {"second left of the first, right edge of the first", leftOfPrimary, 0, 1, true},
        {"second left of the first, left edge of the first", leftOfPrimary, 0, 0, false},
        {"second left of the first, left edge of the second", leftOfPrimary, 1, 0, true},
        {"stacked screens share no side edge", stacked, 1, 1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SidebarPlacement::isOuterEdge(c.screens, c.index, c.align), c.outer) << c.name;
}

TEST(SidebarAutoHide, EachLookOfTheTimerMovesTheBarAsTheMouseAndTheSettingSay)
{
    using Move = SidebarPlacement::Move;
    struct Case
    {
        const char *name;
        // Handed to autoHide in this order. The mouse inside, or auto-hide switched off, calls for
        // a shown bar. Hiding takes auto-hide on, the mouse away, an outer edge and a bar not
        // hidden yet. Stay means that nothing has to change, so the timer can ask again without
        // moving the bar.
        bool inside, autoHide, hidden, atShownPlace, outer;
        Move expected;
    };
    const QList<Case> cases{
        {"mouse comes to the hidden bar", true, true, true, false, true, Move::Show},
        {"mouse on the shown bar", true, true, false, true, true, Move::Stay},
        {"mouse leaves, auto-hide on, outer edge", false, true, false, true, true, Move::Hide},
        {"mouse leaves, auto-hide on, inner edge", false, true, false, true, false, Move::Stay},
        {"already hidden", false, true, true, false, true, Move::Stay},
        {"auto-hide switched off while hidden", false, false, true, false, true, Move::Show},
        {"auto-hide off, shown", false, false, false, true, true, Move::Stay},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SidebarPlacement::autoHide(c.inside, c.autoHide, c.hidden, c.atShownPlace, c.outer), c.expected)
            << c.name;
}

TEST(GalleryPaging, SixToAPageAndTheButtonsStopAtTheEnds)
{
    struct Case
    {
        int count;
        int from;
        int delta;
        int page;
        QString caption;
        QList<int> frames;
    };
    // Page -1 stands for no page, before the first move as well as in an empty gallery. Seven
    // widgets make two pages: one step from page 0 gives page 1, caption 2/2, with index 6 in the
    // first frame and -1 for the five empty ones. Another step right stays on page 1.
    const QList<Case> cases{
        {0, -1, 1, -1, "0/0", {-1, -1, -1, -1, -1, -1}},
        {6, -1, 1, 0, "1/1", {0, 1, 2, 3, 4, 5}},
        {6, 0, 1, 0, "1/1", {0, 1, 2, 3, 4, 5}},
        {7, -1, 1, 0, "1/2", {0, 1, 2, 3, 4, 5}},
        {7, 0, 1, 1, "2/2", {6, -1, -1, -1, -1, -1}},
        {7, 1, 1, 1, "2/2", {6, -1, -1, -1, -1, -1}},
        {7, 1, -1, 0, "1/2", {0, 1, 2, 3, 4, 5}},
        {7, 0, -1, 0, "1/2", {0, 1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        const int page = GalleryPages::move(c.from, c.delta, c.count);
        EXPECT_EQ(page, c.page) << c.count << " from " << c.from << " by " << c.delta;
        EXPECT_EQ(GalleryPages::caption(page, c.count), c.caption) << c.count;
        EXPECT_EQ(GalleryPages::frameIndexes(page, c.count), c.frames) << c.count;
    }
}

// Notes the calls as text in the order they arrive, so that comparing one list checks both the
// values and the sequence.
class FakeBar : public ISidebarSettingsTarget
{
public:
    QStringList calls;
    void ChangeWindowStyle(int style) override { calls << QStringLiteral("style %1").arg(style); }
    void SetPosition(int monitor, int align) override { calls << QStringLiteral("position %1 %2").arg(monitor).arg(align); }
    void SetBackground(const QString &fileName) override { calls << QStringLiteral("background ") + fileName; }
    bool SetAutoStart(bool value) override
    {
        calls << QStringLiteral("autostart %1").arg(value);
        return autoStartWrites;
    }
    bool autoStartWrites = true;
    void SetWidgetSpacing(int value) override { calls << QStringLiteral("spacing %1").arg(value); }
    void SetAutoHide(bool value) override
    {
        // The proxy is stored after the bar's settings.
        calls << QStringLiteral("autohide %1, proxy mode then %2").arg(value).arg(GetProxyMode());
    }
};

using SidebarSettingsApplyTest = RuntimeFolderTest;

// Two probes inside the run show the order: SetAutoHide, the last call to the bar, reads the proxy
// mode and still finds 0, and the callback reads the work time back from the ini file.
TEST_F(SidebarSettingsApplyTest, TheBarFirstThenTheProxyThenTheRestTimesStoredAndSent)
{
    SidebarSettingsValues values;
    values.windowStyle = 1;
    values.monitor = 1;
    values.align = 0;
    values.background = QStringLiteral("/skins/Blue.png");
    values.autoStart = true;
    values.spacing = 12;
    values.autoHide = true;
    values.proxyMode = 2;
    values.proxyServer = QStringLiteral("127.0.0.1");
    values.proxyPort = QStringLiteral("3128");
    values.workMinutes = 45;
    values.restMinutes = 10;

    FakeBar bar;
    QString sentWhenStored;
    // Called from within apply. If the times were sent before they are stored, the value read here
    // would not be 45.
    values.apply(bar, [&](int work, int rest) {
        bar.calls << QStringLiteral("rest reminder %1 %2").arg(work).arg(rest);
        sentWhenStored = ReadIniString(QStringLiteral("ClockSet"), QStringLiteral("WorkTimeRemind"));
    });
    EXPECT_EQ(bar.calls, (QStringList{"style 1", "position 1 0", "background /skins/Blue.png", "autostart 1",
                                      "spacing 12", "autohide 1, proxy mode then 0", "rest reminder 45 10"}));
    EXPECT_EQ(GetProxyMode(), 2);
    QString host, port;
    ASSERT_TRUE(GetProxy(host, port));
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port, QStringLiteral("3128"));
    EXPECT_EQ(sentWhenStored, QStringLiteral("45"));
    EXPECT_EQ(ReadIniString(QStringLiteral("ClockSet"), QStringLiteral("RestTimeRemind")), QStringLiteral("10"));
}

TEST_F(SidebarSettingsApplyTest, StoredRestTimesFallBackWhenMissingOrNoNumber)
{
    EXPECT_EQ(SidebarSettingsValues::storedWorkMinutes(), 60);
    EXPECT_EQ(SidebarSettingsValues::storedRestMinutes(), 5);
    // The text means half an hour but is no number, so the work time stays at 60. The rest time is
    // judged separately, and its 8 is taken.
    WriteIniString(QStringLiteral("ClockSet"), QStringLiteral("WorkTimeRemind"), QStringLiteral("半小时"));
    WriteIniString(QStringLiteral("ClockSet"), QStringLiteral("RestTimeRemind"), QStringLiteral("8"));
    EXPECT_EQ(SidebarSettingsValues::storedWorkMinutes(), 60);
    EXPECT_EQ(SidebarSettingsValues::storedRestMinutes(), 8);
}

// A token takes a login, an arm() after it and a question for the same account; 0 means refused. A
// question uses the arming up whether it is answered or refused, but the login stays, so arm()
// works again without a new setLoggedIn().
TEST(SidebarLoginGrant, OneTokenAfterALoginForTheRememberedAccountOnly)
{
    LoginGrant grant;
    EXPECT_FALSE(grant.arm()) << "nobody logged in here";
    EXPECT_EQ(grant.take(QStringLiteral("张三")), 0);

    grant.setLoggedIn(QStringLiteral("张三"));
    ASSERT_TRUE(grant.arm());
    const qint64 token = grant.take(QStringLiteral("张三"));
    EXPECT_GT(token, 0);
    EXPECT_EQ(grant.take(QStringLiteral("张三")), 0) << "a token is handed out once";

    ASSERT_TRUE(grant.arm());
    EXPECT_EQ(grant.take(QStringLiteral("李四")), 0) << "the remembered account changed since the login";
    EXPECT_EQ(grant.take(QStringLiteral("张三")), 0) << "a refused question uses the grant up";

    ASSERT_TRUE(grant.arm());
    const qint64 second = grant.take(QStringLiteral("张三"));
    EXPECT_GT(second, 0);
    EXPECT_NE(second, token);
}

} // namespace
