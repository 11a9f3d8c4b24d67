#pragma once

#include "DataInterface.h"

#include <QTreeWidgetItem>

class ImageList;
class QTreeWidget;
class TVkCheckTreeView;

// A node of a category tree, owning its copy of the category record; the root
// "全部" carries an empty record.
class LinkmanTypeItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    TLinkmanType record;
};

// The node's record; nullptr for an item that is no category node.
TLinkmanType *linkmanTypeOf(QTreeWidgetItem *item);
bool isLinkmanTypeRoot(const QTreeWidgetItem *item);

// Clears tree and fills it with the root "全部" and every category below it,
// siblings in order. Icons may be null (no images). The root is returned.
QTreeWidgetItem *LoadLinkmanTypeTree(IDataInterface &data, QTreeWidget *tree, const ImageList *icons);
// The same into a check tree, without images, every node unchecked.
QTreeWidgetItem *LoadLinkmanTypeCheckTree(IDataInterface &data, TVkCheckTreeView *tree);

// Orders parent's children by OrderIndex (equal numbers keep their order).
void SortLinkmanTypeChildren(QTreeWidgetItem *parent);
// The new level code of moved, with every node below it re-coded by the same prefix.
void RecodeLinkmanTypeSubtree(QTreeWidgetItem *moved, const QString &newLevelIndex);
