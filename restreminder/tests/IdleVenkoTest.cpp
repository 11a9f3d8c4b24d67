/*
 * Drives the form without waiting for its timer: the tests move a settable clock, set the idle
 * time a fake source returns and call the timer's step directly. The fixture shares that value
 * with the source, so it can still change after the form has taken ownership. Settings have to be
 * written before makeForm(), since the form reads them only while it is constructed. The results
 * are then read from the counts, the notice windows and the settings file.
 */
#include "Clock.h"
#include "FakeIdleSource.h"
#include "IniFile.h"
#include "IpcFrame.h"
#include "Messages.h"
#include "PublicFunc.h"
#include "TFmIdleVenko.h"
#include "TFmRemindPop.h"
#include "TRemindPop.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class IdleVenkoTest : public ::testing::Test
{
protected:
    // The clock is set before a form exists, because the constructor takes its first tick mark
    // from it.
    void SetUp() override { Clock::setNow(QDateTime(QDate(2024, 3, 4), QTime(9, 0))); }
    void TearDown() override
    {
        if (form)
            for (TFmRemindPop *window : form->msnp()->windows())
                delete window;
    }

    void makeForm()
    {
        // Each call replaces the form but keeps the same idle value. The fixed work area makes the
        // notice's position predictable.
        form = std::make_unique<TFmIdleVenko>(std::make_unique<FakeIdleSource>(idle));
        form->msnp()->setWorkArea(QRect(0, 0, 1280, 984));
    }

    // One minute on the clock and the timer's step; the user's last input
    // lies idleMs back (nothing: no idle time to be had).
    void minute(std::optional<qint64> idleMs)
    {
        // Idle time and clock are both set before the step, so the form sees 60000 ms since its
        // last tick and takes a shorter idle time as active.
        idle->idleMs = idleMs;
        Clock::advance(60000);
        form->tmrIdleTimer();
    }

    std::shared_ptr<FakeIdleSource::Value> idle = std::make_shared<FakeIdleSource::Value>();
    std::unique_ptr<TFmIdleVenko> form;
};

} // namespace

TEST_F(IdleVenkoTest, TimesComeFromClockSetAndFallBackWhenUnusable)
{
    // Each key falls back alone: "-2" with "1" gives 60 and 1. Text that is no number ends at the
    // default too.
    const struct
    {
        const char *work; // nullptr: no key
        const char *rest;
        int expectedWork;
        int expectedRest;
    } cases[] = {
        {nullptr, nullptr, 60, 5}, {"45", "3", 45, 3}, {"0", "0", 60, 5},
        {"-2", "1", 60, 1},        {"abc", "", 60, 5}, {"30", "-1", 30, 5},
    };
    for (const auto &c : cases) {
        // Every case starts without a file, so a null entry means a missing key and not a value
        // left by the case before.
        QFile::remove(SettingsFilePath());
        if (c.work)
            WriteIniString(QStringLiteral("ClockSet"), QStringLiteral("WorkTimeRemind"), QString::fromLatin1(c.work));
        if (c.rest)
            WriteIniString(QStringLiteral("ClockSet"), QStringLiteral("RestTimeRemind"), QString::fromLatin1(c.rest));
        makeForm();
        EXPECT_EQ(form->count().WorkTimeRemind(), c.expectedWork) << (c.work ? c.work : "none");
        EXPECT_EQ(form->count().RestTimeRemind(), c.expectedRest) << (c.rest ? c.rest : "none");
    }
}

// The form says which idle source it found, so that the sidebar's settings
// can tell the user when there is none and no notice will come.
TEST_F(IdleVenkoTest, TheIdleSourceFoundIsRecordedForTheSidebarsSettings)
{
    makeForm();
    // The default "?" would come back for a missing key, so any other answer was written by the
    // form.
    EXPECT_EQ(IniFile(SettingsFilePath()).readString(QStringLiteral("ClockSet"), QStringLiteral("IdleSource"), QStringLiteral("?")),
              QStringLiteral("test"));
    form.reset();
    form = std::make_unique<TFmIdleVenko>(nullptr);
    EXPECT_EQ(IniFile(SettingsFilePath()).readString(QStringLiteral("ClockSet"), QStringLiteral("IdleSource"), QStringLiteral("?")), QString());
}

