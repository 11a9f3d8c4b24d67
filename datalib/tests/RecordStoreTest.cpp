#include "DataFixture.h"

#include "schema/AccountSchema.h"
#include "AppFolders.h"
#include "account/DataFolders.h"
#include "sql/RecordStore.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

namespace {

// To-do items as the family describes them: the record patterns' test table.
const RecordMap<TAwait> kAwaitMap{
    QStringLiteral("Await"),
    {
        field("AwaitID", &TAwait::AwaitID),
        field("ProjectID", &TAwait::ProjectID),
        joinedField("ProjectName", "p.ProjectName", &TAwait::ProjectName),
        field("BeginDT", &TAwait::BeginDT, WriteRule::IfPositive),
        field("EndDT", &TAwait::EndDT, WriteRule::IfPositive),
        field("Environment", &TAwait::Environment),
        field("Energy", &TAwait::Energy),
        field("DegreeLevel", &TAwait::DegreeLevel),
        field("LabelTag", &TAwait::LabelTag),
        field("Title", &TAwait::Title),
        field("Content", &TAwait::Content),
        fileField("FormatContent", &TAwait::FormatContent),
        field("LinkmanID", &TAwait::LinkmanID),
        field("LinkmanName", &TAwait::LinkmanName),
        field("DeleteFlag", &TAwait::DeleteFlag),
        field("RemindType", &TAwait::RemindType),
        field("RemindID", &TAwait::RemindID),
    },
    QStringLiteral("LEFT JOIN Project p ON p.ProjectID = t.ProjectID"),
};

const RecordMap<TProject> kProjectMap{
    QStringLiteral("Project"),
    {
        field("ProjectID", &TProject::ProjectID),
        field("ProjectName", &TProject::ProjectName),
        field("Status", &TProject::Status),
    },
    QString(),
};

TAwait sampleAwait()
{
    TAwait a;
    a.AwaitID = RecordStore<TAwait>::newId();
    a.ProjectID = QStringLiteral("{P1}");
    a.ProjectName = QStringLiteral("ignored: joined on read");
    a.BeginDT = DateTimeUtils::encodeDateTime(2024, 3, 1, 9, 30);
    a.EndDT = DateTimeUtils::encodeDateTime(2024, 3, 2, 18, 0);
    a.Environment = QStringLiteral("办公室");
    a.Energy = QStringLiteral("高");
    a.DegreeLevel = DegreeLevel::kNotSet;
    a.LabelTag = QStringLiteral("标签");
    a.Title = QStringLiteral("写报告");
    a.Content = QStringLiteral("第一行\r\n第二行");
    a.LinkmanID = QStringLiteral("{L1}\r\n{L2}\r\n");
    a.LinkmanName = QStringLiteral("张三\r\n李四\r\n");
    a.DeleteFlag = false;
    a.RemindType = RemindType::kWeek;
    a.RemindID = QStringLiteral("{R1}");
    return a;
}

} // namespace

class RecordStoreTest : public DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        TProject project;
        project.ProjectID = QStringLiteral("{p1}"); // ids compare without letter case
        project.ProjectName = QStringLiteral("项目甲");
        QString err;
        ASSERT_TRUE(projects.insertOrUpdate(project, err)) << qPrintable(err);
    }

    RecordStore<TAwait> awaits{dm, kAwaitMap};
    RecordStore<TProject> projects{dm, kProjectMap};
};

