/*
 * Runs the dialogs against a simulated device and checks the message boxes, the local data and the
 * device's items afterwards. The fixture routes the link factory to its own device link and fixes
 * the clock; a test then seeds items, presses the start button through start() and reads the
 * scripted boxes. Cases cover captions, a missing device, both directions for contacts and tasks,
 * the upload filter, a failing export and cancelling a device that stays silent.
 */
#include "Clock.h"
#include "MobileSyncFixture.h"
#include "ScriptedMessageService.h"
#include "WindowsMobileSyncDialogs.h"
#include "WindowsMobileSyncLogic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using Kind = DeviceStore::Kind;

namespace {

class MobileSyncDialogsTest : public MobileSyncFixture
{
protected:
    void SetUp() override
    {
        MobileSyncFixture::SetUp();
        // The dialogs make a new link for each run and drop it afterwards; the borrowed wrapper
        // lets the fixture's link, and what is on its device, last through several runs.
        WindowsMobileSyncLogic::setLinkFactory([this] { return std::make_unique<BorrowedDeviceLink>(*link); });
        // A Wednesday, so the dates of 14 to 18 December used below fall in the current week and
        // those of November do not.
        Clock::setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    }
    void TearDown() override
    {
        // The factory captures this fixture, so it must not stay behind when the test ends.
        WindowsMobileSyncLogic::setLinkFactory({});
        MobileSyncFixture::TearDown();
    }

    // Starts the run as the user would and answers the box that follows.
    void start(TFmWindowsMobileSyncBase &form)
    {
        // Leaves only this run's boxes in the list, so a test can compare it whole after a second
        // start.
        boxes.clear();
        form.btnOk->click();
    }

    int localTaskCount()
    {
        TDynTask list;
        dm->GetTasks(list, QString(), false, 0, 0, false, true);
        return int(list.size());
    }

    // Answers the boxes in place of a user; without it a click on the start button would wait for
    // someone to close them.
    ScriptedMessageService boxes;
};

} // namespace

TEST_F(MobileSyncDialogsTest, TheFourDialogs)
{
    const struct
    {
        // Widgets cannot be copied, so the table owns them through pointers.
        std::unique_ptr<TFmWindowsMobileSyncBase> form;
        const char *caption;
        const char *recreate;
    } forms[] = {
        {std::make_unique<TFmWindowsMobileSyncDownContacts>(), "同步Windows Mobile人脉到软件", "如果本地被删除则重新创建"},
        {std::make_unique<TFmWindowsMobileSyncUpContacts>(), "同步人脉到Windows Mobile", "如果手机被删除则重新创建"},
        {std::make_unique<TFmWindowsMobileSyncDownTask>(), "同步Windows Mobile事务到软件", "如果本地被删除则重新创建"},
        {std::make_unique<TFmWindowsMobileSyncUpTask>(), "同步事务到Windows Mobile", "如果手机被删除则重新创建"},
    };
    for (const auto &f : forms) {
        EXPECT_EQ(f.form->windowTitle(), QString::fromUtf8(f.caption));
        EXPECT_EQ(f.form->chkOptions->text(), QString::fromUtf8(f.recreate));
        EXPECT_EQ(f.form->btnCancel->text(), QStringLiteral("关闭"));
        EXPECT_EQ(f.form->btnOk->text(), QStringLiteral("开始"));
        // The forms are never shown here, and isVisible is false for any child of a hidden window.
        // isVisibleTo asks whether the button would appear if the form did.
        EXPECT_FALSE(f.form->btnStop->isVisibleTo(f.form.get()));
    }
}

