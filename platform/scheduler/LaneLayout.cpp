/*
 * Gives overlapping time spans equal lanes side by side in one pass over their start times.
 * Clipped spans are sorted, then each takes the lowest lane from the free set, which is refilled
 * from a queue of busy lanes ordered by finish. Widths are filled in only when a group closes,
 * because its lane count is not known earlier.
 */
#include "LaneLayout.h"

#include <algorithm>
#include <queue>
#include <set>
#include <vector>

namespace {

struct Span
{
    qint64 start;
    qint64 finish;
    int item;
};

} // namespace

QList<LaneLayout::Placement> LaneLayout::arrange(const QList<Item> &items, qint64 rangeStart, qint64 rangeEnd)
{
    std::vector<Span> spans;
    for (int i = 0; i < items.size(); ++i) {
        const qint64 start = items.at(i).start;
        // An event without length, or one with its finish before its start, still takes up a
        // minute and so gets a lane.
        const qint64 finish = std::max(items.at(i).finish, start + 60 * 1000);
        if (start < rangeEnd && finish > rangeStart)
            spans.push_back({std::max(start, rangeStart), std::min(finish, rangeEnd), i});
    }
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) {
        if (a.start != b.start)
            return a.start < b.start;
        if (a.finish != b.finish)
            return a.finish > b.finish; // longer first, so it keeps the left lane
        return a.item < b.item;
    });

    std::vector<Placement> placed(spans.size());
    // Lanes in use, by the time they become free.
    using Busy = std::pair<qint64, int>;
    std::priority_queue<Busy, std::vector<Busy>, std::greater<Busy>> busy;
    std::set<int> freeLanes;
    int lanesInGroup = 0;
    size_t groupBegin = 0;
    qint64 groupEnd = 0;

    // placed[k] belongs to spans[k] until the final sort. Without spans the loop does not run, so
    // nothing is divided by zero lanes.
    auto closeGroup = [&](size_t end) {
        for (size_t k = groupBegin; k < end; ++k) {
            placed[k].laneCount = lanesInGroup;
            placed[k].width = 1.0 / lanesInGroup;
            placed[k].left = placed[k].lane * placed[k].width;
        }
    };

    for (size_t k = 0; k < spans.size(); ++k) {
        const Span &span = spans[k];
        // Spans 9:00-10:00, 9:30-11:00 and 10:00-12:00 form one group: the third reuses lane 0,
        // and each is half a column wide.
        if (k > 0 && span.start >= groupEnd) {
            closeGroup(k);
            groupBegin = k;
            lanesInGroup = 0;
            busy = {};
            freeLanes.clear();
        }
        while (!busy.empty() && busy.top().first <= span.start) {
            freeLanes.insert(busy.top().second);
            busy.pop();
        }
        int lane;
        if (freeLanes.empty()) {
            lane = lanesInGroup++;
        } else {
            lane = *freeLanes.begin();
            freeLanes.erase(freeLanes.begin());
        }
        busy.push({span.finish, lane});
        groupEnd = k == groupBegin ? span.finish : std::max(groupEnd, span.finish);
        placed[k].item = span.item;
        placed[k].lane = lane;
    }
    closeGroup(spans.size());

    std::sort(placed.begin(), placed.end(), [](const Placement &a, const Placement &b) { return a.item < b.item; });
    return QList<Placement>(placed.begin(), placed.end());
}
