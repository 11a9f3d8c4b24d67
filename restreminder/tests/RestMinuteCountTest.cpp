/*
 * Checks the count in bare minutes, without a clock. A short plan string becomes a list of active
 * and idle minutes, each is passed to countMinute, and the minutes that answered with a notice are
 * compared with the expected ones. The other tests cover the two counters, the fallback of
 * unusable times and the border between an active and an idle minute.
 */
#include "RestMinuteCount.h"

#include <QList>
#include <QPair>

#include <gtest/gtest.h>

namespace {

// Minutes in order: "A" active, "i" idle, each optionally repeated ("60A").
QList<bool> minutes(const char *plan)
{
    QList<bool> list;
    int repeat = 0;
    for (const char *c = plan; *c; ++c) {
        // Digits add up from the left, so "120" goes 1, 12, 120. Other characters, such as the
        // spaces between groups, are skipped.
        if (*c >= '0' && *c <= '9') {
            repeat = repeat * 10 + (*c - '0');
        } else if (*c == 'A' || *c == 'i') {
            // A letter without a number finds repeat at 0 and still stands for one minute.
            for (int i = 0; i < qMax(1, repeat); ++i)
                list << (*c == 'A');
            // Without this the next letter would take over the old number: in "5A i" the idle
            // minute would come five times.
            repeat = 0;
        }
    }
    return list;
}

struct CountCase
{
    const char *name;
    int work;
    int rest;
    const char *plan;
    // The minute (from 1) of each notice and its text.
    QList<QPair<int, QString>> notices;
};

} // namespace

TEST(RestMinuteCountTest, NoticesAfterEveryWorkTimeOfActiveMinutes)
{
    // The expected positions include idle minutes. In "5A 2i 5A" the tenth active minute is the
    // twelfth overall. In "5A 3i 5A 5A" the three idle minutes clear the count, so ten new active
    // ones are needed: 5 + 3 + 10 = 18.
    const CountCase cases[] = {
        {"an hour, then two", 60, 5, "120A",
         {{60, QStringLiteral("你已经连续使用电脑 1 小时，离开电脑 5 分钟，深呼吸10次活动一下身体。")},
          {120, QStringLiteral("你已经连续使用电脑 2 小时，离开电脑 5 分钟，深呼吸10次活动一下身体。")}}},
        {"45 minutes, then an hour and a half", 45, 5, "90A",
         {{45, QStringLiteral("你已经连续使用电脑 45 分钟，离开电脑 5 分钟，深呼吸10次活动一下身体。")},
          {90, QStringLiteral("你已经连续使用电脑 1 小时 30 分钟，离开电脑 5 分钟，深呼吸10次活动一下身体。")}}},
        {"idle minutes fewer than the rest time do not reset", 10, 3, "5A 2i 5A",
         {{12, QStringLiteral("你已经连续使用电脑 10 分钟，离开电脑 3 分钟，深呼吸10次活动一下身体。")}}},
        {"the rest time of idle minutes in a row resets", 10, 3, "5A 3i 5A 5A",
         {{18, QStringLiteral("你已经连续使用电脑 10 分钟，离开电脑 3 分钟，深呼吸10次活动一下身体。")}}},
        {"idle minutes split up never make a rest", 10, 3, "3A 2i 3A 2i 4A",
         {{14, QStringLiteral("你已经连续使用电脑 10 分钟，离开电脑 3 分钟，深呼吸10次活动一下身体。")}}},
        {"no notice in an idle minute, the next active one is counted on", 10, 3, "10A 2i 10A",
         {{10, QStringLiteral("你已经连续使用电脑 10 分钟，离开电脑 3 分钟，深呼吸10次活动一下身体。")},
          {22, QStringLiteral("你已经连续使用电脑 20 分钟，离开电脑 3 分钟，深呼吸10次活动一下身体。")}}},
        {"a rest of one minute", 10, 1, "10A 1i 10A",
         {{10, QStringLiteral("你已经连续使用电脑 10 分钟，离开电脑 1 分钟，深呼吸10次活动一下身体。")},
          {21, QStringLiteral("你已经连续使用电脑 10 分钟，离开电脑 1 分钟，深呼吸10次活动一下身体。")}}},
        {"nothing while idle", 1, 5, "30i", {}},
        {"below 1 falls back to an hour and five minutes", 0, 0, "3A 1i 57A",
         {{61, QStringLiteral("你已经连续使用电脑 1 小时，离开电脑 5 分钟，深呼吸10次活动一下身体。")}}},
    };
    for (const CountCase &c : cases) {
        RestMinuteCount count;
        count.setTimes(c.work, c.rest);
        QList<QPair<int, QString>> notices;
        int minute = 0;
        for (const bool active : minutes(c.plan)) {
            // Raised before the minute is counted, so that positions start at 1.
            ++minute;
            if (const std::optional<QString> notice = count.countMinute(active))
                notices << qMakePair(minute, *notice);
        }
        EXPECT_EQ(notices, c.notices) << c.name;
    }
}

TEST(RestMinuteCountTest, CountersAfterIdleAndActiveMinutes)
{
    RestMinuteCount count;
    count.setTimes(10, 3);
    for (const bool active : minutes("4A 2i"))
        count.countMinute(active);
    EXPECT_EQ(count.ActiveMinutes(), 4);
    EXPECT_EQ(count.IdleMinutes(), 2);
    // The third idle minute completes the rest and clears the active minutes. The idle count stays
    // at 3 until the next active minute sets it back to 0.
    count.countMinute(false);
    EXPECT_EQ(count.ActiveMinutes(), 0) << "three idle minutes are a rest";
    EXPECT_EQ(count.IdleMinutes(), 3);
    count.countMinute(true);
    EXPECT_EQ(count.ActiveMinutes(), 1);
    EXPECT_EQ(count.IdleMinutes(), 0);
}

TEST(RestMinuteCountTest, TimesBelowOneFallBackToTheDefaults)
{
    // 1 is the smallest value kept, and an unusable time leaves the other one alone: 0 and 3 give
    // 60 and 3.
    const struct
    {
        int work, rest, expectedWork, expectedRest;
    } cases[] = {
        {45, 3, 45, 3}, {1, 1, 1, 1}, {0, 3, 60, 3}, {45, 0, 45, 5}, {-7, -1, 60, 5}, {0, 0, 60, 5},
    };
    for (const auto &c : cases) {
        RestMinuteCount count;
        count.setTimes(c.work, c.rest);
        EXPECT_EQ(count.WorkTimeRemind(), c.expectedWork) << c.work << "/" << c.rest;
        EXPECT_EQ(count.RestTimeRemind(), c.expectedRest) << c.work << "/" << c.rest;
    }
}

TEST(RestMinuteCountTest, AMinuteIsActiveWhenTheLastInputCameAfterThePreviousTick)
{
    // The comparison is strict: 59999 ms within 60000 is active, 60000 is not. A longer interval
    // moves the border, so 70000 within 75000 is active. A negative idle time counts as idle
    // although it is the smaller number.
    const struct
    {
        std::optional<qint64> idle;
        qint64 sinceLastTick;
        bool active;
    } cases[] = {
        {0, 60000, true},          {59999, 60000, true},     {60000, 60000, false}, {600000, 60000, false},
        {70000, 75000, true},      {std::nullopt, 60000, false}, {-5, 60000, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RestMinuteCount::isActiveMinute(c.idle, c.sinceLastTick), c.active)
            << (c.idle ? *c.idle : -1) << " in " << c.sinceLastTick;
}