TEST_F(MobileSyncDialogsTest, NoDeviceSaysSoAndChangesNothing)
{
    addDeviceItem(Kind::Task, {{"subject", "报告"}});
    saveContact("张伟");
    // Both sides hold one item at this point, so a run that went ahead in either direction would
    // leave a trace in the counts below.
    link->service().setPresence(DeviceService::Presence::NoDevice);
    TFmWindowsMobileSyncDownTask down;
    // Shown first, as the check that the dialog stays open means nothing for a window that was
    // never visible.
    down.show();
    start(down);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("手机未连接")});
    // The dialog stays for another try once the device is there.
    EXPECT_TRUE(down.isVisible());
    EXPECT_TRUE(down.btnOk->isEnabled());
    TFmWindowsMobileSyncUpContacts up;
    up.show();
    start(up);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("手机未连接")});
    EXPECT_TRUE(up.isVisible());
    EXPECT_EQ(localTaskCount(), 0);
    EXPECT_EQ(deviceItems(Kind::Contact).size(), 0);
    // No mapping may remain either: a row without its item would make a later run take the item
    // for one already synced.
    EXPECT_EQ(mapRows(), 0);
}

TEST_F(MobileSyncDialogsTest, ContactsDownAndUp)
{
    addDeviceItem(Kind::Contact, {{"FirstName", "张"}, {"LastName", "伟"}, {"FileAs", "张伟"}, {"Categories", "客户"}});
    TFmWindowsMobileSyncDownContacts down;
    std::vector<int> bars;
    // The bars repaint with pending events run: never in the transaction.
    down.onProgress = [&](int overall, int) {
        EXPECT_FALSE(dm->InTransaction());
        bars.push_back(overall);
    };
    start(down);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("手机数据同步完成！\n\n新增1人脉，更新0人脉")});
    // This form is not on screen, so the result code is what tells that the run closed it.
    EXPECT_EQ(down.result(), QDialog::Accepted);
    // The base class sets the full bar itself after a run that ends as Done.
    EXPECT_EQ(down.pgb1->value(), 100);
    EXPECT_FALSE(bars.empty());

    saveContact("李娜");
    TFmWindowsMobileSyncUpContacts up;
    start(up);
    // The downloaded contact is mapped already and goes up as an edit.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("手机数据同步完成！\n\n发送2人脉，失败0人脉")});
    // Two and not three: the contact that came from the device was found again through its mapping
    // instead of being added a second time.
    EXPECT_EQ(deviceItems(Kind::Contact).size(), 2);
    EXPECT_EQ(up.summary().sentContacts, 2);
}

TEST_F(MobileSyncDialogsTest, TasksDownAndUp)
{
    addDeviceItem(Kind::Task, {{"subject", "季度报告"}, {"category", "工作"}, {"startdate", day(2026, 12, 14)},
                               {"duedate", day(2026, 12, 18)}});
    addDeviceItem(Kind::Calendar, {{"subject", "例会"}, {"start", day(2026, 12, 15, 0.375)}, {"end", day(2026, 12, 15, 0.4375)}});
    TFmWindowsMobileSyncDownTask down;
    start(down);
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("手机数据同步完成！\n\n新增1任务，更新0任务\n\n新增1日程，更新0日程")});

    saveTask("本周进行", DateTimeUtils::encodeDate(2026, 12, 15), DateTimeUtils::encodeDate(2026, 12, 16));
    // Lies outside the week and the month of the fixed clock, so the filter chosen below has to
    // hold it back.
    saveTask("上月完成", DateTimeUtils::encodeDate(2026, 11, 10), DateTimeUtils::encodeDate(2026, 11, 11), 4);
    TFmWindowsMobileSyncUpTask up;
    EXPECT_FALSE(up.cbbOptions->isEnabled());
    up.chkSyncOptions->setChecked(true);
    EXPECT_TRUE(up.cbbOptions->isEnabled());
    // Index 1 is this week. The report (14 to 18 December), the meeting (15) and the new task (15
    // to 16) pass, which gives the two tasks and one calendar item in the box.
    up.cbbOptions->setCurrentIndex(1);
    start(up);
    // The two that came down are edited in place, the one of this week is added, last month's stays.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("手机数据同步完成！\n\n发送2任务，1日程，失败0项")});
    QStringList subjects;
    for (const DeviceStore::Item &item : deviceItems(Kind::Task))
        subjects << item.properties.value("subject");
    // The report appears once, which shows that it was edited in place; last month's task is
    // absent.
    EXPECT_EQ(subjects, (QStringList{"季度报告", "本周进行"}));
}

