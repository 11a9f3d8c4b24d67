/*
 * Fills the document tree one level at a time: the roots first, then the children of a node when a
 * caller asks for them. Nodes carry their record without its texts, and knowledgeOf gives other
 * code access to it.
 */
#include "KnowledgeTree.h"

#include "ImageList.h"

#include <QTreeWidget>

namespace {

KnowledgeNode *makeNode(IDataInterface &data, const TKnowledge &document, const ImageList *icons)
{
    auto *node = new KnowledgeNode(document);
    if (icons)
        node->setIcon(0, icons->icon(document.ImageIndex));
    // The child count decides whether an expand arrow shows before any child is loaded; three
    // roots cost one list query and three counts.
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
    // The tree keeps no document text; code that needs it must read the document by its id.
    knowledge.Content.clear();
    knowledge.FormatContent.clear();
    setText(0, knowledge.Title);
}

const TKnowledge *knowledgeOf(const QTreeWidgetItem *item)
{
    // The type test has to come before the cast, since static_cast does no check of its own.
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

// Appends without clearing, so a second call for the same node would list its documents twice.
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
    parentNode->addChildren(nodes);
}
