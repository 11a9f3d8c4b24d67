#include "WidgetListFiles.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class WidgetListFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = currentTestHome();
        widgets = home + QStringLiteral("/share/Widgets");
        for (const char *name : {"Dravel", "Clock", "Notes"})
            touch(widgets + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/Widget.so"));
    }

    static void touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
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
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    QString library(const char *name) const
    {
        return QFileInfo(widgets + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/Widget.so")).canonicalFilePath();
    }

    QString home;
    QString widgets;
};

TEST_F(WidgetListFilesTest, SavingSplitsDockedFromFloatingInListOrder)
{
    const WidgetListFiles lists(widgets, home);
    ASSERT_TRUE(lists.save({{library("Dravel"), 1, true},
                            {library("Clock"), 1, false},
                            {library("Dravel"), 2, true},
                            {library("Notes"), 1, false},
                            {home + QStringLiteral("/elsewhere/Widget.so"), 1, true}}));
    EXPECT_EQ(readList(home + QStringLiteral("/LockWidgets.txt")), QByteArray("Dravel/Widget.so\nDravel/Widget.so\t2\n"));
    EXPECT_EQ(readList(home + QStringLiteral("/UnLockWidgets.txt")), QByteArray("Clock/Widget.so\nNotes/Widget.so\n"));

    EXPECT_EQ(lists.read(true), (QList<WidgetListFiles::Entry>{{library("Dravel"), 1}, {library("Dravel"), 2}}));
    EXPECT_EQ(lists.read(false), (QList<WidgetListFiles::Entry>{{library("Clock"), 1}, {library("Notes"), 1}}));
}

TEST_F(WidgetListFilesTest, OnlyWidgetLibrariesInsideTheWidgetsFolderAreRead)
{
    touch(home + QStringLiteral("/share/Evil/Widget.so"));
    touch(widgets + QStringLiteral("/Clock/helper.so"));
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
    EXPECT_EQ(lists.read(true), (QList<WidgetListFiles::Entry>{
                                    {library("Dravel"), 1}, {library("Notes"), 3}, {library("Clock"), 1}}));
    EXPECT_TRUE(lists.read(false).isEmpty()) << "no floating list yet";
}

TEST_F(WidgetListFilesTest, RewritingOnlyTheDockedListLeavesTheFloatingOne)
{
    const WidgetListFiles lists(widgets, home);
    writeList(home + QStringLiteral("/UnLockWidgets.txt"), "Clock/Widget.so\n");
    ASSERT_TRUE(lists.saveDocked({{library("Notes"), 1, true}, {library("Dravel"), 1, false}}));
    EXPECT_EQ(readList(home + QStringLiteral("/LockWidgets.txt")), QByteArray("Notes/Widget.so\n"));
    EXPECT_EQ(readList(home + QStringLiteral("/UnLockWidgets.txt")), QByteArray("Clock/Widget.so\n"));
}

} // namespace
