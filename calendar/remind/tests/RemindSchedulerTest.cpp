/*
 * Runs a RemindScheduler through scripted timelines against an opened data folder and compares
 * what it shows, plays, mails and logs with an expected text. For each case an account folder is
 * opened, settings and linked items are prepared, and reminders are saved through TDM; then each
 * step moves Clock and loads, reloads, checks or changes data. Recorder receives the effects as
 * both display and mail sink and turns them into short event strings, so one comparison covers
 * content and order. TDM, Clock, the Qt message handler and the log recorder pointer are shared by
 * the whole process, so cases run strictly one after another. A second test repeats a one-mail
 * timeline under different server settings and queue failures.
 */
#include "Clock.h"
#include "DEncrypt.h"
#include "DefaultMailAccount.h"
#include "IRemindDisplay.h"
#include "IRemindMailSink.h"
#include "IniFile.h"
#include "MailComposer.h"
#include "RemindScheduler.h"
#include "SysSet.h"
#include "TDM.h"
#include "RemindTestAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The table names only the fields a case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Everything that fires, in order, as "pop:<title>", "music:<file name>" and
// "mail:<subject>><recipients>@<host>:<port>"; a pop-up that opens nothing
// (a notice) as "notice:<title>|<text>". With sendFailure set every mail
// fails with it once queued, as the mail queue reports it.
struct Recorder : IRemindDisplay, IRemindMailSink
{
    // The Rules test clears this before each step, while musicPaths, params and subjects keep
    // growing and are examined once after the last step of the case.
    QStringList events;
    QStringList musicPaths;
    QList<TSMTPServerParam> params;
    QStringList subjects;
    QString sendFailure;
    // Holds what the scheduler registered. An empty handler is legal and means nobody listens, so
    // QueueMail tests it first: calling an empty std::function throws.
    FailureHandler failed;

    // A negative kind marks a notice. The content is recorded for notices alone, so a wrong body
    // text in an ordinary pop-up does not fail a case.
    void ShowPopup(const QString &, int kind, const QString &title, const QString &content) override
    {
        events << (kind < 0 ? QStringLiteral("notice:%1|%2").arg(title, content) : QStringLiteral("pop:") + title);
    }
    // The event carries only the bare file name, because the music folder differs from case to
    // case. The full path is kept separately so that the test can check the folder afterwards.
    void PlayMusic(const QString &fileName) override
    {
        musicPaths << fileName;
        events << QStringLiteral("music:") + QFileInfo(fileName).fileName();
    }
    void StopMusic() override {}
    // The mail is owned here and destroyed on return, so the subject is copied out. A set
    // sendFailure is reported from inside this call, which places the resulting notice directly
    // after the mail event of the same check. The port is a number and therefore goes in through a
    // second arg call.
    void QueueMail(const TSMTPServerParam &param, std::unique_ptr<TEmailEntity> mail) override
    {
        params << param;
        subjects << mail->Subject;
        events << QStringLiteral("mail:%1>%2@%3:%4")
                      .arg(mail->Subject, mail->Recipients.join(QLatin1Char(',')), param.Host)
                      .arg(param.Port);
        if (!sendFailure.isEmpty() && failed)
            failed(mail->Subject, sendFailure);
    }
    void SetFailureHandler(FailureHandler handler) override { failed = std::move(handler); }
};

// Mails the engine drops are logged: recorded as "log:<message>".
Recorder *g_logRecorder = nullptr;

// While installed, this handler receives all Qt messages of the process and passes none on, so
// output from other categories is silent during a case. The category is compared by text, and
// qstrcmp copes with a null category.
void recordMailLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (g_logRecorder && qstrcmp(context.category, "lumaro.remind.mail") == 0)
        g_logRecorder->events << QStringLiteral("log:") + message;
}

// Selects which TDM reminder type Account::save builds. The numbers themselves are not stored.
enum Kind { kTime = 1, kDay, kWeek, kMonth, kYear };

// One stored reminder; Title is the label, so a pop-up names it.
struct Row
{
    int kind = kTime;
    // Also the key into Account::ids, which linked items share. Two rows of one case therefore
    // need different labels: a second save under the same label updates the first reminder instead
    // of adding one.
    QString label = QStringLiteral("A");
    QString start;                // one-time: "yyyy-MM-dd HH:mm"
    int hour = 9, minute = 0;     // periodic kinds
    // The interval is in minutes and the count includes the first firing: start 09:00, interval 10
    // and count 3 give 09:00, 09:10 and 09:20, and nothing at 09:30.
    int interval = 0, count = 1;
    // Ties the first firing to the load instead of to hour and minute: loaded at 10:00:00, the
    // reminder is expected at 10:01:00. With interval 5 and count 2 the second comes at 10:06:00.
    bool startUp = false;
    // Both days are inclusive. An empty text becomes 0 in parseDate, which the cases use for a
    // side without a limit.
    QString begin, end;           // "yyyy-MM-dd"
    QString weekdays;             // "Mo Tu We Th Fr Sa Su"
    // The reminder is due on the advance days and on the day itself: day 10 with preDays 2 covers
    // the 8th, 9th and 10th. The month is used by yearly rows only.
    int month = 0, day = 0, preDays = 0;
    // Makes month and day count in the lunar calendar. For a one-time row the digits of start are
    // then a lunar date: 2023-12-30 is expected on solar 2024-02-09. Daily and weekly rows ignore
    // the flag.
    bool lunar = false;
    bool frm = true, music = false, email = false;
    // Rows without a linked item keep -1. With a link, the pop-up is expected to show the item's
    // title rather than the row's label.
    qint8 jovType = -1;
    // Holds the label of an item created in the case's setup, not its stored ID; fillCommon looks
    // the ID up.
    QString jovId;
    // Only the name stored with the reminder. The attached file is written by save under a fixed
    // name, so this text may contain a hostile-looking path without touching the disk.
    QString mp3;
};

