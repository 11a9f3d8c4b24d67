/*
 * Fills a tree with knowledge documents one level at a time, so a node exists only once its level
 * has been loaded. Each level is fetched by parent id and turned into nodes that hold their own
 * copy of the record. Loading a path chains these steps: it climbs to the top through the parent
 * ids, then reloads level by level on the way back down.
 */
#include "KnowledgeTree.h"

#include "ImageList.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

KnowledgeNode *makeNode(IDataInterface &data, const TKnowledge &document, const ImageList *icons)
{
    auto *node = new KnowledgeNode(document);
    if (icons)
        node->setIcon(0, icons->icon(document.ImageIndex));
    // The mark comes from a count query, so a node can show as expandable before its children are
    // loaded.
    node->setChildIndicatorPolicy(data.GetKnowledgeChildCount(document.KnowledgeID)
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicator);
    return node;
}

} // namespace

KnowledgeNode::KnowledgeNode(const TKnowledge &document)
    : QTreeWidgetItem(kType)
    , knowledge(document)
{
    // Both content fields are emptied in the node's copy only, so code that needs them can't take
    // them from the node.
    knowledge.Content.clear();
    knowledge.FormatContent.clear();
    setText(0, knowledge.Title);
}

bool KnowledgeNode::operator<(const QTreeWidgetItem &other) const
{
    const TKnowledge *that = knowledgeOf(&other);
    return that ? knowledge.OrderIndex < that->OrderIndex : QTreeWidgetItem::operator<(other);
}

TKnowledge *knowledgeOf(QTreeWidgetItem *item)
{
    // The static_cast below relies on this type check; a null item also ends here.
    if (!item || item->type() != KnowledgeNode::kType)
        return nullptr;
    return &static_cast<KnowledgeNode *>(item)->knowledge;
}

const TKnowledge *knowledgeOf(const QTreeWidgetItem *item)
{
    if (!item || item->type() != KnowledgeNode::kType)
        return nullptr;
    return &static_cast<const KnowledgeNode *>(item)->knowledge;
}

void LoadKnowledgeRoots(IDataInterface &data, QTreeWidget *tree, const ImageList *icons)
{
    TDynKnowledge documents;
    data.GetKnowledges(documents, QString());
    tree->setUpdatesEnabled(false);
    tree->clear();
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(documents.size());
    for (const TKnowledge &document : std::as_const(documents))
        nodes << makeNode(data, document, icons);
    tree->addTopLevelItems(nodes);
    tree->setUpdatesEnabled(true);
    if (!nodes.isEmpty())
        tree->setCurrentItem(nodes.first());
}

void LoadKnowledgeChildren(IDataInterface &data, QTreeWidgetItem *parentNode, const QString &parentId,
                           const ImageList *icons)
{
    TDynKnowledge documents;
    data.GetKnowledges(documents, parentId);
    if (documents.isEmpty()) {
        parentNode->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        return;
    }
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(documents.size());
    for (const TKnowledge &document : std::as_const(documents))
        nodes << makeNode(data, document, icons);
    // Children are appended to those already present, so a caller that reloads a node must remove
    // the old ones first.
    parentNode->addChildren(nodes);
}

QTreeWidgetItem *FindKnowledgeNode(QTreeWidget *tree, const QString &knowledgeId)
{
    if (knowledgeId.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const TKnowledge *document = knowledgeOf(*it);
        if (document && document->KnowledgeID.compare(knowledgeId, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

// With A above B above C, a call for C recurses for B and then for A, which has no parent and
// returns. A's children are then reloaded, which creates B, and after that B's, which creates C.
void LoadKnowledgePath(IDataInterface &data, QTreeWidget *tree, const QString &knowledgeId, const ImageList *icons)
{
    QString parentId;
    data.GetKnowledgeParentID(knowledgeId, parentId);
    if (parentId.isEmpty())
        return;
    // A broken chain of parents must not recurse for ever.
    static thread_local int depth = 0;
    // The outermost call sees 0 and each nested one sees one more; the call that sees 257 returns.
    if (depth > 256)
        return;
    ++depth;
    LoadKnowledgePath(data, tree, parentId, icons);
    --depth;
    // Looked up only after the recursion, because reloading the level above deletes and recreates
    // this node.
    QTreeWidgetItem *parent = FindKnowledgeNode(tree, parentId);
    if (!parent)
        return;
    // Pointers to nodes below this parent are invalid from here on.
    qDeleteAll(parent->takeChildren());
    LoadKnowledgeChildren(data, parent, parentId, icons);
    parent->setExpanded(true);
}

void SortKnowledgeChildren(QTreeWidget *tree, QTreeWidgetItem *parent)
{
    if (parent)
        parent->sortChildren(0, Qt::AscendingOrder);
    else
        tree->sortItems(0, Qt::AscendingOrder);
}
