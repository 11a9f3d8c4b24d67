#include "AppFolders.h"
#include "DEncrypt.h"
#include "IniFile.h"
#include "MemorySecretStore.h"
#include "SysSet.h"

#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One key: how to read it, its default, another value and how to set that.
struct KeyCase
{
    QString key;
    std::function<QVariant(const TSysSet &)> get;
    QVariant defaultValue;
    QVariant otherValue;
    std::function<bool(TSysSet &, const QVariant &)> set;
};

#define INT_KEY(name, def, other)                                                                           \
    KeyCase{QStringLiteral(#name), [](const TSysSet &s) { return QVariant(s.name()); }, QVariant(def), QVariant(other), \
            [](TSysSet &s, const QVariant &v) { return s.Set##name(v.toInt()); }}
#define BOOL_KEY(name, def)                                                                                    \
    KeyCase{QStringLiteral(#name), [](const TSysSet &s) { return QVariant(s.name()); }, QVariant(def), QVariant(!def), \
            [](TSysSet &s, const QVariant &v) { return s.Set##name(v.toBool()); }}
#define TEXT_KEY(name, def, other)                                                                             \
    KeyCase{QStringLiteral(#name), [](const TSysSet &s) { return QVariant(s.name()); },                        \
            QVariant(QStringLiteral(def)), QVariant(QStringLiteral(other)),                                     \
            [](TSysSet &s, const QVariant &v) { return s.Set##name(v.toString()); }}

QList<KeyCase> allKeys()
{
    QList<KeyCase> keys = {
        INT_KEY(NoBegin, 0x808000, 0x123456),
        INT_KEY(Doing, 0x800080, 0x00FF00),
        INT_KEY(Paus, 0x800000, 1),
        INT_KEY(Wait, 0x008000, 2),
        INT_KEY(Complete, 0, 0xFFFFFF),
        INT_KEY(GiveUp, 0xA4A0A0, 3),
        BOOL_KEY(HideProject, false),
        BOOL_KEY(JovTodayULine, true),
        TEXT_KEY(GCalendarUser, "", "user@example.com"),
        TEXT_KEY(GCalendarPassword, "", "日历密码 secret"),
        INT_KEY(NotePaperKey, 116, 120),
        TEXT_KEY(ProjectInitiating, "启动阶段", "立项"),
        TEXT_KEY(ProjectPlanning, "规划阶段", "计划"),
        TEXT_KEY(ProjectExecuting, "执行阶段", "实施"),
        TEXT_KEY(ProjectControlling, "控制阶段", "监控"),
        TEXT_KEY(ProjectCloseing, "收尾阶段", "结束"),
        TEXT_KEY(ProjectAccomplished, "已完成", "完工"),
        BOOL_KEY(EmailServerSet, false),
        TEXT_KEY(EmailServer, "", "smtp.example.com"),
        INT_KEY(EmailPort, 25, 587),
        TEXT_KEY(EmailUserName, "", "me@example.com"),
        TEXT_KEY(EmailPassword, "", "邮件密码"),
        INT_KEY(AutoBakInterval, 60, 15),
        INT_KEY(AutoBakFileCount, 5, 9),
        BOOL_KEY(RemindClickHide, false),
        INT_KEY(OutTimeTask, 255, 0x0000AA),
        BOOL_KEY(OutTimeIntendDT, true),
        BOOL_KEY(OutTimeCompleteDT, true),
        BOOL_KEY(CompleteTaskNotRemind, false),
        BOOL_KEY(ShowOperatorEnterPassword, false),
    };
    const char *const captions[TSysSet::kFieldCaptionCount] = {
        "个人邮件", "公司邮件", "其它邮件", "商务电话", "商务电话2", "商务传真", "车载电话", "公司电话",
        "住宅电话", "住宅电话2", "住宅传真", "手机", "其它电话", "其它传真", "主要电话", "无线电话",
        "电报", "寻呼机", "家庭地址", "商务地址", "自定义字段1", "自定义字段2", "自定义字段3", "自定义字段4"};
    for (int row = 0; row < TSysSet::kFieldCaptionCount; ++row)
        keys << KeyCase{TSysSet::FieldCaptionKey(row),
                        [row](const TSysSet &s) { return QVariant(s.FieldCaption(row)); },
                        QVariant(QString::fromUtf8(captions[row])), QVariant(QStringLiteral("显示%1").arg(row)),
                        [row](TSysSet &s, const QVariant &v) { return s.SetFieldCaption(row, v.toString()); }};
    return keys;
}

QString stored(const QString &key)
{
    return IniFile(TSysSet::FileName()).readString(QStringLiteral("SysSet"), key);
}

} // namespace

TEST(SysSet, FreshInstallationReadsEveryDefault)
{
    const TSysSet settings(nullptr);
    for (const KeyCase &k : allKeys())
        EXPECT_EQ(k.get(settings), k.defaultValue) << qPrintable(k.key);
    EXPECT_EQ(settings.AutoBakPath(), AppFolders::homePath(QStringLiteral("AutoBak")) + QLatin1Char('/'));
    EXPECT_EQ(settings.PersonEmailCaption(), QStringLiteral("个人邮件"));
    EXPECT_EQ(settings.User4Caption(), QStringLiteral("自定义字段4"));
}

TEST(SysSet, EverySetterWritesThroughAndIsReadAgain)
{
    const QList<KeyCase> keys = allKeys();
    {
        TSysSet settings(nullptr);
        settings.BeginUpdate();
        for (const KeyCase &k : keys) {
            EXPECT_TRUE(k.set(settings, k.otherValue)) << qPrintable(k.key);
            EXPECT_FALSE(stored(k.key).isEmpty()) << "not written at once: " << qPrintable(k.key);
        }
        settings.EndUpdate();
    }
    const TSysSet again(nullptr);
    for (const KeyCase &k : keys)
        EXPECT_EQ(k.get(again), k.otherValue) << qPrintable(k.key);
}

TEST(SysSet, UnchangedValuesWriteNothing)
{
    TSysSet settings(nullptr);
    settings.BeginUpdate();
    for (const KeyCase &k : allKeys())
        k.set(settings, k.defaultValue);
    settings.SetAutoBakPath(settings.AutoBakPath());
    settings.EndUpdate();
    EXPECT_FALSE(QFileInfo::exists(TSysSet::FileName()));
}

TEST(SysSet, AutoBakPathIsStoredWithTheHomeMacro)
{
    TSysSet settings(nullptr);
    settings.BeginUpdate();
    settings.SetAutoBakPath(AppFolders::homePath(QStringLiteral("备份")));
    settings.EndUpdate();
    EXPECT_EQ(stored(QStringLiteral("AutoBakPath")), QStringLiteral("$(Jov)\\备份/"));
    EXPECT_EQ(TSysSet(nullptr).AutoBakPath(), AppFolders::homePath(QStringLiteral("备份")) + QLatin1Char('/'));

    IniFile(TSysSet::FileName()).writeString(QStringLiteral("SysSet"), QStringLiteral("AutoBakPath"),
                                             QStringLiteral("$(Jov)\\AutoBak\\"));
    EXPECT_EQ(TSysSet(nullptr).AutoBakPath(), AppFolders::homePath(QStringLiteral("AutoBak")) + QLatin1Char('/'));
}

TEST(SysSet, OutLookFolderDefaultsToTheHomeFolderAndIsStoredWithTheHomeMacro)
{
    EXPECT_EQ(TSysSet(nullptr).OutLookFolder(), AppFolders::homePath(QStringLiteral("OutLook")) + QLatin1Char('/'));
    TSysSet settings(nullptr);
    settings.BeginUpdate();
    EXPECT_TRUE(settings.SetOutLookFolder(AppFolders::homePath(QStringLiteral("同步/日历"))));
    settings.EndUpdate();
    EXPECT_EQ(stored(QStringLiteral("OutLookFolder")), QStringLiteral("$(Jov)\\同步/日历"));
    EXPECT_EQ(TSysSet(nullptr).OutLookFolder(), AppFolders::homePath(QStringLiteral("同步/日历")) + QLatin1Char('/'));
}

TEST(SysSet, UnreadableNumbersFallBackToDefaults)
{
    IniFile ini(TSysSet::FileName());
    ini.writeString(QStringLiteral("SysSet"), QStringLiteral("EmailPort"), QStringLiteral("abc"));
    ini.writeString(QStringLiteral("SysSet"), QStringLiteral("NoBegin"), QStringLiteral("$FF"));
    const TSysSet settings(nullptr);
    EXPECT_EQ(settings.EmailPort(), 25);
    EXPECT_EQ(settings.NoBegin(), 0xFF);
}

TEST(SysSetPasswords, WithoutKeyringTheFileHoldsThemScrambledAndPrivate)
{
    {
        TSysSet settings(nullptr);
        settings.BeginUpdate();
        settings.SetEmailPassword(QStringLiteral("邮件密码"));
        settings.SetGCalendarPassword(QStringLiteral("cal-secret"));
        settings.EndUpdate();
    }
    QFile file(TSysSet::FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("cal-secret"));
    EXPECT_FALSE(bytes.contains(QStringLiteral("邮件密码").toUtf8()));
    EXPECT_EQ(stored(QStringLiteral("GCalendarPassword")), ScrambleText(QStringLiteral("cal-secret")));
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0) << "group or others may read the file";
    const TSysSet again(nullptr);
    EXPECT_EQ(again.EmailPassword(), QStringLiteral("邮件密码"));
    EXPECT_EQ(again.GCalendarPassword(), QStringLiteral("cal-secret"));
}

TEST(SysSetPasswords, WithKeyringTheFileHoldsNone)
{
    MemorySecretStore keyring;
    {
        TSysSet settings(&keyring);
        settings.BeginUpdate();
        settings.SetEmailPassword(QStringLiteral("邮件密码"));
        settings.EndUpdate();
    }
    EXPECT_TRUE(stored(QStringLiteral("EmailPassword")).isEmpty());
    EXPECT_EQ(keyring.secrets.size(), 1);
    EXPECT_EQ(TSysSet(&keyring).EmailPassword(), QStringLiteral("邮件密码"));

    TSysSet settings(&keyring);
    settings.BeginUpdate();
    settings.SetEmailPassword(QString());
    settings.EndUpdate();
    EXPECT_TRUE(keyring.secrets.isEmpty());
}

// Older files hold the password scrambled or, from an earlier version, in clear.
TEST(SysSetPasswords, OlderFilesAreReadAndStoredTheSafeWay)
{
    struct Case
    {
        const char *name;
        QString inFile;
        bool keyring;
        QString expectedInFile;
    };
    const QString scrambled = ScrambleText(QStringLiteral("pw1"));
    const Case cases[] = {
        {"scrambled, no keyring", scrambled, false, scrambled},
        {"clear, no keyring", QStringLiteral("pw1"), false, scrambled},
        {"scrambled, keyring", scrambled, true, QString()},
        {"clear, keyring", QStringLiteral("pw1"), true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(TSysSet::FileName());
        IniFile(TSysSet::FileName()).writeString(QStringLiteral("SysSet"), QStringLiteral("EmailPassword"), c.inFile);
        MemorySecretStore keyring;
        const TSysSet settings(c.keyring ? &keyring : nullptr);
        EXPECT_EQ(settings.EmailPassword(), QStringLiteral("pw1"));
        EXPECT_EQ(stored(QStringLiteral("EmailPassword")), c.expectedInFile);
        EXPECT_EQ(keyring.secrets.size(), c.keyring ? 1 : 0);
    }
}
