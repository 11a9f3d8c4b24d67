/*
 * Runs the installer over a small made-up installation below the test's home folder, with real
 * files and a real zip. The order is the same throughout: write the package, stage() it, swap() it
 * in, then cleanUp(). The rename hook of the installer lets a test fail one chosen move, and a
 * snapshot taken beforehand shows whether everything came back. Because cleanUp() removes the
 * Update folder with the package in it, each round writes the package again.
 */
#include "PackageInstaller.h"
#include "UpdateTestKit.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace UpdateTestKit;

namespace {

// Without permissions the file gets the mode the umask leaves it. A failed ASSERT_TRUE leaves only
// this helper, so the calling test would go on without the file.
void writeFile(const QString &path, const QByteArray &data, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

class PackageInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = currentTestHome() + QStringLiteral("/install");
        writeFile(folder + QStringLiteral("/Corvane"), "old main program",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(folder + QStringLiteral("/VERSION"), "0.1\n");
        writeFile(folder + QStringLiteral("/Help/index.htm"), "old help");
        package = folder + QStringLiteral("/Update/Update.zip");
        // Three entries replace files written above and the fourth is new, in folders that do not
        // exist yet, so one package covers both replacing and adding.
        packageBytes = makeZip({
                               {QStringLiteral("Corvane"), "new main program", true},
                               {QStringLiteral("VERSION"), "0.2\n"},
                               {QStringLiteral("Help/index.htm"), "new help"},
                               {QStringLiteral("Widgets/Dravel/Widget.so"), "new widget", true},
                           });
        writeFile(package, packageBytes);
    }

    QString folder;
    QByteArray packageBytes;
    QString package;
};

} // namespace

TEST_F(PackageInstallerTest, PutsTheFilesInPlaceAndCleansUp)
{
    PackageInstaller installer(folder);
    QString error;
    ASSERT_TRUE(installer.stage(package, error)) << qPrintable(error);
    ASSERT_TRUE(installer.swap(error)) << qPrintable(error);
    installer.cleanUp();
    const QMap<QString, QByteArray> after = snapshot(folder);
    // A snapshot value is the octal st_mode, a colon and the content: 100755 is a regular file
    // with rwxr-xr-x. The old Corvane had only owner bits, so 755 shows that the mode comes from
    // the package entry.
    EXPECT_EQ(after.value(QStringLiteral("Corvane")), QByteArray("100755:new main program"));
    EXPECT_EQ(after.value(QStringLiteral("VERSION")), QByteArray("100644:0.2\n"));
    EXPECT_EQ(after.value(QStringLiteral("Help/index.htm")), QByteArray("100644:new help"));
    EXPECT_EQ(after.value(QStringLiteral("Widgets")), QByteArray("40755:"));
    EXPECT_EQ(after.value(QStringLiteral("Widgets/Dravel/Widget.so")), QByteArray("100755:new widget"));
    // snapshot() skips the Update folder, so its removal needs a check of its own.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Update"))) << "work folder left behind";
}