TEST_F(RecordStoreTest, SavedRecordReadsBackTheSame)
{
    TAwait saved = sampleAwait();
    saved.FormatContent = GetTempDirectory() + QStringLiteral("in.rtf");
    writeFile(saved.FormatContent, "{\\rtf1 测试}");
    QString err = QStringLiteral("stale");
    ASSERT_TRUE(awaits.insertOrUpdate(saved, err));
    EXPECT_EQ(err, QString());

    TAwait read;
    ASSERT_TRUE(awaits.readById(saved.AwaitID.toLower(), read));
    EXPECT_EQ(read.ProjectName, QStringLiteral("项目甲"));
    EXPECT_NE(read.FormatContent, saved.FormatContent);
    EXPECT_TRUE(read.FormatContent.startsWith(GetTempDirectory()));
    EXPECT_EQ(readFile(read.FormatContent), QByteArray("{\\rtf1 测试}"));
    EXPECT_EQ(read.DegreeLevel, -1);
    EXPECT_EQ(value(QStringLiteral("SELECT DegreeLevel FROM Await")), QStringLiteral("-1"));

    read.ProjectName = saved.ProjectName;
    read.FormatContent = saved.FormatContent;
    const auto fields = [](const TAwait &a) {
        return std::tie(a.AwaitID, a.ProjectID, a.BeginDT, a.EndDT, a.Environment, a.Energy, a.DegreeLevel, a.LabelTag,
                        a.Title, a.Content, a.LinkmanID, a.LinkmanName, a.DeleteFlag, a.RemindType, a.RemindID);
    };
    EXPECT_TRUE(fields(read) == fields(saved));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(RecordStoreTest, ReadByIdLeavesRecordWhenNoRow)
{
    TAwait read;
    read.Title = QStringLiteral("caller's");
    EXPECT_FALSE(awaits.readById(QStringLiteral("{none}"), read));
    EXPECT_EQ(read.Title, QStringLiteral("caller's"));
    EXPECT_EQ(read.AwaitID, QString());
}

TEST_F(RecordStoreTest, DatesNotWrittenKeepOrLackTheirValue)
{
    TAwait a = sampleAwait();
    a.BeginDT = 0;
    a.FormatContent = QStringLiteral("/nonexistent/file.rtf");
    QString err;
    ASSERT_TRUE(awaits.insertOrUpdate(a, err)) << qPrintable(err);
    TAwait read;
    ASSERT_TRUE(awaits.readById(a.AwaitID, read));
    EXPECT_EQ(read.BeginDT, DateTimeUtils::kNoDate) << "a new row without a date";
    EXPECT_EQ(value(QStringLiteral("SELECT typeof(BeginDT) FROM Await")), QStringLiteral("null"));
    EXPECT_EQ(readFile(read.FormatContent), QByteArray()) << "no blob: an empty file";

    const TDateTime storedEnd = a.EndDT;
    a.EndDT = DateTimeUtils::kNoDate;
    a.Title = QStringLiteral("changed");
    ASSERT_TRUE(awaits.insertOrUpdate(a, err)) << qPrintable(err);
    ASSERT_TRUE(awaits.readById(a.AwaitID, read));
    EXPECT_EQ(read.EndDT, storedEnd) << "an existing row keeps its date";
    EXPECT_EQ(read.Title, QStringLiteral("changed"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Await")), QStringLiteral("1"));
}

TEST_F(RecordStoreTest, RichTextIsTakenOnlyFromThePrivateTemporaryFolder)
{
    TAwait a = sampleAwait();
    a.FormatContent = GetTempDirectory() + QStringLiteral("first.rtf");
    writeFile(a.FormatContent, "{\\rtf1 first}");
    QString err;
    ASSERT_TRUE(awaits.insertOrUpdate(a, err)) << qPrintable(err);
    EXPECT_FALSE(QFile::exists(a.FormatContent)) << "read, then removed";

    const struct
    {
        const char *name;
        QString file;
    } refused[] = {
        {"the test's own folder", QDir(currentTestHome()).filePath(QStringLiteral("elsewhere.rtf"))},
        {"out of the folder by ..", GetTempDirectory() + QStringLiteral("../outside.rtf")},
    };
    for (const auto &c : refused) {
        writeFile(c.file, "{\\rtf1 secret}");
        a.FormatContent = c.file;
        a.Title = QStringLiteral("not stored");
        err.clear();
        EXPECT_FALSE(awaits.insertOrUpdate(a, err)) << c.name;
        EXPECT_FALSE(err.isEmpty()) << c.name;
        EXPECT_TRUE(QFile::exists(c.file)) << c.name << ": a file elsewhere is never removed";
        TAwait read;
        ASSERT_TRUE(awaits.readById(a.AwaitID, read));
        EXPECT_EQ(readFile(read.FormatContent), QByteArray("{\\rtf1 first}")) << c.name;
        EXPECT_NE(read.Title, QStringLiteral("not stored")) << c.name;
        QFile::remove(c.file);
    }
}

TEST_F(RecordStoreTest, EveryValueIsBoundNeverSpliced)
{
    const QString texts[] = {
        QStringLiteral("O'Brien said \"hi\""),
        QStringLiteral("100% _done_"),
        QStringLiteral("x'); DROP TABLE Await;--"),
        QStringLiteral("中文标题：测试，全角＇引号＇"),
        QStringLiteral("back\\slash ? ?1 :name @p $v"),
        QStringLiteral("%"),
    };
    for (const QString &text : texts) {
        TAwait a = sampleAwait();
        a.AwaitID = text; // even a key is only ever a parameter
        a.Title = text;
        a.LabelTag = text;
        QString err;
        ASSERT_TRUE(awaits.insertOrUpdate(a, err)) << qPrintable(err);
        TAwait read;
        ASSERT_TRUE(awaits.readById(text, read)) << qPrintable(text);
        EXPECT_EQ(read.Title, text);
        EXPECT_EQ(read.LabelTag, text);

        // A substring search binds "%" + text + "%"; the statement helpers too.
        EXPECT_EQ(value(QStringLiteral("SELECT AwaitID FROM Await WHERE Title LIKE ?"),
                        {QString(QStringLiteral("%") + text + QStringLiteral("%"))}),
                  text == QStringLiteral("%") ? QString() : text)
            << qPrintable(text);
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE Await SET Content = ? WHERE AwaitID = ?"), {text, text}));
        EXPECT_EQ(value(QStringLiteral("SELECT Content FROM Await WHERE AwaitID = ?"), {text}), text);
    }
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Await")), QString::number(std::size(texts)));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(RecordStoreTest, ListReadFillsOnlyTheNamedColumns)
{
    QString err;
    for (const QString &title : {QStringLiteral("张"), QStringLiteral("阿"), QStringLiteral("北")}) {
        TAwait a = sampleAwait();
        a.Title = title;
        ASSERT_TRUE(awaits.insertOrUpdate(a, err)) << qPrintable(err);
    }

    TDynAwait list{TAwait{}};
    awaits.readList(QStringLiteral("SELECT t.AwaitID, t.Title, t.FormatContent, p.ProjectName FROM Await t "
                                   "LEFT JOIN Project p ON p.ProjectID = t.ProjectID ORDER BY t.Title COLLATE ZH"),
                    {}, list);
    ASSERT_EQ(list.size(), 3);
    QStringList titles;
    for (const TAwait &a : list) {
        titles << a.Title;
        EXPECT_EQ(a.ProjectName, QStringLiteral("项目甲"));
        EXPECT_EQ(a.FormatContent, QString()) << "list elements carry no files";
        EXPECT_EQ(a.Environment, QString());
        EXPECT_EQ(a.RemindType, 0);
        EXPECT_EQ(a.DegreeLevel, 0);
        EXPECT_EQ(a.BeginDT, 0) << "not named, so not read";
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("阿"), QStringLiteral("北"), QStringLiteral("张")}))
        << "pinyin order";
}

// A long list: columns that repeat a few values on most rows and columns whose
// every row differs, with empty and missing values among them, read back as
// stored, in row order, with or without the room made first.
TEST_F(RecordStoreTest, LongListReadGivesEveryRowAsStored)
{
    constexpr int kRows = 1500;
    const QStringList environments{QStringLiteral("办公室"), QStringLiteral("家里"), QStringLiteral("路上")};
    QString err;
    dm.BeginTrans();
    for (int i = 0; i < kRows; ++i) {
        TAwait a = sampleAwait();
        a.AwaitID = QStringLiteral("id%1").arg(i, 4, 10, QLatin1Char('0'));
        a.Title = QStringLiteral("事项%1").arg(i);
        a.Environment = environments.at(i % 3);
        a.Energy = i % 2 ? QStringLiteral("高") : QString();
        // Distinct for the first 400 rows, then one value on all the rest.
        a.LabelTag = i < 400 ? QStringLiteral("标签%1").arg(i) : QStringLiteral("同一标签");
        ASSERT_TRUE(awaits.insertOrUpdate(a, err)) << qPrintable(err);
    }
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE Await SET LinkmanName = NULL WHERE rowid % 5 = 0")));
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE Await SET LinkmanName = '' WHERE rowid % 5 = 1")));
    dm.CommitTrans();

    const QString sql = awaits.selectSql(QString(), {QStringLiteral("AwaitID"), QStringLiteral("ProjectName"),
                                                     QStringLiteral("Environment"), QStringLiteral("Energy"),
                                                     QStringLiteral("LabelTag"), QStringLiteral("Title"),
                                                     QStringLiteral("LinkmanName")})
        + QStringLiteral(" ORDER BY t.AwaitID");
    for (const bool bounded : {false, true}) {
        SCOPED_TRACE(bounded ? "room made from the table's rows" : "grown as read");
        TDynAwait list;
        awaits.readList(sql, {}, list, bounded ? awaits.rowBoundSql() : QString());
        ASSERT_EQ(list.size(), kRows);
        for (int i = 0; i < kRows; ++i) {
            const TAwait &a = list.at(i);
            ASSERT_EQ(a.AwaitID, QStringLiteral("id%1").arg(i, 4, 10, QLatin1Char('0')));
            EXPECT_EQ(a.Title, QStringLiteral("事项%1").arg(i));
            EXPECT_EQ(a.ProjectName, QStringLiteral("项目甲"));
            EXPECT_EQ(a.Environment, environments.at(i % 3));
            EXPECT_EQ(a.Energy, i % 2 ? QStringLiteral("高") : QString());
            EXPECT_EQ(a.LabelTag, i < 400 ? QStringLiteral("标签%1").arg(i) : QStringLiteral("同一标签"));
            EXPECT_EQ(a.LinkmanName, (i + 1) % 5 < 2 ? QString() : QStringLiteral("张三\r\n李四\r\n")) << i;
        }
        // Each row's strings stand on their own: changing one changes no other.
        list[1].Environment += QStringLiteral("！");
        EXPECT_EQ(list.at(4).Environment, QStringLiteral("家里"));
    }
}

TEST_F(RecordStoreTest, FailingListReadReportsThenThrows)
{
    TDynAwait list{TAwait{}};
    EXPECT_THROW(awaits.readList(QStringLiteral("SELECT NoSuchColumn FROM Await"), {}, list), DatabaseError);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(RecordStoreTest, FailingSaveGivesTheLookupStatement)
{
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TABLE Await")));
    QString err;
    EXPECT_FALSE(awaits.insertOrUpdate(sampleAwait(), err));
    EXPECT_EQ(err, QStringLiteral("SELECT rowid FROM Await WHERE AwaitID = ?"));
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(RecordStoreTest, RecycleAndRestore)
{
    const TAwait a = sampleAwait();
    QString err;
    ASSERT_TRUE(awaits.insertOrUpdate(a, err));
    const QString live = QStringLiteral("SELECT count(*) FROM Await WHERE DeleteFlag <> 1");
    EXPECT_TRUE(awaits.setDeleteFlag(a.AwaitID, true));
    EXPECT_EQ(value(live), QStringLiteral("0"));
    EXPECT_TRUE(awaits.setDeleteFlag(a.AwaitID, false));
    EXPECT_EQ(value(live), QStringLiteral("1"));
}

TEST_F(RecordStoreTest, DeleteCascadesToReminderAndAttachments)
{
    const struct
    {
        quint8 remindType;
        bool deleterSucceeds;
        bool deleted;
        int deleterCalls;
    } cases[] = {
        {RemindType::kNone, true, true, 0},
        {RemindType::kMonth, true, true, 1},
        {RemindType::kMonth, false, false, 1},
        {7, true, true, 0}, // not a reminder kind
    };
    for (const auto &c : cases) {
        TAwait a = sampleAwait();
        a.RemindType = c.remindType;
        QString err;
        ASSERT_TRUE(awaits.insertOrUpdate(a, err));
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO att.Attach (AttachID, ForeignID) VALUES (?, ?)"),
                                        {CreateGUIDString(), a.AwaitID}));
        int calls = 0;
        const RemindDeleter deleter = [&](quint8 type, const QString &id, QString &errMsg) {
            ++calls;
            EXPECT_EQ(type, c.remindType);
            EXPECT_EQ(id, a.RemindID);
            if (!c.deleterSucceeds)
                errMsg = QStringLiteral("提醒删除失败");
            return c.deleterSucceeds;
        };

        EXPECT_EQ(awaits.deleteWithCascade(a.AwaitID, err, deleter), c.deleted);
        EXPECT_EQ(calls, c.deleterCalls);
        const QString left = c.deleted ? QStringLiteral("0") : QStringLiteral("1");
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Await WHERE AwaitID = ?"), {a.AwaitID}), left);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach WHERE ForeignID = ?"), {a.AwaitID}), left);
        EXPECT_EQ(err, c.deleted ? QString() : QStringLiteral("提醒删除失败"));
    }
}

