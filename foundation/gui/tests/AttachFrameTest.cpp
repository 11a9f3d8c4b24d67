#include "schema/AccountSchema.h"
#include "AttachFakes.h"
#include "account/DataFolders.h"
#include "ScriptedMessageService.h"
#include "TAttachEditor.h"
#include "TAttachManager.h"
#include "TDM.h"
#include "TDropLink.h"
#include "TFmAttachLink.h"
#include "TempFiles.h"
#include "TestHome.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString homePath(const QString &relative)
{
    return QDir(currentTestHome()).filePath(relative);
}

QString writeFile(const QString &relative, const QByteArray &bytes)
{
    const QString path = homePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The frame with its two choosers answered from queues.
class ScriptedFrame : public TAttachEditor
{
public:
    QList<QStringList> files;
    QList<quint8> kinds;

protected:
    QStringList chooseAttachFiles() override { return files.isEmpty() ? QStringList() : files.takeFirst(); }
    quint8 chooseAttachLink() override { return kinds.isEmpty() ? quint8(255) : kinds.takeFirst(); }
};

} // namespace

class AttachFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dm.CloseDatabase();
        account = homePath(QStringLiteral("account"));
        QString error;
        ASSERT_TRUE(DataFolders::makeFolder(account));
        ASSERT_TRUE(AccountSchema::createDatabases(account, error)) << qPrintable(error);
        ASSERT_TRUE(dm.OpenDataFolder(account));
        frame.setDataInterface(&dm);
        frame.setWatchServices(fake.services());
        frame.SetForeignID(kItem);
        frame.LoadAttachments();
        files = frame.attachFolder();
    }
    void TearDown() override { dm.CloseDatabase(); }

    TDynAttach stored()
    {
        TDynAttach list;
        dm.GetAttachs(list, kItem);
        return list;
    }
    QStringList storedNames()
    {
        QStringList names;
        for (const TAttach &a : stored())
            names << QString::number(a.AttachLink) + QLatin1Char(':') + a.FileName;
        return names;
    }
    QByteArray databaseBytes(const QString &id)
    {
        const QString out = homePath(QStringLiteral("check.bin"));
        EXPECT_TRUE(dm.SaveAttachToFile(id, out));
        return readFile(out);
    }
    // A database attachment added through the frame, selected.
    int addToDatabase(const QString &relative, const QByteArray &bytes)
    {
        EXPECT_TRUE(frame.AddAttachment(writeFile(relative, bytes), homePath(relative), AttachLink::kInDatabase));
        const int row = frame.count() - 1;
        frame.selectRows({row});
        return row;
    }
    void drop(const QStringList &paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.lvAttach(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(4, 4), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.lvAttach(), &event);
        QCoreApplication::sendPostedEvents();
    }
    QAction *command(const char *name) { return frame.findChild<QAction *>(QString::fromLatin1(name)); }

    static inline const QString kItem = QStringLiteral("{ITEM-1}");
    TDM &dm = TDM::instance();
    QString account;
    QString files; // the account's attachment folder
    ScriptedMessageService boxes;
    FakeWatch fake;
    ScriptedFrame frame;
};

// ---- Adding ----

