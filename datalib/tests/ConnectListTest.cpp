// A contact's MK66 profile and contact log, its next contact date and the
// log export.
#include "TempFiles.h"
#include "LinkmanFixture.h"

#include "Clock.h"
#include "LanguageResource.h"

#include <QDir>

class ConnectListTest : public LinkmanFixture
{
protected:
    // "kind:name=value" of the stored items, in list order.
    QStringList stored(const QString &linkmanId)
    {
        TDynMk66 list;
        dm.GetMk66s(list, linkmanId);
        QStringList result;
        for (const TMk66 &item : list)
            result << QStringLiteral("%1:%2=%3").arg(item.MkType).arg(item.MkName, item.MkValue);
        return result;
    }
};

TEST_F(ConnectListTest, DefaultProfileItems)
{
    TDynMk66 items;
    dm.GetDefaultMk66s(QStringLiteral("{L}"), items);
    ASSERT_EQ(items.size(), 60);
    const struct
    {
        int position; // 1-based
        quint8 mkType;
        QString mkName;
    } cases[] = {
        {1, 0, MK66PersonalItems[0]},  {20, 0, MK66PersonalItems[19]}, {21, 1, MK66FamilyItems[0]},
        {44, 1, MK66FamilyItems[23]},  {45, 2, MK66CustomerItems[0]},  {60, 2, MK66CustomerItems[15]},
    };
    for (const auto &c : cases) {
        const TMk66 &item = items.at(c.position - 1);
        EXPECT_EQ(item.MkType, c.mkType) << c.position;
        EXPECT_EQ(item.MkName, c.mkName) << c.position;
    }
    QSet<QString> ids;
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items.at(i).OrderIndex, i + 1);
        EXPECT_EQ(items.at(i).LinkmanID, QStringLiteral("{L}"));
        EXPECT_TRUE(items.at(i).MkValue.isEmpty());
        ids.insert(items.at(i).MkID);
    }
    EXPECT_EQ(ids.size(), 60);
    EXPECT_EQ(MK66PersonalItems[0], QStringLiteral("曾居住地"));
}

TEST_F(ConnectListTest, SavedProfileEqualsTheList)
{
    const QString id = addLinkman(QStringLiteral("甲"));
    const QString other = addLinkman(QStringLiteral("乙"));
    TDynMk66 items;
    dm.GetDefaultMk66s(id, items);
    items = items.mid(18, 4); // two personal, two family items
    items[0].MkValue = QStringLiteral("想去西藏");
    QString errMsg;
    ASSERT_TRUE(dm.SaveMk66s(items, id, errMsg)) << qPrintable(errMsg);
    TDynMk66 otherItems;
    dm.GetDefaultMk66s(other, otherItems);
    ASSERT_TRUE(dm.SaveMk66s(otherItems.mid(0, 1), other, errMsg)) << qPrintable(errMsg);
    EXPECT_EQ(stored(id), (QStringList{"0:得意的事=想去西藏", "0:常提起的事=", "1:特殊背景=", "1:父母状况="}));

    // One left out, one changed (found by its id in other letter case), one new.
    TDynMk66 next = {items[1], items[2], items[3]};
    next[0].MkID = next[0].MkID.toLower();
    next[0].MkValue = QStringLiteral("老家的事");
    TMk66 added;
    dm.InitMk66(id, 2, added);
    added.MkName = QStringLiteral("自定义");
    added.OrderIndex = 61;
    next << added;
    ASSERT_TRUE(dm.SaveMk66s(next, id, errMsg)) << qPrintable(errMsg);
    EXPECT_EQ(stored(id), (QStringList{"0:常提起的事=老家的事", "1:特殊背景=", "1:父母状况=", "2:自定义="}));

    ASSERT_TRUE(dm.SaveMk66s({}, id, errMsg)) << qPrintable(errMsg);
    EXPECT_TRUE(stored(id).isEmpty());
    EXPECT_EQ(stored(other).size(), 1);
}

