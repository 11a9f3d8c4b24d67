/*
 * Drives the knowledge picker dialog on a real account database through a recording wrapper, so
 * that a test can check both what the tree shows and which parents were read to show it. SetUp
 * opens an account, empties it and installs the wrapper for the whole application; TearDown takes
 * the wrapper out before closing the database. Tests save and delete documents through the real
 * interface, which keeps that traffic out of the record. They then either fill a dialog with
 * LoadTree or call ExecuteSelKnowledge, whose modal dialog is answered by a timer queued
 * beforehand.
 */
#include "ConsoleTestSupport.h"

#include "KnowledgeTree.h"
#include "LumaroApplication.h"
#include "TFmSelKnowledge.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The real account's documents; counts which parents' children were read.
class KnowledgeReads : public DataInterfaceStub
{
public:
    explicit KnowledgeReads(IDataInterface &real)
        : m_real(real)
    {
    }
    // Parent ids in call order with duplicates kept, so a repeated read shows up as an extra
    // entry. An empty string is a read of the top level.
    QStringList reads;

    void GetKnowledges(TDynKnowledge &list, const QString &parentId) override
    {
        reads << parentId;
        m_real.GetKnowledges(list, parentId);
    }
    // Forwarded without being recorded: asking whether a node has children, as an expand mark
    // needs, must not count as reading them.
    bool GetKnowledgeChildCount(const QString &parentId) override { return m_real.GetKnowledgeChildCount(parentId); }

private:
    // Not owned; the real interface must outlive this wrapper.
    IDataInterface &m_real;
};

class KnowledgePickerTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        LumaroApplication::setViewHost(nullptr);
        data = &realData();
        ASSERT_TRUE(data->OpenDataFolder(makeAccount(QStringLiteral("知识测试"))));
        // Whatever top-level documents the new account starts with are removed, because the tests
        // rely on exact contents, such as three roots or none.
        TDynKnowledge existing;
        data->GetKnowledges(existing, QString());
        QString error;
        for (const TKnowledge &k : std::as_const(existing))
            ASSERT_TRUE(data->DeleteKnowledge(k.KnowledgeID, error)) << error.toStdString();
        // ExecuteSelKnowledge takes no data interface as an argument, so the tests that call it
        // depend on this application-wide one.
        LumaroApplication::setDataInterface(&reads);
    }
    void TearDown() override
    {
        // Cleared first, because the installed pointer refers to a member of this fixture and
        // would dangle once the fixture is destroyed.
        LumaroApplication::setDataInterface(nullptr);
        data->CloseDatabase();
        ConsoleTest::TearDown();
    }

    // Saves through the real interface and returns the new id, which can serve as the parentId of
    // a later call. The one order value goes into both OrderIndex and ImageIndex, so both can be
    // checked on a tree record.
    QString add(const QString &title, const QString &parentId, int order)
    {
        TKnowledge k;
        data->InitKnowledge(k);
        k.Title = title;
        k.ParentID = parentId;
        k.OrderIndex = order;
        k.ImageIndex = order;
        k.Content = QStringLiteral("正文");
        QString error;
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a QString.
        EXPECT_TRUE(data->SaveKnowledge(k, error)) << error.toStdString();
        return k.KnowledgeID;
    }

    // Puts title and expand mark into one string, so that a single list comparison checks both: 甲
    // with a mark becomes "甲+", without one it stays "甲".
    static QStringList titles(const QList<QTreeWidgetItem *> &nodes)
    {
        QStringList list;
        for (const QTreeWidgetItem *node : nodes)
            list << node->text(0) + (node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator ? QStringLiteral("+") : QString());
        return list;
    }
    static QList<QTreeWidgetItem *> roots(QTreeWidget *tree)
    {
        QList<QTreeWidgetItem *> list;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            list << tree->topLevelItem(i);
        return list;
    }
    static QList<QTreeWidgetItem *> children(QTreeWidgetItem *node)
    {
        QList<QTreeWidgetItem *> list;
        for (int i = 0; i < node->childCount(); ++i)
            list << node->child(i);
        return list;
    }

    IDataInterface *data = nullptr;
    // Bound when the fixture is constructed, before SetUp opens the account; the constructor only
    // keeps the reference and makes no call on it.
    KnowledgeReads reads{realData()};
};

} // namespace

TEST_F(KnowledgePickerTest, RootsComeInTheDataOrderEachCarryingItsRecordTheFirstSelected)
{
    // Saved with order 2, 1, 3, so the order of saving differs from the order index.
    add(QStringLiteral("乙"), QString(), 2);
    const QString a = add(QStringLiteral("甲"), QString(), 1);
    add(QStringLiteral("丙"), QString(), 3);
    add(QStringLiteral("甲一"), a, 1);

    TFmSelKnowledge dialog(&reads, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选择新建知识管理的父节点"));
    dialog.LoadTree();
    EXPECT_EQ(reads.reads, QStringList{QString()}); // no child read before a node opens

    // In the order the data interface gives them; only 甲 has a child.
    TDynKnowledge expected;
    // Read through data and not through reads, so the expected list comes straight from the real
    // interface and adds nothing to the record.
    data->GetKnowledges(expected, QString());
    QStringList expectedTitles;
    for (const TKnowledge &k : std::as_const(expected))
        expectedTitles << k.Title + (k.KnowledgeID == a ? QStringLiteral("+") : QString());
    const QList<QTreeWidgetItem *> nodes = roots(dialog.tvKnowledge());
    ASSERT_EQ(nodes.size(), 3);
    for (int i = 0; i < nodes.size(); ++i) {
        const TKnowledge *k = knowledgeOf(nodes[i]);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->KnowledgeID, expected[i].KnowledgeID);
        EXPECT_EQ(k->Title, nodes[i]->text(0));
        EXPECT_EQ(k->OrderIndex, expected[i].OrderIndex);
        EXPECT_EQ(k->ImageIndex, expected[i].ImageIndex);
        // add() saved a non-empty text, so an empty Content shows that the tree's records come
        // without the document body.
        EXPECT_TRUE(k->Content.isEmpty());
    }
    EXPECT_EQ(titles(nodes), expectedTitles);
    EXPECT_EQ(dialog.tvKnowledge()->currentItem(), nodes.first());
    EXPECT_EQ(dialog.selectedKnowledgeId(), expected.first().KnowledgeID);

    dialog.LoadTree(); // a second load starts over
    // Still three titles, not six: the old nodes are replaced and not added to.
    EXPECT_EQ(titles(roots(dialog.tvKnowledge())), expectedTitles);
}

