#include "DataFixture.h"

#include "schema/AccountSchema.h"
#include "AppFolders.h"
#include "account/DataFolders.h"
#include "TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

struct OlderTable
{
    const char *table;
    QStringList without; // current columns the older layout lacks
    QStringList extra;   // columns of the older layout that are gone now
};

const QStringList kNewPhoneColumns = {
    "AssistantPhone", "BusinessPhone", "BusinessPhone2", "CompanyFax", "CarPhone", "CompanyPhone", "HomePhone",
    "HomePhone2", "HomeFax", "MobilePhone", "OtherPhone", "OtherFax", "MainPhone", "RadioPhone", "PersonEmail",
    "CompanyEmail", "OtherEmail", "Telex", "HomeCountry", "CompanyCountry",
};
const QStringList kNumberedColumns = {
    "CompanyPhoneNumber1", "CompanyPhoneNumber2", "CompanyFaxNumber1", "CompanyFaxNumber2", "HomePhoneNumber1",
    "HomePhoneNumber2", "HomePhoneNumber3", "HomePhoneNumber4", "Email1", "Email2", "Email3", "HomePhoneName1",
    "HomePhoneName2", "HomePhoneName3", "HomePhoneName4", "EmailName1", "EmailName2", "EmailName3",
    "CompanyPhoneName1", "CompanyPhoneName2", "CompanyFaxName1", "CompanyFaxName2",
};
const QStringList kMobileColumns = {
    "MobileTelephoneNumber", "CarTelephoneNumber", "AssistantTelephoneNumber", "RadioTelephoneNumber",
};

} // namespace

