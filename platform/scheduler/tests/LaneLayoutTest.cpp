/*
 * Feeds lists of events to LaneLayout::arrange for one day, 2 January 2024, and compares the lane
 * and lane count each event receives. Times come from at(), whose default day is that same day;
 * days 1 and 3 serve for events that cross or miss it.
 */
#include "LaneLayout.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int hour, int minute = 0, int day = 2)
{
    return QDateTime(QDate(2024, 1, day), QTime(hour, minute));
}

struct Lane
{
    int lane;
    int count;
    friend bool operator==(const Lane &, const Lane &) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Lane's namespace. A
// failure then prints "1/2" instead of raw bytes.
void PrintTo(const Lane &l, std::ostream *os)
{
    *os << l.lane << "/" << l.count;
}

} // namespace

TEST(LaneLayout, OverlappingEventsShareTheColumn)
{
    using Item = LaneLayout::Item;
    struct Case
    {
        const char *name;
        QList<Item> items;
        // Ordered by item index, as the comparison is exact. An item that is left out has no
        // entry.
        std::vector<std::pair<int, Lane>> expected; // item, lane/lanes
    };
    // In the chain, the third event starts at 10:15, after the first ended at 10:00, so it takes
    // lane 0 again. It still counts two lanes, because the middle event links all three.
    const Case cases[] = {
        {"one event", {{at(9), at(10)}}, {{0, {0, 1}}}},
        {"two overlapping", {{at(9), at(11)}, {at(10), at(12)}}, {{0, {0, 2}}, {1, {1, 2}}}},
        {"touching do not overlap", {{at(9), at(10)}, {at(10), at(11)}}, {{0, {0, 1}}, {1, {0, 1}}}},
        {"the longer of two equal starts goes left", {{at(9), at(10)}, {at(9), at(12)}}, {{0, {1, 2}}, {1, {0, 2}}}},
        {"a freed lane is used again",
         {{at(9), at(12)}, {at(9), at(10)}, {at(10), at(11)}},
         {{0, {0, 2}}, {1, {1, 2}}, {2, {1, 2}}}},
        {"a chain is one group",
         {{at(9), at(10)}, {at(9, 30), at(10, 30)}, {at(10, 15), at(11)}},
         {{0, {0, 2}}, {1, {1, 2}}, {2, {0, 2}}}},
        {"separate groups count their own lanes",
         {{at(9), at(10)}, {at(9), at(10)}, {at(11), at(12)}, {at(9, 30), at(10)}},
         {{0, {0, 3}}, {1, {1, 3}}, {2, {0, 1}}, {3, {2, 3}}}},
        {"zero-length events take a minute", {{at(9), at(9)}, {at(9), at(8)}, {at(9, 1), at(9, 1)}},
         {{0, {0, 2}}, {1, {1, 2}}, {2, {0, 1}}}},
        {"events outside the day are left out, those crossing it clipped",
         {{at(22, 0, 1), at(23, 0, 1)}, {at(23, 0, 1), at(1)}, {at(0, 30), at(2)}, {at(10, 0, 3), at(11, 0, 3)}},
         {{1, {0, 2}}, {2, {1, 2}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<LaneLayout::Placement> placed = LaneLayout::arrange(c.items, at(0), at(0, 0, 3));
        std::vector<std::pair<int, Lane>> got;
        for (const LaneLayout::Placement &p : placed) {
            got.push_back({p.item, {p.lane, p.laneCount}});
            // Geometry is in fractions of the column: lane 1 of 2 starts at 0.5 and is 0.5 wide.
            EXPECT_DOUBLE_EQ(p.width, 1.0 / p.laneCount);
            EXPECT_DOUBLE_EQ(p.left, p.lane * p.width);
        }
        EXPECT_EQ(got, c.expected);
    }
}
