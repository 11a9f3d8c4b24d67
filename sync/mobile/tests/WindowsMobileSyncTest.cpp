/*
 * Runs the synchronisation between a real account and an in-process device, and compares the
 * outcome, the message to the user, the account, the device and the map between them. The map ties
 * an account item to its id on the device; it is what makes a second run update items instead of
 * adding them again. Downloads are expected to store all or nothing, while uploads keep what the
 * device has already taken. Some tests wrap the fixture's link to watch or block the calls while a
 * run waits for them.
 */
#include "Clock.h"
#include "TestHome.h"
#include "MobileSyncFixture.h"
#include "WindowsMobileSync.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using Kind = DeviceStore::Kind;

namespace {

class WindowsMobileSyncTest : public MobileSyncFixture
{
protected:
    // The run works on the link of the moment, so call this again after freshDevice(), which
    // replaces the link.
    WindowsMobileSync sync() { return WindowsMobileSync(*dm, *link); }

    // Finds the contact in the list, then loads it by id, so that a test can change the full
    // record and save it back. Returns the first match; without one the test fails but goes on
    // with an empty contact.
    TLinkman contactByName(const QString &name)
    {
        TDynLinkman list;
        dm->GetLinkmans(list, QString(), 1, true);
        for (const TLinkman &contact : list) {
            if (contact.Name == name) {
                TLinkman full;
                dm->GetLinkman(full, contact.LinkmanID);
                return full;
            }
        }
        ADD_FAILURE() << "no contact " << qPrintable(name);
        return TLinkman();
    }

    int contactCount()
    {
        TDynLinkman list;
        dm->GetLinkmans(list, QString(), 1, true);
        return int(list.size());
    }

    // Lists work tasks only. Delegated tasks need the third argument true, as in mapRows().
    TDynTask allTasks()
    {
        TDynTask list;
        dm->GetTasks(list, QString(), false, 0, 0, false, true);
        return list;
    }

    TDynCalendar allCalendars()
    {
        TDynCalendar list;
        dm->GetCalendars(list, QString(), 0, 0, false, true, true);
        return list;
    }
};

} // namespace

TEST_F(WindowsMobileSyncTest, NoDeviceChangesNothing)
{
    // Both sides hold something, so that data moved in either direction would show in the counts
    // below.
    addDeviceItem(Kind::Contact, {{"FileAs", "张伟"}});
    saveContact("李娜");
    saveTask("报告", 46000, 46001);
    link->service().setPresence(DeviceService::Presence::NoDevice);
    WindowsMobileSync run = sync();
    EXPECT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::NoDevice);
    EXPECT_EQ(run.message(), QStringLiteral("手机未连接"));
    EXPECT_EQ(run.uploadContacts(), WindowsMobileSync::Outcome::NoDevice);
    EXPECT_EQ(run.downloadTasks(), WindowsMobileSync::Outcome::NoDevice);
    EXPECT_EQ(run.uploadTasks(), WindowsMobileSync::Outcome::NoDevice);
    EXPECT_EQ(run.message(), QStringLiteral("手机未连接"));
    EXPECT_EQ(contactCount(), 1);
    EXPECT_EQ(allTasks().size(), 1);
    EXPECT_EQ(mapRows(), 0);
    EXPECT_EQ(deviceItems(Kind::Contact).size(), 1);
    EXPECT_EQ(deviceItems(Kind::Task).size(), 0);
}

