/*
 * Checks the contact editor from its controls to the stored record, along with the value lists and
 * the web and mail addresses it uses. Most dialog tests load a TLinkman into a TFmLinkmanEdit,
 * change controls, call Store and compare the record it returns. Tests of OK and Cancel run the
 * modal dialog instead and steer it from a timer that fires inside its event loop. What the editor
 * writes to the database on the way, such as reminders and relations, is read back through the
 * data module. UrlCatcher stands in for the desktop where addresses are opened.
 */
#include "ButtonEdit.h"
#include "ContactsFixture.h"
#include "DataGrid.h"
#include "DropDownCombo.h"
#include "LinkmanContactBlock.h"
#include "LinkmanLinks.h"
#include "LinkmanValueLists.h"
#include "NullableDateEdit.h"
#include "TFmLinkmanEdit.h"
#include "TFmSelLinkman.h"
#include "TLinkmanEdit.h"
#include "TRichEditor.h"
#include "items/LineList.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

namespace {

using Field = QString TLinkman::*;

// One row for each text field of the frame: the name its control is found by, the member of the
// record, and a sample value. The round-trip test compares the number of rows with the frame's own
// list, so a new text field needs a row here too. For a fixed list the value must be one of its
// items, because a text that is not found would clear the selection.
const struct
{
    const char *name;
    Field field;
    const char *value; // for fixed lists one of their items
} kFields[] = {
    {"CompanyName", &TLinkman::CompanyName, "华为"},
    {"DepartName", &TLinkman::DepartName, "研究院"},
    {"HeadShip", &TLinkman::HeadShip, "总经理"},
    {"Degree", &TLinkman::Degree, "硕士"},
    {"TechnicalPost", &TLinkman::TechnicalPost, "工程师"},
    {"Folk", &TLinkman::Folk, "汉族"},
    {"LabelTag", &TLinkman::LabelTag, "VIP"},
    {"QQ", &TLinkman::QQ, "10001"},
    {"MSN", &TLinkman::MSN, "a@msn.cn"},
    {"Skype", &TLinkman::Skype, "zs.skype"},
    {"InternetName", &TLinkman::InternetName, "老张"},
    {"AssistantName", &TLinkman::AssistantName, "小王"},
    {"AssistantPhone", &TLinkman::AssistantPhone, "555"},
    {"ShengXiao", &TLinkman::ShengXiao, "龙"},
    {"BloodType", &TLinkman::BloodType, "AB"},
    {"Constellation", &TLinkman::Constellation, "双鱼座"},
    {"NickName", &TLinkman::NickName, "张哥"},
    {"Politics", &TLinkman::Politics, "九三学社"},
    {"Speciality", &TLinkman::Speciality, "通信"},
    {"NativePlace", &TLinkman::NativePlace, "湖南"},
    {"GraduateSchool", &TLinkman::GraduateSchool, "清华"},
    {"StrongSuit", &TLinkman::StrongSuit, "围棋"},
    {"InterestLove", &TLinkman::InterestLove, "爬山"},
    {"RememberContent", &TLinkman::RememberContent, "见过三次"},
    {"CertificateName", &TLinkman::CertificateName, "护照"},
    {"CertificateNumber", &TLinkman::CertificateNumber, "E123"},
    {"CompanyKind", &TLinkman::CompanyKind, "民营"},
    {"CompanyIndustry", &TLinkman::CompanyIndustry, "通信"},
    {"CompanyOperation", &TLinkman::CompanyOperation, "设备"},
    {"CompanyBankName", &TLinkman::CompanyBankName, "工行"},
    {"CompanyBankNumber", &TLinkman::CompanyBankNumber, "6222"},
    {"CompanyScotNumber", &TLinkman::CompanyScotNumber, "9144"},
    {"User1", &TLinkman::User1, "甲"},
    {"User2", &TLinkman::User2, "乙"},
    {"User3", &TLinkman::User3, "丙"},
    {"User4", &TLinkman::User4, "丁"},
};

// Takes line edits and combo boxes, nothing else. An editable combo accepts any text, while a
// fixed one is set through the index of the matching item, as a user would choose it.
void setControlText(QWidget *control, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(control); combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentIndex(combo->findText(text));
}

class LinkmanEditDialogTest : public ContactsFixture
{
protected:
    // Prepares a record without saving it. Tests that need the contact in the database, for
    // relations or items, save it themselves.
    TLinkman newLinkman(const QString &name)
    {
        TLinkman linkman;
        dm.InitLinkman(linkman);
        linkman.Name = name;
        return linkman;
    }
    // Call this before the modal dialog is started, since that call blocks: the timer then fires
    // in the dialog's event loop. The step is copied into the timer because the argument may be
    // gone by then. It has to close the dialog, or the blocked call would not return.
    static void whenShown(const std::function<void(TFmLinkmanEdit &)> &step)
    {
        QTimer::singleShot(0, [step] {
            auto *dialog = qobject_cast<TFmLinkmanEdit *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            step(*dialog);
        });
    }
};

// Takes the addresses the desktop is asked to open, in place of the browser
// and the mail program.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Handlers are registered for the whole process and called by the method name, so open has to
    // remain a slot. A scheme that is not listed would still go to the real desktop.
    explicit UrlCatcher(const QStringList &schemes)
        : m_schemes(schemes)
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Unregistered here so that an address opened by a later test does not reach a destroyed
    // object.
    ~UrlCatcher() override
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }

