/*
 * Runs the category tree editor against a database of six stored categories and compares what the
 * tree shows with what the rows hold. SetUp stores the rows and loads the tree; a test then
 * selects a node, calls a command that works on the selection, and reads the result as a nested
 * caption string and as "name:code:order" rows. The code places a category in the hierarchy, since
 * it starts with the parent's code, while the order number ranks it among its siblings. Questions
 * and error boxes are answered and recorded through boxes, and a temporary trigger makes chosen
 * updates fail.
 */
#include "ContactsFixture.h"

#include "LinkmanTypeTree.h"
#include "TLinkmanTypeEditor.h"
#include "TVkCheckTreeView.h"

#include <QAction>
#include <QTreeWidget>

namespace {

// Each level of a category code takes eight characters, so codes are built by joining these: k1 +
// k1 + k2 is the second code below the first child of the first top-level category.
const QString k1 = QStringLiteral("00000001");
const QString k2 = QStringLiteral("00000002");
const QString k3 = QStringLiteral("00000003");

// The editor is built with the test object, before any category exists, so it shows the stored
// rows only after SetUp has called LoadTypeTree.
class LinkmanTypeEditorTest : public ContactsFixture
{
protected:
    // One test also calls this by hand to get fresh rows between its cases. The id members are
    // then filled again, so ids kept from before that call are no longer the current ones.
    void SetUp() override
    {
        ContactsFixture::SetUp();
        // 客户(重点客户(华东,华南)) 同事 朋友, stored out of order
        friends = addType(QStringLiteral("朋友"), k3, 3);
        colleagues = addType(QStringLiteral("同事"), k2, 2);
        customers = addType(QStringLiteral("客户"), k1, 1);
        key = addType(QStringLiteral("重点客户"), k1 + k1, 1);
        // 华南 is stored before 华东 but has order 2 against 1. A tree that followed the order of
        // insertion would show them the wrong way round.
        south = addType(QStringLiteral("华南"), k1 + k1 + k2, 2);
        east = addType(QStringLiteral("华东"), k1 + k1 + k1, 1);
        frame.LoadTypeTree(QString());
    }
    QTreeWidget *tree() { return frame.tvLinkmanType(); }
    // Captions are unique in these rows, so a caption is enough to find a node. Look the node up
    // again after a reload rather than keeping the pointer.
    QTreeWidgetItem *node(const QString &caption) { return find(tree(), caption); }
    // Children stand in brackets after their parent and siblings are split by commas. A new
    // category has an empty name and shows as an empty place, as in "同事,,朋友".
    QString treeShape() { return shape(tree()->topLevelItem(0)); }
    void selectNode(const QString &caption) { select(tree(), node(caption)); }

    QString friends, colleagues, customers, key, south, east;
    // No parent widget owns the editor. As a member of the derived class it is destroyed before
    // the inherited part of the fixture.
    TLinkmanTypeEditor frame{&dm, nullptr};
};

} // namespace

TEST_F(LinkmanTypeEditorTest, LoadingBuildsTheTreeByCodesInOrderAndSelectsTheAskedCategory)
{
    EXPECT_EQ(treeShape(), QStringLiteral("全部(客户(重点客户(华东,华南)),同事,朋友)"));
    EXPECT_TRUE(frame.selectedTypeId().isEmpty()); // no id: the root
    EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded());

    frame.LoadTypeTree(south);
    EXPECT_EQ(frame.selectedTypeId(), south);
    // A well-formed id that no category has must not leave the tree without a selection: it falls
    // back to the root.
    frame.LoadTypeTree(QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(frame.selectedNode(), tree()->topLevelItem(0));

    // The check tree is filled by a separate function from the same rows, so its shape is compared
    // with the editor's tree instead of a second literal.
    TVkCheckTreeView checkTree;
    LoadLinkmanTypeCheckTree(dm, &checkTree);
    EXPECT_EQ(shape(checkTree.topLevelItem(0)), treeShape());
    EXPECT_EQ(TVkCheckTreeView::GetNodeState(find(&checkTree, QStringLiteral("华南"))), cbUnchecked);
    // The state could read as unchecked even without a box. Qt draws a check box only if the item
    // has data for this role, so its presence is tested as well.
    EXPECT_TRUE(find(&checkTree, QStringLiteral("华南"))->data(0, Qt::CheckStateRole).isValid());
}

