/*
 * Checks the to-do editor from outside: a record goes in through SetRecord, the widgets are read
 * or driven, and StoreRecord, accept or ExecuteAwaitEdit brings the result back. The tests share
 * the fixture's data module dm and its message recorder boxes. Tests with a table use a new dialog
 * for each row, so no widget state passes from row to row. ExecuteAwaitEdit is passed no data
 * module; the fixture has set dm as the application's.
 */
#include "DataTransaction.h"
#include "EditorFixture.h"
#include "TFmAwaitEdit.h"
#include "wqjTools.h"

#include <QFile>
#include <QFileInfo>

namespace {

using DT = DateTimeUtils;

class AwaitEditTest : public EditorFixture
{
protected:
    // Fills the record with distinct values that a round trip can be checked against; a test then
    // overrides what it varies. InitAwait runs first, as it supplies the id and the starting
    // values.
    TAwait sample()
    {
        TAwait await;
        dm.InitAwait(await);
        await.Title = QStringLiteral("整理报销单");
        await.BeginDT = DT::encodeDateTime(2024, 5, 1, 9, 30);
        await.EndDT = DT::encodeDateTime(2024, 5, 2, 17, 0);
        await.Environment = QStringLiteral("办公室");
        await.Energy = QStringLiteral("集中");
        await.DegreeLevel = DegreeLevel::kImportantNotUrgent;
        await.LabelTag = QStringLiteral("电话");
        // The tests here store no project with this id, so the caption on the project button has
        // to come from ProjectName in the record.
        await.ProjectID = QStringLiteral("{P0000000-0000-0000-0000-000000000001}");
        await.ProjectName = QStringLiteral("年度预算");
        await.RemindType = RemindType::kWeek;
        await.RemindID = QStringLiteral("{R0000000-0000-0000-0000-000000000001}");
        // Set so that the first test can see the flag survive a store.
        await.DeleteFlag = true;
        return await;
    }
};

} // namespace

