/*
 * Drives the knowledge tree frame and its document view against a journal account and checks what
 * is stored, what the widgets show and which message boxes appeared. SetUp adds a fixed tree of
 * five documents through the journal fixture and builds the frame on the same data module. The
 * tests then call the frame's commands, with passwords and box answers queued beforehand because
 * the prompts come up inside those calls. Failures are forced on single statements, so a rollback
 * can be seen in the stored tree as well as on screen. Tests that run several cases restore the
 * starting state before each one where a case could change it.
 */
#include "JournalFixture.h"

#include "KnowledgeTree.h"
#include "RecordingViewHost.h"
#include "TFmKnowledge.h"
#include "TFmKnowledgeView.h"
#include "TRichEditor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// The tree frame on a real account: A(1), B(2) with B1(1), B2(2), C(3).
class KnowledgeViewTest : public JournalFixture
{
public:
    void SetUp() override
    {
        // The base set-up comes first: the documents are added through the fixture, and the frame
        // is built on its dm.
        JournalFixture::SetUp();
        ids[QStringLiteral("A")] = addKnowledge(QStringLiteral("A"), 1);
        ids[QStringLiteral("B")] = addKnowledge(QStringLiteral("B"), 2);
        ids[QStringLiteral("C")] = addKnowledge(QStringLiteral("C"), 3);
        // The children name B by its stored id, so B has to be in ids by now; operator[] on a
        // missing key would pass a null string as the parent.
        ids[QStringLiteral("B1")] = addKnowledge(QStringLiteral("B1"), 1, ids[QStringLiteral("B")]);
        ids[QStringLiteral("B2")] = addKnowledge(QStringLiteral("B2"), 2, ids[QStringLiteral("B")]);
        frame = std::make_unique<TFmKnowledgeView>(dm);
        // Takes the place of the password dialog. False means cancelled, and an empty queue
        // answers false too, so a test that queued nothing sees a cancel instead of waiting for
        // input.
        frame->setPasswordDialog([this](QString &password, QWidget *) {
            if (passwords.isEmpty())
                return false;
            password = passwords.takeFirst();
            return !password.isNull();
        });
    }
    void TearDown() override
    {
        // The view goes first because it was built with a pointer to the frame, and both go before
        // the fixture's dm. In tests without openView the first reset does nothing.
        view.reset();
        frame.reset();
        JournalFixture::TearDown();
    }

    // Changing the current item sets off what the frame and the view do on a selection, such as a
    // password prompt or the save question. They may put the old item back, so read selected()
    // afterwards.
    void select(const QString &caption) { frame->tvDocIndex()->setCurrentItem(find(frame->tvDocIndex(), caption)); }
    QString selected() const
    {
        const QTreeWidgetItem *node = frame->tvDocIndex()->currentItem();
        return node ? node->text(0) : QString();
    }
    // The view gets a plain pointer to the frame, so the frame has to outlive it. Its callback
    // copies the save state into saveEnabled, where the tests read it.
    void openView()
    {
        view = std::make_unique<TFmKnowledge>(dm, frame.get(), [this](bool on) { saveEnabled = on; });
    }

    // Document caption to its id. Each SetUp fills it again, so code that runs after a rebuild has
    // to look the id up then.
    QHash<QString, QString> ids;
    std::unique_ptr<TFmKnowledgeView> frame;
    // Declared after frame, so implicit destruction also takes the view before the frame it points
    // to.
    std::unique_ptr<TFmKnowledge> view;
    // Typed into the password dialog one by one; a null string cancels.
    QStringList passwords;
    bool saveEnabled = false;
};

} // namespace