// Declared ahead because Step and Case hold functions taking an Account, whose definition in turn
// needs Row and the parse helpers.
struct Account;
using Change = std::function<void(Account &)>;

// 'L' the start-up load, 'R' a reload, 'C' a check (expecting the events),
// 'X' a change to the stored data. A time without a date keeps the date before.
struct Step
{
    char op;
    // The first step of a case needs a full date, since there is no earlier one to carry over.
    QString at;
    // The step's events joined by single spaces. Empty means that nothing may happen, and this is
    // compared after loads, reloads and data changes too, not just after checks.
    QString expect = {};
    // Required for 'X' and unused by the other operations.
    Change change = {};
};

struct Case
{
    const char *name;
    std::vector<Row> rows;
    std::vector<Step> steps;
    // Runs before the rows are saved, because a row's jovId can be translated only once the item
    // it names has its ID in Account::ids.
    Change setup = {};
};

// Chooses the format by length: "2024-03-01 04:37" has 16 characters and is read without seconds,
// "2024-03-01 04:36:39" has 19 and is read with them. Text that does not parse is reported as a
// test failure, but the function still returns.
TDateTime parseTime(const QString &text)
{
    const QDateTime value = QDateTime::fromString(text, text.size() > 16 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                         : QStringLiteral("yyyy-MM-dd HH:mm"));
    EXPECT_TRUE(value.isValid()) << qPrintable(text);
    return DateTimeUtils::fromQDateTime(value);
}

