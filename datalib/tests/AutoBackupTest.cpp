#include "BackupFixture.h"

#include "backup/AutoBackup.h"
#include "backup/BackupZip.h"
#include "Clock.h"
#include "account/DataFolders.h"
#include "IniFile.h"
#include "TestHome.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr qint64 kMinute = 60 * 1000;

} // namespace

class AutoBackupTest : public DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        bakFolder = QDir(currentTestHome()).filePath(QStringLiteral("自动备份")) + QLatin1Char('/');
    }
    void TearDown() override
    {
        dm.SetAutoBackup(bakFolder, 0, 1);
        DataFixture::TearDown();
    }

    // The zips in the folder, by name.
    QStringList zips() const
    {
        return QDir(bakFolder).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    }
    // The list file's values in key order.
    QStringList listed() const
    {
        const IniFile list(bakFolder + QLatin1String(AutoBackup::kListFile));
        QStringList values;
        for (const QString &key : list.readSection(QLatin1String(AutoBackup::kListSection)))
            values << key + QLatin1Char('=') + QFileInfo(list.readString(QLatin1String(AutoBackup::kListSection), key)).fileName();
        return values;
    }
    void tickAfter(qint64 msecs)
    {
        Clock::advance(msecs);
        dm.autoBackupTick();
    }

    QString bakFolder;
};

TEST_F(AutoBackupTest, BacksUpEveryIntervalAndKeepsTheNewestFew)
{
    dm.SetAutoBackup(bakFolder, 60, 5);
    dm.autoBackupTick();
    tickAfter(59 * kMinute);
    EXPECT_TRUE(zips().isEmpty()) << "the first backup comes one full interval after configuration";

    QStringList made;
    for (int i = 0; i < 6; ++i) {
        const QStringList before = zips();
        tickAfter(i == 0 ? kMinute : 60 * kMinute);
        QStringList now = zips();
        for (const QString &old : before)
            now.removeOne(old);
        ASSERT_EQ(now.size(), 1) << i;
        made << now.first();
        EXPECT_TRUE(made.last().startsWith(QStringLiteral("Bak_")));
    }
    made.removeFirst();
    QStringList expected;
    for (int i = 0; i < made.size(); ++i)
        expected << QStringLiteral("Item%1=").arg(i) + made.at(i);
    EXPECT_EQ(listed(), expected) << "oldest first, the sixth deleted the first";
    QStringList sorted = made;
    sorted.sort();
    EXPECT_EQ(zips(), sorted);

    // Each one is an ordinary backup.
    EXPECT_EQ(zipNames(bakFolder + made.last()).mid(0, 3),
              (QStringList{QString::fromLatin1(BackupZip::kMarkerFile), QStringLiteral("Jov.mdb"), QStringLiteral("Attach.mdb")}));
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(AutoBackupTest, RetentionDeletesOnlyItsOwnBackupsInItsFolder)
{
    const QString elsewhere = QDir(currentTestHome()).filePath(QStringLiteral("别处")) + QLatin1Char('/');
    writeFile(bakFolder + QStringLiteral("重要.doc"), "keep");
    writeFile(elsewhere + QStringLiteral("Bak_2.zip"), "keep");
    writeFile(bakFolder + QStringLiteral("Bak_3.zip"), "ours");
    IniFile list(bakFolder + QLatin1String(AutoBackup::kListFile));
    const QString section = QLatin1String(AutoBackup::kListSection);
    list.writeString(section, QStringLiteral("Item0"), bakFolder + QStringLiteral("Bak_1.zip")); // deleted by hand
    list.writeString(section, QStringLiteral("Item1"), QString());
    list.writeString(section, QStringLiteral("Item2"), bakFolder + QStringLiteral("重要.doc"));
    list.writeString(section, QStringLiteral("Item3"), elsewhere + QStringLiteral("Bak_2.zip"));
    list.writeString(section, QStringLiteral("Item4"), bakFolder + QStringLiteral("Bak_3.zip"));
    list.writeString(section, QStringLiteral("Item5"), bakFolder + QStringLiteral("../Bak_4.zip"));

    dm.SetAutoBackup(bakFolder, 10, 2);
    tickAfter(10 * kMinute);

    EXPECT_TRUE(QFileInfo::exists(bakFolder + QStringLiteral("重要.doc")));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("Bak_2.zip")));
    EXPECT_FALSE(QFileInfo::exists(bakFolder + QStringLiteral("Bak_3.zip")));
    const QStringList now = zips();
    ASSERT_EQ(now.size(), 1);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Item0=Bak_4.zip"), QStringLiteral("Item1=") + now.first()}))
        << "stale keys are gone";
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(AutoBackupTest, AKeepCountBelowOneKeepsOne)
{
    dm.SetAutoBackup(bakFolder, 1, 0);
    tickAfter(kMinute);
    tickAfter(kMinute);
    tickAfter(kMinute);
    EXPECT_EQ(zips().size(), 1);
    EXPECT_EQ(listed().size(), 1);
}

TEST_F(AutoBackupTest, OffAndRefusedSettingsMakeNoBackup)
{
    const struct
    {
        const char *label;
        QString folder;
        int interval;
        bool reported;
    } cases[] = {
        {"interval 0", bakFolder, 0, false},
        {"negative interval", bakFolder, -5, false},
        {"empty folder", QString(), 60, true},
        {"root folder", QStringLiteral("/"), 60, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        errors.clear();
        dm.SetAutoBackup(bakFolder, 1, 5); // running before
        dm.SetAutoBackup(c.folder, c.interval, 5);
        EXPECT_EQ(!errors.isEmpty(), c.reported);
        tickAfter(24 * 60 * kMinute);
        EXPECT_TRUE(zips().isEmpty());
    }
    errors.clear();
}

TEST_F(AutoBackupTest, ATickDuringATransactionWaitsForTheNextOne)
{
    dm.SetAutoBackup(bakFolder, 30, 5);
    dm.BeginTrans();
    tickAfter(30 * kMinute);
    EXPECT_TRUE(zips().isEmpty());
    dm.RollbackTrans();
    dm.autoBackupTick();
    tickAfter(29 * kMinute);
    EXPECT_TRUE(zips().isEmpty());
    tickAfter(kMinute);
    EXPECT_EQ(zips().size(), 1);
}

TEST_F(AutoBackupTest, AFailedBackupLeavesListAndOlderBackupsAlone)
{
    dm.SetAutoBackup(bakFolder, 5, 1);
    tickAfter(5 * kMinute);
    const QStringList first = zips();
    ASSERT_EQ(first.size(), 1);
    const QStringList list = listed();

    dm.CloseDatabase();
    QDir(DataFolders::withoutSeparator(folder)).removeRecursively(); // the account is gone
    tickAfter(5 * kMinute);
    EXPECT_EQ(zips(), first);
    EXPECT_EQ(listed(), list);
}
