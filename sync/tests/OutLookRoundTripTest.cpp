#include "FolderOutLookStore.h"
#include "OutLookFixture.h"
#include "OutLookLinkmanSyncDown.h"
#include "OutLookLinkmanSyncUp.h"
#include "OutLookSyncDown.h"
#include "OutLookSyncUp.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

TDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return DateTimeUtils::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s)));
}

QString day(TDateTime value)
{
    return DateTimeUtils::isNoDate(value) ? QStringLiteral("无") : DateTimeUtils::toQDateTime(value).toString(Qt::ISODate);
}

// Every field of a local item a round trip could touch, as text; the
// rich-text file's name differs from read to read and is left out.
QStringList fieldsOf(IDataInterface &dm, qint8 kind, const QString &id)
{
    QStringList f;
    if (kind == JovType::kNotePaper) {
        TNotePaper n;
        dm.GetNotePaper(id, n);
        QFile::remove(n.FormatContent);
        f << n.Title << n.Content << day(n.CollectDate) << n.LinkmanID << n.LinkmanName << n.ProjectID
          << day(n.BeginDT) << day(n.EndDT) << QString::number(n.DegreeLevel);
    } else if (kind == JovType::kCalendar) {
        TCalendar c;
        dm.GetCalendar(c, id);
        QFile::remove(c.FormatContent);
        f << c.Title << c.Content << c.Environment << day(c.BeginDT) << day(c.IntendDT) << day(c.EndDT)
          << QString::number(c.Status) << QString::number(c.CompletePercent) << QString::number(c.DegreeLevel)
          << c.LinkmanID << c.LinkmanName << c.ProjectID << c.ProjectName << QString::number(c.EventType)
          << QString::fromUtf8(c.RecurrenceInfo);
    } else if (kind == JovType::kTask || kind == JovType::kConsignTask) {
        TTask t;
        dm.GetTask(t, id);
        QFile::remove(t.FormatContent);
        f << t.Title << t.Content << t.Environment << day(t.BeginDT) << day(t.IntendDT) << day(t.EndDT)
          << QString::number(t.Status) << QString::number(t.CompletePercent) << QString::number(t.DegreeLevel)
          << t.LinkmanID << t.LinkmanName << t.ProjectID << t.ProjectName << QString::number(t.IsConsign);
    } else {
        TLinkman l;
        dm.GetLinkman(l, id);
        QFile::remove(l.FormatContent);
        QFile::remove(l.Picture);
        f << l.Name << l.DisplayName << l.TypeID << l.TypeName << l.CompanyName << l.DepartName << l.MobilePhone
          << l.PersonEmail << l.HomeAddress << l.HomeCity << l.Content << day(l.Birthday) << day(l.ImportDay)
          << QString::number(l.Sex) << l.QQ;
    }
    return f;
}

QString storeFolder()
{
    return QDir(currentTestHome()).filePath(QStringLiteral("往返"));
}

class OutLookRoundTripTest : public OutLookFixture
{
protected:
    template <typename Run>
    QString runOn(FolderOutLookStore &folder)
    {
        Run run(dm, folder, {});
        QString error;
        EXPECT_TRUE(run.run(error)) << error.toStdString();
        EXPECT_EQ(run.counts().failed, 0);
        return run.summary();
    }

    QString addType(const QString &name)
    {
        TLinkmanType type;
        dm.InitLinkmanType(type);
        type.TypeName = name;
        type.LevelIndex = QStringLiteral("00000009");
        QString error;
        EXPECT_TRUE(dm.SaveLinkmanType(type, error)) << error.toStdString();
        return type.TypeID;
    }

    QString addContact(const std::function<void(TLinkman &)> &fill)
    {
        TLinkman l;
        dm.InitLinkman(l);
        l.TypeID = m_friends + QStringLiteral("\r\n");
        l.TypeName = QStringLiteral("朋友\r\n");
        fill(l);
        QString error;
        EXPECT_TRUE(dm.SaveLinkman(l, error)) << error.toStdString();
        return l.LinkmanID;
    }

    QString m_friends;
};

