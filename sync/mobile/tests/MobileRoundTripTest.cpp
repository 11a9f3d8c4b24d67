// Up to the device, then down again with nothing changed there: every field
// of every item is what it was.
#include "Clock.h"
#include "DeviceRecordText.h"
#include "MobileSyncFixture.h"
#include "WindowsMobileSync.h"

#include <QFile>

#include <gtest/gtest.h>

using Kind = DeviceStore::Kind;

namespace {

// An empty path and a file that can't be opened both give an empty array, so two contents that are
// both missing compare as equal.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return path.isEmpty() || !file.open(QIODevice::ReadOnly) ? QByteArray() : file.readAll();
}

// Works only where before, after and label are in scope. EXPECT rather than ASSERT lets the
// comparison run on, so one failing run names all the fields that differ and not just the first.
#define SAME(field) EXPECT_EQ(before.field, after.field) << label << ": " #field

// Every field but the time of the last save.
void expectSameContact(const TLinkman &before, const TLinkman &after, const std::string &label)
{
    SAME(LinkmanID); SAME(TypeID); SAME(TypeName); SAME(Name); SAME(DisplayName); SAME(Sex); SAME(NativePlace);
    SAME(StrongSuit); SAME(InterestLove); SAME(Birthday); SAME(IsCnBirthday); SAME(BirthdayRemind); SAME(ImportDay);
    SAME(NickName); SAME(Constellation); SAME(ShengXiao); SAME(Folk); SAME(BloodType); SAME(Politics);
    SAME(TechnicalPost); SAME(Degree); SAME(Speciality); SAME(GraduateSchool); SAME(CertificateName);
    SAME(CertificateNumber); SAME(PersonWeb); SAME(RememberContent); SAME(InternetName); SAME(QQ); SAME(Skype);
    SAME(MSN); SAME(PersonEmail); SAME(CompanyEmail); SAME(OtherEmail); SAME(Content); SAME(PictureExt);
    SAME(Picture); SAME(CompanyName); SAME(DepartName); SAME(HeadShip); SAME(AssistantName); SAME(AssistantPhone);
    SAME(HomeCountry); SAME(HomeProvince); SAME(HomeCity); SAME(HomeCounty); SAME(HomePostCode); SAME(HomeAddress);
    SAME(CompanyKind); SAME(CompanyIndustry); SAME(CompanyOperation); SAME(CompanyBankName);
    SAME(CompanyBankNumber); SAME(CompanyScotNumber); SAME(CompanyCountry); SAME(CompanyProvince);
    SAME(CompanyCity); SAME(CompanyCounty); SAME(CompanyPostCode); SAME(CompanyAddress); SAME(CompanyWeb);
    SAME(LinkmanCircleID); SAME(LinkmanCircleName); SAME(RemindType); SAME(RemindID); SAME(Star); SAME(LabelTag);
    SAME(BusinessPhone); SAME(CompanyPhone); SAME(BusinessPhone2); SAME(CompanyFax); SAME(HomePhone);
    SAME(HomePhone2); SAME(HomeFax); SAME(OtherPhone); SAME(MainPhone); SAME(MobilePhone); SAME(PagerNumber);
    SAME(CarPhone); SAME(RadioPhone); SAME(OtherFax); SAME(Telex); SAME(User1); SAME(User2); SAME(User3);
    SAME(User4); SAME(DeleteFlag); SAME(CreateDT); SAME(NextConnectDT);
    // The field holds the path of a file, so the bytes are compared: a copy under another path
    // passes, changed content does not.
    EXPECT_EQ(fileBytes(before.FormatContent), fileBytes(after.FormatContent)) << label << ": FormatContent";
}

// Compares the fields tasks and calendar items share, then those of the one type. Like the contact
// comparison it needs fresh reads from the data interface on both sides.
template <typename Item>
void expectSameItem(const Item &before, const Item &after, const std::string &label)
{
    SAME(ParentID); SAME(ProjectID); SAME(ProjectName); SAME(BeginDT); SAME(IntendDT); SAME(EndDT); SAME(Status);
    SAME(CompletePercent); SAME(Environment); SAME(Energy); SAME(DegreeLevel); SAME(LabelTag); SAME(Title);
    SAME(Content); SAME(LinkmanID); SAME(LinkmanName); SAME(RemindType); SAME(RemindID); SAME(DeleteFlag);
    EXPECT_EQ(fileBytes(before.FormatContent), fileBytes(after.FormatContent)) << label << ": FormatContent";
    // The branch not taken is discarded at compile time, so TTask need not have CalendarID nor
    // TCalendar have TaskID. A plain if would not compile for either.
    if constexpr (std::is_same_v<Item, TTask>) {
        SAME(TaskID); SAME(IsConsign);
    } else {
        SAME(CalendarID); SAME(EventType); SAME(RecurrenceIndex); SAME(RecurrenceInfo);
    }
}

