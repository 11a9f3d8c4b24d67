/*
 * Runs the account dialogs against real files in a test home: checking input, creating, renaming,
 * moving and deleting accounts. Most tests set up an account, queue the answers the user would
 * give, call the manager and then compare three things: the account list, the folders on disk and
 * the texts that were shown. Answers have to be queued before the call that asks for them. The
 * list entry and the data files are separate state, and several tests drop one while keeping the
 * other to reach the odd cases.
 */
#include "ConsoleTestSupport.h"

#include "AccountFiles.h"
#include "AppFolders.h"
#include "PublicFunc.h"
#include "ScriptedMessageService.h"
#include "TFmManagerUser.h"
#include "TFmNewUser.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

class AccountTest : public ConsoleTest
{
protected:
    static QStringList accounts()
    {
        QStringList list;
        GetUserList(list);
        return list;
    }
    // Gives the folder the account list holds for the name, which may be spelled otherwise than
    // the path a test passed in.
    static QString folderOf(const QString &name)
    {
        QString path;
        GetUserDataPath(name, path);
        return path;
    }
    static bool hasDatabases(const QString &folder)
    {
        // The file names are appended directly, so the folder must end with a slash.
        return QFileInfo::exists(folder + QStringLiteral("Jov.mdb")) && QFileInfo::exists(folder + QStringLiteral("Attach.mdb"));
    }

    // Gives the queued answers and keeps the texts shown since the last clear(), so a test that
    // checks texts() after several steps clears it in between.
    ScriptedMessageService boxes;
    // Managers get its address, so it has to outlive them. Tests reach into its map to plant a
    // saved password or to see that it is gone.
    MemorySecretStore secrets;
};

} // namespace

