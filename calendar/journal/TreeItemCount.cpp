/*
 * Counts the tree items that pass an optional test and announces a new total through countChanged.
 * The model's signals queue a single recount however many arrive before it runs, while count() and
 * current() walk the tree at once.
 */
#include "TreeItemCount.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

TreeItemCount::TreeItemCount(QTreeWidget *tree, Counts counts, QObject *parent)
    : QObject(parent)
    , m_tree(tree)
    , m_counts(std::move(counts))
{
    if (!tree)
        return;
    QAbstractItemModel *model = tree->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &TreeItemCount::changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TreeItemCount::changed);
    connect(model, &QAbstractItemModel::modelReset, this, &TreeItemCount::changed);
}

int TreeItemCount::count() const
{
    if (!m_tree)
        return 0;
    int n = 0;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (!m_counts || m_counts(*it))
            ++n;
    }
    return n;
}

int TreeItemCount::current()
{
    // Remembering the total here keeps a recount already queued from announcing the same number
    // again.
    m_last = count();
    return m_last;
}

void TreeItemCount::changed()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &TreeItemCount::recount, Qt::QueuedConnection);
}

void TreeItemCount::recount()
{
    // Cleared before the signal goes out, so that a change made by a receiver queues another
    // recount.
    m_pending = false;
    const int n = count();
    // A node moved to another parent is removed and inserted: no change.
    if (n == m_last)
        return;
    m_last = n;
    Q_EMIT countChanged(n);
}
