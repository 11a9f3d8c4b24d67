/*
 * Runs TDMRemind on a real account database, with the clock set by hand and the timer slots called
 * directly, so that no test waits for a minute to pass. A reminder is saved first, tmrInitTimer
 * loads it, and tmrTimeRemindTimer then sends what is due at the set time to the display, whose
 * log the tests read. The mail test alone runs the event loop, since its outcome comes from a
 * server. TDM is one shared instance, so the tests open an account of their own in it and close it
 * at the end.
 */
#include "Clock.h"
#include "DEncrypt.h"
#include "DefaultMailAccount.h"
#include "FakeSmtpServer.h"
#include "IRemindDisplay.h"
#include "IniFile.h"
#include "RemindTestAccount.h"
#include "SysSet.h"
#include "TDM.h"
#include "TDMRemind.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The engine owns the display, so the log goes to lists of the test, which must outlive the
// engine. The text list may be null where titles are enough.
struct PopupLog : IRemindDisplay
{
    QStringList *titles;
    QStringList *texts;
    explicit PopupLog(QStringList *log, QStringList *textLog = nullptr) : titles(log), texts(textLog) {}
    void ShowPopup(const QString &, int, const QString &title, const QString &text) override
    {
        *titles << title;
        if (texts)
            *texts << text;
    }
    void PlayMusic(const QString &) override {}
    void StopMusic() override {}
};

// A new account open in dm with one pop-up reminder at 9:00 on 1 March 2024.
bool openWithPopupAtNine(TDM &dm, const QString &account, const QString &title, bool email = false)
{
    // TDM is shared, and a test that stops at a failed ASSERT leaves its database open, so it is
    // closed before the next account is opened.
    dm.CloseDatabase();
    if (!dm.OpenDataFolder(createRemindAccount(account)))
        return false;
    TTimeRemind remind;
    dm.InitTimeRemind(remind);
    remind.Title = title;
    remind.StartDate = DateTimeUtils::encodeDateTime(2024, 3, 1, 9, 0);
    remind.RemindCount = 1;
    remind.IsFrm = true;
    remind.IsEmail = email;
    QString error;
    return dm.SaveTimeRemind(remind, error);
}

} // namespace

// The timers: a load 10 s after creation, once; then checks, each armed
// again when the one before is over; a reload before the load does nothing.
TEST(TDMRemind, TimersLoadThenCheck)
{
    TDM &dm = TDM::instance();
    ASSERT_TRUE(openWithPopupAtNine(dm, QStringLiteral("main"), QStringLiteral("开会")));

    TSysSet settings(nullptr);
    QStringList titles;
    // Set before the engine loads, so that the 9:00 reminder still lies ahead and is not already
    // past at the first look.
    Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(8, 59)));
    TDMRemind engine(dm, settings, std::make_unique<PopupLog>(&titles));
    EXPECT_TRUE(engine.tmrInit().isActive());
    EXPECT_TRUE(engine.tmrInit().isSingleShot());
    EXPECT_EQ(engine.tmrInit().interval(), 10000);
    EXPECT_FALSE(engine.tmrTimeRemind().isActive());

    engine.ReloadReminders();
    EXPECT_FALSE(engine.scheduler().IsLoaded());

    engine.tmrInitTimer();
    EXPECT_TRUE(engine.scheduler().IsLoaded());
    // A load that worked ends the load timer and starts the check timer; the two hand over here.
    EXPECT_FALSE(engine.tmrInit().isActive());
    EXPECT_TRUE(engine.tmrTimeRemind().isActive());

    Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    engine.tmrTimeRemindTimer();
    EXPECT_EQ(titles, QStringList{QStringLiteral("开会")});
    EXPECT_TRUE(engine.tmrTimeRemind().isActive());
    dm.CloseDatabase();
}