TEST_F(WindowsMobileSyncTest, DownloadsContactsIntoGroups)
{
    addDeviceItem(Kind::Contact, {{"FirstName", "张"}, {"LastName", "伟"}, {"FileAs", "张伟"},
                                  {"Categories", "客户, 朋友"}, {"Birthday", day(1985, 3, 12)},
                                  {"Anniversary", "949998.000000"}, {"HomeAddressCountry", "浙江"},
                                  {"Body", "周三联系"}});
    addDeviceItem(Kind::Contact, {{"FirstName", "李"}, {"LastName", "娜"}, {"FileAs", "李娜"}});
    std::vector<int> steps;
    WindowsMobileSync run = sync();
    run.setProgress([&](int percent) { steps.push_back(percent); });
    ASSERT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Done);
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n新增2人脉，更新0人脉"));
    // Progress is reported just once, at 0, for these two contacts.
    EXPECT_EQ(steps, (std::vector<int>{0}));

    TLinkman zhang = contactByName("张伟");
    EXPECT_EQ(zhang.DisplayName, QStringLiteral("张伟"));
    // The device separates its categories with commas; the account keeps one group per line, each
    // ended by a line break.
    EXPECT_EQ(zhang.TypeName, QStringLiteral("客户\r\n朋友\r\n"));
    EXPECT_EQ(DateTimeUtils::toDate(zhang.Birthday), QDate(1985, 3, 12));
    EXPECT_EQ(zhang.HomeProvince, QStringLiteral("浙江"));
    EXPECT_EQ(zhang.Content, QStringLiteral("周三联系"));
    TLinkmanType group;
    // TypeID holds the group ids in the same line-by-line form, so section 0 is the id of the
    // first group, 客户.
    dm->GetLinkmanType(group, zhang.TypeID.section("\r\n", 0, 0));
    EXPECT_EQ(group.TypeName, QStringLiteral("客户"));
    const TLinkman li = contactByName("李娜");
    // A contact without categories goes into the fixed group for synchronised contacts.
    EXPECT_EQ(li.TypeID, QStringLiteral("{D8A5AAE3-1594-4DF2-84F5-0A92DBFDF3C6}"));
    EXPECT_EQ(li.TypeName, QStringLiteral("手机同步人脉"));

    // Moved to a group of its own here: the next download updates it there.
    zhang.TypeID = li.TypeID;
    zhang.TypeName = QStringLiteral("手机同步人脉");
    QString error;
    ASSERT_TRUE(dm->SaveLinkman(zhang, error));
    ASSERT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Done);
    // Both contacts count as updated, although 李娜 has not changed on either side.
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n新增0人脉，更新2人脉"));
    // The device still says 客户 and 朋友: an update leaves the group chosen in the account alone.
    EXPECT_EQ(contactByName("张伟").TypeName, QStringLiteral("手机同步人脉"));
    EXPECT_EQ(contactCount(), 2);
}

