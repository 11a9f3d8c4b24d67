/*
 * Drives the settings dialog TFmSysSet from loading to OK or Cancel and checks what reaches
 * storage. The entry checks are tested alone through the static CheckEntries; the other tests use
 * a fixture that opens an account database and collects message boxes in a ScriptedMessageService.
 * They build a dialog on a TSysSet, call LoadSettings before editing controls found by object
 * name, and then trigger a button or its handler. Stored results are read back through a new
 * TSysSet, the shared TDM instance or the proxy and login functions, so a value that changed only
 * in the dialog does not pass. Calendar login, mail and password editing run against local test
 * servers or callbacks set on the dialog.
 */
#include "schema/AccountSchema.h"
#include "AppFolders.h"
#include "ColorDropButton.h"
#include "DEncrypt.h"
#include "account/DataFolders.h"
#include "DefaultMailAccount.h"
#include "FakeSmtpServer.h"
#include "GCalendarEndpoints.h"
#include "GCalendarTestServer.h"
#include "IniFile.h"
#include "PublicFunc.h"
#include "ScriptedMessageService.h"
#include "SysSet.h"
#include "TDM.h"
#include "TFmSysSet.h"
#include "TUniversalEmailSender.h"
#include "TestHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Shared by the table of checks and by OnlyOkStores, which expects the same text in a message box.
const QString kRulesFailure = QStringLiteral("过期事务判断规则必须选择一种判断标准");

// Baseline that passes the checks, so a case has to spoil just the field it is about. The two
// overdue rules are left at the defaults of TSysSetEntries; the cases rely on outTimeCompleteDT
// being on by default, since "one rule is enough" clears only the other one.
TSysSetEntries validEntries()
{
    TSysSetEntries e;
    e.emailRemind = true;
    e.emailAddress = QStringLiteral("me@example.com");
    e.emailServer = true;
    e.server = QStringLiteral("smtp.example.com");
    e.port = QStringLiteral("587");
    e.userName = QStringLiteral("me@example.com");
    e.password = QStringLiteral("pw");
    return e;
}

} // namespace

TEST(SysSetDialogChecks, FirstFailureInOrder)
{
    // One edit to the valid entries and the message it must produce; an empty failure means the
    // entries pass.
    struct Case
    {
        const char *name;
        std::function<void(TSysSetEntries &)> change;
        QString failure;
    };
    // A field is checked only while its own switch is on, and blanks count as empty. The port must
    // be a number from 1 up to a limit below 70000, and a bad one gives the same message as a
    // missing one. The last case breaks two things at once to pin the order: the address message
    // wins over the rules message.
    const Case cases[] = {
        {"all good", [](TSysSetEntries &) {}, QString()},
        {"address blank", [](TSysSetEntries &e) { e.emailAddress = QStringLiteral("  "); }, QStringLiteral("请输入邮件地址")},
        {"address without @", [](TSysSetEntries &e) { e.emailAddress = QStringLiteral("me.example.com"); },
         QStringLiteral("邮件地址输入错误")},
        {"reminder off ignores the address", [](TSysSetEntries &e) { e.emailRemind = false; e.emailAddress.clear(); }, QString()},
        {"server blank", [](TSysSetEntries &e) { e.server = QStringLiteral(" "); }, QStringLiteral("请输入邮件发送服务器地址")},
        {"port blank", [](TSysSetEntries &e) { e.port.clear(); }, QStringLiteral("请输入邮件发送服务器端口")},
        {"port 70000", [](TSysSetEntries &e) { e.port = QStringLiteral("70000"); }, QStringLiteral("请输入邮件发送服务器端口")},
        {"port 0", [](TSysSetEntries &e) { e.port = QStringLiteral("0"); }, QStringLiteral("请输入邮件发送服务器端口")},
        {"port text", [](TSysSetEntries &e) { e.port = QStringLiteral("smtp"); }, QStringLiteral("请输入邮件发送服务器端口")},
        {"user blank", [](TSysSetEntries &e) { e.userName.clear(); }, QStringLiteral("请输入邮件发送用户名")},
        {"password blank", [](TSysSetEntries &e) { e.password = QStringLiteral(" "); }, QStringLiteral("请输入邮件发送用户密码")},
        {"own server off ignores its fields", [](TSysSetEntries &e) { e.emailServer = false; e.server.clear(); e.port = QStringLiteral("x"); },
         QString()},
        {"no overdue rule", [](TSysSetEntries &e) { e.outTimeIntendDT = e.outTimeCompleteDT = false; }, kRulesFailure},
        {"one rule is enough", [](TSysSetEntries &e) { e.outTimeIntendDT = false; }, QString()},
        {"address checked before the rules",
         [](TSysSetEntries &e) { e.emailAddress.clear(); e.outTimeIntendDT = e.outTimeCompleteDT = false; },
         QStringLiteral("请输入邮件地址")},
    };
    for (const Case &c : cases) {
        // A new copy for each case keeps one case's edits from leaking into the next.
        TSysSetEntries e = validEntries();
        c.change(e);
        EXPECT_EQ(TFmSysSet::CheckEntries(e), c.failure) << c.name;
    }
}

