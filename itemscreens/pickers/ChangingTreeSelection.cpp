#include "ChangingTreeSelection.h"

#include <QTreeWidget>

namespace {

// The item of a tree widget's model index, found through the rows from the top
// (the tree's own lookup is protected).
QTreeWidgetItem *itemAt(const QTreeWidget *tree, const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    QList<int> rows;
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        rows.prepend(at.row());
    QTreeWidgetItem *item = tree->topLevelItem(rows.first());
    for (qsizetype depth = 1; item && depth < rows.size(); ++depth)
        item = item->child(rows[depth]);
    return item;
}

} // namespace

ChangingTreeSelection::ChangingTreeSelection(QTreeWidget *tree, Changing changing)
    : QItemSelectionModel(tree->model(), tree)
    , m_tree(tree)
    , m_changing(std::move(changing))
{
    QItemSelectionModel *previous = tree->selectionModel();
    tree->setSelectionModel(this);
    delete previous;
    // The tree told of current-node changes only through the model it was made with.
    connect(this, &QItemSelectionModel::currentChanged, tree, [tree](const QModelIndex &now, const QModelIndex &before) {
        Q_EMIT tree->currentItemChanged(itemAt(tree, now), itemAt(tree, before));
    });
}

bool ChangingTreeSelection::allowed(const QModelIndex &index)
{
    if (m_suspended || !m_changing || !index.isValid() || index == currentIndex())
        return true;
    // A click sets the current node and then selects it: the answer for that
    // node holds for the selection that follows.
    if (m_refused.isValid() && m_refused == index)
        return false;
    if (m_asking)
        return false;
    m_asking = true;
    const bool ok = m_changing(itemAt(m_tree, index));
    m_asking = false;
    m_refused = ok ? QPersistentModelIndex() : QPersistentModelIndex(index);
    return ok;
}

void ChangingTreeSelection::setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command)
{
    m_refused = QPersistentModelIndex();
    if (!allowed(index))
        return;
    QItemSelectionModel::setCurrentIndex(index, command);
}

void ChangingTreeSelection::select(const QModelIndex &index, QItemSelectionModel::SelectionFlags command)
{
    select(QItemSelection(index, index), command);
}

void ChangingTreeSelection::select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command)
{
    if (!m_suspended && (command & (QItemSelectionModel::Select | QItemSelectionModel::Toggle))) {
        for (const QModelIndex &index : selection.indexes()) {
            if (index.column() == 0 && !allowed(index))
                return;
        }
    }
    QItemSelectionModel::select(selection, command);
}