TEST_F(ConnectListTest, LogEntries)
{
    const QString id = addLinkman(QStringLiteral("甲"));
    Clock::setNow(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    TConnectList entry;
    dm.InitConnectList(id, entry);
    EXPECT_EQ(entry.ConnectDT, marchDay(15, 10.5 / 24));
    EXPECT_EQ(entry.LinkmanID, id);
    entry.ConnectType = QStringLiteral("回访");
    entry.ImportLevel = QStringLiteral("重要");
    entry.Content = QStringLiteral("谈了\"合同\"; DELETE FROM ConnectList;--");
    entry.RemindType = RemindType::kTime;
    entry.RemindID = addTimeRemind(entry.ConnectID, JovType::kConnectList);
    entry.FormatContent = QDir(TempFiles::folder()).filePath(QStringLiteral("log.rtf"));
    writeFile(entry.FormatContent, QByteArray("{\\rtf1 log}"));
    QString errMsg;
    ASSERT_TRUE(dm.SaveConnectList(entry, errMsg)) << qPrintable(errMsg);
    const QString yesterday = addConnect(id, marchDay(14), QStringLiteral("昨天"));

    TConnectList got;
    dm.GetConnectList(got, entry.ConnectID);
    EXPECT_EQ(got.Content, entry.Content);
    EXPECT_EQ(got.ConnectType, entry.ConnectType);
    EXPECT_EQ(got.ImportLevel, entry.ImportLevel);
    EXPECT_EQ(got.RemindID, entry.RemindID);
    EXPECT_EQ(got.RemindType, RemindType::kTime);
    EXPECT_EQ(got.ConnectDT, entry.ConnectDT);
    EXPECT_EQ(readFile(got.FormatContent), QByteArray("{\\rtf1 log}"));

    TDynConnectList list;
    dm.GetConnectLists(list, id);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).ConnectID, entry.ConnectID);
    EXPECT_EQ(list.at(1).ConnectID, yesterday);
    EXPECT_TRUE(list.at(0).RemindID.isEmpty());

    QString values;
    dm.GetDistinctConnectType(values);
    EXPECT_EQ(values, QStringLiteral("回访\r\n"));
    dm.GetDistinctImportLevel(values);
    EXPECT_EQ(values, QStringLiteral("重要\r\n"));

    // Deleting an entry leaves its reminder to the dialog that owns it.
    ASSERT_TRUE(dm.DeleteConnectList(entry.ConnectID, errMsg));
    EXPECT_EQ(rowCount(QStringLiteral("ConnectList")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("TimeRemind")), 1);
}

TEST_F(ConnectListTest, NextContactDates)
{
    const QString id = addLinkman(QStringLiteral("甲"));
    const QString unknown = QStringLiteral("{no such contact}");
    const struct
    {
        QString linkmanId;
        TDateTime set; // 0: not set
        TDateTime expected;
    } steps[] = {
        {id, 0, 0},
        {id, marchDay(20, 0.375), marchDay(20, 0.375)},
        {id, marchDay(25), marchDay(25)},
        {unknown, marchDay(25), 0},
    };
    for (const auto &s : steps) {
        if (s.set != 0)
            dm.SetNextConnectDT(s.linkmanId, s.set);
        EXPECT_EQ(dm.GetNextConnectDT(s.linkmanId), s.expected);
    }
    EXPECT_EQ(rowCount(QStringLiteral("Linkman")), 1);
    TLinkman linkman;
    dm.GetLinkman(linkman, id);
    EXPECT_EQ(linkman.NextConnectDT, marchDay(25));
}

TEST_F(ConnectListTest, ExportJoinsEntriesWithTheirContacts)
{
    const QString a = addLinkman(QStringLiteral("甲"), [](TLinkman &l) { l.CompanyName = QStringLiteral("甲公司"); });
    const QString b = addLinkman(QStringLiteral("乙"));
    QString errMsg;
    ASSERT_TRUE(dm.RecycleLinkman(b, errMsg));
    addConnect(a, marchDay(1), QStringLiteral("first"));
    addConnect(a, marchDay(10, 0.5), QStringLiteral("at the end"));
    addConnect(b, marchDay(5), QStringLiteral("recycled contact"));
    addConnect(QStringLiteral("{gone}"), marchDay(5), QStringLiteral("deleted contact"));
    addConnect(a, marchDay(11), QStringLiteral("after"));

    TDynConnectListExport list;
    dm.GetConnectListExports(list, false, marchDay(5), marchDay(10, 0.5));
    QStringList contents;
    for (const TConnectListExport &e : list)
        contents << e.ConnectContent + QLatin1Char('/') + e.Linkman.DisplayName;
    contents.sort();
    EXPECT_EQ(contents, (QStringList{"at the end/甲", "recycled contact/乙"}));
    dm.GetConnectListExports(list, true, 0, 0);
    ASSERT_EQ(list.size(), 4);
    for (const TConnectListExport &e : list) {
        if (e.ConnectContent == QStringLiteral("first")) {
            EXPECT_EQ(e.Linkman.CompanyName, QStringLiteral("甲公司"));
            EXPECT_EQ(e.Linkman.Content, QString());
            EXPECT_EQ(e.ConnectDT, marchDay(1));
        }
    }
}