// Gives a test its own account folder with open databases, a temporary share directory and a
// recorder for message boxes. The TDM object is shared by the whole process, so its database is
// closed both before and after a test.
class SysSetDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The singleton may still hold the database of an earlier test; it has to let go before
        // another account is opened.
        dm.CloseDatabase();
        const QString account = QDir(currentTestHome()).filePath(QStringLiteral("account"));
        QString error;
        // The order matters: the folder must exist before the databases are created in it, and
        // they must exist before the account is opened. A failed ASSERT here also keeps the test
        // body from running.
        ASSERT_TRUE(DataFolders::makeFolder(account));
        ASSERT_TRUE(AccountSchema::createDatabases(account, error)) << qPrintable(error);
        ASSERT_TRUE(dm.OpenDataFolder(account));
        // The old value is kept so that TearDown can put it back; the environment is shared with
        // later tests in the same process.
        m_savedShare = qgetenv("LUMARO_SHARE_DIR");
        qputenv("LUMARO_SHARE_DIR", m_share.path().toUtf8());
    }
    void TearDown() override
    {
        dm.CloseDatabase();
        // Runs before m_share is destroyed, so the variable stops naming the temporary directory
        // before that directory is deleted.
        qputenv("LUMARO_SHARE_DIR", m_savedShare);
    }

    // Finds a child by object name and type, so renaming a widget or changing its class shows up
    // here. EXPECT is used because ASSERT cannot be used in a function that returns a value; the
    // failure still logs the name that was not found.
    template <typename T>
    T *control(TFmSysSet &dialog, const char *name)
    {
        T *widget = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Runs the event loop until the dialog has put up a box.
    static bool waitForBox(const ScriptedMessageService &script)
    {
        // Events are handled in slices of up to 50 ms and the script is looked at between them, so
        // a box is noticed soon after it appears, and a missing one ends the wait after about 15
        // seconds.
        const QDeadlineTimer deadline(15000);
        while (script.requests().isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Asks the script again instead of the deadline, so a box that arrived in the last slice
        // still counts.
        return !script.requests().isEmpty();
    }

    // Writes the default account that the test mail is sent from. User name and password match
    // those given to FakeSmtpServer in TestMailReportsWhatTheServerDid; change them together.
    void configureMailAccount(quint16 port)
    {
        IniFile ini(DefaultMailAccount::FileName());
        ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
        ini.writeInteger(QStringLiteral("MailAccount"), QStringLiteral("Port"), port);
        ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("UserName"), QStringLiteral("robot@example.com"));
        // The password goes into the file scrambled, while the fake server is given the plain
        // "pw".
        ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("Password"), ScrambleText(QStringLiteral("pw")));
    }

    TDM &dm = TDM::instance();
    // Tests with several cases call clear() between them, because requests and texts add up over
    // the life of the fixture.
    ScriptedMessageService script;