TEST_F(AttachFrame, DropOfFilesAndAFolderStoresEachKind)
{
    writeFile(QStringLiteral("in/Docs/a.txt"), "a");
    writeFile(QStringLiteral("in/Docs/sub/b.txt"), "b");
    writeFile(QStringLiteral("in/Docs/.git/HEAD"), "h");
    const QString one = writeFile(QStringLiteral("in/一.txt"), "1");
    const QString two = writeFile(QStringLiteral("in/two.pdf"), "2");
    const QStringList dropped{homePath(QStringLiteral("in/Docs")), one, two};

    frame.kinds = {AttachLink::kAccountCopy};
    drop(dropped);
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("3:Docs/a.txt"), QStringLiteral("3:Docs/sub/b.txt"),
                                          QStringLiteral("1:一.txt"), QStringLiteral("1:two.pdf")}));
    EXPECT_EQ(readFile(files + QStringLiteral("Docs/sub/b.txt")), "b");
    EXPECT_EQ(readFile(files + QStringLiteral("一.txt")), "1");
    EXPECT_FALSE(QFileInfo::exists(files + QStringLiteral("Docs/.git")));
    ASSERT_EQ(frame.count(), 4);
    EXPECT_EQ(frame.captionAt(1), QStringLiteral("b.txt"));
    EXPECT_EQ(frame.kindCaptionAt(1), QStringLiteral("拷贝附件(帐户路径子文件夹)"));
    EXPECT_EQ(frame.kindCaptionAt(2), QStringLiteral("拷贝附件(帐户路径)"));

    for (const TAttach &a : stored())
        EXPECT_TRUE(dm.DeleteAttach(a.AttachID, account));
    frame.kinds = {AttachLink::kLink};
    drop(dropped);
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("0:") + homePath(QStringLiteral("in/Docs/a.txt")),
                                          QStringLiteral("0:") + homePath(QStringLiteral("in/Docs/sub/b.txt")),
                                          QStringLiteral("0:") + one, QStringLiteral("0:") + two}));

    for (const TAttach &a : stored())
        EXPECT_TRUE(dm.DeleteAttach(a.AttachID, account));
    frame.kinds = {AttachLink::kInDatabase};
    drop({one, two});
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("2:一.txt"), QStringLiteral("2:two.pdf")}));
    EXPECT_EQ(databaseBytes(stored().at(1).AttachID), "2");
    EXPECT_EQ(frame.captionAt(frame.count() - 1), QStringLiteral("two.pdf"));

    frame.kinds = {255}; // "取消"
    drop({one});
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(AttachFrame, SubFolderCopiesStayInsideTheAttachmentFolder)
{
    const QString source = writeFile(QStringLiteral("in/plan.txt"), "p");
    QDir().mkpath(files + QStringLiteral("项目"));
    frame.kinds = {AttachLink::kFilesFolderCopy, AttachLink::kFilesFolderCopy};
    boxes.answerFolder(homePath(QStringLiteral("in"))); // outside: refused like a cancel
    drop({source});
    EXPECT_TRUE(stored().isEmpty());
    boxes.answerFolder(files + QStringLiteral("项目"));
    drop({source});
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("3:项目/plan.txt")});
    EXPECT_EQ(readFile(files + QStringLiteral("项目/plan.txt")), "p");
}

TEST_F(AttachFrame, ExistingCopyIsReplacedOnlyOnYesAndAFailedCopyStoresNothing)
{
    const QString source = writeFile(QStringLiteral("in/report.txt"), "new");
    writeFile(QStringLiteral("account/文件/report.txt"), "old");

    boxes.answer(QMessageBox::No);
    EXPECT_TRUE(frame.AddAttachment(source, files + QStringLiteral("report.txt"), AttachLink::kAccountCopy));
    EXPECT_EQ(boxes.requests().last().text, QStringLiteral("[%1]在帐户路径下已经存在，是否替换？").arg(files + QStringLiteral("report.txt")));
    EXPECT_EQ(boxes.requests().last().defaultButton, QMessageBox::Yes);
    EXPECT_EQ(readFile(files + QStringLiteral("report.txt")), "old");
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("1:report.txt")});

    boxes.answer(QMessageBox::Yes);
    EXPECT_TRUE(frame.AddAttachment(source, files + QStringLiteral("report.txt"), AttachLink::kAccountCopy));
    EXPECT_EQ(readFile(files + QStringLiteral("report.txt")), "new");

    // Adding the copy itself again asks nothing and loses nothing.
    boxes.clear();
    EXPECT_TRUE(frame.AddAttachment(files + QStringLiteral("report.txt"), files + QStringLiteral("report.txt"),
                                    AttachLink::kAccountCopy));
    EXPECT_TRUE(boxes.requests().isEmpty());
    EXPECT_EQ(readFile(files + QStringLiteral("report.txt")), "new");

    const int rows = int(stored().size());
    EXPECT_FALSE(frame.AddAttachment(homePath(QStringLiteral("in/gone.txt")), files + QStringLiteral("gone.txt"),
                                     AttachLink::kAccountCopy));
    EXPECT_TRUE(boxes.texts().last().startsWith(QStringLiteral("拷贝附件[")));
    EXPECT_EQ(stored().size(), rows);
    EXPECT_EQ(frame.count(), rows);
}

TEST_F(AttachFrame, AddCommandTakesTheChosenFiles)
{
    const QString a = writeFile(QStringLiteral("in/a.txt"), "a");
    const QString b = writeFile(QStringLiteral("in/b.txt"), "b");
    frame.files = {{a, b}};
    frame.kinds = {AttachLink::kAccountCopy};
    command("mniNewAttach")->trigger();
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("1:a.txt"), QStringLiteral("1:b.txt")}));

    writeFile(QStringLiteral("in/Docs/c.txt"), "c");
    boxes.answerFolder(homePath(QStringLiteral("in/Docs")));
    frame.kinds = {AttachLink::kAccountCopy};
    command("mniNewAttachFolder")->trigger();
    EXPECT_EQ(storedNames().last(), QStringLiteral("3:Docs/c.txt"));
    frame.LoadAttachments();
    EXPECT_EQ(frame.count(), 3);
}