TEST_F(RecordStoreTest, DateWriteAndReadRules)
{
    static const RecordMap<TDayRemind> kWriteMap{
        QStringLiteral("DayRemind"),
        {
            field("RemindID", &TDayRemind::RemindID),
            field("BeginDT", &TDayRemind::BeginDT, WriteRule::NullIfNotPositive),
            field("EndDT", &TDayRemind::EndDT, WriteRule::NullOutsideWindow),
        },
        QString(),
    };
    static const RecordMap<TDayRemind> kRawReadMap{
        QStringLiteral("DayRemind"),
        {
            field("RemindID", &TDayRemind::RemindID),
            rawDateField("BeginDT", &TDayRemind::BeginDT),
            rawDateField("EndDT", &TDayRemind::EndDT),
        },
        QString(),
    };
    const RecordStore<TDayRemind> writer(dm, kWriteMap);
    const RecordStore<TDayRemind> rawReader(dm, kRawReadMap);
    const TDateTime day = DateTimeUtils::encodeDate(2020, 5, 6);
    const TDateTime tooLate = dm.dateWindowHigh() + 1;
    const struct
    {
        TDateTime in;
        TDateTime windowed; // read back through the window
        TDateTime raw;      // read back as stored
    } beginCases[] = {{day, day, day}, {0, DateTimeUtils::kNoDate, 0}, {DateTimeUtils::kNoDate, DateTimeUtils::kNoDate, 0}},
      endCases[] = {{day, day, day}, {-3, DateTimeUtils::kNoDate, 0}, {tooLate, DateTimeUtils::kNoDate, 0}};
    for (int i = 0; i < 3; ++i) {
        TDayRemind r;
        r.RemindID = CreateGUIDString();
        r.BeginDT = beginCases[i].in;
        r.EndDT = endCases[i].in;
        QString err;
        ASSERT_TRUE(writer.insertOrUpdate(r, err)) << qPrintable(err);
        TDayRemind windowed;
        TDayRemind raw;
        ASSERT_TRUE(writer.readById(r.RemindID, windowed));
        ASSERT_TRUE(rawReader.readById(r.RemindID, raw));
        EXPECT_EQ(windowed.BeginDT, beginCases[i].windowed) << i;
        EXPECT_EQ(windowed.EndDT, endCases[i].windowed) << i;
        EXPECT_EQ(raw.BeginDT, beginCases[i].raw) << i;
        EXPECT_EQ(raw.EndDT, endCases[i].raw) << i;
    }
}