TEST_F(MobileSyncDialogsTest, UploadFilterChoices)
{
    TFmWindowsMobileSyncUpTask form;
    struct Case
    {
        bool checked;
        int index;
        MobileUploadFilter filter;
    };
    // The first case keeps index 1 selected with the box unticked and still expects All; the last
    // ticks the box and reaches All through the list's fourth entry.
    const Case cases[] = {
        {false, 1, MobileUploadFilter::All},     {true, 0, MobileUploadFilter::Open},
        {true, 1, MobileUploadFilter::ThisWeek}, {true, 2, MobileUploadFilter::ThisMonth},
        {true, 3, MobileUploadFilter::All},
    };
    EXPECT_EQ(form.cbbOptions->count(), 4);
    EXPECT_EQ(form.cbbOptions->itemText(1), QStringLiteral("本周处理的事务"));
    for (const Case &c : cases) {
        form.chkSyncOptions->setChecked(c.checked);
        form.cbbOptions->setCurrentIndex(c.index);
        EXPECT_EQ(form.uploadFilter(), c.filter) << c.checked << " " << c.index;
        EXPECT_EQ(form.cbbOptions->isEnabled(), c.checked);
    }
}

TEST_F(MobileSyncDialogsTest, AFailureRollsBackAndCannotBeClosedMidRun)
{
    addDeviceItem(Kind::Task, {{"subject", "甲"}});
    addDeviceItem(Kind::Calendar, {{"subject", "乙"}});
    // There are two items to fetch, so the failure comes after the run has begun, and the first
    // item must not survive it.
    link->failAfterExports(1);
    TFmWindowsMobileSyncDownTask down;
    start(down);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("获得手机信息出错，请确认手机接入是否正确")});
    EXPECT_EQ(localTaskCount(), 0);

    // Lifts the failure, so the next run over the same device can succeed.
    link->failAfterExports(-1);
    TFmWindowsMobileSyncDownTask again;
    again.show();
    // Starts as true, so the check below also fails if progress is never reported and the close is
    // never tried.
    bool closedDuringRun = true;
    again.onProgress = [&](int, int) {
        again.close();
        closedDuringRun = !again.isVisible();
    };
    start(again);
    EXPECT_FALSE(closedDuringRun);
    // The calendar item is not part of this count, hence one and not two.
    EXPECT_EQ(localTaskCount(), 1);
}

TEST_F(MobileSyncDialogsTest, ADeviceThatNeverAnswersIsCancelled)
{
    addDeviceItem(Kind::Contact, {{"FileAs", "张伟"}});
    TFmWindowsMobileSyncDownContacts down;
    // Ownership moves to the dialog when the factory returns, so the hook is set through a plain
    // pointer taken before that.
    SilentLink *silent = nullptr;
    bool stopShown = false;
    WindowsMobileSyncLogic::setLinkFactory([&] {
        auto made = std::make_unique<SilentLink>(*link);
        silent = made.get();
        silent->onWaiting = [&] {
            // Read at the moment of waiting, since the button is hidden again before start()
            // returns. It is also why the dialog has to be shown first.
            stopShown = down.btnStop->isVisible();
            down.btnStop->click();
        };
        return made;
    });
    down.show();
    start(down);
    EXPECT_TRUE(stopShown);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("同步已取消")});
    EXPECT_EQ(down.outcome(), WindowsMobileSync::Outcome::Cancelled);
    EXPECT_TRUE(down.isVisible());
    EXPECT_FALSE(down.btnStop->isVisible());
    TDynLinkman contacts;
    dm->GetLinkmans(contacts, QString(), 1, true);
    EXPECT_TRUE(contacts.isEmpty());
}
