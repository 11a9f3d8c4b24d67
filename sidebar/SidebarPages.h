#pragma once

#include <QList>

// The docked widgets of the bar, one column divided into pages. A widget
// that does not fit below the ones before it starts the next page; the bar
// shows one page at a time and moves the widgets of the others below itself.
class SidebarPages
{
public:
    // One widget of the bar's list as the layout sees it.
    struct Entry
    {
        int height = 0;
        bool docked = false;
        int page = -1; // -1: floating, or docked and not laid out yet
        int top = 0;   // where it stands now (screen pixels)
    };

    // Gives every docked entry its page (floating ones get -1) and answers
    // the last page. top0 is the first widget's top, barHeight the bar's.
    static int assignPages(QList<Entry> &entries, int top0, int barHeight, int spacing);
    // The page to show: current limited to 0 .. lastPage.
    static int limitPage(int current, int lastPage);
    // Where each entry goes: its top on the shown page, barHeight + 500 for a
    // docked entry of another page (below the bar), and -1 for a floating
    // one and for skip (the widget the user drags, which only takes its room).
    static QList<int> tops(const QList<Entry> &entries, int top0, int spacing, int currentPage, int barHeight,
                           int skip = -1);

    // A docked widget at index dragged over the bar: the index of the
    // neighbour of its page it changes places with, or -1. It moves up when
    // its top passes the middle of the widget above it, and down when its
    // bottom passes the middle of the widget below it.
    static int dragOverSwap(const QList<Entry> &entries, int index);
};
