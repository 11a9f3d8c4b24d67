/*
 * Drives a date navigator with direct calls and synthetic mouse events, then reads back the
 * months, cell rectangles and selection it reports. Each test builds its own navigator and sets
 * the first month itself, so no result depends on today's date. Clicks on days and week numbers
 * take their position from the navigator's own rectangles, which ties them to the layout in force
 * at that moment. No window is shown; the test that needs painting asks for it with grab().
 */
#include "DateNavigator.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

TEST(DateNavigator, ShowsThreeMonthsWithTheirOuterNeighbourDays)
{
    DateNavigator navigator;
    // Any day of the month will do here: the 15th is brought back to the 1st.
    navigator.setFirstMonth(QDate(2024, 3, 15));
    EXPECT_EQ(navigator.firstMonth(), QDate(2024, 3, 1));
    EXPECT_EQ(navigator.firstShownDate(), QDate(2024, 2, 26)); // the Monday before 1 March
    EXPECT_EQ(navigator.lastShownDate(), QDate(2024, 6, 9));   // six weeks from the Monday before 1 May
    // Each day is drawn once: 31 March belongs to March, not to April's block.
    EXPECT_FALSE(navigator.dayRect(QDate(2024, 3, 31)).isEmpty());
    // 31 March 2024 is a Sunday and 1 April a Monday. In April's block the Sunday column would lie
    // to the right of the Monday one, so a smaller left edge proves that the day sits in March's
    // block.
    EXPECT_LT(navigator.dayRect(QDate(2024, 3, 31)).left(), navigator.dayRect(QDate(2024, 4, 1)).left());
    EXPECT_TRUE(navigator.dayRect(QDate(2024, 6, 10)).isEmpty());
}

TEST(DateNavigator, SelectsDaysWeeksAndWorkWeeks)
{
    using Action = std::function<void(DateNavigator &)>;
    struct Case
    {
        const char *name;
        Action action;
        QDate first;
        QDate last;
    };
    const QDate wednesday(2024, 4, 17);
    const auto press = [](DateNavigator &n, const QRect &rect) {
        QTest::mouseClick(&n, Qt::LeftButton, {}, rect.center());
    };
    const Case cases[] = {
        {"click a day", [&](DateNavigator &n) { press(n, n.dayRect(wednesday)); }, wednesday, wednesday},
        {"click a greyed day of the next month",
         [&](DateNavigator &n) { press(n, n.dayRect(QDate(2024, 6, 3))); }, QDate(2024, 6, 3), QDate(2024, 6, 3)},
        {"drag over a week",
         [&](DateNavigator &n) {
             // Pressed on Sunday the 21st and released on Monday the 15th: a backward drag must
             // still report the earlier day as the start.
             QTest::mousePress(&n, Qt::LeftButton, {}, n.dayRect(QDate(2024, 4, 21)).center());
             QTest::mouseMove(&n, n.dayRect(QDate(2024, 4, 18)).center());
             QTest::mouseMove(&n, n.dayRect(QDate(2024, 4, 15)).center());
             QTest::mouseRelease(&n, Qt::LeftButton, {}, n.dayRect(QDate(2024, 4, 15)).center());
         },
         QDate(2024, 4, 15), QDate(2024, 4, 21)},
        {"drag across two months",
         [&](DateNavigator &n) {
             QTest::mousePress(&n, Qt::LeftButton, {}, n.dayRect(QDate(2024, 3, 30)).center());
             QTest::mouseMove(&n, n.dayRect(QDate(2024, 4, 2)).center());
             QTest::mouseRelease(&n, Qt::LeftButton, {}, n.dayRect(QDate(2024, 4, 2)).center());
         },
         QDate(2024, 3, 30), QDate(2024, 4, 2)},
        {"click a week number", [&](DateNavigator &n) { press(n, n.weekNumberRect(wednesday)); },
         QDate(2024, 4, 15), QDate(2024, 4, 21)},
        {"work week", [&](DateNavigator &n) { n.selectWorkWeek(wednesday); }, QDate(2024, 4, 15),
         QDate(2024, 4, 19)},
        {"work week of other work days",
         [&](DateNavigator &n) {
             // The work week runs from the first work day to the last, 16 to 20 April. Friday the
             // 19th lies inside the span although it is not a work day, because a selection has no
             // gaps.
             n.setWorkDays({2, 3, 4, 6});
             n.selectWorkWeek(wednesday);
         },
         QDate(2024, 4, 16), QDate(2024, 4, 20)},
        {"week", [&](DateNavigator &n) { n.selectWeek(QDate(2024, 5, 5)); }, QDate(2024, 4, 29), QDate(2024, 5, 5)},
    };
    for (const Case &c : cases) {
        DateNavigator navigator;
        navigator.resize(navigator.sizeHint());
        navigator.setFirstMonth(QDate(2024, 3, 1));
        // A known selection outside all the expected ranges makes each action a real change. It is
        // set before the spy exists, so its own signal is not counted.
        navigator.selectDay(QDate(2024, 3, 5));
        QSignalSpy changed(&navigator, &DateNavigator::selectionChanged);
        c.action(navigator);
        EXPECT_EQ(navigator.selectionStart(), c.first) << c.name;
        EXPECT_EQ(navigator.selectionEnd(), c.last) << c.name;
        // This has to stop the test on failure, since the lines below index the first signal.
        ASSERT_EQ(changed.count(), 1) << c.name; // one announcement per gesture
        EXPECT_EQ(changed.at(0).at(0).toDate(), c.first) << c.name;
        EXPECT_EQ(changed.at(0).at(1).toDate(), c.last) << c.name;
        EXPECT_EQ(navigator.selectedDates().size(), c.first.daysTo(c.last) + 1) << c.name;
    }
}