TDateTime parseDate(const QString &text)
{
    return text.isEmpty() ? 0 : DateTimeUtils::fromDate(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
}

// Writes a case's data into the folder TDM has open at that moment, so both tests create it after
// OpenDataFolder. The ID map starts empty for each case, while dm refers to the one shared
// instance.
struct Account
{
    TDM &dm = TDM::instance();
    TSysSet settings{nullptr};
    // Maps a label to the stored ID, for reminders and for linked items alike.
    QHash<QString, QString> ids;
    QString error;

    // A template because the five reminder types are separate structs that merely have these field
    // names in common. The jovId lookup falls back to the text itself when no item has that label,
    // so an empty one stays empty.
    template <typename R>
    void fillCommon(R &r, const Row &row)
    {
        r.Title = row.label;
        r.Content = row.label + QStringLiteral("内容");
        r.RemindInterval = row.interval;
        r.RemindCount = row.count;
        r.IsFrm = row.frm;
        r.IsMusic = row.music;
        r.IsEmail = row.email;
        r.MP3FileName = row.mp3;
        r.JovType = row.jovType;
        r.JovID = ids.value(row.jovId, row.jovId);
    }
    template <typename R>
    void fillPeriodic(R &r, const Row &row)
    {
        fillCommon(r, row);
        r.RemindWithWindow = row.startUp;
        r.StartHour = row.hour;
        r.StartMinute = row.minute;
        r.BeginDT = parseDate(row.begin);
        r.EndDT = parseDate(row.end);
    }

    // Saves the row (a new one, or the one of its label again).
    void save(const Row &row)
    {
        // Empty for a label not saved before. Each branch then keeps the RemindID that the Init
        // call left in the record; otherwise it puts the known ID back, so the save replaces the
        // stored reminder. The case that moves "A" from 2024-03-01 to 03-02 depends on this, as a
        // second reminder would leave the first one firing.
        QString id = ids.value(row.label);
        bool ok = false;
        switch (row.kind) {
        case kTime: {
            TTimeRemind r;
            dm.InitTimeRemind(r);
            fillCommon(r, row);
            r.StartDate = parseTime(row.start);
            r.IsCnDate = row.lunar;
            r.RemindID = id.isEmpty() ? r.RemindID : id;
            ok = dm.SaveTimeRemind(r, error);
            id = r.RemindID;
            break;
        }
        case kDay: {
            TDayRemind r;
            dm.InitDayRemind(r);
            fillPeriodic(r, row);
            r.RemindID = id.isEmpty() ? r.RemindID : id;
            ok = dm.SaveDayRemind(r, error);
            id = r.RemindID;
            break;
        }
        case kWeek: {
            TWeekRemind r;
            dm.InitWeekRemind(r);
            fillPeriodic(r, row);
            // Plain substring tests are enough, since no two-letter tag can be mistaken for
            // another in a space-separated list. Order does not matter, and an empty text selects
            // no day.
            r.Mon = row.weekdays.contains(QLatin1String("Mo"));
            r.Tues = row.weekdays.contains(QLatin1String("Tu"));
            r.Wed = row.weekdays.contains(QLatin1String("We"));
            r.Thurs = row.weekdays.contains(QLatin1String("Th"));
            r.Friday = row.weekdays.contains(QLatin1String("Fr"));
            r.Sat = row.weekdays.contains(QLatin1String("Sa"));
            r.Sun = row.weekdays.contains(QLatin1String("Su"));
            r.RemindID = id.isEmpty() ? r.RemindID : id;
            ok = dm.SaveWeekRemind(r, error);
            id = r.RemindID;
            break;
        }
        case kMonth: {
            TMonthRemind r;
            dm.InitMonthRemind(r);
            fillPeriodic(r, row);
            r.StartDay = row.day;
            r.PreDays = row.preDays;
            r.IsCnDate = row.lunar;
            r.RemindID = id.isEmpty() ? r.RemindID : id;
            ok = dm.SaveMonthRemind(r, error);
            id = r.RemindID;
            break;
        }
        case kYear: {
            TYearRemind r;
            dm.InitYearRemind(r);
            fillPeriodic(r, row);
            r.StartMonth = row.month;
            r.StartDay = row.day;
            r.PreDays = row.preDays;
            r.IsCnDate = row.lunar;
            r.RemindID = id.isEmpty() ? r.RemindID : id;
            ok = dm.SaveYearRemind(r, error);
            id = r.RemindID;
            break;
        }
        }
        // ASSERT leaves only this function, which has to return void for it; the calling test goes
        // on with the next row. The helpers below that return an ID use EXPECT for that reason.
        ASSERT_TRUE(ok) << qPrintable(error);
        ids.insert(row.label, id);
        // The attachment refers to the reminder by ID, so it can be made only after the reminder
        // is saved. The nine bytes written here are what the Rules test later measures on the
        // played copy.
        if (!row.mp3.isEmpty()) {
            const QString source = QDir(currentTestHome()).filePath(QStringLiteral("source.mp3"));
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("ID3 music");
            // Closing flushes the buffered bytes, so the complete file is on disk before
            // SaveAttach is given its path.
            file.close();
            TAttach attach;
            dm.InitAttach(attach);
            attach.ForeignID = id;
            attach.FileName = source;
            attach.AttachLink = 2;
            ASSERT_TRUE(dm.SaveAttach(attach, error)) << qPrintable(error);
        }
    }

    // The host, port and user name reappear in the expected mail events and in the checks on the
    // queued parameters, so a change here has to be made there as well.
    void mailServer(const QString &host = QStringLiteral("smtp.example.cn"))
    {
        settings.SetEmailServerSet(true);
        settings.SetEmailServer(host);
        settings.SetEmailPort(587);
        settings.SetEmailUserName(QStringLiteral("me@example.cn"));
        settings.SetEmailPassword(QStringLiteral("pw"));
    }
    // Takes one address per line, as the setting stores them. The current setting is read first so
    // that fields not touched here keep their values. The second argument is the account's switch
    // for reminder mail.
    void recipients(const QString &lines, bool on = true)
    {
        TEmail email;
        dm.GetEmailSetting(email);
        email.Email = on;
        email.EmailAddress = lines;
        dm.SaveEmailSetting(email);
    }
    // Creates a calendar item for kCalendar and a task for any other kind, so both can share the
    // completed-item cases. The ID is filed under the label for rows to refer to.
    QString task(const QString &label, qint8 status, qint8 kind = JovType::kTask)
    {
        if (kind == JovType::kCalendar) {
            TCalendar item;
            dm.InitCalendar(item);
            item.Title = label;
            item.Status = status;
            EXPECT_TRUE(dm.SaveCalendar(item, error)) << qPrintable(error);
            return ids[label] = item.CalendarID;
        }
        TTask item;
        dm.InitTask(false, item);
        item.Title = label;
        item.Status = status;
        EXPECT_TRUE(dm.SaveTask(item, error)) << qPrintable(error);
        return ids[label] = item.TaskID;
    }
    // Recycling needs the ID, so the item is saved first. A recycled item keeps its entry in ids:
    // the row still points at it, and the scheduler has to notice the item's state.
    QString await(const QString &label, bool recycled)
    {
        TAwait item;
        dm.InitAwait(item);
        item.Title = label;
        EXPECT_TRUE(dm.SaveAwait(item, error)) << qPrintable(error);
        if (recycled) {
            EXPECT_TRUE(dm.RecycleAwait(item.AwaitID));
        }
        return ids[label] = item.AwaitID;
    }
    QString notandum(const QString &label, bool recycled)
    {
        TNotandum item;
        dm.InitNotandum(item);
        item.Title = label;
        item.Content = label + QStringLiteral("正文");
        EXPECT_TRUE(dm.SaveNotandum(item, error)) << qPrintable(error);
        if (recycled) {
            EXPECT_TRUE(dm.RecycleNotandum(item.NotandumID));
        }
        return ids[label] = item.NotandumID;
    }
    // Recycles the contact and leaves the log entry itself alone, so a case can show that the
    // contact's state suppresses the reminder. The filed ID is the entry's. The label goes into
    // ConnectType, which is where the expected pop-up title comes from.
    QString connectList(const QString &label, bool contactRecycled)
    {
        TLinkman linkman;
        dm.InitLinkman(linkman);
        linkman.Name = linkman.DisplayName = QStringLiteral("张三");
        EXPECT_TRUE(dm.SaveLinkman(linkman, error)) << qPrintable(error);
        if (contactRecycled) {
            EXPECT_TRUE(dm.RecycleLinkman(linkman.LinkmanID, error));
        }
        TConnectList entry;
        dm.InitConnectList(linkman.LinkmanID, entry);
        entry.ConnectType = label;
        entry.Content = label + QStringLiteral("正文");
        EXPECT_TRUE(dm.SaveConnectList(entry, error)) << qPrintable(error);
        return ids[label] = entry.ConnectID;
    }
};

// Works on a copy, so a shared row can be reused under another name.
Row withLabel(Row row, const QString &label)
{
    row.label = label;
    return row;
}

const Row kOneTime9{.start = QStringLiteral("2024-03-01 09:00")};

// The table is a function-local static, built on the first call and so after kOneTime9, which it
// copies. In each case the steps without expected events matter as much as the others: they show
// that nothing fires early, twice or after the count is used up. For example, with start 09:00,
// interval 10 and count 3, a load at 09:15 has missed 09:00 and 09:10, so only 09:20 may fire and
// 09:30 stays silent.
const std::vector<Case> &cases()
{
    static const std::vector<Case> table = {
        // Fixed-time slots: never before their moment, then count and interval.
        {"a slot fires at its minute, not half a minute before",
         {{.start = QStringLiteral("2024-03-01 04:37")}},
         {{'L', "2024-03-01 04:30"}, {'C', "04:36:39"}, {'C', "04:36:59"}, {'C', "04:37:00", "pop:A"},
          {'C', "04:37:13"}}},
        {"a slot with seconds fires at its second",
         {{.start = QStringLiteral("2024-03-01 04:30:21")}},
         {{'L', "2024-03-01 04:29"}, {'C', "04:30:00"}, {'C', "04:30:16"}, {'C', "04:30:21", "pop:A"}}},
        {"repeats come at their minutes, not before",
         {{.start = QStringLiteral("2024-03-01 09:00"), .interval = 10, .count = 3}},
         {{'L', "2024-03-01 08:59"}, {'C', "09:00:00", "pop:A"}, {'C', "09:09:31"}, {'C', "09:10:00", "pop:A"},
          {'C', "09:19:45"}, {'C', "09:20:02", "pop:A"}, {'C', "09:30:00"}}},
        {"started after two repeats, fires the third",
         {{.start = QStringLiteral("2024-03-01 09:00"), .interval = 10, .count = 3}},
         {{'L', "2024-03-01 09:15"}, {'C', "09:15:30"}, {'C', "09:19:00"}, {'C', "09:19:59"},
          {'C', "09:20:00", "pop:A"}, {'C', "09:30:00"}}},
        {"a slot a minute past at load does not fire",
         {kOneTime9},
         {{'L', "2024-03-01 09:01"}, {'C', "09:01:30"}}},
        {"a later slot fires at the first check at or after it",
         {kOneTime9},
         {{'L', "2024-03-01 08:50"}, {'C', "08:58:50"}, {'C', "08:59:30"}, {'C', "09:00:03", "pop:A"},
          {'C', "09:00:30"}}},
        {"a reminder loaded late in its minute still fires",
         {kOneTime9},
         {{'L', "2024-03-01 09:00:40"}, {'C', "09:00:41", "pop:A"}, {'C', "09:01:00"}}},
        {"count 0 never fires",
         {{.start = QStringLiteral("2024-03-01 09:00"), .count = 0}},
         {{'L', "2024-03-01 08:59"}, {'C', "09:00"}, {'C', "09:01"}}},
        {"interval 0 fires at consecutive checks up to the count",
         {{.start = QStringLiteral("2024-03-01 09:00"), .count = 3}},
         {{'L', "2024-03-01 08:59:50"}, {'C', "09:00:00", "pop:A"}, {'C', "09:00:30", "pop:A"},
          {'C', "09:01:00", "pop:A"}, {'C', "09:01:30"}}},
        {"a missed check still fires once",
         {{.start = QStringLiteral("2024-03-01 09:00"), .interval = 10, .count = 3}},
         {{'L', "2024-03-01 08:55"}, {'C', "09:00:00", "pop:A"}, {'C', "09:09:20"}, {'C', "09:10:40", "pop:A"},
          {'C', "09:15:00"}, {'C', "09:20:40", "pop:A"}, {'C', "09:31:00"}}},
        {"loaded in the slot's minute, the slot still fires",
         {{.start = QStringLiteral("2024-03-01 09:00"), .interval = 10, .count = 2}},
         {{'L', "2024-03-01 09:00:10"}, {'C', "09:00:30", "pop:A"}, {'C', "09:10:30", "pop:A"}}},
        {"a reload just after the slot does not swallow it",
         {{.start = QStringLiteral("2024-03-01 09:00"), .interval = 10, .count = 2}},
         {{'L', "2024-03-01 08:50"}, {'C', "08:59:00"}, {'R', "09:00:10"}, {'C', "09:00:40", "pop:A"},
          {'R', "09:01:00"}, {'C', "09:01:30"}, {'C', "09:10:40", "pop:A"}}},
        {"a reminder moved to tomorrow stops firing today",
         {kOneTime9},
         {{'L', "2024-03-01 08:50"},
          {'X', "08:55", "", [](Account &a) { a.save(Row{.start = QStringLiteral("2024-03-02 09:00")}); }},
          {'R', "08:55"}, {'C', "09:00"}, {'C', "2024-03-02 09:00", "pop:A"}}},
        {"a removed reminder stops firing",
         {kOneTime9},
         {{'L', "2024-03-01 08:50"},
          {'X', "08:55", "", [](Account &a) { QString e; a.dm.DeleteTimeRemind(a.ids.value("A"), e); }},
          {'R', "08:55"}, {'C', "09:00"}}},

        // The day changes and the machine sleeps.
        {"a daily reminder at midnight fires on the new day without a reload",
         {{.kind = kDay, .hour = 0, .minute = 0}},
         {{'L', "2024-03-01 23:59:00"}, {'C', "23:59:30"}, {'C', "2024-03-02 00:00:00", "pop:A"}, {'C', "00:00:30"}}},
        {"a daily reminder fires again the next day",
         {{.kind = kDay, .hour = 8}},
         {{'L', "2024-03-01 07:00"}, {'C', "08:00", "pop:A"}, {'C', "2024-03-02 07:59"}, {'C', "08:00", "pop:A"}}},
        {"a slot slept through fires once on waking",
         {kOneTime9},
         {{'L', "2024-03-01 08:50"}, {'C', "08:55"}, {'C', "09:40", "pop:A"}, {'C', "09:41"}}},
        {"a reminder stored while asleep is picked up on waking",
         {},
         {{'L', "2024-03-01 08:00"}, {'X', "08:10", "", [](Account &a) { a.save(kOneTime9); }},
          {'C', "09:00", "pop:A"}}},

        // Start-up reminders.
        {"a start-up reminder fires a minute after the load and keeps its count over a reload",
         {{.kind = kDay, .interval = 5, .count = 2, .startUp = true}},
         {{'L', "2024-03-01 10:00:00"}, {'C', "10:00:00"}, {'C', "10:00:30"}, {'C', "10:01:00", "pop:A"},
          {'C', "10:05:59"}, {'C', "10:06:00", "pop:A"}, {'R', "10:06:30"}, {'C', "10:07:00"}, {'C', "10:12:00"}}},
        {"a reload before a start-up reminder fired still fires it",
         {{.kind = kWeek, .count = 1, .startUp = true, .weekdays = QStringLiteral("Fr")}},
         {{'L', "2024-03-01 10:00:00"}, {'R', "10:00:20"}, {'C', "10:00:59"}, {'C', "10:01:00", "pop:A"},
          {'C', "10:02:00"}}},

        // Date windows.
        {"daily: fires on its begin and its end date",
         {withLabel({.kind = kDay, .begin = QStringLiteral("2024-03-01")}, "B"),
          withLabel({.kind = kDay, .end = QStringLiteral("2024-03-01")}, "E"),
          withLabel({.kind = kDay, .begin = QStringLiteral("2024-03-02")}, "later")},
         {{'L', "2024-03-01 08:00"}, {'C', "09:00", "pop:B pop:E"}}},
        {"weekly: fires on its end date",
         {{.kind = kWeek, .end = QStringLiteral("2024-03-01"), .weekdays = QStringLiteral("Fr")}},
         {{'L', "2024-03-01 08:00"}, {'C', "09:00", "pop:A"}}},

        // Weekly day selection: 2024-03-01 is a Friday, 03-03 a Sunday.
        {"weekly Sunday only: not on Friday",
         {{.kind = kWeek, .weekdays = QStringLiteral("Su")}},
         {{'L', "2024-03-01 08:00"}, {'C', "09:00"}}},
        {"weekly Sunday only: on Sunday",
         {{.kind = kWeek, .weekdays = QStringLiteral("Su")}},
         {{'L', "2024-03-03 08:00"}, {'C', "09:00", "pop:A"}}},

        // Monthly day selection.
        {"monthly day 10, two days ahead: from the 8th",
         {withLabel({.kind = kMonth, .day = 10, .preDays = 2}, "M")},
         {{'L', "2024-03-07 08:00"}, {'C', "09:00"}, {'C', "2024-03-08 09:00", "pop:M"},
          {'C', "2024-03-10 09:00", "pop:M"}, {'C', "2024-03-11 09:00"}}},
        {"monthly day 31 is not reached in a 30-day month",
         {{.kind = kMonth, .day = 31}},
         {{'L', "2024-04-30 08:00"}, {'C', "09:00"}}},
        {"monthly advance days wrap into the next month",
         {{.kind = kMonth, .day = 2, .preDays = 3}},
         {{'L', "2024-01-30 08:00"}, {'C', "09:00", "pop:A"}}},
        {"lunar monthly advance days wrap into the next lunar month (2024-02-09 is 腊月三十)",
         {{.kind = kMonth, .day = 1, .preDays = 1, .lunar = true}},
         {{'L', "2024-02-08 08:00"}, {'C', "09:00"}, {'C', "2024-02-09 09:00", "pop:A"},
          {'C', "2024-02-10 09:00", "pop:A"}, {'C', "2024-02-11 09:00"}}},

        {"lunar monthly day 30 comes on the last day of a month of 29 days (2025-01-28 is 腊月廿九)",
         {{.kind = kMonth, .day = 30, .lunar = true}},
         {{'L', "2025-01-27 08:00"}, {'C', "09:00"}, {'C', "2025-01-28 09:00", "pop:A"},
          {'C', "2025-01-29 09:00"}}},
        {"lunar monthly day 30, a day ahead, in a month of 29 days: on its 28th and 29th",
         {{.kind = kMonth, .day = 30, .preDays = 1, .lunar = true}},
         {{'L', "2025-01-26 08:00"}, {'C', "09:00"}, {'C', "2025-01-27 09:00", "pop:A"},
          {'C', "2025-01-28 09:00", "pop:A"}, {'C', "2025-01-29 09:00"}}},

        // Yearly day selection.
        {"yearly advance days wrap over the year end",
         {{.kind = kYear, .month = 1, .day = 1, .preDays = 2}},
         {{'L', "2023-12-30 08:00"}, {'C', "09:00", "pop:A"}}},
        {"yearly 29 February is skipped in a common year",
         {{.kind = kYear, .month = 2, .day = 29, .preDays = 1}},
         {{'L', "2023-02-28 08:00"}, {'C', "09:00"}}},
        {"yearly windows count whole days, not hours",
         {withLabel({.kind = kYear, .startUp = true, .month = 3, .day = 1}, "today"),
          withLabel({.kind = kYear, .startUp = true, .month = 3, .day = 2}, "tomorrow")},
         {{'L', "2024-03-01 22:00"}, {'C', "22:01", "pop:today"}}},
        {"lunar yearly new year, a day ahead: on 2024-02-09 and 02-10",
         {{.kind = kYear, .month = 1, .day = 1, .preDays = 1, .lunar = true}},
         {{'L', "2024-02-08 08:00"}, {'C', "09:00"}, {'C', "2024-02-09 09:00", "pop:A"},
          {'C', "2024-02-10 09:00", "pop:A"}, {'C', "2024-02-11 09:00"}}},
        {"lunar yearly 腊月三十 comes on 除夕 in a year whose 腊月 has 29 days",
         {{.kind = kYear, .month = 12, .day = 30, .lunar = true}},
         {{'L', "2025-01-27 08:00"}, {'C', "09:00"}, {'C', "2025-01-28 09:00", "pop:A"},
          {'C', "2025-01-29 09:00"}, {'C', "2024-02-09 09:00", "pop:A"}}},
        {"lunar yearly: the leap second month is not the second month",
         {{.kind = kYear, .month = 2, .day = 15, .lunar = true}},
         {{'L', "2023-03-06 08:00"}, {'C', "09:00", "pop:A"}, {'C', "2023-04-05 09:00"}}},
        {"lunar one-time: its lunar date in the next solar year",
         {{.start = QStringLiteral("2023-12-30 09:00"), .lunar = true}},
         {{'L', "2023-12-30 08:00"}, {'C', "09:00"}, {'C', "2024-02-09 09:00", "pop:A"}}},
        {"lunar one-time: a leap month day does not match",
         {{.start = QStringLiteral("2023-02-15 09:00"), .lunar = true}},
         {{'L', "2023-04-05 08:00"}, {'C', "09:00"}}},
        {"lunar one-time: on its day in the plain month",
         {{.start = QStringLiteral("2023-02-15 09:00"), .lunar = true}},
         {{'L', "2023-03-06 08:00"}, {'C', "09:00", "pop:A"}}},

        // Firing.
        {"pop-up, then music under its bare name, then mail",
         {{.start = QStringLiteral("2024-03-01 09:00"), .music = true, .email = true,
           .mp3 = QStringLiteral("..\\..\\evil\\铃声.mp3")}},
         {{'L', "2024-03-01 08:59"},
          {'C', "09:00", "pop:A music:铃声.mp3 mail:A>a@example.cn,b@example.cn@smtp.example.cn:587"}},
         [](Account &a) {
             a.mailServer();
             a.recipients(QStringLiteral("a@example.cn\r\n\r\n b@example.cn \r\n"));
         }},
        {"no own mail server and no default account: no mail, and the user is told",
         {{.start = QStringLiteral("2024-03-01 09:00"), .email = true}},
         {{'L', "2024-03-01 08:59"},
          {'C', "09:00", "pop:A log:提醒邮件“A”未发送：未设置邮件服务器 notice:A|提醒邮件未发送：未设置邮件服务器"}},
         [](Account &a) { a.recipients(QStringLiteral("a@example.cn")); }},
        {"the account's mail switch off: no mail",
         {{.start = QStringLiteral("2024-03-01 09:00"), .email = true}},
         {{'L', "2024-03-01 08:59"},
          {'C', "09:00", "pop:A log:提醒邮件“A”未发送：未启用邮件提醒 notice:A|提醒邮件未发送：未启用邮件提醒"}},
         [](Account &a) {
             // Server and address are both valid here, which leaves the switch as the only reason
             // for the mail to be dropped and fixes which message is expected.
             a.mailServer();
             a.recipients(QStringLiteral("a@example.cn"), false);
         }},
        {"no address: no mail",
         {{.start = QStringLiteral("2024-03-01 09:00"), .frm = false, .email = true}},
         {{'L', "2024-03-01 08:59"},
          {'C', "09:00", "log:提醒邮件“A”未发送：未设置邮箱地址 notice:A|提醒邮件未发送：未设置邮箱地址"}},
         [](Account &a) {
             // A lone line break must count as no address at all, not as one empty recipient.
             a.mailServer();
             a.recipients(QStringLiteral("\r\n"));
         }},
        {"the subject loses its line breaks",
         {withLabel({.start = QStringLiteral("2024-03-01 09:00"), .frm = false, .email = true},
                    QStringLiteral("第一行\r\n第二行"))},
         {{'L', "2024-03-01 08:59"}, {'C', "09:00", "mail:第一行 第二行>a@example.cn@smtp.example.cn:587"}},
         [](Account &a) {
             // The label contains one CR LF pair, and the expected subject has a single space in
             // its place.
             a.mailServer();
             a.recipients(QStringLiteral("a@example.cn"));
         }},
        {"a complete task does not fire when the setting says so",
         {{.start = QStringLiteral("2024-03-01 09:00"), .jovType = JovType::kTask, .jovId = QStringLiteral("done")}},
         {{'L', "2024-03-01 08:59"}, {'C', "09:00"}},
         [](Account &a) {
             // Suppression takes both the setting and a completed item. The two later task cases
             // change one of them each and expect the pop-up.
             a.settings.SetCompleteTaskNotRemind(true);
             a.task(QStringLiteral("done"), ItemStatus::kComplete);
         }},
        {"a complete calendar item does not fire when the setting says so",
         {{.start = QStringLiteral("2024-03-01 09:00"), .jovType = JovType::kCalendar, .jovId = QStringLiteral("done")}},
         {{'L', "2024-03-01 08:59"}, {'C', "09:00"}},
         [](Account &a) {
             a.settings.SetCompleteTaskNotRemind(true);
             a.task(QStringLiteral("done"), ItemStatus::kComplete, JovType::kCalendar);
         }},
        {"a complete task fires with its own title when the setting is off",
         {{.start = QStringLiteral("2024-03-01 09:00"), .jovType = JovType::kTask, .jovId = QStringLiteral("done")}},
         {{'L', "2024-03-01 08:59"}, {'C', "09:00", "pop:done"}},
         [](Account &a) { a.task(QStringLiteral("done"), ItemStatus::kComplete); }},
        {"an open task fires when the setting is on",
         {{.start = QStringLiteral("2024-03-01 09:00"), .jovType = JovType::kTask, .jovId = QStringLiteral("open")}},
         {{'L', "2024-03-01 08:59"}, {'C', "09:00", "pop:open"}},
         [](Account &a) {
             a.settings.SetCompleteTaskNotRemind(true);
             a.task(QStringLiteral("open"), ItemStatus::kInProgress);
         }},
        {"a to-do item in the recycle bin does not fire",
         {withLabel({.start = QStringLiteral("2024-03-01 09:00"), .jovType = JovType::kAwait, .jovId = "gone"}, "A"),
          withLabel({.start = QStringLiteral("2024-03-01 09:00"), .jovType = JovType::kAwait, .jovId = "live"}, "B")},
         {{'L', "2024-03-01 08:59"}, {'C', "09:00", "pop:live"}},
         [](Account &a) {
             // Both rows are due at the same minute, so a single check shows that one is held back
             // while the other fires. The title "live" also shows that the text comes from the
             // item, not from label "B".
             a.await(QStringLiteral("gone"), true);
             a.await(QStringLiteral("live"), false);
         }},
        {"memos fire with their own text, not from the recycle bin",
         {withLabel({.start = QStringLiteral("2024-03-01 09:00"), .jovType = JovType::kNotandum, .jovId = "备忘"}, "A"),
          withLabel({.start = QStringLiteral("2024-03-01 09:00"), .jovType = JovType::kNotandum, .jovId = "旧"}, "B")},
         {{'L', "2024-03-01 08:59"}, {'C', "09:00", "pop:备忘"}},
         [](Account &a) {
             a.notandum(QStringLiteral("备忘"), false);
             a.notandum(QStringLiteral("旧"), true);
         }},
        {"contact-log entries fire with their subject, not for a recycled contact",
         {withLabel({.start = QStringLiteral("2024-03-01 09:00"), .jovType = JovType::kConnectList, .jovId = "回访"}, "A"),
          withLabel({.start = QStringLiteral("2024-03-01 09:00"), .jovType = JovType::kConnectList, .jovId = "旧"}, "B")},
         {{'L', "2024-03-01 08:59"}, {'C', "09:00", "pop:回访"}},
         [](Account &a) {
             // Each call makes a contact of its own, so recycling the second leaves the first
             // entry's contact in place.
             a.connectList(QStringLiteral("回访"), false);
             a.connectList(QStringLiteral("旧"), true);
         }},
    };
    return table;
}

} // namespace