// A stored tree reads caption:number with children in brackets, and an empty caption is the new
// document. Inserting before A gives ":1,A:2,B:3(B1:1,B2:2),C:4": the later siblings move up by
// one while B's children keep their own numbering. Gaps are allowed, as deleting B leaves A:1 and
// C:3.
TEST_F(KnowledgeViewTest, TreeEditsKeepOrderAndParentAndRollBackOnFailure)
{
    const QString fail = QStringLiteral("新增失败，下列信息供参考:");
    const struct
    {
        const char *what;
        // Runs after the loop has rebuilt the fixture, so it must reach frame and ids through its
        // argument and not through anything taken while this table was built.
        std::function<void(KnowledgeViewTest &)> act;
        QString stored;
        QString shown;
        // The expected box texts in order of appearance; an empty list means that no box may come
        // up.
        QStringList boxes;
    } cases[] = {
        {"insert before the first",
         [](KnowledgeViewTest &t) { t.select(QStringLiteral("A")); t.frame->InsertBefore(); },
         QStringLiteral(":1,A:2,B:3(B1:1,B2:2),C:4"), QStringLiteral(",A,B(B1,B2),C"), {}},
        {"insert after the first",
         [](KnowledgeViewTest &t) { t.select(QStringLiteral("A")); t.frame->InsertAfter(); },
         QStringLiteral("A:1,:2,B:3(B1:1,B2:2),C:4"), QStringLiteral("A,,B(B1,B2),C"), {}},
        {"insert before a child",
         [](KnowledgeViewTest &t) { t.frame->tvDocIndex()->expandAll(); t.select(QStringLiteral("B2")); t.frame->InsertBefore(); },
         QStringLiteral("A:1,B:2(B1:1,:2,B2:3),C:3"), QStringLiteral("A,B(B1,,B2),C"), {}},
        {"insert fails half-way and is rolled back",
         [](KnowledgeViewTest &t) {
             // Inserting before A has to move C from 3 to 4. Failing the UPDATE of C breaks the
             // renumbering, and afterwards the old numbers must be back and the new document gone.
             t.failNext(QStringLiteral("Knowledge"), QStringLiteral("UPDATE"), QStringLiteral("KnowledgeID"), t.ids[QStringLiteral("C")]);
             t.select(QStringLiteral("A"));
             t.frame->InsertBefore();
         },
         QStringLiteral("A:1,B:2(B1:1,B2:2),C:3"), QStringLiteral("A,B(B1,B2),C"), {fail}},
        {"new child goes last",
         [](KnowledgeViewTest &t) { t.select(QStringLiteral("B")); t.frame->NewChild(); },
         QStringLiteral("A:1,B:2(B1:1,B2:2,:3),C:3"), QStringLiteral("A,B(B1,B2,),C"), {}},
        {"new top-level document goes last",
         [](KnowledgeViewTest &t) { t.frame->InsertTop(); },
         QStringLiteral("A:1,B:2(B1:1,B2:2),C:3,:4"), QStringLiteral("A,B(B1,B2),C,"), {}},
        {"new child without a selection",
         [](KnowledgeViewTest &t) { t.frame->tvDocIndex()->setCurrentItem(nullptr); t.frame->NewChild(); },
         QStringLiteral("A:1,B:2(B1:1,B2:2),C:3"), QStringLiteral("A,B(B1,B2),C"), {QStringLiteral("请选择你要修改的信息")}},
        {"drop onto another document",
         [](KnowledgeViewTest &t) {
             // C becomes the last child of B with number 4, although B2 has 2; what counts is the
             // order, not an unbroken sequence.
             t.select(QStringLiteral("C"));
             EXPECT_TRUE(t.frame->DropOn(find(t.frame->tvDocIndex(), QStringLiteral("C")), find(t.frame->tvDocIndex(), QStringLiteral("B"))));
         },
         QStringLiteral("A:1,B:2(B1:1,B2:2,C:4)"), QStringLiteral("A,B(B1,B2,C)"), {}},
        {"drop onto its own child is refused",
         [](KnowledgeViewTest &t) {
             // Child items exist only once their parent has been opened, so without this B1 could
             // not be found in the widget.
             t.frame->tvDocIndex()->expandAll();
             // Putting B below B1 would make B its own ancestor and cut the branch off from the
             // top level.
             EXPECT_FALSE(t.frame->DropOn(find(t.frame->tvDocIndex(), QStringLiteral("B")), find(t.frame->tvDocIndex(), QStringLiteral("B1"))));
         },
         QStringLiteral("A:1,B:2(B1:1,B2:2),C:3"), QStringLiteral("A,B(B1,B2),C"), {}},
        {"child set as top level goes last",
         [](KnowledgeViewTest &t) { t.frame->tvDocIndex()->expandAll(); t.select(QStringLiteral("B1")); t.frame->SetRootParent(); },
         QStringLiteral("A:1,B:2(B2:2),C:3,B1:4"), QStringLiteral("A,B(B2),C,B1"), {}},
        {"move down swaps with the next",
         [](KnowledgeViewTest &t) { t.select(QStringLiteral("A")); t.frame->MoveDown(); },
         QStringLiteral("B:1(B1:1,B2:2),A:2,C:3"), QStringLiteral("B(B1,B2),A,C"), {}},
        {"move up that fails changes nothing",
         [](KnowledgeViewTest &t) {
             // Moving C up has to change its number, which this blocks. No box is expected here,
             // unlike after a failed insert or delete.
             t.failNext(QStringLiteral("Knowledge"), QStringLiteral("UPDATE"), QStringLiteral("KnowledgeID"), t.ids[QStringLiteral("C")]);
             t.select(QStringLiteral("C"));
             t.frame->MoveUp();
         },
         QStringLiteral("A:1,B:2(B1:1,B2:2),C:3"), QStringLiteral("A,B(B1,B2),C"), {}},
        {"delete with its children",
         [](KnowledgeViewTest &t) { t.select(QStringLiteral("B")); t.boxes.answer(QMessageBox::Yes); t.frame->DeleteSelected(); },
         QStringLiteral("A:1,C:3"), QStringLiteral("A,C"), {QStringLiteral("是否选中的信息及下级信息")}},
        {"delete answered No",
         [](KnowledgeViewTest &t) { t.select(QStringLiteral("B")); t.boxes.answer(QMessageBox::No); t.frame->DeleteSelected(); },
         QStringLiteral("A:1,B:2(B1:1,B2:2),C:3"), QStringLiteral("A,B(B1,B2),C"), {QStringLiteral("是否选中的信息及下级信息")}},
        {"delete that fails below is rolled back",
         [](KnowledgeViewTest &t) {
             // Deleting B takes its children along, so blocking the row of B2 alone must leave B
             // and B1 stored as well. The question comes first, then the failure box.
             t.failNext(QStringLiteral("Knowledge"), QStringLiteral("DELETE"), QStringLiteral("KnowledgeID"), t.ids[QStringLiteral("B2")]);
             t.select(QStringLiteral("B"));
             t.boxes.answer(QMessageBox::Yes);
             t.frame->DeleteSelected();
         },
         QStringLiteral("A:1,B:2(B1:1,B2:2),C:3"), QStringLiteral("A,B(B1,B2),C"),
         {QStringLiteral("是否选中的信息及下级信息"), QStringLiteral("删除失败，下列信息供参考:")}},
    };
    // The test framework has already run SetUp once and will run TearDown at the end, so each
    // round calls TearDown first to keep the pairs matched. No case sees the documents left by
    // another.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        boxes.clear();
        // A null id selects the first document, so each case starts with A current unless it
        // selects something else.
        frame->LoadTree(QString());
        c.act(*this);
        // Database and widget are compared separately, because an edit could be rolled back in one
        // and stay visible in the other.
        EXPECT_EQ(storedTree(), c.stored);
        EXPECT_EQ(shape(frame->tvDocIndex()), c.shown);
        EXPECT_EQ(boxTexts(), c.boxes);
    }
}