class SchemaUpgradeTest : public DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // The installation's default protection password.
        m_share = qgetenv("LUMARO_SHARE_DIR");
        const QString share = QDir(currentTestHome()).filePath(QStringLiteral("share"));
        writeFile(share + QStringLiteral("/Dovrel.ini"), "[Dovrel]\nDefaultEncryptPassword=abc1234\n");
        qputenv("LUMARO_SHARE_DIR", QFile::encodeName(share));
        AppFolders::reset();
    }
    void TearDown() override
    {
        qputenv("LUMARO_SHARE_DIR", m_share);
        AppFolders::reset();
        DataFixture::TearDown();
    }

    // Rebuilds the table, empty, in an older layout and marks both files old.
    void makeOlder(const OlderTable &older)
    {
        const AccountSchema::Table *table = AccountSchema::table(QLatin1String(older.table));
        ASSERT_NE(table, nullptr);
        QStringList columns;
        for (const AccountSchema::Column &column : table->columns) {
            if (!older.without.contains(QLatin1String(column.name), Qt::CaseInsensitive))
                columns << QLatin1String(column.name) + QLatin1Char(' ') + AccountSchema::declaredType(column.kind);
        }
        for (const QString &column : older.extra)
            columns << column + QStringLiteral(" TEXT");
        const QString name = AccountSchema::qualifiedName(*table);
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TABLE ") + name));
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns.join(QStringLiteral(", ")))));
        markOld();
    }
    void markOld()
    {
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("PRAGMA main.user_version = 0")));
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("PRAGMA att.user_version = 0")));
    }

    QSet<QString> columnsOf(const AccountSchema::Table &table)
    {
        QSet<QString> names;
        const QString schema = table.inAttachFile ? QStringLiteral("att") : QStringLiteral("main");
        auto q = dm.OpenQuery(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, QLatin1String(table.name)));
        while (q && q->next())
            names.insert(q->text(1).toLower());
        return names;
    }

    // Every table of both files has exactly the current columns.
    void expectCurrentLayout()
    {
        for (const AccountSchema::Table &table : AccountSchema::tables()) {
            QSet<QString> expected;
            for (const AccountSchema::Column &column : table.columns)
                expected.insert(QString::fromLatin1(column.name).toLower());
            const QSet<QString> actual = columnsOf(table);
            EXPECT_EQ(actual - expected, QSet<QString>()) << table.name << " keeps old columns";
            EXPECT_EQ(expected - actual, QSet<QString>()) << table.name << " lacks columns";
        }
        EXPECT_EQ(value(QStringLiteral("PRAGMA main.user_version")), QStringLiteral("1"));
        EXPECT_EQ(value(QStringLiteral("PRAGMA att.user_version")), QStringLiteral("1"));
    }

    QString schemaText() { return value(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master")); }

private:
    QByteArray m_share;
};

TEST_F(SchemaUpgradeTest, EachOlderLayoutEndsInTheCurrentOne)
{
    const struct
    {
        const char *label;
        QList<OlderTable> tables;
        QStringList droppedTables;
        QStringList rows;                        // written in the older layout
        QList<QPair<QString, QString>> expected; // query, value after the upgrade
    } cases[] = {
        {"the oldest layout",
         {{"Calendar", {"ParentID", "RecurrenceIndex", "RecurrenceInfo", "EventType"}, {}},
          {"NotePaper",
           {"BeginDT", "EndDT", "ProjectID", "Energy", "Environment", "DegreeLevel", "LabelTag", "AutoType",
            "TimeBegin", "TimeEnd"},
           {}},
          {"Task", {"ParentID"}, {}},
          {"UserInfo", {"CheckClose", "EncryptPassword"}, {}},
          {"Linkman",
           kNewPhoneColumns + QStringList{"PagerNumber", "AssistantName", "Star", "LabelTag", "NextConnectDT",
                                          "UpdateDT", "CreateDT", "User1", "User2", "User3", "User4"},
           kNumberedColumns},
          {"Knowledge", {"Encrypt"}, {}},
          {"Diary", {"Encrypt"}, {}},
          {"Project", {"ProjectType"}, {}},
          {"ConnectList", {"RemindType", "RemindID", "ImportLevel"}, {}},
          {"Attach", {"AttachLink"}, {}}},
         {"TimeOutTaskClear", "WMSync", "Notandum"},
         {"INSERT INTO UserInfo (UserID) VALUES ('{U}')",
          "INSERT INTO NotePaper (NotePaperID, AutoCirle) VALUES ('{N1}', 1), ('{N2}', 0)",
          "INSERT INTO Project (ProjectID, ProjectName) VALUES ('{P1}', '项目')",
          "INSERT INTO att.Attach (AttachID, FileName) VALUES ('{F1}', '附件.txt')",
          "INSERT INTO Linkman (LinkmanID, Name, HomePhoneNumber1, Email1, HomePhoneName1) "
          "VALUES ('{L1}', '张三', '010-1', 'z@example.com', '家')"},
         {{"SELECT AutoType FROM NotePaper WHERE NotePaperID = '{N1}'", "3"},
          {"SELECT ifnull(AutoType, 'none') FROM NotePaper WHERE NotePaperID = '{N2}'", "none"},
          {"SELECT ProjectType FROM Project", "1"},
          {"SELECT AttachLink FROM att.Attach", "2"},
          {"SELECT CheckClose FROM UserInfo", "1"},
          {"SELECT EncryptPassword FROM UserInfo", "abc1234"},
          {"SELECT HomePhone || '|' || PersonEmail || '|' || Name FROM Linkman", "010-1|z@example.com|张三"}}},
        {"numbered phones with the mobile columns",
         {{"Linkman", kNewPhoneColumns, kNumberedColumns + kMobileColumns}},
         {},
         {"INSERT INTO Linkman (LinkmanID, MobileTelephoneNumber, HomePhoneNumber4, CarTelephoneNumber) "
          "VALUES ('{L1}', '13800000000', '总机', '车载')"},
         {{"SELECT MobilePhone || '|' || MainPhone || '|' || CarPhone FROM Linkman", "13800000000|总机|车载"}}},
        {"mobile phone but no star",
         {{"Linkman", {"Star", "LabelTag"}, {}}},
         {},
         {"INSERT INTO Linkman (LinkmanID, MobilePhone) VALUES ('{L1}', '139')"},
         {{"SELECT MobilePhone FROM Linkman", "139"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        reopen(createAccount(QString::fromUtf8(c.label).left(12)));
        for (const OlderTable &table : c.tables)
            makeOlder(table);
        for (const QString &table : c.droppedTables)
            ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TABLE ") + table));
        for (const QString &row : c.rows)
            ASSERT_TRUE(dm.ExecuteStatement(row)) << qPrintable(errors.join(QLatin1Char('\n')));

        dm.UpgradeSchema();
        EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
        expectCurrentLayout();
        for (const auto &[query, expected] : c.expected)
            EXPECT_EQ(value(query), expected) << qPrintable(query);

        // A second run finds a current account and changes nothing.
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE Linkman SET MobilePhone = NULL")));
        const QString schema = schemaText();
        dm.UpgradeSchema();
        EXPECT_EQ(schemaText(), schema);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Linkman WHERE MobilePhone IS NOT NULL")), QStringLiteral("0"));
        EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
        errors.clear();
    }
}

TEST_F(SchemaUpgradeTest, AFailingStepIsRolledBackReportedAndTriedAgain)
{
    makeOlder({"Linkman", kNewPhoneColumns, kNumberedColumns + kMobileColumns});
    makeOlder({"Diary", {"Encrypt"}, {}});
    ASSERT_TRUE(dm.ExecuteStatement(
        QStringLiteral("INSERT INTO Linkman (LinkmanID, HomePhoneNumber1) VALUES ('{L1}', '010-1')")));
    // The phone values cannot be copied, and one table is gone altogether.
    ASSERT_TRUE(dm.ExecuteStatement(
        QStringLiteral("CREATE TRIGGER NoCopy BEFORE UPDATE ON Linkman BEGIN SELECT RAISE(ABORT, '不许复制'); END")));
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TABLE Knowledge")));

    dm.UpgradeSchema();
    EXPECT_EQ(errors.size(), 2) << qPrintable(errors.join(QLatin1Char('\n')));
    EXPECT_TRUE(errors.join(QLatin1Char('\n')).contains(QStringLiteral("不许复制")));
    EXPECT_TRUE(errors.join(QLatin1Char('\n')).contains(QStringLiteral("Knowledge")));
    const AccountSchema::Table &linkman = *AccountSchema::table(QStringLiteral("Linkman"));
    EXPECT_TRUE(columnsOf(linkman).contains(QStringLiteral("homephonenumber1"))) << "nothing dropped";
    EXPECT_FALSE(columnsOf(linkman).contains(QStringLiteral("homephone"))) << "nothing added";
    EXPECT_EQ(value(QStringLiteral("SELECT HomePhoneNumber1 FROM Linkman")), QStringLiteral("010-1"));
    EXPECT_TRUE(columnsOf(*AccountSchema::table(QStringLiteral("Diary"))).contains(QStringLiteral("encrypt")))
        << "the other steps went on";
    EXPECT_EQ(value(QStringLiteral("PRAGMA main.user_version")), QStringLiteral("0"));

    errors.clear();
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TRIGGER NoCopy")));
    ASSERT_TRUE(dm.ExecuteStatement(
        AccountSchema::createTableStatement(*AccountSchema::table(QStringLiteral("Knowledge")))));
    dm.UpgradeSchema();
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
    expectCurrentLayout();
    EXPECT_EQ(value(QStringLiteral("SELECT HomePhone FROM Linkman")), QStringLiteral("010-1"));
}

TEST_F(SchemaUpgradeTest, ACurrentAccountIsLeftAlone)
{
    const QString schema = schemaText();
    dm.UpgradeSchema();
    EXPECT_EQ(schemaText(), schema);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

// --- Compaction ----------------------------------------------------------------

class CompactDatabaseTest : public DataFixture
{
};

TEST_F(CompactDatabaseTest, OnlyWhenWorthwhileRewritesWhatHasMuchFreeSpace)
{
    const QString content(4000, QChar(u'字'));
    const struct
    {
        const char *label;
        int deleted; // of 300 rows of about 12 kB each
        bool onlyWhenWorthwhile;
        bool compacted;
    } cases[] = {
        {"nothing to reclaim", 0, true, false},
        {"a few rows gone", 10, true, false},
        {"most rows gone", 290, true, true},
        {"asked outright, a few rows gone", 10, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString account = createAccount(QString::fromUtf8(c.label));
        reopen(account);
        dm.BeginTrans();
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO Await (AwaitID, Content) VALUES (?, ?)"),
                                            {QStringLiteral("{%1}").arg(i), content}));
        dm.CommitTrans();
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DELETE FROM Await WHERE rowid <= ?"), {c.deleted}));
        dm.CloseDatabase();
        const QByteArray before = readFile(DataFolders::jovPath(account));

        QString errMsg;
        const bool done = c.onlyWhenWorthwhile
                              ? dm.compactDatabaseIfWorthwhile(DataFolders::withoutSeparator(account), errMsg)
                              : dm.CompactDatabase(DataFolders::withoutSeparator(account), errMsg);
        ASSERT_TRUE(done) << qPrintable(errMsg);
        QString remembered;
        dm.GetDataFolder(remembered);
        EXPECT_EQ(remembered, account);

        const QByteArray after = readFile(DataFolders::jovPath(account));
        if (c.compacted)
            EXPECT_LT(after.size(), before.size());
        else
            EXPECT_EQ(after, before) << "the file is left exactly as it was";
        reopen(account);
        EXPECT_EQ(value(QStringLiteral("PRAGMA main.freelist_count")) == QStringLiteral("0"), c.compacted || !c.deleted);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Await")), QString::number(300 - c.deleted));
    }
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(CompactDatabaseTest, ShrinksTheItemDatabaseAfterDeletes)
{
    const QString content(4000, QChar(u'字'));
    dm.BeginTrans();
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO Await (AwaitID, Content) VALUES (?, ?)"),
                                        {QStringLiteral("{%1}").arg(i), content}));
    dm.CommitTrans();
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DELETE FROM Await WHERE AwaitID <> '{7}'")));
    dm.CloseDatabase();
    const qint64 before = QFileInfo(DataFolders::jovPath(folder)).size();

    QString errMsg;
    ASSERT_TRUE(dm.CompactDatabase(DataFolders::withoutSeparator(folder), errMsg)) << qPrintable(errMsg);
    EXPECT_LT(QFileInfo(DataFolders::jovPath(folder)).size(), before / 10);
    QString remembered;
    dm.GetDataFolder(remembered);
    EXPECT_EQ(remembered, folder);

    reopen(folder);
    EXPECT_EQ(value(QStringLiteral("SELECT length(Content) FROM Await WHERE AwaitID = '{7}'")), QStringLiteral("4000"));
    EXPECT_EQ(value(QStringLiteral("PRAGMA main.integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(value(QStringLiteral("PRAGMA main.user_version")), QStringLiteral("1"));
}

TEST_F(CompactDatabaseTest, WhatCannotBeCompactedStaysAsItWas)
{
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0');
    const struct
    {
        const char *label;
        QByteArray jov; // empty: no Jov.mdb at all
        const char *message;
    } cases[] = {
        {"no database", {}, "不存在"},
        {"an Access file", jet, "Access"},
        {"no database file", "hello", "不是本程序"},
    };
    dm.CloseDatabase();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = QDir(currentTestHome()).filePath(QString::fromUtf8(c.label)) + QLatin1Char('/');
        QDir().mkpath(path);
        if (!c.jov.isEmpty())
            writeFile(path + QStringLiteral("Jov.mdb"), c.jov);
        QString errMsg;
        EXPECT_FALSE(dm.CompactDatabase(path, errMsg));
        EXPECT_TRUE(errMsg.contains(QString::fromUtf8(c.message))) << qPrintable(errMsg);
        EXPECT_EQ(readFile(path + QStringLiteral("Jov.mdb")), c.jov);
    }
}
