#include "DataFixture.h"

#include "account/DataFolders.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const QString kFiles = QStringLiteral("文件");

int modeOf(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

QString homePath(const QString &relative)
{
    return QDir(currentTestHome()).filePath(relative);
}

} // namespace

class MoveDataFolderTest : public DataFixture
{
protected:
    // The open account gets a committed row and an attachment file.
    void SetUp() override
    {
        DataFixture::SetUp();
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO Await (AwaitID, Title) VALUES (?, ?)"),
                                        {QStringLiteral("{A}"), QStringLiteral("搬家")}));
        writeFile(folder + kFiles + QStringLiteral("/sub/附件.txt"), "attachment");
    }

    // The old account is exactly as before: opens, row and attachment there.
    void expectOldIntact()
    {
        EXPECT_EQ(readFile(folder + kFiles + QStringLiteral("/sub/附件.txt")), QByteArray("attachment"));
        reopen(folder);
        EXPECT_EQ(value(QStringLiteral("SELECT Title FROM Await WHERE AwaitID = ?"), {QStringLiteral("{A}")}),
                  QStringLiteral("搬家"));
    }
};

TEST_F(MoveDataFolderTest, CopiesEverythingThenRemovesTheOldFolder)
{
    const QString target = homePath(QStringLiteral("moved/deeper"));

    EXPECT_TRUE(dm.MoveDataFolder(folder, target)) << qPrintable(errors.join(QLatin1Char('\n')));
    EXPECT_FALSE(dm.IsConnected()) << "the moved account was open and is closed";
    EXPECT_FALSE(QFileInfo::exists(DataFolders::withoutSeparator(folder)));

    const QString moved = target + QLatin1Char('/');
    EXPECT_EQ(readFile(moved + kFiles + QStringLiteral("/sub/附件.txt")), QByteArray("attachment"));
    EXPECT_EQ(modeOf(target), 0700);
    EXPECT_EQ(modeOf(moved + QStringLiteral("Jov.mdb")), 0600);
    EXPECT_EQ(modeOf(moved + QStringLiteral("Attach.mdb")), 0600);
    EXPECT_EQ(modeOf(moved + kFiles + QStringLiteral("/sub/附件.txt")), 0600);
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 2) << "no temporary files left";

    reopen(moved);
    EXPECT_EQ(value(QStringLiteral("SELECT Title FROM Await WHERE AwaitID = ?"), {QStringLiteral("{A}")}),
              QStringLiteral("搬家"));
    EXPECT_EQ(value(QStringLiteral("PRAGMA att.integrity_check")), QStringLiteral("ok"));
}

TEST_F(MoveDataFolderTest, RefusedTargetsDeleteNothing)
{
    const QString occupied = createAccount(QStringLiteral("occupied"));
    const QByteArray occupiedJov = readFile(occupied + QStringLiteral("Jov.mdb"));
    const QString cases[] = {
        folder,
        DataFolders::withoutSeparator(folder),
        folder + QStringLiteral("inner"),
        folder + kFiles + QStringLiteral("/x"),
        folder + QStringLiteral("../main/./inner"),
        occupied,
    };
    for (const QString &target : cases) {
        EXPECT_FALSE(dm.MoveDataFolder(folder, target)) << qPrintable(target);
        expectOldIntact();
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("inner")));
    EXPECT_EQ(readFile(occupied + QStringLiteral("Jov.mdb")), occupiedJov);
    EXPECT_TRUE(QFileInfo::exists(occupied + QStringLiteral("Attach.mdb")));
}

TEST_F(MoveDataFolderTest, FailureMidwayLeavesTheOldFolderIntact)
{
    // The attachment copy meets a file it must not overwrite, after both
    // databases were copied.
    const QString target = homePath(QStringLiteral("half/"));
    writeFile(target + kFiles + QStringLiteral("/sub/附件.txt"), "someone else's");

    EXPECT_FALSE(dm.MoveDataFolder(folder, target));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("Jov.mdb")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("Attach.mdb")));
    EXPECT_EQ(readFile(target + kFiles + QStringLiteral("/sub/附件.txt")), QByteArray("someone else's"));
    EXPECT_FALSE(errors.isEmpty());
    expectOldIntact();
}

TEST_F(MoveDataFolderTest, NotWhileTheAccountIsInATransaction)
{
    dm.BeginTrans();
    EXPECT_FALSE(dm.MoveDataFolder(folder, homePath(QStringLiteral("later"))));
    dm.RollbackTrans();
    EXPECT_FALSE(QFileInfo::exists(homePath(QStringLiteral("later/Jov.mdb"))));
    expectOldIntact();
}

TEST_F(MoveDataFolderTest, MissingSourceFails)
{
    EXPECT_FALSE(dm.MoveDataFolder(homePath(QStringLiteral("nowhere")), homePath(QStringLiteral("there"))));
    EXPECT_FALSE(QFileInfo::exists(homePath(QStringLiteral("there"))));
}

using DataFolderOpsTest = DataFixture;

TEST_F(DataFolderOpsTest, DeleteRemovesDatabasesAndTheEmptyFolder)
{
    const QString plain = createAccount(QStringLiteral("plain"));
    const QString withFiles = createAccount(QStringLiteral("withFiles"));
    writeFile(withFiles + kFiles + QStringLiteral("/a.txt"), "a");
    EXPECT_TRUE(dm.DataFilesExist(plain));
    EXPECT_TRUE(dm.DataFilesExist(DataFolders::withoutSeparator(withFiles)));

    dm.DeleteDataFolder(DataFolders::withoutSeparator(plain));
    dm.DeleteDataFolder(withFiles);

    EXPECT_FALSE(QFileInfo::exists(plain));
    EXPECT_FALSE(dm.DataFilesExist(withFiles));
    EXPECT_TRUE(QFileInfo::exists(withFiles + kFiles + QStringLiteral("/a.txt"))) << "only the databases go";
}

TEST_F(DataFolderOpsTest, DeletingTheOpenAccountClosesItFirst)
{
    dm.DeleteDataFolder(folder);
    EXPECT_FALSE(dm.IsConnected());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(DataFolderOpsTest, RenameMovesTheFolder)
{
    const QString old = createAccount(QStringLiteral("old"));
    dm.RenameDataFolder(old, homePath(QStringLiteral("new/")));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(dm.DataFilesExist(homePath(QStringLiteral("new"))));
}