// ---- Opening, watching and storing back ----

TEST_F(AttachFrame, DatabaseAttachmentEditedAndClosedIsStoredBack)
{
    const int row = addToDatabase(QStringLiteral("in/notes.txt"), "v1");
    const QString id = frame.attachAt(row).AttachID;
    command("mniOpenAttach")->trigger();
    ASSERT_EQ(fake.launcher->launched.size(), 1);
    const QString opened = fake.launcher->launched.first();
    EXPECT_EQ(QFileInfo(opened).fileName(), QStringLiteral("notes.txt"));
    EXPECT_EQ(readFile(opened), "v1");
    EXPECT_FALSE(frame.CanClose()); // the scripted box takes its default: No

    fake.probe->setHeld(opened, true);
    fake.steps(id, 2);
    writeFile(QDir(currentTestHome()).relativeFilePath(opened), "v2 edited");
    fake.probe->setHeld(opened, false);
    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    fake.steps(id, 5);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("[notes.txt]附件已经打开了,是否保存修改到数据库中,如果没有修改,请点[否]")});
    EXPECT_EQ(databaseBytes(id), "v2 edited");
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("2:notes.txt")});
    EXPECT_FALSE(frame.attachManager()->IsOpen(id));
    EXPECT_TRUE(frame.CanClose());
}

TEST_F(AttachFrame, TwoAttachmentsOfOneNameOpenSideBySide)
{
    const QString first = frame.attachAt(addToDatabase(QStringLiteral("x/same.doc"), "first")).AttachID;
    command("mniOpenAttach")->trigger();
    const QString second = frame.attachAt(addToDatabase(QStringLiteral("y/same.doc"), "second")).AttachID;
    command("mniOpenAttach")->trigger();
    ASSERT_EQ(fake.launcher->launched.size(), 2);
    const QString a = fake.launcher->launched[0];
    const QString b = fake.launcher->launched[1];
    EXPECT_NE(a, b);
    EXPECT_EQ(readFile(a), "first");
    EXPECT_EQ(readFile(b), "second");

    // Opening it again only says so.
    boxes.clear();
    command("mniOpenAttach")->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("附件[same.doc]已经打开")});
    EXPECT_EQ(fake.launcher->launched.size(), 2);

    boxes.clear();
    boxes.answer(QMessageBox::No);
    fake.steps(second, 5);
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(frame.attachManager()->IsOpen(first));
    EXPECT_FALSE(frame.attachManager()->IsOpen(second));
    EXPECT_EQ(databaseBytes(second), "second");
}

TEST_F(AttachFrame, ClosingALinkAsksNothing)
{
    const QString path = writeFile(QStringLiteral("in/link.txt"), "l");
    ASSERT_TRUE(frame.AddAttachment(path, path, AttachLink::kLink));
    frame.selectRows({0});
    command("mniOpenAttach")->trigger();
    EXPECT_EQ(fake.launcher->launched, QStringList{path});
    boxes.clear();
    fake.steps(frame.attachAt(0).AttachID, 5);
    EXPECT_TRUE(boxes.requests().isEmpty());
    EXPECT_FALSE(frame.attachManager()->IsOpen(frame.attachAt(0).AttachID));
}

TEST_F(AttachFrame, EditorCloseEndsTheWaitOnTheUsersWord)
{
    const QString id = frame.attachAt(addToDatabase(QStringLiteral("in/held.xlsx"), "x")).AttachID;
    command("mniOpenAttach")->trigger();
    fake.probe->setHeld(fake.launcher->launched.first(), true);
    fake.steps(id, 3);

    boxes.clear();
    boxes.answer(QMessageBox::No);
    EXPECT_FALSE(frame.CanClose());
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("[held.xlsx]附件被打开,请先关闭附件")));

    boxes.clear();
    boxes.answer(QMessageBox::Yes); // the programs are closed
    boxes.answer(QMessageBox::No);  // nothing to store
    EXPECT_TRUE(frame.CanClose());
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_FALSE(frame.attachManager()->IsOpen(id));
}

