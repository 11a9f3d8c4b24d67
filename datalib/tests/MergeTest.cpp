/*
 * Checks what a backup zip does to the open account when it is merged or restored: rows, tree
 * codes, attachment files, progress reports, and the untouched state after a refusal. Tests that
 * need a second account's data get their zip from backupOf(), which opens that account, fills it,
 * backs it up and returns to "main"; the others pack one from raw database bytes. merge() then
 * runs on the open account, and the results are read back with SQL and from the files below its
 * folder. Tests of refusals take snapshot() once their setup is done, so everything written to the
 * account must come before it.
 */
#include "BackupFixture.h"
#include "StatementWatch.h"

#include "account/AttachFiles.h"
#include "backup/BackupZip.h"
#include "TempFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Zips built by hand need an entry of this name; without it a merge is refused as not being a
// backup.
const QString kMarker = QString::fromLatin1(BackupZip::kMarkerFile);

QString zipPath(const QString &name)
{
    // The zips lie outside the account's folder, so they do not show up in a snapshot of it.
    // mkpath() succeeds when the folder is already there, so each call may make it.
    const QString dir = QDir(currentTestHome()).filePath(QStringLiteral("合并"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// The numbers of one progress call, which come in two kinds. A step report such as {24, 7, 0, 0}
// announces step 7 of 24; a row report such as {0, 0, 2, 1} announces row 1 of 2 within the step
// announced last.
struct Report
{
    int stepCount;
    int step;
    int recordCount;
    int recordNo;
    // Compares member by member; indexOf() and the comparisons of whole report lists need it.
    bool operator==(const Report &) const = default;
};

QStringList mergeFolders()
{
    // Hidden entries are asked for as well, so a leftover working folder cannot go unnoticed
    // because of its attributes.
    return QDir(TempFiles::folder()).entryList({QStringLiteral("merge-*")}, QDir::AllEntries | QDir::Hidden);
}

QByteArray legacyJet()
{
    // The database used by the tests starts at byte 10 of the fixture file; the bytes before it
    // are dropped.
    return readFile(QStringLiteral(LUMARO_LEGACY31_FIXTURE)).mid(10);
}

} // namespace

// The open account "main" (with the rows and files of BackupFixture) and a
// second account whose backup is merged into it.
class MergeTest : public BackupFixture
{
protected:
    // Runs fill on a new account "name", backs it up and opens "main" again.
    QString backupOf(const QString &name, const std::function<void(const QString &account)> &fill)
    {
        const QString other = createAccount(name);
        // fill writes through the same dm as the tests do, so the new account must be open before
        // it runs and "main" must be open again before the zip is used.
        reopen(other);
        fill(other);
        const QString zip = zipPath(name + QStringLiteral(".zip"));
        QString errMsg;
        // A failed backup is only recorded here, not a reason to leave, so "main" is reopened in
        // that case too.
        EXPECT_TRUE(dm.BackupData(zip, errMsg)) << qPrintable(errMsg);
        reopen(folder);
        return zip;
    }

    void exec(const QString &sql, const QVariantList &params = {})
    {
        // ASSERT_TRUE leaves only exec() when a statement fails; the calling test is marked as
        // failed but carries on with its next line.
        ASSERT_TRUE(dm.ExecuteStatement(sql, params)) << qPrintable(sql) << qPrintable(errors.join(QLatin1Char('\n')));
    }

    void addProject(const char *id, const char *name, const char *code, int type = 1, int status = 0)
    {
        // The order number is 1 for every row, so a project's place in the tree rests on the code
        // alone. Type 1 is an ordinary project and 2 a goal; both share one tree of codes.
        exec(QStringLiteral("INSERT INTO Project (ProjectID, ProjectName, LevelIndex, OrderIndex, ProjectType, Status) "
                            "VALUES (?, ?, ?, 1, ?, ?)"),
             {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(code), type, status});
    }

    void addLinkmanType(const char *id, const char *name, const char *code)
    {
        exec(QStringLiteral("INSERT INTO LinkmanType (TypeID, TypeName, LevelIndex, OrderIndex) VALUES (?, ?, ?, 1)"),
             {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(code)});
    }

    void addAttach(const char *id, const char *owner, const QString &fileName, int link)
    {
        // Adds the row alone. A test that wants the attachment's file must write it below the
        // account's folder itself.
        exec(QStringLiteral("INSERT INTO att.Attach (AttachID, ForeignID, FileName, AttachLink) VALUES (?, ?, ?, ?)"),
             {QString::fromUtf8(id), QString::fromUtf8(owner), fileName, link});
    }

    QString codeOf(const char *table, const char *key, const char *id)
    {
        // Table and column names cannot be bound as parameters, so they go into the text; the id
        // is bound.
        return value(QStringLiteral("SELECT LevelIndex FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(key)),
                     {QString::fromUtf8(id)});
    }

    // The other account: two project trees (one shared with "main"), a goal,
    // contact groups, a to-do item of both accounts, a knowledge page and
    // attachments with files. Its Await table has no LabelTag column.
    QString sharedBackup()
    {
        return backupOf(QStringLiteral("other"), [this](const QString &other) {
            addProject("{P1}", "共同项目（备份）", "00000001");
            addProject("{C1}", "备份的子项目", "0000000100000001");
            addProject("{G1}", "备份的目标", "00000002", 2);
            addProject("{G2}", "目标的子目标", "0000000200000001", 2);
            addLinkmanType("{T1}", "同学", "00000001");
            addLinkmanType("{T2}", "大学同学", "0000000100000001");
            exec(QStringLiteral("INSERT INTO Linkman (LinkmanID, Name, TypeID) VALUES ('{L1}', '张三', '{T2}')"));
            // The zip's Await table then lacks a column that "main" has. A merge must leave that
            // column of a shared row alone and not empty it.
            exec(QStringLiteral("ALTER TABLE Await DROP COLUMN LabelTag"));
            exec(QStringLiteral("INSERT INTO Await (AwaitID, ProjectID, Title) VALUES ('{A1}', '{P1}', '备份里的标题')"));
            exec(QStringLiteral("INSERT INTO Await (AwaitID, Title) VALUES ('{A9}', '只在备份里')"));
            exec(QStringLiteral("INSERT INTO Knowledge (KnowledgeID, Title) VALUES ('{K1}', '备份的知识')"));
            addAttach("{FA}", "{A9}", QStringLiteral("子目录/附件一.txt"), 3);
            // "main" already has a file under this relative name with other content, so the merge
            // has to find a free name for this one.
            writeFile(other + QStringLiteral("文件/子目录/附件一.txt"), "from the other account");
            addAttach("{FK}", "{K1}", QStringLiteral("知识/图.png"), 3);
            writeFile(other + QStringLiteral("文件/知识/图.png"), "png bytes");
            // The Windows program kept a copy's full path; a name may try to
            // lead out of the folder.
            addAttach("{FW}", "{A9}", QStringLiteral("D:\\Jov\\other\\文件\\旧\\全路径.txt"), 3);
            // The file lies in the usual place, while its row holds a full Windows path. The merge
            // must cut that path down to the part below the attachment folder to find the file.
            writeFile(other + QStringLiteral("文件/旧/全路径.txt"), "windows path");
            // No file is written for this row, so it tests the cleaning of the name alone and also
            // that a missing file does not stop the merge.
            addAttach("{FX}", "{A9}", QStringLiteral("../../逃逸.txt"), 1);
        });
    }

    // "main": its own roots before the shared project, an own child below
    // the shared project, an own contact group.
    void fillMain()
    {
        // Own roots take 1 to 3, so the first imported root has to become 00000004.
        addProject("{R1}", "自己的项目一", "00000001");
        addProject("{R2}", "自己的项目二", "00000002");
        addProject("{P1}", "共同项目（旧名）", "00000003");
        // Ends in the same segment 00000001 as {C1} in the zip. Once both hang below {P1}, one of
        // them has to give way.
        addProject("{OWN}", "只在本帐户的子项目", "0000000300000001");
        addLinkmanType("{M1}", "同事", "00000001");
        exec(QStringLiteral("UPDATE Await SET LabelTag = '本帐户的标签', Title = '旧标题' WHERE AwaitID = '{A1}'"));
    }

    bool merge(const QString &zip, QString &errMsg, QList<Report> *reports = nullptr, bool knowledgeOnly = false)
    {
        const TDataProgressEvent progress = [reports](int stepCount, int step, int recordCount, int recordNo,
                                                      QString &text) {
            // The callback may write to text, but a merge passes no text of its own, in either
            // mode.
            EXPECT_TRUE(text.isEmpty());
            if (reports)
                reports->append({stepCount, step, recordCount, recordNo});
        };
        return knowledgeOnly ? dm.MergeKnowledge(zip, errMsg, progress) : dm.MergeAllData(zip, errMsg, progress);
    }
};

TEST_F(MergeTest, SharedRowsTakeTheZipsValuesAndTreesAreAppendedIntact)
{
    const QString zip = sharedBackup();
    fillMain();

    QString errMsg;
    ASSERT_TRUE(merge(zip, errMsg)) << qPrintable(errMsg);
    EXPECT_TRUE(errMsg.isEmpty());

    // No duplicates; the imported roots come after the account's own.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Project")), QStringLiteral("7"));
    // The zip's roots follow the highest own root, 00000003, in their old order: {P1} gets 4 and
    // {G1} gets 5. Their children take the new prefix and keep their last segment.
    EXPECT_EQ(codeOf("Project", "ProjectID", "{P1}"), QStringLiteral("00000004"));
    EXPECT_EQ(codeOf("Project", "ProjectID", "{C1}"), QStringLiteral("0000000400000001"));
    EXPECT_EQ(codeOf("Project", "ProjectID", "{G1}"), QStringLiteral("00000005"));
    EXPECT_EQ(codeOf("Project", "ProjectID", "{G2}"), QStringLiteral("0000000500000001"));
    EXPECT_EQ(codeOf("Project", "ProjectID", "{R1}"), QStringLiteral("00000001"));
    // The account's own child of the shared project moves with it.
    EXPECT_EQ(codeOf("Project", "ProjectID", "{OWN}"), QStringLiteral("0000000400000002"));
    EXPECT_EQ(value(QStringLiteral("SELECT ProjectName FROM Project WHERE ProjectID = '{P1}'")), QStringLiteral("共同项目（备份）"));
    EXPECT_EQ(value(QStringLiteral("SELECT ProjectType FROM Project WHERE ProjectID = '{G2}'")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT ProjectType FROM Project WHERE ProjectID = '{C1}'")), QStringLiteral("1"));

    EXPECT_EQ(codeOf("LinkmanType", "TypeID", "{M1}"), QStringLiteral("00000001"));
    EXPECT_EQ(codeOf("LinkmanType", "TypeID", "{T1}"), QStringLiteral("00000002"));
    EXPECT_EQ(codeOf("LinkmanType", "TypeID", "{T2}"), QStringLiteral("0000000200000001"));
    EXPECT_EQ(value(QStringLiteral("SELECT Name FROM Linkman WHERE LinkmanID = '{L1}'")), QStringLiteral("张三"));

    // The zip's values win; a column only the account has keeps its value.
    EXPECT_EQ(value(QStringLiteral("SELECT Title FROM Await WHERE AwaitID = '{A1}'")), QStringLiteral("备份里的标题"));
    EXPECT_EQ(value(QStringLiteral("SELECT LabelTag FROM Await WHERE AwaitID = '{A1}'")), QStringLiteral("本帐户的标签"));
    // The zip's row was inserted without Content, so it is NULL there and replaces what the
    // account had.
    EXPECT_EQ(value(QStringLiteral("SELECT Content IS NULL FROM Await WHERE AwaitID = '{A1}'")), QStringLiteral("1"))
        << "an empty value of the zip wins too";
    EXPECT_EQ(value(QStringLiteral("SELECT Title FROM Await WHERE AwaitID = '{A9}'")), QStringLiteral("只在备份里"));
    EXPECT_EQ(value(QStringLiteral("SELECT Title FROM Knowledge WHERE KnowledgeID = '{K1}'")), QStringLiteral("备份的知识"));

    // Attachment files land in this account's own folder; one of the same
    // name there stays untouched.
    EXPECT_EQ(value(QStringLiteral("SELECT FileName FROM att.Attach WHERE AttachID = '{FA}'")),
              QStringLiteral("子目录/附件一(2).txt"));
    // The number goes before the extension. The row and the file must change their name together,
    // or the attachment would lose its file.
    EXPECT_EQ(readFile(folder + QStringLiteral("文件/子目录/附件一(2).txt")), QByteArray("from the other account"));
    EXPECT_EQ(readFile(folder + kAttachment), kAttachmentBytes);
    EXPECT_EQ(readFile(folder + QStringLiteral("文件/知识/图.png")), QByteArray("png bytes"));
    EXPECT_EQ(value(QStringLiteral("SELECT FileName FROM att.Attach WHERE AttachID = '{FW}'")), QStringLiteral("旧/全路径.txt"));
    EXPECT_EQ(readFile(folder + QStringLiteral("文件/旧/全路径.txt")), QByteArray("windows path"));
    // The leading "../" parts are dropped and the bare name is kept, so the path stays below the
    // attachment folder.
    EXPECT_EQ(value(QStringLiteral("SELECT FileName FROM att.Attach WHERE AttachID = '{FX}'")), QStringLiteral("逃逸.txt"));
    EXPECT_FALSE(QFileInfo::exists(QDir(currentTestHome()).filePath(QStringLiteral("逃逸.txt"))));
    TAttach attach;
    dm.GetAttach(QStringLiteral("{FA}"), attach);
    EXPECT_EQ(AttachFiles::filePath(folder, attach), folder + QStringLiteral("文件/子目录/附件一(2).txt"));

    EXPECT_TRUE(mergeFolders().isEmpty()) << "the extracted backup is removed";
    // A depth of 0 means that each transaction the merge opened was closed again.
    EXPECT_EQ(dm.transactionDepth(), 0);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

// A merge writes the zip's rows one at a time, each through the key or an
// index; the only whole-table reads are the ones it makes once.
TEST_F(MergeTest, PerRowStatementsOfAMergeScanNoTable)
{
    const QString zip = sharedBackup();
    fillMain();
    // Created after the setup, so that only the statements of the merge are recorded.
    StatementWatch watch(dm.connection());
    QString errMsg;
    ASSERT_TRUE(merge(zip, errMsg)) << qPrintable(errMsg);
    // Read once a tree: the account's own nodes, whose codes move with the
    // shared nodes they hang below.
    const QStringList once{QStringLiteral("SELECT ProjectID, LevelIndex FROM Project ORDER BY LevelIndex"),
                           QStringLiteral("SELECT TypeID, LevelIndex FROM LinkmanType ORDER BY LevelIndex")};
    QStringList scanning;
    for (const QString &line : watch.statementsThatScan()) {
        // The part before the first ": " is the statement; the rest of the line is not compared.
        if (!once.contains(line.section(QStringLiteral(": "), 0, 0)))
            scanning << line;
    }
    EXPECT_TRUE(scanning.isEmpty()) << qPrintable(scanning.join(u'\n'));
}

TEST_F(MergeTest, MergingTheSameZipTwiceUpdatesInPlaceAndMovesTheTreesOnAgain)
{
    const QString zip = sharedBackup();
    fillMain();
    QString errMsg;
    ASSERT_TRUE(merge(zip, errMsg)) << qPrintable(errMsg);
    // Taken after the first merge, because "main" has attachments of its own and the total is not
    // fixed here. The second merge must not add to it.
    const QString attachments = value(QStringLiteral("SELECT count(*) FROM att.Attach"));
    ASSERT_TRUE(merge(zip, errMsg)) << qPrintable(errMsg);

    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Project")), QStringLiteral("7"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM LinkmanType")), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Await")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach")), attachments);
    // The first merge left {P1} at 4 and {G1} at 5. The second one again appends after the highest
    // root, so they move to 6 and 7 and leave 4 and 5 unused. {OWN} follows once more as the
    // second child.
    EXPECT_EQ(codeOf("Project", "ProjectID", "{P1}"), QStringLiteral("00000006"));
    EXPECT_EQ(codeOf("Project", "ProjectID", "{C1}"), QStringLiteral("0000000600000001"));
    EXPECT_EQ(codeOf("Project", "ProjectID", "{OWN}"), QStringLiteral("0000000600000002"));
    EXPECT_EQ(codeOf("Project", "ProjectID", "{G1}"), QStringLiteral("00000007"));
    EXPECT_EQ(codeOf("LinkmanType", "TypeID", "{T2}"), QStringLiteral("0000000300000001"));
    // The file merged the first time is used again, not copied once more.
    EXPECT_EQ(value(QStringLiteral("SELECT FileName FROM att.Attach WHERE AttachID = '{FA}'")),
              QStringLiteral("子目录/附件一(2).txt"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("文件/子目录/附件一(3).txt")));
}

TEST_F(MergeTest, KnowledgeMergeTakesOnlyTheKnowledgeBaseAndItsAttachments)
{
    const QString zip = sharedBackup();
    const QMap<QString, QByteArray> before = snapshot();
    QString errMsg;
    QList<Report> reports;
    ASSERT_TRUE(merge(zip, errMsg, &reports, true)) << qPrintable(errMsg);

    EXPECT_EQ(value(QStringLiteral("SELECT Title FROM Knowledge WHERE KnowledgeID = '{K1}'")), QStringLiteral("备份的知识"));
    EXPECT_EQ(value(QStringLiteral("SELECT FileName FROM att.Attach WHERE AttachID = '{FK}'")), QStringLiteral("知识/图.png"));
    EXPECT_EQ(readFile(folder + QStringLiteral("文件/知识/图.png")), QByteArray("png bytes"));
    QMap<QString, QByteArray> after = snapshot();
    // Takes out the three entries that may differ: both tables and the new file. The file is not
    // in the earlier snapshot, so only the tables are removed there. Any other difference fails
    // the comparison.
    after.remove(QStringLiteral("table Knowledge"));
    after.remove(QStringLiteral("table att.Attach"));
    after.remove(QStringLiteral("file 文件/知识/图.png"));
    QMap<QString, QByteArray> expected = before;
    expected.remove(QStringLiteral("table Knowledge"));
    expected.remove(QStringLiteral("table att.Attach"));
    EXPECT_EQ(after, expected) << "nothing but the knowledge base changed";
    // {FA} belongs to a to-do item, not to a knowledge page, so it has to stay behind.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach WHERE AttachID = '{FA}'")), QStringLiteral("0"));

    // Three steps: the first has the one knowledge row, the second the one attachment of that
    // page, though the zip holds more attachments, and the third reports no rows.
    const QList<Report> expectedReports = {{3, 1, 0, 0}, {0, 0, 1, 1}, {3, 2, 0, 0}, {0, 0, 1, 1}, {3, 3, 0, 0}};
    EXPECT_EQ(reports, expectedReports);
}

TEST_F(MergeTest, ProgressFollowsTheStepNumberingWithOrWithoutWMSync)
{
    for (const bool withWMSync : {true, false}) {
        SCOPED_TRACE(withWMSync ? "with WMSync" : "without WMSync");
        // Each pass uses its own account name, as both accounts and zips exist side by side in the
        // test's home.
        const QString zip = backupOf(withWMSync ? QStringLiteral("有同步表") : QStringLiteral("无同步表"),
                                     [this, withWMSync](const QString &) {
                                         // In the second pass "main" already has both rows from
                                         // the first. They are still reported, since the count is
                                         // that of the zip's rows and not of new ones.
                                         exec(QStringLiteral("INSERT INTO Await (AwaitID, Title) VALUES ('{X1}', '一'), ('{X2}', '二')"));
                                         if (!withWMSync)
                                             exec(QStringLiteral("DROP TABLE WMSync"));
                                     });
        QList<Report> reports;
        QString errMsg;
        ASSERT_TRUE(merge(zip, errMsg, &reports)) << qPrintable(errMsg);

        QList<int> steps;
        for (const Report &r : std::as_const(reports)) {
            // Only step reports carry a step count; row reports have 0 there and are skipped.
            if (r.stepCount != 0) {
                EXPECT_EQ(r.stepCount, 24);
                EXPECT_EQ(r.recordCount, 0);
                steps << r.step;
            }
        }
        QList<int> expected;
        for (int step = 1; step <= 22; ++step)
            expected << step;
        // Step 22 is announced twice, so 24 steps give 25 reports. The sequence is the same when
        // the zip has no WMSync table.
        expected << 22 << 23 << 24;
        EXPECT_EQ(steps, expected);
        // Step 7 (Await) reports each of its two rows.
        const qsizetype at = reports.indexOf(Report{24, 7, 0, 0});
        // Without this stop, an index of -1 would make mid() compare the first three reports
        // instead.
        ASSERT_GE(at, 0);
        EXPECT_EQ(reports.mid(at + 1, 3), (QList<Report>{{0, 0, 2, 1}, {0, 0, 2, 2}, {24, 8, 0, 0}}));
    }
}

TEST_F(MergeTest, RefusedOrFailedMergesLeaveTheAccountAsItWas)
{
    const QString noMarker = zipPath(QStringLiteral("无标记.zip"));
    // Both databases are sound, so the missing marker is the only reason left for the refusal.
    makeZip(noMarker, {{QStringLiteral("Jov.mdb"), jovBytes()}, {QStringLiteral("Attach.mdb"), attachBytes()}});
    const QString otherColumn = backupOf(QStringLiteral("多一列"), [this](const QString &) {
        // A new project comes along with the column that does not fit, so a merge that stopped
        // halfway would leave {N1} behind and show in the snapshot.
        addProject("{N1}", "新项目", "00000001");
        exec(QStringLiteral("ALTER TABLE YearRemind ADD COLUMN Extra TEXT"));
    });
    // The first attachment is copied, the second cannot be: where it goes,
    // the account has a file instead of a folder.
    const QString badFile = backupOf(QStringLiteral("附件失败"), [this](const QString &other) {
        addAttach("{B1}", "{X}", QStringLiteral("好的.txt"), 3);
        writeFile(other + QStringLiteral("文件/好的.txt"), "good");
        addAttach("{B2}", "{X}", QStringLiteral("占用/坏的.txt"), 3);
        writeFile(other + QStringLiteral("文件/占用/坏的.txt"), "bad");
    });
    // Takes the name that the folder of the second attachment needs. It has to be in place before
    // the snapshot, as it is part of the expected state.
    writeFile(folder + QStringLiteral("文件/占用"), "a file, not a folder");
    fillMain();

    const struct
    {
        const char *label;
        QString zip;
        const char *message;
    } cases[] = {
        {"no marker", noMarker, "非法的数据备份文件"},
        {"no zip", zipPath(QStringLiteral("不存在.zip")), ""},
        {"a column the account lacks", otherColumn, "Extra"},
        {"an attachment file that cannot be placed", badFile, "坏的.txt"},
    };
    // One snapshot serves all cases, because each must leave the account as it found it.
    const QMap<QString, QByteArray> before = snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QString errMsg;
        EXPECT_FALSE(merge(c.zip, errMsg));
        EXPECT_FALSE(errMsg.isEmpty());
        EXPECT_TRUE(errMsg.contains(QString::fromUtf8(c.message))) << qPrintable(errMsg);
        // The snapshot covers files as well as tables. In the last case the first attachment is
        // already copied when the second fails, so that copy has to be removed again.
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(dm.transactionDepth(), 0);
        EXPECT_TRUE(dm.IsConnected());
        EXPECT_TRUE(mergeFolders().isEmpty());
    }
}

