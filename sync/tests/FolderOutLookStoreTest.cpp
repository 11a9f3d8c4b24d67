/*
 * Tests the folder store on real files below the test home, alone and under complete sync runs.
 * The store tests save a set of sample items and read them back through a second store object or
 * an outside script, so the comparison goes through the files and not through memory. The sync
 * tests use the fixture's account and run uploads and downloads against such a folder, checking
 * counters, summaries and what is left on disk.
 */
#include "ContactCardCodec.h"
#include "FolderOutLookStore.h"
#include "OutLookFixture.h"
#include "OutLookLinkmanSyncDown.h"
#include "OutLookLinkmanSyncUp.h"
#include "OutLookSyncDown.h"
#include "OutLookSyncUp.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <functional>

#include <sys/stat.h>

namespace {

using P = OutLookProp;

// Local time without a zone; hour and minute default to midnight, which suits the properties that
// hold only a date.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// The folder name is deliberately not ASCII, so the tests that use it also cover the encoding of
// paths.
QString storeFolder()
{
    return QDir(currentTestHome()).filePath(QStringLiteral("项目文件夹"));
}

// Every kind with every property it has, as the sync writes them.
QList<OutLookItemPtr> sampleItems(OutLookSession &store)
{
    // The items are returned unsaved; each test saves them itself and checks the result.
    QList<OutLookItemPtr> items;
    OutLookItemPtr note = store.CreateItem(OutLookItemKind::Note);
    note->set(P::Categories, QStringLiteral("想法"));
    // A line break, a comma and a semicolon have a meaning of their own in iCalendar text, so they
    // survive only if they are escaped on writing and restored on reading.
    note->set(P::Body, QStringLiteral("第一行\n第二行, 带逗号; 和分号"));
    note->set(P::CreationTime, at(2024, 5, 3, 8, 30));
    items << note;

    OutLookItemPtr event = store.CreateItem(OutLookItemKind::Appointment);
    event->set(P::Subject, QStringLiteral("周会"));
    event->set(P::Location, QStringLiteral("三楼会议室"));
    event->set(P::Body, QStringLiteral("议程"));
    event->set(P::Start, at(2024, 5, 6, 9, 0));
    event->set(P::End, at(2024, 5, 6, 10, 30));
    event->set(P::AllDayEvent, false);
    // Two lines in one property: the rule and an exception. 13 May 2024 is a Monday and 09:00 is
    // the start time, so the exception matches a real occurrence.
    event->set(P::Recurrence, QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO\nEXDATE:20240513T090000"));
    event->setLinks({{QStringLiteral("张三"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")}});
    items << event;

    OutLookItemPtr allDay = store.CreateItem(OutLookItemKind::Appointment);
    allDay->set(P::Subject, QStringLiteral("国庆"));
    allDay->set(P::Start, at(2024, 10, 1));
    // The end is exclusive: midnight of 8 October makes an event of seven days, the 1st to the
    // 7th.
    allDay->set(P::End, at(2024, 10, 8));
    allDay->set(P::AllDayEvent, true);
    items << allDay;

    OutLookItemPtr task = store.CreateItem(OutLookItemKind::Task);
    task->set(P::Subject, QStringLiteral("写报告"));
    task->set(P::Body, QStringLiteral("季度"));
    task->set(P::Categories, QStringLiteral("办公室"));
    task->set(P::StartDate, at(2024, 5, 1));
    task->set(P::DueDate, at(2024, 5, 31));
    // Deferred at 40 percent, so the status cannot be derived from the percentage; each has to be
    // stored by itself.
    task->set(P::Status, OutLookTaskStatus::kDeferred);
    task->set(P::PercentComplete, 40);
    task->set(P::Importance, OutLookImportance::kHigh);
    task->setLinks({{QStringLiteral("李四"), QStringLiteral("FEDCBA9876543210FEDCBA9876543210")}});
    items << task;

    OutLookItemPtr contact = store.CreateItem(OutLookItemKind::Contact);
    int n = 0;
    // The running number gives each property a different value, so two swapped fields show up in
    // the comparison. The tail of semicolon, comma and backslash is made of the vCard separators
    // and the escape sign. FullName comes first and gets 值1, the name the outside reader is
    // expected to print.
    for (P p : {P::FullName, P::FileAs, P::LastName, P::FirstName, P::NickName, P::CompanyName, P::Department,
                P::JobTitle, P::Email1Address, P::Email2Address, P::Email3Address, P::WebPage, P::IMAddress,
                P::BusinessAddressCountry, P::BusinessAddressState, P::BusinessAddressCity,
                P::BusinessAddressStreet, P::BusinessAddressPostalCode, P::HomeAddressCountry, P::HomeAddressState,
                P::HomeAddressCity, P::HomeAddressStreet, P::HomeAddressPostalCode, P::BusinessTelephoneNumber,
                P::Business2TelephoneNumber, P::BusinessFaxNumber, P::CarTelephoneNumber,
                P::CompanyMainTelephoneNumber, P::HomeTelephoneNumber, P::Home2TelephoneNumber, P::HomeFaxNumber,
                P::MobileTelephoneNumber, P::OtherTelephoneNumber, P::OtherFaxNumber, P::PrimaryTelephoneNumber,
                P::RadioTelephoneNumber, P::TelexNumber, P::PagerNumber, P::AssistantName,
                P::AssistantTelephoneNumber, P::Body})
        contact->set(p, QStringLiteral("值%1;,\\").arg(++n));
    contact->set(P::BusinessAddress, QStringLiteral("北京市海淀区\n中关村大街1号"));
    // Double quotes and a caret are added here because a quoted vCard parameter value cannot hold
    // a quote as it stands, and the caret is the escape sign for it.
    contact->set(P::HomeAddress, QStringLiteral("上海市\"浦东\"^1"));
    contact->set(P::Categories, QStringLiteral("A, B"));
    // A leap day: a reader that put the date into an ordinary year would find no such day.
    contact->set(P::Birthday, at(1980, 2, 29));
    contact->set(P::Anniversary, at(2010, 10, 1));
    items << contact;

    // A list sits in the contacts folder beside real contacts. Its second member has an id that is
    // not 32 hex digits, so ids of another form must come back unchanged too.
    OutLookItemPtr list = store.CreateItem(OutLookItemKind::DistList);
    list->set(P::Subject, QStringLiteral("Team"));
    list->setLinks({{QStringLiteral("张三"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")},
                    {QStringLiteral("外人"), QStringLiteral("X-1")}});
    items << list;
    return items;
}

TEST(FolderOutLookStore, WhatIsWrittenIsReadBackEqual)
{
    // Declared outside the block so that the items outlive the first store and can be compared
    // with what the second one reads.
    QList<OutLookItemPtr> written;
    {
        FolderOutLookStore store(storeFolder());
        QString error;
        ASSERT_TRUE(store.Logon(error)) << error.toStdString();
        written = sampleItems(store);
        for (const OutLookItemPtr &item : written)
            ASSERT_TRUE(item->Save(error)) << error.toStdString();
        // Saving again replaces the file; the item keeps its entry id.
        const QString id = written.first()->EntryID();
        // Changes an item that is already on disk. If the second save made another file, the count
        // of notes below would be 2, not 1.
        written.first()->set(P::Body, QStringLiteral("改过"));
        ASSERT_TRUE(written.first()->Save(error));
        EXPECT_EQ(written.first()->EntryID(), id);
    }
    FolderOutLookStore reread(storeFolder());
    QString error;
    ASSERT_TRUE(reread.Logon(error));
    EXPECT_EQ(reread.Count(OutLookFolderKind::Notes), 1);
    // The timed and the all-day event; the 2 contacts below are the contact and the distribution
    // list.
    EXPECT_EQ(reread.Count(OutLookFolderKind::Calendar), 2);
    EXPECT_EQ(reread.Count(OutLookFolderKind::Tasks), 1);
    EXPECT_EQ(reread.Count(OutLookFolderKind::Contacts), 2);
    for (const OutLookItemPtr &item : written) {
        const OutLookFolderKind folder = OutLookSession::folderOf(item->kind());
        OutLookItemPtr back;
        // Searches with the id in lower case, so the test also requires sameEntry to ignore case.
        for (int i = 1; i <= reread.Count(folder); ++i)
            if (reread.Item(folder, i)->sameEntry(item->EntryID().toLower()))
                back = reread.Item(folder, i);
        ASSERT_TRUE(back) << int(item->kind());
        EXPECT_EQ(back->kind(), item->kind());
        for (auto it = item->values().cbegin(); it != item->values().cend(); ++it)
            EXPECT_EQ(back->value(it.key()), it.value()) << int(item->kind()) << " property " << int(it.key()) << " "
                                                         << back->value(it.key()).toString().toStdString();
        // The loop above shows that no written value was lost or altered; equal sizes add that the
        // reader brought in no property of its own.
        EXPECT_EQ(back->values().size(), item->values().size()) << int(item->kind());
        EXPECT_EQ(back->Links(), item->Links());
    }
}

// Has a Python script read the files, since a mistake shared by the store's writer and its reader
// would cancel out in a round trip.
TEST(FolderOutLookStore, AnIndependentReaderParsesEveryFile)
{
    FolderOutLookStore store(storeFolder());
    QString error;
    ASSERT_TRUE(store.Logon(error));
    for (const OutLookItemPtr &item : sampleItems(store))
        ASSERT_TRUE(item->Save(error));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(LUMARO_ITEM_FILE_CHECK), storeFolder()});
    // False after 60 seconds, and also when the interpreter could not be started, so a machine
    // without it fails here.
    ASSERT_TRUE(python.waitForFinished(60000));
    const QString out = QString::fromUtf8(python.readAllStandardOutput());
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The order in which the script meets the files is not fixed, so the lines are sorted. By code
    // unit 周 (5468) comes before 国 (56FD), which is why the weekly meeting is expected first.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"calendar VEVENT 周会", "calendar VEVENT 国庆", "contacts VCARD group Team",
                                  "contacts VCARD individual 值1;,\\",
                                  "notes VJOURNAL 想法", "tasks VTODO 写报告"}));
}

TEST(FolderOutLookStore, BadFilesArePassedOverAndAMissingFolderIsReported)
{
    // The bad file has to be in place before Logon, so that the store meets it on opening.
    QDir().mkpath(storeFolder() + QStringLiteral("/notes"));
    QFile bad(storeFolder() + QStringLiteral("/notes/0001.ics"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("这不是日历");
    bad.close();
    FolderOutLookStore store(storeFolder());
    QString error;
    // One unreadable file must not keep the store from opening; it merely does not count as a
    // note.
    ASSERT_TRUE(store.Logon(error));
    EXPECT_EQ(store.Count(OutLookFolderKind::Notes), 0);

    // Braces are needed: with round brackets this line would declare a function that returns a
    // store.
    FolderOutLookStore none{QString()};
    EXPECT_FALSE(none.Logon(error));
    EXPECT_EQ(error, QStringLiteral("没有设置同步文件夹"));
}

// Adds nothing to the fixture; it only gives the sync tests on a folder a suite name of their own.
class FolderSyncTest : public OutLookFixture
{
};

// One item of each kind goes up, and the folder is then read back into the same account. The map
// rows kept by the upload let the download recognize its own items; without them they would be
// counted as new.
TEST_F(FolderSyncTest, UpThenDownThroughTheFolderChangesNothingAndMakesNoDuplicates)
{
    addNote(QStringLiteral("便笺"), QStringLiteral("内容"));
    addCalendar(QStringLiteral("日程"), DateTimeUtils::encodeDateTime(2024, 5, 6, 9, 0),
                DateTimeUtils::encodeDateTime(2024, 5, 6, 10, 0));
    addTask(QStringLiteral("任务"), false, 1, DateTimeUtils::encodeDate(2024, 5, 1), DateTimeUtils::encodeDate(2024, 5, 9));
    addLinkman(QStringLiteral("张三"), QStringLiteral("张三"));
    {
        // The block ends the first store, so the download works on what a newly opened one finds
        // in the folder.
        FolderOutLookStore folder(storeFolder());
        QString error;
        ASSERT_TRUE(folder.Logon(error));
        OutLookSyncUp up(dm, folder, {});
        ASSERT_TRUE(up.run(error)) << error.toStdString();
        OutLookLinkmanSyncUp contactsUp(dm, folder, {});
        ASSERT_TRUE(contactsUp.run(error));
    }
    FolderOutLookStore folder(storeFolder());
    QString error;
    ASSERT_TRUE(folder.Logon(error));
    OutLookSyncDown down(dm, folder, {});
    ASSERT_TRUE(down.run(error));
    // Each kind must show 0 new and 1 updated; a new item here would be a duplicate of the one
    // sent up.
    EXPECT_EQ(down.summary(),
              QStringLiteral("OutLook数据同步完成，新增0便笺，更新1便笺，新增0日程，更新1日程，新增0任务，更新1任务"));
    OutLookLinkmanSyncDown contactsDown(dm, folder, {});
    ASSERT_TRUE(contactsDown.run(error));
    EXPECT_EQ(contactsDown.counts().updatedLinkmen, 1);
    EXPECT_EQ(contactsDown.counts().newLinkmen, 0);
}

} // namespace

namespace {

// Files of the folder store that are not what they seem, made here: each is
// passed over and named in the summary, and nothing stored changes.
TEST_F(FolderSyncTest, HostileFilesArePassedOverNamedAndLeftAsTheyAre)
{
    // Lies beside the folders of the rounds, not in one of them, so a link to it leads out of the
    // sync folder.
    const QString outside = QDir(currentTestHome()).filePath(QStringLiteral("outside.ics"));
    // A well-formed note, so a case that uses it is refused for its place or its size and not for
    // its content.
    const QByteArray journal = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//EN\r\nBEGIN:VJOURNAL\r\n"
                               "UID:outside-1\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:外面的便笺\r\nEND:VJOURNAL\r\n"
                               "END:VCALENDAR\r\n";
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(journal);
    }
    // A rule longer than a line, folded twice as writers fold it.
    const QString rule = QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12;BYMONTHDAY=10,20,28;"
                                        "COUNT=36;WKST=MO");
    QByteArray folded = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//EN\r\nBEGIN:VEVENT\r\nUID:long-rule\r\n"
                        "DTSTAMP:20240101T000000Z\r\nDTSTART:20240110T090000\r\nDTEND:20240110T100000\r\n"
                        "SUMMARY:长规则\r\n";
    // The rule has 89 characters, cut into 60, 20 and 9. The second cut falls inside COUNT=36, so
    // a reader that missed the last piece would get COUNT=3. One continuation begins with a space
    // and the other with a tab, as iCalendar allows both.
    folded += rule.toLatin1().left(60) + "\r\n " + rule.toLatin1().mid(60, 20) + "\r\n\t" + rule.toLatin1().mid(80)
              + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

    struct Case
    {
        const char *label;
        QString file; // below the store's folder
        std::function<void(const QString &path)> make;
        QString reason; // empty: the file is read
    };
    // Several cases would hang a reader that simply opened and read: /dev/zero has no end, and
    // opening a pipe for reading waits for a writer. The store has to look at the kind of file
    // first. Only the last case is expected to be read.
    const Case cases[] = {
        {"链接出去", QStringLiteral("notes/out.ics"),
         [&](const QString &path) { ASSERT_TRUE(QFile::link(outside, path)); },
         QStringLiteral("链接指向同步文件夹之外")},
        {"链接到设备", QStringLiteral("notes/zero.ics"),
         [](const QString &path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
         QStringLiteral("链接指向同步文件夹之外")},
        {"管道", QStringLiteral("notes/pipe.ics"),
         [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         QStringLiteral("不是普通文件")},
        {"过大", QStringLiteral("notes/big.ics"),
         [&](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(journal);
             // One byte over the limit, behind a valid beginning, so the size is the only ground
             // for refusal.
             ASSERT_TRUE(file.resize(FolderOutLookStore::kMaxItemFileSize + 1)); // sparse
         },
         QStringLiteral("文件超过10 MB")},
        {"坏文件", QStringLiteral("notes/broken.ics"),
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("这不是日历");
         },
         QStringLiteral("不是日历文件")},
        {"折行的长规则", QStringLiteral("calendar/long.ics"),
         [&](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(folded);
         },
         QString()},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each round, while the account is shared, so the checks after the loop
        // cover what the rounds left there together.
        const QString root = QDir(currentTestHome()).filePath(QStringLiteral("敌意%1").arg(++round));
        QString error;
        // A first Logon prepares the root, so that the subfolder is there when make puts its file
        // into it.
        ASSERT_TRUE(FolderOutLookStore(root).Logon(error));
        const QString path = QDir(root).filePath(c.file);
        // A failed assertion inside make leaves only that function, not the test; the round goes
        // on and the label names the case.
        c.make(path);
        const QFileInfo made(path);
        const QString madeTarget = made.symLinkTarget();
        // Taken only for regular files, through a link if there is one; the pipe and the device
        // give -1 before and after.
        const qint64 madeSize = made.isFile() ? made.size() : -1;

        // Opened after the file was made, so this store meets it on its own Logon.
        FolderOutLookStore folder(root);
        ASSERT_TRUE(folder.Logon(error));
        OutLookSyncDown down(dm, folder, {});
        ASSERT_TRUE(down.run(error)) << error.toStdString();
        const QString named = QStringLiteral("%1（%2）").arg(c.file, c.reason);
        if (c.reason.isEmpty()) {
            EXPECT_FALSE(down.summary().contains(QStringLiteral("无法读取"))) << down.summary().toStdString();
            EXPECT_EQ(down.counts().newCalendars, 1);
        } else {
            // The note on unreadable files must be the last line of the summary. Each root holds
            // one such file, hence the 1; the pipe case ends in notes/pipe.ics（不是普通文件）.
            EXPECT_TRUE(down.summary().endsWith(QStringLiteral("\n1个文件无法读取: ") + named))
                << down.summary().toStdString();
            EXPECT_EQ(folder.unreadableFiles(), QStringList{named});
            EXPECT_EQ(down.counts().newNotes + down.counts().newCalendars, 0);
        }
        // An upload afterwards writes nothing over a file passed over, and
        // the rule read goes back out whole.
        OutLookSyncUp up(dm, folder, {});
        ASSERT_TRUE(up.run(error)) << error.toStdString();
        const QFileInfo after(path);
        if (c.reason.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            // Joins the folded lines before searching. The line end after the rule is part of what
            // is sought, so a rule with something added at its end would not match.
            EXPECT_TRUE(QByteArray(text).replace("\r\n ", "").contains(rule.toLatin1().append("\r\n")))
                << text.toStdString();
        } else {
            // The link must still be a link to the same target; an upload that replaced it with a
            // file of its own would leave no target here.
            EXPECT_EQ(after.symLinkTarget(), madeTarget);
            EXPECT_EQ(after.isFile() ? after.size() : -1, madeSize);
        }
    }
    // The file outside must be byte for byte as it was, which shows that nothing was written
    // through the link.
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), journal);
    TDynNotePaper notes;
    dm.GetNotePapers(notes);
    EXPECT_TRUE(notes.isEmpty());

    // The rule is kept whole, as the file holds it unfolded.
    const QStringList calendars = calendarIds();
    // The upload of the last round updates the mapped event, so the account still has exactly one.
    ASSERT_EQ(calendars.size(), 1);
    const TCalendar calendar = calendarOf(calendars.first());
    EXPECT_EQ(QString::fromUtf8(calendar.RecurrenceInfo), rule);
    // Type 1 is what calendarPass requires before it sends a rule up, so the rule could not have
    // gone back out without it.
    EXPECT_EQ(calendar.EventType, 1);
}

} // namespace
