/*
 * Runs WidgetListFiles against a small tree of empty library files and checks both directions: the
 * exact bytes that saving leaves in the two list files, and the entries that reading gives back.
 * LockWidgets.txt holds the docked widgets and UnLockWidgets.txt the floating ones; read(true) and
 * readList(true) take the first, read(false) the second. A line is a path relative to the widgets
 * folder, with a tab and an instance number when that number is above 1. The fixture builds the
 * tree before each test, and each test then writes or saves its own lists.
 */
#include "WidgetListFiles.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// The fixture writes neither list file, so a test that wants one has to create it by writeList or
// by saving.
class WidgetListFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = currentTestHome();
        widgets = home + QStringLiteral("/share/Widgets");
        // The libraries have to exist on disk before a test runs: library() resolves real files,
        // and a listed widget that is missing is skipped on reading.
        for (const char *name : {"Dravel", "Clock", "Notes"})
            touch(widgets + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/Widget.so"));
    }

    static void touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed ASSERT leaves only this helper, not the test that called it. The file stays
        // empty, as the tests need just its path and name.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    static void writeList(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QByteArray readList(const QString &path)
    {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one, which would give an empty
        // array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    QString library(const char *name) const
    {
        // canonicalFilePath() resolves links and returns an empty string for a file that does not
        // exist, so this works only for names that SetUp() created.
        return QFileInfo(widgets + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/Widget.so")).canonicalFilePath();
    }

    QString home;
    QString widgets;
};

TEST_F(WidgetListFilesTest, SavingSplitsDockedFromFloatingInListOrder)
{
    const WidgetListFiles lists(widgets, home);
    // The mix covers both lists, a second instance of one widget and a path outside the widgets
    // folder. That last entry is docked, yet saving still succeeds and the docked file has no line
    // for it.
    ASSERT_TRUE(lists.save({{library("Dravel"), 1, true},
                            {library("Clock"), 1, false},
                            {library("Dravel"), 2, true},
                            {library("Notes"), 1, false},
                            {home + QStringLiteral("/elsewhere/Widget.so"), 1, true}}));
    // Instance 1 is written without a number and instance 2 as a tab and "2", so the two Dravel
    // lines stay distinct.
    EXPECT_EQ(readList(home + QStringLiteral("/LockWidgets.txt")), QByteArray("Dravel/Widget.so\nDravel/Widget.so\t2\n"));
    EXPECT_EQ(readList(home + QStringLiteral("/UnLockWidgets.txt")), QByteArray("Clock/Widget.so\nNotes/Widget.so\n"));

    EXPECT_EQ(lists.read(true), (QList<WidgetListFiles::Entry>{{library("Dravel"), 1}, {library("Dravel"), 2}}));
    EXPECT_EQ(lists.read(false), (QList<WidgetListFiles::Entry>{{library("Clock"), 1}, {library("Notes"), 1}}));
}

TEST_F(WidgetListFilesTest, OnlyWidgetLibrariesInsideTheWidgetsFolderAreRead)
{
    // This library really exists, so the lines that lead to it are dropped for where it lies and
    // not because it is missing.
    touch(home + QStringLiteral("/share/Evil/Widget.so"));
    touch(widgets + QStringLiteral("/Clock/helper.so"));
    // The path through Linked looks as if it stayed inside the widgets folder; only resolving the
    // link shows that it ends in Evil.
    QFile::link(home + QStringLiteral("/share/Evil"), widgets + QStringLiteral("/Linked"));
    writeList(home + QStringLiteral("/LockWidgets.txt"),
              "Dravel/Widget.so\n"
              "Missing/Widget.so\n"                       // not installed: skipped
              "../Evil/Widget.so\n"                        // leaves the folder
              "Clock/../../Evil/Widget.so\n"
              "Linked/Widget.so\n"                         // a link out of the folder
              + (home + QStringLiteral("/share/Evil/Widget.so\n")).toUtf8() // absolute
              + "Clock/helper.so\n"                        // not a widget library
              "Notes\\Widget.so\t3\n"                      // a Windows separator reads as "/"
              "\n"
              "Clock/Widget.so\tzwei\n");                  // a bad instance number counts as the first
    const WidgetListFiles lists(widgets, home);
    // Three of the listed lines survive, in file order: the plain one, the backslash one with its
    // instance 3, and Clock, whose "zwei" turns into 1.
    EXPECT_EQ(lists.read(true), (QList<WidgetListFiles::Entry>{
                                    {library("Dravel"), 1}, {library("Notes"), 3}, {library("Clock"), 1}}));
    EXPECT_TRUE(lists.read(false).isEmpty()) << "no floating list yet";
}

TEST_F(WidgetListFilesTest, RewritingOnlyTheDockedListLeavesTheFloatingOne)
{
    const WidgetListFiles lists(widgets, home);
    writeList(home + QStringLiteral("/UnLockWidgets.txt"), "Clock/Widget.so\n");
    // Dravel is passed as floating, so it must appear in neither file: the docked list leaves it
    // out and the floating list is not rewritten.
    ASSERT_TRUE(lists.saveDocked({{library("Notes"), 1, true}, {library("Dravel"), 1, false}}));
    EXPECT_EQ(readList(home + QStringLiteral("/LockWidgets.txt")), QByteArray("Notes/Widget.so\n"));
    EXPECT_EQ(readList(home + QStringLiteral("/UnLockWidgets.txt")), QByteArray("Clock/Widget.so\n"));
}

// Whatever shape a list file has, reading it neither waits nor grows without
// end; what is left out is counted and named, and the file itself is left as it is.
TEST_F(WidgetListFilesTest, HostileListFilesAreRefusedOrCappedAndNamed)
{
    const QString locked = home + QStringLiteral("/LockWidgets.txt");
    QByteArray manyLines;
    // Each line has its own instance number, so the cut at 200 entries comes from the limit and
    // not from dropping duplicates.
    for (int i = 1; i <= 5000; ++i)
        manyLines += "Dravel/Widget.so\t" + QByteArray::number(i) + '\n';
    // One row of the table: make() puts the list file in place, and the other fields are what
    // readList() must then report. The shape labels a failed check.
    struct Case
    {
        const char *shape;
        std::function<void()> make;
        int entries;
        int skipped;
        QString message;
    };
    // Opening a pipe with no writer would block, and /dev/zero never ends. The size limit is
    // tested on both sides: 1,048,577 bytes are refused, 1,048,576 are read. Blank lines do not
    // count as skipped, so the last case has 3 skipped lines out of 5, and skipping those gives no
    // message.
    const QList<Case> cases = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(locked).constData(), 0600), 0); }, 0, 0,
         QStringLiteral("侧边栏的小工具列表“%1”不是普通文件，没有读取").arg(locked)},
        {"a link to an endless device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), locked)); }, 0, 0,
         QStringLiteral("侧边栏的小工具列表“%1”不是普通文件或不能读取，没有读取").arg(locked)},
        {"a link to a list elsewhere",
         [&] {
             writeList(home + QStringLiteral("/other.txt"), "Dravel/Widget.so\n");
             ASSERT_TRUE(QFile::link(home + QStringLiteral("/other.txt"), locked));
         },
         0, 0, QStringLiteral("侧边栏的小工具列表“%1”不是普通文件或不能读取，没有读取").arg(locked)},
        {"over a megabyte of empty lines", [&] { writeList(locked, QByteArray(1024 * 1024 + 1, '\n')); }, 0, 0,
         QStringLiteral("侧边栏的小工具列表“%1”超过 1 MB，没有读取").arg(locked)},
        {"a megabyte of empty lines", [&] { writeList(locked, QByteArray(1024 * 1024, '\n')); }, 0, 0, QString()},
        {"5,000 widget lines", [&] { writeList(locked, manyLines); }, 200, 4800,
         QStringLiteral("侧边栏的小工具列表只读取前 200 个小工具，其余 4800 行没有读取")},
        {"refused and missing lines among good ones",
         [&] { writeList(locked, "../x/Widget.so\nGone/Widget.so\n\nClock/Widget.so\n/etc/Widget.so\n"); }, 1, 3, QString()},
    };
    const WidgetListFiles lists(widgets, home);
    for (const Case &c : cases) {
        // mkfifo() and QFile::link() fail on an existing path, so the previous case's file goes
        // first. For a link this removes the link and not its target.
        QFile::remove(locked);
        c.make();
        const QFileInfo before(locked);
        const QByteArray target = before.symLinkTarget().toUtf8();
        const WidgetListFiles::Reading reading = lists.readList(true);
        EXPECT_EQ(reading.entries.size(), c.entries) << c.shape;
        EXPECT_EQ(reading.skippedLines, c.skipped) << c.shape;
        EXPECT_EQ(reading.message(), c.message) << c.shape;
        const QFileInfo after(locked);
        // Comparing the target and the link flag shows that reading did not replace a link with a
        // plain file.
        EXPECT_EQ(after.symLinkTarget().toUtf8(), target) << c.shape;
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << c.shape;
    }
    QFile::remove(locked);
}

} // namespace
