#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// The number of items of a tree that count as records (every item when no
// test is given), kept for the status bar. Changes of the tree are counted
// once the event loop has done with them, so that loading thousands of
// nodes costs one count, not one per node.
class TreeItemCount : public QObject
{
    Q_OBJECT
public:
    using Counts = std::function<bool(QTreeWidgetItem *item)>;

    TreeItemCount(QTreeWidget *tree, Counts counts, QObject *parent = nullptr);

    int count() const;
    // Counts now, for a view that has just been shown.
    int current();

Q_SIGNALS:
    void countChanged(int count);

private:
    void changed();
    void recount();

    QPointer<QTreeWidget> m_tree;
    Counts m_counts;
    bool m_pending = false;
    int m_last = -1;
};
