/*
 * Checks where the suite's home folder lies, that it is created and kept private, and how stored
 * paths are translated to real ones and back. The tests take the home folder from the environment,
 * so a test that changes the variable also resets AppFolders before asking again.
 */
#include "AppFolders.h"
#include "TestHome.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(AppFolders, HomeFolderComesFromEnvironmentAndIsPrivate)
{
    const QString home = AppFolders::homeFolder();
    EXPECT_EQ(home, QDir::cleanPath(currentTestHome()));
    const QFileInfo info(home);
    EXPECT_TRUE(info.isDir());
    // Masks out the group and other read and write bits and expects none set; a folder with mode
    // 0700 passes.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST(AppFolders, HomeFolderIsCreatedWhenMissing)
{
    TestHome outer;
    // Neither "a" nor "a/b" exists in the new home, so the missing parents have to be made as
    // well.
    const QString nested = outer.filePath(QStringLiteral("a/b/Lumaro"));
    qputenv("LUMARO_HOME", QFile::encodeName(nested));
    AppFolders::reset();
    EXPECT_EQ(AppFolders::homeFolder(), nested);
    EXPECT_TRUE(QFileInfo(nested).isDir());
}

TEST(AppFolders, StoredPathsResolve)
{
    const QString home = AppFolders::homeFolder();
    struct Case {
        QString stored;
        QString expected;
    } cases[] = {
        {QStringLiteral("$(Jov)\\Data\\张三"), home + QStringLiteral("/Data/张三")},
        {QStringLiteral("$(jov)\\AutoBak\\"), home + QStringLiteral("/AutoBak")},
        {QStringLiteral("/srv/data\\x"), QStringLiteral("/srv/data/x")},
        {QStringLiteral("C:\\Program Files\\Data"), QString()},
        {QStringLiteral("\\\\server\\share"), QString()},
        // The macro counts only as a prefix.
        {QStringLiteral("/tmp/$(Jov)\\x"), QStringLiteral("/tmp/$(Jov)/x")},
        {QString(), QString()},
    };
    // Backslashes become slashes and a trailing one is dropped; drive and network share paths have
    // no counterpart here and give an empty result.
    for (const Case &c : cases)
        EXPECT_EQ(AppFolders::resolveStoredPath(c.stored), c.expected) << c.stored.toStdString();
}

TEST(AppFolders, StoredPathRoundTrip)
{
    const QString inside = AppFolders::homePath(QStringLiteral("Data/李四"));
    const QString stored = AppFolders::toStoredPath(inside);
    // Only the separator after the macro is a backslash; the rest keeps its slashes, and resolving
    // accepts the mixture.
    EXPECT_EQ(stored, QStringLiteral("$(Jov)\\Data/李四"));
    EXPECT_EQ(AppFolders::resolveStoredPath(stored), inside);
    EXPECT_EQ(AppFolders::toStoredPath(QStringLiteral("/opt/x")), QStringLiteral("/opt/x"));
}