TEST(RemindScheduler, Rules)
{
    TDM &dm = TDM::instance();
    // Gives each case its own folders, so no reminder or music file carries over. It is raised
    // while naming the account, so account0 goes with music1.
    int index = 0;
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        dm.CloseDatabase();
        ASSERT_TRUE(dm.OpenDataFolder(createRemindAccount(QStringLiteral("account%1").arg(index++))));
        Account account;
        // Puts the settings into a known state before setup runs, so a case states only what it
        // changes. Moving these lines below the setup call would undo its choices.
        account.settings.SetCompleteTaskNotRemind(false);
        account.settings.SetEmailServerSet(false);
        account.settings.SetEmailServer(QString());
        if (c.setup)
            c.setup(account);
        for (const Row &row : c.rows)
            account.save(row);

        // Has to be declared before the scheduler: locals are destroyed in reverse order, and the
        // scheduler still holds pointers to the recorder until it is gone.
        Recorder recorder;
        g_logRecorder = &recorder;
        // From here until the handler is put back only EXPECT is used. An ASSERT would return from
        // the test with the handler still installed and g_logRecorder pointing at a destroyed
        // recorder.
        const QtMessageHandler previousHandler = qInstallMessageHandler(recordMailLog);
        const QString musicFolder = QDir(currentTestHome()).filePath(QStringLiteral("music%1").arg(index));
        RemindScheduler scheduler(dm, account.settings, &recorder, &recorder, musicFolder);
        QString date;
        for (const Step &step : c.steps) {
            // "HH:mm:ss" has 8 characters, so anything longer carries its own date. After a step
            // at "2024-03-02 00:00:00", a plain "00:00:30" becomes "2024-03-02 00:00:30".
            const QString at = step.at.size() > 8 ? step.at : date + QLatin1Char(' ') + step.at;
            date = at.left(10);
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2").arg(QChar::fromLatin1(step.op)).arg(at)));
            // The clock is set before the operation, so the load, reload or check runs at the
            // step's time.
            Clock::setNow(DateTimeUtils::toQDateTime(parseTime(at)));
            // Leaves only this step's events for the comparison below, so an event is charged to
            // the step that caused it.
            recorder.events.clear();
            switch (step.op) {
            case 'L':
                scheduler.LoadReminders();
                break;
            case 'R':
                scheduler.ReloadReminders();
                break;
            case 'X':
                // Changes stored data without telling the scheduler. The cases follow it with 'R',
                // except the one where a check after a long gap has to find the new reminder by
                // itself.
                step.change(account);
                break;
            case 'C':
                scheduler.CheckReminders();
                break;
            }
            EXPECT_EQ(recorder.events.join(QLatin1Char(' ')).toStdString(), step.expect.toStdString());
        }
        qInstallMessageHandler(previousHandler);
        g_logRecorder = nullptr;
        // Music only ever lands in the private folder, readable by the user alone.
        for (const QString &path : recorder.musicPaths) {
            // The file's own directory must equal the music folder, which excludes subfolders as
            // well as parents. For the stored name "..\..\evil\铃声.mp3" only 铃声.mp3 directly inside
            // the folder passes.
            EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(musicFolder).absoluteFilePath());
            // Qt keeps group permissions in 0x0070 and those of others in 0x0007, so the mask
            // requires both sets to be empty.
            EXPECT_EQ(QFile::permissions(musicFolder) & 0x0077, QFileDevice::Permissions());
            // The length of "ID3 music", the content that save attached, so an empty or truncated
            // copy fails.
            EXPECT_EQ(QFile(path).size(), 9);
        }
        // The mail goes through the user's server with encoded, one-line headers.
        for (const TSMTPServerParam &param : recorder.params) {
            EXPECT_EQ(param.DisplayName, QStringLiteral("Lumaro时间管理"));
            EXPECT_EQ(param.UserName, QStringLiteral("me@example.cn"));
        }
        // The recorder sees a mail entity rather than message bytes, so each recorded subject is
        // composed again here to inspect the headers it leads to.
        for (const QString &subject : recorder.subjects) {
            MailComposer::Mail mail;
            mail.fromAddress = QStringLiteral("me@example.cn");
            mail.to = {QStringLiteral("a@example.cn")};
            mail.subject = subject;
            const QByteArray bytes = MailComposer::compose(mail);
            // Cuts at the first blank line, which ends the headers. The body therefore cannot
            // supply a match for the subject checks.
            const QByteArray head = bytes.left(bytes.indexOf("\r\n\r\n"));
            EXPECT_EQ(head.count("\r\nSubject: "), 1) << head.constData();
            // Equal only for pure ASCII: toLatin1 yields one byte per character, whereas UTF-8
            // needs two or more beyond ASCII. "A" is expected as it stands, while a Chinese
            // subject has to appear as a UTF-8 encoded word.
            const bool ascii = subject.toLatin1() == subject.toUtf8();
            EXPECT_TRUE(head.contains(ascii ? "Subject: " + subject.toLatin1() : QByteArray("Subject: =?UTF-8?")))
                << head.constData();
        }
    }
    dm.CloseDatabase();
}

