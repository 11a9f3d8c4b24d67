#include "OutLookContactFields.h"
#include "OutLookFixture.h"
#include "OutLookLinkmanSyncDown.h"
#include "OutLookLinkmanSyncUp.h"

#include "sql/SqlQuery.h"

#include <QFile>

namespace {

class OutLookLinkmanSyncTest : public OutLookFixture
{
protected:
    template <typename Run>
    OutLookSyncCounts runSync(bool recreate = false, QString *summary = nullptr)
    {
        OutLookSyncOptions options;
        options.recreate = recreate;
        Run run(dm, store, options);
        QString error;
        EXPECT_TRUE(run.run(error)) << error.toStdString();
        if (summary)
            *summary = run.summary();
        return run.counts();
    }

    TLinkman linkmanNamed(const QString &name)
    {
        TLinkman linkman;
        dm.GetLinkmanByName(linkman, name);
        TLinkman full;
        dm.GetLinkman(full, linkman.LinkmanID);
        QFile::remove(full.FormatContent);
        return full;
    }

    int rows(const QString &sql)
    {
        SqlQuery q(dm.connection(), sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_F(OutLookLinkmanSyncTest, EveryFieldGoesUpAndComesBackDown)
{
    TLinkman original;
    dm.InitLinkman(original);
    int n = 0;
    for (const OutLookContactField &f : OutLookContactFields())
        original.*f.field = QStringLiteral("值%1").arg(++n);
    original.Name = QStringLiteral("王五");
    original.DisplayName = QStringLiteral("老王");
    original.Birthday = DateTimeUtils::encodeDate(1980, 2, 29);
    original.ImportDay = DateTimeUtils::encodeDate(2010, 10, 1);
    QString error;
    ASSERT_TRUE(dm.SaveLinkman(original, error));

    QString summary;
    runSync<OutLookLinkmanSyncUp>(false, &summary);
    EXPECT_EQ(summary, QStringLiteral("OutLook数据同步完成！\n\r\n\r新增1人脉，更新0人脉"));
    ASSERT_EQ(store.Count(OutLookFolderKind::Contacts), 1);
    const OutLookItemPtr up = store.Item(OutLookFolderKind::Contacts, 1);
    EXPECT_EQ(up->text(OutLookProp::FullName), QStringLiteral("王五"));
    EXPECT_EQ(up->text(OutLookProp::FileAs), QStringLiteral("老王"));
    EXPECT_EQ(up->text(OutLookProp::HomeAddressPostalCode), original.HomePostCode);
    EXPECT_EQ(up->dateTime(OutLookProp::Birthday).date(), QDate(1980, 2, 29));

    // Change every field locally, then take the store's version back down.
    TLinkman changed = linkmanNamed(QStringLiteral("王五"));
    for (const OutLookContactField &f : OutLookContactFields())
        changed.*f.field = QStringLiteral("改");
    changed.Birthday = DateTimeUtils::kNoDate;
    changed.FormatContent.clear();
    ASSERT_TRUE(dm.SaveLinkman(changed, error));

    const OutLookSyncCounts down = runSync<OutLookLinkmanSyncDown>();
    EXPECT_EQ(down.updatedLinkmen, 1);
    EXPECT_EQ(down.newLinkmen, 0);
    const TLinkman back = linkmanNamed(QStringLiteral("王五"));
    for (const OutLookContactField &f : OutLookContactFields()) {
        if (f.upOnly)
            EXPECT_EQ(back.*f.field, QStringLiteral("改")) << "up only";
        else
            EXPECT_EQ(back.*f.field, original.*f.field);
    }
    EXPECT_EQ(DateTimeUtils::toDefaultText(back.Birthday), QStringLiteral("1980-2-29"));
    EXPECT_EQ(DateTimeUtils::toDefaultText(back.ImportDay), QStringLiteral("2010-10-1"));
}

TEST_F(OutLookLinkmanSyncTest, AContactWithoutBirthdayLeavesTheStoresBirthdayAlone)
{
    addLinkman(QStringLiteral("赵六"), QStringLiteral("赵六"));
    runSync<OutLookLinkmanSyncUp>();
    EXPECT_FALSE(store.Item(OutLookFolderKind::Contacts, 1)->has(OutLookProp::Birthday));
    runSync<OutLookLinkmanSyncDown>();
    EXPECT_TRUE(DateTimeUtils::isNoDate(linkmanNamed(QStringLiteral("赵六")).Birthday));
}

TEST_F(OutLookLinkmanSyncTest, CategoriesAndListsBecomeGroupsUnderTheOutLookGroup)
{
    putContact(QStringLiteral("无类"));
    const QString a = putContact(QStringLiteral("甲乙"), QStringLiteral("A, B"));
    const QString c = putContact(QStringLiteral("丙"));
    OutLookItem list(OutLookItemKind::DistList, nullptr);
    list.set(OutLookProp::Subject, QStringLiteral("Team"));
    list.setLinks({{QStringLiteral("甲乙"), a.toLower()}, {QStringLiteral("丙"), c}, {QStringLiteral("外人"), QStringLiteral("FOREIGN")}});
    store.put(OutLookFolderKind::Contacts, list);

    QString summary;
    runSync<OutLookLinkmanSyncDown>(false, &summary);
    EXPECT_EQ(summary, QStringLiteral("OutLook数据同步完成！\n\r\n\r新增3人脉，更新0人脉"));

    EXPECT_EQ(linkmanNamed(QStringLiteral("无类")).TypeName, QStringLiteral("OutLook同步人脉\r\n"));
    EXPECT_EQ(linkmanNamed(QStringLiteral("甲乙")).TypeName, QStringLiteral("A\r\nB\r\nTeam\r\n"));
    EXPECT_EQ(linkmanNamed(QStringLiteral("丙")).TypeName, QStringLiteral("OutLook同步人脉\r\nTeam\r\n"));
    // The groups lie below the Outlook group.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM LinkmanType t JOIN LinkmanType r ON r.TypeID = "
                                  "'{24D20877-CCF9-4AAD-807E-C741BB028E82}' WHERE t.TypeName IN ('A','B','Team') "
                                  "AND t.LevelIndex LIKE r.LevelIndex || '_%'")),
              3);
    // The outsider made no map row and no contact.
    EXPECT_EQ(mapRows(JovType::kLinkman), 3);
    // New contacts have the default profile.
    TDynMk66 profile;
    dm.GetMk66s(profile, linkmanNamed(QStringLiteral("丙")).LinkmanID);
    EXPECT_EQ(profile.size(), 60);

