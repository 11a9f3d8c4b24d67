/*
 * Drives the contact picker dialog and the frame that lists chosen contacts through their own
 * widgets and methods, against two categories and four contacts set up before each test. In the
 * picker, selecting a category refills the list, while the ticks must outlive that refill and come
 * back as ids with matching names. The frame takes ids and names as two line lists, looks the
 * contacts up again and must hand back lists that still agree line by line. The last test joins
 * the two: the frame opens the picker modally, and a registered edit function changes a contact.
 * Expected messages are read from the fixture's record of message boxes.
 */
#include "ContactsFixture.h"

#include "LinkmanEditHook.h"
#include "LinkmanTypeTree.h"
#include "TFmSelLinkman.h"
#include "TLinkmanEditor.h"
#include "TLinkmanTypeEditor.h"
#include "items/LineList.h"

#include <QApplication>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString k1 = QStringLiteral("00000001");
const QString k2 = QStringLiteral("00000002");

class LinkmanPickerTest : public ContactsFixture
{
protected:
    // 张三 is a prefix of 张三丰, so searches can tell a whole match from a partial one, and the two
    // sit in different categories. 王五 has no category and therefore appears only under 全部.
    void SetUp() override
    {
        ContactsFixture::SetUp();
        customers = addType(QStringLiteral("客户"), k1, 1);
        colleagues = addType(QStringLiteral("同事"), k2, 2);
        zhang = addLinkman(QStringLiteral("张三"), {customers}, 1);
        zhangFeng = addLinkman(QStringLiteral("张三丰"), {colleagues}, 1);
        li = addLinkman(QStringLiteral("李四"), {colleagues}, 2);
        wang = addLinkman(QStringLiteral("王五"), {}, 0, QStringLiteral(" ")); // shown by its name
    }
    void TearDown() override
    {
        // The edit function is registered outside the fixture object, so it would outlive the test
        // that set it. Other tests count on none being registered, such as the one that expects
        // the add button to be hidden.
        SetLinkmanEditFunction({});
        ContactsFixture::TearDown();
    }

    static QStringList captions(QListWidget *list, bool checkedOnly = false)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i) {
            if (!checkedOnly || list->item(i)->checkState() == Qt::Checked)
                result << list->item(i)->text();
        }
        return result;
    }
    // 全部 is taken by position, as the first top-level node; other categories are looked up by
    // caption.
    static void showCategory(TFmSelLinkman &picker, const QString &caption)
    {
        QTreeWidget *tree = picker.LinkmanTypeEditor()->tvLinkmanType();
        select(tree, caption == QStringLiteral("全部") ? tree->topLevelItem(0) : find(tree, caption));
    }
    static void check(QListWidget *list, const QString &caption, bool checked)
    {
        // The caption must be in the list as it is currently filled, because constFirst needs at
        // least one hit. The exact match keeps 张三 from also hitting 张三丰.
        list->findItems(caption, Qt::MatchExactly).constFirst()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // "id=name" lines of the frame, in its order.
    static QStringList pairs(const TLinkmanEditor &frame)
    {
        // Also checks that ids, names and widget rows agree in number and text. These are EXPECT
        // checks because ASSERT would need a function returning void; the loop stops at the
        // shorter list, so a mismatch is reported without reading past its end.
        QString ids, names;
        frame.GetLinkmanIDs(ids);
        frame.GetLinkmanNames(names);
        const QStringList idLines = LineList::split(ids);
        const QStringList nameLines = LineList::split(names);
        EXPECT_EQ(idLines.size(), nameLines.size());
        EXPECT_EQ(idLines.size(), frame.lvLinkman()->count());
        QStringList result;
        for (int i = 0; i < idLines.size() && i < nameLines.size(); ++i) {
            EXPECT_EQ(frame.lvLinkman()->item(i)->text(), nameLines.at(i));
            result << idLines.at(i) + QLatin1Char('=') + nameLines.at(i);
        }
        return result;
    }

    QString customers, colleagues, zhang, zhangFeng, li, wang;
};

} // namespace

