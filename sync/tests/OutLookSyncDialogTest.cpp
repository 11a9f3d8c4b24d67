/*
 * Drives the four sync dialogs against the fixture's account and in-memory store and checks what a
 * user would see: texts, enabled controls, progress and the closing message. The fixture hands its
 * database to the application and its store to the dialogs through a session factory, so a dialog
 * must be made after SetUp. A run happens inside the click or the RunSync call, which lets a test
 * look at the dialog from the progress callback and read the recorded message boxes straight
 * afterwards.
 */
#include "LumaroApplication.h"
#include "OutLookFixture.h"
#include "ScriptedMessageService.h"
#include "TFmOutLookLinkmanSyncDown.h"
#include "TFmOutLookLinkmanSyncUp.h"
#include "TFmOutLookSyncDown.h"
#include "TFmOutLookSyncUp.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

class OutLookSyncDialogTest : public OutLookFixture
{
protected:
    void SetUp() override
    {
        OutLookFixture::SetUp();
        LumaroApplication::setDataInterface(&dm);
        // The store is a member of the fixture, so the shared pointer gets a deleter that does
        // nothing; a normal one would delete it when the dialog lets go. Sessions opened within
        // one test all reach this same store.
        TFmOutLookSyncBase::setSessionFactory(
            [this] { return std::shared_ptr<OutLookSession>(&store, [](OutLookSession *) {}); });
    }
    void TearDown() override
    {
        // The factory holds this fixture's address, so it is taken out before the fixture goes
        // away.
        TFmOutLookSyncBase::setSessionFactory({});
        LumaroApplication::setDataInterface(nullptr);
        OutLookFixture::TearDown();
    }

    ScriptedMessageService boxes;
};

TEST_F(OutLookSyncDialogTest, TheFourDialogsShowTheirTextsAndControls)
{
    TFmOutLookSyncDown down;
    EXPECT_EQ(down.windowTitle(), QStringLiteral("同步OutLook数据到软件"));
    EXPECT_EQ(down.chkOptions->text(), QStringLiteral("如果本地被删除则重新创建"));
    EXPECT_EQ(down.grp1->title(), QStringLiteral("选项"));
    EXPECT_EQ(down.rbAll->text(), QStringLiteral("同步所有数据"));
    EXPECT_EQ(down.rbSpeDate->text(), QStringLiteral("同步指定日期额数据"));
    EXPECT_EQ(down.btnOk->text(), QStringLiteral("开始同步"));
    EXPECT_EQ(down.btnCancel->text(), QStringLiteral("关闭"));
    EXPECT_TRUE(down.rbAll->isChecked());
    EXPECT_FALSE(down.edtBeg->isEnabled());
    // The dialog has not been shown, so isVisible() would be false for everything; isHidden()
    // tells whether the group itself was hidden.
    EXPECT_TRUE(down.grp3->isHidden());
    down.rbSpeDate->setChecked(true);
    EXPECT_TRUE(down.edtBeg->isEnabled());
    EXPECT_TRUE(down.edtEnd->isEnabled());
    down.edtBeg->setDate(QDate(2024, 5, 2));
    down.edtEnd->setDate(QDate(2024, 5, 1));
    // CheckInput() returns the complaint, or an empty string when the input will do. 2 May to 1
    // May is refused, while 2 May to 2 May passes as a range of one day.
    EXPECT_EQ(down.CheckInput(), QStringLiteral("开始日期不能晚于结束日期"));
    down.edtEnd->setDate(QDate(2024, 5, 2));
    EXPECT_EQ(down.CheckInput(), QString());

    TFmOutLookSyncUp up;
    EXPECT_EQ(up.windowTitle(), QStringLiteral("同步本地数据到OutLook"));
    EXPECT_EQ(up.chkOptions->text(), QStringLiteral("如果OUTLOOK中被删除则重新创建"));
    EXPECT_TRUE(up.pgb2);

    TFmOutLookLinkmanSyncDown linkmanDown;
    EXPECT_EQ(linkmanDown.windowTitle(), QStringLiteral("同步OutLook人脉到软件"));
    EXPECT_EQ(linkmanDown.chkOptions->text(), QStringLiteral("如果本地被删除则重新创建"));
    // The contact dialogs have no range group and no second bar. The pointers stay null, so shared
    // dialog code has to test them before use.
    EXPECT_FALSE(linkmanDown.grp1);
    EXPECT_FALSE(linkmanDown.pgb2);
    EXPECT_FALSE(linkmanDown.grp3->isHidden());

    TFmOutLookLinkmanSyncUp linkmanUp;
    EXPECT_EQ(linkmanUp.windowTitle(), QStringLiteral("同步本地人脉到OutLook"));
    EXPECT_EQ(linkmanUp.chkOptions->text(), QStringLiteral("如果OutLook被删除则重新创建"));
}