private:
    QStringList m_schemes;
};

} // namespace

TEST_F(LinkmanEditDialogTest, EveryFieldGoesFromItsControlToTheRecordAndBack)
{
    TFmLinkmanEdit dialog(&dm);
    dialog.Load(newLinkman(QStringLiteral("张三")));
    TLinkmanEdit *frame = dialog.LinkmanEdit();
    // Catches a text field added to the frame without a row in the table above, which the loop
    // would otherwise pass over.
    ASSERT_EQ(frame->textFieldNames().size(), qsizetype(std::size(kFields)));
    for (const auto &f : kFields) {
        QWidget *control = frame->fieldControl(QString::fromLatin1(f.name));
        ASSERT_NE(control, nullptr) << f.name;
        setControlText(control, QString::fromUtf8(f.value));
    }
    frame->edtName()->setText(QStringLiteral("张三丰"));
    frame->contactBlock()->edtPhone(0)->setText(QStringLiteral("139"));
    frame->RichEditor()->redtRecord()->setPlainText(QStringLiteral("备注文字"));
    QString error;
    ASSERT_TRUE(dialog.Store(error)) << error.toStdString();
    // A copy, because it is changed below and then serves as the input of the second dialog.
    TLinkman stored = dialog.linkman();
    for (const auto &f : kFields)
        EXPECT_EQ(stored.*f.field, QString::fromUtf8(f.value)) << f.name;
    EXPECT_EQ(stored.Name, QStringLiteral("张三丰"));
    EXPECT_EQ(stored.DisplayName, QStringLiteral("张三丰")); // follows the name of a new contact
    EXPECT_EQ(stored.MobilePhone, QStringLiteral("139"));
    EXPECT_EQ(stored.Content, QStringLiteral("备注文字"));
    EXPECT_GT(stored.UpdateDT, 0);

    // Shown again, every control gives the same record back.
    stored.Sex = 2;
    stored.Star = 4;
    stored.Birthday = 40000;
    stored.IsCnBirthday = true;
    stored.BirthdayRemind = true;
    stored.ImportDay = 41000;
    stored.PersonWeb = QStringLiteral("http://example.cn");
    stored.BloodType = QStringLiteral("Rh阴性"); // not in the list: kept all the same
    TFmLinkmanEdit again(&dm);
    again.Load(stored);
    ASSERT_TRUE(again.Store(error));
    const TLinkman back = again.linkman();
    // Compared with the stored record and not with the table, because the blood type was replaced
    // above.
    for (const auto &f : kFields)
        EXPECT_EQ(back.*f.field, stored.*f.field) << f.name;
    EXPECT_EQ(back.Sex, 2);
    EXPECT_EQ(back.Star, 4);
    EXPECT_DOUBLE_EQ(back.Birthday, 40000);
    EXPECT_DOUBLE_EQ(back.ImportDay, 41000);
    EXPECT_TRUE(back.IsCnBirthday);
    EXPECT_TRUE(back.BirthdayRemind);
    EXPECT_EQ(back.PersonWeb, stored.PersonWeb);
    EXPECT_EQ(back.Content, QStringLiteral("备注文字"));
    // The tolerance is in days: 1e-6 of a day is just under a tenth of a second, which allows for
    // rounding on the way through the control.
    EXPECT_NEAR(back.CreateDT, stored.CreateDT, 1e-6);
}