TEST_F(AccountTest, NameAndFolderChecksAsATable)
{
    makeAccount(QStringLiteral("张三"));
    const QString taken = folderOf(QStringLiteral("张三"));
    const QString free = currentTestHome() + QStringLiteral("/elsewhere");
    const QString orphan = makeAccount(QStringLiteral("旧帐户"));
    // Only the list entry goes. The data files stay in the folder, which makes it the orphan of
    // the rows below.
    DeleteUserEntry(QStringLiteral("旧帐户"));
    const struct
    {
        QString name;
        QString path;
        // The name of the account being edited, or empty for a new account. It decides whether an
        // existing name or folder counts as taken: 张三 with its own folder fails as a new account
        // but passes when 张三 itself is edited.
        QString edited;
        // The exact message expected, empty where the input is accepted. The row with "../张三"
        // shows that folders are compared after resolving the path, not as text.
        QString failure;
    } cases[] = {
        {"  ", free, "", "请输入帐户名称"},
        {"新帐户", " ", "", "请输入帐户存放路径"},
        {"a/b", free, "", "帐户名称不能含有“/”、“\\”、“]”、“=”或换行，也不能以“.”开头"},
        {"a]b", free, "", "帐户名称不能含有“/”、“\\”、“]”、“=”或换行，也不能以“.”开头"},
        {"a=b", free, "", "帐户名称不能含有“/”、“\\”、“]”、“=”或换行，也不能以“.”开头"},
        {"a\nb", free, "", "帐户名称不能含有“/”、“\\”、“]”、“=”或换行，也不能以“.”开头"},
        {".hidden", free, "", "帐户名称不能含有“/”、“\\”、“]”、“=”或换行，也不能以“.”开头"},
        {"张三", free, "", "帐户[张三]已经存在"},
        {"新帐户", taken, "", "帐户目录已被帐户[张三]使用"},
        {"新帐户", taken + QStringLiteral("../张三"), "", "帐户目录已被帐户[张三]使用"},
        // Another account's files are never shared: not its folder, not a
        // folder inside it, not a folder that holds data files of an account
        // no longer listed.
        {"新帐户", taken + QStringLiteral("文件"), "", "帐户目录在帐户[张三]的目录中，请选择其他目录"},
        {"新帐户", orphan, "", "帐户目录中已有其他帐户的数据文件，请选择其他目录"},
        {"张三", orphan, "张三", "帐户目录中已有其他帐户的数据文件，请选择其他目录"},
        {"张三", taken, "张三", ""},       // editing keeps its own name and folder
        {"新帐户", free, "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFmNewUser::CheckInput(c.name, c.path, c.edited), c.failure) << c.name.toStdString();
}

TEST_F(AccountTest, ANewAccountGetsCopiesOfTheTemplatesWhichStayAsTheyWere)
{
    const QString folder = currentTestHome() + QStringLiteral("/新帐户");
    const QString templateJov = AccountFiles::templateFolder() + QStringLiteral("/Jov.mdb");
    // Read through a file object that is closed again before the account is created, so the copy
    // does not meet an open handle.
    const QByteArray before = [&] {
        QFile f(templateJov);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Without this, a template that could not be read would make the comparison at the end pass on
    // two empty arrays.
    ASSERT_FALSE(before.isEmpty());

    TFmManagerUser manager(&realData(), &secrets);
    manager.LoadAccounts();
    ASSERT_TRUE(manager.CreateAccount(QStringLiteral("新帐户"), folder));
    EXPECT_EQ(boxes.texts(), QStringList{"帐户[新帐户]已建立，密码为空。登录后可以用“修改密码”设置密码。"})
        << "the empty password is said, and nothing is refused";
    EXPECT_TRUE(hasDatabases(folder + QLatin1Char('/')));
    // In Qt's permission flags 0x0077 covers the group and other digits, so the copy may be open
    // to its owner alone.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/Jov.mdb")).permissions() & 0x0077, 0);
    EXPECT_EQ(accounts(), QStringList{"新帐户"});
    EXPECT_EQ(manager.lstUser()->count(), 1);
    QFile again(templateJov);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before);
    // The copies must also work as a database, not just exist.
    EXPECT_TRUE(realData().OpenDataFolder(folder));
}

TEST_F(AccountTest, AFolderThatHoldsDataIsReplacedOnlyWhenTheUserSaysSo)
{
    // The two rounds share one home, so they use different names and neither meets the list entry
    // or folder of the other.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        const QString name = replace ? QStringLiteral("换") : QStringLiteral("留");
        const QString folder = makeAccount(name + QStringLiteral("旧"), QStringLiteral("old"));
        // Leaves a folder with data files that no listed account claims, which is the situation
        // that brings up the question about replacing them.
        DeleteUserEntry(name + QStringLiteral("旧"));
        boxes.clear();
        boxes.answer(replace ? QMessageBox::Yes : QMessageBox::No);

        TFmManagerUser manager(&realData(), &secrets);
        // Both answers lead to an account. Yes puts the templates in place of the old files, and
        // No takes the old files over with their password.
        ASSERT_TRUE(manager.CreateAccount(name, folder));
        QStringList expected{"帐户目录下存在数据文件，是否替换？单击是替换，单击否不替换"};
        // Only the templates' password is known to be empty.
        if (replace)
            expected << QStringLiteral("帐户[%1]已建立，密码为空。登录后可以用“修改密码”设置密码。").arg(name);
        EXPECT_EQ(boxes.texts(), expected);
        ASSERT_TRUE(realData().OpenDataFolder(folder));
        bool matchesOld = false;
        // The old password tells which files are in the folder: it still matches after No and
        // fails after Yes.
        realData().CheckUserPassword(QStringLiteral("old"), matchesOld);
        EXPECT_EQ(matchesOld, !replace);
        // The next round works on another folder, so this one is closed first.
        realData().CloseDatabase();
    }
}

TEST_F(AccountTest, RenamingWithoutANewFolderOnlyChangesTheListEntry)
{
    const QString folder = makeAccount(QStringLiteral("旧名"));
    TFmManagerUser manager(&realData(), &secrets);
    manager.LoadAccounts();
    // Old name, new name, folder. As the folder is the one the account already has, no file may
    // move.
    ASSERT_TRUE(manager.EditAccount(QStringLiteral("旧名"), QStringLiteral("新名"), folder));
    EXPECT_EQ(accounts(), QStringList{"新名"});
    EXPECT_EQ(folderOf(QStringLiteral("新名")), folder);
    EXPECT_TRUE(hasDatabases(folder));
    EXPECT_EQ(manager.lstUser()->item(0)->text(), QStringLiteral("新名"));
}

TEST_F(AccountTest, ANewFolderReceivesTheAccountAndTheOldOneGoes)
{
    const QString old = makeAccount(QStringLiteral("搬家"));
    // A nested file shows that the move takes subfolders along and not just the two databases.
    QDir().mkpath(old + QStringLiteral("文件"));
    QFile attachment(old + QStringLiteral("文件/说明.txt"));
    ASSERT_TRUE(attachment.open(QIODevice::WriteOnly));
    attachment.write("x");
    // Closed so that its content is on disk before the folder is moved.
    attachment.close();
    const QString target = currentTestHome() + QStringLiteral("/新家/");

    TFmManagerUser manager(&realData(), &secrets);
    manager.LoadAccounts();
    ASSERT_TRUE(manager.EditAccount(QStringLiteral("搬家"), QStringLiteral("搬家"), target));
    EXPECT_TRUE(hasDatabases(target));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("文件/说明.txt")));
    EXPECT_FALSE(QFileInfo::exists(old));
    // The stored path and the requested one may differ in spelling, so their keys are compared
    // instead of the text.
    EXPECT_EQ(AccountFiles::folderKey(folderOf(QStringLiteral("搬家"))), AccountFiles::folderKey(target));
    EXPECT_EQ(manager.edtUserPath()->text(), folderOf(QStringLiteral("搬家")));
}