#undef SAME

// The year is fixed to 2026, the year the test clock is set to; at(12, 3) is midnight at the start
// of 3 December.
TDateTime at(int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0)
{
    return DateTimeUtils::encodeDateTime(2026, month, dayOfMonth, hour, minute, second);
}

class MobileRoundTripTest : public MobileSyncFixture
{
protected:
    void SetUp() override
    {
        MobileSyncFixture::SetUp();
        // Fixes now at Friday 18 December 2026, 10:00, so the dates below lie on known sides of
        // it: an item ending on 14 December is over, one on 20 December is still to come. With the
        // real clock that would shift from day to day.
        Clock::setNow(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    }

    // The run starts with the defaults, which are no re-creation and the filter All, so an upload
    // leaves out nothing but deleted items.
    WindowsMobileSync sync() { return WindowsMobileSync(*dm, *link); }

    // No date the device keeps is its "no date" of 4501.
    void expectNoYear4501(Kind kind)
    {
        // Looks through all properties, not just those known to be dates. Comparing only the start
        // of the text catches the day number whatever time fraction follows it.
        for (const DeviceStore::Item &item : deviceItems(kind)) {
            for (auto it = item.properties.cbegin(); it != item.properties.cend(); ++it)
                EXPECT_FALSE(it.value().startsWith(QLatin1String("949998"))) << qPrintable(it.key());
        }
    }
};

} // namespace

// Saves four contacts, sends them up, fetches them again and compares them field by field. The
// upload has to come first, because the map rows it writes are what lets the download find the
// contacts already here instead of adding them a second time.
TEST_F(MobileRoundTripTest, ContactsComeBackAsTheyWent)
{
    struct Case
    {
        const char *label;
        std::function<void(TLinkman &)> fill;
    };
    // The cases differ in which name fields are filled: both names alike, a company with no name
    // set, a name with no display name set, and a display name that orders the parts differently.
    // A download that rebuilt one of these from another would show up as a difference.
    const Case cases[] = {
        {"中文名",
         [](TLinkman &c) {
             c.Name = QStringLiteral("张伟");
             c.DisplayName = QStringLiteral("张伟");
             c.Sex = 1;
             c.NickName = QStringLiteral("小张");
             c.Birthday = DateTimeUtils::encodeDate(1985, 3, 12);
             c.ImportDay = at(11, 2, 9, 30);
             c.CompanyName = QStringLiteral("华东科技");
             c.DepartName = QStringLiteral("销售部");
             c.HeadShip = QStringLiteral("经理");
             c.MobilePhone = QStringLiteral("13900001111");
             c.PersonEmail = QStringLiteral("zhang@example.com");
             c.HomeProvince = QStringLiteral("浙江");
             c.HomeCity = QStringLiteral("杭州");
             c.HomePostCode = QStringLiteral("310000");
             c.CompanyAddress = QStringLiteral("文三路 1 号");
             c.Content = QStringLiteral("周三联系");
         }},
        {"只有公司",
         [](TLinkman &c) {
             c.CompanyName = QStringLiteral("华东科技有限公司");
             c.BusinessPhone = QStringLiteral("0571-88880000");
         }},
        {"导入的人脉没有显示名",
         [](TLinkman &c) {
             c.Name = QStringLiteral("王芳");
             c.MobilePhone = QStringLiteral("13700003333");
         }},
        {"西文名",
         [](TLinkman &c) {
             c.Name = QStringLiteral("John Smith");
             c.DisplayName = QStringLiteral("Smith, John");
         }},
    };
    QStringList ids;
    QList<TLinkman> before;
    for (const Case &c : cases) {
        TLinkman contact;
        dm->InitLinkman(contact);
        c.fill(contact);
        QString error;
        ASSERT_TRUE(dm->SaveLinkman(contact, error)) << qPrintable(error);
        ids << contact.LinkmanID;
        // The baseline is read back after saving instead of using the filled struct, so whatever
        // saving itself fills in or changes doesn't count as a difference made by the sync.
        TLinkman stored;
        dm->GetLinkman(stored, contact.LinkmanID);
        before << stored;
    }

    WindowsMobileSync run = sync();
    ASSERT_EQ(run.uploadContacts(), WindowsMobileSync::Outcome::Done);
    ASSERT_EQ(deviceItems(Kind::Contact).size(), qsizetype(std::size(cases)));
    // Has to run before the download, while the device holds just what the upload wrote.
    expectNoYear4501(Kind::Contact);
    ASSERT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Done);
    // None new and four updated shows that all four were matched to their own contacts. Duplicates
    // would leave the originals untouched, and the comparison below alone would not notice them.
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n新增0人脉，更新4人脉"));
    // ids, before and cases were filled in the same order, so one index serves all three.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        TLinkman after;
        dm->GetLinkman(after, ids.at(i));
        expectSameContact(before.at(i), after, cases[i].label);
    }
}

