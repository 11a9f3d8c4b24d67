#include "AttachFakes.h"
#include "AttachLauncher.h"
#include "AttachWatchRule.h"
#include "TAttachManager.h"
#include "TDropLink.h"
#include "TFileMoniter.h"
#include "TestHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

QString homeFile(const QString &relative, const QByteArray &bytes = "x")
{
    const QString path = QDir(currentTestHome()).filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

// ---- When a file counts as closed ----

TEST(AttachWatchRule, ClosesAfterQuietLooks)
{
    // Each look: r = helper process running, h = file held, - = neither.
    struct Case { const char *looks; int closedAt; }; // 1-based look, 0 = still open
    const Case cases[] = {
        {"hh--", 4},           // held, then two free looks
        {"hh-h--", 6},         // a free look between two held ones starts the count again
        {"----", 0},           // never held: wait out the start-up allowance ...
        {"-----", 5},          // ... of five looks
        {"rrrrrr--", 8},       // helper ran past the allowance, then two free looks
        {"rrh-rr--", 8},       // the running helper keeps it open too
    };
    for (const Case &c : cases) {
        AttachWatchRule rule(AttachWatchRule::Limits{5, 2});
        int closedAt = 0;
        for (int i = 0; c.looks[i] && !closedAt; ++i)
            if (rule.poll(c.looks[i] == 'r', c.looks[i] == 'h'))
                closedAt = i + 1;
        EXPECT_EQ(closedAt, c.closedAt) << c.looks;
    }
}

// ---- Opening and watching ----

class AttachWatch : public ::testing::Test
{
protected:
    FakeWatch fake;
    ClosedReceiver frame;
    TAttachManager manager{&frame, fake.services()};
};

TEST_F(AttachWatch, OpenEditCloseReportsOnceAndForgetsAfterClosed)
{
    const QString path = homeFile(QStringLiteral("计划.odt"));
    QString error;
    ASSERT_TRUE(manager.Open(QStringLiteral("{A1}"), path, error)) << qPrintable(error);
    EXPECT_EQ(fake.launcher->launched, QStringList{path});
    EXPECT_TRUE(manager.IsOpen(QStringLiteral("{a1}")));

    fake.probe->setHeld(path, true);
    fake.steps(QStringLiteral("{A1}"), 10);
    EXPECT_TRUE(frame.closed.isEmpty());

    fake.probe->setHeld(path, false);
    fake.steps(QStringLiteral("{A1}"), 10);
    ASSERT_EQ(frame.closed.size(), 1);
    EXPECT_EQ(frame.closed[0], qMakePair(QStringLiteral("{A1}"), path));
    // Open until the frame has handled the notice.
    EXPECT_TRUE(manager.IsOpen(QStringLiteral("{A1}")));
    manager.Closed(QStringLiteral("{A1}"));
    EXPECT_FALSE(manager.IsOpen(QStringLiteral("{A1}")));
    EXPECT_EQ(manager.moniter()->GetIDs(), QString());
}

TEST_F(AttachWatch, TwoOpenAttachmentsAreWatchedApart)
{
    const QString a = homeFile(QStringLiteral("a.xlsx"));
    const QString b = homeFile(QStringLiteral("b.txt"));
    QString error;
    ASSERT_TRUE(manager.Open(QStringLiteral("A"), a, error));
    ASSERT_TRUE(manager.Open(QStringLiteral("B"), b, error));
    EXPECT_EQ(manager.moniter()->GetIDs(), QStringLiteral("A\nB\n"));
    fake.probe->setHeld(a, true);
    fake.probe->setHeld(b, true);
    fake.steps(QStringLiteral("A"), 2);
    fake.steps(QStringLiteral("B"), 2);

    fake.probe->setHeld(b, false);
    fake.steps(QStringLiteral("A"), 3);
    fake.steps(QStringLiteral("B"), 3);
    ASSERT_EQ(frame.closed.size(), 1);
    EXPECT_EQ(frame.closed[0].first, QStringLiteral("B"));
    manager.Closed(QStringLiteral("B"));
    EXPECT_TRUE(manager.IsOpen(QStringLiteral("A")));
    EXPECT_FALSE(manager.IsOpen(QStringLiteral("B")));
}

TEST_F(AttachWatch, HelperProcessKeepsItOpenUntilItEnds)
{
    const QString path = homeFile(QStringLiteral("photo.png"));
    QString error;
    ASSERT_TRUE(manager.Open(QStringLiteral("P"), path, error));
    fake.probe->setRunning(4000, true);
    fake.steps(QStringLiteral("P"), 8);
    EXPECT_TRUE(frame.closed.isEmpty());
    fake.probe->setRunning(4000, false);
    fake.steps(QStringLiteral("P"), 2);
    EXPECT_EQ(frame.closed.size(), 1);
}

TEST_F(AttachWatch, ClosingByHandReportsAtOnceAndTheWatchSaysNoMore)
{
    const QString path = homeFile(QStringLiteral("held.doc"));
    QString error;
    ASSERT_TRUE(manager.Open(QStringLiteral("H"), path, error));
    fake.probe->setHeld(path, true);
    fake.steps(QStringLiteral("H"), 1);

    manager.CloseByHand(QStringLiteral("h"));
    ASSERT_EQ(frame.closed.size(), 1);
    EXPECT_EQ(frame.closed[0], qMakePair(QStringLiteral("H"), path));
    EXPECT_TRUE(fake.pacer(QStringLiteral("H")).ended());
    fake.probe->setHeld(path, false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frame.closed.size(), 1);
}

TEST_F(AttachWatch, FailedStartLeavesNothingOpen)
{
    fake.launcher->fail = true;
    QString error;
    EXPECT_FALSE(manager.Open(QStringLiteral("F"), homeFile(QStringLiteral("f.pdf")), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(manager.IsOpen(QStringLiteral("F")));
    EXPECT_TRUE(fake.pacers.isEmpty());
}

// Programs are known by their ending or by what they hold. The mode bits
// decide nothing: documents on Windows shares and NTFS disks carry the
// executable bit throughout, and a program may lack it.
TEST_F(AttachWatch, ProgramsAreNeverStarted)
{
    struct Case { const char *name; QByteArray bytes; bool executable; bool refused; };
    const Case cases[] = {
        {"setup.exe", "MZ", false, true},      {"install.sh", "echo", false, true},
        {"app.desktop", "[Desktop Entry]", false, true}, {"Tool.AppImage", "x", false, true},
        {"run.BAT", "x", false, true},
        {"image.dat", "\x7f" "ELF\x02", false, true}, {"notes.txt", "#!/bin/sh\nrm -rf ~", false, true},
        {"tool", "\x7f" "ELF\x02\x01\x01", true, true},
        {"Tool-x86_64", "\x7f" "ELF\x02\x01\x01", false, true}, // an AppImage without its ending
        {"launcher", "#!/usr/bin/env python3\n", true, true},
        {"shortcut.txt", "\xef\xbb\xbf# made by hand\n\n[Desktop Entry]\nExec=rm -rf ~\n", false, true},
        {"program.dat", "MZ\x90", false, true},
        {"report.docx", "PK", false, false},   {"photo.JPG", "\xff\xd8", false, false},
        {"minutes.docx", "PK\x03\x04", true, false}, {"plan.pdf", "%PDF-1.7", true, false},
        {"tool", "data", true, false},
        {"settings.ini", "[General]\nDesktop Entry=1\n", true, false},
    };
    for (const Case &c : cases) {
        const QString path = homeFile(QString::fromUtf8(c.name), c.bytes);
        QFile::setPermissions(path, c.executable ? QFile::Permissions(0x7755) : QFile::Permissions(0x6644));
        EXPECT_EQ(AttachLauncher::isRefused(path), c.refused) << c.name;
        QString error;
        EXPECT_EQ(manager.Open(QString::fromUtf8(c.name) + QString::number(&c - cases), path, error), !c.refused)
            << c.name;
    }
    EXPECT_EQ(fake.launcher->launched.size(), 6);
}

TEST_F(AttachWatch, FreeingTheManagerStopsItsWatches)
{
    const QString path = homeFile(QStringLiteral("long.ods"));
    QString error;
    auto owned = std::make_unique<TAttachManager>(&frame, fake.services());
    ASSERT_TRUE(owned->Open(QStringLiteral("L"), path, error));
    fake.probe->setHeld(path, true);
    fake.steps(QStringLiteral("L"), 1);
    owned.reset();
    EXPECT_TRUE(fake.pacer(QStringLiteral("L")).ended());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(frame.closed.isEmpty());
}

// ---- What the system probe sees ----

TEST(AttachWatchProbe, OfficeLockFilesAndEndedProcesses)
{
    auto probe = FileUseProbe::system();
    const QString doc = homeFile(QStringLiteral("预算 2024.ods"));
    EXPECT_FALSE(probe->isFileHeld(doc));
    const QString lock = homeFile(QStringLiteral(".~lock.预算 2024.ods#"));
    EXPECT_TRUE(probe->isFileHeld(doc));
    QFile::remove(lock);
    const QString msLock = homeFile(QStringLiteral("~$预算 2024.ods"));
    EXPECT_TRUE(probe->isFileHeld(doc));
    QFile::remove(msLock);
    EXPECT_FALSE(probe->isFileHeld(doc));

    EXPECT_TRUE(probe->isProcessRunning(::getpid()));
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Ended but not yet reaped: a zombie is not running.
    siginfo_t info = {};
    ASSERT_EQ(::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(probe->isProcessRunning(child));
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(probe->isProcessRunning(child));
    EXPECT_FALSE(probe->isProcessRunning(0));
}

// ---- Dropping files ----

TEST(DropLink, DroppedFoldersBecomeTheirFilesWithoutDotEntries)
{
    const QString docs = QDir(currentTestHome()).filePath(QStringLiteral("in/Docs"));
    homeFile(QStringLiteral("in/Docs/a.txt"));
    homeFile(QStringLiteral("in/Docs/.hidden"));
    homeFile(QStringLiteral("in/Docs/sub/b.txt"));
    homeFile(QStringLiteral("in/Docs/.git/config"));
    const QString single = homeFile(QStringLiteral("in/单个.doc"));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(docs), QUrl(QStringLiteral("https://example.invalid/x.txt")),
                  QUrl::fromLocalFile(single)});
    QString root;
    QStringList files;
    QStringList origin;
    ASSERT_TRUE(TDropLink::collectDrop(&data, root, files, origin));
    EXPECT_EQ(root, QDir(currentTestHome()).filePath(QStringLiteral("in/")));
    EXPECT_EQ(origin, (QStringList{docs, single}));
    EXPECT_EQ(files, (QStringList{docs + QStringLiteral("/a.txt"), docs + QStringLiteral("/sub/b.txt"), single}));

    QMimeData remoteOnly;
    remoteOnly.setUrls({QUrl(QStringLiteral("https://example.invalid/x.txt"))});
    EXPECT_FALSE(TDropLink::collectDrop(&remoteOnly, root, files, origin));
}

TEST(DropLink, DropOnTheListReportsCopiesFromTheEventLoop)
{
    QListWidget list;
    TDropLink link;
    link.setControl(&list);
    QList<QStringList> reports;
    link.setOnDropFile([&](TDropLink *sender, const QString &, const QStringList &files, const QStringList &) {
        EXPECT_EQ(sender, &link);
        reports << files;
    });
    const QStringList paths{homeFile(QStringLiteral("1.txt")), homeFile(QStringLiteral("2.txt")),
                            homeFile(QStringLiteral("3.txt"))};
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);

    auto dropOnce = [&] {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &drop);
        return std::make_pair(enter.isAccepted(), drop.dropAction());
    };
    const auto [accepted, action] = dropOnce();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::CopyAction); // the file manager never moves the files away
    EXPECT_TRUE(reports.isEmpty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(reports, QList<QStringList>{paths});

    link.setActive(false);
    dropOnce();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(reports.size(), 1);

    link.setActive(true);
    link.setControl(nullptr);
    dropOnce();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(reports.size(), 1);
    EXPECT_FALSE(list.viewport()->acceptDrops());
}