TEST_F(AccountTest, DeletingNeedsTheAccountsPasswordAndAConfirmation)
{
    const QString folder = makeAccount(QStringLiteral("删除我"), QStringLiteral("Pass"));
    // Stands for a password remembered from an earlier login. Deleting the account has to remove
    // it as well.
    secrets.secrets.insert(AccountFiles::secretKey(QStringLiteral("删除我")), QStringLiteral("Pass"));
    TFmManagerUser manager(&realData(), &secrets);
    manager.LoadAccounts();

    // A wrong password ends the attempt before the confirmation, so the error is the only text.
    answerPasswords({QStringLiteral("nope")});
    EXPECT_FALSE(manager.DeleteAccount(QStringLiteral("删除我")));
    EXPECT_EQ(boxes.texts(), QStringList{"密码错误"});

    boxes.clear();
    boxes.answer(QMessageBox::No);
    // Spaces around the password and letter case do not matter: " pass " gets past the check for
    // "Pass" and reaches the confirmation. Answering No there must leave the files in place.
    answerPasswords({QStringLiteral(" pass ")});
    EXPECT_FALSE(manager.DeleteAccount(QStringLiteral("删除我")));
    EXPECT_EQ(boxes.texts(), QStringList{"是否确认要删除[删除我]"});
    EXPECT_TRUE(hasDatabases(folder));

    boxes.answer(QMessageBox::Yes);
    answerPasswords({QStringLiteral("Pass")});
    EXPECT_TRUE(manager.DeleteAccount(QStringLiteral("删除我")));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(accounts().isEmpty() || !accounts().contains(QStringLiteral("删除我")));
    EXPECT_EQ(manager.lstUser()->count(), 0);
    EXPECT_TRUE(secrets.secrets.isEmpty());
    // One prompt per attempt, so a password accepted earlier is not remembered for the next one.
    EXPECT_EQ(passwordPrompts, (QStringList{"请输入账户密码", "请输入账户密码", "请输入账户密码"}));
}

TEST_F(AccountTest, DeletingAnAccountWhoseFolderIsGoneSaysSo)
{
    const QString folder = makeAccount(QStringLiteral("消失"));
    // The list still names the account while its folder is missing. That has to be noticed before
    // a password is asked for, as there is no database to check it against.
    QDir(folder).removeRecursively();
    TFmManagerUser manager(&realData(), &secrets);
    EXPECT_FALSE(manager.DeleteAccount(QStringLiteral("消失")));
    EXPECT_EQ(boxes.texts(), QStringList{"账户 [消失] 不存在"});
    EXPECT_TRUE(passwordPrompts.isEmpty());
}

