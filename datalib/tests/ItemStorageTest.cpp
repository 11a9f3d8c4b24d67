#include "DataFixture.h"

#include "AppFolders.h"
#include "account/AttachFiles.h"
#include "account/DataFolders.h"
#include "account/StoredSecret.h"
#include "wqjTools.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// A file of the editor's kind: in the private temporary folder.
QString tempFileWith(const QByteArray &bytes, const QString &ending = QStringLiteral(".rtf"))
{
    const QString path = GetUniqueTempFileName(ending);
    writeFile(path, bytes);
    return path;
}

TAttach attachOf(const QString &foreignId, const QString &fileName, quint8 kind)
{
    TAttach a;
    TDM::instance().InitAttach(a);
    a.ForeignID = foreignId;
    a.FileName = fileName;
    a.AttachLink = kind;
    return a;
}

} // namespace

// --- Rich text ---------------------------------------------------------------------

using RichTextTest = DataFixture;

TEST_F(RichTextTest, RoundTripForEveryKindThatHasRichText)
{
    const struct
    {
        qint8 itemType;
        const char *insert;
    } kinds[] = {
        {JovType::kNotePaper, "INSERT INTO NotePaper (NotePaperID) VALUES (?)"},
        {JovType::kAwait, "INSERT INTO Await (AwaitID) VALUES (?)"},
        {JovType::kTask, "INSERT INTO Task (TaskID) VALUES (?)"},
        {JovType::kConsignTask, "INSERT INTO Task (TaskID) VALUES (?)"},
        {JovType::kCalendar, "INSERT INTO Calendar (CalendarID) VALUES (?)"},
        {JovType::kKnowledge, "INSERT INTO Knowledge (KnowledgeID) VALUES (?)"},
        {JovType::kDiary, "INSERT INTO Diary (DiaryID) VALUES (?)"},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(int(k.itemType));
        const QString id = CreateGUIDString();
        ASSERT_TRUE(dm.ExecuteStatement(QString::fromLatin1(k.insert), {id}));

        // No rich text yet: an existing empty file.
        QString empty;
        dm.GetFormatContent(k.itemType, id, empty);
        EXPECT_TRUE(QFileInfo(empty).isFile());
        EXPECT_EQ(QFileInfo(empty).size(), 0);
        QFile::remove(empty);

        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4 " + id.toLatin1() + "}";
        const QString saved = tempFileWith(rtf);
        QString errMsg = QStringLiteral("old");
        EXPECT_TRUE(dm.SaveFormatContent(k.itemType, saved, id, errMsg)) << qPrintable(errMsg);
        EXPECT_TRUE(errMsg.isEmpty());
        EXPECT_FALSE(QFile::exists(saved)) << "the store removes the temporary file it has read";

        QString read;
        dm.GetFormatContent(k.itemType, id, read);
        EXPECT_TRUE(read.endsWith(QLatin1String(".rtf")));
        EXPECT_TRUE(DataFolders::isSameOrInside(read, GetTempDirectory()));
        EXPECT_EQ(readFile(read), rtf);
        QFile::remove(read);
    }
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(RichTextTest, RefusedKindsMissingItemsAndMissingFiles)
{
    const QString id = CreateGUIDString();
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO Await (AwaitID) VALUES (?)"), {id}));
    const QString rtf = tempFileWith("{\\rtf1 x}");
    QString errMsg;

    // A contact and a memo keep no rich text through this pair.
    for (const qint8 kind : {JovType::kLinkman, JovType::kNotandum, qint8(1), qint8(-1)}) {
        EXPECT_FALSE(dm.SaveFormatContent(kind, rtf, id, errMsg)) << int(kind);
        EXPECT_TRUE(errMsg.isEmpty());
        QString name = QStringLiteral("unchanged");
        dm.GetFormatContent(kind, id, name);
        EXPECT_EQ(name, QStringLiteral("unchanged"));
    }
    EXPECT_FALSE(dm.SaveFormatContent(JovType::kAwait, rtf, CreateGUIDString(), errMsg));
    EXPECT_TRUE(errMsg.isEmpty());
    EXPECT_TRUE(QFile::exists(rtf)) << "nothing stored, nothing removed";
    QString name = QStringLiteral("unchanged");
    dm.GetFormatContent(JovType::kAwait, CreateGUIDString(), name);
    EXPECT_EQ(name, QStringLiteral("unchanged"));

    EXPECT_FALSE(dm.SaveFormatContent(JovType::kAwait, rtf + QStringLiteral(".gone"), id, errMsg));
    EXPECT_FALSE(errMsg.isEmpty());

    // A file of the user's own is read, never removed.
    const QString own = AppFolders::homePath(QStringLiteral("own.rtf"));
    writeFile(own, "{\\rtf1 own}");
    EXPECT_TRUE(dm.SaveFormatContent(JovType::kAwait, own, id, errMsg)) << qPrintable(errMsg);
    EXPECT_TRUE(QFile::exists(own));
}

