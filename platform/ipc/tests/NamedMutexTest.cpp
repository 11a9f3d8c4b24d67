/*
 * Checks the mutex between objects of this process and against a helper process that holds a name
 * until it is killed.
 */
#include "NamedMutex.h"
#include "RuntimeFolderTest.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using NamedMutexTest = RuntimeFolderTest;

TEST_F(NamedMutexTest, OneOwnerAtATimeAndReleasedOnDestruction)
{
    const QString name = QStringLiteral("JovTime-Operator-1.0");
    {
        NamedMutex first(name);
        ASSERT_TRUE(first.tryCreate());
        EXPECT_TRUE(QFileInfo(NamedMutex::lockFilePath(name)).absolutePath().startsWith(currentTestHome()));

        // Refused by the set of held paths, since first lives in this same process.
        NamedMutex second(name);
        EXPECT_FALSE(second.tryCreate());
        EXPECT_TRUE(NamedMutex::isRunning(name));
    }
    EXPECT_FALSE(NamedMutex::isRunning(name));
    // Works because the destructor of first both unlocked the file and took the path out of the
    // set.
    NamedMutex third(name);
    EXPECT_TRUE(third.tryCreate());
}

TEST_F(NamedMutexTest, AskingWhetherAProgramRunsLeavesNoTrace)
{
    const QString name = QStringLiteral("JovTime-Sidebar-1.0");
    EXPECT_FALSE(NamedMutex::isRunning(name));
    EXPECT_FALSE(QFileInfo::exists(NamedMutex::lockFilePath(name)));
}

TEST_F(NamedMutexTest, AnotherProcessHoldsItUntilItDies)
{
    const QString name = QStringLiteral("JovTime-Sidebar-1.0");
    QProcess peer;
    peer.start(QStringLiteral(IPC_TEST_PEER), {QStringLiteral("hold"), name});
    // The helper prints its line only after tryCreate() succeeded, so waiting for it rules out a
    // race with its start.
    ASSERT_TRUE(peer.waitForReadyRead(10000));
    ASSERT_EQ(peer.readLine().trimmed(), QByteArray("held"));

    EXPECT_TRUE(NamedMutex::isRunning(name));
    // The same object is tried again after the kill, which shows that a failed tryCreate() leaves
    // it usable.
    NamedMutex mine(name);
    EXPECT_FALSE(mine.tryCreate());

    // Killed: its lock file stays behind and must not count.
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished(10000));
    EXPECT_TRUE(QFileInfo::exists(NamedMutex::lockFilePath(name)));
    EXPECT_FALSE(NamedMutex::isRunning(name));
    EXPECT_TRUE(mine.tryCreate());
}

TEST_F(NamedMutexTest, NamesCannotLeaveTheFolder)
{
    // The slashes become "_", which leaves one file name directly in the folder.
    const QString path = NamedMutex::lockFilePath(QStringLiteral("../../etc/x"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), currentTestHome());
}
