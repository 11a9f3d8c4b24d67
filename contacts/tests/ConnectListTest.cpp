/*
 * Tests the dialog for one contact log entry, from its controls up to the reminder click that
 * opens it. Load puts an entry and the next contact date into the controls and Store reads both
 * back, so the first tests never show the dialog. ExecuteConnectList and the reminder handler show
 * it modally and block, so their tests queue a step with whenShown beforehand. That step edits the
 * controls and closes the dialog, after which the caller's variables or the records in dm are
 * checked.
 */
#include "ButtonEdit.h"
#include "ContactRemindHandlers.h"
#include "ContactsFixture.h"
#include "DropDownCombo.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "RemindClickHandlers.h"
#include "TFmConnectList.h"
#include "TRichEditor.h"
#include "items/LineList.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ConnectListTest : public ContactsFixture
{
protected:
    // The ids are made up; a test that saves this entry first gives it the id of an added contact.
    TConnectList sample() const
    {
        TConnectList entry;
        entry.ConnectID = QStringLiteral("{C0000000-0000-0000-0000-000000000001}");
        entry.LinkmanID = QStringLiteral("{L0000000-0000-0000-0000-000000000001}");
        entry.ConnectDT = 45000.25; // 06:00
        entry.ConnectType = QStringLiteral("回访");
        entry.ImportLevel = QStringLiteral("重要");
        entry.RemindType = 3;
        entry.RemindID = QStringLiteral("{R0000000-0000-0000-0000-000000000001}");
        return entry;
    }

    // Runs on the modal dialog once it is shown.
    static void whenShown(const std::function<void(TFmConnectList &)> &step)
    {
        // A zero timer fires only when an event loop runs, here the modal dialog's own, so this
        // must be called before the call that opens it. step is captured by copy because the
        // argument may be gone by then. The step has to accept or reject the dialog, or the
        // blocking call never returns.
        QTimer::singleShot(0, [step] {
            auto *dialog = qobject_cast<TFmConnectList *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            step(*dialog);
        });
    }
};

} // namespace

TEST_F(ConnectListTest, ControlsShowTheEntryAndGiveItBack)
{
    // Zero and kNoDate both mean no next date and both come back as kNoDate, while a missing
    // contact time goes in as 0 and comes back as 0. The unknown reminder kind 9 shows no caption
    // but must survive the round trip.
    const struct
    {
        const char *name;
        TDateTime connectDT;
        quint8 remindType;
        TDateTime next;
        const char *remindCaption;
        TDateTime nextBack; // what an untouched dialog returns
    } cases[] = {
        {"weekly reminder, next date", 45000.25, 3, 45007.5, "每周提醒", 45007.5},
        {"yearly", 45000.25, 5, 45007.0, "每年提醒", 45007.0},
        {"no reminder, no next date", 45000.25, 0, 0, "", DateTimeUtils::kNoDate},
        {"unknown kind, none-date", 45000.25, 9, DateTimeUtils::kNoDate, "", DateTimeUtils::kNoDate},
        {"no contact time", 0, 1, 0, "定时提醒", DateTimeUtils::kNoDate},
    };
    for (const auto &c : cases) {
        TConnectList entry = sample();
        entry.ConnectDT = c.connectDT;
        entry.RemindType = c.remindType;
        TFmConnectList dialog(&dm);
        dialog.Load(entry, c.next);
        EXPECT_EQ(dialog.btnRemind()->text(), QString::fromUtf8(c.remindCaption)) << c.name;
        EXPECT_EQ(dialog.edtConnectDate()->isEmpty(), c.connectDT <= 0) << c.name;
        EXPECT_EQ(dialog.deNextConnectDate()->isEmpty(), c.next <= 0) << c.name;
        dialog.RichEditor()->redtRecord()->setPlainText(QStringLiteral("谈了合同"));

        TConnectList back;
        // Starts with a value of its own so that Store has to overwrite it: without a next date it
        // must write kNoDate, not leave the variable alone.
        TDateTime next = 1;
        QString error;
        ASSERT_TRUE(dialog.Store(back, next, error)) << error.toStdString();
        EXPECT_DOUBLE_EQ(back.ConnectDT, c.connectDT) << c.name;
        EXPECT_DOUBLE_EQ(next, c.nextBack) << c.name;
        EXPECT_EQ(back.ConnectID, entry.ConnectID);
        EXPECT_EQ(back.LinkmanID, entry.LinkmanID);
        EXPECT_EQ(back.ConnectType, entry.ConnectType);
        EXPECT_EQ(back.ImportLevel, entry.ImportLevel);
        EXPECT_EQ(back.RemindType, entry.RemindType);
        EXPECT_EQ(back.RemindID, entry.RemindID);
        EXPECT_EQ(back.Content, QStringLiteral("谈了合同"));
        EXPECT_TRUE(back.FormatContent.endsWith(QStringLiteral(".rtf")));

        // The note written at OK comes back when the entry is shown again.
        TFmConnectList again(&dm);
        // back was not saved through dm, so the note has to be found through what Store put into
        // the entry.
        again.Load(back, next);
        EXPECT_EQ(again.RichEditor()->redtRecord()->toPlainText(), QStringLiteral("谈了合同")) << c.name;
    }
}