// The same round trip for tasks and calendar items, which uploadTasks and downloadTasks handle
// together in one run.
TEST_F(MobileRoundTripTest, TasksAndCalendarItemsComeBackAsTheyWent)
{
    struct TaskCase
    {
        const char *label;
        bool consign;
        TDateTime begin;
        TDateTime end;
        qint8 status;
        quint8 percent;
    };
    const TDateTime none = DateTimeUtils::kNoDate;
    // The rows cover the status values 0 to 5, with partial percentages such as 40 and 30 that
    // must survive the trip as they are. Two rows lack an end or any date. Times with odd seconds
    // test precision: 08:15:45 is 29745 of 86400 seconds, about 0.34427 of a day, so a rounded
    // fraction would come back as another time.
    const TaskCase taskCases[] = {
        {"未开始 14:00-15:30", false, at(12, 14, 14), at(12, 14, 15, 30), 0, 0},
        {"没有完成时间", false, at(12, 15, 9), none, 1, 40},
        {"已完成", false, at(12, 1, 8, 15, 45), at(12, 2, 17, 59, 59), 4, 100},
        {"暂停", false, at(12, 3), at(12, 4), 2, 50},
        {"中止", false, at(12, 5), at(12, 6), 5, 30},
        {"委托, 等待", true, at(12, 16, 10, 5, 7), at(12, 19, 18), 3, 20},
        {"没有日期", false, none, none, 0, 0},
    };
    QList<TTask> tasksBefore;
    for (const TaskCase &c : taskCases) {
        TTask task;
        dm->InitTask(c.consign, task);
        // The label serves as the title too, so the item can be recognised on the device and in a
        // failure message.
        task.Title = QString::fromUtf8(c.label);
        task.BeginDT = c.begin;
        task.EndDT = c.end;
        task.Status = c.status;
        task.CompletePercent = c.percent;
        task.Content = QStringLiteral("备注：") + task.Title;
        task.Environment = QStringLiteral("办公室");
        QString error;
        ASSERT_TRUE(dm->SaveTask(task, error)) << qPrintable(error);
        TTask stored;
        dm->GetTask(stored, task.TaskID);
        tasksBefore << stored;
    }

    struct CalendarCase
    {
        const char *label;
        TDateTime begin;
        TDateTime end;
        int eventType;
        QByteArray recurrence;
    };
    // The first row ended before the test clock's now and must not come back changed for that
    // reason. The whole-day row runs from midnight to the next midnight. The weekly row starts on
    // 14 December 2026, a Monday, which agrees with its BYDAY=MO.
    const CalendarCase calendarCases[] = {
        {"已过去的会 14:00-15:30", at(12, 14, 14), at(12, 14, 15, 30), 0, {}},
        {"全天", at(12, 20), at(12, 21), 0, {}},
        {"每周例会", at(12, 14, 9), at(12, 14, 10), 1, "RRULE:FREQ=WEEKLY;BYDAY=MO"},
        {"没有结束", at(12, 22, 10), none, 0, {}},
        {"整秒", at(12, 23, 8, 15, 45), at(12, 23, 8, 16, 7), 0, {}},
    };
    QList<TCalendar> calendarsBefore;
    for (const CalendarCase &c : calendarCases) {
        TCalendar item;
        dm->InitCalendar(item);
        item.Title = QString::fromUtf8(c.label);
        item.BeginDT = c.begin;
        item.EndDT = c.end;
        item.EventType = c.eventType;
        // The rule is compared afterwards as raw bytes, together with EventType and
        // RecurrenceIndex, so it has to come back letter for letter.
        item.RecurrenceInfo = c.recurrence;
        item.Environment = QStringLiteral("三楼");
        QString error;
        ASSERT_TRUE(dm->SaveCalendar(item, error)) << qPrintable(error);
        TCalendar stored;
        dm->GetCalendar(stored, item.CalendarID);
        calendarsBefore << stored;
    }

    WindowsMobileSync run = sync();
    ASSERT_EQ(run.uploadTasks(), WindowsMobileSync::Outcome::Done);
    // Seven and five are the lengths of the two case tables; the failure count matters because the
    // message would otherwise hide an item the device refused.
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n发送7任务，5日程，失败0项"));
    // The rows with no end or no dates are the ones that could leave such a date on the device, so
    // this is checked right after the upload.
    expectNoYear4501(Kind::Task);
    expectNoYear4501(Kind::Calendar);
    ASSERT_EQ(run.downloadTasks(), WindowsMobileSync::Outcome::Done);
    EXPECT_EQ(run.message(), QStringLiteral("手机数据同步完成！\n\n新增0任务，更新7任务\n\n新增0日程，更新5日程"));
    for (qsizetype i = 0; i < tasksBefore.size(); ++i) {
        TTask after;
        dm->GetTask(after, tasksBefore.at(i).TaskID);
        expectSameItem(tasksBefore.at(i), after, taskCases[i].label);
    }
    for (qsizetype i = 0; i < calendarsBefore.size(); ++i) {
        TCalendar after;
        dm->GetCalendar(after, calendarsBefore.at(i).CalendarID);
        expectSameItem(calendarsBefore.at(i), after, calendarCases[i].label);
    }
    // And again: nothing was added on either side.
    ASSERT_EQ(run.uploadTasks(), WindowsMobileSync::Outcome::Done);
    // A second upload has to edit the items the map already knows. If it added them again, the
    // device would hold 14 tasks and 10 calendar items.
    EXPECT_EQ(deviceItems(Kind::Task).size(), 7);
    EXPECT_EQ(deviceItems(Kind::Calendar).size(), 5);
    // One map row for each item: 7 tasks and 5 calendar items make 12.
    EXPECT_EQ(mapRows(), 12);
}