TEST_F(LinkmanEditDialogTest, CategoriesTimesAndUserCaptionsAreShown)
{
    const struct
    {
        // A creation time of 0 means none. It must show as an empty date and come back as 0, not
        // as the current day, while 45000.5 keeps its half day.
        const char *name;
        QStringList types;
        TDateTime createDT;
        const char *shown;
    } cases[] = {
        {"two categories", {"朋友", "同事"}, 45000.5, "朋友;同事;"},
        {"none, no creation time", {}, 0, ""},
    };
    for (const auto &c : cases) {
        TLinkman linkman = newLinkman(QStringLiteral("李四"));
        linkman.TypeName = LineList::join(c.types);
        linkman.CreateDT = c.createDT;
        TFmLinkmanEdit dialog(&dm);
        dialog.Load(linkman);
        // Each category is shown with a semicolon after it, the last one included.
        EXPECT_EQ(dialog.btnLinkmanType()->text(), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(dialog.deCreateDate()->isEmpty(), c.createDT <= 0) << c.name;
        EXPECT_EQ(dialog.LinkmanEdit()->lblUser(0)->text(), QStringLiteral("自定义字段1")) << c.name;
        QString error;
        ASSERT_TRUE(dialog.Store(error));
        EXPECT_DOUBLE_EQ(dialog.linkman().CreateDT, c.createDT) << c.name;
        EXPECT_EQ(dialog.linkman().TypeName, linkman.TypeName) << c.name;
    }
}

TEST_F(LinkmanEditDialogTest, Mk66ItemsAreStoredOnlyOnceTheirPageWasOpened)
{
    TLinkman linkman = newLinkman(QStringLiteral("王五"));
    QString error;
    ASSERT_TRUE(dm.SaveLinkman(linkman, error));
    {
        TFmLinkmanEdit dialog(&dm);
        dialog.Load(linkman);
        ASSERT_TRUE(dialog.Store(error));
        TDynMk66 items;
        dm.GetMk66s(items, linkman.LinkmanID);
        EXPECT_TRUE(items.isEmpty());
    }
    TFmLinkmanEdit dialog(&dm);
    dialog.Load(linkman);
    // Opening the page is what brings up the item rows, and from then on Store saves them.
    dialog.LinkmanEdit()->pgcBar()->setCurrentIndex(2);
    GridModel *family = dialog.LinkmanEdit()->mk66Grid(1)->model();
    EXPECT_EQ(family->recordCount(), 24 + 1); // and the new-item row
    // Typed into the new-item row in place, as the grid's editor does it.
    EXPECT_TRUE(family->setData(family->indexOfRecord(24, family->columnIndex(QStringLiteral("MkName"))),
                                QStringLiteral("宠物")));
    EXPECT_EQ(family->recordCount(), 26);
    EXPECT_TRUE(family->setData(family->indexOfRecord(24, family->columnIndex(QStringLiteral("MkValue"))),
                                QStringLiteral("猫")));
    EXPECT_EQ(family->recordCount(), 26);
    // Keys are not offered for editing.
    EXPECT_FALSE(family->flags(family->indexOfRecord(0, family->columnIndex(QStringLiteral("MkID"))))
                 & Qt::ItemIsEditable);
    ASSERT_TRUE(dialog.Store(error));
    TDynMk66 items;
    dm.GetMk66s(items, linkman.LinkmanID);
    // The 20 personal and 24 family rows and the added one make 45, which leaves 16 for the other
    // kinds. The empty new-item rows are not stored.
    ASSERT_EQ(items.size(), 61);
    const auto added = std::find_if(items.cbegin(), items.cend(), [](const TMk66 &i) { return i.MkName == "宠物"; });
    // Stops here if the item is missing, since the iterator is dereferenced below.
    ASSERT_NE(added, items.cend());
    EXPECT_FALSE(added->MkID.isEmpty());
    EXPECT_EQ(added->MkType, 1);
    // The order runs on across the grids and starts at 1: 20 + 24 + 1 = 45.
    EXPECT_EQ(added->OrderIndex, 45); // after 20 personal and 24 family rows
    EXPECT_EQ(added->MkValue, QStringLiteral("猫"));
}

TEST_F(LinkmanEditDialogTest, RemovingARelationTakesItOffTheLists)
{
    TLinkman zhang = newLinkman(QStringLiteral("张三"));
    TLinkman li = newLinkman(QStringLiteral("李四"));
    QString error;
    ASSERT_TRUE(dm.SaveLinkman(zhang, error));
    ASSERT_TRUE(dm.SaveLinkman(li, error));
    // A relation is kept on both contacts, so it takes two calls, one in each direction.
    ASSERT_TRUE(dm.AddLinkmanCircle(zhang.LinkmanID, li.LinkmanID, li.Name, error));
    ASSERT_TRUE(dm.AddLinkmanCircle(li.LinkmanID, zhang.LinkmanID, zhang.Name, error));
    // Set by hand because the record in memory was not read again after the relation was written.
    zhang.LinkmanCircleID = LineList::join({li.LinkmanID});
    zhang.LinkmanCircleName = LineList::join({li.Name});

    TFmLinkmanEdit dialog(&dm);
    dialog.Load(zhang);
    QListWidget *circle = dialog.LinkmanEdit()->lvLinkmanCircle();
    ASSERT_EQ(circle->count(), 1);
    EXPECT_EQ(circle->item(0)->text(), QStringLiteral("李四"));
    // The delete button works on the current row, so one has to be chosen first.
    circle->setCurrentRow(0);
    dialog.LinkmanEdit()->btnDelLinkmanClick();
    EXPECT_EQ(circle->count(), 0);
    ASSERT_TRUE(dialog.Store(error));
    EXPECT_TRUE(dialog.linkman().LinkmanCircleID.isEmpty());
}

TEST_F(LinkmanEditDialogTest, PickingRelationsLeavesTheContactItselfOut)
{
    TLinkman zhang = newLinkman(QStringLiteral("张三"));
    TLinkman li = newLinkman(QStringLiteral("李四"));
    QString error;
    ASSERT_TRUE(dm.SaveLinkman(zhang, error));
    ASSERT_TRUE(dm.SaveLinkman(li, error));
    TFmLinkmanEdit dialog(&dm);
    dialog.Load(zhang);
    // Scheduled before the button is clicked, because the click opens the picker and blocks until
    // it is closed.
    QTimer::singleShot(0, [] {
        auto *picker = qobject_cast<TFmSelLinkman *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        // All rows are ticked, so if the picker offered the contact itself, it would turn up in
        // the list below next to 李四.
        for (int i = 0; i < picker->lstLinkman()->count(); ++i)
            picker->lstLinkman()->item(i)->setCheckState(Qt::Checked);
        picker->accept();
    });
    dialog.LinkmanEdit()->btnSelLinkmanClick();
    QListWidget *circle = dialog.LinkmanEdit()->lvLinkmanCircle();
    ASSERT_EQ(circle->count(), 1);
    EXPECT_EQ(circle->item(0)->text(), QStringLiteral("李四"));
    ASSERT_TRUE(dialog.Store(error));
    EXPECT_EQ(LineList::split(dialog.linkman().LinkmanCircleID), QStringList{li.LinkmanID});
}

TEST_F(LinkmanEditDialogTest, CancelKeepsTheCallersRecordAndEmptyFieldsAreAccepted)
{
    TLinkman linkman = newLinkman(QStringLiteral("赵六"));
    whenShown([](TFmLinkmanEdit &dialog) {
        dialog.LinkmanEdit()->edtName()->setText(QStringLiteral("改名"));
        dialog.reject();
    });
    // The record is passed by reference, but the changed name must not reach it after Cancel.
    EXPECT_FALSE(ExecuteLinkmanEditDialog(linkman));
    EXPECT_EQ(linkman.Name, QStringLiteral("赵六"));

    // An empty name is no reason to refuse OK: the dialog closes and the caller's record takes the
    // empty value.
    whenShown([](TFmLinkmanEdit &dialog) {
        dialog.LinkmanEdit()->edtName()->clear();
        dialog.accept();
    });
    EXPECT_TRUE(ExecuteLinkmanEditDialog(linkman));
    EXPECT_TRUE(linkman.Name.isEmpty());
}

// The reminder and the relation writes belong to the editor: OK keeps them,
// Cancel undoes them.
TEST_F(LinkmanEditDialogTest, ReminderAndRelationWritesLastOnlyWithOk)
{
    // Both passes run on the same account, with OK first. Contacts are created anew each time, so
    // a relation removed in one pass does not affect the other.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TLinkman zhang = newLinkman(QStringLiteral("张三"));
        TLinkman li = newLinkman(QStringLiteral("李四"));
        QString error;
        ASSERT_TRUE(dm.SaveLinkman(zhang, error));
        ASSERT_TRUE(dm.SaveLinkman(li, error));
        ASSERT_TRUE(dm.AddLinkmanCircle(zhang.LinkmanID, li.LinkmanID, li.Name, error));
        ASSERT_TRUE(dm.AddLinkmanCircle(li.LinkmanID, zhang.LinkmanID, zhang.Name, error));
        const QString zhangId = zhang.LinkmanID;
        // Read again so that the record carries the relation just written. The id is kept in a
        // variable of its own because the record is the output of this call.
        dm.GetLinkman(zhang, zhangId);

        whenShown([ok](TFmLinkmanEdit &dialog) {
            // Two timers are nested here: this one is set inside the editor's event loop and fires
            // in that of the reminder dialog, which the next line opens. The order matters,
            // because trigger blocks until the reminder dialog is closed.
            chooseDailyReminderWhenShown();
            dialog.LinkmanEdit()->btnRemind()->buttonAction()->trigger();
            EXPECT_EQ(dialog.LinkmanEdit()->btnRemind()->text(), QStringLiteral("天天提醒"));
            dialog.LinkmanEdit()->lvLinkmanCircle()->setCurrentRow(0);
            dialog.LinkmanEdit()->btnDelLinkmanClick();
            if (ok)
                dialog.accept();
            else
                dialog.reject();
        });
        // The original stays as loaded; the copy receives what the dialog returns.
        TLinkman edited = zhang;
        EXPECT_EQ(ExecuteLinkmanEditDialog(edited), ok);

        TDynDayRemind reminds;
        dm.GetDayReminds(reminds, true);
        // The reminder was created while the editor was still open, so a count of 0 after Cancel
        // shows that it was taken back.
        EXPECT_EQ(reminds.size(), ok ? 1 : 0);
        EXPECT_EQ(edited.RemindType, ok ? RemindType::kDay : RemindType::kNone);
        if (ok) {
            EXPECT_EQ(edited.RemindID, reminds.first().RemindID);
        }
        TLinkman other;
        dm.GetLinkman(other, li.LinkmanID);
        // Looks at the relation from the other contact's side: after OK 李四 no longer lists 张三, and
        // after Cancel the entry is there again.
        EXPECT_EQ(LineList::split(other.LinkmanCircleID).contains(zhang.LinkmanID), !ok);
        // The next pass counts all day reminders again, so one left over from OK would break the 0
        // expected for Cancel.
        for (const TDayRemind &remind : std::as_const(reminds))
            ASSERT_TRUE(dm.DeleteDayRemind(remind.RemindID, error)) << error.toStdString();
    }
}