TEST_F(AttachFrame, OpeningWhatCannotBeOpened)
{
    writeFile(QStringLiteral("in/install.sh"), "#!/bin/sh\n");
    const QString gone = writeFile(QStringLiteral("in/gone.txt"), "g");
    ASSERT_TRUE(frame.AddAttachment(gone, gone, AttachLink::kLink));
    QFile::remove(gone);
    const int script = addToDatabase(QStringLiteral("in/install.sh"), "#!/bin/sh\n");

    frame.selectRows({0});
    boxes.clear();
    command("mniOpenAttach")->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{gone + QStringLiteral("文件不存在")});

    // A script is offered for export only.
    frame.selectRows({script});
    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    boxes.answerFolder(homePath(QStringLiteral("out")));
    QDir().mkpath(homePath(QStringLiteral("out")));
    command("mniOpenAttach")->trigger();
    EXPECT_TRUE(fake.launcher->launched.isEmpty());
    EXPECT_EQ(readFile(homePath(QStringLiteral("out/install.sh"))), "#!/bin/sh\n");
    EXPECT_FALSE(frame.attachManager()->IsOpen(frame.attachAt(script).AttachID));

    fake.launcher->fail = true;
    frame.selectRows({addToDatabase(QStringLiteral("in/a.pdf"), "%PDF")});
    boxes.clear();
    command("mniOpenAttach")->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("附件[a.pdf]打开失败")});
    EXPECT_TRUE(frame.CanClose());
}

// ---- Deleting, exporting, renaming ----

TEST_F(AttachFrame, DeleteAsksAndSparesEverySelectedWhileOneIsOpen)
{
    addToDatabase(QStringLiteral("in/1.txt"), "1");
    addToDatabase(QStringLiteral("in/2.txt"), "2");
    addToDatabase(QStringLiteral("in/3.txt"), "3");
    frame.selectRows({1});
    command("mniOpenAttach")->trigger();

    frame.selectRows({0, 1, 2});
    boxes.clear();
    boxes.answer(QMessageBox::No);
    command("mniDeleteAttach")->trigger();
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("是否删除选中的信息")});

    boxes.answer(QMessageBox::Yes);
    command("mniDeleteAttach")->trigger();
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("附件[2.txt]正在编辑，不能删除"));

    frame.selectRows({0, 2});
    boxes.answer(QMessageBox::Yes);
    command("mniDeleteAttach")->trigger();
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("2:2.txt")});
    ASSERT_EQ(frame.count(), 1);
    EXPECT_EQ(frame.captionAt(0), QStringLiteral("2.txt"));
}

TEST_F(AttachFrame, ExportAsksBeforeReplacingAFile)
{
    addToDatabase(QStringLiteral("in/a.txt"), "A");
    addToDatabase(QStringLiteral("in/b.txt"), "B");
    ASSERT_TRUE(frame.AddAttachment(writeFile(QStringLiteral("in/c.txt"), "C"), files + QStringLiteral("c.txt"),
                                    AttachLink::kAccountCopy));
    const QString out = homePath(QStringLiteral("out"));
    QDir().mkpath(out);
    writeFile(QStringLiteral("out/b.txt"), "mine");
    writeFile(QStringLiteral("out/c.txt"), "mine");

    frame.selectRows({0, 1, 2});
    boxes.answerFolder(out);
    boxes.answer(QMessageBox::No);  // b.txt
    boxes.answer(QMessageBox::Yes); // c.txt
    command("mniOutAttach")->trigger();
    EXPECT_EQ(readFile(out + QStringLiteral("/a.txt")), "A");
    EXPECT_EQ(readFile(out + QStringLiteral("/b.txt")), "mine");
    EXPECT_EQ(readFile(out + QStringLiteral("/c.txt")), "C");
    EXPECT_EQ(boxes.texts().mid(1), (QStringList{QStringLiteral("[%1/b.txt]已经存在，是否替换？").arg(out),
                                                 QStringLiteral("[%1/c.txt]已经存在，是否替换？").arg(out)}));
    EXPECT_EQ(boxes.requests().last().defaultButton, QMessageBox::No);
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 3); // no half-written leftovers

    frame.selectRows({});
    boxes.clear();
    frame.mniOutAttachClick();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("请选择你要导出的附件")});
}

TEST_F(AttachFrame, RenameTakesBareNamesAndReportsFailure)
{
    const int row = addToDatabase(QStringLiteral("in/old.txt"), "o");
    const QString id = frame.attachAt(row).AttachID;
    frame.lvAttachEdited(row, QStringLiteral("新.txt"));
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("2:新.txt")});
    EXPECT_EQ(frame.captionAt(row), QStringLiteral("新.txt"));

    boxes.clear();
    frame.lvAttachEdited(row, QStringLiteral("../../escape.txt"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("附件名称[../../escape.txt]无效")});
    EXPECT_EQ(frame.captionAt(row), QStringLiteral("新.txt"));
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("2:新.txt")});

    QString error;
    ASSERT_TRUE(dm.DeleteAttach(id, error)); // gone behind the frame's back
    boxes.clear();
    frame.lvAttachEdited(row, QStringLiteral("later.txt"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("重命名附件[新.txt]失败")));
    EXPECT_EQ(frame.captionAt(row), QStringLiteral("新.txt"));
}