private:
    // Created with the fixture, so the path exists by the time SetUp uses it, and removed when the
    // fixture is destroyed.
    QTemporaryDir m_share;
    QByteArray m_savedShare;
};

TEST_F(SysSetDialog, LoadShowsTheSettingsWithPasswordsMasked)
{
    {
        // Settings are stored through a separate object in its own scope, so the dialog's TSysSet
        // has to read them from storage.
        TSysSet stored(nullptr);
        stored.BeginUpdate();
        // Key 120 must appear as "F9" in the combo box; the OK test goes the other way, from index
        // 8 to 120.
        stored.SetNotePaperKey(120);
        stored.SetOutTimeTask(0x00AA00);
        stored.SetEmailPort(0);
        stored.SetEmailPassword(QStringLiteral("mail-secret"));
        // Row 5 of the caption grid has the built-in name in column 0 and this custom caption in
        // column 1.
        stored.SetFieldCaption(5, QStringLiteral("传真"));
        stored.EndUpdate();
    }
    TEmail email;
    email.Email = true;
    email.EmailAddress = QStringLiteral("me@example.com");
    // The mail reminder is stored through dm and not through TSysSet, so the dialog needs both
    // sources to fill its controls.
    dm.SaveEmailSetting(email);
    // Mode 2 corresponds to rbProxyServer; the OK test shows that rbSystemProxy is stored as mode
    // 1.
    SetProxyMode(2);
    SetProxyServer(QStringLiteral("proxy.local"), QStringLiteral("3128"));

    TSysSet settings(nullptr);
    TFmSysSet dialog(settings, &dm);
    dialog.LoadSettings();
    EXPECT_EQ(control<QComboBox>(dialog, "cbbNotepaperkey")->currentText(), QStringLiteral("F9"));
    EXPECT_EQ(control<ColorDropButton>(dialog, "btnOutTimeTask")->color(), 0x00AA00);
    EXPECT_EQ(control<QLineEdit>(dialog, "edtEmailPort")->text(), QString()) << "port 0 is not shown";
    EXPECT_EQ(control<QTableWidget>(dialog, "grdCaption")->item(5, 0)->text(), QStringLiteral("商务传真"));
    EXPECT_EQ(control<QTableWidget>(dialog, "grdCaption")->item(5, 1)->text(), QStringLiteral("传真"));
    EXPECT_EQ(control<QLineEdit>(dialog, "edtEmailPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QLineEdit>(dialog, "edtGooglePassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QLabel>(dialog, "lblEncryptPassword")->text(), QStringLiteral("******"));
    EXPECT_TRUE(control<QCheckBox>(dialog, "chkEmailRemind")->isChecked());
    EXPECT_TRUE(control<QLineEdit>(dialog, "edtEmailAddress")->isEnabled());
    // The address field is enabled because the reminder is on, while the server field stays
    // disabled because the stored settings never switched the own server on.
    EXPECT_FALSE(control<QLineEdit>(dialog, "edtEmailServer")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(dialog, "rbProxyServer")->isChecked());
    EXPECT_EQ(control<QLineEdit>(dialog, "edtServer")->text(), QStringLiteral("proxy.local"));
    EXPECT_TRUE(control<QLineEdit>(dialog, "edtServer")->isEnabled());
    // Choosing another proxy option must disable the server field at once, without saving or
    // reloading.
    control<QRadioButton>(dialog, "rbNoProxy")->setChecked(true);
    EXPECT_FALSE(control<QLineEdit>(dialog, "edtServer")->isEnabled());
}

TEST_F(SysSetDialog, OkStoresEverythingAndKeepsTheOwnServerWhenItIsUnticked)
{
    {
        TSysSet stored(nullptr);
        stored.BeginUpdate();
        // Stores an own server first, so there is something to lose when the box is unticked
        // later.
        stored.SetEmailServerSet(true);
        stored.SetEmailServer(QStringLiteral("smtp.example.com"));
        stored.SetEmailPort(587);
        stored.EndUpdate();
    }
    TSysSet settings(nullptr);
    TFmSysSet dialog(settings, &dm);
    dialog.LoadSettings();
    control<QComboBox>(dialog, "cbbNotepaperkey")->setCurrentIndex(8);
    control<ColorDropButton>(dialog, "btnDoing")->setColor(0x123456);
    control<QCheckBox>(dialog, "chkOutTimeIntendDT")->setChecked(false);
    control<QLineEdit>(dialog, "edtPlanning")->setText(QStringLiteral("计划中"));
    // Row 23 of the grid is the one that ends up in User4Caption.
    control<QTableWidget>(dialog, "grdCaption")->item(23, 1)->setText(QStringLiteral("生日"));
    control<QCheckBox>(dialog, "chkEmailServer")->setChecked(false);
    // setText works from code even though the box is now unticked. The typed server must be
    // dropped: smtp.example.com and port 587 stay stored, and only the switch turns off.
    control<QLineEdit>(dialog, "edtEmailServer")->setText(QStringLiteral("ignored.example.com"));
    control<QCheckBox>(dialog, "chkEmailRemind")->setChecked(true);
    // The surrounding spaces must be gone when the address is read back.
    control<QLineEdit>(dialog, "edtEmailAddress")->setText(QStringLiteral(" me@example.com "));
    control<QLineEdit>(dialog, "edtGooglePassword")->setText(QStringLiteral("cal-pw"));
    control<QRadioButton>(dialog, "rbSystemProxy")->setChecked(true);
    control<QCheckBox>(dialog, "chkAutoLoad")->setChecked(true);
    control<QSpinBox>(dialog, "edtAutoBakInterval")->setValue(30);

    // The handler is called directly instead of running the dialog modally, so the test continues
    // right after it and reads the outcome from result().
    dialog.btnOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(script.requests().isEmpty()) << qPrintable(script.texts().join(QLatin1Char('|')));

    // A second object proves that the values were stored, not just set on the instance the dialog
    // works with.
    const TSysSet again(nullptr);
    EXPECT_EQ(again.NotePaperKey(), 120);
    EXPECT_EQ(again.Doing(), 0x123456);
    EXPECT_FALSE(again.OutTimeIntendDT());
    EXPECT_TRUE(again.OutTimeCompleteDT());
    EXPECT_EQ(again.ProjectPlanning(), QStringLiteral("计划中"));
    EXPECT_EQ(again.User4Caption(), QStringLiteral("生日"));
    EXPECT_FALSE(again.EmailServerSet());
    EXPECT_EQ(again.EmailServer(), QStringLiteral("smtp.example.com"));
    EXPECT_EQ(again.EmailPort(), 587);
    EXPECT_EQ(again.GCalendarPassword(), QStringLiteral("cal-pw"));
    EXPECT_EQ(again.AutoBakInterval(), 30);
    TEmail email;
    dm.GetEmailSetting(email);
    EXPECT_TRUE(email.Email);
    EXPECT_EQ(email.EmailAddress, QStringLiteral("me@example.com"));
    EXPECT_EQ(GetProxyMode(), 1);
    EXPECT_TRUE(GetAutoLogin());
}

// 0 switches the automatic backup off; the dialog shows and keeps it like any other interval.
TEST_F(SysSetDialog, AutoBackupIntervalGoesThroughTheDialogUnchanged)
{
    // 7 * 24 * 60 is 10080. The large value also catches a spin box whose maximum is too low,
    // since QSpinBox clamps what setValue is given.
    for (const int interval : {0, 1, 60, 7 * 24 * 60}) {
        SCOPED_TRACE(interval);
        {
            TSysSet stored(nullptr);
            stored.BeginUpdate();
            // Stores a different value first: 0 when 60 is tested, otherwise 60. If OK did not
            // write the interval, the old value would remain and the check would fail.
            stored.SetAutoBakInterval(interval == 60 ? 0 : 60);
            stored.EndUpdate();
        }
        TSysSet settings(nullptr);
        TFmSysSet dialog(settings, &dm);
        dialog.LoadSettings();
        control<QSpinBox>(dialog, "edtAutoBakInterval")->setValue(interval);
        EXPECT_EQ(control<QSpinBox>(dialog, "edtAutoBakInterval")->value(), interval);
        dialog.btnOkClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const TSysSet again(nullptr);
        EXPECT_EQ(again.AutoBakInterval(), interval);

        // Loads the stored value into a second dialog, which covers the way back from storage to
        // the control.
        TSysSet reread(nullptr);
        TFmSysSet shown(reread, &dm);
        shown.LoadSettings();
        EXPECT_EQ(control<QSpinBox>(shown, "edtAutoBakInterval")->value(), interval);
    }
}

TEST_F(SysSetDialog, TheOutLookFolderIsChosenInTheDialog)
{
    TSysSet settings(nullptr);
    TFmSysSet dialog(settings, &dm);
    dialog.LoadSettings();
    auto *folder = control<QLineEdit>(dialog, "edtOutLookFolder");
    // With no folder stored, the dialog shows the default below the home path, ending in a slash.
    EXPECT_EQ(folder->text(), AppFolders::homePath(QStringLiteral("OutLook")) + QLatin1Char('/'));
    folder->setText(QStringLiteral("/tmp/日历文件"));
    dialog.btnOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A missing final slash is added on saving, so "/tmp/日历文件" is read back as "/tmp/日历文件/".
    EXPECT_EQ(TSysSet(nullptr).OutLookFolder(), QStringLiteral("/tmp/日历文件/"));
}

// Neither a failed check nor Cancel stores anything, the login options included.
TEST_F(SysSetDialog, OnlyOkStores)
{
    // Both rounds use the same storage. That works because neither may write anything, so the
    // second also starts without a settings file.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "failed check");
        script.clear();
        TSysSet settings(nullptr);
        TFmSysSet dialog(settings, &dm);
        dialog.LoadSettings();
        control<QLineEdit>(dialog, "edtPlanning")->setText(QStringLiteral("改了"));
        control<QCheckBox>(dialog, "chkAutoLoad")->setChecked(true);
        control<QCheckBox>(dialog, "chkRemPassword")->setChecked(true);
        control<QCheckBox>(dialog, "chkEmailRemind")->setChecked(true);
        // A valid address gets past the earlier check, so the overdue rules switched off below are
        // the first failure that OK finds.
        control<QLineEdit>(dialog, "edtEmailAddress")->setText(QStringLiteral("me@example.com"));
        control<QCheckBox>(dialog, "chkOutTimeIntendDT")->setChecked(false);
        control<QCheckBox>(dialog, "chkOutTimeCompleteDT")->setChecked(false);
        if (cancel) {
            control<QPushButton>(dialog, "btnCancel")->click();
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        } else {
            dialog.btnOkClick();
            EXPECT_EQ(script.texts(), QStringList{kRulesFailure});
            // The test never shows the dialog, so the second half of the condition normally
            // decides: a failed check must not accept it.
            EXPECT_TRUE(dialog.isVisible() || dialog.result() != QDialog::Accepted);
            // The typed text must survive a failed check so that the user can correct the entries
            // and press OK again.
            EXPECT_EQ(control<QLineEdit>(dialog, "edtPlanning")->text(), QStringLiteral("改了"));
        }
        // The file must not exist at all, so constructing a TSysSet and loading the dialog may not
        // create it either.
        EXPECT_FALSE(QFileInfo::exists(TSysSet::FileName()));
        EXPECT_FALSE(GetAutoLogin());
        EXPECT_FALSE(GetRememberPassword());
        TEmail email;
        dm.GetEmailSetting(email);
        EXPECT_FALSE(email.Email);
    }
}

