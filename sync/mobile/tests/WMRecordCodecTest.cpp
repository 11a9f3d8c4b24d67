/*
 * Checks the translation between the device's record texts and the account's and device's
 * structures, without a database or a link. Parsing takes a whole reply, a count followed by
 * records, and fills a list; building writes one account item as one record. The built texts are
 * partly compared literally and partly read back through DeviceRecordText, which shows that values
 * survive the separators. Dates travel as day numbers with six decimals, and 949998 stands for a
 * date that is not set.
 */
#include "DeviceRecordText.h"
#include "WMRecordCodec.h"

#include <gtest/gtest.h>

TEST(WMRecordCodec, ReadsTasksWithMissingAndEmptyValues)
{
    TDynWMTask tasks;
    ASSERT_TRUE(WMRecordCodec::ParseWMTasks(
        "Num=2|&|Oid=5|&|subject=报告|&|category=工作,家庭|&|startdate=46000.500000|&|duedate=|&|"
        "datecompleted=949998.000000|&|complete=0|&|body=a|&|"
        "Oid=6|&|subject=b|&|complete=|&|",
        tasks));
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_EQ(tasks[0].Oid, 5);
    EXPECT_EQ(tasks[0].category, QStringLiteral("工作,家庭"));
    EXPECT_EQ(tasks[0].startdate, 46000.5);
    // An empty date reads the same as the explicit 949998 that datecompleted carries.
    EXPECT_EQ(tasks[0].duedate, 949998.0);
    EXPECT_EQ(tasks[0].datecompleted, 949998.0);
    EXPECT_EQ(tasks[0].importance, 0);
    EXPECT_FALSE(tasks[0].complete);
    // Keys that are missing altogether read as empty values.
    EXPECT_EQ(tasks[1].startdate, 949998.0);
    // An empty complete reads as true, unlike the "0" of the first task, so a blank value yields a
    // finished task.
    EXPECT_TRUE(tasks[1].complete);
    EXPECT_EQ(tasks[1].body, QString());
}