TEST_F(KnowledgeViewTest, LoadTreeSelectsTheRememberedDocumentOrTheFirst)
{
    // D is added and deleted again to get an id that was real once but no longer names a document
    // in the tree. LoadTree then has to fall back to the first one, as for a null id.
    const QString deleted = addKnowledge(QStringLiteral("D"), 4);
    QString error;
    ASSERT_TRUE(dm.DeleteKnowledge(deleted, error));
    const struct
    {
        QString id;
        QString selected;
    } cases[] = {
        {ids[QStringLiteral("B2")], QStringLiteral("B2")},
        {deleted, QStringLiteral("A")},
        {QString(), QStringLiteral("A")},
    };
    // B2 lies below B, so LoadTree has to bring B's children into the tree before it can make B2
    // current.
    for (const auto &c : cases) {
        frame->LoadTree(c.id);
        EXPECT_EQ(selected(), c.selected);
    }
}

TEST_F(KnowledgeViewTest, ManyChildrenStillShowTheExpandButton)
{
    // 256 is the smallest count that turns into 0 when cut to eight bits; a count held in a byte
    // would make A look childless.
    for (int i = 1; i <= 256; ++i)
        addKnowledge(QStringLiteral("子%1").arg(i), i, ids[QStringLiteral("A")]);
    frame->LoadTree(QString());
    QTreeWidgetItem *a = find(frame->tvDocIndex(), QStringLiteral("A"));
    // Checked before A is opened: the policy is what shows the button while the node has no child
    // items yet.
    EXPECT_EQ(a->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    a->setExpanded(true);
    // Stops the test here if a child is missing, since child(255) would then be null and the next
    // line would dereference it.
    ASSERT_EQ(a->childCount(), 256);
    EXPECT_EQ(a->child(255)->text(0), QStringLiteral("子256"));
}

TEST_F(KnowledgeViewTest, ProtectedDocumentsAskForTheDocumentPassword)
{
    dm.SetEncryptPassword(QStringLiteral("芝麻开门"));
    frame->LoadTree(QString());
    select(QStringLiteral("C"));
    // No password is queued, so a prompt at this point would come back as cancelled; the mark has
    // to be set all the same.
    frame->Encrypt();
    TKnowledge stored;
    dm.GetKnowledge(stored, ids[QStringLiteral("C")]);
    ASSERT_TRUE(stored.Encrypt);

    const struct
    {
        const char *what;
        QString typed; // null: cancelled
        QString selected;
        QStringList boxes;
    } selecting[] = {
        {"cancelled", QString(), QStringLiteral("A"), {}},
        {"wrong", QStringLiteral("芝麻"), QStringLiteral("A"), {QStringLiteral("密码错误")}},
        {"case differs", QStringLiteral("芝麻开门 "), QStringLiteral("A"), {QStringLiteral("密码错误")}},
        {"right", QStringLiteral("芝麻开门"), QStringLiteral("C"), {}},
    };
    // The third entry is the right password plus one space at the end, so the typed text has to be
    // compared without trimming it.
    for (const auto &c : selecting) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // Starts each round on A. If C were still current, selecting it again would change nothing
        // and no password would be asked for.
        frame->LoadTree(ids[QStringLiteral("A")]);
        passwords = {c.typed};
        select(QStringLiteral("C"));
        EXPECT_EQ(selected(), c.selected);
        EXPECT_EQ(boxTexts(), c.boxes);
    }

    // Decrypting: a wrong password keeps the mark, the right one removes it.
    const struct
    {
        QString typed;
        bool encrypted;
    } decrypting[] = {{QStringLiteral("错"), true}, {QStringLiteral("芝麻开门"), false}};
    // Goes on from the last selecting case, which left C current, and Decrypt works on the
    // selection. The wrong password has to come first, as the right one removes the mark.
    for (const auto &c : decrypting) {
        passwords = {c.typed};
        frame->Decrypt();
        dm.GetKnowledge(stored, ids[QStringLiteral("C")]);
        EXPECT_EQ(stored.Encrypt, c.encrypted);
        // The record held by the tree item must follow the stored one, or the tree would go on
        // treating C by its old mark.
        EXPECT_EQ(knowledgeOf(frame->tvDocIndex()->currentItem())->Encrypt, c.encrypted);
    }
}

