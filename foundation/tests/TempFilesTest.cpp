#include "Clock.h"
#include "TempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(TempFiles, PrivateFolderAndNameForm)
{
    const QString folder = TempFiles::folder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    const QString path = TempFiles::createUnique(QStringLiteral(".rtf"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1Char('~')));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".rtf")));
}

TEST(TempFiles, SameTickStillGivesDistinctExistingFiles)
{
    // With the clock fixed every caller sees the same tick.
    Clock::setNow(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    constexpr int kThreads = 8;
    constexpr int kEach = 50;
    std::vector<QStringList> names(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&names, t] {
            for (int i = 0; i < kEach; ++i)
                names[size_t(t)] << TempFiles::createUnique(QStringLiteral(".tmp"));
        });
    for (auto &th : threads)
        th.join();
    QSet<QString> all;
    for (const QStringList &list : names)
        for (const QString &n : list) {
            ASSERT_FALSE(n.isEmpty());
            EXPECT_TRUE(QFileInfo::exists(n));
            all.insert(n);
        }
    EXPECT_EQ(all.size(), kThreads * kEach);
}

TEST(TempFiles, ExistingFileIsNeverReturned)
{
    Clock::setNow(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    const QString dir = TempFiles::folder();
    const QString taken = QDir(dir).filePath(QStringLiteral("~%1.rtf").arg(Clock::tickCount()));
    QFile f(taken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    const QString next = TempFiles::createUnique(QStringLiteral(".rtf"));
    EXPECT_NE(next, taken);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
}
