/*
 * Runs the login dialog against accounts created for each test, with message boxes recorded and
 * passwords kept in a memory store, so no test waits for a user. A test makes accounts and writes
 * settings first, then constructs the dialog and calls PrepareLogin, which reads those settings
 * and may log in by itself. Otherwise the test fills the password box and calls ImgOkClick.
 * Results are read from the dialog, the recorded boxes, the store and the shared database object,
 * which has to be closed before another login in the same test.
 */
#include "ConsoleTestSupport.h"

#include "AccountFiles.h"
#include "IniFile.h"
#include "PublicFunc.h"
#include "ScriptedMessageService.h"
#include "TFmLoginSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Both members live for one test, so recorded boxes and stored passwords never carry over to
// another test, though they do between the cases of one table.
class LoginTest : public ConsoleTest
{
protected:
    ScriptedMessageService boxes;
    MemorySecretStore secrets;
};

} // namespace

TEST_F(LoginTest, OnePressOfLoginAsATable)
{
    // In the automatic rows nothing is typed, so the outcome depends on the store alone. With
    // "New" as the account's password and "Old" in the store, the login tries "Old" and ends in
    // one error box. Without a store the same thing happens even if the kept password would have
    // been right.
    const struct
    {
        const char *label;
        const char *stored;   // the account's password
        const char *typed;    // typed into the box before the press (nullptr: nothing typed)
        bool remember;        // [UserOperation] RememberPassword
        const char *kept;     // what the secret store holds for the account (nullptr: nothing)
        bool withSecretStore;
        bool autoLogin;
        bool accepted;
        // Expected box texts in the order shown; an empty list means that no box may appear.
        QStringList boxes;
    } cases[] = {
        {"wrong password", "abc", "abd", false, nullptr, true, false, false, {"密码错误"}},
        {"letter case and blanks do not count", "Secret", "  sECRET ", false, nullptr, true, false, true, {}},
        {"remembered password logs in by itself", "Secret", nullptr, true, "Secret", true, true, true, {}},
        {"a changed password beats the remembered one", "New", nullptr, true, "Old", true, true, false, {"密码错误"}},
        {"no secret store: nothing remembered", "Secret", nullptr, true, "Secret", false, true, false, {"密码错误"}},
        {"the sample account's empty password", "", "", false, nullptr, true, false, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Boxes and stored passwords are shared by the whole table, so leftovers of one row would
        // change the result of the next.
        boxes.clear();
        secrets.secrets.clear();
        // The first eight characters of the label name the account: "wrong pa", "letter c",
        // "remember" and so on. They differ from row to row, so each row gets its own account; a
        // new label must keep it that way.
        const QString name = QString::fromUtf8(c.label).left(8);
        makeAccount(name, QString::fromUtf8(c.stored));
        // These three settings have to be written before PrepareLogin, which takes the account,
        // the remember box and the automatic login from them.
        SetLastUserName(name);
        SetRememberPassword(c.remember);
        SetAutoLogin(c.autoLogin);
        if (c.kept)
            secrets.secrets.insert(AccountFiles::secretKey(name), QString::fromUtf8(c.kept));

        TFmLoginSystem dialog(&realData(), c.withSecretStore ? &secrets : nullptr);
        dialog.PrepareLogin();
        EXPECT_EQ(dialog.cbbUser()->currentText(), name);
        EXPECT_EQ(dialog.chkRemPassword()->isEnabled(), c.withSecretStore);
        // The note has text exactly when there is no store, the same condition that disables the
        // remember box.
        EXPECT_EQ(dialog.secretStoreNote()->text().isEmpty(), c.withSecretStore);
        // With automatic login PrepareLogin has already made the attempt; a press here would be a
        // second one and could add another box.
        if (!c.autoLogin) {
            dialog.edtPassword()->setText(QString::fromUtf8(c.typed));
            dialog.ImgOkClick();
        }
        EXPECT_EQ(dialog.isAccepted(), c.accepted);
        // Acceptance and an open database go together: a refused login must not leave the account
        // connected.
        EXPECT_EQ(realData().IsConnected(), c.accepted);
        EXPECT_EQ(boxes.texts(), c.boxes);
        if (c.accepted) {
            EXPECT_EQ(GetLastUserName(), name);
        }
        // The data object is shared, so an account left open would make the IsConnected check of
        // the next row meaningless.
        realData().CloseDatabase();
    }
}

TEST_F(LoginTest, TheFourthPressEndsTheDialogEvenWithTheRightPassword)
{
    makeAccount(QStringLiteral("王五"), QStringLiteral("right"));
    SetLastUserName(QStringLiteral("王五"));
    TFmLoginSystem dialog(&realData(), &secrets);
    dialog.PrepareLogin();
    // Three wrong presses use up the limit, each with its own error box.
    for (int i = 0; i < 3; ++i) {
        dialog.edtPassword()->setText(QStringLiteral("wrong"));
        dialog.ImgOkClick();
    }
    dialog.edtPassword()->setText(QStringLiteral("right"));
    // The fourth press is refused for the count alone: the password is right, yet the closing
    // message appears and nothing is connected.
    dialog.ImgOkClick();

    EXPECT_EQ(boxes.texts(), (QStringList{"密码错误", "密码错误", "密码错误",
                                          "你的登录次数大于3次，为保护系统免受非法使用，系统将关闭！"}));
    EXPECT_FALSE(dialog.isAccepted());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(realData().IsConnected());
}

TEST_F(LoginTest, AnAccountWhoseFolderIsGoneFailsWithoutCountingAnAttempt)
{
    const QString folder = makeAccount(QStringLiteral("李四"));
    // Removed after the account is registered, so the name can still be chosen while its database
    // cannot be opened.
    QDir(folder).removeRecursively();
    SetLastUserName(QStringLiteral("李四"));
    TFmLoginSystem dialog(&realData(), &secrets);
    dialog.PrepareLogin();
    dialog.ImgOkClick();
    EXPECT_EQ(boxes.texts(), QStringList{"连接数据库失败，请确认帐户[李四]是否存在"});
    // A failed connection says nothing about the password, so it does not use up one of the three
    // tries.
    EXPECT_EQ(dialog.attempts(), 0);
    EXPECT_FALSE(dialog.isAccepted());
}

TEST_F(LoginTest, RememberingFollowsTheBoxAndNothingIsEverWrittenToASettingsFile)
{
    makeAccount(QStringLiteral("赵六"), QStringLiteral("pw-1"));
    SetLastUserName(QStringLiteral("赵六"));
    const QString key = AccountFiles::secretKey(QStringLiteral("赵六"));
    {
        // The inner scope destroys this dialog before the store and the settings files are
        // examined.
        TFmLoginSystem dialog(&realData(), &secrets);
        dialog.PrepareLogin();
        dialog.chkRemPassword()->setChecked(true);
        dialog.edtPassword()->setText(QStringLiteral("pw-1"));
        dialog.ImgOkClick();
        ASSERT_TRUE(dialog.isAccepted());
    }
    EXPECT_EQ(secrets.secrets.value(key), QStringLiteral("pw-1"));
    EXPECT_TRUE(GetRememberPassword());
    // Both files are searched as raw bytes, so the password would be found under any section or
    // key.
    for (const char *file : {"Config/LastCondition.ini", "Config/UserConfig.ini"}) {
        QFile ini(currentTestHome() + QLatin1Char('/') + QLatin1String(file));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_FALSE(ini.readAll().contains("pw-1")) << file;
    }
    realData().CloseDatabase();

    TFmLoginSystem again(&realData(), &secrets);
    again.PrepareLogin();
    // Filled from the store by PrepareLogin. Automatic login was not turned on, so the dialog
    // still waits for a press.
    EXPECT_EQ(again.edtPassword()->text(), QStringLiteral("pw-1"));
    // Clearing the box takes effect with the login: the filled-in password still gets the user in,
    // and afterwards both the stored password and the setting are gone.
    again.chkRemPassword()->setChecked(false);
    again.ImgOkClick();
    ASSERT_TRUE(again.isAccepted());
    EXPECT_FALSE(secrets.secrets.contains(key));
    EXPECT_FALSE(GetRememberPassword());
}

// After "管理帐户..." the list is rebuilt; an account made there is the one
// chosen, so that its password can be typed at once; when none was made
// nothing is chosen and "登录" asks for one.
TEST_F(LoginTest, ChoosingManageAccountsRebuildsTheListAndChoosesTheAccountJustMade)
{
    makeAccount(QStringLiteral("甲"));
    SetLastUserName(QStringLiteral("甲"));
    // The second case builds on the first: 乙 already exists by then, so both expect the same three
    // entries. Entry 0 is the manage line, which puts 甲 at 1 and the new 乙 at 2; -1 means that
    // nothing is chosen.
    const struct
    {
        const char *label;
        const char *made;
        int chosen;
        QStringList boxes;
    } cases[] = {
        {"one made", "乙", 2, {}},
        {"none made", nullptr, -1, {"请选择帐户"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        boxes.clear();
        TFmLoginSystem dialog(&realData(), &secrets);
        // Takes the place of the account manager window and has to be set before entry 0 is
        // chosen. Giving a name a data path is enough to make it an account in the list.
        dialog.setManagerRunner([&c](QWidget *) {
            if (c.made)
                SetUserDataPath(QString::fromUtf8(c.made), currentTestHome());
        });
        dialog.PrepareLogin();
        // Called directly with the index of the manage line, as if the user had picked it.
        dialog.cbbUserChange(0);

        QStringList entries;
        for (int i = 0; i < dialog.cbbUser()->count(); ++i)
            entries << dialog.cbbUser()->itemText(i);
        EXPECT_EQ(entries, (QStringList{"管理帐户...", "甲", "乙"}));
        EXPECT_EQ(dialog.cbbUser()->currentIndex(), c.chosen);
        if (c.chosen < 0) {
            dialog.ImgOkClick();
            EXPECT_EQ(boxes.texts(), c.boxes);
        }
    }
}

// "例子帐户密码为空" speaks of the sample account only: it shows while that
// account is chosen and for no other.
TEST_F(LoginTest, TheSampleAccountNoteShowsOnlyForTheSampleAccount)
{
    makeAccount(QStringLiteral("例子帐户"));
    makeAccount(QStringLiteral("工作"), QStringLiteral("pw"));
    // Without choose the last user decides; with it the later choice must win, in both directions.
    const struct
    {
        const char *last;
        const char *choose;
        bool shown;
    } cases[] = {
        {"例子帐户", nullptr, true},
        {"工作", nullptr, false},
        {"例子帐户", "工作", false},
        {"工作", "例子帐户", true},
    };
    for (const auto &c : cases) {
        // Starting with a std::string makes the plus signs join text; two plain char pointers
        // could not be added.
        SCOPED_TRACE(std::string(c.last) + " / " + (c.choose ? c.choose : "-"));
        SetLastUserName(QString::fromUtf8(c.last));
        TFmLoginSystem dialog(&realData(), &secrets);
        dialog.PrepareLogin();
        // isVisible is false for any child of a hidden window, so the dialog must be shown for the
        // check to mean anything.
        dialog.show();
        if (c.choose)
            dialog.cbbUser()->setCurrentIndex(dialog.cbbUser()->findText(QString::fromUtf8(c.choose)));
        const QLabel *note = dialog.findChild<QLabel *>(QStringLiteral("lblSampleNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), QStringLiteral("例子帐户密码为空"));
        EXPECT_EQ(note->isVisible(), c.shown);
    }
}

TEST_F(LoginTest, AFirstStartMakesTheSampleAccountWithAnEmptyPassword)
{
    QString error;
    ASSERT_TRUE(AccountFiles::ensureSampleAccount(error)) << error.toStdString();
    QStringList accounts;
    GetUserList(accounts);
    EXPECT_EQ(accounts, QStringList{"例子帐户"});
    EXPECT_TRUE(realData().DataFilesExist(AccountFiles::sampleFolder()));

    // With an empty password there is nothing to type or to remember, so PrepareLogin alone gets
    // in, without a box.
    SetAutoLogin(true);
    TFmLoginSystem dialog(&realData(), &secrets);
    dialog.PrepareLogin();
    EXPECT_TRUE(dialog.isAccepted());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(LoginTest, TheBoxesOfAnAutomaticLoginAreCentredOnTheScreenLikeTheWindow)
{
    // No account chosen: the box comes while the login window is not shown yet,
    // and is placed over its owner.
    IniFile(SettingsFilePath(QString())).writeBool(QStringLiteral("UserOperation"), QStringLiteral("AutoLogin"), true);
    // No account of this name is made in this test, so the list has nothing to choose and the
    // automatic attempt stops at the request for an account.
    SetLastUserName(QStringLiteral("张三"));
    TFmLoginSystem dialog(&realData(), &secrets);
    dialog.PrepareLogin();
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("请选择帐户")});
    ASSERT_EQ(boxes.requests().first().owner, &dialog);
    // Still hidden, so the geometry checked below was set before the first show, in time for a box
    // placed over its owner.
    EXPECT_FALSE(dialog.isVisible());
    const QRect owner = dialog.frameGeometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of tolerance, because halving an odd width or height in whole pixels can shift a
    // centre by one.
    EXPECT_LE(std::abs(owner.center().x() - available.center().x()), 1);
    EXPECT_LE(std::abs(owner.center().y() - available.center().y()), 1);
}
