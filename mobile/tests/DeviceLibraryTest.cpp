#include "DeviceRecordText.h"
#include "DeviceService.h"
#include "DeviceStore.h"
#include "PoomLogic.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class DeviceLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = QDir(currentTestHome()).filePath(QStringLiteral("device"));
        ASSERT_TRUE(store.open(folder, true)) << qPrintable(store.error());
    }

    QString reply(PoomLogic::Export function)
    {
        const DeviceReply r = function(folder, {});
        EXPECT_EQ(r.status, DeviceCallStatus::Replied);
        return DeviceRecordText::fromBytes(r.output).value_or(QString());
    }

    DeviceRecord only(PoomLogic::Export function)
    {
        const auto records = DeviceRecordText::readReply(reply(function), "Oid");
        EXPECT_TRUE(records && records->size() == 1);
        return records && !records->isEmpty() ? records->first() : DeviceRecord();
    }

    // The id an Add or Edit answered with; 0 when it answered nothing.
    qint32 write(PoomLogic::Export function, const QString &record)
    {
        const DeviceReply r = function(folder, DeviceRecordText::toBytes(record));
        if (r.status == DeviceCallStatus::NoReply)
            return 0;
        EXPECT_EQ(r.status, DeviceCallStatus::Replied);
        return DeviceRecordText::decodeId(r.output).value_or(-1);
    }

    QString folder;
    DeviceStore store;
};

} // namespace

TEST_F(DeviceLibraryTest, AnEmptyStoreAnswersACountOfNothing)
{
    EXPECT_EQ(reply(&PoomLogic::PcSuiteGetContact), QStringLiteral("Num=0|&|[End]"));
    EXPECT_EQ(reply(&PoomLogic::PcSuiteGetTask), QStringLiteral("Num=0|&|[End]"));
    EXPECT_EQ(reply(&PoomLogic::PcSuiteGetAppointment), QStringLiteral("Num=0|&|[End]"));
    EXPECT_EQ(reply(&PoomLogic::PcSuiteGetSimContact), QStringLiteral("Num=0|&|[End]"));
}

// A device whose store is damaged or gone is not an empty device.
TEST_F(DeviceLibraryTest, AStoreThatCannotBeOpenedFailsTheCall)
{
    const QString other = QDir(currentTestHome()).filePath(QStringLiteral("broken"));
    QDir().mkpath(other);
    EXPECT_EQ(PoomLogic::PcSuiteGetContact(other, {}).status, DeviceCallStatus::Failed);
    QFile garbage(DeviceStore::storePath(other));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    EXPECT_EQ(PoomLogic::PcSuiteGetTask(other, {}).status, DeviceCallStatus::Failed);
    EXPECT_EQ(PoomLogic::PcSuiteAddTask(other, DeviceRecordText::toBytes("subject=a|&|")).status,
              DeviceCallStatus::Failed);
}

TEST_F(DeviceLibraryTest, ContactsAddGetAndEdit)
{
    const qint32 id = write(&PoomLogic::PcSuiteAddContact,
                            "Birthday=31121.000000|&|Anniversary=949998.000000|&|CompanyName=华东|&|"
                            "FirstName=伟|&|LastName=张|&|FileAs=张伟|&|Body=" + QString(600, QChar(u'文')) + "|&|Spouse=不收|&|ReCreate=0|&|");
    ASSERT_GT(id, 0);
    DeviceRecord contact = only(&PoomLogic::PcSuiteGetContact);
    EXPECT_EQ(contact.integer("Oid"), id);
    EXPECT_EQ(contact.text("Birthday"), QStringLiteral("31121.000000"));
    EXPECT_EQ(contact.text("Anniversary"), QStringLiteral("949998.000000"));
    EXPECT_EQ(contact.text("CompanyName"), QStringLiteral("华东"));
    EXPECT_EQ(contact.text("FirstName"), QStringLiteral("伟"));
    EXPECT_EQ(contact.text("LastName"), QStringLiteral("张"));
    // Long values stay whole and do not swallow the next segment.
    EXPECT_EQ(contact.text("Body").size(), 600);
    EXPECT_EQ(contact.text("YomiCompanyName"), QString());
    EXPECT_EQ(contact.text("Spouse"), QString());
    EXPECT_EQ(contact.segments().size(), 51);

    // Birthday and Anniversary 0 (or missing) keep what the device had.
    EXPECT_EQ(write(&PoomLogic::PcSuiteEditContact,
                    QStringLiteral("Oid=%1|&|Birthday=0.000000|&|FileAs=张伟伟|&|ReCreate=0|&|").arg(id)),
              id);
    contact = only(&PoomLogic::PcSuiteGetContact);
    EXPECT_EQ(contact.text("Birthday"), QStringLiteral("31121.000000"));
    EXPECT_EQ(contact.text("Anniversary"), QStringLiteral("949998.000000"));
    EXPECT_EQ(contact.text("FileAs"), QStringLiteral("张伟伟"));
    EXPECT_EQ(contact.text("CompanyName"), QString());
}

