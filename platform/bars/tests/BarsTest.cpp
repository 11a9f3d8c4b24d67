#include "NavigationPane.h"
#include "RibbonBar.h"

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