TEST_F(KnowledgeViewTest, DocumentSavesAndAsksBeforeLeavingUnsavedChanges)
{
    openView();
    frame->LoadTree(QString());
    // The view is opened before the load so that it follows the selection to A. The text typed
    // below belongs to whichever document is loaded, hence the assertion.
    ASSERT_EQ(view->loadedId(), ids[QStringLiteral("A")]);
    EXPECT_FALSE(saveEnabled);
    typeInto(view->RichEditor(), QStringLiteral("学而时习之"));
    EXPECT_TRUE(saveEnabled);
    view->SaveDocument();
    EXPECT_FALSE(saveEnabled);
    TKnowledge stored;
    dm.GetKnowledge(stored, ids[QStringLiteral("A")]);
    EXPECT_EQ(stored.Content, QStringLiteral("学而时习之"));

    const struct
    {
        const char *what;
        QMessageBox::StandardButton answer;
        bool failSave;
        QString selected;
        QString storedA;
    } leaving[] = {
        {"cancel keeps the selection", QMessageBox::Cancel, false, QStringLiteral("A"), QStringLiteral("学而时习之")},
        {"no drops the changes", QMessageBox::No, false, QStringLiteral("B"), QStringLiteral("学而时习之")},
        {"yes saves them", QMessageBox::Yes, false, QStringLiteral("B"), QStringLiteral("温故而知新")},
        {"a failed save keeps the selection", QMessageBox::Yes, true, QStringLiteral("A"), QStringLiteral("学而时习之")},
    };
    for (const auto &c : leaving) {
        SCOPED_TRACE(c.what);
        // Removes the triggers left by a round with failSave; otherwise the SaveKnowledge below
        // would fail.
        dm.ExecuteStatement(QStringLiteral("DROP TRIGGER IF EXISTS fail_UPDATE"));
        dm.ExecuteStatement(QStringLiteral("DROP TRIGGER IF EXISTS fail_INSERT"));
        // A cancelled or failed round leaves typed text in the editor. Clearing the modified state
        // keeps the reload below from raising the save question.
        view->ResetModified();
        QString error;
        dm.GetKnowledge(stored, ids[QStringLiteral("A")]);
        // The Yes case stores the other text, so the starting content is written back before the
        // tree loads it.
        stored.Content = QStringLiteral("学而时习之");
        ASSERT_TRUE(dm.SaveKnowledge(stored, error));
        frame->LoadTree(ids[QStringLiteral("A")]);
        typeInto(view->RichEditor(), QStringLiteral("温故而知新"));
        // Both statements are blocked, so the save fails whichever of the two it uses.
        if (c.failSave) {
            failNext(QStringLiteral("Knowledge"), QStringLiteral("UPDATE"), QStringLiteral("KnowledgeID"), QString());
            failNext(QStringLiteral("Knowledge"), QStringLiteral("INSERT"), QStringLiteral("KnowledgeID"), QString());
        }
        boxes.clear();
        boxes.answer(c.answer);
        select(QStringLiteral("B"));
        EXPECT_EQ(selected(), c.selected);
        dm.GetKnowledge(stored, ids[QStringLiteral("A")]);
        EXPECT_EQ(stored.Content, c.storedA);
        // value(0) yields an empty string when no box came up, so the check fails cleanly instead
        // of reading past the list.
        EXPECT_EQ(boxTexts().value(0), QStringLiteral("是否保存正在修改的信息"));
        // After a failed save the typed text must still count as unsaved, so that the user can try
        // again.
        if (c.failSave) {
            EXPECT_EQ(boxTexts().value(1), QStringLiteral("保存失败，下列信息供参看:"));
            EXPECT_TRUE(view->isModified());
            EXPECT_TRUE(saveEnabled);
        }
    }
}

