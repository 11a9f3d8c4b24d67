#include "NavigationPane.h"
#include "RibbonBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QPixmap>
#include <QToolBar>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(RibbonBar, AGroupIsShownExactlyWhileItsToolBarIs)
{
    RibbonBar ribbon;
    ribbon.addTab(QStringLiteral("rtbHome"), QStringLiteral("首页"));
    QToolBar *bar = ribbon.addToolBar(QStringLiteral("rtbHome"), QStringLiteral("dxbAwaitEdit"), QStringLiteral("编辑"));
    ASSERT_NE(bar, nullptr);
    ribbon.show();
    QWidget *group = bar->parentWidget();
    EXPECT_TRUE(group->isVisible());

    bar->hide();
    EXPECT_FALSE(group->isVisible());
    bar->show();
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(ribbon.addToolBar(QStringLiteral("nope"), QStringLiteral("x"), QString()), nullptr);
}

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Whether any bar of the ribbon hides a command behind its "»".
bool hidesCommands(const RibbonBar &ribbon)
{
    for (QToolBar *bar : ribbon.findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            if (bar->isVisible() && !bar->widgetForAction(action)->isVisible())
                return true;
        }
    }
    return false;
}

} // namespace

// A tab too wide for the ribbon first gets smaller buttons, captions over
// two lines, before any bar hides a command; with room again the large
// buttons come back. Three widths: room for the large buttons, for the
// smaller ones only, and for neither (then the bars hide what is left).
TEST(RibbonBar, ATabThatDoesNotFitGetsSmallerButtonsBeforeHidingAny)
{
    RibbonBar ribbon;
    ribbon.addTab(QStringLiteral("rtbData"), QStringLiteral("数据"));
    QPixmap picture(32, 32);
    picture.fill(Qt::darkBlue);
    QList<QAction *> commands;
    for (int g = 0; g < 4; ++g) {
        QToolBar *bar = ribbon.addToolBar(QStringLiteral("rtbData"), QStringLiteral("bar%1").arg(g), QStringLiteral("同步"));
        for (int i = 0; i < 3; ++i)
            commands << bar->addAction(QIcon(picture), QStringLiteral("同步人脉到软件%1").arg(i));
    }
    ribbon.resize(4000, 140);
    ribbon.show();
    settle();
    const int large = ribbon.findChild<QWidget *>(QStringLiteral("rtbData"))->sizeHint().width();
    ASSERT_FALSE(hidesCommands(ribbon));

    const struct
    {
        int width;
        bool hides;
        const char *shown;
    } cases[] = {
        {large + 40, false, "同步人脉到软件0"},
        {large * 3 / 4, false, "同步人脉\n到软件0"},
        {large + 40, false, "同步人脉到软件0"},
        {large / 4, true, "同步人脉\n到软件0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        ribbon.resize(c.width, 140);
        settle();
        EXPECT_EQ(hidesCommands(ribbon), c.hides);
        auto *button = qobject_cast<QToolButton *>(
            ribbon.toolBar(QStringLiteral("bar0"))->widgetForAction(commands.first()));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.shown));
        // The command itself keeps its caption, for menus and tool tips.
        EXPECT_EQ(commands.first()->text(), QStringLiteral("同步人脉到软件0"));
    }
}

TEST(NavigationPane, LargeButtonsUpToTheMaximumTheRestSmallHiddenGroupsNowhere)
{
    NavigationPane pane;
    for (const char *name : {"a", "b", "c", "d", "e"})
        pane.addGroup(QString::fromLatin1(name), QString::fromLatin1(name).toUpper());
    pane.setMaxVisibleGroups(3);
    pane.setGroupVisible(QStringLiteral("b"), false);
    pane.setGroupIndex(QStringLiteral("e"), 0);

    EXPECT_EQ(pane.groupNames(), (QStringList{"e", "a", "b", "c", "d"}));
    EXPECT_EQ(pane.largeButtonGroups(), (QStringList{"e", "a", "c"}));
    EXPECT_EQ(pane.smallButtonGroups(), (QStringList{"d"}));
}

