#pragma once

#include <QObject>

#include <functional>

class GridModel;
class QTimer;

// Reads a long list into a grid a page at a time. In slices, the first
// screen of rows goes in at once and the rest follow in a few large slices on
// a zero-interval timer, so that the window stays free meanwhile; otherwise
// every page is read at once. The grid's updates are held for each slice.
class PagedLoad : public QObject
{
    Q_OBJECT
public:
    // Reads the next page of at most pageSize rows into the grid; false once
    // nothing is left to read. A DatabaseError ends the reading (the data
    // layer has told the user; what was read stays).
    using ReadPage = std::function<bool(int pageSize)>;
    // afterSlice: run once each slice is in the grid (e.g. to open its
    // groups); finished: once every row is in.
    PagedLoad(GridModel *model, std::function<void()> afterSlice, std::function<void()> finished,
              QObject *parent = nullptr);

    // Starts reading through read, after anything still being read is
    // dropped; the first page may replace the rows the grid holds.
    void start(ReadPage read, bool inSlices);
    // Reads the rest at once (commands that act on every row call it first).
    void finish();
    // Drops what is still to be read.
    void stop();
    bool isLoading() const { return bool(m_read); }

    // Rows read before the window shows them (more than a screen), and then
    // in each slice that follows: the grid orders every row after each slice,
    // so a few large slices cost least in all (each a fifth of a second at
    // most on a large account).
    static constexpr int kFirstScreenRows = 200;
    static constexpr int kSliceRows = 32768;
    static constexpr int kLargestSliceRows = 65536;

private:
    // Reads pages until at least rows more are in or none is left.
    void loadRows(int rows);

    GridModel *m_model;
    std::function<void()> m_afterSlice;
    std::function<void()> m_finished;
    ReadPage m_read;
    int m_pageSize = kFirstScreenRows;
    // Nothing has been read since start.
    bool m_started = false;
    QTimer *m_timer;
};