TEST_F(LinkmanPickerTest, SearchMatchesByMaskTextOrUpperCaseInitials)
{
    TFmSelLinkman picker(&dm, nullptr);
    picker.LinkmanTypeEditor()->LoadTypeTree(QString());
    // The contacts come in pinyin order (Li, Wang, Zhang), which decides which of several matches
    // a search reaches first.
    ASSERT_EQ(captions(picker.lstLinkman()), (QStringList{"李四", "王五", "张三", "张三丰"}));
    // Text with * or ? is a mask over the whole name, so 张* reaches 张三 first. Plain text may sit
    // anywhere in the name, as 五 does in 王五. Capitals also match pinyin initials: SF lies within
    // ZSF for 张三丰, while zs finds nothing.
    const struct
    {
        QString text;
        QString found; // empty: "没有找到匹配的人脉"
    } cases[] = {
        {"ZS", "张三"}, {"zs", ""}, {"张*", "张三"}, {"*丰", "张三丰"}, {"?四", "李四"},
        {"SF", "张三丰"}, {"五", "王五"}, {"赵", ""},
    };
    for (const auto &c : cases) {
        boxes.clear();
        // With no current row, a failed search leaves currentItem null, and a hit from the
        // previous case cannot pass for a new one.
        picker.lstLinkman()->setCurrentRow(-1);
        picker.edt1()->setText(c.text);
        picker.btnFind()->click();
        const QListWidgetItem *current = picker.lstLinkman()->currentItem();
        EXPECT_EQ(current ? current->text() : QString(), c.found) << c.text.toStdString();
        EXPECT_EQ(boxes.texts(), c.found.isEmpty() ? QStringList{"没有找到匹配的人脉"} : QStringList())
            << c.text.toStdString();
    }
}

TEST_F(LinkmanPickerTest, FindNextWalksEveryMatchThenSaysThereIsNoMore)
{
    TFmSelLinkman picker(&dm, nullptr);
    picker.LinkmanTypeEditor()->LoadTypeTree(QString());
    picker.edt1()->setText(QStringLiteral("张*"));
    picker.btnFind()->click();
    QStringList walked{picker.lstLinkman()->currentItem()->text()};
    picker.btnFindNext()->click();
    walked << picker.lstLinkman()->currentItem()->text();
    EXPECT_TRUE(boxes.texts().isEmpty());
    // 张* fits only the last two rows, and both have been visited by now. This third step must
    // report that nothing is left instead of wrapping round to 张三.
    picker.btnFindNext()->click();
    EXPECT_EQ(walked, (QStringList{"张三", "张三丰"}));
    EXPECT_EQ(boxes.texts(), QStringList{"没有找到匹配的人脉"});
}

TEST_F(LinkmanPickerTest, ChecksStayWithTheContactsAcrossCategoriesAndOkReturnsThemAll)
{
    TFmSelLinkman picker(&dm, nullptr);
    // Set before the tree is loaded, so the ticks have to appear when the list is first filled.
    picker.SetSelected({zhang, wang}, {"张三", "王五"});
    picker.LinkmanTypeEditor()->LoadTypeTree(QString());
    EXPECT_EQ(captions(picker.lstLinkman(), true), (QStringList{"王五", "张三"}));

    showCategory(picker, QStringLiteral("同事"));
    ASSERT_EQ(captions(picker.lstLinkman()), (QStringList{"李四", "张三丰"}));
    check(picker.lstLinkman(), QStringLiteral("李四"), true);
    showCategory(picker, QStringLiteral("客户"));
    EXPECT_EQ(captions(picker.lstLinkman(), true), QStringList{"张三"});
    showCategory(picker, QStringLiteral("全部"));
    check(picker.lstLinkman(), QStringLiteral("王五"), false);
    // Before this line 张三 and 李四 are ticked. Clearing all and ticking all gives four, and
    // unticking 张三丰 leaves 张三, 李四 and 王五. The switch to 客户 then shows 张三 alone, yet all three must
    // be returned.
    picker.SelectAll(false);
    picker.SelectAll(true);
    check(picker.lstLinkman(), QStringLiteral("张三丰"), false);
    showCategory(picker, QStringLiteral("客户"));

    QStringList ids = picker.SelectedIDs();
    QStringList names = picker.SelectedNames();
    ASSERT_EQ(ids.size(), names.size());
    QStringList chosen;
    // Each name is joined to its id before sorting, so the test ignores the order of the result
    // but still catches a name paired with the wrong id.
    for (int i = 0; i < ids.size(); ++i)
        chosen << names.at(i) + QLatin1Char('=') + ids.at(i);
    chosen.sort();
    QStringList expected{"张三=" + zhang, "李四=" + li, "王五=" + wang};
    expected.sort();
    EXPECT_EQ(chosen, expected);
    EXPECT_FALSE(picker.btnAddLinkman()->isVisibleTo(&picker)); // no contact editor yet
}

