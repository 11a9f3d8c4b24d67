/*
 * Builds a category tree from flat rows, nesting each row by the length of its level code, and
 * offers the sorting and recoding that a moved node needs. Both loaders go through fill, which
 * blocks the tree's signals, inserts the rows and then sorts level by level. The records live in
 * the nodes, so sorting and recoding change the tree in memory and store nothing.
 */
#include "LinkmanTypeTree.h"

#include "ImageList.h"
#include "TVkCheckTreeView.h"
#include "TreeWidgetTools.h"

#include <QTreeWidget>

#include <exception>

namespace {

void sortAll(QTreeWidgetItem *parent)
{
    SortLinkmanTypeChildren(parent);
    for (int i = 0; i < parent->childCount(); ++i)
        sortAll(parent->child(i));
}

QTreeWidgetItem *fill(IDataInterface &data, QTreeWidget *tree, const ImageList *icons)
{
    TDynLinkmanType rows;
    try {
        data.GetLinkmanTypes(rows);
    } catch (const std::exception &) {
        rows.clear(); // the data library has reported it; the root stays empty
    }
    const QSignalBlocker blocker(tree);
    tree->clear();
    auto *root = new LinkmanTypeItem(tree);
    root->setText(0, QStringLiteral("全部"));
    if (icons)
        root->setIcon(0, icons->icon(0));
    // parent starts each round as the last node added and climbs until its code is shorter than
    // the row's. With code lengths 2, 4, 2 the second row lands below the first, and the third
    // climbs two steps back to the root.
    QTreeWidgetItem *parent = root;
    for (const TLinkmanType &row : std::as_const(rows)) {
        // Codes come in text order, so a category follows its ancestors.
        while (parent != root && linkmanTypeOf(parent)->LevelIndex.size() >= row.LevelIndex.size())
            parent = parent->parent();
        auto *item = new LinkmanTypeItem(parent);
        item->record = row;
        item->setText(0, row.TypeName);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (icons)
            item->setIcon(0, icons->icon(row.ImageIndex));
        parent = item;
    }
    // Sorting waits until the rows are all in, because the nesting above relies on code order, not
    // on OrderIndex.
    sortAll(root);
    return root;
}

} // namespace

TLinkmanType *linkmanTypeOf(QTreeWidgetItem *item)
{
    auto *node = dynamic_cast<LinkmanTypeItem *>(item);
    return node ? &node->record : nullptr;
}

bool isLinkmanTypeRoot(const QTreeWidgetItem *item)
{
    return item && !item->parent();
}

QTreeWidgetItem *LoadLinkmanTypeTree(IDataInterface &data, QTreeWidget *tree, const ImageList *icons)
{
    tree->setUpdatesEnabled(false);
    QTreeWidgetItem *root = fill(data, tree, icons);
    tree->setUpdatesEnabled(true);
    return root;
}

QTreeWidgetItem *LoadLinkmanTypeCheckTree(IDataInterface &data, TVkCheckTreeView *tree)
{
    tree->setUpdatesEnabled(false);
    QTreeWidgetItem *root = fill(data, tree, nullptr);
    // The blocker inside fill ended when it returned, so the flag and check changes need one of
    // their own.
    const QSignalBlocker blocker(tree);
    for (QTreeWidgetItem *node : AllTreeNodes(tree)) {
        node->setFlags(node->flags() & ~Qt::ItemIsEditable);
        tree->SetNodeChecked(node, false);
    }
    tree->setUpdatesEnabled(true);
    return root;
}

void SortLinkmanTypeChildren(QTreeWidgetItem *parent)
{
    // Each child has to be a LinkmanTypeItem, since both records are read directly.
    SortTreeChildren(parent, [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        return linkmanTypeOf(const_cast<QTreeWidgetItem *>(a))->OrderIndex
            < linkmanTypeOf(const_cast<QTreeWidgetItem *>(b))->OrderIndex;
    });
}

void RecodeLinkmanTypeSubtree(QTreeWidgetItem *moved, const QString &newLevelIndex)
{
    TLinkmanType *record = linkmanTypeOf(moved);
    // A copy, because the walk overwrites the moved node's own code first. Moving "0102" to "03"
    // turns a child "010205" into "03" + "05" = "0305".
    const QString oldLevelIndex = record->LevelIndex;
    const auto recode = [&](auto &&self, QTreeWidgetItem *node) -> void {
        TLinkmanType *r = linkmanTypeOf(node);
        r->LevelIndex = newLevelIndex + r->LevelIndex.mid(oldLevelIndex.size());
        for (int i = 0; i < node->childCount(); ++i)
            self(self, node->child(i));
    };
    recode(recode, moved);
}