// --- The schema and the template databases ---------------------------------------

TEST_F(RecordStoreTest, TemplateDatabasesHoldTheWholeSchema)
{
    const QString account = QDir(currentTestHome()).filePath(QStringLiteral("fromTemplate/"));
    ASSERT_TRUE(DataFolders::makeFolder(account));
    for (const char *file : {AccountSchema::kJovFile, AccountSchema::kAttachFile})
        ASSERT_TRUE(QFile::copy(AppFolders::sharePath(QStringLiteral("Config/Data/") + QLatin1String(file)),
                                account + QLatin1String(file)))
            << file;
    reopen(account);

    for (const AccountSchema::Table &table : AccountSchema::tables()) {
        const QString schema = table.inAttachFile ? QStringLiteral("att") : QStringLiteral("main");
        QStringList columns;
        std::unique_ptr<SqlQuery> q =
            dm.OpenQuery(QStringLiteral("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"),
                         {QString::fromLatin1(table.name), schema});
        ASSERT_TRUE(q);
        while (q->next())
            columns << q->text(0);
        QStringList expected;
        for (const AccountSchema::Column &c : table.columns)
            expected << QString::fromLatin1(c.name);
        EXPECT_EQ(columns, expected) << table.name;
    }
    EXPECT_EQ(value(QStringLiteral("PRAGMA main.user_version")), QString::number(AccountSchema::kVersion));
    EXPECT_EQ(value(QStringLiteral("PRAGMA att.user_version")), QString::number(AccountSchema::kVersion));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM UserInfo")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("PRAGMA main.journal_mode")), QStringLiteral("delete"));
    bool matched = false;
    EXPECT_TRUE(dm.CheckUserPassword(QString(), matched));
    EXPECT_TRUE(matched) << "a new account has no password";
}