// On a low window the group's area keeps its minimum height: large buttons
// that would leave it less go to the row of small buttons, in their order,
// and come back when the window grows.
TEST(NavigationPane, LargeButtonsMakeRoomForTheAreasMinimumHeight)
{
    // Inside a window, as in the program: the window gives the pane its height.
    QWidget window;
    window.resize(300, 1200);
    auto &pane = *new NavigationPane(&window);
    QStringList names;
    for (const char *name : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) {
        names << QString::fromLatin1(name);
        pane.addGroup(names.last(), names.last().toUpper());
    }
    pane.setMaxVisibleGroups(9);
    pane.setMinimumAreaHeight(120);
    pane.setActiveGroup(QStringLiteral("a"));
    auto *area = pane.findChild<QWidget *>(QStringLiteral("navigationAreaScroll"));
    ASSERT_NE(area, nullptr);
    const int buttonHeight = pane.groupButton(QStringLiteral("a"))->sizeHint().height();
    const struct
    {
        int height;
        bool allLarge;
    } cases[] = {{120 + 12 * buttonHeight, true}, {120 + 5 * buttonHeight, false}, {120 + 12 * buttonHeight, true}};
    window.show();
    for (const auto &c : cases) {
        pane.setGeometry(0, 0, 200, c.height);
        QCoreApplication::processEvents();
        const QStringList large = pane.largeButtonGroups();
        EXPECT_EQ(large, names.mid(0, large.size())) << c.height;
        EXPECT_EQ(large.size() == 9, c.allLarge) << c.height;
        EXPECT_EQ(pane.smallButtonGroups(), names.mid(large.size())) << c.height;
        EXPECT_GE(area->height(), 120) << c.height;
        EXPECT_EQ(pane.maxVisibleGroups(), 9) << "the stored maximum stays";
    }
}

TEST(NavigationPane, ChangingGroupsCanBeRefusedAndDisabledGroupsCannotBeChosen)
{
    NavigationPane pane;
    pane.addGroup(QStringLiteral("a"), QStringLiteral("A"));
    pane.addGroup(QStringLiteral("b"), QStringLiteral("B"));
    pane.addGroup(QStringLiteral("c"), QStringLiteral("C"));
    pane.setGroupEnabled(QStringLiteral("c"), false, QStringLiteral("not built"));
    QStringList changes;
    QObject::connect(&pane, &NavigationPane::activeGroupChanged, [&](const QString &n) { changes << n; });
    bool refuse = false;
    QObject::connect(&pane, &NavigationPane::activeGroupChanging,
                     [&](const QString &, const QString &, bool *allow) { *allow = !refuse; });

    EXPECT_TRUE(pane.setActiveGroup(QStringLiteral("a")));
    refuse = true;
    pane.groupButton(QStringLiteral("b"))->click();
    EXPECT_EQ(pane.activeGroup(), QStringLiteral("a"));
    EXPECT_FALSE(pane.groupButton(QStringLiteral("b"))->isChecked());
    refuse = false;
    EXPECT_FALSE(pane.setActiveGroup(QStringLiteral("c")));
    EXPECT_FALSE(pane.groupButton(QStringLiteral("c"))->isEnabled());
    EXPECT_TRUE(pane.setActiveGroup(QStringLiteral("b")));
    EXPECT_EQ(changes, (QStringList{"a", "b"}));
}

TEST(NavigationPane, EveryButtonGoesWithThePaneWhereverItWasLaidOut)
{
    // Buttons never laid out (beyond the maximum from the start, hidden) and
    // the layout's own items must not outlive the pane; the sanitizer build
    // checks the items.
    QList<QPointer<QToolButton>> buttons;
    {
        NavigationPane pane;
        pane.setMaxVisibleGroups(1);
        for (const char *name : {"a", "b", "c", "d"})
            pane.addGroup(QString::fromLatin1(name), QString::fromLatin1(name).toUpper());
        pane.setGroupVisible(QStringLiteral("c"), false);
        pane.setGroupIndex(QStringLiteral("d"), 0);
        EXPECT_EQ(pane.largeButtonGroups(), QStringList{"d"});
        for (const QString &name : pane.groupNames())
            buttons.append(pane.groupButton(name));
    }
    for (const QPointer<QToolButton> &button : buttons)
        EXPECT_TRUE(button.isNull()) << "a button outlived its pane";
}