TEST_F(KnowledgeViewTest, ViewWithoutSelectionIsDisabled)
{
    openView();
    // A null id stands for no document. The later LoadTree selects A, and that selection has to
    // enable the view again.
    view->LoadDocument(QString());
    EXPECT_FALSE(view->isEnabled());
    frame->LoadTree(QString());
    EXPECT_TRUE(view->isEnabled());
}

TEST_F(KnowledgeViewTest, SearchFindsExactTitlesOnlyWithoutLike)
{
    // AB contains the search text without being equal to it, which is what separates the two
    // modes.
    addKnowledge(QStringLiteral("AB"), 4);
    frame->LoadTree(QString());
    const struct
    {
        bool like;
        QStringList found;
    } cases[] = {{true, {QStringLiteral("A"), QStringLiteral("AB")}}, {false, {QStringLiteral("A")}}};
    for (const auto &c : cases) {
        frame->pgcKnowledge()->setCurrentIndex(1);
        frame->edtFindText()->setText(QStringLiteral("A"));
        frame->chklike()->setChecked(c.like);
        frame->Find();
        QStringList found;
        for (int i = 0; i < frame->tvFindIndex()->topLevelItemCount(); ++i)
            found << frame->tvFindIndex()->topLevelItem(i)->text(0);
        // Sorted because the order of the hits is not part of this check.
        found.sort();
        EXPECT_EQ(found, c.found);
    }
}

// The status bar counts the documents the tree shows: the top level first,
// the children of a node once it was opened.
TEST_F(KnowledgeViewTest, StatusBarCountsTheDocumentsOfTheTree)
{
    // Not handed to anything below, so its existence alone has to route the status text to it; it
    // must therefore live until the last check.
    RecordingViewHost host;
    frame->LoadTree(QString());
    openView();
    view->PostLoadView();
    // The count is expected after posted events have run, and no event loop runs here to deliver
    // them.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(host.statusText, QStringLiteral("记录数：3   "));
    // Opening B adds B1 and B2 to the three top-level documents, which makes five.
    find(frame->tvDocIndex(), QStringLiteral("B"))->setExpanded(true);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(host.statusText, QStringLiteral("记录数：5   "));
}