TEST_F(IdleVenkoTest, MinutesWithInputSinceTheLastTickAreActive)
{
    makeForm();
    EXPECT_EQ(form->tmrIdle()->interval(), 60000);
    EXPECT_TRUE(form->tmrIdle()->isActive());
    minute(2000);
    minute(45000);
    EXPECT_EQ(form->count().ActiveMinutes(), 2);
    // The same last input as in the minute before, now 45 + 60 = 105 s back and so older than the
    // previous tick.
    minute(105000); // nothing since the previous minute
    EXPECT_EQ(form->count().IdleMinutes(), 1);
    minute(std::nullopt);
    EXPECT_EQ(form->count().IdleMinutes(), 2) << "no idle time: an idle minute";
    EXPECT_EQ(form->count().ActiveMinutes(), 2);
    // One question for each of the four ticks, including the one that got no idle time.
    EXPECT_EQ(idle->asked, 4);

    // A late timer: the input 80 s back came after the previous tick 90 s back.
    idle->idleMs = 80000;
    Clock::advance(90000);
    form->tmrIdleTimer();
    EXPECT_EQ(form->count().ActiveMinutes(), 3);
}

TEST_F(IdleVenkoTest, HealthNoticeSlidesUpCentredAndHidesAfterThirtySeconds)
{
    // With a work time of 2 the first active minute stays silent and the second brings the notice.
    WriteIniInteger(QStringLiteral("ClockSet"), QStringLiteral("WorkTimeRemind"), 2);
    WriteIniInteger(QStringLiteral("ClockSet"), QStringLiteral("RestTimeRemind"), 4);
    makeForm();
    minute(1000);
    EXPECT_TRUE(form->msnp()->windows().isEmpty());
    minute(1000);
    ASSERT_EQ(form->msnp()->windows().count(), 1);
    TFmRemindPop *window = form->msnp()->windows().constFirst();
    EXPECT_EQ(window->lblTitle->text(), QStringLiteral("健康提示"));
    EXPECT_EQ(window->lblTxt->text(), QStringLiteral("你已经连续使用电脑 2 分钟，离开电脑 4 分钟，深呼吸10次活动一下身体。"));
    EXPECT_TRUE(window->id().isEmpty());
    EXPECT_EQ(window->tag(), 0);
    EXPECT_FALSE(window->KeepOpen);

    // Steps the slide by hand until the window has grown fully; the geometry checked below holds
    // only then.
    while (window->state() == PopupSlide::State::Growing)
        window->tmrShowTimer();
    // The lower right corner of the work area: 1280 - 300 = 980 from the left, with the bottom
    // edge at 984.
    EXPECT_EQ(window->geometry(), QRect(980, 984 - 117, 300, 117));
    EXPECT_TRUE(window->tmrExit->isActive()) << "never kept open";
    // The 30 seconds the form's constructor passes to setTimeOut, here in milliseconds.
    EXPECT_EQ(window->tmrExit->interval(), 30000);
    const QRect text = window->lblTxt->geometry();
    EXPECT_NEAR(text.center().x(), 150, 1);
    EXPECT_NEAR(text.center().y(), 117 / 2, 1);
    EXPECT_LE(text.width(), 280);
    EXPECT_GT(text.height(), window->lblTxt->fontMetrics().height()) << "the notice wraps onto more lines";

    minute(1000);
    EXPECT_EQ(form->msnp()->windows().count(), 1) << "the third minute is no multiple";
}

