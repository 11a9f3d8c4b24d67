#include "TVkCheckTreeView.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// 全部 ─┬─ A ─┬─ A1
//       │     └─ A2
//       └─ B
struct Tree
{
    TVkCheckTreeView view;
    QTreeWidgetItem *all = new QTreeWidgetItem(&view, {QStringLiteral("全部")});
    QTreeWidgetItem *a = new QTreeWidgetItem(all, {QStringLiteral("A")});
    QTreeWidgetItem *a1 = new QTreeWidgetItem(a, {QStringLiteral("A1")});
    QTreeWidgetItem *a2 = new QTreeWidgetItem(a, {QStringLiteral("A2")});
    QTreeWidgetItem *b = new QTreeWidgetItem(all, {QStringLiteral("B")});

    Tree() { view.RecalcNodeStates(); }
    // States of 全部, A, A1, A2, B as digits 0 unchecked, 1 checked, 2 partly.
    QString states() const
    {
        QString text;
        for (const QTreeWidgetItem *node : {all, a, a1, a2, b})
            text += QString::number(TVkCheckTreeView::GetNodeState(node));
        return text;
    }
    QTreeWidgetItem *node(char name)
    {
        switch (name) {
        case 'R': return all;
        case 'A': return a;
        case '1': return a1;
        case '2': return a2;
        default: return b;
        }
    }
};

} // namespace

TEST(CheckTree, ChangesPropagateDownAndUp)
{
    // Steps: node name and checked (+) or unchecked (-), then the expected states.
    const struct
    {
        const char *steps;
        const char *states;
    } cases[] = {
        {"1+", "22100"},          // one of two children: parent and root partly checked
        {"1+2+", "21110"},        // both: parent checked, root still partly
        {"1+2+B+", "11111"},      // everything below checked: root checked
        {"1+2+1-2-", "00000"},    // unchecked again all the way up
        {"A+", "21110"},          // a parent takes its whole subtree
        {"1+A+", "21110"},        // a partly checked parent becomes checked
        {"R+1-", "22011"},
        {"R+R-", "00000"},
    };
    for (const auto &c : cases) {
        Tree tree;
        const QByteArray steps(c.steps);
        for (int i = 0; i < steps.size(); i += 2)
            tree.view.SetNodeChecked(tree.node(steps[i]), steps[i + 1] == '+');
        EXPECT_EQ(tree.states().toStdString(), c.states) << c.steps;
    }
}

TEST(CheckTree, GrayedIsNeverSetDirectlyAndAFreshNodeReadsUnchecked)
{
    Tree tree;
    auto *fresh = new QTreeWidgetItem(tree.b, {QStringLiteral("新")});
    EXPECT_EQ(TVkCheckTreeView::GetNodeState(fresh), cbUnchecked);
    tree.view.SetNodeState(tree.a1, cbGrayed);
    EXPECT_EQ(tree.states(), QStringLiteral("00000"));
    tree.view.SetNodeChecked(tree.a1, true);
    tree.view.SetNodeState(tree.a, cbGrayed);
    EXPECT_EQ(tree.states(), QStringLiteral("22100"));
}

TEST(CheckTree, WithoutCheckChildEveryBoxStandsAloneAndNothingIsReported)
{
    Tree tree;
    tree.view.setCheckChild(false);
    QSignalSpy changes(&tree.view, &TVkCheckTreeView::OnStateChange);
    tree.view.SetNodeChecked(tree.a, true);
    tree.view.SetNodeChecked(tree.a2, true);
    EXPECT_EQ(tree.states(), QStringLiteral("01010"));
    EXPECT_EQ(changes.count(), 0);
}

TEST(CheckTree, OnStateChangeReportsTheNodeChangedWithItsOldAndNewState)
{
    Tree tree;
    QSignalSpy changes(&tree.view, &TVkCheckTreeView::OnStateChange);
    tree.view.SetNodeChecked(tree.a1, true);
    tree.view.SetNodeChecked(tree.a1, true); // unchanged: no event
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QTreeWidgetItem *>(), tree.a1);
    EXPECT_EQ(changes.at(0).at(1).value<TCheckBoxState>(), cbUnchecked);
    EXPECT_EQ(changes.at(0).at(2).value<TCheckBoxState>(), cbChecked);
}

TEST(CheckTree, RecalcTakesStatesFromTheLeaves)
{
    Tree tree;
    tree.view.setCheckChild(false);
    tree.view.SetNodeChecked(tree.a1, true);
    tree.view.SetNodeChecked(tree.a2, true);
    tree.view.SetNodeChecked(tree.a, false);
    tree.view.SetNodeChecked(tree.all, true);
    tree.view.RecalcNodeStates();
    EXPECT_EQ(tree.states(), QStringLiteral("21110"));
}

TEST(CheckTree, ClickOnTheBoxAndSpaceToggleClickOnTheTextSelects)
{
    Tree tree;
    tree.view.resize(300, 200);
    tree.view.expandAll();
    tree.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree.view));

    // Partly checked A: the click checks its whole subtree and selects nothing.
    tree.view.SetNodeChecked(tree.a1, true);
    const QRect row = tree.view.visualItemRect(tree.a);
    QPoint box;
    for (int x = row.left(); x < row.right(); ++x) {
        if (tree.view.checkBoxNodeAt(QPoint(x, row.center().y())) == tree.a) {
            box = QPoint(x + 3, row.center().y());
            break;
        }
    }
    ASSERT_FALSE(box.isNull());
    QTest::mouseClick(tree.view.viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(tree.states(), QStringLiteral("21110"));
    EXPECT_TRUE(tree.view.selectedItems().isEmpty());

    // On the caption: selected, not toggled; then Space toggles the selected node.
    QTest::mouseClick(tree.view.viewport(), Qt::LeftButton, {}, QPoint(row.right() - 10, row.center().y()));
    EXPECT_EQ(tree.view.selectedItems(), QList<QTreeWidgetItem *>{tree.a});
    EXPECT_EQ(tree.states(), QStringLiteral("21110"));
    QTest::keyClick(&tree.view, Qt::Key_Space);
    EXPECT_EQ(tree.states(), QStringLiteral("00000"));
}
