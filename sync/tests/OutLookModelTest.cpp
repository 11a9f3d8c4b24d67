#include "MemoryOutLookStore.h"

#include <gtest/gtest.h>

namespace {

TEST(OutLookModel, NewItemsGetEntryIdsOnSaveAndKeepTheirOrder)
{
    MemoryOutLookStore store;
    QString error;
    ASSERT_TRUE(store.Logon(error));
    for (const char *subject : {"甲", "乙", "丙"}) {
        OutLookItemPtr item = store.CreateItem(OutLookItemKind::Appointment);
        EXPECT_TRUE(item->EntryID().isEmpty());
        item->set(OutLookProp::Subject, QString::fromUtf8(subject));
        ASSERT_TRUE(item->Save(error)) << error.toStdString();
        EXPECT_FALSE(item->EntryID().isEmpty());
    }
    ASSERT_EQ(store.Count(OutLookFolderKind::Calendar), 3);
    EXPECT_EQ(store.Item(OutLookFolderKind::Calendar, 1)->text(OutLookProp::Subject), QStringLiteral("甲"));
    EXPECT_EQ(store.Item(OutLookFolderKind::Calendar, 3)->text(OutLookProp::Subject), QStringLiteral("丙"));
    EXPECT_EQ(store.Item(OutLookFolderKind::Calendar, 0), nullptr);
    EXPECT_EQ(store.Item(OutLookFolderKind::Calendar, 4), nullptr);
    EXPECT_EQ(store.Count(OutLookFolderKind::Notes), 0);
}

TEST(OutLookModel, AnItemIsACopyUntilSavedAndEntryIdsIgnoreCase)
{
    MemoryOutLookStore store;
    OutLookItem note(OutLookItemKind::Note, nullptr);
    note.set(OutLookProp::Body, QStringLiteral("原文"));
    const QString id = store.put(OutLookFolderKind::Notes, note);

    OutLookItemPtr copy = store.Item(OutLookFolderKind::Notes, 1);
    EXPECT_TRUE(copy->sameEntry(id.toLower()));
    copy->set(OutLookProp::Body, QStringLiteral("改过"));
    EXPECT_EQ(store.find(id)->text(OutLookProp::Body), QStringLiteral("原文"));
    QString error;
    ASSERT_TRUE(copy->Save(error));
    EXPECT_EQ(store.find(id.toLower())->text(OutLookProp::Body), QStringLiteral("改过"));
    EXPECT_EQ(store.Count(OutLookFolderKind::Notes), 1);

    store.remove(id);
    EXPECT_FALSE(copy->Save(error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(OutLookModel, FaultsRefuseTheLogonTheNthSaveAndASetterOnTheNthItem)
{
    MemoryOutLookStore store;
    QString error;
    store.failLogon(QStringLiteral("没有运行"));
    EXPECT_FALSE(store.Logon(error));
    EXPECT_EQ(error, QStringLiteral("没有运行"));

    store.failSaveOn(2);
    store.failSetterOn(3, OutLookProp::Body);
    QList<bool> saved;
    QList<bool> bodySet;
    for (int i = 0; i < 4; ++i) {
        OutLookItemPtr item = store.CreateItem(OutLookItemKind::Task);
        bodySet << item->set(OutLookProp::Body, QStringLiteral("内容"));
        saved << item->Save(error);
    }
    EXPECT_EQ(saved, (QList<bool>{true, false, true, true}));
    EXPECT_EQ(bodySet, (QList<bool>{true, true, false, true}));
    EXPECT_EQ(store.Count(OutLookFolderKind::Tasks), 3);
}

TEST(OutLookModel, UnsetDatesLieInTheYear4501)
{
    OutLookItem task(OutLookItemKind::Task, nullptr);
    EXPECT_EQ(task.dateTime(OutLookProp::DueDate).date(), QDate(4501, 1, 1));
    EXPECT_TRUE(OutLookItem::isNoDate(task.dateTime(OutLookProp::DueDate)));
    EXPECT_FALSE(OutLookItem::isNoDate(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
}

} // namespace