TEST_F(AccountTest, RenamingTheLastUserKeepsItTheLastUser)
{
    const struct
    {
        const char *what;
        QString lastUser;
        QString expected;
    } cases[] = {
        {"the renamed account", QStringLiteral("Old"), QStringLiteral("New")},
        {"written in another letter case", QStringLiteral("OLD"), QStringLiteral("New")},
        {"another account", QStringLiteral("别人"), QStringLiteral("别人")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = makeAccount(QStringLiteral("Old"));
        ASSERT_TRUE(SetLastUserName(c.lastUser));
        TFmManagerUser manager(&realData(), &secrets);
        manager.LoadAccounts();
        ASSERT_TRUE(manager.EditAccount(QStringLiteral("Old"), QStringLiteral("New"), folder));
        EXPECT_EQ(GetLastUserName(), c.expected);
        // Each round creates Old again, so both the renamed entry and the folder it kept are
        // removed.
        DeleteUserEntry(QStringLiteral("New"));
        QDir(folder).removeRecursively();
    }
}

// The whole folder goes only where the suite made it, below its home folder;
// elsewhere the account takes just its own files and says what it left.
TEST_F(AccountTest, DeletingRemovesTheFolderInHomeAndOnlyTheAccountsFilesElsewhere)
{
    // A folder that is not below the home folder, for the rows named elsewhere.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString home = AppFolders::homeFolder();
    const struct
    {
        const char *what;
        // Ends with a slash, since file names are appended to it directly.
        QString folder;
        bool otherFile;
        // Whether the folder survives the deletion. Below home it goes even with a file of the
        // user in it, unless it also holds another account. Elsewhere it stays as long as
        // something of the user is left.
        bool folderKept;
    } cases[] = {
        {"in home with a file of the user", home + QStringLiteral("/Data/家里/"), true, false},
        {"elsewhere with a file of the user", outside.path() + QStringLiteral("/外面/"), true, true},
        {"elsewhere and nothing else in it", outside.path() + QStringLiteral("/空/"), false, false},
        {"in home, holding another account", home + QStringLiteral("/Data/"), true, true},
    };
    // The neighbour must outlive all four rounds. The last row deletes an account whose folder is
    // the data folder around it.
    makeAccount(QStringLiteral("邻居"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        ASSERT_TRUE(AccountFiles::copyTemplates(c.folder, false, error)) << error.toStdString();
        // The account is put together by hand from templates and a list entry, since the folder
        // has to be exactly the one of the row.
        ASSERT_TRUE(SetUserDataPath(QStringLiteral("要删的"), c.folder));
        ASSERT_TRUE(QDir().mkpath(c.folder + QStringLiteral("文件/子")));
        QFile attachment(c.folder + QStringLiteral("文件/子/a.txt"));
        ASSERT_TRUE(attachment.open(QIODevice::WriteOnly));
        attachment.close();
        const QString userFile = c.folder + QStringLiteral("我的笔记.txt");
        if (c.otherFile) {
            // The inner block closes the note before the deletion starts.
            QFile note(userFile);
            ASSERT_TRUE(note.open(QIODevice::WriteOnly));
            note.write("keep me");
        }
        boxes.clear();
        boxes.answer(QMessageBox::Yes);
        // The templates have an empty password, so an empty answer passes the check.
        answerPasswords({QString()});
        TFmManagerUser manager(&realData(), &secrets);
        manager.LoadAccounts();
        ASSERT_TRUE(manager.DeleteAccount(QStringLiteral("要删的")));

        EXPECT_FALSE(accounts().contains(QStringLiteral("要删的")));
        EXPECT_FALSE(QFileInfo::exists(c.folder + QStringLiteral("Jov.mdb")));
        EXPECT_FALSE(QFileInfo::exists(c.folder + QStringLiteral("Attach.mdb")));
        EXPECT_FALSE(QFileInfo::exists(c.folder + QStringLiteral("文件")));
        EXPECT_EQ(QFileInfo(c.folder).isDir(), c.folderKept);
        // The user's file exists afterwards only if the round made it and the folder was kept.
        EXPECT_EQ(QFileInfo::exists(userFile), c.otherFile && c.folderKept);
        QStringList expected{QStringLiteral("是否确认要删除[要删的]")};
        // A kept folder must be reported by its path, otherwise the user would not learn what was
        // left behind.
        if (c.folderKept)
            expected << QStringLiteral("帐户[要删的]的数据文件已删除，目录[%1]中还有其他文件，该目录已保留").arg(c.folder);
        EXPECT_EQ(boxes.texts(), expected);
    }
    EXPECT_TRUE(hasDatabases(folderOf(QStringLiteral("邻居"))));
}

TEST_F(AccountTest, TheFolderBrowserStartsInHomeAndTakesATypedNewFolder)
{
    const QString typed = AppFolders::homeFolder() + QStringLiteral("/新的/帐户");
    boxes.answerFolder(typed);
    // An empty name means a new account. The braces matter, because with parentheses this line
    // would declare a function.
    TFmNewUser dialog{QString()};
    dialog.btnBrowerClick();
    ASSERT_EQ(boxes.requests().size(), 1);
    EXPECT_EQ(boxes.requests()[0].caption, QStringLiteral("请选择帐户存放路径"));
    // The browser opens at the home folder while no path has been entered.
    EXPECT_EQ(boxes.requests()[0].value, AppFolders::homeFolder());
    EXPECT_EQ(dialog.edtPath()->text(), typed + QLatin1Char('/'));
    // The typed folder did not exist, so accepting it has to create it, closed to group and
    // others.
    EXPECT_TRUE(QFileInfo(typed).isDir());
    EXPECT_EQ(QFileInfo(typed).permissions() & 0x0077, 0);
}

// A new account's folder follows its name under the data folder, as long as
// the user has not picked one; a name that cannot be a folder proposes none,
// and an edited account keeps its folder.
TEST_F(AccountTest, ANewAccountsFolderIsProposedUnderTheDataFolder)
{
    const QString data = AppFolders::homePath(QStringLiteral("Data"));
    TFmNewUser dialog{QString()};
    const struct
    {
        // The steps run in order on one dialog, so they also show that a proposal is replaced or
        // cleared when the name changes. "张/三" cannot be a folder name and empties the path, and
        // "李四" then brings a new proposal.
        const char *typed;
        QString proposed;
    } steps[] = {
        {"张", data + QStringLiteral("/张/")},
        {"张三", data + QStringLiteral("/张三/")},
        {" 张三 ", data + QStringLiteral("/张三/")},
        {"张/三", QString()},
        {"李四", data + QStringLiteral("/李四/")},
        {"", QString()},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        dialog.edtName()->setText(QString::fromUtf8(step.typed));
        // setText() does not emit textEdited, which Qt keeps for typing by the user, so the signal
        // is sent by hand.
        Q_EMIT dialog.edtName()->textEdited(dialog.edtName()->text());
        EXPECT_EQ(dialog.edtPath()->text(), step.proposed);
    }
    EXPECT_EQ(AccountFiles::sampleFolder(), data + QStringLiteral("/例子帐户/"));

    const QString picked = AppFolders::homeFolder() + QStringLiteral("/别处");
    boxes.answerFolder(picked);
    // From here on the path counts as chosen by the user, and later changes of the name must leave
    // it alone.
    dialog.btnBrowerClick();
    ASSERT_EQ(dialog.edtPath()->text(), picked + QLatin1Char('/'));
    dialog.edtName()->setText(QStringLiteral("王五"));
    Q_EMIT dialog.edtName()->textEdited(dialog.edtName()->text());
    EXPECT_EQ(dialog.edtPath()->text(), picked + QLatin1Char('/')) << "a picked folder stays";

    // A dialog opened with a name edits that account, so a new name must not propose another
    // folder.
    TFmNewUser edit{QStringLiteral("旧名")};
    edit.edtPath()->setText(QStringLiteral("/旧/目录/"));
    edit.edtName()->setText(QStringLiteral("新名"));
    Q_EMIT edit.edtName()->textEdited(edit.edtName()->text());
    EXPECT_EQ(edit.edtPath()->text(), QStringLiteral("/旧/目录/"));
}