// The Windows program's backups hold Access files; the fixture's database
// stands in for one (its tables are of an old layout).
TEST_F(MergeTest, BackupsOfTheWindowsProgramAreConvertedForRestoreAndMerge)
{
    const QByteArray jet = legacyJet();
    // Stops here when the fixture could not be read in full, before the conversion fails with a
    // less clear message.
    ASSERT_GT(jet.size(), 100000);
    const QString zip = zipPath(QStringLiteral("windows.zip"));
    makeZip(zip, {{kMarker, markerWithFlag(BackupZip::kFlag)}, {QStringLiteral("Jov.mdb"), jet},
                  {QStringLiteral("Attach.mdb"), jet}});

    QString errMsg;
    ASSERT_TRUE(merge(zip, errMsg)) << qPrintable(errMsg);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM NotePaper")), QStringLiteral("6"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Project WHERE ProjectType = 1")), QStringLiteral("3"));
    // A merge adds to what is there: the account's own {A1} is among these four.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Await")), QStringLiteral("4"));

    // The restore runs on a new account, so rows merged into "main" above cannot make up for rows
    // the restore failed to bring.
    const QString restored = createAccount(QStringLiteral("restored"));
    reopen(restored);
    ASSERT_TRUE(dm.RestoreData(zip, errMsg)) << qPrintable(errMsg);
    EXPECT_TRUE(dm.IsConnected());
    // Both databases must come out of the conversion with the version number of the current
    // layout.
    EXPECT_EQ(value(QStringLiteral("PRAGMA main.user_version")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("PRAGMA att.user_version")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM NotePaper")), QStringLiteral("6"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM NotePaper WHERE AutoCirle = 1")), QStringLiteral("4"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM NotePaper WHERE AutoType = 3")), QStringLiteral("4"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Diary WHERE DiaryID IS NOT NULL AND DiaryID <> ''")),
              QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM UserInfo")), QStringLiteral("1"));
    // Dates come across as day numbers.
    EXPECT_EQ(value(QStringLiteral("SELECT typeof(CollectDate) FROM NotePaper WHERE NotePaperID = '1'")),
              QStringLiteral("real"));
    // Day 0 is 1899-12-30, as in Access. The cast drops the time of day, which is the fraction of
    // the number.
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(CollectDate AS INTEGER) FROM NotePaper WHERE NotePaperID = '1'")),
              QStringLiteral("39174")); // 2007-04-02
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Await WHERE AwaitID = '1'")), QStringLiteral("1"));
    // Ids lose their trailing blanks in the conversion: '1' is found and '1 ' is not. Otherwise
    // lookups by the plain id would miss the row.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Await WHERE AwaitID = '1 '")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach")), QStringLiteral("0"));
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(MergeTest, ADamagedWindowsBackupIsRefusedWithNothingChanged)
{
    const QByteArray jet = legacyJet();
    const QString zip = zipPath(QStringLiteral("damaged.zip"));
    // Half of an Access file cannot be converted, while the other database is sound, so the
    // refusal must come from Jov.mdb alone.
    makeZip(zip, {{kMarker, markerWithFlag(BackupZip::kFlag)}, {QStringLiteral("Jov.mdb"), jet.left(jet.size() / 2)},
                  {QStringLiteral("Attach.mdb"), attachBytes()}});
    const QMap<QString, QByteArray> before = snapshot();
    // Listed after the zip is made, so the zip's folder counts as expected and only leftovers of
    // the restore or merge would differ.
    const QStringList beside = besideAccount();

    QString errMsg;
    EXPECT_FALSE(dm.RestoreData(zip, errMsg));
    EXPECT_TRUE(errMsg.contains(QStringLiteral("Windows 版"))) << qPrintable(errMsg);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(besideAccount(), beside);
    // A refused restore must leave the account open, and the merge below relies on that.
    EXPECT_TRUE(dm.IsConnected());

    // The same zip goes through the merge, which has to give the same reason and also remove its
    // working folder.
    EXPECT_FALSE(merge(zip, errMsg));
    EXPECT_TRUE(errMsg.contains(QStringLiteral("Windows 版"))) << qPrintable(errMsg);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(mergeFolders().isEmpty());
}