TEST_F(AttachFrame, NamesFromTheDataNeverLeaveTheirFolder)
{
    writeFile(QStringLiteral("account/secret.txt"), "outside");
    writeFile(QStringLiteral("elsewhere/target.txt"), "outside");
    QDir().mkpath(files);
    ASSERT_TRUE(QFile::link(homePath(QStringLiteral("elsewhere/target.txt")), files + QStringLiteral("link.txt")));
    const struct
    {
        const char *name;
        int kind;
    } rows[] = {{"../secret.txt", 1}, {"..\\..\\account\\secret.txt", 3}, {"link.txt", 1}, {"../../evil.txt", 2}};
    for (const auto &r : rows)
        ASSERT_TRUE(dm.ExecuteStatement(
            QStringLiteral("INSERT INTO att.Attach (AttachID, ForeignID, FileName, AttachLink) VALUES (?, ?, ?, ?)"),
            {QString::fromLatin1(r.name), kItem, QString::fromLatin1(r.name), r.kind}));
    frame.LoadAttachments();
    ASSERT_EQ(frame.count(), 4);

    for (int row = 0; row < 3; ++row) {
        frame.selectRows({row});
        boxes.clear();
        command("mniOpenAttach")->trigger();
        EXPECT_TRUE(boxes.texts().value(0).endsWith(QStringLiteral("文件不存在"))) << row;
    }
    EXPECT_TRUE(fake.launcher->launched.isEmpty());

    const QString out = homePath(QStringLiteral("out/deep"));
    QDir().mkpath(out);
    frame.selectRows({3});
    boxes.answerFolder(out);
    command("mniOutAttach")->trigger();
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/evil.txt")));
    EXPECT_FALSE(QFileInfo::exists(homePath(QStringLiteral("evil.txt"))));
    command("mniOpenAttach")->trigger();
    ASSERT_EQ(fake.launcher->launched.size(), 1);
    EXPECT_TRUE(fake.launcher->launched.first().startsWith(TempFiles::folder()));
}

// ---- The menu and the choice of storage ----

TEST_F(AttachFrame, CommandsFollowTheSelectedKind)
{
    const QString path = writeFile(QStringLiteral("in/l.txt"), "l");
    ASSERT_TRUE(frame.AddAttachment(path, path, AttachLink::kLink));
    addToDatabase(QStringLiteral("in/d.txt"), "d");
    struct Case { QList<int> rows; bool selected; bool rename; bool onDisk; };
    const Case cases[] = {{{}, false, false, false}, {{0}, true, false, true}, {{1}, true, true, false}};
    for (const Case &c : cases) {
        frame.selectRows(c.rows);
        Q_EMIT frame.pmAttach()->aboutToShow();
        EXPECT_TRUE(command("mniNewAttach")->isEnabled());
        EXPECT_TRUE(command("mniNewAttachFolder")->isEnabled());
        EXPECT_EQ(command("mniOpenAttach")->isEnabled(), c.selected);
        EXPECT_EQ(command("mniDeleteAttach")->isEnabled(), c.selected);
        EXPECT_EQ(command("mniOutAttach")->isEnabled(), c.selected);
        EXPECT_EQ(command("mniRename")->isEnabled(), c.rename);
        EXPECT_EQ(command("mniViewFolder")->isEnabled(), c.onDisk);
    }
    command("mniLargeIcon")->trigger();
    EXPECT_TRUE(frame.isIconView());
    command("mniSmallIcon")->trigger();
    EXPECT_FALSE(frame.isIconView());
    EXPECT_TRUE(command("mniSmallIcon")->isChecked());
}

TEST(AttachLinkDialog, ReturnsTheChosenKindOr255)
{
    const struct
    {
        int pick; // -1: keep the preselection
        bool ok;
        quint8 result;
    } cases[] = {{-1, true, 0}, {2, true, 2}, {3, true, 3}, {1, false, 255}};
    for (const auto &c : cases) {
        QTimer::singleShot(0, [&c] {
            auto *dialog = qobject_cast<TFmAttachLink *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("添加附件"));
            if (c.pick >= 0)
                dialog->setChosenKind(quint8(c.pick));
            (c.ok ? dialog->okButton() : dialog->cancelButton())->click();
        });
        EXPECT_EQ(ExecuteAttachLink(nullptr), c.result) << c.pick;
    }
}