TEST_F(KnowledgePickerTest, ChildrenAreReadOnceOneLevelAtATime)
{
    const QString a = add(QStringLiteral("甲"), QString(), 1);
    const QString a1 = add(QStringLiteral("甲一"), a, 1);
    add(QStringLiteral("甲二"), a, 2);
    add(QStringLiteral("甲一一"), a1, 1);

    TFmSelKnowledge dialog(&reads, nullptr);
    dialog.LoadTree();
    QTreeWidget *tree = dialog.tvKnowledge();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    // Two rounds, because a tree that read again on each expansion would record the id of 甲 twice.
    for (int i = 0; i < 2; ++i) {
        tree->expandItem(root);
        tree->collapseItem(root);
    }
    EXPECT_EQ(reads.reads, (QStringList{QString(), a}));
    // The "+" on 甲一 appears although its own children have not been read yet, as the record
    // checked above shows.
    EXPECT_EQ(titles(children(root)), (QStringList{"甲一+", "甲二"}));
    // Ids are compared in upper case here, so a difference in letter case alone does not fail the
    // test.
    EXPECT_EQ(knowledgeOf(root->child(0))->ParentID.toUpper(), a.toUpper());

    tree->expandItem(root->child(0));
    tree->expandItem(root->child(1)); // no expand mark: nothing read
    EXPECT_EQ(reads.reads, (QStringList{QString(), a, a1}));
    EXPECT_EQ(titles(children(root->child(0))), QStringList{"甲一一"});
}

TEST_F(KnowledgePickerTest, ADocumentWhoseChildrenWentAwayLosesItsExpandMark)
{
    const QString a = add(QStringLiteral("甲"), QString(), 1);
    const QString a1 = add(QStringLiteral("甲一"), a, 1);
    TFmSelKnowledge dialog(&reads, nullptr);
    dialog.LoadTree();
    QString error;
    // Deleted after LoadTree, so the tree still carries a mark that is no longer true.
    ASSERT_TRUE(data->DeleteKnowledge(a1, error)) << error.toStdString();

    QTreeWidgetItem *root = dialog.tvKnowledge()->topLevelItem(0);
    EXPECT_EQ(root->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    dialog.tvKnowledge()->expandItem(root);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(root->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    dialog.tvKnowledge()->collapseItem(root);
    dialog.tvKnowledge()->expandItem(root);
    // The first expansion read 甲, found nothing and dropped the mark; the second one therefore
    // adds no entry.
    EXPECT_EQ(reads.reads, (QStringList{QString(), a}));
}

TEST_F(KnowledgePickerTest, OkHandsBackTheSelectedDocumentCancelLeavesTheParent)
{
    const QString a = add(QStringLiteral("甲"), QString(), 1);
    const QString a1 = add(QStringLiteral("甲一"), a, 1);
    // parentId is the value expected afterwards. Without a pick the first root is already current,
    // so OK gives 甲; with a pick it gives 甲一; Cancel after the same pick must leave "before"
    // untouched.
    const struct
    {
        bool pickChild;
        bool ok;
        QString parentId;
    } cases[] = {
        {false, true, a},
        {true, true, a1},
        {true, false, QStringLiteral("before")},
    };
    for (const auto &c : cases) {
        // Queued before the modal call, which does not return until the dialog closes; the timer
        // then fires inside the dialog's own event loop. Capturing c by reference works because
        // that happens within the same pass.
        QTimer::singleShot(0, [&c] {
            auto *dialog = qobject_cast<TFmSelKnowledge *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (c.pickChild) {
                QTreeWidgetItem *root = dialog->tvKnowledge()->topLevelItem(0);
                // Child nodes are made on expansion, so child(0) would be null without this step.
                dialog->tvKnowledge()->expandItem(root);
                dialog->tvKnowledge()->setCurrentItem(root->child(0));
            }
            if (c.ok)
                dialog->accept();
            else
                dialog->reject();
        });
        QString parentId = QStringLiteral("before");
        EXPECT_EQ(ExecuteSelKnowledge(parentId, nullptr), c.ok);
        EXPECT_EQ(parentId.toUpper(), c.parentId.toUpper());
    }
}

TEST_F(KnowledgePickerTest, AnEmptyKnowledgeBaseGivesATopLevelParent)
{
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFmSelKnowledge *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->tvKnowledge()->topLevelItemCount(), 0);
        dialog->accept();
    });
    QString parentId = QStringLiteral("before");
    EXPECT_TRUE(ExecuteSelKnowledge(parentId, nullptr));
    // OK with nothing to select still succeeds and overwrites "before" with an empty id, which is
    // how a top-level parent is written.
    EXPECT_TRUE(parentId.isEmpty());
}