TEST_F(AwaitEditTest, ShownRecordComesBackFieldByField)
{
    const QString zhang = addLinkman(QStringLiteral("张三"));
    const struct
    {
        const char *name;
        TDateTime begin, end;
        qint8 degree;
        quint8 remindType;
        // Empty for kNone and for the unknown kind 7. The button then shows no text, yet the 7
        // still comes back from StoreRecord unchanged.
        const char *remindCaption;
        // Item 0 stands for a priority that is not set, so the others sit one higher: priority 0
        // is item 1 and priority 3 is item 4.
        int degreeItem;
        // A missing date comes back as kNoDate, whether it went in as 0 or as kNoDate.
        TDateTime beginBack, endBack;
    } cases[] = {
        {"both dates, a priority", DT::encodeDateTime(2024, 5, 1, 9, 30), DT::encodeDateTime(2024, 5, 2, 17, 0), 1,
         RemindType::kWeek, "每周提醒", 2, DT::encodeDateTime(2024, 5, 1, 9, 30), DT::encodeDateTime(2024, 5, 2, 17, 0)},
        {"no dates, priority not set", 0, 0, DegreeLevel::kNotSet, RemindType::kNone, "", 0, DT::kNoDate, DT::kNoDate},
        {"no-date values, first quadrant", DT::kNoDate, DT::kNoDate, 0, RemindType::kTime, "定时提醒", 1, DT::kNoDate,
         DT::kNoDate},
        {"begin only, last quadrant", DT::encodeDateTime(2024, 5, 1, 0, 0), 0, 3, RemindType::kYear, "每年提醒", 4,
         DT::encodeDate(2024, 5, 1), DT::kNoDate},
        {"unknown reminder kind", DT::encodeDate(2024, 5, 1), DT::encodeDate(2024, 5, 1), 2, 7, "", 3,
         DT::encodeDate(2024, 5, 1), DT::encodeDate(2024, 5, 1)},
    };
    for (const auto &c : cases) {
        TAwait await = sample();
        await.BeginDT = c.begin;
        await.EndDT = c.end;
        await.DegreeLevel = c.degree;
        await.RemindType = c.remindType;
        // Each entry of the two contact lists ends with a line break, and the same form must come
        // back.
        await.LinkmanID = zhang + QStringLiteral("\r\n");
        await.LinkmanName = QStringLiteral("张三\r\n");
        await.FormatContent = richTextFile(QStringLiteral("带上发票"));
        TFmAwaitEdit dialog(&dm);
        dialog.SetRecord(await);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("待办事项"));
        EXPECT_EQ(dialog.edtTitle()->text(), await.Title) << c.name;
        EXPECT_EQ(dialog.edtBeginDate()->isEmpty(), !(c.begin > 0)) << c.name;
        EXPECT_EQ(dialog.edtCompleteTime()->isEmpty(), !(c.end > 0)) << c.name;
        EXPECT_EQ(dialog.cbbDegreeLevel()->currentIndex(), c.degreeItem) << c.name;
        EXPECT_EQ(dialog.btnRemind()->text(), QString::fromUtf8(c.remindCaption)) << c.name;
        EXPECT_EQ(dialog.btnProject()->text(), QStringLiteral("年度预算")) << c.name;
        EXPECT_EQ(dialog.RichEditor()->redtRecord()->toPlainText(), QStringLiteral("带上发票")) << c.name;
        EXPECT_EQ(dialog.pages()->currentIndex(), 0) << c.name;

        QString error;
        ASSERT_TRUE(dialog.StoreRecord(error)) << error.toStdString();
        const TAwait &back = dialog.record();
        EXPECT_EQ(back.AwaitID, await.AwaitID) << c.name;
        EXPECT_EQ(back.Title, await.Title) << c.name;
        EXPECT_DOUBLE_EQ(back.BeginDT, c.beginBack) << c.name;
        EXPECT_DOUBLE_EQ(back.EndDT, c.endBack) << c.name;
        EXPECT_EQ(back.Environment, await.Environment) << c.name;
        EXPECT_EQ(back.Energy, await.Energy) << c.name;
        EXPECT_EQ(back.DegreeLevel, c.degree) << c.name;
        EXPECT_EQ(back.LabelTag, await.LabelTag) << c.name;
        EXPECT_EQ(back.ProjectID, await.ProjectID) << c.name;
        EXPECT_EQ(back.ProjectName, await.ProjectName) << c.name;
        EXPECT_EQ(back.RemindType, c.remindType) << c.name;
        EXPECT_EQ(back.RemindID, await.RemindID) << c.name;
        EXPECT_EQ(back.LinkmanID, await.LinkmanID) << c.name;
        EXPECT_EQ(back.LinkmanName, await.LinkmanName) << c.name;
        // The test never sets Content itself, so this plain text was taken from the rich text on
        // storing.
        EXPECT_EQ(back.Content, QStringLiteral("带上发票")) << c.name;
        EXPECT_NE(back.FormatContent, await.FormatContent) << c.name << ": OK writes a new file";
        EXPECT_TRUE(back.DeleteFlag) << c.name;
    }
}