TEST_F(LinkmanTypeEditorTest, CommandsAreOfferedByTheSelection)
{
    // Moving depends on the place among siblings, not in the whole tree: 客户 is first and can only
    // go down, while 华南 is last below 重点客户 and can only go up, although 同事 follows it on screen.
    const struct
    {
        QString caption;
        bool category, up, down;
    } cases[] = {
        {QStringLiteral("全部"), false, false, false},
        {QStringLiteral("客户"), true, false, true},
        {QStringLiteral("同事"), true, true, true},
        {QStringLiteral("朋友"), true, true, false},
        {QStringLiteral("华南"), true, true, false},
    };
    for (const auto &c : cases) {
        selectNode(c.caption);
        frame.UpdateActions();
        for (QAction *action : {frame.btnInsertBeforeType(), frame.btnInsertAfterType(), frame.btnSelImageIndex(),
                                frame.btnEditText(), frame.btnDelSel()})
            EXPECT_EQ(action->isEnabled(), c.category) << c.caption.toStdString() << action->text().toStdString();
        // This stays enabled on the root too, where the command adds a top-level category.
        EXPECT_TRUE(frame.btnNewNextLev()->isEnabled());
        EXPECT_EQ(frame.btnMoveUp()->isEnabled(), c.up) << c.caption.toStdString();
        EXPECT_EQ(frame.btnMoveDown()->isEnabled(), c.down) << c.caption.toStdString();
    }
}

