#pragma once

#include <QList>
#include <QString>

// The widget gallery shows the libraries six to a page.
class GalleryPages
{
public:
    static constexpr int kPerPage = 6;

    static int pageCount(int count);
    // The page after moving by delta from current: within the pages, -1 when there are none.
    static int move(int current, int delta, int count);
    // The page button's text: "1/2"; "0/0" when there is nothing.
    static QString caption(int page, int count);
    // The list index of each of the six frames of the page, -1 for an empty frame.
    static QList<int> frameIndexes(int page, int count);
};