TEST_F(WindowsMobileSyncTest, DownloadsTasksAndCalendarItems)
{
    // The clock decides the status of the calendar items below: at 10:00 on the 18th, the meeting
    // of the 17th is over and the one of the 19th is still to come.
    Clock::setNow(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    addDeviceItem(Kind::Task, {{"subject", "季度报告"}, {"category", "工作,家庭"}, {"startdate", day(2026, 12, 14)},
                               {"duedate", day(2026, 12, 21)}, {"complete", "0"}});
    // No category and no dates: this task shows where unfiled items go.
    addDeviceItem(Kind::Task, {{"subject", "停车费"}, {"complete", "-1"}});
    addDeviceItem(Kind::Calendar, {{"subject", "昨天的会"}, {"start", day(2026, 12, 17, 0.375)},
                                   {"end", day(2026, 12, 17, 0.4375)}});
    addDeviceItem(Kind::Calendar, {{"subject", "明天的会"}, {"location", "三楼"}, {"start", day(2026, 12, 19, 0.375)},
                                   {"end", day(2026, 12, 19, 0.4375)}});
    WindowsMobileSync run = sync();
    ASSERT_EQ(run.downloadTasks(), WindowsMobileSync::Outcome::Done);
    // One download of tasks brings the calendar items too, and the message counts the two kinds
    // apart.
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n新增2任务，更新0任务\n\n新增2日程，更新0日程"));

    const TDynTask tasks = allTasks();
    ASSERT_EQ(tasks.size(), 2);
    for (const TTask &task : tasks) {
        if (task.Title == QStringLiteral("季度报告")) {
            // A task belongs to one project, so only the first of 工作,家庭 is used.
            EXPECT_EQ(task.ProjectName, QStringLiteral("工作"));
            EXPECT_EQ(DateTimeUtils::toDate(task.BeginDT), QDate(2026, 12, 14));
            EXPECT_EQ(DateTimeUtils::toDate(task.EndDT), QDate(2026, 12, 21));
            EXPECT_EQ(task.Status, 1);
            // An open task comes in at 1 percent, a finished one at 100.
            EXPECT_EQ(task.CompletePercent, 1);
        } else {
            EXPECT_EQ(task.ProjectID, QStringLiteral("{559F42D6-665C-4298-A39F-AC6A084153BF}"));
            EXPECT_EQ(task.Status, 4);
            EXPECT_EQ(task.CompletePercent, 100);
        }
    }
    for (const TCalendar &item : allCalendars()) {
        if (item.Title == QStringLiteral("昨天的会")) {
            // The device gave no completion for this item; it is finished because its end, 10:30
            // on the 17th, lies before the clock.
            EXPECT_EQ(item.Status, 4);
            EXPECT_EQ(item.CompletePercent, 100);
        } else {
            EXPECT_EQ(item.Status, 1);
            EXPECT_EQ(item.Environment, QStringLiteral("三楼"));
        }
    }
    // Filed elsewhere here: the next download updates it where it is.
    for (TTask task : tasks) {
        if (task.Title != QStringLiteral("季度报告"))
            continue;
        TTask full;
        // The full record is loaded before saving, rather than saving the entry from the list.
        dm->GetTask(full, task.TaskID);
        full.ProjectID = QStringLiteral("{559F42D6-665C-4298-A39F-AC6A084153BF}");
        full.ProjectName = QStringLiteral("手机同步项目");
        QString error;
        ASSERT_TRUE(dm->SaveTask(full, error)) << qPrintable(error);
    }
    ASSERT_EQ(run.downloadTasks(), WindowsMobileSync::Outcome::Done);
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n新增0任务，更新2任务\n\n新增0日程，更新2日程"));
    ASSERT_EQ(allTasks().size(), 2);
    // The second task was in this project from the start. The first stays there only if the update
    // ignores the device's category 工作.
    for (const TTask &task : allTasks())
        EXPECT_EQ(task.ProjectName, QStringLiteral("手机同步项目")) << qPrintable(task.Title);
}

// A device that fails in the middle of a download leaves the account as it was.
TEST_F(WindowsMobileSyncTest, AFailedDownloadStoresNothing)
{
    addDeviceItem(Kind::Task, {{"subject", "甲"}});
    addDeviceItem(Kind::Calendar, {{"subject", "乙"}});
    // The tasks come; the calendar items do not.
    link->failAfterExports(1);
    WindowsMobileSync run = sync();
    EXPECT_EQ(run.downloadTasks(), WindowsMobileSync::Outcome::Failed);
    EXPECT_EQ(run.message(), QStringLiteral("获得手机信息出错，请确认手机接入是否正确"));
    EXPECT_TRUE(allTasks().isEmpty());
    // A transaction left open here would swallow whatever the user saves next.
    EXPECT_FALSE(dm->InTransaction());
    link->failAfterExports(-1);
    // The same run object must be usable again after a failure; -1 lifts the limit.
    ASSERT_EQ(run.downloadTasks(), WindowsMobileSync::Outcome::Done);
    EXPECT_EQ(allTasks().size(), 1);
    EXPECT_EQ(allCalendars().size(), 1);
}

// A store the device cannot open is a failure, not an empty device.
TEST_F(WindowsMobileSyncTest, ADeviceWithoutItsStoreIsAnError)
{
    // The device itself is still present, so the outcome must be Failed and not NoDevice.
    QFile::remove(DeviceStore::storePath(deviceFolder));
    WindowsMobileSync run = sync();
    EXPECT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Failed);
    EXPECT_EQ(run.message(), QStringLiteral("获得手机信息出错，请确认手机接入是否正确"));
}

TEST_F(WindowsMobileSyncTest, UploadsContactsAndEditsThemNextTime)
{
    saveContact("张伟", "客户\r\n");
    saveContact("李娜");
    WindowsMobileSync run = sync();
    ASSERT_EQ(run.uploadContacts(), WindowsMobileSync::Outcome::Done);
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n发送2人脉，失败0人脉"));
    QList<DeviceStore::Item> items = deviceItems(Kind::Contact);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(mapRows(), 2);

    ASSERT_EQ(run.uploadContacts(), WindowsMobileSync::Outcome::Done);
    // The second upload finds both contacts in the map and edits them, so the device still holds
    // two.
    EXPECT_EQ(deviceItems(Kind::Contact).size(), 2);

    // Deleted on the device: not sent again unless asked to re-create.
    ASSERT_TRUE(store.remove(items.first().oid));
    ASSERT_EQ(run.uploadContacts(), WindowsMobileSync::Outcome::Done);
    // The contact missing on the device counts as failed, yet the run as a whole is Done.
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n发送1人脉，失败1人脉"));
    EXPECT_EQ(deviceItems(Kind::Contact).size(), 1);
    run.setRecreate(true);
    ASSERT_EQ(run.uploadContacts(), WindowsMobileSync::Outcome::Done);
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n发送2人脉，失败0人脉"));
    items = deviceItems(Kind::Contact);
    ASSERT_EQ(items.size(), 2);
    // The first two contacts took the lower ids, so the re-created one must have a new id and
    // cannot have taken over the deleted one.
    EXPECT_GT(items.last().oid, 2);
    // The map follows the new device id: the next run edits, adds nothing.
    run.setRecreate(false);
    // If the map still held the deleted id, this edit would fail and the message would again count
    // one failure.
    ASSERT_EQ(run.uploadContacts(), WindowsMobileSync::Outcome::Done);
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n发送2人脉，失败0人脉"));
    EXPECT_EQ(deviceItems(Kind::Contact).size(), 2);
    EXPECT_EQ(mapRows(), 2);
}

