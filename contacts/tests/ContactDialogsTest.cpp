/*
 * Tests two dialogs: the category picker with its check tree and the dialog that gathers search
 * criteria. Each is tested as a plain object, where the test sets controls and asks for the check
 * result and the chosen values, and through its Execute function, where a queued zero timer works
 * the open modal dialog. The caller's variables change only on OK. Messages go to a scripted
 * service, whose texts the tests compare.
 */
#include "ContactsFixture.h"

#include "LinkmanTypeTree.h"
#include "TFmLinkmanFind.h"
#include "TFmSelLinkmanType.h"
#include "TVkCheckTreeView.h"
#include "items/LineList.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Key segments of eight characters. A child's key is its parent's key plus a segment, so k1 + k1
// lies below k1.
const QString k1 = QStringLiteral("00000001");
const QString k2 = QStringLiteral("00000002");

class CategoryPickerTest : public ContactsFixture
{
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        // The ids returned by addType are kept because the picker answers with ids, not with keys.
        customers = addType(QStringLiteral("客户"), k1, 1);
        key = addType(QStringLiteral("重点客户"), k1 + k1, 1);
        colleagues = addType(QStringLiteral("同事"), k2, 2);
    }
    QString customers, key, colleagues;
};

} // namespace

TEST_F(CategoryPickerTest, OkReturnsTheTickedCategoriesButNeverTheRootOrUnknownIds)
{
    const QString gone = QStringLiteral("{99999999-0000-0000-0000-000000000000}");
    // Results come in tree order, not in the order given: {colleagues, gone, key} returns {key,
    // colleagues}, and the id without a node is dropped. Ticking only 全部 counts as no choice.
    const struct
    {
        const char *name;
        QStringList given;
        QStringList tick; // captions ticked after loading
        QStringList ids;  // empty: OK refused
    } cases[] = {
        {"nothing", {}, {}, {}},
        {"root only", {}, {"全部"}, {}},
        {"parent alone", {}, {"客户"}, {customers}},
        {"parent and child", {}, {"客户", "重点客户"}, {customers, key}},
        {"given ids, one gone", {colleagues, gone, key}, {}, {key, colleagues}},
    };
    for (const auto &c : cases) {
        TFmSelLinkmanType picker(&dm);
        picker.LoadTree(c.given);
        for (const QString &caption : c.tick)
            picker.tvLinkman()->SetNodeChecked(find(picker.tvLinkman(), caption), true);
        EXPECT_EQ(TVkCheckTreeView::IsNodeChecked(find(picker.tvLinkman(), QStringLiteral("重点客户"))),
                  c.ids.contains(key))
            << c.name; // ticking a parent ticks nothing below it
        // An empty text lets OK go on; otherwise it is the message for the user.
        EXPECT_EQ(picker.CheckSelection(), c.ids.isEmpty() ? QStringLiteral("请选择人脉分类") : QString()) << c.name;
        QStringList ids, names;
        picker.CheckedTypes(ids, names);
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(names.size(), ids.size()) << c.name;
    }
}

TEST_F(CategoryPickerTest, ExecuteChangesTheTextsOnlyOnOk)
{
    QString ids = LineList::join({colleagues});
    QString names = LineList::join({"同事"});
    // Queued first, because ExecuteSelLinkmanType blocks until the lambda has closed the dialog.
    QTimer::singleShot(0, [&] {
        auto *picker = qobject_cast<TFmSelLinkmanType *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->tvLinkman()->SetNodeChecked(find(picker->tvLinkman(), QStringLiteral("重点客户")), true);
        picker->reject();
    });
    EXPECT_FALSE(ExecuteSelLinkmanType(ids, names));
    EXPECT_EQ(ids, LineList::join({colleagues}));

    QTimer::singleShot(0, [&] {
        auto *picker = qobject_cast<TFmSelLinkmanType *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->tvLinkman()->SetNodeChecked(find(picker->tvLinkman(), QStringLiteral("重点客户")), true);
        picker->btnOk()->click();
    });
    EXPECT_TRUE(ExecuteSelLinkmanType(ids, names));
    // 同事 was ticked from the ids passed in and 重点客户 by the test; the order is again that of the
    // tree.
    EXPECT_EQ(ids, LineList::join({key, colleagues}));
    EXPECT_EQ(names, LineList::join({"重点客户", "同事"}));
}

TEST_F(CategoryPickerTest, SearchIsCaseSensitiveAndFindNextGoesOnFromTheSelection)
{
    addType(QStringLiteral("VIP客户"), k1 + k2, 2);
    TFmSelLinkmanType picker(&dm);
    picker.LoadTree({});
    const auto selected = [&] {
        const QList<QTreeWidgetItem *> items = picker.tvLinkman()->selectedItems();
        return items.isEmpty() ? QString() : items.constFirst()->text(0);
    };
    // The asterisk also matches nothing, so 客户 itself is the first hit. The others follow in tree
    // order, and after VIP客户 the search reports no match instead of starting again at the top.
    picker.edt1()->setText(QStringLiteral("*客户"));
    picker.btnFindClick();
    EXPECT_EQ(selected(), QStringLiteral("客户"));
    picker.btnFindNextClick();
    EXPECT_EQ(selected(), QStringLiteral("重点客户"));
    picker.btnFindNextClick();
    EXPECT_EQ(selected(), QStringLiteral("VIP客户"));
    picker.btnFindNextClick();
    EXPECT_EQ(boxes.texts(), QStringList{"没有找到匹配的人脉分组"});

    // A category is also found by the capital initials of its pinyin, such as ZDKH for 重点客户 or TS
    // for 同事. Small letters find nothing.
    const struct
    {
        QString text;
        QString found;
    } cases[] = {{"ZDKH", "重点客户"}, {"zdkh", ""}, {"vip", ""}, {"VIP", "VIP客户"}, {"TS", "同事"}};
    for (const auto &c : cases) {
        // Otherwise an earlier hit could still be selected and be taken for the result of this
        // search.
        picker.tvLinkman()->clearSelection();
        picker.edt1()->setText(c.text);
        picker.btnFindClick();
        EXPECT_EQ(selected(), c.found) << c.text.toStdString();
    }
}