// While an edit holds a transaction the load and the check wait for their
// next turn: the pop-up of a reminder due meanwhile comes after the commit.
TEST(TDMRemind, TimersSkipTheirTurnWhileATransactionIsOpen)
{
    TDM &dm = TDM::instance();
    ASSERT_TRUE(openWithPopupAtNine(dm, QStringLiteral("held"), QStringLiteral("交周报")));

    TSysSet settings(nullptr);
    QStringList titles;
    Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(8, 59)));
    TDMRemind engine(dm, settings, std::make_unique<PopupLog>(&titles));

    dm.BeginTrans();
    engine.tmrInitTimer();
    EXPECT_FALSE(engine.scheduler().IsLoaded());
    EXPECT_TRUE(engine.tmrInit().isActive()) << "the load comes again";
    // Calling the slot again stands for the timer's next turn, now that nothing holds the
    // database.
    dm.CommitTrans();
    engine.tmrInitTimer();
    ASSERT_TRUE(engine.scheduler().IsLoaded());

    // The reminder is due from here on. The held check shows nothing, and the next one at the same
    // clock time still does, so a skipped turn loses no reminder.
    Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    dm.BeginTrans();
    engine.tmrTimeRemindTimer();
    EXPECT_TRUE(titles.isEmpty());
    EXPECT_TRUE(engine.tmrTimeRemind().isActive()) << "the check comes again";
    // A rollback frees the check just as the commit above freed the load.
    dm.RollbackTrans();
    engine.tmrTimeRemindTimer();
    EXPECT_EQ(titles, QStringList{QStringLiteral("交周报")});
    dm.CloseDatabase();
}

// The checks come at the start of every minute, or sooner for a reminder due
// within the minute, so that a pop-up shows within moments of its time; while
// an edit holds a transaction the check is tried again within a second.
TEST(TDMRemind, ChecksAreTimedToTheMinuteOrTheNextReminder)
{
    TDM &dm = TDM::instance();
    ASSERT_TRUE(openWithPopupAtNine(dm, QStringLiteral("timed"), QStringLiteral("开会")));
    TTimeRemind seconds;
    dm.InitTimeRemind(seconds);
    seconds.Title = QStringLiteral("取快递");
    // 21 seconds past the minute, so that waiting for the next full minute would show it 39
    // seconds late.
    seconds.StartDate = DateTimeUtils::encodeDateTime(2024, 3, 1, 9, 30, 21);
    seconds.RemindCount = 1;
    seconds.IsFrm = true;
    QString error;
    ASSERT_TRUE(dm.SaveTimeRemind(seconds, error)) << qPrintable(error);

    TSysSet settings(nullptr);
    QStringList titles;
    Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(8, 58, 20)));
    TDMRemind engine(dm, settings, std::make_unique<PopupLog>(&titles));
    engine.tmrInitTimer();
    // The wait is the shorter of the time to the next full minute and the time to the next
    // reminder. At 9:30:00.500 the minute ends in 59500 ms, but the reminder at 9:30:21 is 20500
    // ms away and wins. Once it has fired, 39000 ms remain until 9:31.
    const struct
    {
        QTime at;
        int next;
        QStringList fired;
    } steps[] = {
        {QTime(8, 58, 20), 40000, {}},
        {QTime(8, 59, 0), 60000, {}},
        {QTime(8, 59, 59, 900), 100, {}},
        {QTime(9, 0, 0), 60000, {QStringLiteral("开会")}},
        {QTime(9, 30, 0, 500), 20500, {}},
        {QTime(9, 30, 21), 39000, {QStringLiteral("取快递")}},
    };
    bool first = true;
    for (const auto &step : steps) {
        SCOPED_TRACE(qPrintable(step.at.toString(QStringLiteral("HH:mm:ss.zzz"))));
        Clock::setNow(QDateTime(QDate(2024, 3, 1), step.at));
        titles.clear();
        // The first step checks the wait that the load itself has set, so its time must equal the
        // clock time at the load.
        if (!first)
            engine.tmrTimeRemindTimer();
        first = false;
        EXPECT_EQ(titles, step.fired);
        EXPECT_TRUE(engine.tmrTimeRemind().isActive());
        EXPECT_EQ(engine.tmrTimeRemind().interval(), step.next);
    }

    // The clock still stands at 9:30:21, where a normal check would wait 39000 ms; the open
    // transaction shortens that to a retry after 1000 ms.
    dm.BeginTrans();
    engine.tmrTimeRemindTimer();
    EXPECT_EQ(engine.tmrTimeRemind().interval(), 1000);
    dm.RollbackTrans();
    dm.CloseDatabase();
}