TEST_F(OutLookRoundTripTest, UpThenDownWithNothingChangedLeavesEveryFieldOfEveryKindAsItWas)
{
    m_friends = addType(QStringLiteral("朋友"));
    const QString zhang = addContact([](TLinkman &l) {
        l.Name = QStringLiteral("张伟");
        l.DisplayName = QStringLiteral("老张");
        l.CompanyName = QStringLiteral("星河公司");
        l.MobilePhone = QStringLiteral("13800000000");
        l.Birthday = local(1980, 5, 6);
        l.Sex = 1;
        l.QQ = QStringLiteral("10001");
        l.Content = QStringLiteral("老同学");
    });
    const QString company = addContact([](TLinkman &l) { l.CompanyName = QStringLiteral("远方贸易有限公司"); });
    const QString imported = addContact([](TLinkman &l) {
        l.Name = QStringLiteral("李娜");
        l.PersonEmail = QStringLiteral("li@example.com");
        l.HomeAddress = QStringLiteral("上海市\n浦东新区");
    });
    const QString western = addContact([](TLinkman &l) {
        l.Name = QStringLiteral("John Q Smith");
        l.DisplayName = QStringLiteral("Smith, John");
    });
    // A contact that is no longer in the account: the store cannot link it.
    const QString gone = QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}");
    const auto links = [](const QStringList &ids, const QStringList &names) {
        return std::pair<QString, QString>(ids.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                                           names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    };

    struct Case
    {
        const char *label;
        qint8 kind;
        std::function<QString()> make;
    };
    QString error;
    const Case cases[] = {
        {"便笺", JovType::kNotePaper,
         [&] {
             TNotePaper n;
             dm.InitNotePaper(false, n);
             n.Title = QStringLiteral("购物清单");
             n.Content = QStringLiteral("牛奶\n面包");
             n.CollectDate = local(2024, 5, 1, 8, 30, 15);
             EXPECT_TRUE(dm.SaveNotePaper(n, error));
             return n.NotePaperID;
         }},
        {"日程到秒，联系人未同步，只有公司的联系人", JovType::kCalendar,
         [&] {
             TCalendar c;
             dm.InitCalendar(c);
             c.Title = QStringLiteral("客户会谈");
             c.Content = QStringLiteral("带合同");
             c.Environment = QStringLiteral("三楼");
             c.BeginDT = local(2024, 6, 3, 14, 0, 5);
             c.EndDT = local(2024, 6, 3, 15, 30, 45);
             c.DegreeLevel = 0;
             std::tie(c.LinkmanID, c.LinkmanName) =
                 links({zhang, company, gone}, {QStringLiteral("老张"), QString(), QStringLiteral("旧同事")});
             EXPECT_TRUE(dm.SaveCalendar(c, error));
             return c.CalendarID;
         }},
        {"全天日程", JovType::kCalendar,
         [&] {
             TCalendar c;
             dm.InitCalendar(c);
             c.Title = QStringLiteral("国庆");
             c.BeginDT = local(2024, 10, 1);
             c.EndDT = local(2024, 10, 8);
             EXPECT_TRUE(dm.SaveCalendar(c, error));
             return c.CalendarID;
         }},
        {"每周日程", JovType::kCalendar,
         [&] {
             TCalendar c;
             dm.InitCalendar(c);
             c.Title = QStringLiteral("周会");
             c.BeginDT = local(2024, 5, 6, 9, 0);
             c.EndDT = local(2024, 5, 6, 10, 0);
             c.EventType = 1;
             c.RecurrenceInfo = "RRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE,FR;WKST=MO\r\nEXDATE:20240513T090000";
             EXPECT_TRUE(dm.SaveCalendar(c, error));
             return c.CalendarID;
         }},
        {"没有结束时间的日程", JovType::kCalendar,
         [&] {
             TCalendar c;
             dm.InitCalendar(c);
             c.Title = QStringLiteral("开放");
             c.BeginDT = local(2024, 7, 1, 8, 0);
             c.EndDT = DateTimeUtils::kNoDate;
             EXPECT_TRUE(dm.SaveCalendar(c, error));
             return c.CalendarID;
         }},
        {"没有完成时间的任务", JovType::kTask,
         [&] {
             TTask t;
             dm.InitTask(false, t);
             t.Title = QStringLiteral("写方案");
             t.BeginDT = local(2024, 5, 2, 9, 15, 30);
             t.IntendDT = local(2024, 5, 20, 18, 0);
             t.EndDT = DateTimeUtils::kNoDate;
             t.Status = 0;
             t.CompletePercent = 0;
             t.DegreeLevel = 2;
             t.Environment = QStringLiteral("办公室");
             EXPECT_TRUE(dm.SaveTask(t, error));
             return t.TaskID;
         }},
        {"暂停的任务", JovType::kTask,
         [&] {
             TTask t;
             dm.InitTask(false, t);
             t.Title = QStringLiteral("装修");
             t.BeginDT = local(2024, 4, 1);
             t.EndDT = local(2024, 6, 1);
             t.Status = 2;
             t.CompletePercent = 30;
             t.DegreeLevel = 3;
             EXPECT_TRUE(dm.SaveTask(t, error));
             return t.TaskID;
         }},
        {"委托任务的任务人员", JovType::kConsignTask,
         [&] {
             TTask t;
             dm.InitTask(true, t);
             t.Title = QStringLiteral("送样品");
             t.BeginDT = local(2024, 5, 10, 10, 0);
             t.EndDT = local(2024, 5, 12, 17, 0);
             t.Status = 1;
             t.CompletePercent = 50;
             t.DegreeLevel = 0;
             std::tie(t.LinkmanID, t.LinkmanName) =
                 links({imported, western, gone}, {QStringLiteral("李娜"), QStringLiteral("Smith, John"), QStringLiteral("旧同事")});
             EXPECT_TRUE(dm.SaveTask(t, error));
             return t.TaskID;
         }},
    };

    QList<std::pair<const Case *, QString>> made;
    for (const Case &c : cases)
        made.append({&c, c.make()});
    for (const QString &id : {zhang, company, imported, western})
        made.append({nullptr, id});
    QList<QStringList> before;
    for (const auto &[c, id] : made)
        before << fieldsOf(dm, c ? c->kind : JovType::kLinkman, id);

    {
        // Items first: their contacts are not in the store yet.
        FolderOutLookStore folder(storeFolder());
        ASSERT_TRUE(folder.Logon(error));
        runOn<OutLookSyncUp>(folder);
        runOn<OutLookLinkmanSyncUp>(folder);
    }
    FolderOutLookStore folder(storeFolder());
    ASSERT_TRUE(folder.Logon(error));
    EXPECT_EQ(runOn<OutLookSyncDown>(folder),
              QStringLiteral("OutLook数据同步完成，新增0便笺，更新1便笺，新增0日程，更新4日程，新增0任务，更新3任务"));
    EXPECT_EQ(runOn<OutLookLinkmanSyncDown>(folder), QStringLiteral("OutLook数据同步完成！\n\r\n\r新增0人脉，更新4人脉"));

    for (qsizetype i = 0; i < made.size(); ++i) {
        const auto &[c, id] = made.at(i);
        EXPECT_EQ(fieldsOf(dm, c ? c->kind : JovType::kLinkman, id), before.at(i))
            << (c ? c->label : "联系人") << " " << before.at(i).join(QLatin1Char('|')).toStdString();
    }

    // A second round changes nothing either and makes nothing twice.
    runOn<OutLookSyncUp>(folder);
    runOn<OutLookLinkmanSyncUp>(folder);
    runOn<OutLookSyncDown>(folder);
    runOn<OutLookLinkmanSyncDown>(folder);
    for (qsizetype i = 0; i < made.size(); ++i) {
        const auto &[c, id] = made.at(i);
        EXPECT_EQ(fieldsOf(dm, c ? c->kind : JovType::kLinkman, id), before.at(i)) << (c ? c->label : "联系人");
    }
    EXPECT_EQ(folder.Count(OutLookFolderKind::Calendar), 4);
    EXPECT_EQ(folder.Count(OutLookFolderKind::Tasks), 3);
    EXPECT_EQ(folder.Count(OutLookFolderKind::Contacts), 4);
    EXPECT_TRUE(folder.unreadableFiles().isEmpty()) << folder.unreadableFiles().join(QLatin1Char(' ')).toStdString();
}