// Whatever the device took is mapped at once: a rerun after a break sends no duplicates.
TEST_F(WindowsMobileSyncTest, AnUploadBrokenOffHalfWayLeavesNoDuplicates)
{
    for (const char *title : {"一", "二", "三", "四"})
        saveTask(QString::fromUtf8(title), 46000, 46001);
    // Two tasks go through, then the device is gone.
    link->failAfterExports(2);
    WindowsMobileSync run = sync();
    EXPECT_EQ(run.uploadTasks(), WindowsMobileSync::Outcome::Failed);
    EXPECT_EQ(run.message(), QStringLiteral("获得手机信息出错，请确认手机接入是否正确"));
    EXPECT_EQ(deviceItems(Kind::Task).size(), 2);
    // The two tasks the device took keep their map rows although the run failed. Rolling them back
    // would make the next run add those tasks a second time.
    EXPECT_EQ(mapRows(), 2);
    EXPECT_FALSE(dm->InTransaction());

    link->failAfterExports(-1);
    ASSERT_EQ(run.uploadTasks(), WindowsMobileSync::Outcome::Done);
    // Sent counts edits as well as additions: two of each here, leaving four tasks on the device
    // and not six.
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n发送4任务，0日程，失败0项"));
    EXPECT_EQ(deviceItems(Kind::Task).size(), 4);
    EXPECT_EQ(mapRows(), 4);
}

TEST_F(WindowsMobileSyncTest, UploadFilter)
{
    Clock::setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0))); // a Wednesday
    const TDateTime lastMonth = DateTimeUtils::encodeDate(2026, 11, 10);
    // The 15th is the day before the clock's date and in the same week. The 2nd is in the same
    // month but an earlier week, which tells the week filter from the month filter.
    const TDateTime thisWeek = DateTimeUtils::encodeDate(2026, 12, 15);
    const TDateTime earlyThisMonth = DateTimeUtils::encodeDate(2026, 12, 2);

    struct Case
    {
        const char *name;
        MobileUploadFilter filter;
        QStringList subjects;
    };
    // Open goes by status and not by date, so last month's meeting is included. ThisMonth goes by
    // date and takes the finished task of the 2nd as well.
    const Case cases[] = {
        {"待处理事务", MobileUploadFilter::Open, {"本周进行", "本周会议", "上月会议"}},
        {"本周处理的事务", MobileUploadFilter::ThisWeek, {"本周进行", "本周会议"}},
        {"本月处理的事务", MobileUploadFilter::ThisMonth, {"本周进行", "本月初完成", "本周会议"}},
        {"全部事务", MobileUploadFilter::All, {"上月完成", "本周进行", "本月初完成", "本周会议", "上月会议"}},
    };
    int number = 0;
    for (const Case &c : cases) {
        // A fresh account and device for every case.
        const QString name = QStringLiteral("case%1").arg(++number);
        // Items sent in an earlier case would stay on the device and in the map, and would spoil
        // the comparison.
        openFreshAccount(name);
        freshDevice(name);
        saveTask("上月完成", lastMonth, lastMonth + 1, 4);
        saveTask("本周进行", thisWeek, thisWeek + 1, 1);
        // A delegated task, which goes up among the device's ordinary tasks.
        saveTask("本月初完成", earlyThisMonth, earlyThisMonth + 1, 4, true);
        saveCalendar("本周会议", thisWeek + 0.4, thisWeek + 0.45);
        saveCalendar("上月会议", lastMonth + 0.4, lastMonth + 0.45);

        WindowsMobileSync run = sync();
        run.setUploadFilter(c.filter);
        ASSERT_EQ(run.uploadTasks(), WindowsMobileSync::Outcome::Done) << c.name;
        QStringList sent;
        for (const Kind kind : {Kind::Task, Kind::Calendar}) {
            for (const DeviceStore::Item &item : deviceItems(kind))
                sent << item.properties.value("subject");
        }
        QStringList expected = c.subjects;
        // Both lists are sorted because the order of sending is not what is tested.
        expected.sort();
        sent.sort();
        EXPECT_EQ(sent, expected) << c.name;
    }
}