TEST(WMRecordCodec, ReadsContactsAndCalendarItems)
{
    TDynWMContact contacts;
    ASSERT_TRUE(WMRecordCodec::ParseWMContacts(
        "Num=1|&|Oid=9|&|Birthday=|&|Anniversary=|&|FirstName=张|&|LastName=伟|&|FileAs=张伟|&|", contacts));
    ASSERT_EQ(contacts.size(), 1);
    // Birthday is the exception among the dates: empty gives 0, while the empty Anniversary beside
    // it gives 949998.
    EXPECT_EQ(contacts[0].Birthday, 0);
    EXPECT_EQ(contacts[0].Anniversary, 949998.0);
    EXPECT_EQ(contacts[0].FileAs, QStringLiteral("张伟"));

    TDynWMAppointment items;
    ASSERT_TRUE(WMRecordCodec::ParseWMAppointments(
        "Num=1|&|Oid=3|&|subject=例会|&|location=三楼|&|category=|&|start=46000.375000|&|duration=|&|"
        "end=46000.437500|&|alldayevent=-1|&|body=|&|",
        items));
    ASSERT_EQ(items.size(), 1);
    // An empty duration becomes -1, not 0. The same -1 in alldayevent means true.
    EXPECT_EQ(items[0].duration, -1);
    EXPECT_EQ(items[0].end, 46000.4375);
    EXPECT_TRUE(items[0].alldayevent);

    // The list starts with one element to show that a valid reply with no records empties it,
    // rather than leaving old content behind.
    TDynWMContact empty{TWMContact()};
    ASSERT_TRUE(WMRecordCodec::ParseWMContacts("Num=0|&|", empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST(WMRecordCodec, RefusesWhatIsNotARecordText)
{
    const char *replies[] = {
        "",                                        // no device, no reply
        "Oid=1|&|subject=a|&|",                    // no count
        "Num=2|&|Oid=1|&|subject=a|&|",            // fewer records than counted
        "Num=1|&|subject=a|&|",                    // a record without its Oid
        "Num=1|&|Oid=x|&|subject=a|&|",            // an Oid that is no number
        "Num=1|&|Oid=1|&|startdate=morgen|&|",     // a date that is no number
    };
    for (const char *reply : replies) {
        // The one element put in beforehand must still be there after a refusal: a caller's list
        // changes only when the whole reply could be read.
        TDynWMTask tasks{TWMTask()};
        EXPECT_FALSE(WMRecordCodec::ParseWMTasks(reply, tasks)) << reply;
        EXPECT_EQ(tasks.size(), 1) << reply;
    }
}

TEST(WMRecordCodec, WritesContacts)
{
    TLinkman contact;
    contact.DisplayName = QStringLiteral("张伟");
    contact.Name = QStringLiteral("张伟");
    contact.Birthday = DateTimeUtils::kNoDate;
    // The import day travels in the device's Anniversary field, as the expected start of the text
    // shows.
    contact.ImportDay = 39873.395833;
    // Group names are each ended by a line break. Only the first one goes up, so Categories
    // becomes 客户 and 朋友 is left out.
    contact.TypeName = QStringLiteral("客户\r\n朋友\r\n");
    // The province is written to HomeAddressCountry; the download test reads it back from there.
    contact.HomeProvince = QStringLiteral("浙江");
    contact.HomePostCode = QStringLiteral("310000");
    // Separators and keys inside values must not reach other fields.
    contact.Content = QStringLiteral("备注|&|FileAs=假名|&|Birthday=1.0|&|");
    contact.CompanyName = QStringLiteral("YomiCompanyName=x");

    // An empty id leaves out the Oid key altogether, and the last argument becomes the closing
    // ReCreate value.
    const QString text = WMRecordCodec::BuildWMContactText(contact, QString(), false);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Birthday=949998.000000|&|Anniversary=39873.395833|&|")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("ReCreate=0|&|")));
    EXPECT_TRUE(text.contains(QStringLiteral("|&|HomeAddressCountry=浙江|&|HomeAddressPostalCode=310000|&|")));
    const DeviceRecord record = DeviceRecordText::readRecord(text);
    EXPECT_EQ(record.text("FileAs"), QStringLiteral("张伟"));
    EXPECT_EQ(record.text("Birthday"), QStringLiteral("949998.000000"));
    EXPECT_EQ(record.text("Body"), contact.Content);
    EXPECT_EQ(record.text("CompanyName"), QStringLiteral("YomiCompanyName=x"));
    EXPECT_EQ(record.text("Categories"), QStringLiteral("客户"));
    EXPECT_FALSE(record.has("Oid"));
    EXPECT_FALSE(record.has("Spouse"));
    // The name goes up whole in the parts the device keeps.
    EXPECT_EQ(record.text("FirstName"), QStringLiteral("张伟"));
    EXPECT_EQ(record.text("MiddleName"), QString());
    EXPECT_EQ(record.text("LastName"), QString());
    // Birthday and Anniversary open the record and ReCreate closes it, with 35 fields between
    // them: 38 segments. The three separators inside Content must not raise that number.
    EXPECT_EQ(record.segments().size(), 2 + 35 + 1);

    // With an id the Oid goes in front of Birthday, and asking for re-creation turns the closing
    // value into 1.
    const QString edit = WMRecordCodec::BuildWMContactText(contact, "17", true);
    EXPECT_TRUE(edit.startsWith(QStringLiteral("Oid=17|&|Birthday=")));
    EXPECT_TRUE(edit.endsWith(QStringLiteral("ReCreate=1|&|")));
}

TEST(WMRecordCodec, WritesTasksAndCalendarItems)
{
    struct Case
    {
        const char *name;
        TDateTime begin;
        TDateTime end;
        qint8 status;
        const char *startdate;
        const char *duedate;
        const char *complete;
    };
    // Statuses 4 and 5 go up as complete (-1), 1 and 3 as open (0). A task with a begin but no end
    // is due on its begin, so 46000.25 appears twice; the other way round, a missing begin is not
    // filled from the end.
    const Case cases[] = {
        {"both dates", 46000.25, 46003.75, 1, "46000.250000", "46003.750000", "0"},
        {"no end: due on the begin", 46000.25, 0, 4, "46000.250000", "46000.250000", "-1"},
        {"no dates", DateTimeUtils::kNoDate, 0, 5, "949998.000000", "949998.000000", "-1"},
        {"waiting", 0, 46001, 3, "949998.000000", "46001.000000", "0"},
    };
    for (const Case &c : cases) {
        TTask task;
        task.Title = QStringLiteral("报告");
        task.ProjectName = QStringLiteral("工作");
        task.BeginDT = c.begin;
        task.EndDT = c.end;
        task.Status = c.status;
        const DeviceRecord record = DeviceRecordText::readRecord(WMRecordCodec::BuildWMTaskText(task, QString(), false));
        EXPECT_EQ(record.text("startdate"), QLatin1String(c.startdate)) << c.name;
        EXPECT_EQ(record.text("duedate"), QLatin1String(c.duedate)) << c.name;
        // The completion date stays unset in all the cases, also for the two finished tasks.
        EXPECT_EQ(record.text("datecompleted"), QStringLiteral("949998.000000")) << c.name;
        EXPECT_EQ(record.text("complete"), QLatin1String(c.complete)) << c.name;
        EXPECT_EQ(record.text("category"), QStringLiteral("工作"));
    }

    TCalendar item;
    item.Title = QStringLiteral("全天");
    item.Environment = QStringLiteral("家");
    // Begin and end both on midnight make an all-day item.
    item.BeginDT = 46000;
    item.EndDT = 46001;
    EXPECT_EQ(WMRecordCodec::BuildWMAppointmentText(item, QString(), false),
              QStringLiteral("subject=全天|&|location=家|&|category=|&|start=46000.000000|&|end=46001.000000|&|"
                             "alldayevent=-1|&|body=|&|ReCreate=0|&|"));
    // 0.0001 of a day is about 8.6 seconds past midnight, which is enough to lose the all-day
    // mark.
    item.EndDT = 46001.0001;
    EXPECT_EQ(DeviceRecordText::readRecord(WMRecordCodec::BuildWMAppointmentText(item, "4", false)).text("alldayevent"),
              QStringLiteral("0"));
}

// Six decimals of a day are a little under a tenth of a second: the times come
// back to the second they went up with.
TEST(WMRecordCodec, ReadsTimesToTheSecond)
{
    // Six decimals step by 0.0864 seconds, so reading has to round to the nearest second. 23:59:59
    // goes up as .999988, which is 86398.96 seconds; cutting off the fraction would give 23:59:58.
    const QTime times[] = {QTime(14, 0), QTime(15, 30), QTime(8, 15, 45), QTime(0, 0, 1), QTime(23, 59, 59)};
    for (const QTime &time : times) {
        const TDateTime value = DateTimeUtils::encodeDate(2026, 12, 14) + DateTimeUtils::fromTime(time);
        const QString text = QStringLiteral("Num=1|&|Oid=1|&|subject=|&|category=|&|startdate=%1|&|duedate=|&|")
                                 .arg(DeviceRecordText::formatDate(value));
        TDynWMTask tasks;
        ASSERT_TRUE(WMRecordCodec::ParseWMTasks(text, tasks));
        EXPECT_EQ(DateTimeUtils::toQDateTime(tasks[0].startdate), QDateTime(QDate(2026, 12, 14), time))
            << qPrintable(time.toString());
        // Compared exactly: the value read must be the very double that encoding the same date and
        // time gives, not just one close to it.
        EXPECT_EQ(tasks[0].startdate, DateTimeUtils::encodeDateTime(2026, 12, 14, time.hour(), time.minute(),
                                                                    time.second()));
    }
    // A value on the last half second of a day is the next midnight.
    TDynWMAppointment items;
    // .999999 is 0.0864 seconds before midnight, so rounding carries it into day 46001. The record
    // also lacks alldayevent and body, which does not make the reply invalid.
    ASSERT_TRUE(WMRecordCodec::ParseWMAppointments(
        "Num=1|&|Oid=1|&|subject=|&|location=|&|category=|&|start=46000.999999|&|duration=|&|end=|&|", items));
    EXPECT_EQ(items[0].start, 46001.0);
    EXPECT_EQ(items[0].end, 949998.0);
}