// What the files hold: the names, the title of a note, a task without due
// date, the intended date, the links by contact.
TEST_F(OutLookRoundTripTest, TheFilesCarryNamesTitlesAndDatesAsWritten)
{
    m_friends = addType(QStringLiteral("朋友"));
    addContact([](TLinkman &l) { l.Name = QStringLiteral("张伟"); });
    addContact([](TLinkman &l) { l.CompanyName = QStringLiteral("远方贸易有限公司"); });
    addNote(QStringLiteral("想法"), QStringLiteral("写下来"));
    TTask t;
    dm.InitTask(false, t);
    t.Title = QStringLiteral("写方案");
    t.BeginDT = local(2024, 5, 2, 9, 0);
    t.IntendDT = local(2024, 5, 20, 18, 0);
    t.EndDT = DateTimeUtils::kNoDate;
    QString error;
    ASSERT_TRUE(dm.SaveTask(t, error));
    FolderOutLookStore folder(storeFolder());
    ASSERT_TRUE(folder.Logon(error));
    runOn<OutLookLinkmanSyncUp>(folder);
    runOn<OutLookSyncUp>(folder);

    const auto text = [](const QString &sub) {
        QStringList all;
        const QDir dir(QDir(storeFolder()).filePath(sub));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            all << QString::fromUtf8(file.readAll());
        }
        return all.join(QStringLiteral("\n----\n"));
    };
    const QString contacts = text(QStringLiteral("contacts"));
    EXPECT_TRUE(contacts.contains(QStringLiteral("\r\nFN:张伟\r\n"))) << contacts.toStdString();
    EXPECT_TRUE(contacts.contains(QStringLiteral("\r\nN:张;伟;;;\r\n"))) << contacts.toStdString();
    EXPECT_TRUE(contacts.contains(QStringLiteral("\r\nFN;X-LUMARO-STAND-IN=TRUE:远方贸易有限公司\r\n")))
        << contacts.toStdString();
    const QString notes = text(QStringLiteral("notes"));
    EXPECT_TRUE(notes.contains(QStringLiteral("\r\nSUMMARY:想法\r\n"))) << notes.toStdString();
    EXPECT_FALSE(notes.contains(QStringLiteral("CATEGORIES"))) << notes.toStdString();
    const QString tasks = text(QStringLiteral("tasks"));
    EXPECT_FALSE(tasks.contains(QStringLiteral("\r\nDUE"))) << tasks.toStdString();
    EXPECT_TRUE(tasks.contains(QStringLiteral("\r\nX-LUMARO-INTENDED:20240520T180000\r\n"))) << tasks.toStdString();
}