// What the device did change still comes down.
TEST_F(MobileRoundTripTest, ChangesOnTheDeviceComeDown)
{
    // The task starts out with no end date, so the end found after the download can only have come
    // from the device.
    TTask task;
    dm->InitTask(false, task);
    task.Title = QStringLiteral("季度报告");
    task.BeginDT = at(12, 14, 9);
    task.EndDT = DateTimeUtils::kNoDate;
    QString error;
    ASSERT_TRUE(dm->SaveTask(task, error));
    TCalendar item;
    dm->InitCalendar(item);
    item.Title = QStringLiteral("例会");
    item.BeginDT = at(12, 14, 14);
    item.EndDT = at(12, 14, 15, 30);
    ASSERT_TRUE(dm->SaveCalendar(item, error));
    WindowsMobileSync run = sync();
    ASSERT_EQ(run.uploadTasks(), WindowsMobileSync::Outcome::Done);

    // The device holds one item of each kind here, so the first is the one just sent.
    const qint32 taskOid = deviceItems(Kind::Task).first().oid;
    const qint32 itemOid = deviceItems(Kind::Calendar).first().oid;
    // Changes the stored item directly, as a user of the device would. The fraction 0.75 of a day
    // is 18:00, the end expected below; "complete" is switched on with "-1" and off with "0".
    ASSERT_TRUE(store.update(Kind::Task, taskOid,
                             {{"complete", "-1"}, {"duedate", day(2026, 12, 20, 0.75)}, {"body", "已交"}}));
    // 0.6875 of a day is 16.5 hours, so the end moves from 15:30 to 16:30.
    ASSERT_TRUE(store.update(Kind::Calendar, itemOid, {{"end", day(2026, 12, 14, 0.6875)}}));
    // Read after the upload and before the download, so the status comparison below covers only
    // what the download did.
    TCalendar itemBefore;
    dm->GetCalendar(itemBefore, item.CalendarID);
    ASSERT_EQ(run.downloadTasks(), WindowsMobileSync::Outcome::Done);

    TTask taskAfter;
    dm->GetTask(taskAfter, task.TaskID);
    // The device's complete mark alone has to set both the status to 4 and the percentage to 100;
    // no percentage was changed on the device.
    EXPECT_EQ(taskAfter.Status, 4);
    EXPECT_EQ(taskAfter.CompletePercent, 100);
    EXPECT_EQ(taskAfter.EndDT, at(12, 20, 18));
    EXPECT_EQ(taskAfter.Content, QStringLiteral("已交"));
    TCalendar itemAfter;
    dm->GetCalendar(itemAfter, item.CalendarID);
    EXPECT_EQ(itemAfter.EndDT, at(12, 14, 16, 30));
    // A calendar item of this account keeps its own status, ended or not.
    EXPECT_EQ(itemAfter.Status, itemBefore.Status);
    EXPECT_EQ(itemAfter.CompletePercent, itemBefore.CompletePercent);

    // Taken back on the device: in progress here, off the hundred.
    ASSERT_TRUE(store.update(Kind::Task, taskOid, {{"complete", "0"}}));
    ASSERT_EQ(run.downloadTasks(), WindowsMobileSync::Outcome::Done);
    dm->GetTask(taskAfter, task.TaskID);
    // The earlier download left the task at 4 and 100. Clearing the mark has to undo both, since a
    // task in progress at 100 percent would contradict itself.
    EXPECT_EQ(taskAfter.Status, 1);
    EXPECT_EQ(taskAfter.CompletePercent, 99);
}

