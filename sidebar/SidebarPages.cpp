/*
 * Computes the paged column of docked widgets from a list of entries, without touching a widget.
 * assignPages() fills in the page numbers that tops() reads, so it runs first, and limitPage()
 * comes between them to keep the shown page in range. dragOverSwap() compares the same pages
 * together with the present tops.
 */
#include "SidebarPages.h"

#include <algorithm>

int SidebarPages::assignPages(QList<Entry> &entries, int top0, int barHeight, int spacing)
{
    int y = top0;
    int page = 0;
    for (Entry &entry : entries) {
        if (!entry.docked) {
            entry.page = -1;
            continue;
        }
        // With top0 40, spacing 10 and a bar of 600, heights 300 and 200 end at 340 and 550; a
        // third widget of 100 would run from 560 to 660 and so opens page 1.
        if (y + entry.height > barHeight) {
            y = top0;
            ++page;
        }
        entry.page = page;
        y += entry.height + spacing;
    }
    return page;
}

int SidebarPages::limitPage(int current, int lastPage)
{
    return std::clamp(current, 0, std::max(lastPage, 0));
}

QList<int> SidebarPages::tops(const QList<Entry> &entries, int top0, int spacing, int currentPage, int barHeight,
                              int skip)
{
    QList<int> result;
    result.reserve(entries.size());
    int y = top0;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries.at(i);
        if (!entry.docked) {
            result << -1;
            continue;
        }
        if (entry.page != currentPage) {
            result << (i == skip ? -1 : barHeight + 500);
            continue;
        }
        result << (i == skip ? -1 : y);
        y += entry.height + spacing;
    }
    return result;
}

int SidebarPages::dragOverSwap(const QList<Entry> &entries, int index)
{
    if (index < 0 || index >= entries.size())
        return -1;
    const Entry &w = entries.at(index);
    if (index > 0) {
        const Entry &p = entries.at(index - 1);
        // A neighbour above at top 100 and 60 high is passed once the dragged top is less than
        // 130.
        if (p.docked && p.page == w.page && w.top < p.top + p.height / 2)
            return index - 1;
    }
    if (index + 1 < entries.size()) {
        const Entry &n = entries.at(index + 1);
        if (n.docked && n.page == w.page && n.top + n.height / 2 < w.top + w.height)
            return index + 1;
    }
    return -1;
}