namespace {

// A Qt message handler is a plain function and can capture nothing, so it reaches the test's list
// through this pointer. Null means that nothing is collected.
QStringList *g_mailLog = nullptr;

// While installed it replaces the normal output: messages of other categories are dropped.
void recordMailLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (g_mailLog && qstrcmp(context.category, "lumaro.remind.mail") == 0)
        *g_mailLog << message;
}

} // namespace

// A reminder mail through the default mail account to a server on 127.0.0.1
// that refuses its login: the engine hears the queue's failure and tells the
// user in a pop-up after the reminder's own; the log keeps the queue's
// description of the mail.
TEST(TDMRemind, AMailTheServerRefusesIsTold)
{
    FakeSmtpServer server(QStringLiteral("robot@example.com"), QStringLiteral("right"));
    const QByteArray shippedShare = qgetenv("LUMARO_SHARE_DIR");
    QTemporaryDir share;
    ASSERT_TRUE(share.isValid());
    // Must come before the file name is asked for below, so that the test's mail account lands in
    // the temporary folder.
    qputenv("LUMARO_SHARE_DIR", share.path().toUtf8());
    {
        // The block ends the IniFile's life before the engine needs the account.
        IniFile ini(DefaultMailAccount::FileName());
        ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
        ini.writeInteger(QStringLiteral("MailAccount"), QStringLiteral("Port"), server.port());
        ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("UserName"), QStringLiteral("robot@example.com"));
        // Stored scrambled, as the reader of the file expects it. The server was set up with
        // another password, and that is what makes the login fail.
        ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("Password"), ScrambleText(QStringLiteral("wrong")));
    }

    TDM &dm = TDM::instance();
    ASSERT_TRUE(openWithPopupAtNine(dm, QStringLiteral("mail"), QStringLiteral("开会"), true));
    TEmail email;
    // Read first and then changed, so that the other mail settings of the account keep their
    // values when saved.
    dm.GetEmailSetting(email);
    email.Email = true;
    email.EmailAddress = QStringLiteral("a@example.cn");
    dm.SaveEmailSetting(email);

    TSysSet settings(nullptr);
    // Without a mail server of the user's own, the default account written above is used.
    settings.SetEmailServerSet(false);
    QStringList titles;
    QStringList texts;
    QStringList log;
    g_mailLog = &log;
    const QtMessageHandler previousHandler = qInstallMessageHandler(recordMailLog);
    {
        Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(8, 59)));
        TDMRemind engine(dm, settings, std::make_unique<PopupLog>(&titles, &texts));
        engine.tmrInitTimer();
        Clock::setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        engine.tmrTimeRemindTimer();
        // One title so far: the reminder's own pop-up comes within the check, the mail's failure
        // later.
        EXPECT_EQ(titles, QStringList{QStringLiteral("开会")});

        // The failure arrives through the event loop, which is run in slices of up to 50 ms until
        // the second pop-up comes. The 15 s limit keeps a lost answer from hanging the test; the
        // size check below then fails instead.
        const QDeadlineTimer deadline(15000);
        while (titles.size() < 2 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // Undone after the engine is gone but before the first ASSERT, which may leave the function:
    // the handler would otherwise go on writing to a list that no longer exists.
    qInstallMessageHandler(previousHandler);
    g_mailLog = nullptr;
    qputenv("LUMARO_SHARE_DIR", shippedShare);

    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[1], QStringLiteral("开会"));
    EXPECT_EQ(texts[1], QStringLiteral("提醒邮件未发送：Authenticated failure"));
    // The refused login is not tried again.
    EXPECT_EQ(server.authAttempts(), 1);
    EXPECT_TRUE(server.messages().isEmpty());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("Send email failure, Subject: 开会"))) << qPrintable(log[0]);
    EXPECT_TRUE(log[0].contains(QStringLiteral("Authenticated failure"))) << qPrintable(log[0]);
    EXPECT_FALSE(log[0].contains(QStringLiteral("wrong"))) << "no password in the log";
    dm.CloseDatabase();
}