// Whichever move fails, every file is back as it was and no new folder stays.
TEST_F(PackageInstallerTest, AFailureHalfWayThroughTheSwapPutsTheOldFilesBack)
{
    const QMap<QString, QByteArray> before = snapshot(folder);
    // Four files: up to seven moves (three move the old file aside first).
    for (int failAt = 1; failAt <= 7; ++failAt) {
        SCOPED_TRACE(failAt);
        writeFile(package, packageBytes);
        PackageInstaller installer(folder);
        int calls = 0;
        bool failed = false;
        // Only one move fails: once failed is set, the count stops and the remaining renames,
        // including those that undo the swap, reach the real call. With failAt 3, moves one and
        // two happen, the third reports ENOSPC and the rest succeed.
        installer.rename = [&](const QString &from, const QString &to) {
            if (!failed && ++calls == failAt) {
                failed = true;
                errno = ENOSPC;
                return false;
            }
            return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        QString error;
        ASSERT_TRUE(installer.stage(package, error)) << qPrintable(error);
        EXPECT_FALSE(installer.swap(error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("无法"))) << qPrintable(error);
        EXPECT_FALSE(error.contains(QStringLiteral("未能恢复"))) << qPrintable(error);
        // Compared before cleanUp(), because swap() itself must have put the old files back by the
        // time it returns false. What is still staged under Update does not count in the snapshot.
        EXPECT_EQ(snapshot(folder), before);
        installer.cleanUp();
    }
}

// Entries under share/ go to the share folder, with the same staging,
// backups and undoing as the program folder's; nothing of them lands beside
// the programs.
TEST_F(PackageInstallerTest, ShareEntriesGoToTheShareFolderAndAreUndoneOnFailure)
{
    const QString share = currentTestHome() + QStringLiteral("/share/lumaro");
    writeFile(share + QStringLiteral("/Update.ini"), "[Update]\nServer=old\n");
    // The old widget exists here, unlike in the test above, so the share side has two files to
    // move aside and one, the picture, that is new.
    writeFile(share + QStringLiteral("/Widgets/Dravel/Widget.so"), "old widget", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray bytes = makeZip({
        {QStringLiteral("Corvane"), "new main program", true},
        {QStringLiteral("share/Update.ini"), "[Update]\nServer=new\n"},
        {QStringLiteral("share/Widgets/Dravel/Widget.so"), "new widget", true},
        {QStringLiteral("share/SKIN/sidebar/background/蓝色.png"), "blue"},
    });
    const QMap<QString, QByteArray> programsBefore = snapshot(folder);
    const QMap<QString, QByteArray> shareBefore = snapshot(share);

    // Four files, two of which replace a file: up to seven moves, each failing once.
    for (int failAt = 1; failAt <= 7; ++failAt) {
        SCOPED_TRACE(failAt);
        writeFile(package, bytes);
        PackageInstaller installer(folder, share);
        int calls = 0;
        installer.rename = [&](const QString &from, const QString &to) {
            // No flag is needed here: calls keeps growing past failAt, so the comparison is true
            // just once and the undoing renames go through.
            if (++calls == failAt) {
                errno = EIO;
                return false;
            }
            return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        QString error;
        ASSERT_TRUE(installer.stage(package, error)) << qPrintable(error);
        // Staging keeps the share/ prefix; the entry is sent to the other folder only by swap().
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Update/Staging/share/Update.ini")));
        EXPECT_FALSE(installer.swap(error));
        EXPECT_FALSE(error.contains(QStringLiteral("未能恢复"))) << qPrintable(error);
        installer.cleanUp();
        // Both folders are compared after cleanUp(), so this also catches anything the installer
        // left in the share folder.
        EXPECT_EQ(snapshot(folder), programsBefore);
        EXPECT_EQ(snapshot(share), shareBefore);
    }

    writeFile(package, bytes);
    PackageInstaller installer(folder, share);
    QString error;
    ASSERT_TRUE(installer.stage(package, error)) << qPrintable(error);
    ASSERT_TRUE(installer.swap(error)) << qPrintable(error);
    installer.cleanUp();
    const QMap<QString, QByteArray> programs = snapshot(folder);
    EXPECT_EQ(programs.value(QStringLiteral("Corvane")), QByteArray("100755:new main program"));
    EXPECT_FALSE(programs.contains(QStringLiteral("share"))) << "a share entry landed beside the programs";
    const QMap<QString, QByteArray> after = snapshot(share);
    EXPECT_EQ(after.value(QStringLiteral("Update.ini")), QByteArray("100644:[Update]\nServer=new\n"));
    EXPECT_EQ(after.value(QStringLiteral("Widgets/Dravel/Widget.so")), QByteArray("100755:new widget"));
    EXPECT_EQ(after.value(QStringLiteral("SKIN/sidebar/background/蓝色.png")), QByteArray("100644:blue"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Update")));

    // Without a share folder to go to, such a package is refused before anything moves.
    writeFile(package, bytes);
    PackageInstaller noShare(folder);
    EXPECT_FALSE(noShare.stage(package, error));
    EXPECT_EQ(error, QStringLiteral("升级包中的“share/Update.ini”属于共享文件夹，但没有找到共享文件夹"));
    noShare.cleanUp();
}

TEST_F(PackageInstallerTest, AnInstallationOfAnotherUserIsNotTouched)
{
    QString error;
    EXPECT_TRUE(PackageInstaller::checkWritable(folder, error));
    // Root is not held back by permission bits, so for root the folder is given to user 65534 and
    // the refusal has to rest on the owner. For other users the chown may fail, which the second
    // half of the condition allows.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0 || ::geteuid() != 0, true);
    // An ordinary user still owns the folder, so taking away the write bit is what makes it
    // unwritable.
    if (::geteuid() != 0)
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(PackageInstaller::checkWritable(folder, error));
    EXPECT_EQ(error, QStringLiteral("Lumaro时间管理安装在当前用户不能修改的文件夹（%1）中，不能在这里自动升级；"
                                    "请通过系统的软件包管理器升级。")
                         .arg(folder));
}
