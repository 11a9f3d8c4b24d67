#include "DataFixture.h"

#include "DateTimeUtils.h"
#include "legacy/JetSource.h"
#include "legacy/JetStaging.h"
#include "legacy/JetStagingWriter.h"
#include "sql/SqlConnection.h"
#include "sql/SqlQuery.h"
#include "TestHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

// The fixture is a 3.1-format data file with a known content (see its README
// beside it in the shared fixtures folder).
namespace {

constexpr int kPageSize = 4096;

QString fixturePath()
{
    return QStringLiteral(LUMARO_LEGACY31_FIXTURE);
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString homeFile(const QString &name)
{
    return QDir(currentTestHome()).filePath(name);
}

bool stagingLeft(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral("-journal"));
}

// Every test here reads the shared fixture; a missing fixture is a failure.
class JetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(fixturePath()))
            << "the 3.1-format fixture is missing: " << qPrintable(fixturePath())
            << " (the shared folder must lie beside the source tree)";
        file = readFile(fixturePath());
        ASSERT_EQ(file.size(), 737290);
    }

    // The fixture's database behind the 10-byte header.
    QByteArray database() const { return file.mid(10); }

    QByteArray file;
};

// One copy of the whole fixture, made for all value tests.
class JetCopyTest : public JetTest
{
protected:
    struct Progress
    {
        int step;
        int count;
        QString text;
    };

    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_path = s_dir->filePath(QStringLiteral("staging.db"));
        s_progress.clear();
        s_tables.clear();
        JetSource source;
        s_copied = source.openLegacy31File(fixturePath(), s_error)
                   && JetStaging::copyTables(
                       source, s_path, {},
                       [](int step, int count, const QString &text) { s_progress.append({step, count, text}); },
                       s_error, &s_tables);
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        JetTest::SetUp();
        ASSERT_TRUE(s_copied) << qPrintable(s_error);
        db.open(s_path);
    }

    // The first row of a query on the staging copy.
    std::unique_ptr<SqlQuery> row(const QString &sql, const QVariantList &params = {})
    {
        auto query = std::make_unique<SqlQuery>(db, sql);
        query->bindAll(params);
        if (!query->next())
            ADD_FAILURE() << "no row: " << qPrintable(sql);
        return query;
    }

    QString text(const QString &sql, const QVariantList &params = {}) { return row(sql, params)->text(0); }

    SqlConnection db;

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_path;
    static inline bool s_copied = false;
    static inline QString s_error;
    static inline QStringList s_tables;
    static inline QList<Progress> s_progress;
};

TEST_F(JetCopyTest, CopiesEveryTableWithAllItsRows)
{
    const QList<QPair<QString, int>> expected = {
        {"UserInfo", 1},     {"TimeRemind", 3},  {"DayRemind", 2},      {"WeekRemind", 2},     {"MonthRemind", 2},
        {"YearRemind", 2},   {"RemindLink", 6},  {"NotePaper", 6},      {"ACDay", 1},          {"ACWeek", 1},
        {"ACMonth", 1},      {"ACYear", 1},      {"Diary", 1},          {"DocIndex", 4},       {"DocAttach", 2},
        {"LinkmanType", 5},  {"LinkmanInfo", 4}, {"LinkmanAddress", 6}, {"LinkmanEmail", 7},   {"LinkmanPhone", 16},
        {"MK66", 7},         {"Project", 3},     {"Await", 3},          {"JobRecord", 3},      {"Task", 2},
        {"Calendar", 3},     {"AllAttach", 7},
    };
    ASSERT_EQ(s_tables.size(), expected.size());
    ASSERT_EQ(s_progress.size(), expected.size());
    for (const auto &[table, rows] : expected) {
        EXPECT_TRUE(s_tables.contains(table)) << qPrintable(table);
        EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table))->integer(0), rows) << qPrintable(table);
    }
    for (int i = 0; i < s_progress.size(); ++i) {
        EXPECT_EQ(s_progress.at(i).step, i + 1);
        EXPECT_EQ(s_progress.at(i).count, expected.size());
        EXPECT_EQ(s_progress.at(i).text, s_tables.at(i));
    }
    EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"))->integer(0),
              expected.size());
    EXPECT_EQ(QFileInfo(s_path).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions());
}