// Either date may be missing; the order matters only when both are there, and equal times pass.
// Each row asks CheckInput directly and then goes through accept, where a refusal must show one
// message and keep the dialog open.
TEST_F(AwaitEditTest, CompletionBeforeBeginIsRefusedAndTheDialogStaysOpen)
{
    const QString refused = QStringLiteral("完成时间不能在开始时间之后");
    const struct
    {
        const char *name;
        TDateTime begin, end;
        bool refused;
    } cases[] = {
        {"10:00 to 09:00 the same day", DT::encodeDateTime(2024, 5, 1, 10, 0), DT::encodeDateTime(2024, 5, 1, 9, 0), true},
        {"the day before", DT::encodeDate(2024, 5, 2), DT::encodeDate(2024, 5, 1), true},
        {"equal", DT::encodeDateTime(2024, 5, 1, 10, 0), DT::encodeDateTime(2024, 5, 1, 10, 0), false},
        {"no completion", DT::encodeDateTime(2024, 5, 1, 10, 0), 0, false},
        {"no begin", 0, DT::encodeDateTime(2024, 5, 1, 10, 0), false},
        {"no dates", 0, 0, false},
    };
    for (const auto &c : cases) {
        // The recorder lives as long as the test, so the messages of the row before have to go.
        boxes.clear();
        TAwait await = sample();
        await.BeginDT = c.begin;
        await.EndDT = c.end;
        TFmAwaitEdit dialog(&dm);
        dialog.SetRecord(await);
        EXPECT_EQ(dialog.CheckInput(), c.refused ? refused : QString()) << c.name;
        // Unlike exec, open returns at once, so the test itself can call accept and then look at
        // whether the dialog is still visible.
        dialog.open();
        dialog.accept();
        EXPECT_EQ(dialog.isVisible(), c.refused) << c.name;
        EXPECT_EQ(boxes.texts(), c.refused ? QStringList{refused} : QStringList()) << c.name;
        dialog.done(QDialog::Rejected);
    }
}

TEST_F(AwaitEditTest, CancelLeavesTheRecordAsItWas)
{
    const struct
    {
        const char *name;
        bool ok;
    } cases[] = {{"OK", true}, {"cancel", false}};
    for (const auto &c : cases) {
        const TAwait before = sample();
        TAwait await = before;
        const bool ok = c.ok;
        // Must be queued before ExecuteAwaitEdit, which blocks until the dialog closes. The timer
        // fires inside that dialog's event loop, and the step ends the dialog with a click.
        whenShown<TFmAwaitEdit>([ok](TFmAwaitEdit &dialog) {
            dialog.setRemindPicker([](quint8 &kind, QString &remindId, quint8 jovType, const QString &, QWidget *,
                                      const QString &, const QString &) {
                EXPECT_EQ(jovType, JovType::kAwait);
                kind = RemindType::kDay;
                remindId = QStringLiteral("{R0000000-0000-0000-0000-000000000009}");
                return true;
            });
            dialog.btnRemindClick();
            EXPECT_EQ(dialog.btnRemind()->text(), QStringLiteral("天天提醒"));
            dialog.edtTitle()->setText(QStringLiteral("改过的主题"));
            if (ok)
                dialog.btnOk()->click();
            else
                dialog.btnCancel()->click();
        });
        EXPECT_EQ(ExecuteAwaitEdit(await), c.ok) << c.name;
        EXPECT_EQ(await.Title, c.ok ? QStringLiteral("改过的主题") : before.Title) << c.name;
        EXPECT_EQ(await.RemindType, c.ok ? RemindType::kDay : before.RemindType) << c.name;
        // OK writes a new file whose name can't be known beforehand, so only the cancel row has an
        // old value to compare with.
        EXPECT_EQ(await.FormatContent, c.ok ? await.FormatContent : before.FormatContent) << c.name;
    }
}

TEST_F(AwaitEditTest, RichTextGoesOutInAPrivateFileThatTheStoreRemoves)
{
    TAwait await;
    dm.InitAwait(await);
    TFmAwaitEdit dialog(&dm);
    dialog.SetRecord(await);
    // Comes after SetRecord, which fills the text editor from the record.
    dialog.RichEditor()->redtRecord()->setPlainText(QStringLiteral("第一行"));
    QString error;
    ASSERT_TRUE(dialog.StoreRecord(error)) << error.toStdString();
    const QString file = dialog.record().FormatContent;
    EXPECT_EQ(QFileInfo(file).absolutePath() + QLatin1Char('/'), GetTempDirectory());
    EXPECT_EQ(QFileInfo(file).suffix(), QStringLiteral("rtf"));
    // Masks out the owner's bits: what is left must be empty, so neither the group nor others can
    // read or write the file.
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                          | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // Saving takes the rich text into the database and removes the file, so the path in
    // dialog.record() leads nowhere afterwards.
    ASSERT_TRUE(dm.SaveAwait(dialog.record(), error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file)) << "the store has read it";
    TAwait stored;
    dm.GetAwait(stored, await.AwaitID);
    // A second dialog on the record read back shows that the text now comes from the store, as the
    // first file is gone.
    TFmAwaitEdit again(&dm);
    again.SetRecord(stored);
    EXPECT_EQ(again.RichEditor()->redtRecord()->toPlainText(), QStringLiteral("第一行"));
}