TEST(DateNavigator, SelectingAHiddenDayBringsItsMonthIntoView)
{
    DateNavigator navigator;
    navigator.setFirstMonth(QDate(2024, 3, 1));
    navigator.selectDay(QDate(2024, 11, 20));
    EXPECT_EQ(navigator.firstMonth(), QDate(2024, 11, 1));
    // December is already on view as the second of the three months from November, so nothing
    // scrolls.
    navigator.selectDay(QDate(2024, 12, 2));
    EXPECT_EQ(navigator.firstMonth(), QDate(2024, 11, 1));
}

TEST(DateNavigator, MonthArrowsScroll)
{
    DateNavigator navigator;
    navigator.resize(navigator.sizeHint());
    navigator.setFirstMonth(QDate(2024, 3, 1));
    // The arrows are found by position, 10 pixels in from the top corners. The right one is
    // measured from the size hint, which is why the widget is resized to it first.
    QTest::mouseClick(&navigator, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(navigator.firstMonth(), QDate(2024, 2, 1));
    QTest::mouseClick(&navigator, Qt::LeftButton, {}, QPoint(navigator.sizeHint().width() - 10, 10));
    EXPECT_EQ(navigator.firstMonth(), QDate(2024, 3, 1));
}

TEST(DateNavigator, DayTextHookIsAskedForEveryDrawnDay)
{
    DateNavigator navigator;
    navigator.resize(navigator.sizeHint());
    navigator.setFirstMonth(QDate(2024, 3, 1));
    QList<QDate> asked;
    navigator.setDayTextHook([&](const QDate &date) {
        asked.append(date);
        return DateNavigator::DayText{QStringLiteral("初一"), date.day() == 1};
    });
    navigator.grab();
    // Painting may ask in any order and more than once for a day. Once the list is sorted and free
    // of duplicates, its two ends and its size together prove that no day is missed: 26 February
    // to 9 June is 105 days.
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    EXPECT_EQ(asked.first(), navigator.firstShownDate());
    EXPECT_EQ(asked.last(), navigator.lastShownDate());
    EXPECT_EQ(asked.size(), navigator.firstShownDate().daysTo(navigator.lastShownDate()) + 1);
}