TEST_F(JetCopyTest, TextsKeepChineseAndLineBreaks)
{
    const struct
    {
        const char *sql;
        QVariant key;
        QString value;
    } cases[] = {
        {"SELECT UserName FROM UserInfo WHERE UserPassword = ?", "xiaoyu2007", "林晓雨"},
        {"SELECT Title FROM TimeRemind WHERE RemindID = ?", 1, "跨年倒计时"},
        {"SELECT StartMonth || '/' || StartDay FROM TimeRemind WHERE RemindID = ?", 1, "十二/卅一"},
        {"SELECT MP3FileName FROM TimeRemind WHERE RemindID = ?", 1, "D:\\音乐\\铃声\\新年快乐.mp3"},
        {"SELECT WeekDay FROM WeekRemind WHERE RemindID = ?", 1, "星期一\r\n星期三\r\n星期五\r\n"},
        {"SELECT NotePaperContent FROM NotePaper WHERE NotePaperID = ?", 6, "西红柿\r\n鸡蛋\r\n青菜\r\n豆腐"},
        {"SELECT TypeID FROM LinkmanInfo WHERE LmID = ?", 1, "0101\r\n"},
        {"SELECT LmContent FROM LinkmanInfo WHERE LmID = ?", 1, "为人稳重，喜欢喝龙井茶。"},
        {"SELECT LinkmanID FROM JobRecord WHERE RecordID = ?", 2, "1\r\n2\r\n"},
        {"SELECT ProjectName FROM Project WHERE ProjectID = ?", "00010001", "客户管理系统升级"},
        {"SELECT AttachName FROM AllAttach WHERE AttachType = ?", 0, "D:\\工作\\客户系统\\迁移脚本.sql"},
        {"SELECT TypeName FROM LinkmanType WHERE TypeID = ?", "0102", "市场部"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(QString::fromUtf8(c.sql), {c.key}), c.value) << c.sql;
    EXPECT_TRUE(text(QStringLiteral("SELECT Content FROM TimeRemind WHERE RemindID = 1")).contains(QStringLiteral("\r\n")));
}

TEST_F(JetCopyTest, LongMemoComesWhole)
{
    const QString content = text(QStringLiteral("SELECT Content FROM DocIndex WHERE IndexID = 2"));
    EXPECT_EQ(content.size(), 20508);
    EXPECT_EQ(content.count(QStringLiteral("\r\n")), 485);
    EXPECT_TRUE(content.startsWith(
        QStringLiteral("第1条　表名使用英文单词的帕斯卡写法，不使用拼音缩写，例如 CustomerOrder。\r\n")));
    EXPECT_TRUE(content.section(QStringLiteral("\r\n"), -2, -2).startsWith(QStringLiteral("第485条　")));
    EXPECT_EQ(sha256(content.toUtf8()), QStringLiteral("384febb58308a1d05cbe3ad784ee6168782c53c590cc0651d2bb9595f1f0850b"));
}

TEST_F(JetCopyTest, NumbersFlagsAndDatesKeepTheirValues)
{
    // Signed 16-bit codes stay negative; yes/no are 0/1 integers.
    auto q = row(QStringLiteral("SELECT DegreeLevel, typeof(DegreeLevel) FROM JobRecord WHERE RecordID = 3"));
    EXPECT_EQ(q->integer(0), -1);
    EXPECT_EQ(q->text(1), QStringLiteral("integer"));
    q = row(QStringLiteral("SELECT Status, CopPercent FROM Project WHERE ProjectID = '00010001'"));
    EXPECT_EQ(q->integer(0), 5);
    EXPECT_EQ(q->integer(1), 100);
    q = row(QStringLiteral("SELECT Mon, Tues, Wed, Thurs, Friday, Sat, Sun, typeof(Mon) FROM ACWeek"));
    const qint64 weekFlags[] = {1, 0, 1, 0, 1, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(q->integer(i), weekFlags[i]) << i;
    EXPECT_EQ(q->text(7), QStringLiteral("integer"));
    EXPECT_EQ(row(QStringLiteral("SELECT IsPutup FROM DocIndex WHERE IndexID = 2"))->integer(0), 1);

    const struct
    {
        const char *sql;
        QDateTime value;
    } dates[] = {
        {"SELECT CollectDate FROM NotePaper WHERE NotePaperID = 1", QDateTime(QDate(2007, 4, 2), QTime(7, 10))},
        {"SELECT DiaryDate FROM Diary", QDateTime(QDate(2007, 5, 28), QTime(22, 15))},
        {"SELECT LmBirthday FROM LinkmanInfo WHERE LmID = 1", QDateTime(QDate(1978, 5, 12), QTime(0, 0))},
        {"SELECT EndTime FROM Project WHERE ProjectID = '00010001'", QDateTime(QDate(2007, 5, 28), QTime(17, 30))},
        {"SELECT LastDate FROM ACYear", QDateTime(QDate(2007, 2, 18), QTime(0, 0))},
    };
    for (const auto &d : dates) {
        const TDateTime value = row(QString::fromUtf8(d.sql))->real(0);
        EXPECT_EQ(DateTimeUtils::toQDateTime(value), d.value) << d.sql;
        EXPECT_NEAR(value, DateTimeUtils::fromQDateTime(d.value), 1e-9) << d.sql;
    }
    EXPECT_EQ(text(QStringLiteral("SELECT typeof(DiaryDate) FROM Diary")), QStringLiteral("real"));

    const char *nulls[] = {
        "SELECT EndTime FROM Project WHERE ProjectID = '0001'",
        "SELECT ComTime FROM Await WHERE AwaitID = 2",
        "SELECT LmBirthday FROM LinkmanInfo WHERE LmID = 3",
        "SELECT ComTime FROM Task WHERE TaskID = 1",
        "SELECT FormatContent FROM Task WHERE TaskID = 1",
    };
    for (const char *sql : nulls)
        EXPECT_TRUE(row(QString::fromUtf8(sql))->isNull(0)) << sql;
}

TEST_F(JetCopyTest, BlobsAreByteIdentical)
{
    auto q = row(QStringLiteral("SELECT AttachName, AttachFile, typeof(AttachFile) FROM DocAttach WHERE IndexID = 2"));
    EXPECT_EQ(q->text(0), QStringLiteral("规范示意图.png"));
    EXPECT_EQ(q->blob(1).size(), 20327);
    EXPECT_EQ(sha256(q->blob(1)), QStringLiteral("117b7ef0415f2f08af4fb3fe9036fa31db1159e06d2ae442ea68675127aa2d90"));
    EXPECT_EQ(q->text(2), QStringLiteral("blob"));

    q = row(QStringLiteral("SELECT MP3File FROM TimeRemind WHERE RemindID = 1"));
    EXPECT_EQ(q->blob(0).size(), 4096);
    EXPECT_EQ(sha256(q->blob(0)), QStringLiteral("d08fbc7427e9f113bcd6e398bc436660460495ded9db8786ceb7b75f3f8611c9"));
    q = row(QStringLiteral("SELECT DiartFormat FROM Diary"));
    EXPECT_EQ(sha256(q->blob(0)), QStringLiteral("bd209ee8064bbc9bad8b08b677faa10184f59b6ec0815e5776b9dbedef41c30b"));
    EXPECT_EQ(row(QStringLiteral("SELECT length(Format) FROM DocIndex WHERE IndexID = 2"))->integer(0), 780);
    EXPECT_EQ(row(QStringLiteral("SELECT length(AttachFile) FROM AllAttach WHERE AttachType = 4"))->integer(0), 2651);
}

TEST_F(JetTest, OpensAPlainDatabaseFileAndABuffer)
{
    const QString plain = homeFile(QStringLiteral("Jov.mdb"));
    writeFile(plain, database());
    QString error;
    QStringList tables;

    JetSource fromFile;
    ASSERT_TRUE(fromFile.openFile(plain, 0, error)) << qPrintable(error);
    ASSERT_TRUE(fromFile.userTables(tables, error)) << qPrintable(error);
    EXPECT_EQ(tables.size(), 27);

    JetSource fromBuffer;
    ASSERT_TRUE(fromBuffer.openBuffer(database(), error)) << qPrintable(error);
    int rows = 0;
    ASSERT_TRUE(fromBuffer.readTable(
        QStringLiteral("linkmanphone"),
        [](const JetTableInfo &table) {
            EXPECT_EQ(table.name, QStringLiteral("LinkmanPhone"));
            EXPECT_EQ(table.storedRows, 16u);
        },
        [&rows](const QVariantList &) { ++rows; }, error))
        << qPrintable(error);
    EXPECT_EQ(rows, 16);
}

TEST_F(JetTest, RefusesFilesThatAreNoJetDatabase)
{
    QByteArray jet3 = file;
    jet3[10 + 0x14] = 0;
    QByteArray lowerCaseHeader = file;
    lowerCaseHeader[0] = 'v';
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool legacy31;
        QString message;
    } cases[] = {
        {"header in another case", lowerCaseHeader, true, QStringLiteral("非法的数据文件")},
        {"text file as 3.1 file", QByteArray("just some text\n"), true, QStringLiteral("非法的数据文件")},
        {"header only", file.left(10), true, QStringLiteral("不是 Access 数据库")},
        {"text file as database", QByteArray("just some text\n"), false, QStringLiteral("不是 Access 数据库")},
        {"empty file", QByteArray(), false, QStringLiteral("不是 Access 数据库")},
        {"3.1 file without skipping its header", file, false, QStringLiteral("不是 Access 数据库")},
        {"Access 97 database", jet3, true, QStringLiteral("Access 97")},
    };
    for (const auto &c : cases) {
        const QString path = homeFile(QStringLiteral("input.dat"));
        writeFile(path, c.bytes);
        JetSource source;
        QString error;
        const bool opened = c.legacy31 ? source.openLegacy31File(path, error) : source.openFile(path, 0, error);
        EXPECT_FALSE(opened) << c.name;
        EXPECT_FALSE(source.isOpen()) << c.name;
        EXPECT_TRUE(error.contains(c.message)) << c.name << ": " << qPrintable(error);
    }
    JetSource source;
    QString error;
    EXPECT_FALSE(source.openFile(homeFile(QStringLiteral("missing.mdb")), 0, error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.mdb"))) << qPrintable(error);
}

// libmdb reads a cut file without complaint and simply returns fewer rows.
TEST_F(JetTest, IncompleteFilesAreRefusedAndLeaveNoStagingFile)
{
    const QByteArray db = database();
    const int pages = int(db.size() / kPageSize);
    // LinkmanPhone keeps all its rows on this one data page (type 1).
    constexpr int kPhonePage = 159;
    ASSERT_EQ(quint8(db.at(kPhonePage * kPageSize)), 1);
    QByteArray zeroedPage = db;
    zeroedPage.replace(kPhonePage * kPageSize, kPageSize, QByteArray(kPageSize, '\0'));

    const struct
    {
        const char *name;
        QByteArray database;
        QString message;
    } cases[] = {
        {"cut in the middle of a page", db.left(db.size() / 2 + 1234), QStringLiteral("不完整")},
        {"first half", db.left((pages / 2) * kPageSize), QStringLiteral("不完整")},
        {"three pages short", db.left((pages - 3) * kPageSize), QStringLiteral("AllAttach")},
        {"last page missing", db.left((pages - 1) * kPageSize), QStringLiteral("AllAttach")},
        {"a data page lost", zeroedPage, QStringLiteral("数据表“LinkmanPhone”读出 0 行，而表中记录为 16 行")},
    };
    for (const auto &c : cases) {
        const QString input = homeFile(QStringLiteral("cut.dat"));
        const QString staging = homeFile(QStringLiteral("cut.db"));
        writeFile(input, JetSource::legacy31Header() + c.database);
        JetSource source;
        QString error;
        const bool copied = source.openLegacy31File(input, error)
                            && JetStaging::copyTables(source, staging, {}, JetProgress(), error);
        EXPECT_FALSE(copied) << c.name;
        EXPECT_TRUE(error.contains(c.message)) << c.name << ": " << qPrintable(error);
        EXPECT_FALSE(stagingLeft(staging)) << c.name;
    }
}

TEST_F(JetTest, CopiesOnlyTheListedTables)
{
    JetSource source;
    QString error;
    ASSERT_TRUE(source.openBuffer(database(), error)) << qPrintable(error);
    const QString staging = homeFile(QStringLiteral("some.db"));
    QStringList copied;
    ASSERT_TRUE(JetStaging::copyTables(source, staging,
                                       {QStringLiteral("userinfo"), QStringLiteral("Diary"), QStringLiteral("GCalendarSync")},
                                       JetProgress(), error, &copied))
        << qPrintable(error);
    EXPECT_EQ(copied, QStringList({QStringLiteral("UserInfo"), QStringLiteral("Diary")}));
    SqlConnection db;
    db.open(staging);
    SqlQuery q(db, QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), QStringLiteral("UserInfo,Diary"));
}

TEST_F(JetTest, NamesOutsideTheAllowedSetAreRefused)
{
    JetSource source;
    QString error;
    ASSERT_TRUE(source.openBuffer(database(), error)) << qPrintable(error);
    const QString staging = homeFile(QStringLiteral("names.db"));
    const QString unsafe[] = {
        QStringLiteral("User Info"),
        QStringLiteral("UserInfo\"; DROP TABLE x; --"),
        QStringLiteral("UserInfo'"),
        QStringLiteral("sqlite_master"),
        QStringLiteral("用户"),
        QString(),
    };
    for (const QString &name : unsafe) {
        EXPECT_FALSE(JetStagingWriter::isSafeName(name)) << qPrintable(name);
        EXPECT_FALSE(JetStaging::copyTables(source, staging, {QStringLiteral("UserInfo"), name}, JetProgress(), error))
            << qPrintable(name);
        EXPECT_TRUE(error.contains(QStringLiteral("不允许的字符"))) << qPrintable(error);
        EXPECT_FALSE(stagingLeft(staging)) << qPrintable(name);
    }
    for (const char *name : {"UserInfo", "MK66", "AC_Day"})
        EXPECT_TRUE(JetStagingWriter::isSafeName(QString::fromLatin1(name))) << name;
}

TEST_F(JetTest, NeverWritesOverAnExistingFile)
{
    JetSource source;
    QString error;
    ASSERT_TRUE(source.openBuffer(database(), error)) << qPrintable(error);
    const QString staging = homeFile(QStringLiteral("taken.db"));
    writeFile(staging, "keep me");
    EXPECT_FALSE(JetStaging::copyTables(source, staging, {}, JetProgress(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("已存在"))) << qPrintable(error);
    EXPECT_EQ(readFile(staging), QByteArray("keep me"));
}

} // namespace