TEST_F(WindowsMobileSyncTest, PutsTheDeviceLibraryOnTheDeviceFirst)
{
    // The fixture wrote this file as libQuorrin.so: paths on the device do not depend on case,
    // here or in the read below.
    QFile::remove(link->service().files().hostPath("\\windows\\libquorrin.so"));
    addDeviceItem(Kind::Contact, {{"FileAs", "张伟"}});
    WindowsMobileSync run = sync();
    // Without the library the device answers nothing.
    run.setDeviceLibrary(QDir(currentTestHome()).filePath("missing/libQuorrin.so"));
    EXPECT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Failed);

    const QString library = QDir(currentTestHome()).filePath("libQuorrin.so");
    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("device library");
    // Closed before the run so that the content is on disk when the run copies the file.
    file.close();
    run.setDeviceLibrary(library);
    ASSERT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Done);
    EXPECT_EQ(link->service().files().read("\\Windows\\libQuorrin.so"), QByteArray("device library"));
    EXPECT_EQ(contactCount(), 1);
}

// The device is asked off this thread while its event loop runs, and nothing
// that happens in that loop falls into the download's transaction.
TEST_F(WindowsMobileSyncTest, ADownloadWaitsForTheDeviceWithNoTransactionOpen)
{
    addDeviceItem(Kind::Contact, {{"FirstName", "张伟"}, {"FileAs", "张伟"}});
    addDeviceItem(Kind::Task, {{"subject", "甲"}});
    addDeviceItem(Kind::Calendar, {{"subject", "乙"}});
    int loops = 0;
    int loopsInTransaction = 0;
    // This function runs on the application's thread while the device call is held, which is the
    // moment when a timer or a user action could write to the account.
    LoopWatchingLink watching(*link, [&] {
        ++loops;
        loopsInTransaction += dm->InTransaction() ? 1 : 0;
    });
    WindowsMobileSync run(*dm, watching);
    run.setProgress([&](int) { EXPECT_FALSE(dm->InTransaction()); });
    ASSERT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Done);
    ASSERT_EQ(run.downloadTasks(), WindowsMobileSync::Outcome::Done);
    // Link test, library copy and the reads, each with the loop run while it waited.
    EXPECT_GE(watching.calls, 5);
    // The loop must have turned once for every call, so no wait was cut short.
    EXPECT_EQ(loops, watching.calls);
    EXPECT_EQ(loopsInTransaction, 0);
    EXPECT_EQ(watching.callsOnTheGuiThread, 0);
    EXPECT_EQ(watching.stalledCalls, 0);
    EXPECT_EQ(allTasks().size(), 1);
    EXPECT_EQ(allCalendars().size(), 1);
}

// A contact saved while the device is read stays, though the download fails.
TEST_F(WindowsMobileSyncTest, WhatIsSavedMeanwhileStaysWhenTheDownloadFails)
{
    addDeviceItem(Kind::Task, {{"subject", "甲"}});
    addDeviceItem(Kind::Calendar, {{"subject", "乙"}});
    link->failAfterExports(1);
    bool saved = false;
    LoopWatchingLink watching(*link, [&] {
        // The loop turns during several calls, but the contact is to be saved only once.
        if (saved)
            return;
        saved = true;
        saveContact(QStringLiteral("热键记下的人"));
    });
    WindowsMobileSync run(*dm, watching);
    EXPECT_EQ(run.downloadTasks(), WindowsMobileSync::Outcome::Failed);
    EXPECT_TRUE(allTasks().isEmpty());
    // Had the run opened its transaction before asking the device, undoing the failed download
    // would have removed this contact too.
    EXPECT_EQ(contactCount(), 1);
}