TEST_F(SysSetDialog, TestLoginUsesTheTypedAccount)
{
    // The first three fields are what the fake login returns or fills in; shown is the box the
    // dialog must put up for them.
    struct Case
    {
        bool ok;
        QString token;
        QString error;
        QString shown;
    };
    const QString failed = QStringLiteral("登陆Google日历出错，请确认你是否设置正确了Google日历用户名和密码");
    // Success needs both a true result and a token that is not blank, so "  " is reported as a
    // failure. An error text is added on a new line after the general message; without one, the
    // general message stands alone.
    const Case cases[] = {
        {true, QStringLiteral("tok"), QString(), QStringLiteral("谷歌日历登陆成功")},
        {true, QStringLiteral("  "), QString(), failed},
        {false, QString(), QStringLiteral("无法连接到服务器：timeout"), failed + QStringLiteral("\n无法连接到服务器：timeout")},
    };
    for (const Case &c : cases) {
        script.clear();
        TSysSet settings(nullptr);
        TFmSysSet dialog(settings, &dm);
        dialog.LoadSettings();
        QStringList used;
        // Replaces the network login and records its arguments. It captures locals by reference,
        // which works because the handler calls it before btnTestLoginClick returns.
        dialog.setCalendarLogin([&](const QString &user, const QString &password, QString &token, QString *error) {
            used = {user, password};
            token = c.token;
            *error = c.error;
            return c.ok;
        });
        control<QLineEdit>(dialog, "edtGoogleUser")->setText(QStringLiteral("typed@example.com"));
        control<QLineEdit>(dialog, "edtGooglePassword")->setText(QStringLiteral("typed-pw"));
        dialog.btnTestLoginClick();
        // Nothing was saved before the click, so these values can only have come from the edit
        // fields.
        EXPECT_EQ(used, (QStringList{QStringLiteral("typed@example.com"), QStringLiteral("typed-pw")}));
        EXPECT_EQ(script.texts(), QStringList{c.shown});
    }
    EXPECT_FALSE(QFileInfo::exists(TSysSet::FileName())) << "testing stores nothing";
}