TEST_F(DeviceLibraryTest, EditOfAGoneItemRecreatesOnlyWhenAsked)
{
    const qint32 first = write(&PoomLogic::PcSuiteAddTask, "subject=甲|&|ReCreate=0|&|");
    const qint32 second = write(&PoomLogic::PcSuiteAddTask, "subject=乙|&|ReCreate=0|&|");
    ASSERT_GT(second, first);
    ASSERT_TRUE(store.remove(second));

    struct Case
    {
        const char *name;
        QString record;
        bool answered;
    };
    const Case cases[] = {
        {"gone, no re-create", QStringLiteral("Oid=%1|&|subject=丙|&|ReCreate=0|&|").arg(second), false},
        {"gone, re-create 1", QStringLiteral("Oid=%1|&|subject=丙|&|ReCreate=1|&|").arg(second), true},
        {"gone, re-create 01", QStringLiteral("Oid=%1|&|subject=丁|&|ReCreate=01|&|").arg(second), true},
        {"no id at all, no re-create", QStringLiteral("subject=戊|&|ReCreate=0|&|"), false},
    };
    qint32 last = second;
    for (const Case &c : cases) {
        const qint32 id = write(&PoomLogic::PcSuiteEditTask, c.record);
        if (!c.answered) {
            EXPECT_EQ(id, 0) << c.name;
            continue;
        }
        // A new item, never with an id given out before.
        EXPECT_GT(id, last) << c.name;
        last = id;
    }
    // An item that still exists is updated in place, re-create or not.
    EXPECT_EQ(write(&PoomLogic::PcSuiteEditTask, QStringLiteral("Oid=%1|&|subject=己|&|ReCreate=1|&|").arg(first)),
              first);
    const auto tasks = DeviceRecordText::readReply(reply(&PoomLogic::PcSuiteGetTask), "Oid");
    ASSERT_TRUE(tasks);
    ASSERT_EQ(tasks->size(), 3);
    EXPECT_EQ(tasks->at(0).text("subject"), QStringLiteral("己"));
    EXPECT_EQ(tasks->at(1).text("subject"), QStringLiteral("丙"));
    EXPECT_EQ(tasks->at(2).text("subject"), QStringLiteral("丁"));
}

TEST_F(DeviceLibraryTest, TasksFromTheDesktopCarryNoReminder)
{
    const qint32 id = write(&PoomLogic::PcSuiteAddTask,
                            "subject=报告|&|category=工作|&|startdate=46000.000000|&|duedate=0|&|"
                            "datecompleted=46001.000000|&|complete=-1|&|body=内容|&|ReCreate=0|&|");
    ASSERT_GT(id, 0);
    const auto stored = store.find(DeviceStore::Kind::Task, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("reminderset"), QStringLiteral("0"));
    const DeviceRecord task = only(&PoomLogic::PcSuiteGetTask);
    EXPECT_EQ(task.text("startdate"), QStringLiteral("46000.000000"));
    EXPECT_EQ(task.text("duedate"), QStringLiteral("949998.000000"));
    EXPECT_EQ(task.text("datecompleted"), QStringLiteral("949998.000000"));
    EXPECT_EQ(task.text("complete"), QStringLiteral("-1"));
    EXPECT_EQ(task.segments().size(), 8);
}

TEST_F(DeviceLibraryTest, CalendarItemsNeverReportADuration)
{
    ASSERT_GT(write(&PoomLogic::PcSuiteAddAppointment,
                    "subject=例会|&|location=三楼|&|start=46000.375000|&|duration=90|&|end=46000.437500|&|"
                    "alldayevent=0|&|ReCreate=0|&|"),
              0);
    const DeviceRecord item = only(&PoomLogic::PcSuiteGetAppointment);
    EXPECT_EQ(item.text("location"), QStringLiteral("三楼"));
    EXPECT_TRUE(item.has("duration"));
    EXPECT_EQ(item.text("duration"), QString());
    EXPECT_EQ(item.text("alldayevent"), QStringLiteral("0"));
    EXPECT_EQ(item.segments().size(), 9);
}