// A project added from within the editor shares the editor's fate: OK keeps it and cancel takes it
// away, although the picker's own transaction had already ended well. The rows repeat this with
// and without a transaction of the caller around the editor.
TEST_F(AwaitEditTest, ProjectInsertedInThePickerLeavesWithACancelledEditor)
{
    const struct
    {
        const char *name;
        bool callerTransaction;
        bool ok;
        bool kept;
    } cases[] = {
        {"inside the caller's transaction, OK", true, true, true},
        {"inside the caller's transaction, cancel", true, false, false},
        {"alone, OK", false, true, true},
        {"alone, cancel", false, false, false},
    };
    for (const auto &c : cases) {
        boxes.clear();
        if (c.callerTransaction)
            dm.BeginTrans();
        // Declared outside the block below, as the id is still needed after the dialog has been
        // destroyed.
        QString inserted;
        {
            TAwait await = sample();
            TFmAwaitEdit dialog(&dm);
            dialog.SetRecord(await);
            // The picker inserts a project in a transaction of its own, as the real one does.
            dialog.setProjectPicker([this, &inserted](QString &id, QString &name, QWidget *) {
                const QString failure = RunInTransaction(dm, [&] { inserted = addProject(QStringLiteral("新项目")); });
                EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
                id = inserted;
                name = QStringLiteral("新项目");
                return true;
            });
            dialog.open();
            dialog.btnProjectClick();
            EXPECT_EQ(dialog.btnProject()->text(), QStringLiteral("新项目")) << c.name;
            if (c.ok)
                dialog.accept();
            else
                dialog.reject();
            EXPECT_FALSE(dialog.isVisible()) << c.name;
            if (c.ok) {
                EXPECT_EQ(dialog.record().ProjectID, inserted) << c.name;
            }
        }
        // The caller commits even when the editor was cancelled. The project must therefore be
        // gone through the editor's own undoing, not through a rollback out here.
        if (c.callerTransaction)
            dm.CommitTrans();
        EXPECT_EQ(projectExists(inserted), c.kept) << c.name;
        EXPECT_TRUE(boxes.texts().isEmpty()) << c.name;
        // No transaction may stay open, whichever way the editor was closed.
        EXPECT_EQ(dm.transactionDepth(), 0) << c.name;
    }
}

TEST_F(AwaitEditTest, StoredFreeTextValuesJoinThePresetsOnce)
{
    // The first value is already a preset and is stored twice; the second is new. The list should
    // therefore grow by one entry, not by three.
    for (const char *environment : {"电脑", "图书馆", "电脑"}) {
        TAwait stored;
        dm.InitAwait(stored);
        stored.Environment = QString::fromUtf8(environment);
        QString error;
        ASSERT_TRUE(dm.SaveAwait(stored, error)) << error.toStdString();
    }
    TFmAwaitEdit dialog(&dm);
    dialog.SetRecord(sample());
    // Opened twice, since a popup that added the stored values anew each time would show the new
    // one twice at the second opening.
    dialog.cbbEnvironment()->showPopup();
    dialog.cbbEnvironment()->hidePopup();
    dialog.cbbEnvironment()->showPopup();
    dialog.cbbEnvironment()->hidePopup();
    QStringList items;
    for (int i = 0; i < dialog.cbbEnvironment()->count(); ++i)
        items << dialog.cbbEnvironment()->itemText(i);
    EXPECT_EQ(items, TFmItemEdit::environmentItems() + QStringList{QStringLiteral("图书馆")});
    EXPECT_EQ(dialog.cbbEnvironment()->currentText(), QStringLiteral("办公室"));
}
