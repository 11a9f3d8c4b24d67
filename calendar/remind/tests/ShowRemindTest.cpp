/*
 * Drives TFmShowRemind with a stub data interface, a recording player and scripted message boxes,
 * and compares the logged text with what was expected. A click enters through msnpURLClick or as a
 * mouse click on a pop-up's label. The host then reads the reminder from the stub, and either an
 * opener from the handler table runs, a box asks about a deleted to-do item, or nothing happens.
 * The fixture installs the stub before a test and removes it afterwards, so tests only set the
 * stub's fields and read the logs.
 */
#include "DataInterfaceStub.h"
#include "IMusicPlayer.h"
#include "LumaroApplication.h"
#include "ScriptedMessageService.h"
#include "SysSet.h"
#include "TFmRemindPop.h"
#include "TFmShowRemind.h"
#include "TestHome.h"
#include "TRemindPop.h"

#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class RecordingPlayer : public IMusicPlayer
{
public:
    explicit RecordingPlayer(QStringList &calls)
        : m_calls(calls)
    {
    }
    void play(const QString &fileName) override { m_calls << QStringLiteral("play ") + fileName; }
    void stop() override { m_calls << QStringLiteral("stop"); }

private:
    // A reference, because the host takes over the player by unique_ptr: the test reads the calls
    // from its own list, which has to outlive the player.
    QStringList &m_calls;
};

// Every reminder kind reads as owned by (jovType, jovId); to-do items exist
// when listed in awaits.
class RemindData : public DataInterfaceStub
{
public:
    QStringList calls;
    // qint8(255) is stored as -1 and marks a reminder with no owning item, where the reminder
    // itself is opened; 0 is what a vanished reminder reads as.
    qint8 jovType = 0;
    QString jovId = QStringLiteral("ITEM");
    QStringList awaits;

    // One template serves the five reminder structs, which share these field names. The getter's
    // name goes into the log, so a test can tell by which kind the host looked the reminder up.
    template <typename Remind>
    void fill(Remind &remind, const QString &id, const char *what)
    {
        calls << QStringLiteral("%1 %2").arg(QLatin1String(what), id);
        remind.RemindID = id;
        remind.JovID = jovId;
        remind.JovType = jovType;
    }
    void GetTimeRemind(TTimeRemind &r, const QString &id) override { fill(r, id, "GetTimeRemind"); }
    void GetDayRemind(TDayRemind &r, const QString &id) override { fill(r, id, "GetDayRemind"); }
    void GetWeekRemind(TWeekRemind &r, const QString &id) override { fill(r, id, "GetWeekRemind"); }
    void GetMonthRemind(TMonthRemind &r, const QString &id) override { fill(r, id, "GetMonthRemind"); }
    void GetYearRemind(TYearRemind &r, const QString &id) override { fill(r, id, "GetYearRemind"); }
    // An id missing from awaits leaves the record as the caller passed it in, which is how a
    // deleted to-do item looks. This read is not logged, so expected call lists hold reminder
    // calls alone.
    void GetAwait(TAwait &await, const QString &id) override
    {
        if (awaits.contains(id))
            await.AwaitID = id;
    }
    // Shared by the five delete overrides: it logs the call and reports success without touching
    // stored state, so a reminder can still be read after it was "deleted".
    bool deleted(const char *what, const QString &id)
    {
        calls << QStringLiteral("%1 %2").arg(QLatin1String(what), id);
        return true;
    }
    bool DeleteTimeRemind(const QString &id, QString &) override { return deleted("DeleteTimeRemind", id); }
    bool DeleteDayRemind(const QString &id, QString &) override { return deleted("DeleteDayRemind", id); }
    bool DeleteWeekRemind(const QString &id, QString &) override { return deleted("DeleteWeekRemind", id); }
    bool DeleteMonthRemind(const QString &id, QString &) override { return deleted("DeleteMonthRemind", id); }
    bool DeleteYearRemind(const QString &id, QString &) override { return deleted("DeleteYearRemind", id); }
};

class ShowRemindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LumaroApplication::setDataInterface(&data);
        host.setPlayer(std::make_unique<RecordingPlayer>(playerCalls));
        // The host is given the table's address, so openers that a test sets after SetUp still
        // take effect.
        host.setHandlers(&handlers);
        // A fixed area keeps the pop-ups' placement independent of the screen the test happens to
        // run on.
        host.msnp()->setWorkArea(QRect(0, 0, 1600, 860));
        data.awaits << QStringLiteral("ITEM");
    }
    void TearDown() override
    {
        // Pop-ups still up are freed here, while the host that lists them is alive and before the
        // data interface is taken away.
        for (TFmRemindPop *window : host.msnp()->windows())
            delete window;
        LumaroApplication::setDataInterface(nullptr);
    }

    // Every handler records what it was asked to open.
    void recordAllHandlers()
    {
        // The range goes past both ends of the kinds that open something. An empty log therefore
        // means that the host chose to open nothing, not that an opener was missing.
        for (int kind = 0; kind <= 12; ++kind) {
            handlers.items.set(kind, [this, kind](const QString &id, QWidget *, QString &) {
                opened << QStringLiteral("item %1 %2").arg(kind).arg(id);
                return true;
            });
            handlers.reminds.set(kind, [this, kind](const QString &id, QWidget *, QString &) {
                opened << QStringLiteral("remind %1 %2").arg(kind).arg(id);
                return true;
            });
        }
    }

    // Members are destroyed from the bottom up: host goes first, while the handler table it points
    // to and the list its player writes to still exist. Keep host last.
    RemindData data;
    ScriptedMessageService messages;
    RemindClickHandlers handlers;
    QStringList playerCalls;
    QStringList opened;
    TFmShowRemind host;
};

} // namespace