TEST(LinkmanFindDialog, ChecksAndControlsGiveTheCriteria)
{
    ScriptedMessageService boxes;
    // checked and texts follow the order of checks and edits below, and focused is an index into
    // edits. Only checked fields are tested: spaces alone count as blank, and of several blank
    // fields the first is reported.
    const struct
    {
        const char *name;
        bool checked[4];
        const char *texts[4];
        QString failure; // empty: OK takes the criteria
        int focused;     // the edit that gets the focus on failure
    } cases[] = {
        {"nothing checked", {false, false, false, false}, {"", "", "", ""}, "", -1},
        {"blank e-mail", {false, true, false, false}, {"", "  ", "", ""}, "请输入查询的邮件", 1},
        {"first blank wins", {true, false, true, false}, {"", "", "", ""}, "请输入查询基本信息", 0},
        {"blank phone", {true, false, true, false}, {"张", "", " ", ""}, "请输入查询的电话", 2},
        {"blank MK66", {false, false, false, true}, {"", "", "", ""}, "请输入查询的麦凯66", 3},
        {"unchecked text kept", {true, false, false, true}, {" 张 ", "a@b.cn", "", "高尔夫"}, "", -1},
    };
    for (const auto &c : cases) {
        TFmLinkmanFind dialog;
        QCheckBox *checks[] = {dialog.chkBaseInfo(), dialog.chkEmail(), dialog.chkPhone(), dialog.chkMK66()};
        QLineEdit *edits[] = {dialog.edtBaseInfo(), dialog.edtEmail(), dialog.edtPhone(), dialog.edtMk66()};
        // Each box switches its edit on and off. The text is entered while the edit is on, and
        // putting the box into the case's state afterwards must not clear it.
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(edits[i]->isEnabled()) << c.name;
            checks[i]->setChecked(true);
            EXPECT_TRUE(edits[i]->isEnabled()) << c.name;
            edits[i]->setText(QString::fromUtf8(c.texts[i]));
            checks[i]->setChecked(c.checked[i]);
            EXPECT_EQ(edits[i]->isEnabled(), c.checked[i]) << c.name;
        }
        QLineEdit *focus = nullptr;
        EXPECT_EQ(dialog.CheckInput(&focus), c.failure) << c.name;
        EXPECT_EQ(focus, c.focused < 0 ? nullptr : edits[c.focused]) << c.name;
        // Criteria reads the controls even after a failed check. Texts come back untrimmed, and
        // also for unchecked fields, like the e-mail of the last case; the Use flags tell which of
        // them count.
        const TLinkmanFind find = dialog.Criteria();
        EXPECT_EQ(find.UseText, c.checked[0]) << c.name;
        EXPECT_EQ(find.UseEmail, c.checked[1]) << c.name;
        EXPECT_EQ(find.UsePhone, c.checked[2]) << c.name;
        EXPECT_EQ(find.UseMk66, c.checked[3]) << c.name;
        EXPECT_EQ(find.Text, QString::fromUtf8(c.texts[0])) << c.name;
        EXPECT_EQ(find.Email, QString::fromUtf8(c.texts[1])) << c.name;
        EXPECT_EQ(find.Mk66Text, QString::fromUtf8(c.texts[3])) << c.name;
    }
}

TEST(LinkmanFindDialog, OkStaysOpenOnAMissingTextAndCancelLeavesTheCriteria)
{
    ScriptedMessageService boxes;
    TLinkmanFind criteria;
    criteria.UsePhone = true;
    criteria.Phone = QStringLiteral("138");
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFmLinkmanFind *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->chkPhone()->isChecked()); // every search starts empty
        dialog->chkEmail()->setChecked(true);
        // The e-mail edit is blank, so OK only gives the message. The reject() below is what lets
        // ExecuteLinkmanFind return.
        dialog->btnOk()->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    EXPECT_FALSE(ExecuteLinkmanFind(criteria));
    EXPECT_EQ(boxes.texts(), QStringList{"请输入查询的邮件"});
    EXPECT_TRUE(criteria.UsePhone);
    EXPECT_EQ(criteria.Phone, QStringLiteral("138"));

    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFmLinkmanFind *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->chkEmail()->setChecked(true);
        dialog->edtEmail()->setText(QStringLiteral("wang@example.cn"));
        dialog->btnOk()->click();
    });
    EXPECT_TRUE(ExecuteLinkmanFind(criteria));
    // OK replaces the criteria as a whole, so the phone search set before the first call is off.
    EXPECT_FALSE(criteria.UsePhone);
    EXPECT_TRUE(criteria.UseEmail);
    EXPECT_EQ(criteria.Email, QStringLiteral("wang@example.cn"));
}