TEST_F(ConnectListTest, EditedControlsReachTheEntry)
{
    TFmConnectList dialog(&dm);
    dialog.Load(sample(), 0);
    dialog.cbbConnectType()->setEditText(QStringLiteral("报价"));
    dialog.cbbImportLevel()->setEditText(QStringLiteral("一般"));
    dialog.edtConnectDate()->setDate(45010);
    // A cleared time leaves the date alone, so 45010 is stored as 45010.0, midnight. Below, 45020
    // and 0.75 (18:00) add up to 45020.75.
    dialog.edtConnectTime()->clearValue();
    dialog.deNextConnectDate()->setDate(45020);
    dialog.deNextConnectTime()->setTime(0.75);
    TConnectList back;
    TDateTime next = 0;
    QString error;
    ASSERT_TRUE(dialog.Store(back, next, error));
    EXPECT_EQ(back.ConnectType, QStringLiteral("报价"));
    EXPECT_EQ(back.ImportLevel, QStringLiteral("一般"));
    EXPECT_DOUBLE_EQ(back.ConnectDT, 45010.0);
    EXPECT_DOUBLE_EQ(next, 45020.75);
}

TEST_F(ConnectListTest, StoredSubjectsAreReadOnceWhenTheListFirstDropsDown)
{
    TConnectList stored = sample();
    stored.LinkmanID = addLinkman(QStringLiteral("张三"));
    QString error;
    ASSERT_TRUE(dm.SaveConnectList(stored, error)) << error.toStdString();

    TFmConnectList dialog(&dm);
    dialog.Load(sample(), 0);
    // Load shows the entry's own type 回访 as text but adds no item for it to the list.
    EXPECT_EQ(dialog.cbbConnectType()->count(), 0);
    dialog.cbbConnectType()->showPopup();
    dialog.cbbConnectType()->hidePopup();
    EXPECT_EQ(dialog.cbbConnectType()->count(), 1);
    EXPECT_EQ(dialog.cbbConnectType()->itemText(0), QStringLiteral("回访"));
    dialog.cbbImportLevel()->showPopup();
    dialog.cbbImportLevel()->hidePopup();
    EXPECT_EQ(dialog.cbbImportLevel()->itemText(0), QStringLiteral("重要"));

    TConnectList other = sample();
    // Saved after the first drop-down, so 拜访 could only get into the list by a second read.
    dm.InitConnectList(stored.LinkmanID, other);
    other.ConnectType = QStringLiteral("拜访");
    ASSERT_TRUE(dm.SaveConnectList(other, error));
    dialog.cbbConnectType()->showPopup();
    dialog.cbbConnectType()->hidePopup();
    EXPECT_EQ(dialog.cbbConnectType()->count(), 1); // not read again
}

TEST_F(ConnectListTest, CancelLeavesTheCallersValues)
{
    // The same edits are made twice: after reject the caller's variables keep their values, after
    // accept they hold the new ones, with the cleared date as kNoDate.
    TConnectList entry = sample();
    TDateTime next = 45007.5;
    whenShown([](TFmConnectList &dialog) {
        dialog.cbbConnectType()->setEditText(QStringLiteral("改了"));
        dialog.deNextConnectDate()->clearValue();
        dialog.reject();
    });
    EXPECT_FALSE(ExecuteConnectList(entry, next));
    EXPECT_EQ(entry.ConnectType, QStringLiteral("回访"));
    EXPECT_DOUBLE_EQ(next, 45007.5);

    whenShown([](TFmConnectList &dialog) {
        dialog.cbbConnectType()->setEditText(QStringLiteral("改了"));
        dialog.deNextConnectDate()->clearValue();
        dialog.accept();
    });
    EXPECT_TRUE(ExecuteConnectList(entry, next));
    EXPECT_EQ(entry.ConnectType, QStringLiteral("改了"));
    EXPECT_DOUBLE_EQ(next, DateTimeUtils::kNoDate);
}