TEST_F(OutLookSyncDialogTest, ARunCannotBeClosedAndEndsWithTheSummary)
{
    for (int i = 1; i <= 3; ++i)
        putNote(QStringLiteral("便笺%1").arg(i), QString(), QDateTime(QDate(2024, 5, i), QTime(9, 0)));
    TFmOutLookSyncDown dialog;
    dialog.show();
    int steps = 0;
    QList<int> overall;
    // Called in the middle of the run started by click() below. A negative first value means that
    // the overall progress did not move; otherwise the bar already shows the new value when the
    // call comes.
    dialog.onProgress = [&](int o, int) {
        ++steps;
        if (o >= 0)
            overall << dialog.pgb1->value();
        EXPECT_TRUE(dialog.running());
        EXPECT_FALSE(dialog.btnCancel->isEnabled());
        EXPECT_FALSE(dialog.btnOk->isEnabled());
        EXPECT_TRUE(dialog.grp3->isVisible());
        // Closing the window and rejecting the dialog are tried separately; neither may end a
        // dialog whose run is still going.
        EXPECT_FALSE(dialog.close());
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible());
    };
    dialog.btnOk->click();
    EXPECT_GT(steps, 3);
    // Three passes share the bar: 100/3 and 200/3 are rounded to 33 and 67, not cut to 33 and 66.
    EXPECT_EQ(overall, (QList<int>{0, 33, 67, 100}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                 "OutLook数据同步完成，新增3便笺，更新0便笺，新增0日程，更新0日程，新增0任务，更新0任务")});
    // The reject() calls made during the run left no trace in the result.
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(dialog.grp3->isHidden());
    EXPECT_TRUE(dialog.btnCancel->isEnabled());
}

TEST_F(OutLookSyncDialogTest, AStoreThatCannotBeReachedIsReportedAndNothingChanges)
{
    // With a local note waiting, the empty notes folder further down proves that no pass was
    // started.
    addNote(QStringLiteral("便笺"), QString());
    store.failLogon(QStringLiteral("文件夹不可写"));
    TFmOutLookSyncUp dialog;
    EXPECT_FALSE(dialog.RunSync());
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("链接OutLook失败,请确认是否安装了OutLook,请参考：文件夹不可写")});
    EXPECT_EQ(store.Count(OutLookFolderKind::Notes), 0);
    // The controls locked for a run must be free again after a failed logon, so that the user can
    // retry.
    EXPECT_TRUE(dialog.btnOk->isEnabled());
}

TEST_F(OutLookSyncDialogTest, ContactDialogsRunBothWays)
{
    addLinkman(QStringLiteral("张三"), QStringLiteral("张三"));
    TFmOutLookLinkmanSyncUp up;
    up.chkOptions->setChecked(true);
    EXPECT_TRUE(up.RunSync());
    TFmOutLookLinkmanSyncDown down;
    // The contact sent up a moment ago is known by its map row, so the way down counts one update
    // and no new contact.
    EXPECT_TRUE(down.RunSync());
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("OutLook数据同步完成！\n\r\n\r新增1人脉，更新0人脉"),
                                          QStringLiteral("OutLook数据同步完成！\n\r\n\r新增0人脉，更新1人脉")}));
    EXPECT_EQ(down.pgb1->value(), 100);
}

} // namespace