// The pop-up's kind picks the getter and the owner kind picks the opener. For {2, 3}, GetDayRemind
// reads R, then item opener 3 gets the owner's id ITEM. With owner 255 the reminder opener of the
// pop-up's kind gets R itself.
TEST_F(ShowRemindTest, TextClickOpensByOwnerKind)
{
    recordAllHandlers();
    struct Case
    {
        int kind;          // as the pop-up carries it
        qint8 jovType;     // the reminder's owner kind
        const char *read;  // the reminder read, "" for none
        const char *opens; // "" for nothing
    };
    // Owner kinds 7, 8 and 11 open nothing although they have recording openers. The lowest seven
    // bits of the kind count: 130 gives 2, 260 gives 4, and -1 gives 127, which is no reminder
    // kind, so nothing is even read.
    const Case cases[] = {
        {1, 2, "GetTimeRemind R", "item 2 ITEM"},
        {2, 3, "GetDayRemind R", "item 3 ITEM"},
        {3, 4, "GetWeekRemind R", "item 4 ITEM"},
        {4, 5, "GetMonthRemind R", "item 5 ITEM"},
        {5, 6, "GetYearRemind R", "item 6 ITEM"},
        {1, 7, "GetTimeRemind R", ""},
        {1, 8, "GetTimeRemind R", ""},
        {1, 9, "GetTimeRemind R", "item 9 ITEM"},
        {1, 10, "GetTimeRemind R", "item 10 ITEM"},
        {1, 11, "GetTimeRemind R", ""},
        {3, qint8(255), "GetWeekRemind R", "remind 3 R"},
        {5, qint8(255), "GetYearRemind R", "remind 5 R"},
        {1, 0, "GetTimeRemind R", ""},              // the reminder is gone
        {-1, 2, "", ""},                             // a preview
        {0, 2, "", ""},
        {6, 2, "", ""},
        {0x80 | 2, 3, "GetDayRemind R", "item 3 ITEM"}, // bits above the seventh do not count
        {0x100 | 4, qint8(255), "GetMonthRemind R", "remind 4 R"},
    };
    for (const Case &c : cases) {
        data.calls.clear();
        opened.clear();
        data.jovType = c.jovType;
        host.msnpURLClick(nullptr, QStringLiteral("R"), c.kind);
        const QString label = QStringLiteral("kind %1 owner %2").arg(c.kind).arg(int(c.jovType));
        EXPECT_EQ(data.calls.join(QLatin1Char(';')), QLatin1String(c.read)) << qPrintable(label);
        EXPECT_EQ(opened.join(QLatin1Char(';')), QLatin1String(c.opens)) << qPrintable(label);
    }
    // Holds for the to-do rows too, because ITEM is listed in awaits and so never counts as
    // deleted.
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(ShowRemindTest, KindWithoutHandlerOpensNothing)
{
    // The handler table is still empty here. Owner 5 looks for an item opener and 255 for a
    // reminder opener, and both misses must end without a message box.
    data.jovType = 5;
    host.msnpURLClick(nullptr, QStringLiteral("R"), 1);
    data.jovType = qint8(255);
    host.msnpURLClick(nullptr, QStringLiteral("R"), 1);
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(ShowRemindTest, DeletedToDoItemAsksWhetherToDeleteTheReminder)
{
    recordAllHandlers();
    data.jovType = 2;
    // GONE is not in awaits, so the click finds no to-do item behind the reminder and asks instead
    // of opening.
    data.jovId = QStringLiteral("GONE");
    for (const bool yes : {false, true}) {
        data.calls.clear();
        messages.clear();
        // Set before the click, because the box is raised and answered while the click is being
        // handled.
        messages.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        host.ShowPopup(QStringLiteral("R1"), 4, QStringLiteral("交报告"), QStringLiteral("下午三点前"));
        // The newest window is the last one; after the round answered with No, the earlier pop-up
        // has not been told to hide.
        TFmRemindPop *window = host.msnp()->windows().last();
        // The timer slot is called by hand, so the slide moves on without waiting for real time.
        window->tmrShowTimer();
        QTest::mouseClick(window->lblTxt, Qt::LeftButton);

        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("关联的待办事项已被删除，是否删除提醒?")});
        // Kind 4 is a monthly reminder, hence this delete. No must leave both the reminder and the
        // pop-up alone; Yes deletes the one and hides the other.
        EXPECT_EQ(data.calls.contains(QStringLiteral("DeleteMonthRemind R1")), yes);
        EXPECT_EQ(window->state() == PopupSlide::State::Hiding, yes);
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(ShowRemindTest, PopupGoneWhileTheQuestionIsUpStillDeletesTheReminder)
{
    // Answers yes after the pop-up has timed out and freed itself.
    struct LateAnswer : ScriptedMessageService
    {
        // A QPointer turns null once its window is deleted, so the test can prove that the pop-up
        // really went away during the question.
        QPointer<TFmRemindPop> popup;
        QMessageBox::StandardButton showBox(const MessageRequest &request) override
        {
            // The window dies while its own click is still being handled, so the host may not use
            // the pointer it was given after the box returns, except through a guard.
            delete popup.data();
            // Called to record the request; its result is dropped in favour of Yes.
            ScriptedMessageService::showBox(request);
            return QMessageBox::Yes;
        }
    } lateAnswer;
    data.jovType = 2;
    data.jovId = QStringLiteral("GONE");
    host.ShowPopup(QStringLiteral("R1"), 1, QStringLiteral("交报告"), QStringLiteral("下午三点前"));
    lateAnswer.popup = host.msnp()->windows().last();
    host.msnpURLClick(lateAnswer.popup, QStringLiteral("R1"), 1);
    EXPECT_TRUE(lateAnswer.popup.isNull());
    EXPECT_TRUE(data.calls.contains(QStringLiteral("DeleteTimeRemind R1")));
    // The list of open pop-ups must have dropped the window as well, although it was deleted from
    // outside.
    EXPECT_EQ(host.msnp()->PopCount(), 0);
}

// The error text decides, not the result alone: false with an empty error is a cancel and stays
// silent, false with a text shows that text. An exception must not escape the click; its what()
// text is shown in the same way.
TEST_F(ShowRemindTest, FailedSaveIsShownAndOtherHandlersStayQuiet)
{
    struct Case
    {
        const char *name;
        RecordEditHandler handler;
        const char *box;
    };
    const Case cases[] = {
        {"saved", [](const QString &, QWidget *, QString &) { return true; }, ""},
        {"cancelled", [](const QString &, QWidget *, QString &) { return false; }, ""},
        {"save failed",
         [](const QString &, QWidget *, QString &error) {
             error = QStringLiteral("磁盘已满");
             return false;
         },
         "保存失败，下列信息供参看:磁盘已满"},
        {"raised",
         [](const QString &, QWidget *, QString &) -> bool { throw std::runtime_error("数据库已锁定"); },
         "保存失败，下列信息供参看:数据库已锁定"},
    };
    // Owner 6 goes through the item table, 255 through the reminder table under the pop-up's kind
    // 2. Both get the same handler, so both paths must report alike.
    for (const qint8 owner : {qint8(6), qint8(255)}) {
        for (const Case &c : cases) {
            messages.clear();
            handlers.items.set(6, c.handler);
            handlers.reminds.set(2, c.handler);
            data.jovType = owner;
            host.msnpURLClick(nullptr, QStringLiteral("R"), 2);
            // An empty string in the table stands for no box at all, not for a box without text.
            const QStringList expected = *c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList{};
            EXPECT_EQ(messages.texts(), expected) << c.name << " owner " << int(owner);
        }
    }
}

TEST_F(ShowRemindTest, ClickOnTitleOrBackgroundStopsTheMusic)
{
    // The player merely records, so the content does not matter; the file has to exist, or nothing
    // would be played.
    QFile sound(currentTestHome() + QStringLiteral("/ring.wav"));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.write("RIFF");
    sound.close();

    host.PlayMusic(sound.fileName());
    // A stop comes before the play, so a sound still running is ended before the next one starts.
    EXPECT_EQ(playerCalls, (QStringList{QStringLiteral("stop"), QStringLiteral("play ") + sound.fileName()}));

    host.ShowPopup(QStringLiteral("R1"), 1, QStringLiteral("开会"), QStringLiteral("三楼会议室"));
    TFmRemindPop *window = host.msnp()->windows().last();
    // Steps the slide until it no longer grows, so that the clicks below land on a pop-up at rest.
    while (window->state() == PopupSlide::State::Growing)
        window->tmrShowTimer();
    playerCalls.clear();
    QTest::mouseClick(window->lblTxt, Qt::LeftButton);
    EXPECT_TRUE(playerCalls.isEmpty()) << "the text opens; the music goes on";
    QTest::mouseClick(window->lblTitle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(playerCalls, QStringList{QStringLiteral("stop")});
}

TEST_F(ShowRemindTest, MissingMusicFilePlaysNothingAndShowsNothing)
{
    // A missing file, an empty name and a folder, which exists but is no file. The stop still
    // comes in each case, so a sound from before does not go on.
    for (const QString &file : {QStringLiteral("/nonexistent/ring.mp3"), QString(), currentTestHome()}) {
        playerCalls.clear();
        host.PlayMusic(file);
        EXPECT_EQ(playerCalls, QStringList{QStringLiteral("stop")}) << qPrintable(file);
    }
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(ShowRemindTest, PopupStaysOpenWhenTheSettingsSaySo)
{
    TSysSet settings(nullptr);
    LumaroApplication::setSettings(&settings);
    for (const bool clickHide : {false, true}) {
        // Changed between two pop-ups without telling the host, which shows that the setting is
        // read anew for each pop-up.
        settings.SetRemindClickHide(clickHide);
        host.ShowPopup(QStringLiteral("R"), 1, QStringLiteral("标题"), QStringLiteral("内容"));
        TFmRemindPop *window = host.msnp()->windows().last();
        EXPECT_EQ(window->KeepOpen, clickHide);
        EXPECT_EQ(window->tag(), 1);
    }
    // The settings object is local, so the application must let go of it before it is destroyed.
    LumaroApplication::setSettings(nullptr);
}

TEST_F(ShowRemindTest, PreviewsGoToThePreviewHostAndOpenNothing)
{
    // Without a preview host both calls must do nothing; not even a stop reaches the player.
    PreviewRemindPopup(QStringLiteral("无宿主"), QStringLiteral("不显示"));
    PreviewRemindMusic(QStringLiteral("/nonexistent.wav"));
    EXPECT_TRUE(playerCalls.isEmpty());

    TFmShowRemind::setPreviewHost(&host);
    recordAllHandlers();
    PreviewRemindPopup(QStringLiteral("预览"), QStringLiteral("提醒内容"));
    ASSERT_EQ(host.msnp()->windows().size(), 1);
    TFmRemindPop *window = host.msnp()->windows().first();
    // An empty id and the tag -1 mark a preview. The click below is therefore dropped before any
    // reminder is read, although openers are in place.
    EXPECT_EQ(window->id(), QString());
    EXPECT_EQ(window->tag(), -1);
    EXPECT_EQ(window->lblTitle->text(), QStringLiteral("预览"));
    window->tmrShowTimer();
    QTest::mouseClick(window->lblTxt, Qt::LeftButton);
    EXPECT_TRUE(data.calls.isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    StopPreviewMusic();
    EXPECT_EQ(playerCalls, QStringList{QStringLiteral("stop")});
    {
        // Takes over from host and dies at the end of the block. The pointer must then be null; it
        // does not go back to host.
        TFmShowRemind other;
        TFmShowRemind::setPreviewHost(&other);
    }
    EXPECT_EQ(TFmShowRemind::previewHost(), nullptr) << "a host that goes stops being the preview host";
}