TEST_F(IdleVenkoTest, ClickOnTheNoticeHidesIt)
{
    // A work time of 1 makes every active minute bring a notice, so the test gets a new window for
    // each of its two clicks.
    WriteIniInteger(QStringLiteral("ClockSet"), QStringLiteral("WorkTimeRemind"), 1);
    makeForm();
    minute(1000);
    ASSERT_EQ(form->msnp()->windows().count(), 1);
    TFmRemindPop *window = form->msnp()->windows().constFirst();
    while (window->state() == PopupSlide::State::Growing)
        window->tmrShowTimer();
    QTest::mouseClick(window->lblTitle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(window->state(), PopupSlide::State::Hiding);
    // Removes the hiding window, so the one counted after the next minute is the new notice.
    delete window;
    window = nullptr;
    minute(1000);
    ASSERT_EQ(form->msnp()->windows().count(), 1);
    window = form->msnp()->windows().constFirst();
    while (window->state() == PopupSlide::State::Growing)
        window->tmrShowTimer();
    QTest::mouseClick(window->lblTxt, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(window->state(), PopupSlide::State::Open) << "the text alone does nothing here";
}

TEST_F(IdleVenkoTest, SetTimeChangesTheTimesInMemoryAndKeepsTheCount)
{
    WriteIniInteger(QStringLiteral("ClockSet"), QStringLiteral("WorkTimeRemind"), 60);
    makeForm();
    for (int i = 0; i < 7; ++i)
        minute(1000);
    // An input 300 s back makes one idle minute. That is below the rest time both before the
    // change (5) and after it (2), so the seven active minutes survive.
    minute(300000);
    EXPECT_EQ(form->handleMessage({WM_REST_SETTIME, 10, 2}), 0);
    EXPECT_EQ(form->count().WorkTimeRemind(), 10);
    EXPECT_EQ(form->count().RestTimeRemind(), 2);
    EXPECT_EQ(form->count().ActiveMinutes(), 7);
    EXPECT_EQ(form->count().IdleMinutes(), 1);
    EXPECT_EQ(ReadIniInteger(QStringLiteral("ClockSet"), QStringLiteral("WorkTimeRemind"), 0), 60)
        << "the file keeps its value";

    // The count goes on from 7: minutes 8 and 9 stay silent, and 10 is the first multiple of the
    // new work time.
    minute(1000);
    minute(1000);
    EXPECT_TRUE(form->msnp()->windows().isEmpty());
    minute(1000);
    ASSERT_EQ(form->msnp()->windows().count(), 1) << "the tenth active minute";
    EXPECT_EQ(form->msnp()->windows().constFirst()->lblTxt->text(),
              QStringLiteral("你已经连续使用电脑 10 分钟，离开电脑 2 分钟，深呼吸10次活动一下身体。"));

    // 2^40 does not fit an int and is turned into 0 on the way to setTimes, hence the default of
    // 60.
    const struct
    {
        qint64 work, rest;
        int expectedWork, expectedRest;
    } cases[] = {{0, 0, 60, 5}, {-1, 3, 60, 3}, {45, 0, 45, 5}, {qint64(1) << 40, 7, 60, 7}};
    for (const auto &c : cases) {
        form->handleMessage({WM_REST_SETTIME, c.work, c.rest});
        EXPECT_EQ(form->count().WorkTimeRemind(), c.expectedWork) << c.work;
        EXPECT_EQ(form->count().RestTimeRemind(), c.expectedRest) << c.rest;
    }
    EXPECT_EQ(form->count().ActiveMinutes(), 10);
}

TEST_F(IdleVenkoTest, CloseRequestClosesTheFormAfterAnswering)
{
    makeForm();
    QSignalSpy closed(form.get(), &TFmIdleVenko::closed);
    EXPECT_EQ(form->handleMessage({WM_REST_CLOSE, 0, 0}), 0);
    // The signal is only queued by handleMessage, so it cannot arrive until the event loop runs,
    // which the wait below does.
    EXPECT_EQ(closed.count(), 0) << "not before the answer has gone";
    EXPECT_TRUE(closed.wait(1000));
    form->handleMessage({WM_OPERATOR_SHOW, 0, 0});
    // Gives a second queued signal the chance to arrive; without this the count of 1 would prove
    // nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.count(), 1) << "other messages are ignored";
}
