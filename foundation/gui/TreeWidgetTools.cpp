#include "TreeWidgetTools.h"

#include "wqjTools.h"

#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

void collectExpanded(QTreeWidgetItem *item, QSet<QTreeWidgetItem *> &expanded)
{
    if (item->isExpanded())
        expanded << item;
    for (int i = 0; i < item->childCount(); ++i)
        collectExpanded(item->child(i), expanded);
}

} // namespace

QList<QTreeWidgetItem *> AllTreeNodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes << *it;
    return nodes;
}

QTreeWidgetItem *SelectedTreeNode(const QTreeWidget *tree)
{
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

QTreeWidgetItem *ChosenTreeNode(const QTreeWidget *tree)
{
    QTreeWidgetItem *current = tree->currentItem();
    if (current && (current->isSelected() || !tree->selectedItems().isEmpty()))
        return current;
    return SelectedTreeNode(tree);
}

QTreeWidgetItem *TreeNodeSibling(QTreeWidget *tree, QTreeWidgetItem *node, int offset)
{
    QTreeWidgetItem *parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : tree->indexOfTopLevelItem(node);
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    const int at = index + offset;
    if (at < 0 || at >= count)
        return nullptr;
    return parent ? parent->child(at) : tree->topLevelItem(at);
}

bool IsInTreeBranch(const QTreeWidgetItem *node, const QTreeWidgetItem *ancestor)
{
    for (const QTreeWidgetItem *p = node; p; p = p->parent()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

void SelectTreeNode(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->clearSelection();
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->setCurrentItem(item);
    item->setSelected(true);
    tree->scrollToItem(item);
}

QTreeWidgetItem *FindTreeNode(QTreeWidget *tree, const QString &text, int from, Qt::CaseSensitivity containsCase)
{
    const QList<QTreeWidgetItem *> nodes = AllTreeNodes(tree);
    for (int i = std::max(from, 0); i < nodes.size(); ++i) {
        if (MatchFindText(nodes.at(i)->text(0), text, containsCase))
            return nodes.at(i);
    }
    return nullptr;
}

void SortTreeChildren(QTreeWidgetItem *parent, const TreeNodeBefore &before)
{
    if (!parent)
        return;
    QList<QTreeWidgetItem *> children;
    for (int i = 0; i < parent->childCount(); ++i)
        children << parent->child(i);
    QList<QTreeWidgetItem *> sorted = children;
    std::stable_sort(sorted.begin(), sorted.end(), before);
    if (sorted == children)
        return;

    // Taking children out drops the view's expansion and selection: keep them.
    QTreeWidget *tree = parent->treeWidget();
    QSet<QTreeWidgetItem *> expanded;
    QTreeWidgetItem *current = tree ? tree->currentItem() : nullptr;
    const QList<QTreeWidgetItem *> selected = tree ? tree->selectedItems() : QList<QTreeWidgetItem *>();
    for (QTreeWidgetItem *child : std::as_const(children))
        collectExpanded(child, expanded);
    const QSignalBlocker blocker(tree);
    parent->takeChildren();
    parent->addChildren(sorted);
    for (QTreeWidgetItem *item : std::as_const(expanded))
        item->setExpanded(true);
    if (tree) {
        if (current)
            tree->setCurrentItem(current);
        for (QTreeWidgetItem *item : selected)
            item->setSelected(true);
    }
}