// Without a server of the user's own, reminder mail goes through the
// installation's default mail account; the user's own server wins when set.
// A mail that cannot go, at once or when the queue's send fails, is told at
// firing time in a pop-up "提醒邮件未发送：…" that opens nothing.
TEST(RemindScheduler, MailUsesTheDefaultAccountAndFailuresAreTold)
{
    // The two flags give the combinations of server sources, and sendFailure is copied into the
    // recorder to make the queue report that text. Order in expect matters: the mail event comes
    // before its failure notice.
    struct MailCase
    {
        const char *name;
        bool ownServer;
        bool defaultAccount;
        QString sendFailure;
        QString expect;
    } const cases[] = {
        {"the default account when the user set none", false, true, QString(),
         QStringLiteral("pop:A mail:A>a@example.cn@mail.example.com:2525")},
        {"the user's own server before the default account", true, true, QString(),
         QStringLiteral("pop:A mail:A>a@example.cn@smtp.example.cn:587")},
        {"neither", false, false, QString(),
         QStringLiteral("pop:A log:提醒邮件“A”未发送：未设置邮件服务器 notice:A|提醒邮件未发送：未设置邮件服务器")},
        {"the server refuses the login", false, true, QStringLiteral("Authenticated failure"),
         QStringLiteral("pop:A mail:A>a@example.cn@mail.example.com:2525 notice:A|提醒邮件未发送：Authenticated failure")},
        {"the server cannot be reached", true, false, QStringLiteral("无法连接邮件服务器"),
         QStringLiteral("pop:A mail:A>a@example.cn@smtp.example.cn:587 notice:A|提醒邮件未发送：无法连接邮件服务器")},
    };
    TDM &dm = TDM::instance();
    // Kept so that the variable can be put back once the loop has pointed it at temporary folders.
    const QByteArray shippedShare = qgetenv("LUMARO_SHARE_DIR");
    int index = 0;
    for (const MailCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new, empty folder for each case, deleted at the end of the iteration. A case without a
        // default account therefore cannot pick up the file written by the one before it.
        QTemporaryDir share;
        ASSERT_TRUE(share.isValid());
        qputenv("LUMARO_SHARE_DIR", share.path().toUtf8());
        if (c.defaultAccount) {
            // The file name is requested after the variable has been changed, so the account is
            // written into this case's temporary folder.
            IniFile ini(DefaultMailAccount::FileName());
            ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("Host"), QStringLiteral("mail.example.com"));
            ini.writeInteger(QStringLiteral("MailAccount"), QStringLiteral("Port"), 2525);
            ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("UserName"), QStringLiteral("robot@example.com"));
            // Stored scrambled, yet the queued parameters are expected to carry the plain "pw", so
            // this also covers turning it back when the account is read.
            ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("Password"), ScrambleText(QStringLiteral("pw")));
        }

        dm.CloseDatabase();
        ASSERT_TRUE(dm.OpenDataFolder(createRemindAccount(QStringLiteral("mail%1").arg(index++))));
        Account account;
        account.settings.SetEmailServerSet(false);
        account.settings.SetEmailServer(QString());
        if (c.ownServer)
            account.mailServer();
        account.recipients(QStringLiteral("a@example.cn"));
        account.save({.start = QStringLiteral("2024-03-01 09:00"), .email = true});

        Recorder recorder;
        recorder.sendFailure = c.sendFailure;
        g_logRecorder = &recorder;
        const QtMessageHandler previousHandler = qInstallMessageHandler(recordMailLog);
        {
            // The inner block destroys the scheduler before the checks below, while the recorder
            // and the log handler are still in place.
            RemindScheduler scheduler(dm, account.settings, &recorder, &recorder,
                                      QDir(currentTestHome()).filePath(QStringLiteral("music")));
            // Loads a minute ahead of the slot and checks exactly at it. Loading at 09:01 would
            // count the slot as past, and no mail would be attempted.
            Clock::setNow(DateTimeUtils::toQDateTime(parseTime(QStringLiteral("2024-03-01 08:59"))));
            scheduler.LoadReminders();
            Clock::setNow(DateTimeUtils::toQDateTime(parseTime(QStringLiteral("2024-03-01 09:00"))));
            scheduler.CheckReminders();
        }
        qInstallMessageHandler(previousHandler);
        g_logRecorder = nullptr;
        EXPECT_EQ(recorder.events.join(QLatin1Char(' ')).toStdString(), c.expect.toStdString());
        // Destroying the scheduler must reset the handler; otherwise a sink that outlives it could
        // call into a destroyed object.
        EXPECT_FALSE(recorder.failed) << "the scheduler leaves the sink when it goes";
        for (const TSMTPServerParam &param : recorder.params) {
            EXPECT_EQ(param.DisplayName, QStringLiteral("Lumaro时间管理"));
            EXPECT_EQ(param.UserName, c.ownServer ? QStringLiteral("me@example.cn") : QStringLiteral("robot@example.com"));
            EXPECT_EQ(param.Password, QStringLiteral("pw"));
        }
    }
    // Follows the loop because each case resolves the default account through this variable.
    qputenv("LUMARO_SHARE_DIR", shippedShare);
    dm.CloseDatabase();
}