// Covers three sources of a name: only FileAs, the name parts, and a contact of this account whose
// part was emptied on the device. None of them may end up nameless.
TEST_F(MobileRoundTripTest, NamesTheDeviceNeverHadAreNotLost)
{
    // Made on the device with no more than what it is filed as.
    addDeviceItem(Kind::Contact, {{"FileAs", "陈强"}, {"MobileTelephonenumber", "13700003333"}});
    // Made on the device with name parts.
    addDeviceItem(Kind::Contact, {{"FirstName", "李"}, {"LastName", "娜"}, {"FileAs", "李娜"}});
    // Saved after the two device items were added, so the upload puts it behind them; the call to
    // last() further down relies on that order.
    const QString zhang = saveContact(QStringLiteral("张伟"));
    WindowsMobileSync run = sync();
    ASSERT_EQ(run.uploadContacts(), WindowsMobileSync::Outcome::Done);
    // The device loses the name parts of the one from here.
    const qint32 zhangOid = deviceItems(Kind::Contact).last().oid;
    // The upload puts a whole name into FirstName, so emptying that takes away the name parts this
    // contact had on the device.
    ASSERT_TRUE(store.update(Kind::Contact, zhangOid, {{"FirstName", ""}}));
    ASSERT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Done);

    TDynLinkman list;
    dm->GetLinkmans(list, QString(), 1, true);
    QStringList names;
    for (const TLinkman &contact : list)
        names << contact.Name;
    // Sorted because the order of the list isn't under test. QStringList sorts by character code,
    // which gives the order written in the expected list.
    names.sort();
    EXPECT_EQ(names, (QStringList{"张伟", "李娜", "陈强"}));
}

// Down from the device, then up with nothing changed here: the device keeps
// the name parts it had; a name changed here goes up whole.
TEST_F(MobileRoundTripTest, TheDeviceKeepsItsNameParts)
{
    // The parts are joined as first name, then last name, with no space, so these two arrive here
    // as 娜李 and 强陈, unlike their FileAs.
    const qint32 li = addDeviceItem(Kind::Contact, {{"FirstName", "娜"}, {"LastName", "李"}, {"FileAs", "李娜"}});
    const qint32 chen = addDeviceItem(Kind::Contact, {{"FirstName", "强"}, {"LastName", "陈"}, {"FileAs", "陈强"}});
    WindowsMobileSync run = sync();
    ASSERT_EQ(run.downloadContacts(), WindowsMobileSync::Outcome::Done);
    TDynLinkman list;
    dm->GetLinkmans(list, QString(), 1, true);
    for (const TLinkman &listed : list) {
        // Picks the contact by its joined name and corrects it. If no contact had that name,
        // nothing would be saved and the check for 陈强 below would fail.
        if (listed.Name != QStringLiteral("强陈"))
            continue;
        TLinkman contact;
        dm->GetLinkman(contact, listed.LinkmanID);
        contact.Name = QStringLiteral("陈强");
        QString error;
        ASSERT_TRUE(dm->SaveLinkman(contact, error));
    }
    ASSERT_EQ(run.uploadContacts(), WindowsMobileSync::Outcome::Done);
    const auto liAfter = store.find(Kind::Contact, li);
    ASSERT_TRUE(liAfter);
    // The upload went through with the joined name 娜李 unchanged here, so the parts must still be
    // split as they were and not replaced by the joined text.
    EXPECT_EQ(liAfter->value("FirstName"), QStringLiteral("娜"));
    EXPECT_EQ(liAfter->value("LastName"), QStringLiteral("李"));
    const auto chenAfter = store.find(Kind::Contact, chen);
    ASSERT_TRUE(chenAfter);
    EXPECT_EQ(chenAfter->value("FirstName"), QStringLiteral("陈强"));
    // The last name has to be emptied when the whole name goes into FirstName. If 陈 stayed there,
    // the next download would join the two into 陈强陈.
    EXPECT_EQ(chenAfter->value("LastName"), QString());
}