TEST_F(ConnectListTest, ReminderClickEditsAndStoresTheEntryAndNextDate)
{
    const QString linkmanId = addLinkman(QStringLiteral("李四"));
    TConnectList entry;
    dm.InitConnectList(linkmanId, entry);
    entry.ConnectType = QStringLiteral("回访");
    QString error;
    ASSERT_TRUE(dm.SaveConnectList(entry, error)) << error.toStdString();

    RemindClickHandlers handlers;
    RegisterContactRemindHandlers(handlers, &dm);
    // The handler is looked up by number, and the null check must come before the call through
    // *open.
    const RecordEditHandler *open = handlers.items.find(10);
    ASSERT_NE(open, nullptr);

    whenShown([](TFmConnectList &dialog) {
        dialog.cbbConnectType()->setEditText(QStringLiteral("签约"));
        dialog.deNextConnectDate()->setDate(46000);
        dialog.accept();
    });
    // The handler gets just the entry's id, so it has to load and save by itself. After OK both
    // the entry and the contact's next date have changed in dm.
    EXPECT_TRUE((*open)(entry.ConnectID, nullptr, error)) << error.toStdString();
    TConnectList stored;
    dm.GetConnectList(stored, entry.ConnectID);
    EXPECT_EQ(stored.ConnectType, QStringLiteral("签约"));
    EXPECT_DOUBLE_EQ(dm.GetNextConnectDT(linkmanId), 46000.0);

    whenShown([](TFmConnectList &dialog) { dialog.reject(); });
    // Cancel returns false with an empty error, so false alone does not mean that something
    // failed.
    error.clear();
    EXPECT_FALSE((*open)(entry.ConnectID, nullptr, error));
    EXPECT_TRUE(error.isEmpty());

    // A deleted entry opens nothing (no dialog is shown to close).
    EXPECT_FALSE((*open)(QStringLiteral("{00000000-0000-0000-0000-000000000000}"), nullptr, error));
    EXPECT_TRUE(error.isEmpty());
}

// The entry's reminder is written by the dialog: OK keeps it and points the
// entry at it, Cancel undoes it.
TEST_F(ConnectListTest, ReminderButtonWritesOnlyWithOk)
{
    const QString linkmanId = addLinkman(QStringLiteral("王五"));
    // OK runs first and deletes its reminder at the end, so that the Cancel pass counts from zero.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TConnectList entry;
        dm.InitConnectList(linkmanId, entry);
        TDateTime next = 0;
        whenShown([ok](TFmConnectList &dialog) {
            dialog.cbbConnectType()->setEditText(QStringLiteral("回访"));
            // Queued before the trigger, because the caption is expected as soon as trigger()
            // returns, when the reminder has already been chosen.
            chooseDailyReminderWhenShown();
            dialog.btnRemind()->buttonAction()->trigger();
            EXPECT_EQ(dialog.btnRemind()->text(), QStringLiteral("天天提醒"));
            if (ok)
                dialog.accept();
            else
                dialog.reject();
        });
        EXPECT_EQ(ExecuteConnectList(entry, next), ok);
        TDynDayRemind reminds;
        dm.GetDayReminds(reminds, true);
        // After Cancel the reminder made by the button must be gone again. ASSERT also keeps
        // first() below from running on an empty list.
        ASSERT_EQ(reminds.size(), ok ? 1 : 0);
        EXPECT_EQ(entry.RemindType, ok ? RemindType::kDay : RemindType::kNone);
        QString error;
        if (ok) {
            EXPECT_EQ(entry.RemindID, reminds.first().RemindID);
            ASSERT_TRUE(dm.DeleteDayRemind(reminds.first().RemindID, error)) << error.toStdString();
        }
    }
}
