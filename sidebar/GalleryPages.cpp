/*
 * Does the page arithmetic of a gallery from the item count alone; it keeps no state, so the
 * caller holds the current page.
 */
#include "GalleryPages.h"

#include <algorithm>

int GalleryPages::pageCount(int count)
{
    // Rounds up: 7 items give (7 + 5) / 6 = 2 pages, and 0 items give 5 / 6 = 0.
    return (std::max(count, 0) + kPerPage - 1) / kPerPage;
}

int GalleryPages::move(int current, int delta, int count)
{
    const int last = pageCount(count) - 1;
    if (last < 0)
        return -1;
    return std::clamp(current + delta, 0, last);
}

QString GalleryPages::caption(int page, int count)
{
    return QStringLiteral("%1/%2").arg(pageCount(count) == 0 ? 0 : page + 1).arg(pageCount(count));
}

QList<int> GalleryPages::frameIndexes(int page, int count)
{
    QList<int> indexes;
    for (int k = 0; k < kPerPage; ++k) {
        const int index = page * kPerPage + k;
        indexes << (page >= 0 && index < count ? index : -1);
    }
    return indexes;
}
