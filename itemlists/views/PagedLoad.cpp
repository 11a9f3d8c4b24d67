#include "PagedLoad.h"

#include "DataInterface.h"
#include "GridModel.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QTimer>

PagedLoad::PagedLoad(GridModel *model, std::function<void()> afterSlice, std::function<void()> finished,
                     QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_afterSlice(std::move(afterSlice))
    , m_finished(std::move(finished))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    // Each slice at least doubles the rows, up to the largest slice.
    connect(m_timer, &QTimer::timeout, this,
            [this] { loadRows(std::clamp(m_model->recordCount(), kSliceRows, kLargestSliceRows)); });
}

void PagedLoad::start(ReadPage read, bool inSlices)
{
    stop();
    m_read = std::move(read);
    m_started = true;
    if (inSlices) {
        // A small first page: the first screen shows as soon as it is read.
        m_pageSize = kFirstScreenRows;
        loadRows(kFirstScreenRows);
    } else {
        m_pageSize = kSliceRows / 2;
        finish();
    }
}

void PagedLoad::finish()
{
    m_timer->stop();
    while (m_read)
        loadRows(std::numeric_limits<int>::max() / 2);
}

void PagedLoad::stop()
{
    m_timer->stop();
    m_read = nullptr;
}

void PagedLoad::loadRows(int rows)
{
    if (!m_read)
        return;
    // The first page may replace the rows the grid holds.
    const int wanted = (std::exchange(m_started, false) ? 0 : m_model->recordCount()) + rows;
    bool more = true;
    m_model->beginUpdate();
    try {
        while (more && m_model->recordCount() < wanted) {
            more = m_read(m_pageSize);
            m_pageSize = std::max(m_pageSize, kSliceRows / 2);
        }
    } catch (const DatabaseError &) {
        more = false;
    }
    m_model->endUpdate();
    if (m_afterSlice)
        m_afterSlice();
    if (more) {
        m_timer->start();
        return;
    }
    m_read = nullptr;
    if (m_finished)
        m_finished();
}
