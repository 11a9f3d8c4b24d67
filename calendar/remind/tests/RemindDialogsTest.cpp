/*
 * Drives the reminder dialogs and their save procedures through their widgets and checks messages,
 * stored rows and transactions. Tests on the fixture work on a real database in a temporary
 * account, while the failure tests use a stub whose week save is refused. A procedure that runs a
 * modal dialog blocks its caller, so the test first queues a zero-delay timer whose callback finds
 * the dialog, fills it and closes it. The save procedures reach their data through the interface
 * registered with LumaroApplication, which therefore has to be set before they are called and
 * cleared before the data goes away.
 */
#include "ButtonEdit.h"
#include "DataInterfaceStub.h"
#include "LumaroApplication.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "RemindCommonPanel.h"
#include "RemindMusic.h"
#include "RemindSaveProcedures.h"
#include "RemindSchedulePanel.h"
#include "RemindTestAccount.h"
#include "ScriptedMessageService.h"
#include "SysSet.h"
#include "TDM.h"
#include "TFmKindRemind.h"
#include "TFmNewRemind.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace {

using Fix = std::function<void(TFmKindRemind &)>;

// These small setters each satisfy one demand of a dialog's check, so that a test can list them as
// steps or call them one by one.
void setTitle(TFmKindRemind &d) { d.edtTitle()->setText(QStringLiteral("开会")); }
void setContent(TFmKindRemind &d) { d.mmoContent()->setPlainText(QStringLiteral("三楼会议室")); }
void setHour(TFmKindRemind &d) { d.common()->cbbHour()->setCurrentIndex(8); }
void setMinute(TFmKindRemind &d) { d.common()->cbbMinute()->setCurrentIndex(5); }
void checkMusic(TFmKindRemind &d) { d.common()->chkMusic()->setChecked(true); }
void setMusic(TFmKindRemind &d) { d.common()->btnMusic()->setText(QStringLiteral("铃声.mp3")); }
void setDate(TFmKindRemind &d) { d.schedule()->edtStartDate()->setDate(46000); }
// Midnight is the value 0, which the one-time dialog treats as no time entered: the step table
// expects the same time message again after this setter, until setTime supplies 0.375.
void setMidnight(TFmKindRemind &d) { d.schedule()->edtStartTime()->setTime(0); }
void setTime(TFmKindRemind &d) { d.schedule()->edtStartTime()->setTime(0.375); }
void setWeekDay(TFmKindRemind &d) { d.schedule()->weekDay(2)->setChecked(true); }
void setMonth(TFmKindRemind &d) { d.schedule()->cbbMonth()->setCurrentIndex(2); }
void setDay(TFmKindRemind &d) { d.schedule()->cbbDay()->setCurrentIndex(2); }

// Compared in full with what the check returns, so a changed wording in the dialogs has to be
// changed here too.
const QString kTitle = QStringLiteral("请输入提醒标题");
const QString kContent = QStringLiteral("请输入提醒内容");
const QString kHour = QStringLiteral("请输入提醒时间的小时");
const QString kMinute = QStringLiteral("请输入提醒时间的分钟");
const QString kWay = QStringLiteral("请选择一种提醒方式【弹出窗体、播放音乐、发送邮件】");
const QString kMusic = QStringLiteral("请选择MP3音乐文件");
const QString kDate = QStringLiteral("请输入提醒日期");

// One stage of a check sequence: the message expected while the demand is still open, and the
// setter that meets it.
struct Step
{
    QString failure; // what the check says before fix
    Fix fix;
};

// A record with everything blank: no title, no way, a time of day without
// hour and minute.
template <typename R>
R blankRemind()
{
    R remind{};
    remind.IsFrm = false;
    remind.RemindCount = 1;
    // The one-time reminder keeps its time inside its start date and is skipped here. For the
    // others -1 means that no hour or minute is chosen, and the start-up flag must be off, because
    // with it on the dialog does not ask for the time at all.
    if constexpr (!std::is_same_v<R, TTimeRemind>) {
        remind.RemindWithWindow = false;
        remind.StartHour = -1;
        remind.StartMinute = -1;
    }
    return remind;
}