    // The categories replace the groups: a contact filed by hand in a group
    // the store does not show goes back to the groups of its categories.
    TLinkmanType own;
    dm.InitLinkmanType(own);
    own.TypeName = QStringLiteral("朋友");
    QString error;
    ASSERT_TRUE(dm.SaveLinkmanType(own, error));
    const TLinkman plain = linkmanNamed(QStringLiteral("无类"));
    ASSERT_TRUE(dm.ChangeLinkmanType(plain.LinkmanID, own.TypeID + QStringLiteral("\r\n"),
                                     QStringLiteral("朋友\r\n"), error));
    const OutLookSyncCounts again = runSync<OutLookLinkmanSyncDown>();
    EXPECT_EQ(again.updatedLinkmen, 3);
    EXPECT_EQ(linkmanNamed(QStringLiteral("无类")).TypeName, QStringLiteral("OutLook同步人脉\r\n"));
    EXPECT_EQ(linkmanNamed(QStringLiteral("甲乙")).TypeName, QStringLiteral("A\r\nB\r\nTeam\r\n"));

    // Categories as an upload writes them leave the groups as they are, a
    // group outside the Outlook group too.
    ASSERT_TRUE(dm.ChangeLinkmanType(plain.LinkmanID, own.TypeID + QStringLiteral("\r\n"),
                                     QStringLiteral("朋友\r\n"), error));
    runSync<OutLookLinkmanSyncUp>();
    runSync<OutLookLinkmanSyncDown>();
    EXPECT_EQ(linkmanNamed(QStringLiteral("无类")).TypeID, own.TypeID + QStringLiteral("\r\n"));
    EXPECT_EQ(linkmanNamed(QStringLiteral("甲乙")).TypeName, QStringLiteral("A\r\nB\r\nTeam\r\n"));
}

TEST_F(OutLookLinkmanSyncTest, UpWritesGroupsAsCategoriesAndHandlesDeletedItems)
{
    TLinkman linkman;
    dm.InitLinkman(linkman);
    linkman.Name = QStringLiteral("孙七");
    linkman.DisplayName = QStringLiteral("孙七");
    linkman.TypeID = QStringLiteral("T1\r\nT2\r\n");
    linkman.TypeName = QStringLiteral("同学\r\n同事\r\n");
    QString error;
    ASSERT_TRUE(dm.SaveLinkman(linkman, error));
    runSync<OutLookLinkmanSyncUp>();
    ASSERT_EQ(store.Count(OutLookFolderKind::Contacts), 1);
    EXPECT_EQ(store.Item(OutLookFolderKind::Contacts, 1)->text(OutLookProp::Categories), QStringLiteral("同学,同事"));

    // Deleted outside, not recreated: the row goes, and the next run makes it anew.
    store.remove(store.Item(OutLookFolderKind::Contacts, 1)->EntryID());
    OutLookSyncCounts counts = runSync<OutLookLinkmanSyncUp>();
    EXPECT_EQ(counts.newLinkmen + counts.updatedLinkmen, 0);
    EXPECT_EQ(mapRows(JovType::kLinkman), 0);
    counts = runSync<OutLookLinkmanSyncUp>();
    EXPECT_EQ(counts.newLinkmen, 1);

    // Deleted and recreated at once; a second run updates that new item.
    store.remove(store.Item(OutLookFolderKind::Contacts, 1)->EntryID());
    counts = runSync<OutLookLinkmanSyncUp>(true);
    EXPECT_EQ(counts.newLinkmen, 1);
    counts = runSync<OutLookLinkmanSyncUp>();
    EXPECT_EQ(counts.updatedLinkmen, 1);
    EXPECT_EQ(store.Count(OutLookFolderKind::Contacts), 1);
    EXPECT_EQ(mapRows(JovType::kLinkman), 1);
}

TEST_F(OutLookLinkmanSyncTest, ARefusedValueOrSaveIsCountedAndRetriedNextTime)
{
    for (const char *name : {"一", "二", "三", "四"})
        addLinkman(QString::fromUtf8(name), QString::fromUtf8(name));
    store.failSetterOn(2, OutLookProp::CompanyName);
    store.failSaveOn(3);
    QString summary;
    OutLookSyncCounts counts = runSync<OutLookLinkmanSyncUp>(false, &summary);
    EXPECT_EQ(summary, QStringLiteral("OutLook数据同步完成！\n\r\n\r新增2人脉，更新0人脉，2人脉保存失败"));
    EXPECT_EQ(store.Count(OutLookFolderKind::Contacts), 2);
    counts = runSync<OutLookLinkmanSyncUp>();
    EXPECT_EQ(counts.newLinkmen, 2);
    EXPECT_EQ(counts.updatedLinkmen, 2);
    EXPECT_EQ(store.Count(OutLookFolderKind::Contacts), 4);
}

} // namespace
