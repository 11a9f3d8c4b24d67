#include "DataFixture.h"

#include "Clock.h"
#include "account/DataFolders.h"
#include "account/PasswordHash.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

// --- The one data module -----------------------------------------------------

TEST(CreateDMTest, EveryCallGivesTheSameModuleAndWindow)
{
    IDataInterface *first = nullptr;
    CreateDM(first);
    const TDM &dm = TDM::instance();
    const TDateTime low = dm.dateWindowLow();
    const TDateTime high = dm.dateWindowHigh();

    Clock::advance(qint64(50) * 365 * 24 * 3600 * 1000);
    IDataInterface *second = nullptr;
    CreateDM(second);

    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(dm.dateWindowLow(), low);
    EXPECT_EQ(dm.dateWindowHigh(), high);
    EXPECT_DOUBLE_EQ(DateTimeUtils::incYear(low, 300), high);
}

TEST(CreateDMTest, DateWindowBounds)
{
    const TDM &dm = TDM::instance();
    const TDateTime low = dm.dateWindowLow();
    const TDateTime high = dm.dateWindowHigh();
    const TDateTime second = 1.0 / 86400;
    const TDateTime now = Clock::nowDateTime();
    EXPECT_LT(low, now);
    EXPECT_GT(high, now);

    const struct
    {
        TDateTime in;
        TDateTime out;
    } cases[] = {
        {low, DateTimeUtils::kNoDate},
        {low + second, low + second},
        {high, DateTimeUtils::kNoDate},
        {high - second, high - second},
        {now, now},
        {0, DateTimeUtils::kNoDate},
        {-1.5, DateTimeUtils::kNoDate},
        {DateTimeUtils::kNoDate, DateTimeUtils::kNoDate},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dm.passDateWindow(c.in), c.out) << c.in;
        EXPECT_EQ(dm.insideDateWindow(c.in), c.out != DateTimeUtils::kNoDate) << c.in;
    }
}

// --- Opening an account --------------------------------------------------------

using OpenDataFolderTest = DataFixture;