// Files another program wrote keep their names and UIDs; a second run
// updates them in place.
TEST_F(OutLookRoundTripTest, ForeignFilesStayOneFileEachWithTheirNamesAndUids)
{
    QString error;
    ASSERT_TRUE(FolderOutLookStore(storeFolder()).Logon(error));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(QDir(storeFolder()).filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("calendar/external.ics"),
          "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:abc-123@other.example\r\n"
          "DTSTAMP:20240101T000000Z\r\nDTSTART:20240506T090000\r\nDTEND:20240506T100000\r\nSUMMARY:外部会议\r\n"
          "END:VEVENT\r\nEND:VCALENDAR\r\n");
    write(QStringLiteral("contacts/friend.vcf"),
          "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:friend-42@other.example\r\nFN:王芳\r\nN:王;芳;;;\r\n"
          "TEL;TYPE=cell:13900000000\r\nEND:VCARD\r\n");
    {
        FolderOutLookStore folder(storeFolder());
        ASSERT_TRUE(folder.Logon(error));
        runOn<OutLookSyncDown>(folder);
        runOn<OutLookLinkmanSyncDown>(folder);
        runOn<OutLookSyncUp>(folder);
        runOn<OutLookLinkmanSyncUp>(folder);
    }
    FolderOutLookStore folder(storeFolder());
    ASSERT_TRUE(folder.Logon(error));
    runOn<OutLookSyncUp>(folder);
    runOn<OutLookLinkmanSyncUp>(folder);
    EXPECT_EQ(QDir(QDir(storeFolder()).filePath(QStringLiteral("calendar"))).entryList(QDir::Files),
              QStringList{"external.ics"});
    EXPECT_EQ(QDir(QDir(storeFolder()).filePath(QStringLiteral("contacts"))).entryList(QDir::Files),
              QStringList{"friend.vcf"});
    ASSERT_EQ(folder.Count(OutLookFolderKind::Calendar), 1);
    EXPECT_EQ(folder.Item(OutLookFolderKind::Calendar, 1)->EntryID(), QStringLiteral("abc-123@other.example"));
    EXPECT_EQ(folder.Item(OutLookFolderKind::Calendar, 1)->text(OutLookProp::Subject), QStringLiteral("外部会议"));
    ASSERT_EQ(folder.Count(OutLookFolderKind::Contacts), 1);
    EXPECT_EQ(folder.Item(OutLookFolderKind::Contacts, 1)->EntryID(), QStringLiteral("friend-42@other.example"));
    QFile card(QDir(storeFolder()).filePath(QStringLiteral("contacts/friend.vcf")));
    ASSERT_TRUE(card.open(QIODevice::ReadOnly));
    const QByteArray cardText = card.readAll();
    EXPECT_TRUE(cardText.contains("\r\nUID:friend-42@other.example\r\n")) << cardText.toStdString();
    EXPECT_TRUE(cardText.contains("\r\nN:王;芳;;;\r\n")) << cardText.toStdString();
    QFile event(QDir(storeFolder()).filePath(QStringLiteral("calendar/external.ics")));
    ASSERT_TRUE(event.open(QIODevice::ReadOnly));
    EXPECT_TRUE(event.readAll().contains("\r\nUID:abc-123@other.example\r\n"));
    EXPECT_EQ(mapRows(JovType::kCalendar), 1);
    EXPECT_EQ(mapRows(JovType::kLinkman), 1);
}