TEST_F(LinkmanPickerTest, TheFrameKeepsIdsAndNamesParallelWhateverOrderTheLookupGives)
{
    TLinkmanEditor frame(&dm, nullptr);
    QString error;
    ASSERT_TRUE(dm.RecycleLinkman(li, error));
    const QString gone = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    const QString ids = LineList::join({wang, gone, zhang, li});
    // A passed name is only a fallback: 张三(旧名) comes back as 张三 because the contact is found,
    // while the id that matches no contact keeps the name given here.
    const QString names = LineList::join({"王五", "已删除的人", "张三(旧名)", "李四"});
    frame.SetLinkmanIDs(ids);
    frame.SetLinkmanNames(names);
    // The lookup's order (recycled contacts too), then the contact that is gone.
    const QStringList listed = pairs(frame);
    EXPECT_EQ(listed.constLast(), gone + "=已删除的人");
    // Only the last place is fixed, so the entries are compared as a sorted set.
    QStringList sorted = listed;
    sorted.sort();
    QStringList expected{li + "=李四", wang + "=王五", zhang + "=张三", gone + "=已删除的人"};
    expected.sort();
    EXPECT_EQ(sorted, expected);

    // Round trip: what the frame gives back lists the same contacts again.
    QString idsOut, namesOut;
    frame.GetLinkmanIDs(idsOut);
    frame.GetLinkmanNames(namesOut);
    // The text ends with a line break, yet splitting it must not yield an extra empty entry, or
    // the size checks in pairs would fail.
    EXPECT_TRUE(idsOut.endsWith(QLatin1String("\r\n")));
    TLinkmanEditor again(&dm, nullptr);
    again.SetLinkmanIDs(idsOut);
    again.SetLinkmanNames(namesOut);
    EXPECT_EQ(pairs(again), listed);

    // Delete takes line i out of both lists.
    const int row = int(listed.indexOf(wang + "=王五"));
    frame.lvLinkman()->setCurrentRow(row);
    frame.btnDeleteClick();
    QStringList left = listed;
    left.removeAt(row);
    EXPECT_EQ(pairs(frame), left);

    // Empty ids alone clear the frame; the names go with them without a call to SetLinkmanNames.
    frame.SetLinkmanIDs(QString());
    frame.GetLinkmanIDs(idsOut);
    frame.GetLinkmanNames(namesOut);
    EXPECT_EQ(frame.lvLinkman()->count(), 0);
    EXPECT_TRUE(idsOut.isEmpty());
    EXPECT_TRUE(namesOut.isEmpty());
}

TEST_F(LinkmanPickerTest, AddGoesThroughThePickerAndOpenThroughTheRegisteredEditor)
{
    TLinkmanEditor frame(&dm, nullptr);
    frame.SetLinkmanIDs(LineList::join({zhang}));
    frame.SetLinkmanNames(LineList::join({"张三"}));

    // btnAddClick does not return until the modal picker closes. The timer is queued beforehand so
    // that it fires inside the dialog's event loop, ticks 李四 and presses OK; without it the test
    // would wait forever.
    QTimer::singleShot(0, [&] {
        auto *picker = qobject_cast<TFmSelLinkman *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        check(picker->lstLinkman(), QStringLiteral("李四"), true);
        picker->btnOk()->click();
    });
    frame.btnAddClick();
    // 李四 now comes first, which moves 张三 to row 1, the row opened below.
    EXPECT_EQ(pairs(frame), (QStringList{li + "=李四", zhang + "=张三"}));

    // Without a contact editor double-clicking opens nothing.
    frame.OpenLinkman(1);
    // Returning true accepts the edit: the new display name must reach both the frame's row and
    // the stored contact, which is read back separately.
    SetLinkmanEditFunction([](TLinkman &linkman, QWidget *) {
        linkman.DisplayName = QStringLiteral("张三老师");
        return true;
    });
    frame.OpenLinkman(1);
    EXPECT_EQ(pairs(frame), (QStringList{li + "=李四", zhang + "=张三老师"}));
    TLinkman stored;
    dm.GetLinkman(stored, zhang);
    EXPECT_EQ(stored.DisplayName, QStringLiteral("张三老师"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}
