#include "GCalendarSyncFixture.h"
#include "LumaroApplication.h"
#include "MemorySecretStore.h"
#include "ScriptedMessageService.h"
#include "SysSet.h"
#include "TFmGCalendarSyncDown.h"
#include "TFmGCalendarSyncUp.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The account is kept as the settings dialog keeps it: the name in the
// settings file, the password in the keyring.
class GCalendarSyncDialogTest : public GCalendarSyncFixture
{
protected:
    void SetUp() override
    {
        GCalendarSyncFixture::SetUp();
        LumaroApplication::setDataInterface(&dm);
        keepAccount(kUser, kPassword);
    }
    void TearDown() override
    {
        TFmGCalendarSyncBase::setSettings(nullptr);
        LumaroApplication::setDataInterface(nullptr);
        GCalendarSyncFixture::TearDown();
    }

    void keepAccount(const QString &user, const QString &password)
    {
        {
            TSysSet writer(&keyring);
            writer.BeginUpdate();
            writer.SetGCalendarUser(user);
            writer.SetGCalendarPassword(password);
            writer.EndUpdate();
        }
        settings = std::make_unique<TSysSet>(&keyring);
        TFmGCalendarSyncBase::setSettings(settings.get());
    }

    MemorySecretStore keyring;
    std::unique_ptr<TSysSet> settings;
    ScriptedMessageService boxes;
};

TEST_F(GCalendarSyncDialogTest, BothDialogsShowTheirTextsAndControls)
{
    TFmGCalendarSyncDown down;
    EXPECT_EQ(down.windowTitle(), QStringLiteral("同步Google日历数据到本地"));
    EXPECT_EQ(down.chkReCreate->text(), QStringLiteral("如果本地被删除则重新创建"));
    EXPECT_EQ(down.rbAll->text(), QStringLiteral("同步所有数据"));
    EXPECT_EQ(down.rbSpeDate->text(), QStringLiteral("同步指定日期额数据"));
    EXPECT_EQ(down.btnOk->text(), QStringLiteral("开始同步"));
    EXPECT_EQ(down.btnCancel->text(), QStringLiteral("关闭"));
    EXPECT_TRUE(down.grp3->isHidden());

    TFmGCalendarSyncUp up;
    EXPECT_EQ(up.windowTitle(), QStringLiteral("同步本地数据到Google日历"));
    EXPECT_EQ(up.chkOptions->text(), QStringLiteral("如果Google日历中被删除则重新创建"));
    EXPECT_EQ(up.chkWorkLog->text(), QStringLiteral("工作任务"));
    EXPECT_EQ(up.chkTask->text(), QStringLiteral("委托任务"));
    EXPECT_EQ(up.chkCalendar->text(), QStringLiteral("日程"));
    for (QCheckBox *kind : {up.chkWorkLog, up.chkTask, up.chkCalendar})
        EXPECT_EQ(kind->checkState(), Qt::Checked);
    EXPECT_EQ(up.findChild<QGroupBox *>(QStringLiteral("grp3")), up.grpKinds);
    EXPECT_EQ(up.findChild<QGroupBox *>(QStringLiteral("grp4")), up.grp3);
    EXPECT_TRUE(up.grp3->isHidden());
}

TEST_F(GCalendarSyncDialogTest, ADownloadCannotBeClosedAndEndsWithTheSummary)
{
    // The password went to the keyring, not into the settings file.
    QFile file(TSysSet::FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("密码")));
    EXPECT_EQ(keyring.secrets.size(), 1);

    server->addEvent(kUser, GCalendarTestServer::Event{{}, QStringLiteral("周会"), {}, {}, QStringLiteral("2009-03-01"), {}, {}, 1});
    server->addEvent(kWork, GCalendarTestServer::Event{{}, QStringLiteral("评审"), {}, {}, QStringLiteral("2009-03-02"), {}, {}, 1});
    TFmGCalendarSyncDown dialog;
    dialog.show();
    QList<int> overall;
    dialog.onProgress = [&](int o, int) {
        if (o >= 0)
            overall << dialog.pgb1->value();
        EXPECT_FALSE(dialog.btnCancel->isEnabled());
        EXPECT_TRUE(dialog.grp3->isVisible());
        EXPECT_FALSE(dialog.close());
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible());
    };
    dialog.btnOk->click();
    EXPECT_EQ(overall, (QList<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增2日程，更新0日程")});
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(dialog.grp3->isHidden());
}

TEST_F(GCalendarSyncDialogTest, AnUploadSendsTheChosenKindsAndAFailureSaysSo)
{
    addTask(QStringLiteral("工作"), false, 0, 0);
    addCalendar(QStringLiteral("日程"), DateTimeUtils::encodeDateTime(2009, 3, 2, 9, 0),
                DateTimeUtils::encodeDateTime(2009, 3, 2, 10, 0));
    TFmGCalendarSyncUp dialog;
    dialog.chkWorkLog->setChecked(false);
    EXPECT_TRUE(dialog.RunSync());
    EXPECT_EQ(eventTitles(kUser), QStringList{QStringLiteral("日程")});

    keepAccount(kUser, QStringLiteral("旧密码"));
    TFmGCalendarSyncUp refused;
    EXPECT_FALSE(refused.RunSync());
    EXPECT_EQ(boxes.texts(),
              (QStringList{QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增1日程，更新0日程"),
                           QStringLiteral("和Google日历同步出错，下列信息供参考：登陆Google日历出错，请确认你是否设置正确了Google日历用户名和密码"),
                           QStringLiteral("Google日历数据同步失败，出错前已完成：新增0任务，更新0任务，新增0日程，更新0日程")}));
    EXPECT_TRUE(refused.btnOk->isEnabled());
}

} // namespace