TEST_F(WindowsMobileSyncTest, ADeviceThatNeverAnswersCanBeCancelledOrTimesOut)
{
    addDeviceItem(Kind::Contact, {{"FileAs", "张伟"}});
    {
        // Declared before the run, so the link is still alive when the run is destroyed.
        SilentLink silent(*link);
        WindowsMobileSync run(*dm, silent);
        // The cancel comes from the event loop while the call is blocked. Only abort() on the link
        // releases that call.
        silent.onWaiting = [&] { run.cancel(); };
        EXPECT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Cancelled);
        EXPECT_EQ(run.message(), QStringLiteral("同步已取消"));
    }
    {
        SilentLink silent(*link);
        WindowsMobileSync run(*dm, silent);
        // Nobody cancels here, so the time limit has to end the run. It gives the general error
        // message, not the one for a cancelled run.
        run.setCallTimeLimit(20);
        EXPECT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Failed);
        EXPECT_EQ(run.message(), QStringLiteral("获得手机信息出错，请确认手机接入是否正确"));
    }
    {
        // A call that keeps the run waiting says so, and says when it is over.
        SilentLink silent(*link);
        WindowsMobileSync run(*dm, silent);
        QList<bool> waits;
        run.setWaiting(
            [&](bool waiting) {
                EXPECT_FALSE(dm->InTransaction());
                waits << waiting;
                // Cancel only on the opening notice; the closing one arrives through this same
                // function.
                if (waiting)
                    run.cancel();
            },
            0);
        EXPECT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Cancelled);
        ASSERT_FALSE(waits.isEmpty());
        // Every start of a wait needs its end, also when the run is cancelled, or a display tied
        // to these notices would stay up.
        EXPECT_EQ(waits.count(true), waits.count(false));
        EXPECT_FALSE(waits.last());
    }
    EXPECT_EQ(contactCount(), 0);
    EXPECT_FALSE(dm->InTransaction());
}

// A delegated task deleted here and made again from the device is a work task
// now: its map row says so, and the next upload edits the device's task.
TEST_F(WindowsMobileSyncTest, ARecreatedItemIsMappedWithItsNewKind)
{
    // The last argument makes it a delegated task, so the first upload maps it under kConsignTask.
    const QString delegated = saveTask(QStringLiteral("委托出去的事"), 46000, 46001, 1, true);
    WindowsMobileSync run = sync();
    ASSERT_EQ(run.uploadTasks(), WindowsMobileSync::Outcome::Done);
    ASSERT_EQ(deviceItems(Kind::Task).size(), 1);
    QString error;
    ASSERT_TRUE(dm->DeleteTask(delegated, error)) << qPrintable(error);

    // The device still has the task, and re-creating lets the download bring it back as a new one.
    run.setRecreate(true);
    ASSERT_EQ(run.downloadTasks(), WindowsMobileSync::Outcome::Done);
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n新增1任务，更新0任务\n\n新增0日程，更新0日程"));
    const TDynTask tasks = allTasks();
    ASSERT_EQ(tasks.size(), 1);
    QString oid;
    quint8 wmType = 0;
    // Same device id, new account id and new kind. The lookup under the old kind must fail, or the
    // item would have two rows.
    EXPECT_TRUE(dm->GetWMOidID(tasks.first().TaskID, JovType::kTask, oid, wmType));
    EXPECT_EQ(oid, QString::number(deviceItems(Kind::Task).first().oid));
    EXPECT_FALSE(dm->GetWMOidID(tasks.first().TaskID, JovType::kConsignTask, oid, wmType));

    run.setRecreate(false);
    ASSERT_EQ(run.uploadTasks(), WindowsMobileSync::Outcome::Done);
    // Still one task: the upload found the row under the new kind and edited instead of adding.
    EXPECT_EQ(deviceItems(Kind::Task).size(), 1);
    EXPECT_EQ(mapRows(), 1);
}

// A work task handed over to another keeps its map row, under its new kind.
TEST_F(WindowsMobileSyncTest, ATaskThatChangesKindStaysMapped)
{
    const QString task = saveTask(QStringLiteral("交给小王"), 46000, 46001);
    WindowsMobileSync run = sync();
    ASSERT_EQ(run.uploadTasks(), WindowsMobileSync::Outcome::Done);
    QString error;
    // The task keeps its id and only changes kind, so a lookup under the new kind alone would miss
    // a row still filed under the old one, and the upload would add a duplicate.
    ASSERT_TRUE(dm->SetTaskConsign(task, true, error)) << qPrintable(error);
    ASSERT_EQ(run.uploadTasks(), WindowsMobileSync::Outcome::Done);
    EXPECT_EQ(deviceItems(Kind::Task).size(), 1);
    QString oid;
    quint8 wmType = 0;
    EXPECT_TRUE(dm->GetWMOidID(task, JovType::kConsignTask, oid, wmType));
    EXPECT_FALSE(dm->GetWMOidID(task, JovType::kTask, oid, wmType));
}