// Restore and merge run the same checks on a backup's databases: a file cut
// short or grown past what its header says, a damaged one, or one of a newer
// version is refused by both, and the account stays byte for byte as it was.
TEST_F(MergeTest, RestoreAndMergeRefuseTheSameBrokenDatabases)
{
    const QByteArray jov = jovBytes();
    const QByteArray attach = attachBytes();
    QByteArray damaged = jov;
    // Overwrites the first 8 bytes of each page from the second on. The first page, with the file
    // header, and the total length stay as they were, so the file passes the length check and is
    // refused for its content.
    for (qsizetype page = 4096; page + 8 < damaged.size(); page += 4096)
        damaged.replace(page, 8, QByteArray(8, '\x42'));
    QByteArray newer = jov;
    // SQLite keeps this number in bytes 60 to 63, highest byte first. 99 in the first of them
    // makes it at least 99 * 16777216 = 1660944384, far above the current version 1.
    newer[60] = 99; // user_version

    const struct
    {
        const char *label;
        QByteArray jov;
        QByteArray attach;
        const char *message; // part of the error text
    } cases[] = {
        {"Jov.mdb without its last byte", jov.chopped(1), attach, "不完整"},
        {"Jov.mdb without its last 37 bytes", jov.chopped(37), attach, "不完整"},
        {"Jov.mdb without its last 100 bytes", jov.chopped(100), attach, "不完整"},
        {"Jov.mdb with bytes after its last page", jov + QByteArray(3, 'x'), attach, "不完整"},
        {"Attach.mdb without its last byte", jov, attach.chopped(1), "不完整"},
        {"damaged pages", damaged, attach, "已损坏"},
        {"newer version", newer, attach, "更新版本"},
    };
    // Called only to create the folder. Otherwise the first makeZip() would add it beside the
    // account after the listing below was taken.
    zipPath(QString()); // the zips' folder, beside the account
    const QMap<QString, QByteArray> before = snapshot();
    // The raw files are compared besides the snapshot, since a rewrite that keeps every row could
    // still change their bytes.
    const QByteArray jovFile = readFile(folder + QStringLiteral("Jov.mdb"));
    const QByteArray attachFile = readFile(folder + QStringLiteral("Attach.mdb"));
    const QStringList beside = besideAccount();
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString zip = zipPath(QStringLiteral("broken%1.zip").arg(++n));
        makeZip(zip, {{kMarker, markerWithFlag(BackupZip::kFlag)}, {QStringLiteral("Jov.mdb"), c.jov},
                      {QStringLiteral("Attach.mdb"), c.attach}});
        // Both operations get the same zip one after the other. The merge can be held against the
        // same snapshot because the refused restore has changed nothing.
        for (const bool restore : {true, false}) {
            SCOPED_TRACE(restore ? "restore" : "merge");
            QString errMsg;
            EXPECT_FALSE(restore ? dm.RestoreData(zip, errMsg) : merge(zip, errMsg));
            EXPECT_TRUE(errMsg.contains(QString::fromUtf8(c.message))) << qPrintable(errMsg);
            EXPECT_TRUE(dm.IsConnected());
            EXPECT_EQ(dm.transactionDepth(), 0);
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(readFile(folder + QStringLiteral("Jov.mdb")), jovFile);
            EXPECT_EQ(readFile(folder + QStringLiteral("Attach.mdb")), attachFile);
            // Catches files or folders that a refused restore leaves next to the account;
            // mergeFolders() covers those of the merge.
            EXPECT_EQ(besideAccount(), beside);
            EXPECT_TRUE(mergeFolders().isEmpty());
        }
    }
}