// A new category gets the next free code of its level and the order number of its place. Inserting
// before 同事 gives the new row code 00000004 with order 2, and 同事 and 朋友 move from 2 and 3 to 3 and
// 4 with their codes unchanged. A move swaps two order numbers and leaves the codes alone.
TEST_F(LinkmanTypeEditorTest, InsertingAddingMovingAndDeletingKeepCodesAndOrder)
{
    const struct
    {
        const char *name;
        QString select;
        std::function<void(TLinkmanTypeEditor &)> command;
        QString shape;
        QStringList stored; // the rows that changed or were added, "name:code:order"
    } cases[] = {
        {"insert before", QStringLiteral("同事"), &TLinkmanTypeEditor::InsertBeforeType,
         QStringLiteral("全部(客户(重点客户(华东,华南)),,同事,朋友)"),
         {":00000004:2", "同事:00000002:3", "朋友:00000003:4"}},
        {"insert after", QStringLiteral("同事"), &TLinkmanTypeEditor::InsertAfterType,
         QStringLiteral("全部(客户(重点客户(华东,华南)),同事,,朋友)"),
         {":00000004:3", "朋友:00000003:4"}},
        {"new sub-category", QStringLiteral("重点客户"), &TLinkmanTypeEditor::NewNextLevel,
         QStringLiteral("全部(客户(重点客户(华东,华南,)),同事,朋友)"), {":000000010000000100000003:3"}},
        {"new top level", QStringLiteral("全部"), &TLinkmanTypeEditor::NewNextLevel,
         QStringLiteral("全部(客户(重点客户(华东,华南)),同事,朋友,)"), {":00000004:4"}},
        {"move up", QStringLiteral("朋友"), &TLinkmanTypeEditor::MoveUp,
         QStringLiteral("全部(客户(重点客户(华东,华南)),朋友,同事)"), {"同事:00000002:3", "朋友:00000003:2"}},
        {"move down", QStringLiteral("华东"), &TLinkmanTypeEditor::MoveDown,
         QStringLiteral("全部(客户(重点客户(华南,华东)),同事,朋友)"),
         {"华东:000000010000000100000001:2", "华南:000000010000000100000002:1"}},
    };
    for (const auto &c : cases) {
        frame.LoadTypeTree(QString());
        // Taken after the reload and before the command, so the difference below holds the effect
        // of this one command.
        const QStringList before = storedTypes();
        selectNode(c.select);
        c.command(frame);
        EXPECT_EQ(treeShape(), c.shape) << c.name;
        const QStringList after = storedTypes();
        QStringList changed;
        // A row with a changed code or order is a new text and counts as changed. A row that
        // vanished would not be noticed here; the shape check covers that.
        for (const QString &row : after) {
            if (!before.contains(row))
                changed << row;
        }
        // Both lists are sorted because the sequence in which the rows come back is not part of
        // the expectation.
        changed.sort();
        QStringList expected = c.stored;
        expected.sort();
        EXPECT_EQ(changed, expected) << c.name;
        // What the tree holds is what a reload shows.
        const QString shown = treeShape();
        frame.LoadTypeTree(QString());
        EXPECT_EQ(treeShape(), shown) << c.name;
        // Back to the fixture's rows for the next case.
        ContactsFixture::TearDown();
        // The new rows may have other ids, which is why the table above names the nodes by
        // caption.
        SetUp();
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(LinkmanTypeEditorTest, DeleteAsksThenRemovesTheSubtreeFromDatabaseAndTree)
{
    selectNode(QStringLiteral("重点客户"));
    boxes.answer(QMessageBox::No);
    frame.DeleteSelected();
    EXPECT_EQ(storedTypes().size(), 6);

    boxes.answer(QMessageBox::Yes);
    frame.DeleteSelected();
    // The question was asked once per call, and the refused call left its text in the record, so
    // the same text is expected twice.
    EXPECT_EQ(boxes.texts(), QStringList(2, QStringLiteral("你是否要删除此节点及下级节点")));
    EXPECT_EQ(treeShape(), QStringLiteral("全部(客户,同事,朋友)"));
    // Three of the six rows go: 重点客户 and its two children. The remaining ones need no new codes or
    // order numbers.
    EXPECT_EQ(storedTypes(), (QStringList{"客户:00000001:1", "同事:00000002:2", "朋友:00000003:3"}));
}

TEST_F(LinkmanTypeEditorTest, DropMovesTheSubtreeUnderTheTargetAndRecodesIt)
{
    // The selected node is the one being dragged; CanDropOn and DropOn take the target.
    selectNode(QStringLiteral("重点客户"));
    EXPECT_FALSE(frame.CanDropOn(node(QStringLiteral("重点客户"))));  // itself
    EXPECT_FALSE(frame.CanDropOn(node(QStringLiteral("客户"))));      // its parent
    EXPECT_FALSE(frame.CanDropOn(node(QStringLiteral("华东"))));      // below it
    EXPECT_FALSE(frame.DropOn(node(QStringLiteral("华南"))));
    EXPECT_EQ(storedTypes().size(), 6);
    EXPECT_EQ(treeShape(), QStringLiteral("全部(客户(重点客户(华东,华南)),同事,朋友)"));

    // 朋友 has no children yet, so the moved category becomes its first: code k3 + k1, order 1. Its
    // descendants swap the old prefix for the new one and keep their own last part, so 华南 goes
    // from k1 + k1 + k2 to k3 + k1 + k2 and stays at order 2.
    ASSERT_TRUE(frame.DropOn(node(QStringLiteral("朋友"))));
    EXPECT_EQ(treeShape(), QStringLiteral("全部(客户,同事,朋友(重点客户(华东,华南)))"));
    // The records attached to the nodes are checked as well as the rows, since later commands read
    // their codes and orders.
    EXPECT_EQ(linkmanTypeOf(node(QStringLiteral("华南")))->LevelIndex, k3 + k1 + k2);
    EXPECT_EQ(linkmanTypeOf(node(QStringLiteral("重点客户")))->OrderIndex, 1);
    const QStringList stored = storedTypes();
    EXPECT_TRUE(stored.contains(QStringLiteral("重点客户:0000000300000001:1")));
    EXPECT_TRUE(stored.contains(QStringLiteral("华南:000000030000000100000002:2")));

    // To the top level through the root.
    selectNode(QStringLiteral("华东"));
    // Dropped on the root, 华东 follows the three top-level categories and takes code 00000004 and
    // order 4. 重点客户 keeps 华南 as its one child.
    ASSERT_TRUE(frame.DropOn(tree()->topLevelItem(0)));
    EXPECT_EQ(treeShape(), QStringLiteral("全部(客户,同事,朋友(重点客户(华南)),华东)"));
    EXPECT_TRUE(storedTypes().contains(QStringLiteral("华东:00000004:4")));
}

TEST_F(LinkmanTypeEditorTest, AFailedReorderChangesNeitherTheDatabaseNorTheTree)
{
    // The table holds ids from the current rows, so this loop puts the state back by reloading and
    // does not call SetUp again.
    const struct
    {
        const char *name;
        QString select;
        QString failing; // the row whose update the database refuses
        std::function<void(TLinkmanTypeEditor &)> command;
        // A failed move stays silent, while a failed insert or drop tells the user with one box.
        bool boxShown;
    } cases[] = {
        // The second of the two updates fails: the first is rolled back.
        {"move up", QStringLiteral("朋友"), friends, &TLinkmanTypeEditor::MoveUp, false},
        {"move down", QStringLiteral("客户"), colleagues, &TLinkmanTypeEditor::MoveDown, false},
        // The renumbering reaches 同事, then fails at 朋友.
        {"insert before", QStringLiteral("同事"), friends, &TLinkmanTypeEditor::InsertBeforeType, true},
        // The order of the moved category is stored, then re-coding its subtree fails.
        {"drop", QStringLiteral("重点客户"), south,
         [this](TLinkmanTypeEditor &f) { f.DropOn(node(QStringLiteral("同事"))); }, true},
    };
    for (const auto &c : cases) {
        frame.LoadTypeTree(QString());
        const QStringList before = storedTypes();
        const QString shapeBefore = treeShape();
        selectNode(c.select);
        failUpdatesOf(c.failing);
        boxes.clear();
        c.command(frame);
        EXPECT_EQ(storedTypes(), before) << c.name;
        EXPECT_EQ(treeShape(), shapeBefore) << c.name;
        EXPECT_EQ(boxes.texts().size(), c.boxShown ? 1 : 0) << c.name;
        // The records in the tree kept their numbers: a reorder now works on the true ones.
        for (QTreeWidgetItem *item : tree()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive)) {
            // The root stands for no stored category: its record is missing or has an empty id, so
            // there is no row to compare it with.
            if (const TLinkmanType *record = linkmanTypeOf(item); record && !record->TypeID.isEmpty()) {
                TLinkmanType stored;
                dm.GetLinkmanType(stored, record->TypeID);
                EXPECT_EQ(record->OrderIndex, stored.OrderIndex) << c.name << " " << stored.TypeName.toStdString();
                EXPECT_EQ(record->LevelIndex, stored.LevelIndex) << c.name << " " << stored.TypeName.toStdString();
            }
        }
        // The trigger would otherwise stay on the connection and refuse updates of this row in the
        // next case too.
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TRIGGER temp.fail_update")));
    }
    // Texts are cleared at the start of each case, so the first one left belongs to the drop, the
    // last case, which does show a box.
    EXPECT_TRUE(boxes.texts().constFirst().startsWith(QStringLiteral("修改失败，下列信息供参考:")));
}

TEST_F(LinkmanTypeEditorTest, ARenameThatCannotBeStoredShowsTheStoredNameAgain)
{
    selectNode(QStringLiteral("同事"));
    frame.EditText();
    // Setting the text stands in for the user's typing after EditText. The change of the item
    // itself makes the editor store the new name.
    node(QStringLiteral("同事"))->setText(0, QStringLiteral("老同事"));
    TLinkmanType stored;
    dm.GetLinkmanType(stored, colleagues);
    EXPECT_EQ(stored.TypeName, QStringLiteral("老同事"));

    failUpdatesOf(colleagues);
    frame.EditText();
    node(QStringLiteral("老同事"))->setText(0, QStringLiteral("前同事"));
    // node() searches by caption, so finding 老同事 again proves that the refused name 前同事 was taken
    // back in the tree.
    EXPECT_NE(node(QStringLiteral("老同事")), nullptr);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().constFirst().startsWith(QStringLiteral("修改失败，下列信息供参考:")));

    // A new icon goes to the record and the database.
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TRIGGER temp.fail_update")));
    // The icon is stored in the same row that the trigger was refusing, so the trigger had to go
    // first.
    frame.SetTypeImage(node(QStringLiteral("老同事")), 3);
    dm.GetLinkmanType(stored, colleagues);
    EXPECT_EQ(stored.ImageIndex, 3);
    EXPECT_EQ(linkmanTypeOf(node(QStringLiteral("老同事")))->ImageIndex, 3);
}