// The record type has to match the dialog's kind, as LoadRemind is overloaded by type. The default
// branch serves the yearly kind.
void loadBlank(TFmKindRemind &dialog)
{
    switch (dialog.kind()) {
    case RemindType::kTime:
        dialog.LoadRemind(blankRemind<TTimeRemind>());
        break;
    case RemindType::kDay:
        dialog.LoadRemind(blankRemind<TDayRemind>());
        break;
    case RemindType::kWeek:
        dialog.LoadRemind(blankRemind<TWeekRemind>());
        break;
    case RemindType::kMonth:
        dialog.LoadRemind(blankRemind<TMonthRemind>());
        break;
    default:
        dialog.LoadRemind(blankRemind<TYearRemind>());
        break;
    }
}

// Gives each test a database holding a fresh account, and a small file to act as the chosen sound.
// The message service is a member, so messages raised by a dialog are collected instead of waiting
// for a user.
class RemindDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The data module is a single instance shared by the tests, so whatever an earlier test
        // left open is closed before the new folder is opened.
        dm.CloseDatabase();
        ASSERT_TRUE(dm.OpenDataFolder(createRemindAccount(QStringLiteral("dialogs"))));
        // EditTimeRemind and its siblings take no data argument; this registration is how they
        // reach the test database.
        LumaroApplication::setDataInterface(&dm);
        music = QDir(currentTestHome()).filePath(QStringLiteral("铃声.mp3"));
        QFile file(music);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content is no playable sound. The tests look at the file's name and at its
        // attachment rows, and play nothing.
        file.write("ID3 sound");
    }
    void TearDown() override
    {
        LumaroApplication::setDataInterface(nullptr);
        dm.CloseDatabase();
    }

    // Attachments are found by the id of the reminder that owns them, so a count of 0 also shows
    // that a given up id left no sound behind.
    int attachCount(const QString &remindId)
    {
        TDynAttach list;
        dm.GetAttachs(list, remindId);
        return int(list.size());
    }

    // A dialog that refuses OK is closed, so that a failing case cannot hang the run.
    static void acceptOrClose(QDialog *dialog, const ScriptedMessageService &script)
    {
        dialog->accept();
        // Still visible after accept means that the dialog refused, and the collected messages in
        // the failure text say why.
        if (dialog->isVisible()) {
            ADD_FAILURE() << qPrintable(script.texts().join(QLatin1Char('|')));
            dialog->reject();
        }
    }

    TDM &dm = TDM::instance();
    ScriptedMessageService script;
    QString music;
};

} // namespace