TEST_F(LinkmanEditDialogTest, FailedMk66SaveFailsTheOkStep)
{
    TLinkman linkman = newLinkman(QStringLiteral("王五"));
    QString error;
    ASSERT_TRUE(dm.SaveLinkman(linkman, error));
    // The trigger refuses each insert into the item table. It is temporary and ends with the
    // connection, so the account of the next test is not affected.
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral(
        "CREATE TEMP TRIGGER fail_mk66 BEFORE INSERT ON main.MK66 BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END")));
    TFmLinkmanEdit dialog(&dm);
    dialog.Load(linkman);
    // Without opening the page there would be no items to write, and Store would not run into the
    // trigger.
    dialog.LinkmanEdit()->pgcBar()->setCurrentIndex(2);
    EXPECT_FALSE(dialog.Store(error));
    EXPECT_TRUE(error.contains(QStringLiteral("写入被拒绝"))) << error.toStdString();
    // Store alone reports through its error text; accept runs the same step, turns the failure
    // into a message box and keeps the dialog from being accepted. Hence exactly one box after
    // both calls.
    dialog.accept();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("写入被拒绝")));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(LinkmanEditDialogTest, SexOutsideTheCaptionsShowsEmpty)
{
    const struct
    {
        quint8 sex;
        const char *shown;
    } cases[] = {{0, ""}, {1, "男"}, {2, "女"}, {3, ""}, {200, ""}};
    // Captions exist for 1 and 2 alone. Other values of the byte, up to 200 here, must show as
    // empty and not pick a wrong item.
    for (const auto &c : cases) {
        TLinkman linkman = newLinkman(QStringLiteral("性别"));
        linkman.Sex = c.sex;
        TFmLinkmanEdit dialog(&dm);
        dialog.Load(linkman);
        // Cast to int so that a failure prints a number; a quint8 would be printed as a character.
        EXPECT_EQ(dialog.LinkmanEdit()->cbbSex()->currentText(), QString::fromUtf8(c.shown)) << int(c.sex);
    }
}