// Against a slow calendar service the dialog stays live while the login
// waits: a timer of its thread fires, and the button, disabled meanwhile,
// cannot start a second login.
TEST_F(SysSetDialog, TestLoginLeavesTheDialogLiveWhileItWaits)
{
    GCalendarTestServer server;
    server.addAccount(QStringLiteral("me@example.com"), QStringLiteral("pw"), {QStringLiteral("me@example.com")});
    server.pointClientHere(GCalendarEndpoints::FileName());
    // A 200 ms answer leaves room for many 10 ms timer ticks while the login is pending.
    server.delayMs = 200;
    TSysSet settings(nullptr);
    TFmSysSet dialog(settings, &dm);
    dialog.LoadSettings();
    auto *button = control<QPushButton>(dialog, "btnTestLogin");
    control<QLineEdit>(dialog, "edtGoogleUser")->setText(QStringLiteral("me@example.com"));
    control<QLineEdit>(dialog, "edtGooglePassword")->setText(QStringLiteral("pw"));
    QStringList order;
    QTimer ticker;
    ticker.setInterval(10);
    // Acts once, and only while the button is disabled, which is when the login is waiting.
    // Clicking a disabled button does nothing in Qt, so this second click must not reach the
    // server.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (button->isEnabled() || order.contains(QStringLiteral("tick")))
            return;
        order << QStringLiteral("tick");
        button->click();
    });
    ticker.start();
    order << QStringLiteral("click");
    // Returns only after the login has finished. A login that blocked the event loop would leave
    // "click", "answer" without the "tick" between them.
    button->click();
    order << QStringLiteral("answer");
    ticker.stop();
    EXPECT_EQ(order, (QStringList{QStringLiteral("click"), QStringLiteral("tick"), QStringLiteral("answer")}));
    // One request for two clicks shows that the second one started nothing.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("谷歌日历登陆成功")});
}