// Every dialog asks in its own order, one failure at a time; the sound file
// gets the focus only in the one-time and monthly dialogs.
TEST_F(RemindDialogsTest, KindDialogsCheckInTheirOrder)
{
    struct Case
    {
        quint8 kind;
        QList<Step> steps;
        bool musicFocus;
    };
    // A demand can take two steps. The yearly dialog gives the date message first for the month
    // and then again for the day. Choosing music meets the demand for a way of reminding but
    // raises a new one, for the file, which is why the music message closes every sequence.
    const QList<Case> cases = {
        {RemindType::kTime,
         {{kDate, setDate}, {QStringLiteral("请输入提醒时间"), setMidnight}, {QStringLiteral("请输入提醒时间"), setTime},
          {kTitle, setTitle}, {kContent, setContent}, {kWay, checkMusic}, {kMusic, setMusic}},
         true},
        {RemindType::kDay,
         {{kTitle, setTitle}, {kContent, setContent}, {kHour, setHour}, {kMinute, setMinute}, {kWay, checkMusic},
          {kMusic, setMusic}},
         false},
        {RemindType::kWeek,
         {{QStringLiteral("请选择提醒星期"), setWeekDay}, {kHour, setHour}, {kMinute, setMinute}, {kTitle, setTitle},
          {kContent, setContent}, {kWay, checkMusic}, {kMusic, setMusic}},
         false},
        {RemindType::kMonth,
         {{kDate, setDay}, {kHour, setHour}, {kMinute, setMinute}, {kTitle, setTitle}, {kContent, setContent},
          {kWay, checkMusic}, {kMusic, setMusic}},
         true},
        {RemindType::kYear,
         {{kDate, setMonth}, {kDate, setDay}, {kHour, setHour}, {kMinute, setMinute}, {kTitle, setTitle},
          {kContent, setContent}, {kWay, checkMusic}, {kMusic, setMusic}},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        TFmKindRemind dialog(c.kind, dm);
        loadBlank(dialog);
        for (const Step &step : c.steps) {
            // Checked before the step's setter runs, so a dialog that asks in another order fails
            // at the exact step where it departs from the table.
            const RemindCheck check = dialog.CheckControls();
            EXPECT_EQ(check.text, step.failure);
            if (step.failure == kMusic) {
                // Where no focus is expected the check must hand back a null widget, not merely
                // some other one.
                EXPECT_EQ(check.focus, c.musicFocus ? dialog.common()->btnMusic() : nullptr);
            }
            step.fix(dialog);
        }
        // With all demands met the check has to pass; this catches a demand that the table does
        // not list.
        EXPECT_FALSE(dialog.CheckControls().failed()) << qPrintable(dialog.CheckControls().text);
    }
}

// A reminder that asks for e-mail is told beside "发送电子邮件" when its mail
// would not go out; the item reminder manager shares the same controls.
TEST_F(RemindDialogsTest, MailNoticeSaysWhyNoMailWouldGoOut)
{
    TSysSet settings(nullptr);
    // Puts the former settings back even when an ASSERT leaves the test early. It reads them on
    // construction, before the local ones are installed, and being declared after those it is
    // destroyed first, so the application never points at a dead object.
    struct Restore
    {
        TSysSet *before = LumaroApplication::settings();
        ~Restore() { LumaroApplication::setSettings(before); }
    } restore;
    LumaroApplication::setSettings(&settings);
    struct Case
    {
        const char *what;
        bool server;
        bool on;
        QString address;
        QString notice;
    };
    // Each of the first three rows lacks exactly one condition, so its notice can only come from
    // that one. The address of blanks and line breaks is not empty as a string, yet has to count
    // as no address.
    const Case cases[] = {
        {"no server of the user's own", false, true, QStringLiteral("a@example.cn"),
         QStringLiteral("未设置邮件服务器，提醒邮件不会发送")},
        {"the account's switch off", true, false, QStringLiteral("a@example.cn"),
         QStringLiteral("未启用邮件提醒，提醒邮件不会发送")},
        {"no address", true, true, QStringLiteral(" \r\n"), QStringLiteral("未设置邮箱地址，提醒邮件不会发送")},
        {"everything set", true, true, QStringLiteral("a@example.cn"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings.SetEmailServerSet(c.server);
        settings.SetEmailServer(c.server ? QStringLiteral("smtp.example.cn") : QString());
        TEmail email;
        // The stored record is read first and then changed, so its other mail fields are saved
        // back as they were.
        dm.GetEmailSetting(email);
        email.Email = c.on;
        email.EmailAddress = c.address;
        dm.SaveEmailSetting(email);
        for (const quint8 kind : {RemindType::kTime, RemindType::kMonth}) {
            TFmKindRemind dialog(kind, dm);
            loadBlank(dialog);
            const auto *notice = dialog.common()->findChild<QLabel *>(QStringLiteral("lblMailNotice"));
            ASSERT_NE(notice, nullptr);
            // The dialog is never shown, so isVisible would be false for the label in any case.
            // isHidden tells whether the label itself was hidden, which is what the panel
            // controls.
            EXPECT_TRUE(notice->isHidden());
            dialog.common()->chkEmail()->setChecked(true);
            EXPECT_EQ(notice->isHidden(), c.notice.isEmpty());
            if (!c.notice.isEmpty()) {
                EXPECT_EQ(notice->text(), c.notice);
            }
        }
        TFmNewRemind manager(dm);
        // Nothing is loaded into the manager; ticking the box alone has to bring up the notice.
        manager.common()->chkEmail()->setChecked(true);
        const auto *notice = manager.common()->findChild<QLabel *>(QStringLiteral("lblMailNotice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->isHidden(), c.notice.isEmpty());
    }
}

// Start-up reminders store whatever the hour and minute lists hold and are
// not asked for them.
TEST_F(RemindDialogsTest, StartUpReminderSkipsTheTimeOfDay)
{
    TFmKindRemind dialog(RemindType::kDay, dm);
    TDayRemind remind = blankRemind<TDayRemind>();
    remind.RemindWithWindow = true;
    // The blank record has the pop-up window switched off, so e-mail serves as the one way of
    // reminding that the check demands.
    remind.IsEmail = true;
    remind.Title = QStringLiteral("开机");
    remind.Content = QStringLiteral("备份");
    dialog.LoadRemind(remind);
    EXPECT_FALSE(dialog.CheckControls().failed());
    TDayRemind stored;
    dialog.StoreRemind(stored);
    EXPECT_TRUE(stored.RemindWithWindow);
    // The -1 passes through load, check and store unchanged: it is neither refused nor turned into
    // a real hour.
    EXPECT_EQ(stored.StartHour, -1);
}

// An emptied begin or end date clears that bound in every periodic dialog;
// a date left alone is kept.
TEST_F(RemindDialogsTest, EmptiedDateBoundIsCleared)
{
    // The record is taken by value, so one generic body serves the four periodic types with a copy
    // of its own for each.
    const auto run = [this](quint8 kind, auto remind) {
        SCOPED_TRACE(int(kind));
        remind.BeginDT = 46000;
        remind.EndDT = 46100;
        TFmKindRemind dialog(kind, dm);
        dialog.LoadRemind(remind);
        EXPECT_EQ(dialog.common()->edtBeginDT()->date(), 46000);
        dialog.common()->edtBeginDT()->clearValue();
        // Stored into the same record that still holds 46000, so a store that skipped empty fields
        // would leave the old begin date and fail the next check. The expected 0 stands for no
        // bound.
        dialog.StoreRemind(remind);
        EXPECT_EQ(remind.BeginDT, 0);
        EXPECT_EQ(remind.EndDT, 46100);
    };
    run(RemindType::kDay, TDayRemind{});
    run(RemindType::kWeek, TWeekRemind{});
    run(RemindType::kMonth, TMonthRemind{});
    run(RemindType::kYear, TYearRemind{});
}

TEST(RemindMusicFilter, OffersMp3WavAndWma)
{
    // Looks for the patterns alone, so the descriptive text around them is free to change.
    const QString filter = RemindMusic::fileFilter();
    for (const char *pattern : {"*.mp3", "*.wav", "*.wma"})
        EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
}

// A save procedure: OK saves and commits; cancel after a sound file was
// chosen leaves neither the reminder nor its attachment.
TEST_F(RemindDialogsTest, SaveProcedureCommitsOnOkAndLeavesNothingOnCancel)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        TTimeRemind remind;
        dm.InitTimeRemind(remind);
        // Queued before the procedure is called, and run by the event loop of its modal dialog.
        // The captured locals are still alive then, because the procedure has not returned. An
        // ASSERT in here leaves just the callback, not the test.
        QTimer::singleShot(0, [&, ok] {
            auto *dialog = qobject_cast<TFmKindRemind *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("定时提醒"));
            setDate(*dialog);
            setTime(*dialog);
            setTitle(*dialog);
            setContent(*dialog);
            checkMusic(*dialog);
            // The sound is stored in both runs, before the dialog is closed, so that the cancelled
            // run has something to clean up.
            EXPECT_TRUE(dialog->common()->StoreMusicFile(music));
            EXPECT_EQ(dialog->common()->btnMusic()->text(), QStringLiteral("铃声.mp3"));
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        // A preset text shows that the procedure leaves the message alone. On cancel it returns
        // false with no error, so a caller must not take false by itself for a failed save.
        QString error = QStringLiteral("untouched");
        EXPECT_EQ(EditTimeRemind(remind, error), ok);
        EXPECT_EQ(error, QStringLiteral("untouched"));
        TTimeRemind stored{};
        dm.GetTimeRemind(stored, remind.RemindID);
        // Reading an unknown id leaves the record's id empty, which is how these tests tell a
        // stored reminder from an absent one.
        EXPECT_EQ(stored.RemindID.isEmpty(), !ok);
        EXPECT_EQ(attachCount(remind.RemindID), ok ? 1 : 0);
        if (ok) {
            EXPECT_EQ(stored.Title, QStringLiteral("开会"));
            EXPECT_EQ(stored.MP3FileName, QStringLiteral("铃声.mp3"));
            // Date 46000 and time 0.375 were entered in separate fields and are stored as their
            // sum.
            EXPECT_DOUBLE_EQ(stored.StartDate, 46000.375);
        }
    }
}

namespace {

// Saves fail with a message; a reminder counts as stored when stored is set.
class FailingData : public DataInterfaceStub
{
public:
    bool stored = false;
    QStringList calls;
    void BeginTrans() override { calls << QStringLiteral("begin"); }
    void CommitTrans() override { calls << QStringLiteral("commit"); }
    void RollbackTrans() override { calls << QStringLiteral("rollback"); }
    void InitWeekRemind(TWeekRemind &r) override
    {
        r = TWeekRemind{};
        r.RemindID = QStringLiteral("NEW");
        r.IsFrm = true;
    }
    void GetWeekRemind(TWeekRemind &r, const QString &id) override
    {
        // The id comes back only for a reminder that counts as stored; an empty one makes the
        // procedure speak of a new reminder.
        if (stored)
            r.RemindID = id;
    }
    bool SaveWeekRemind(const TWeekRemind &, QString &error) override
    {
        error = QStringLiteral("磁盘已满");
        return false;
    }
    // Removing the other kinds succeeds, so that the message a test sees comes from the refused
    // week save.
    bool DeleteTimeRemind(const QString &, QString &) override { return true; }
    bool DeleteDayRemind(const QString &, QString &) override { return true; }
    bool DeleteMonthRemind(const QString &, QString &) override { return true; }
    bool DeleteYearRemind(const QString &, QString &) override { return true; }
};

} // namespace

// A failed save is rolled back and says whether a new or a stored reminder failed.
TEST(RemindSaveFailure, NewAndChangedRemindersSayWhatFailed)
{
    FailingData data;
    LumaroApplication::setDataInterface(&data);
    for (const bool stored : {false, true}) {
        data.stored = stored;
        data.calls.clear();
        // The record is complete enough to pass the dialog's check: a weekday, a title, content
        // and a window, with the start-up flag sparing it the hour and minute. Otherwise accept
        // would be refused before any save was tried.
        TWeekRemind remind = blankRemind<TWeekRemind>();
        // The id is the same in both passes, so the wording depends on what the data layer finds
        // under it and not on the id being empty.
        remind.RemindID = QStringLiteral("R1");
        remind.Title = QStringLiteral("周会");
        remind.Content = QStringLiteral("汇报");
        remind.Mon = true;
        remind.RemindWithWindow = true;
        remind.IsFrm = true;
        QTimer::singleShot(0, [] { qobject_cast<QDialog *>(QApplication::activeModalWidget())->accept(); });
        QString error;
        EXPECT_FALSE(EditWeekRemind(remind, error));
        EXPECT_EQ(error, (stored ? QStringLiteral("修改失败，下列信息供参考:磁盘已满")
                                 : QStringLiteral("新增失败，下列信息供参考:磁盘已满")));
        // Exactly one transaction, opened and rolled back, in both passes.
        EXPECT_EQ(data.calls, (QStringList{QStringLiteral("begin"), QStringLiteral("rollback")}));
    }
    LumaroApplication::setDataInterface(nullptr);
}

// A failed write in the reminder manager keeps the dialog open with the
// message and rolls its writes back.
TEST(RemindManagerFailure, FailedSaveKeepsTheDialogOpenAndRollsBack)
{
    FailingData data;
    // Has to exist before the dialog reports its failure; it is not handed to the dialog, and
    // collects the message all the same.
    ScriptedMessageService script;
    TFmNewRemind dialog(data);
    dialog.LoadReminders(RemindType::kNone, QString(), JovType::kAwait, {QStringLiteral("ITEM")}, QString(), QString());
    dialog.checkKind(RemindType::kWeek);
    // A weekly reminder needs at least one day; the rest of the record comes from the stub's
    // InitWeekRemind.
    dialog.schedule(RemindType::kWeek)->weekDay(0)->setChecked(true);
    // open returns at once, unlike exec, so the test can call accept itself and then see whether
    // the dialog is still there.
    dialog.open();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("保存失败，下列信息供参看:磁盘已满")});
    EXPECT_EQ(data.calls, (QStringList{QStringLiteral("begin"), QStringLiteral("rollback")}));
    dialog.reject();
}

// One item's reminder changes kind: the chosen kind is saved (under the
// present id when the kind stays), every other kind's row is deleted, and
// the call hands back the kind and id ("无提醒": 0 and no id).
TEST_F(RemindDialogsTest, ManagerKeepsExactlyOneReminderPerItem)
{
    struct Case
    {
        quint8 from;
        quint8 to;
    };
    // Covers nothing to nothing, a first reminder, a change of kind, the same kind kept, and
    // removal.
    const QList<Case> cases = {
        {RemindType::kNone, RemindType::kNone}, {RemindType::kNone, RemindType::kTime},
        {RemindType::kDay, RemindType::kWeek},  {RemindType::kDay, RemindType::kDay},
        {RemindType::kMonth, RemindType::kNone}, {RemindType::kWeek, RemindType::kYear},
    };
    const QString item = QStringLiteral("{AWAIT-1}");
    // The kinds are stored separately, so an id has to be looked up under its own kind.
    const auto exists = [this](quint8 kind, const QString &id) {
        switch (kind) {
        case RemindType::kTime: { TTimeRemind r{}; dm.GetTimeRemind(r, id); return !r.RemindID.isEmpty(); }
        case RemindType::kDay: { TDayRemind r{}; dm.GetDayRemind(r, id); return !r.RemindID.isEmpty(); }
        case RemindType::kWeek: { TWeekRemind r{}; dm.GetWeekRemind(r, id); return !r.RemindID.isEmpty(); }
        case RemindType::kMonth: { TMonthRemind r{}; dm.GetMonthRemind(r, id); return !r.RemindID.isEmpty(); }
        case RemindType::kYear: { TYearRemind r{}; dm.GetYearRemind(r, id); return !r.RemindID.isEmpty(); }
        default: return false;
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        QString oldId;
        QString error;
        // Creates the starting reminder for the kinds that the table starts from. "No reminder"
        // needs no row and leaves the old id empty; a case starting from another kind needs a
        // branch here.
        if (c.from == RemindType::kDay) {
            TDayRemind r; dm.InitDayRemind(r); r.JovID = item; r.JovType = JovType::kAwait;
            ASSERT_TRUE(dm.SaveDayRemind(r, error)); oldId = r.RemindID;
        } else if (c.from == RemindType::kWeek) {
            TWeekRemind r; dm.InitWeekRemind(r); r.Sun = true; r.JovID = item; r.JovType = JovType::kAwait;
            ASSERT_TRUE(dm.SaveWeekRemind(r, error)); oldId = r.RemindID;
        } else if (c.from == RemindType::kMonth) {
            TMonthRemind r; dm.InitMonthRemind(r); r.JovID = item; r.JovType = JovType::kAwait;
            ASSERT_TRUE(dm.SaveMonthRemind(r, error)); oldId = r.RemindID;
        }
        QTimer::singleShot(0, [&c, this] {
            auto *dialog = qobject_cast<TFmNewRemind *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->checkedKind(), c.from);
            EXPECT_TRUE(dialog->gbTitle()->isHidden());
            dialog->checkKind(c.to);
            // Fills in just what the chosen kind cannot do without: a date and time, a weekday, or
            // a month and day. The daily kind goes through with the values it was loaded with.
            if (c.to == RemindType::kTime) {
                dialog->schedule(c.to)->edtStartDate()->setDate(46000);
                dialog->schedule(c.to)->edtStartTime()->setTime(0.5);
            } else if (c.to == RemindType::kWeek) {
                dialog->schedule(c.to)->weekDay(0)->setChecked(true);
            } else if (c.to == RemindType::kYear) {
                dialog->schedule(c.to)->cbbMonth()->setCurrentIndex(2);
                dialog->schedule(c.to)->cbbDay()->setCurrentIndex(2);
            }
            acceptOrClose(dialog, script);
        });
        // Both are passed in as the present state and overwritten with the new one, so the old id
        // is kept in its own variable for the comparisons below.
        quint8 kind = c.from;
        QString remindId = oldId;
        ASSERT_TRUE(ExecuteItemRemind(kind, remindId, JovType::kAwait, item, nullptr, QStringLiteral("待办"),
                                      QString()));
        EXPECT_EQ(kind, c.to);
        if (c.to == RemindType::kNone) {
            EXPECT_TRUE(remindId.isEmpty());
        } else {
            // From day to day the id must stay the same; from day to week it must differ. For a
            // first reminder the old id is empty, so a filled new one counts as different.
            EXPECT_EQ(remindId == oldId, c.to == c.from);
            EXPECT_TRUE(exists(c.to, remindId));
        }
        if (c.from != RemindType::kNone) {
            // The old row survives only when the kind stayed; after a change or a removal it must
            // be gone.
            EXPECT_EQ(exists(c.from, oldId), c.from == c.to);
        }
    }
}

// The batch command gives every contact a reminder of its own, with its own
// copy of the sound file, and points the contact at it, also when it is
// the only one.
TEST_F(RemindDialogsTest, BatchGivesEveryContactItsOwnReminderAndSound)
{
    // A single contact is run as well, because the contact has to be pointed at its reminder in
    // that case too.
    for (const int count : {1, 3}) {
        SCOPED_TRACE(count);
        QStringList ids;
        QString error;
        for (int i = 0; i < count; ++i) {
            TLinkman linkman;
            dm.InitLinkman(linkman);
            linkman.Name = QStringLiteral("联系人%1").arg(i);
            ASSERT_TRUE(dm.SaveLinkman(linkman, error)) << qPrintable(error);
            ids << linkman.LinkmanID;
        }
        QString chosenId;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFmNewRemind *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(dialog->gbTitle()->isHidden());
            EXPECT_EQ(dialog->edtTitle()->text(), QStringLiteral("生日"));
            dialog->checkKind(RemindType::kDay);
            dialog->common()->chkMusic()->setChecked(true);
            EXPECT_TRUE(dialog->common()->StoreMusicFile(music));
            // Taken before the dialog closes. It is the id of the reminder being edited, under
            // which the chosen sound could otherwise remain.
            chosenId = dialog->chosenRemindId();
            acceptOrClose(dialog, script);
        });
        ASSERT_TRUE(ExecuteRemindForItems(RemindType::kNone, JovType::kLinkman, ids, QString(),
                                          QStringLiteral("生日"), QStringLiteral("买蛋糕"), nullptr));
        QStringList remindIds;
        for (const QString &id : ids) {
            TLinkman linkman;
            // Read again from the database, since the procedure itself writes the reminder's kind
            // and id into the contact. ExecuteItemRemind, by contrast, hands them back to its
            // caller.
            dm.GetLinkman(linkman, id);
            EXPECT_EQ(linkman.RemindType, RemindType::kDay);
            TDayRemind remind{};
            dm.GetDayRemind(remind, linkman.RemindID);
            ASSERT_FALSE(remind.RemindID.isEmpty());
            EXPECT_EQ(remind.JovID, id);
            EXPECT_EQ(remind.Title, QStringLiteral("生日"));
            EXPECT_EQ(remind.MP3FileName, QStringLiteral("铃声.mp3"));
            EXPECT_EQ(attachCount(remind.RemindID), 1);
            remindIds << remind.RemindID;
        }
        // If two contacts shared a reminder the list would shrink here; with three contacts, three
        // ids must be left.
        remindIds.removeDuplicates();
        EXPECT_EQ(remindIds.size(), count);
        // With several contacts the sound must not stay behind under the id used in the dialog.
        // With one contact nothing is required of that id.
        if (count > 1) {
            EXPECT_EQ(attachCount(chosenId), 0);
        }
    }
}

// The reminder manager has no music preview of its own, whatever the kind
// chosen; each kind dialog keeps its "试听".
TEST(RemindManagerPreview, OnlyTheKindDialogsOfferTheMusicPreview)
{
    FailingData data;
    TFmNewRemind manager(data);
    manager.LoadReminders(RemindType::kNone, QString(), JovType::kAwait, {QStringLiteral("ITEM")}, QString(), QString());
    for (quint8 kind = RemindType::kNone; kind <= RemindType::kYear; ++kind) {
        manager.checkKind(kind);
        // Music is switched on for each kind, so the button cannot be hidden merely because no
        // music is wanted.
        manager.common()->chkMusic()->setChecked(true);
        EXPECT_TRUE(manager.common()->btnPreviewMusic()->isHidden()) << int(kind);
    }
    for (quint8 kind = RemindType::kTime; kind <= RemindType::kYear; ++kind) {
        TFmKindRemind dialog(kind, data);
        EXPECT_FALSE(dialog.common()->btnPreviewMusic()->isHidden()) << int(kind);
        EXPECT_EQ(dialog.common()->btnPreviewMusic()->text(), QStringLiteral("试听"));
    }
}