// --- Attachments -------------------------------------------------------------------

using AttachTest = DataFixture;

TEST_F(AttachTest, RoundTripOfEveryKind)
{
    const QString owner = CreateGUIDString();
    static const char raw[] = "内容 of 附件\0\x01\xff";
    const QByteArray contents(raw, sizeof(raw) - 1);
    const QString source = AppFolders::homePath(QStringLiteral("资料/会议纪要 2024.docx"));
    writeFile(source, contents);

    const struct
    {
        quint8 kind;
        QString given;
        QString stored;
    } cases[] = {
        {AttachLink::kLink, source, source},
        {AttachLink::kAccountCopy, QStringLiteral("会议纪要 2024.docx"), QStringLiteral("会议纪要 2024.docx")},
        {AttachLink::kInDatabase, source, QStringLiteral("会议纪要 2024.docx")},
        {AttachLink::kFilesFolderCopy, QStringLiteral("项目/会议纪要 2024.docx"), QStringLiteral("项目/会议纪要 2024.docx")},
    };
    QStringList ids;
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        const TAttach a = attachOf(owner, c.given, c.kind);
        QString errMsg;
        ASSERT_TRUE(dm.SaveAttach(a, errMsg)) << qPrintable(errMsg);
        ids << a.AttachID;

        TAttach read;
        dm.GetAttach(a.AttachID, read);
        EXPECT_EQ(read.AttachID, a.AttachID);
        EXPECT_EQ(read.ForeignID, owner);
        EXPECT_EQ(read.FileName, c.stored);
        EXPECT_EQ(read.AttachLink, c.kind);

        const QString out = AppFolders::homePath(QStringLiteral("out.bin"));
        EXPECT_TRUE(dm.SaveAttachToFile(a.AttachID, out));
        EXPECT_EQ(readFile(out), c.kind == AttachLink::kInDatabase ? contents : QByteArray());
    }

    TDynAttach list;
    dm.GetAttachs(list, owner);
    ASSERT_EQ(list.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].AttachID, ids[i]);
        EXPECT_EQ(list[i].ForeignID, owner);
        EXPECT_EQ(list[i].FileName, cases[i].stored);
        EXPECT_EQ(list[i].AttachLink, cases[i].kind);
    }

    // Saved again as a link, the stored contents go.
    TAttach relinked = list[2];
    relinked.FileName = source;
    relinked.AttachLink = AttachLink::kLink;
    QString errMsg;
    ASSERT_TRUE(dm.SaveAttach(relinked, errMsg));
    EXPECT_EQ(value(QStringLiteral("SELECT coalesce(length(FileFormat), 0) FROM att.Attach WHERE AttachID = ?"), {relinked.AttachID}),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach")), QStringLiteral("4"));

    // A row that is not there: an empty record under the asked id, an empty file.
    TAttach missing;
    dm.GetAttach(QStringLiteral("{none}"), missing);
    EXPECT_EQ(missing.AttachID, QStringLiteral("{none}"));
    EXPECT_TRUE(missing.FileName.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(AttachTest, TwentyMegabytesInTheDatabase)
{
    QByteArray big(20 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(20240510);
    generator.fillRange(reinterpret_cast<quint32 *>(big.data()), big.size() / int(sizeof(quint32)));
    const QString source = AppFolders::homePath(QStringLiteral("录像.mp4"));
    writeFile(source, big);

    const TAttach a = attachOf(CreateGUIDString(), source, AttachLink::kInDatabase);
    QString errMsg;
    ASSERT_TRUE(dm.SaveAttach(a, errMsg)) << qPrintable(errMsg);
    const QString out = AppFolders::homePath(QStringLiteral("录像-导出.mp4"));
    ASSERT_TRUE(dm.SaveAttachToFile(a.AttachID, out));
    EXPECT_TRUE(readFile(out) == big);

    // A file that cannot be read stores nothing.
    TAttach gone = attachOf(a.ForeignID, source + QStringLiteral(".gone"), AttachLink::kInDatabase);
    EXPECT_FALSE(dm.SaveAttach(gone, errMsg));
    EXPECT_FALSE(errMsg.isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach")), QStringLiteral("1"));
}

TEST_F(AttachTest, RenameChangesOnlyTheStoredName)
{
    const struct
    {
        quint8 kind;
        QString stored;
        QString newName;
        bool renamed;
        QString expected;
    } cases[] = {
        {AttachLink::kLink, QStringLiteral("/home/me/文档/a.txt"), QStringLiteral("计划.txt"), true, QStringLiteral("/home/me/文档/计划.txt")},
        {AttachLink::kLink, QStringLiteral("D:\\资料\\a.txt"), QStringLiteral("b.txt"), true, QStringLiteral("D:\\资料\\b.txt")},
        {AttachLink::kFilesFolderCopy, QStringLiteral("项目/a.txt"), QStringLiteral("b.txt"), true, QStringLiteral("项目/b.txt")},
        {AttachLink::kAccountCopy, QStringLiteral("a.txt"), QStringLiteral("b.txt"), true, QStringLiteral("b.txt")},
        {AttachLink::kInDatabase, QStringLiteral("a.txt"), QStringLiteral("新名字.txt"), true, QStringLiteral("新名字.txt")},
        {AttachLink::kInDatabase, QStringLiteral("a.txt"), QStringLiteral("../../.profile"), true, QStringLiteral(".profile")},
        {AttachLink::kInDatabase, QStringLiteral("a.txt"), QStringLiteral(".."), false, QStringLiteral("a.txt")},
        {AttachLink::kNotChosen, QStringLiteral("a.txt"), QStringLiteral("b.txt"), false, QStringLiteral("a.txt")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.stored + QLatin1String(" -> ") + c.newName));
        const QString id = CreateGUIDString();
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO att.Attach (AttachID, FileName, AttachLink) VALUES (?, ?, ?)"),
                                        {id, c.stored, int(c.kind)}));
        QString errMsg;
        EXPECT_EQ(dm.RenameAttach(id, c.newName, errMsg), c.renamed) << qPrintable(errMsg);
        EXPECT_EQ(value(QStringLiteral("SELECT FileName FROM att.Attach WHERE AttachID = ?"), {id}), c.expected);
    }
    QString errMsg;
    EXPECT_FALSE(dm.RenameAttach(QStringLiteral("{none}"), QStringLiteral("x"), errMsg));
}

// Names from a merged or imported account never lead out of "文件".
TEST_F(AttachTest, HostileNamesStayInsideTheFilesFolder)
{
    const QString files = AttachFiles::filesFolder(folder);
    const QString owner = CreateGUIDString();
    const QString hostile[] = {
        QStringLiteral("../../x"),       QStringLiteral("/etc/passwd"),      QStringLiteral("C:\\x"),
        QStringLiteral("..\\..\\x"),     QStringLiteral("项目/../../../x"),  QStringLiteral("C:/Windows/../x"),
        QStringLiteral("\\\\server\\x"), QStringLiteral("./../x"),
    };
    for (const QString &name : hostile) {
        for (const quint8 kind : {AttachLink::kAccountCopy, AttachLink::kFilesFolderCopy, AttachLink::kInDatabase}) {
            SCOPED_TRACE(qPrintable(name + QLatin1Char(' ') + QString::number(kind)));
            // As a merge writes it: straight into the table.
            const QString id = CreateGUIDString();
            ASSERT_TRUE(dm.ExecuteStatement(
                QStringLiteral("INSERT INTO att.Attach (AttachID, ForeignID, FileName, AttachLink) VALUES (?, ?, ?, ?)"),
                {id, owner, name, int(kind)}));
            TAttach read;
            dm.GetAttach(id, read);
            EXPECT_FALSE(read.FileName.contains(QLatin1String("..")));
            EXPECT_FALSE(read.FileName.startsWith(QLatin1Char('/')));
            EXPECT_FALSE(read.FileName.contains(QLatin1Char(':')));
            if (kind != AttachLink::kFilesFolderCopy) {
                EXPECT_FALSE(read.FileName.contains(QLatin1Char('/')) || read.FileName.contains(QLatin1Char('\\')));
            }
            if (kind == AttachLink::kInDatabase)
                continue;
            const QString path = AttachFiles::filePath(folder, read);
            EXPECT_TRUE(path.startsWith(files + QLatin1Char('/'))) << qPrintable(path);
            EXPECT_TRUE(DataFolders::isSameOrInside(path, files)) << qPrintable(path);

            // Saved through the interface, the stored name is already clean.
            TAttach saved = attachOf(owner, name, kind);
            QString errMsg;
            ASSERT_TRUE(dm.SaveAttach(saved, errMsg)) << qPrintable(errMsg);
            EXPECT_EQ(value(QStringLiteral("SELECT FileName FROM att.Attach WHERE AttachID = ?"), {saved.AttachID}),
                      read.FileName);
        }
    }
    TDynAttach list;
    dm.GetAttachs(list, owner);
    for (const TAttach &a : std::as_const(list)) {
        if (a.AttachLink != AttachLink::kInDatabase)
            EXPECT_TRUE(DataFolders::isSameOrInside(AttachFiles::filePath(folder, a), files)) << qPrintable(a.FileName);
    }
}

TEST_F(AttachTest, DeleteOneAllOfAnOwnerAndMove)
{
    const QString first = CreateGUIDString();
    const QString second = CreateGUIDString();
    QStringList ids;
    for (const QString &owner : {first, first, first, second}) {
        const TAttach a = attachOf(owner, QStringLiteral("/tmp/a.txt"), AttachLink::kLink);
        QString errMsg;
        ASSERT_TRUE(dm.SaveAttach(a, errMsg));
        ids << a.AttachID;
    }
    const auto countOf = [&](const QString &owner) {
        return value(QStringLiteral("SELECT count(*) FROM att.Attach WHERE ForeignID = ?"), {owner}).toInt();
    };
    QString errMsg;
    EXPECT_TRUE(dm.DeleteAttach(ids[0], errMsg));
    EXPECT_EQ(countOf(first), 2);
    EXPECT_TRUE(dm.MoveAttachs(first, second, errMsg));
    EXPECT_EQ(countOf(first), 0);
    EXPECT_EQ(countOf(second), 3);
    EXPECT_TRUE(dm.DeleteItemAttachs(second));
    EXPECT_EQ(countOf(second), 0);

    TAttach fresh;
    dm.InitAttach(fresh);
    EXPECT_EQ(fresh.AttachID.size(), 38);
    EXPECT_TRUE(fresh.ForeignID.isEmpty() && fresh.FileName.isEmpty());
    EXPECT_EQ(fresh.AttachLink, AttachLink::kNotChosen);
}

// --- Mail settings -----------------------------------------------------------------

using EmailSettingTest = DataFixture;

TEST_F(EmailSettingTest, RoundTripKeepsThePasswordOutOfTheDatabase)
{
    const TEmail saved{true, QStringLiteral("me@example.com\r\nboss@example.com\r\n"), QStringLiteral("密码 p@ss"),
                       QStringLiteral("smtp.example.com"), 465};
    dm.SaveEmailSetting(saved);

    TEmail read;
    dm.GetEmailSetting(read);
    EXPECT_TRUE(read.Email);
    EXPECT_EQ(read.EmailAddress, saved.EmailAddress);
    EXPECT_EQ(read.EmailPassword, saved.EmailPassword);
    EXPECT_EQ(read.EmailSMTPSvr, saved.EmailSMTPSvr);
    EXPECT_EQ(read.EmailSMTPPrt, 465);

    const QString stored = value(QStringLiteral("SELECT EmailPassword FROM UserInfo"));
    EXPECT_TRUE(StoredSecret::isEncrypted(stored));
    EXPECT_FALSE(stored.contains(QLatin1String("p@ss")));
    const QFileInfo key(AppFolders::homePath(QStringLiteral("Config/SecretKey")));
    ASSERT_TRUE(key.isFile());
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);

    // The same password twice is stored differently.
    dm.SaveEmailSetting(saved);
    EXPECT_NE(value(QStringLiteral("SELECT EmailPassword FROM UserInfo")), stored);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(EmailSettingTest, ClearPasswordOfAnOlderVersionIsReadAndThenEncrypted)
{
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE UserInfo SET Email = 1, EmailPassword = ?"), {QStringLiteral("old secret")}));
    TEmail read;
    dm.GetEmailSetting(read);
    EXPECT_EQ(read.EmailPassword, QStringLiteral("old secret"));
    EXPECT_TRUE(StoredSecret::isEncrypted(value(QStringLiteral("SELECT EmailPassword FROM UserInfo"))));
    dm.GetEmailSetting(read);
    EXPECT_EQ(read.EmailPassword, QStringLiteral("old secret"));
}

TEST_F(EmailSettingTest, PasswordOfAnotherInstallationIsDroppedWithAMessage)
{
    dm.SaveEmailSetting(TEmail{true, QStringLiteral("me@example.com"), QStringLiteral("secret"), QString(), 25});
    ASSERT_TRUE(QFile::remove(AppFolders::homePath(QStringLiteral("Config/SecretKey"))));
    TEmail read;
    dm.GetEmailSetting(read);
    EXPECT_TRUE(read.Email);
    EXPECT_EQ(read.EmailAddress, QStringLiteral("me@example.com"));
    EXPECT_TRUE(read.EmailPassword.isEmpty());
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(EmailSettingTest, WithoutTheAccountRowNothingIsReadOrWritten)
{
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DELETE FROM UserInfo")));
    TEmail read{true, QStringLiteral("kept"), QStringLiteral("kept"), QStringLiteral("kept"), 7};
    dm.GetEmailSetting(read);
    EXPECT_FALSE(read.Email);
    EXPECT_EQ(read.EmailAddress, QStringLiteral("kept"));
    EXPECT_EQ(read.EmailPassword, QStringLiteral("kept"));
    EXPECT_EQ(read.EmailSMTPPrt, 7);

    dm.SaveEmailSetting(TEmail{true, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), 1});
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM UserInfo")), QStringLiteral("0"));
}
