#pragma once

#include <QList>
#include <QString>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// Routines the suite's trees of records share (project, category and check trees).

// Every node in tree order (each parent before its children).
QList<QTreeWidgetItem *> AllTreeNodes(QTreeWidget *tree);
// The first selected node, nullptr when none is.
QTreeWidgetItem *SelectedTreeNode(const QTreeWidget *tree);
// The node a single-selection tree is on. A click makes a node current before
// it moves the selection there, so while the selection lags behind, the
// current node is the one chosen; nullptr when nothing is selected.
QTreeWidgetItem *ChosenTreeNode(const QTreeWidget *tree);
// The sibling offset places after node (before it when negative), top-level
// nodes counting as siblings; nullptr past either end.
QTreeWidgetItem *TreeNodeSibling(QTreeWidget *tree, QTreeWidgetItem *node, int offset);
// Whether node is ancestor or lies below it.
bool IsInTreeBranch(const QTreeWidgetItem *node, const QTreeWidgetItem *ancestor);
// Makes item the one selected and current node, its ancestors expanded and
// the node scrolled into view.
void SelectTreeNode(QTreeWidget *tree, QTreeWidgetItem *item);
// The first node from position from (in tree order) whose caption matches
// text as the pickers' find boxes match (MatchFindText); nullptr when none.
QTreeWidgetItem *FindTreeNode(QTreeWidget *tree, const QString &text, int from, Qt::CaseSensitivity containsCase);

using TreeNodeBefore = std::function<bool(const QTreeWidgetItem *a, const QTreeWidgetItem *b)>;
// Orders parent's children by before, keeping the present order of equals;
// selection and expansion stay as they were and no signal is sent.
void SortTreeChildren(QTreeWidgetItem *parent, const TreeNodeBefore &before);