// Empty slots are passed over and the book is read to the end of its range.
TEST_F(DeviceLibraryTest, SimBookSkipsEmptySlots)
{
    ASSERT_TRUE(store.setSimRange(1, 5));
    store.setSimEntry({1, "王芳", "139"});
    store.setSimEntry({2, "陈强", "137"});
    store.setSimEntry({4, "赵敏", "136"});
    store.setSimEntry({5, "", "135"});
    const auto entries = DeviceRecordText::readReply(reply(&PoomLogic::PcSuiteGetSimContact), "simname");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 4);
    EXPECT_EQ(entries->at(2).text("simname"), QStringLiteral("赵敏"));
    EXPECT_EQ(entries->at(3).text("simnum"), QStringLiteral("135"));
}

TEST_F(DeviceLibraryTest, TheServiceAnswersOnlyWithTheLibraryOnTheDevice)
{
    DeviceService service(folder);
    const DeviceCall get{"PcSuiteGetContact", {}};
    EXPECT_EQ(service.handle(get).status, DeviceCallStatus::NoLibrary);
    ASSERT_TRUE(service.files().makeFolder("\\Windows\\"));
    ASSERT_TRUE(service.files().write("\\WINDOWS\\libQuorrin.so", "not code"));
    EXPECT_EQ(service.handle(get).status, DeviceCallStatus::Replied);
    EXPECT_EQ(service.handle({"PcSuiteFormatDevice", {}}).status, DeviceCallStatus::Failed);

    service.setPresence(DeviceService::Presence::Offline);
    EXPECT_EQ(service.handle({DeviceCallFrame::kEnumerate, {}}).status, DeviceCallStatus::Replied);
    EXPECT_EQ(service.handle(get).status, DeviceCallStatus::NoLink);
    service.setPresence(DeviceService::Presence::NoDevice);
    EXPECT_EQ(service.handle({DeviceCallFrame::kEnumerate, {}}).status, DeviceCallStatus::NoLink);
}

TEST_F(DeviceLibraryTest, DevicePathsAreCaseFoldedAndConfined)
{
    DeviceFiles files(folder);
    ASSERT_TRUE(files.makeFolder("\\windows"));
    EXPECT_EQ(files.kind("/WINDOWS/"), DeviceFiles::Kind::Folder);
    EXPECT_TRUE(files.write("\\Windows\\Data.TXT", "abc"));
    EXPECT_EQ(files.kind("\\windows\\data.txt"), DeviceFiles::Kind::File);
    EXPECT_EQ(files.read("/windows/DATA.txt"), QByteArray("abc"));

    const char *outside[] = {"\\..\\DeviceStore.db", "\\windows\\..\\..\\x", "/windows/../../../etc/passwd"};
    for (const char *path : outside) {
        EXPECT_EQ(files.hostPath(path), QString()) << path;
        EXPECT_FALSE(files.write(path, "x")) << path;
    }
    // A link inside the tree that points out of it leads nowhere.
    ASSERT_TRUE(QFile::link(currentTestHome(), files.root() + "/windows/out"));
    EXPECT_FALSE(files.write("\\windows\\out\\escaped.txt", "x"));
    EXPECT_FALSE(QFile::exists(currentTestHome() + "/escaped.txt"));
    // No folder to put it in.
    EXPECT_FALSE(files.write("\\missing\\a.txt", "x"));
}

// "No date" clears a date: the store keeps none, and reports its own "no date".
TEST_F(DeviceLibraryTest, NoDateIsKeptAsNone)
{
    const qint32 id = write(&PoomLogic::PcSuiteAddAppointment,
                            "subject=会|&|start=46000.500000|&|end=46000.750000|&|alldayevent=0|&|ReCreate=0|&|");
    ASSERT_GT(id, 0);
    EXPECT_EQ(write(&PoomLogic::PcSuiteEditAppointment,
                    QStringLiteral("Oid=%1|&|subject=会|&|start=46000.500000|&|end=949998.000000|&|ReCreate=0|&|")
                        .arg(id)),
              id);
    const auto stored = store.find(DeviceStore::Kind::Calendar, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("end"), QString());
    const DeviceRecord item = only(&PoomLogic::PcSuiteGetAppointment);
    EXPECT_EQ(item.text("start"), QStringLiteral("46000.500000"));
    EXPECT_EQ(item.text("end"), QStringLiteral("949998.000000"));
}
