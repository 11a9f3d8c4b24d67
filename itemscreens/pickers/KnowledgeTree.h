#pragma once

#include "DataInterface.h"

#include <QTreeWidgetItem>

class ImageList;
class QTreeWidget;

// A node of a knowledge tree, owning a copy of its document's record so that
// deleting the node frees it.
class KnowledgeNode : public QTreeWidgetItem
{
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 7;
    explicit KnowledgeNode(const TKnowledge &document);
    TKnowledge knowledge;

    // Siblings sort by OrderIndex; equal numbers keep their order.
    bool operator<(const QTreeWidgetItem &other) const override;
};

// The node's record; nullptr for an item that is no knowledge node.
const TKnowledge *knowledgeOf(const QTreeWidgetItem *item);
TKnowledge *knowledgeOf(QTreeWidgetItem *item);

// Empties tree and fills it with the top-level documents in the order the
// data interface gives them, each marked expandable when it has children;
// selects the first. Icons may be null.
void LoadKnowledgeRoots(IDataInterface &data, QTreeWidget *tree, const ImageList *icons);
// Adds the child documents of parentId under parentNode in the same way; a
// parent that turns out to have none loses its expand mark.
void LoadKnowledgeChildren(IDataInterface &data, QTreeWidgetItem *parentNode, const QString &parentId,
                           const ImageList *icons);
// Makes the path to a document visible: the children of each of its
// ancestors, from the top down, are loaded again.
void LoadKnowledgePath(IDataInterface &data, QTreeWidget *tree, const QString &knowledgeId, const ImageList *icons);
// The first node of the document (ids compare ignoring case); nullptr when it is not loaded.
QTreeWidgetItem *FindKnowledgeNode(QTreeWidget *tree, const QString &knowledgeId);
// Orders the children of parent (the top level when null) by OrderIndex.
void SortKnowledgeChildren(QTreeWidget *tree, QTreeWidgetItem *parent);