TEST_F(SysSetDialog, TestMailReportsWhatTheServerDid)
{
    // shown is compared as a prefix, because the refusal message continues with details after its
    // colon. delivered is the number of mails the server must hold afterwards.
    struct Case
    {
        const char *name;
        bool configured;
        QString address;
        QString shown;
        int delivered;
    };
    const Case cases[] = {
        {"accepted", true, QStringLiteral("me@example.com"), QStringLiteral("邮件已发送，请到邮箱查看"), 1},
        {"refused", true, QStringLiteral("nobody@example.com"), QStringLiteral("测试邮件发送失败："), 0},
        {"no default account", false, QStringLiteral("me@example.com"), DefaultMailAccount::NotConfiguredText(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        // A new server per case starts with no messages, so the count belongs to this case alone.
        FakeSmtpServer server(QStringLiteral("robot@example.com"), QStringLiteral("pw"));
        server.refuseRecipient(QStringLiteral("nobody@example.com"));
        // Removes the account written by the previous case; otherwise "no default account" would
        // still find one.
        QFile::remove(DefaultMailAccount::FileName());
        if (c.configured)
            configureMailAccount(server.port());
        TSysSet settings(nullptr);
        TFmSysSet dialog(settings, &dm);
        dialog.testMailSender().setTickInterval(5);
        dialog.LoadSettings();
        control<QCheckBox>(dialog, "chkEmailRemind")->setChecked(true);
        control<QLineEdit>(dialog, "edtEmailAddress")->setText(c.address);
        // The answer may come after this call returns, so the event loop has to run until the box
        // appears. The ASSERTs then stop the test before first() is used on an empty list.
        dialog.btnSendTestMailClick();
        ASSERT_TRUE(waitForBox(script));
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().first().startsWith(c.shown)) << qPrintable(script.texts().first());
        EXPECT_EQ(server.messages().size(), c.delivered);
        // Guards first() on the message list, which is empty in the cases that deliver nothing.
        if (c.delivered) {
            EXPECT_EQ(ReceivedMail(server.messages().first().data).header("Subject"), QStringLiteral("Lumaro时间管理测试邮件"));
        }
        EXPECT_TRUE(control<QPushButton>(dialog, "btnSendTestMail")->isEnabled());
    }
}

TEST_F(SysSetDialog, EncryptPasswordChangedOnOkOnly)
{
    dm.SetEncryptPassword(QStringLiteral("old-pw"));
    // Cancel has to come first: the OK round replaces "old-pw", which both rounds expect to be
    // current when they begin.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "ok" : "cancel");
        TSysSet settings(nullptr);
        TFmSysSet dialog(settings, &dm);
        QStringList verified;
        // Takes the place of the password prompt. It tries a wrong and a right password through
        // the dialog's own check and then hands back a new one; returning true means the user
        // confirmed it.
        dialog.setPasswordEditor([&](const std::function<bool(const QString &)> &isCurrent, QString &newPassword) {
            for (const QString &typed : {QStringLiteral("wrong"), QStringLiteral("old-pw")}) {
                if (isCurrent(typed))
                    verified << typed;
            }
            newPassword = QStringLiteral("new-pw");
            return true;
        });
        dialog.LoadSettings();
        ASSERT_TRUE(control<QPushButton>(dialog, "btnEditEncrypt")->isEnabled());
        control<QPushButton>(dialog, "btnEditEncrypt")->click();
        EXPECT_EQ(verified, QStringList{QStringLiteral("old-pw")});
        bool matched = false;
        // The return value and matched are separate: the first tells whether the check could be
        // made, the second whether the password is right.
        ASSERT_TRUE(dm.CheckEncryptPassword(QStringLiteral("old-pw"), matched));
        EXPECT_TRUE(matched) << "nothing stored before OK";
        if (ok) {
            // Calls the saving step directly; only now may the password held by the dialog replace
            // the stored one.
            ASSERT_TRUE(dialog.SaveSettings());
            ASSERT_TRUE(dm.CheckEncryptPassword(QStringLiteral("new-pw"), matched));
            EXPECT_TRUE(matched);
        } else {
            control<QPushButton>(dialog, "btnCancel")->click();
        }
    }
}