// An account synchronised when the folder store knew a file by its name in
// capitals keeps its rows under that id: the item (now known by its UID, or
// its name as found) takes the row over, in either direction, and stays one
// local item and one file.
TEST_F(OutLookRoundTripTest, RowsUnderAFilesFormerEntryIdAreTakenOver)
{
    struct Case
    {
        const char *file;
        QByteArray text;
        const char *entryId; // the id now
        const char *formerId;
        bool contact;
        bool downFirst;
    };
    const QByteArray event = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
                             "UID:abc-123@other.example\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240506T090000\r\n"
                             "DTEND:20240506T100000\r\nSUMMARY:外部会议\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    QByteArray withoutUid = event;
    withoutUid.replace("UID:abc-123@other.example\r\n", "");
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:friend-42@other.example\r\nFN:王芳\r\n"
                            "N:王;芳;;;\r\nEND:VCARD\r\n";
    const Case cases[] = {
        {"external.ics", event, "abc-123@other.example", "EXTERNAL", false, true},
        {"external.ics", event, "abc-123@other.example", "EXTERNAL", false, false},
        {"no-uid.ics", withoutUid, "no-uid", "NO-UID", false, true},
        {"friend.vcf", card, "friend-42@other.example", "FRIEND", true, true},
        {"friend.vcf", card, "friend-42@other.example", "FRIEND", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.downFirst ? " down first" : " up first"));
        // A new account and an empty folder for each case.
        QDir(storeFolder()).removeRecursively();
        SetUp();
        const qint8 kind = c.contact ? JovType::kLinkman : JovType::kCalendar;
        const QString subfolder = c.contact ? QStringLiteral("contacts") : QStringLiteral("calendar");
        const QString localId = c.contact ? addLinkman(QStringLiteral("王芳"), QString())
                                          : addCalendar(QStringLiteral("外部会议"), local(2024, 5, 6, 9),
                                                        local(2024, 5, 6, 10));
        TSyncOutLook row;
        dm.InitSyncOutLook(row);
        row.JovID = localId;
        row.JovType = kind;
        row.EntryID = QLatin1String(c.formerId);
        QString error;
        ASSERT_TRUE(dm.SaveSyncOutLook(row, error)) << error.toStdString();
        ASSERT_TRUE(FolderOutLookStore(storeFolder()).Logon(error));
        {
            QFile file(QDir(storeFolder()).filePath(subfolder + QLatin1Char('/') + QLatin1String(c.file)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }
        FolderOutLookStore folder(storeFolder());
        ASSERT_TRUE(folder.Logon(error));
        const auto down = [&] {
            if (c.contact)
                runOn<OutLookLinkmanSyncDown>(folder);
            else
                runOn<OutLookSyncDown>(folder);
        };
        const auto up = [&] {
            if (c.contact)
                runOn<OutLookLinkmanSyncUp>(folder);
            else
                runOn<OutLookSyncUp>(folder);
        };
        if (c.downFirst) {
            down();
            up();
        } else {
            up();
            down();
        }
        if (c.contact) {
            TDynLinkman linkmen;
            dm.GetLinkmans(linkmen, QString(), 1, true);
            ASSERT_EQ(linkmen.size(), 1);
            EXPECT_EQ(linkmen.at(0).LinkmanID, localId);
        } else {
            EXPECT_EQ(calendarIds(), QStringList{localId});
        }
        EXPECT_EQ(mapRows(kind), 1);
        QString entry;
        EXPECT_TRUE(dm.GetOutLookEntryID(localId, kind, entry));
        EXPECT_EQ(entry, QLatin1String(c.entryId));
        EXPECT_EQ(QDir(QDir(storeFolder()).filePath(subfolder)).entryList(QDir::Files), QStringList{c.file});
        const OutLookFolderKind folderKind = c.contact ? OutLookFolderKind::Contacts : OutLookFolderKind::Calendar;
        FolderOutLookStore reread(storeFolder());
        ASSERT_TRUE(reread.Logon(error));
        ASSERT_EQ(reread.Count(folderKind), 1);
        EXPECT_EQ(reread.Item(folderKind, 1)->EntryID(), QLatin1String(c.entryId));
        QFile file(QDir(storeFolder()).filePath(subfolder + QLatin1Char('/') + QLatin1String(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const int uidAt = c.text.indexOf("UID:");
        if (uidAt >= 0)
            EXPECT_TRUE(text.contains(c.text.mid(uidAt, c.text.indexOf("\r\n", uidAt) - uidAt + 2)))
                << text.toStdString();
        else
            EXPECT_FALSE(text.contains(QByteArray("UID:").append(c.formerId))) << text.toStdString();
    }
}

// A delegated task made again after it was deleted is a work task with a
// row that says so: the next upload updates its item instead of adding one.
TEST_F(OutLookRoundTripTest, ADelegatedTaskMadeAgainIsUploadedOnce)
{
    const QString id = addTask(QStringLiteral("送样品"), true, 1, local(2024, 5, 1), local(2024, 5, 3));
    QString error;
    FolderOutLookStore folder(storeFolder());
    ASSERT_TRUE(folder.Logon(error));
    runOn<OutLookSyncUp>(folder);
    ASSERT_TRUE(dm.DeleteTask(id, error)) << error.toStdString();
    OutLookSyncOptions recreate;
    recreate.recreate = true;
    OutLookSyncDown down(dm, folder, recreate);
    ASSERT_TRUE(down.run(error));
    EXPECT_EQ(down.counts().newTasks, 1);
    EXPECT_EQ(mapRows(JovType::kConsignTask), 0);
    EXPECT_EQ(mapRows(JovType::kTask), 1);
    OutLookSyncUp up(dm, folder, {});
    ASSERT_TRUE(up.run(error));
    EXPECT_EQ(up.counts().newTasks, 0);
    EXPECT_EQ(up.counts().updatedTasks, 1);
    EXPECT_EQ(folder.Count(OutLookFolderKind::Tasks), 1);
}

} // namespace