TEST(LinkmanValueListsTest, EthnicGroupsAndPartiesAreSpelledRight)
{
    const QStringList folk = LinkmanValueLists::formItems(LinkmanValueLists::Stored::Folk);
    EXPECT_EQ(folk.size(), 56);
    // Putting the list into a set removes repeats, so the same size means that no group is listed
    // twice.
    EXPECT_EQ(QSet<QString>(folk.cbegin(), folk.cend()).size(), 56);
    for (const char *right : {"傈僳族", "鄂伦春族"})
        EXPECT_TRUE(folk.contains(QString::fromUtf8(right))) << right;
    // These differ from the right spellings in one character, which is easy to overlook when the
    // list is edited.
    for (const char *wrong : {"僳僳族", "额伦春族"})
        EXPECT_FALSE(folk.contains(QString::fromUtf8(wrong))) << wrong;
    const QStringList politics = LinkmanValueLists::formItems(LinkmanValueLists::Stored::Politics);
    EXPECT_TRUE(politics.contains(QStringLiteral("台湾民主自治同盟")));
    EXPECT_FALSE(politics.contains(QStringLiteral("台湾民主自制同盟")));
}

TEST(LinkmanLinksTest, PersonWebOpensOnlyHttpAddresses)
{
    // A text without a scheme gets http, and other schemes are refused. In "localhost:8080/crm"
    // the part before the colon looks like a scheme but has to be read as host and port. Scheme
    // and host come out in lower case, and characters outside ASCII are percent-encoded as UTF-8,
    // so 主页 becomes %E4%B8%BB%E9%A1%B5.
    const struct
    {
        const char *typed, *opened; // "" when nothing is opened
    } cases[] = {
        {"www.example.cn", "http://www.example.cn"},
        {"example.cn/主页", "http://example.cn/%E4%B8%BB%E9%A1%B5"},
        {"https://example.cn/a?b=1", "https://example.cn/a?b=1"},
        {"HTTP://Example.cn", "http://example.cn"},
        {"  ", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.cn", ""},
        {"javascript:alert(1)", ""},
        {"mailto:a@b.cn", ""},
        {"smb://server/share", ""},
        {"/usr/bin/xterm", ""},
        {"localhost:8080/crm", "http://localhost:8080/crm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinkmanLinks::personWebUrl(QString::fromUtf8(c.typed)).toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.opened))
            << c.typed;
}

TEST(LinkmanLinksTest, MailtoTakesCheckedAddressesEncodedAndJoined)
{
    const struct
    {
        const char *typed, *mailto; // "" when nothing is opened
    } cases[] = {
        {"zs@example.cn", "mailto:zs@example.cn"},
        {"zs@example.cn; ls@example.cn", "mailto:zs@example.cn,ls@example.cn"},
        {"张三@例子.中国", "mailto:%E5%BC%A0%E4%B8%89@%E4%BE%8B%E5%AD%90.%E4%B8%AD%E5%9B%BD"},
        {"a+b%c@example.cn", "mailto:a%2Bb%25c@example.cn"},
        {"zs@example.cn?subject=x", ""},
        {"zs@example.cn&cc=x@y.cn", ""},
        {"z s@example.cn", ""},
        {"zs@exa\tmple.cn", ""},
        {"zs\n@example.cn", ""},
        {"no-at-sign", ""},
        {"a@b@c", ""},
        {"bad?@x.cn, ok@x.cn", "mailto:ok@x.cn"},
        {"", ""},
    };
    for (const auto &c : cases) {
        const QUrl url = LinkmanLinks::mailtoUrl(LinkmanLinks::splitMailAddresses(QString::fromUtf8(c.typed)));
        EXPECT_EQ(QString::fromLatin1(url.toEncoded()), QString::fromUtf8(c.mailto)) << c.typed;
    }
}

// The buttons hand only the checked addresses to the desktop.
TEST_F(LinkmanEditDialogTest, WebAndMailButtonsOpenOnlyCheckedAddresses)
{
    // Created before the first click. The file scheme is caught too, so if a refused address were
    // opened after all, it would be counted here instead of reaching the desktop.
    UrlCatcher desktop({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                        QStringLiteral("file")});
    TLinkman linkman = newLinkman(QStringLiteral("张三"));
    linkman.PersonWeb = QStringLiteral("example.cn");
    linkman.PersonEmail = QStringLiteral("zs@example.cn; ls@example.cn");
    TFmLinkmanEdit dialog(&dm);
    dialog.Load(linkman);
    dialog.LinkmanEdit()->btnPersonWeb()->buttonAction()->trigger();
    dialog.LinkmanEdit()->contactBlock()->btnEmail()->buttonAction()->trigger();
    // From here on both buttons hold addresses that must be refused, typed into the controls after
    // loading.
    dialog.LinkmanEdit()->btnPersonWeb()->setText(QStringLiteral("file:///etc/passwd"));
    dialog.LinkmanEdit()->btnPersonWeb()->buttonAction()->trigger();
    dialog.LinkmanEdit()->contactBlock()->btnEmail()->setText(QStringLiteral("a@b.cn?attach=/etc/passwd"));
    dialog.LinkmanEdit()->contactBlock()->btnEmail()->buttonAction()->trigger();
    // Four clicks, two openings: the last two must not have added anything.
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened.at(0), QUrl(QStringLiteral("http://example.cn")));
    EXPECT_EQ(desktop.opened.at(1).toEncoded(), QByteArrayLiteral("mailto:zs@example.cn,ls@example.cn"));
}

#include "LinkmanEditDialogTest.moc"