TEST_F(OpenDataFolderTest, WithAndWithoutTrailingSeparator)
{
    for (const QString &given : {DataFolders::withoutSeparator(folder), folder}) {
        dm.CloseDatabase();
        EXPECT_TRUE(dm.OpenDataFolder(given)) << qPrintable(given);
        EXPECT_TRUE(dm.IsConnected());
        QString remembered;
        dm.GetDataFolder(remembered);
        EXPECT_EQ(remembered, folder);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach")), QStringLiteral("0"));
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(OpenDataFolderTest, AttachMissingLeavesItemDatabaseConnected)
{
    const QString other = createAccount(QStringLiteral("other"));
    ASSERT_TRUE(QFile::remove(DataFolders::attachPath(other)));

    EXPECT_FALSE(dm.OpenDataFolder(DataFolders::withoutSeparator(other)));
    EXPECT_FALSE(dm.IsConnected());
    QString remembered;
    dm.GetDataFolder(remembered);
    EXPECT_EQ(remembered, other);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM UserInfo")), QStringLiteral("1"));
    EXPECT_TRUE(errors.isEmpty()) << "a missing file is not reported";
}

TEST_F(OpenDataFolderTest, MissingItemDatabaseClosesThePreviousAccount)
{
    const QString empty = QDir(currentTestHome()).filePath(QStringLiteral("empty/"));
    ASSERT_TRUE(DataFolders::makeFolder(empty));

    EXPECT_FALSE(dm.OpenDataFolder(empty));
    EXPECT_FALSE(dm.IsConnected());
    EXPECT_FALSE(dm.connection().isOpen());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(OpenDataFolderTest, FileThatIsNoAccountDatabaseIsRefusedWithReason)
{
    const struct
    {
        const char *file;
        QByteArray head;
        const char *reason;
    } cases[] = {
        {"Jov.mdb", QByteArray("\0\1\0\0Standard Jet DB\0\0\0\0", 23), "Access"},
        {"Attach.mdb", QByteArray("\0\1\0\0Standard ACE DB\0\0\0\0", 23), "Access"},
        {"Jov.mdb", QByteArray("just some text, no database at all"), "不是本程序的帐户数据库"},
    };
    int account = 0;
    for (const auto &c : cases) {
        errors.clear();
        const QString other = createAccount(QStringLiteral("bad%1").arg(++account));
        writeFile(other + QLatin1String(c.file), c.head + QByteArray(2048, '\x11'));

        EXPECT_FALSE(dm.OpenDataFolder(other)) << c.file;
        EXPECT_FALSE(dm.IsConnected());
        ASSERT_EQ(errors.size(), 1) << c.file;
        EXPECT_TRUE(errors.first().contains(QLatin1String(c.file))) << qPrintable(errors.first());
        EXPECT_TRUE(errors.first().contains(QString::fromUtf8(c.reason))) << qPrintable(errors.first());
    }
}

// --- Statement helpers and the handler -----------------------------------------

using StatementHelperTest = DataFixture;

TEST_F(StatementHelperTest, ErrorsGoToTheHandlerOrAreDropped)
{
    for (const bool installed : {true, false}) {
        errors.clear();
        if (!installed)
            dm.SetExceptionHandler({});
        EXPECT_FALSE(dm.ExecuteStatement(QStringLiteral("UPDATE NoSuchTable SET X = ?"), {1}));
        EXPECT_EQ(dm.QueryValue(QStringLiteral("SELECT X FROM NoSuchTable")), QString());
        EXPECT_EQ(dm.OpenQuery(QStringLiteral("SELECT X FROM NoSuchTable")), nullptr);
        if (installed) {
            ASSERT_EQ(errors.size(), 3);
            EXPECT_TRUE(errors.first().contains(QLatin1String("NoSuchTable")));
        } else {
            EXPECT_TRUE(errors.isEmpty());
        }
    }
}

TEST_F(StatementHelperTest, InterfaceOperationReportsThroughTheHandler)
{
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TABLE UserInfo")));
    dm.SetUserPassword(QStringLiteral("abc"));
    QString password = QStringLiteral("stale");
    dm.GetUserPassword(password);
    EXPECT_EQ(password, QString());
    EXPECT_EQ(errors.size(), 2);
}

TEST_F(StatementHelperTest, QueryValueNeedsExactlyOneRow)
{
    const struct
    {
        int rows;
        QString expected;
    } cases[] = {{0, QString()}, {1, QStringLiteral("pw1")}, {2, QString()}};
    for (const auto &c : cases) {
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DELETE FROM UserInfo")));
        for (int i = 1; i <= c.rows; ++i)
            ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO UserInfo (UserID, UserPassword) VALUES (?, ?)"),
                                            {QStringLiteral("u%1").arg(i), QStringLiteral("pw%1").arg(i)}));
        EXPECT_EQ(dm.QueryValue(QStringLiteral("SELECT UserPassword FROM UserInfo")), c.expected) << c.rows;
        QString password = QStringLiteral("stale");
        dm.GetUserPassword(password);
        EXPECT_EQ(password, c.expected) << c.rows;
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(StatementHelperTest, ClosedConnectionIsNotReopened)
{
    dm.CloseDatabase();
    EXPECT_FALSE(dm.ExecuteStatement(QStringLiteral("DELETE FROM UserInfo")));
    EXPECT_EQ(dm.QueryValue(QStringLiteral("SELECT count(*) FROM UserInfo")), QString());
    EXPECT_FALSE(dm.IsConnected());
    EXPECT_EQ(errors.size(), 2);
}

// --- Transactions ----------------------------------------------------------------

using TransactionTest = DataFixture;

namespace {

bool insertItemWithAttachment(TDM &dm, const QString &id)
{
    return dm.ExecuteStatement(QStringLiteral("INSERT INTO Await (AwaitID, Title) VALUES (?, ?)"), {id, id})
        && dm.ExecuteStatement(QStringLiteral("INSERT INTO att.Attach (AttachID, ForeignID) VALUES (?, ?)"), {id, id});
}

} // namespace

TEST_F(TransactionTest, CommitAndRollbackCoverBothFiles)
{
    dm.BeginTrans();
    ASSERT_TRUE(insertItemWithAttachment(dm, QStringLiteral("kept")));
    dm.CommitTrans();
    dm.BeginTrans();
    ASSERT_TRUE(insertItemWithAttachment(dm, QStringLiteral("dropped")));
    dm.RollbackTrans();

    reopen(folder);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(AwaitID) FROM Await")), QStringLiteral("kept"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(ForeignID) FROM att.Attach")), QStringLiteral("kept"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TransactionTest, NestedTransactionsAreSavepoints)
{
    dm.BeginTrans();
    ASSERT_TRUE(insertItemWithAttachment(dm, QStringLiteral("A")));
    dm.BeginTrans();
    ASSERT_TRUE(insertItemWithAttachment(dm, QStringLiteral("B")));
    dm.RollbackTrans();
    dm.BeginTrans();
    ASSERT_TRUE(insertItemWithAttachment(dm, QStringLiteral("C")));
    dm.CommitTrans();
    EXPECT_EQ(dm.transactionDepth(), 1);
    dm.CommitTrans();
    EXPECT_EQ(dm.transactionDepth(), 0);

    dm.BeginTrans();
    dm.BeginTrans();
    ASSERT_TRUE(insertItemWithAttachment(dm, QStringLiteral("D")));
    dm.CommitTrans();
    dm.RollbackTrans();

    reopen(folder);
    const QString order = QStringLiteral(" ORDER BY 1");
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(AwaitID) FROM (SELECT AwaitID FROM Await") + order + QLatin1Char(')')),
              QStringLiteral("A,C"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(ForeignID) FROM (SELECT ForeignID FROM att.Attach") + order
                    + QLatin1Char(')')),
              QStringLiteral("A,C"));
}

TEST_F(TransactionTest, WithoutTransactionCommitAndRollbackThrow)
{
    EXPECT_THROW(dm.CommitTrans(), DatabaseError);
    EXPECT_THROW(dm.RollbackTrans(), DatabaseError);
}

TEST_F(TransactionTest, BeginReconnectsTheRememberedFolder)
{
    dm.CloseDatabase();
    dm.BeginTrans();
    EXPECT_TRUE(dm.IsConnected());
    ASSERT_TRUE(insertItemWithAttachment(dm, QStringLiteral("R")));
    dm.CommitTrans();

    QDir(folder).removeRecursively();
    dm.CloseDatabase();
    EXPECT_THROW(dm.BeginTrans(), DatabaseError);
    EXPECT_FALSE(dm.IsConnected());
}

// --- Login password ----------------------------------------------------------------

using UserPasswordTest = DataFixture;

TEST_F(UserPasswordTest, StoredAsSaltedHashComparedLikeTheLogin)
{
    const struct
    {
        QString set;
        QString typed;
        bool matched;
    } cases[] = {
        {QStringLiteral("Abc"), QStringLiteral("Abc"), true},
        {QStringLiteral("Abc"), QStringLiteral(" aBC "), true},
        {QStringLiteral("Abc"), QStringLiteral("Abd"), false},
        {QStringLiteral("密码"), QStringLiteral("密码"), true},
        {QString(), QString(), true},
        {QString(), QStringLiteral("x"), false},
    };
    for (const auto &c : cases) {
        dm.SetUserPassword(c.set);
        QString stored;
        dm.GetUserPassword(stored);
        if (c.set.isEmpty()) {
            EXPECT_EQ(stored, QString());
        } else {
            EXPECT_TRUE(PasswordHash::isHash(stored)) << qPrintable(stored);
            EXPECT_FALSE(stored.contains(c.set));
        }
        bool matched = !c.matched;
        EXPECT_TRUE(dm.CheckUserPassword(c.typed, matched));
        EXPECT_EQ(matched, c.matched) << qPrintable(c.set) << " / " << qPrintable(c.typed);
    }
    QString first;
    QString second;
    dm.SetUserPassword(QStringLiteral("same"));
    dm.GetUserPassword(first);
    dm.SetUserPassword(QStringLiteral("same"));
    dm.GetUserPassword(second);
    EXPECT_NE(first, second) << "each hash has its own salt";
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UserPasswordTest, LegacyClearTextAcceptedOnceThenHashed)
{
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE UserInfo SET UserPassword = ?"), {QStringLiteral("Secret")}));
    bool matched = true;
    EXPECT_TRUE(dm.CheckUserPassword(QStringLiteral("wrong"), matched));
    EXPECT_FALSE(matched);
    EXPECT_EQ(value(QStringLiteral("SELECT UserPassword FROM UserInfo")), QStringLiteral("Secret"));

    EXPECT_TRUE(dm.CheckUserPassword(QStringLiteral(" secret "), matched));
    EXPECT_TRUE(matched);
    const QString stored = value(QStringLiteral("SELECT UserPassword FROM UserInfo"));
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_FALSE(stored.contains(QLatin1String("Secret")));

    EXPECT_TRUE(dm.CheckUserPassword(QStringLiteral("Secret"), matched));
    EXPECT_TRUE(matched);
    EXPECT_TRUE(dm.CheckUserPassword(QStringLiteral("wrong"), matched));
    EXPECT_FALSE(matched);
}

TEST_F(UserPasswordTest, UnreadablePasswordNeverMatches)
{
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TABLE UserInfo")));
    bool matched = true;
    EXPECT_FALSE(dm.CheckUserPassword(QString(), matched));
    EXPECT_FALSE(matched);
    EXPECT_EQ(errors.size(), 1);
}
