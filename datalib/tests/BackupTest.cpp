#include "BackupFixture.h"

#include "backup/BackupZip.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

QString zipPath(const QString &name)
{
    const QString dir = QDir(currentTestHome()).filePath(QStringLiteral("备份"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

const QString kMarker = QString::fromLatin1(BackupZip::kMarkerFile);

} // namespace

class BackupTest : public BackupFixture
{
};

TEST_F(BackupTest, ZipNameGetsItsEndingOnlyWhenItLacksIt)
{
    const struct
    {
        const char *given;
        const char *written;
    } cases[] = {
        {"我的备份", "我的备份.zip"},
        {"backup.ZIP", "backup.ZIP"},
        {"backup.zip", "backup.zip"},
        {"backup.txt", "backup.txt.zip"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BackupZip::zipFileName(QString::fromUtf8(c.given)), QString::fromUtf8(c.written)) << c.given;
}

TEST_F(BackupTest, AnAccountWithoutAttachmentsGivesThreeEntries)
{
    QDir(folder + QStringLiteral("文件")).removeRecursively();
    QString errMsg;
    ASSERT_TRUE(dm.BackupData(zipPath(QStringLiteral("备份.txt")), errMsg)) << qPrintable(errMsg);

    const QString written = zipPath(QStringLiteral("备份.txt.zip"));
    EXPECT_EQ(zipNames(written), (QStringList{kMarker, QStringLiteral("Jov.mdb"), QStringLiteral("Attach.mdb")}));
    const QByteArray marker = zipEntry(written, kMarker);
    EXPECT_TRUE(marker.contains("[BackOption]"));
    EXPECT_TRUE(marker.contains(QByteArray("Flag=").append(BackupZip::kFlag)));
    EXPECT_FALSE(QFileInfo::exists(folder + kMarker)) << "the marker never lands in the account";
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(written).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(BackupTest, BackupThenRestoreGivesBackTheSameDataAndKeepsNewerFiles)
{
    const QMap<QString, QByteArray> before = snapshot();
    const QString zip = zipPath(QStringLiteral("全部备份"));
    QString errMsg;
    ASSERT_TRUE(dm.BackupData(zip, errMsg)) << qPrintable(errMsg);
    EXPECT_TRUE(errMsg.isEmpty());
    EXPECT_EQ(zipNames(zip + QStringLiteral(".zip")).mid(3),
              (QStringList{QStringLiteral("文件/.隐藏"), kAttachment}))
        << qPrintable(zipNames(zip + QStringLiteral(".zip")).join(QLatin1Char(' ')));

    // Changes after the backup: an edited and a new row, an edited read-only
    // attachment, a deleted one, and an attachment the backup does not know.
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE Await SET Title = '改过了'")));
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO Await (AwaitID, Title) VALUES ('{A2}', '新的')")));
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DELETE FROM att.Attach")));
    writeFile(folder + kAttachment, "changed");
    ::chmod(QFile::encodeName(folder + kAttachment).constData(), 0400);
    QFile::remove(folder + QStringLiteral("文件/.隐藏"));
    writeFile(folder + QStringLiteral("文件/新附件.txt"), "newer");
    const QStringList beside = besideAccount();

    ASSERT_TRUE(dm.RestoreData(zip + QStringLiteral(".zip"), errMsg)) << qPrintable(errMsg);
    EXPECT_TRUE(dm.IsConnected());
    QMap<QString, QByteArray> after = snapshot();
    EXPECT_EQ(after.take(QStringLiteral("file 文件/新附件.txt")), QByteArray("newer"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(readFile(folder + kAttachment), kAttachmentBytes);
    EXPECT_FALSE(QFileInfo::exists(folder + kMarker));
    EXPECT_EQ(besideAccount().join(QLatin1Char(' ')), beside.join(QLatin1Char(' '))) << "no staging folder stays";
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(BackupTest, RichTextWithZeroBytesComesBackByteForByte)
{
    const QString zip = zipPath(QStringLiteral("富文本.zip"));
    QString errMsg;
    ASSERT_TRUE(dm.BackupData(zip, errMsg)) << qPrintable(errMsg);
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE Await SET FormatContent = NULL")));
    ASSERT_TRUE(dm.RestoreData(zip, errMsg)) << qPrintable(errMsg);

    TAwait await;
    dm.GetAwait(await, QStringLiteral("{A1}"));
    EXPECT_EQ(readFile(await.FormatContent), kFormatContent);
    QFile::remove(await.FormatContent);
}

TEST_F(BackupTest, BackupIsRefusedWhileATransactionIsOpen)
{
    dm.BeginTrans();
    QString errMsg;
    EXPECT_FALSE(dm.BackupData(zipPath(QStringLiteral("中途")), errMsg));
    EXPECT_FALSE(errMsg.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(zipPath(QStringLiteral("中途.zip"))));
    dm.RollbackTrans();
}

// Every refused restore leaves the account exactly as it was, open, and
// writes nothing anywhere.
TEST_F(BackupTest, RefusedRestoresLeaveTheAccountAsItWas)
{
    const QByteArray jov = jovBytes();
    const QByteArray attach = attachBytes();
    const QByteArray marker = markerWithFlag(BackupZip::kFlag);
    const ZipItem goodMarker{kMarker, marker};
    const ZipItem goodJov{QStringLiteral("Jov.mdb"), jov};
    const ZipItem goodAttach{QStringLiteral("Attach.mdb"), attach};

    QByteArray damaged = jov;
    for (qsizetype page = 4096; page + 8 < damaged.size(); page += 4096)
        damaged.replace(page, 8, QByteArray(8, '\x42'));
    QByteArray jet(4096, '\0');
    jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    QByteArray newer = jov;
    newer[60] = 99; // user_version

    const QString zips = zipPath(QString()) + QLatin1Char('/');
    const QString escaped = QDir(currentTestHome()).filePath(QStringLiteral("逃逸.txt"));
    const struct
    {
        const char *label;
        QList<ZipItem> items; // empty: a file that is no zip at all
        const char *message;  // part of the error text
    } cases[] = {
        {"no zip at all", {}, "不是有效的压缩文件"},
        {"climbs out with ..", {goodMarker, goodJov, goodAttach, {QStringLiteral("文件/../../逃逸.txt"), "x"}},
         "指向压缩文件以外的位置"},
        {"climbs out with backslashes", {goodMarker, goodJov, goodAttach, {QStringLiteral("..\\逃逸.txt"), "x"}},
         "指向压缩文件以外的位置"},
        {"absolute path", {goodMarker, goodJov, goodAttach, {QStringLiteral("/tmp/逃逸.txt"), "x"}}, "绝对路径"},
        {"link", {goodMarker, goodJov, goodAttach, {QStringLiteral("文件/link"), "/etc/passwd", S_IFLNK | 0777}},
         "是链接"},
        {"no marker", {goodJov, goodAttach}, "非法的数据备份文件"},
        {"marker below the root", {{QStringLiteral("文件/BackOption.ini"), marker}, goodJov, goodAttach},
         "非法的数据备份文件"},
        {"another flag", {{kMarker, markerWithFlag("{00000000-0000-0000-0000-000000000000}")}, goodJov, goodAttach},
         "非法的数据备份文件"},
        {"database missing", {goodMarker, goodJov}, "缺少数据文件"},
        {"damaged database", {goodMarker, {QStringLiteral("Jov.mdb"), damaged}, goodAttach}, "已损坏"},
        {"no database", {goodMarker, goodJov, {QStringLiteral("Attach.mdb"), "hello"}}, "已损坏"},
        {"Windows program's backup", {goodMarker, {QStringLiteral("Jov.mdb"), jet}, goodAttach}, "Windows 版"},
        {"newer version", {goodMarker, {QStringLiteral("Jov.mdb"), newer}, goodAttach}, "更新版本"},
    };
    const QMap<QString, QByteArray> before = snapshot();
    const QStringList beside = besideAccount();
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString zip = zips + QStringLiteral("bad%1.zip").arg(++n);
        if (c.items.isEmpty())
            writeFile(zip, QByteArray(5000, 'z'));
        else
            makeZip(zip, c.items);
        QString errMsg;
        EXPECT_FALSE(dm.RestoreData(zip, errMsg));
        EXPECT_TRUE(errMsg.contains(QString::fromUtf8(c.message))) << qPrintable(errMsg);
        EXPECT_TRUE(dm.IsConnected());
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(besideAccount().join(QLatin1Char(' ')), beside.join(QLatin1Char(' ')));
        EXPECT_FALSE(QFileInfo::exists(escaped));
    }
}

TEST_F(BackupTest, ATruncatedBackupIsRefused)
{
    const QString zip = zipPath(QStringLiteral("完整.zip"));
    QString errMsg;
    ASSERT_TRUE(dm.BackupData(zip, errMsg)) << qPrintable(errMsg);
    const QByteArray whole = readFile(zip);
    writeFile(zip, whole.left(whole.size() / 2));
    const QMap<QString, QByteArray> before = snapshot();

    EXPECT_FALSE(dm.RestoreData(zip, errMsg));
    EXPECT_FALSE(errMsg.isEmpty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(dm.IsConnected());
}

TEST_F(BackupTest, AFileThatCannotBePutInPlaceUndoesTheWholeRestore)
{
    const QString zip = zipPath(QStringLiteral("备份.zip"));
    QString errMsg;
    ASSERT_TRUE(dm.BackupData(zip, errMsg)) << qPrintable(errMsg);
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE Await SET Title = '备份之后'")));
    // Where the backup has a folder the account now has a file.
    QDir(folder + QStringLiteral("文件/子目录")).removeRecursively();
    writeFile(folder + QStringLiteral("文件/子目录"), "a file, not a folder");
    const QMap<QString, QByteArray> before = snapshot();
    const QStringList beside = besideAccount();

    EXPECT_FALSE(dm.RestoreData(zip, errMsg));
    EXPECT_TRUE(errMsg.contains(QStringLiteral("不是文件夹"))) << qPrintable(errMsg);
    EXPECT_TRUE(dm.IsConnected());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(besideAccount().join(QLatin1Char(' ')), beside.join(QLatin1Char(' ')));
}

TEST_F(BackupTest, ARestoredOlderBackupIsUpgraded)
{
    // A backup of a version that had no project types yet.
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO Project (ProjectID, ProjectName) VALUES ('{P}', '老项目')")));
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("ALTER TABLE Project DROP COLUMN ProjectType")));
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("PRAGMA main.user_version = 0")));
    const QString zip = zipPath(QStringLiteral("旧版.zip"));
    makeZip(zip, {{kMarker, markerWithFlag(BackupZip::kFlag)}, {QStringLiteral("Jov.mdb"), jovBytes()},
                  {QStringLiteral("Attach.mdb"), attachBytes()}});
    reopen(createAccount(QStringLiteral("restored")));

    QString errMsg;
    ASSERT_TRUE(dm.RestoreData(zip, errMsg)) << qPrintable(errMsg);
    EXPECT_EQ(value(QStringLiteral("SELECT ProjectType FROM Project WHERE ProjectID = '{P}'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("PRAGMA main.user_version")), QStringLiteral("1"));
}

TEST_F(BackupTest, ExtractingABackupReadsTheWindowsProgramsNames)
{
    const QString zip = zipPath(QStringLiteral("旧程序.zip"));
    makeZip(zip, {{QStringLiteral("BACKOPTION.INI"), markerWithFlag("{4c9926de-daa7-4598-8be4-534dd8dd8f93}"), 0, true},
                  {QStringLiteral("文件\\子目录\\附件.txt"), "gbk", 0, true},
                  {QStringLiteral("文件/新.txt"), "utf8"}});
    const QString target = QDir(currentTestHome()).filePath(QStringLiteral("解压"));
    QString error;
    ASSERT_TRUE(BackupZip::extract(zip, target, error)) << qPrintable(error);
    EXPECT_EQ(readFile(target + QStringLiteral("/文件/子目录/附件.txt")), QByteArray("gbk"));
    EXPECT_EQ(readFile(target + QStringLiteral("/文件/新.txt")), QByteArray("utf8"));
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("文件")})
        << "the marker is not extracted";
    EXPECT_FALSE(BackupZip::extract(zip, target, error)) << "only into an empty folder";
}
