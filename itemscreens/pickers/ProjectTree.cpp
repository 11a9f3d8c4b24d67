/*
 * Builds the project tree under two fixed roots, one per project type, and keeps it ordered by
 * OrderIndex. Rows arrive as a flat list, and their nesting is rebuilt from LevelIndex, where a
 * child's code extends its parent's. Loading picks the node to select, sorts every level and then
 * selects. New projects are saved first and get a node afterwards.
 */
#include "ProjectTree.h"

#include "DataInterface.h"
#include "ImageList.h"
#include "TIM.h"
#include "TreeWidgetTools.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <stdexcept>

namespace {

const quint8 kGoalType = 2;
const quint8 kProjectType = 1;

void setImage(QTreeWidgetItem *item, const ImageList *icons, int index)
{
    if (icons)
        item->setIcon(0, icons->icon(index));
}

// Makes project nodes only; the two roots are built directly and so don't get the editable flag
// here.
ProjectTreeItem *addNode(QTreeWidgetItem *parent, const QString &caption)
{
    auto *item = new ProjectTreeItem(parent);
    item->setText(0, caption);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void sortAll(QTreeWidgetItem *parent)
{
    SortProjectChildren(parent);
    for (int i = 0; i < parent->childCount(); ++i)
        sortAll(parent->child(i));
}

} // namespace

// Gives nullptr for null or for an item of another class. The result points into the item and must
// not outlive it.
TProjectNode *projectNode(QTreeWidgetItem *item)
{
    auto *node = dynamic_cast<ProjectTreeItem *>(item);
    return node ? &node->node : nullptr;
}

bool isProjectRoot(const QTreeWidgetItem *item)
{
    return item && !item->parent();
}

bool LoadProjectTree(IDataInterface &data, const QString &selectId, QTreeWidget *tree, bool hideCompleted,
                     const ImageList *icons)
{
    tree->setUpdatesEnabled(false);
    // Holds back the tree's own signals until the function returns, the final selection included,
    // so callers must act on the new current node themselves.
    const QSignalBlocker blocker(tree);
    tree->clear();
    for (const quint8 type : {kGoalType, kProjectType}) {
        auto *root = new ProjectTreeItem(tree);
        root->setText(0, type == kGoalType ? QStringLiteral("目标管理") : QStringLiteral("项目"));
        root->node.ProjectType = type;
        setImage(root, icons, 0);
        TDynProject rows;
        try {
            data.GetProjects(rows, type);
        } catch (const std::exception &) {
            rows.clear(); // the data library has reported it; the root stays empty
        }
        QTreeWidgetItem *cursor = root;
        for (const TProject &row : rows) {
            // A skipped row makes no node and leaves the cursor where it was; its shown
            // descendants hang under the nearest shown ancestor.
            if (hideCompleted && row.Status == 5)
                continue;
            // Up to the nearest shown ancestor: a longer code alone could be
            // the child of a hidden sibling, not of the cursor.
            while (cursor != root) {
                const QString &code = projectNode(cursor)->LevelIndex;
                if (code.size() < row.LevelIndex.size() && row.LevelIndex.startsWith(code))
                    break;
                cursor = cursor->parent();
            }
            ProjectTreeItem *item = addNode(cursor, row.ProjectName);
            item->node = {row.ProjectID, row.OrderIndex, row.LevelIndex, row.Status, type};
            setImage(item, icons, row.ImageIndex);
            cursor = item;
        }
    }

    // The node to select is found in the loaded order, before sorting.
    QTreeWidgetItem *first = tree->topLevelItem(0);
    QTreeWidgetItem *chosen = nullptr;
    bool expandFirst = false;
    if (!selectId.isEmpty()) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (projectNode(*it)->ProjectID.compare(selectId, Qt::CaseInsensitive) == 0) {
                chosen = *it;
                break;
            }
        }
    }
    // An id that isn't found falls back to the first loaded child of the first root, or to that
    // root when it has none; an empty id selects the root itself.
    if (!chosen) {
        expandFirst = true;
        chosen = (!selectId.isEmpty() && first->childCount() > 0) ? first->child(0) : first;
    }
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        sortAll(tree->topLevelItem(i));
    if (expandFirst)
        first->setExpanded(true);
    SelectTreeNode(tree, chosen);
    tree->setUpdatesEnabled(true);
    return true;
}

// Equal numbers leave compare untouched, so the caller must set it beforehand. Both items must be
// project nodes, as the lookups are dereferenced unchecked.
void CompareProjectNodes(const QTreeWidgetItem *node1, const QTreeWidgetItem *node2, int &compare)
{
    const int order1 = projectNode(const_cast<QTreeWidgetItem *>(node1))->OrderIndex;
    const int order2 = projectNode(const_cast<QTreeWidgetItem *>(node2))->OrderIndex;
    if (order2 < order1)
        compare = 1;
    else if (order2 > order1)
        compare = 0;
}

void SortProjectChildren(QTreeWidgetItem *parent)
{
    SortTreeChildren(parent, [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        int compare = -1;
        // The arguments are swapped to get a less-than test: for a = 3 and b = 7 the call compares
        // 7 with 3 and sets 1, so a goes first. Equal numbers keep -1 and yield false both ways,
        // as a strict ordering requires.
        CompareProjectNodes(b, a, compare);
        return compare == 1;
    });
}

// parentNode must be a project node or a root; the new project takes its type and derives its
// level code from it.
bool AddProjectNode(IDataInterface &data, int orderIndex, const TIM *icons, QTreeWidgetItem *parentNode,
                    QTreeWidgetItem *&newNode)
{
    const TProjectNode *parent = projectNode(parentNode);
    TProject project;
    data.InitProject(parent->ProjectType, project);
    data.GetNewProjectLevelIndex(parent->LevelIndex, project.LevelIndex);
    project.ImageIndex = icons ? icons->GetProjectIcon() : 0;
    project.OrderIndex = orderIndex;
    QString error;
    // Throwing before the node is made leaves the tree and newNode unchanged when the save fails.
    // The message is UTF-8.
    if (!data.SaveProject(project, error))
        throw std::runtime_error(QStringLiteral("新增失败，下列信息供参考:%1").arg(error).toStdString());
    ProjectTreeItem *item = addNode(parentNode, QString());
    item->node = {project.ProjectID, project.OrderIndex, project.LevelIndex, project.Status, parent->ProjectType};
    setImage(item, icons ? &icons->ilAll() : nullptr, project.ImageIndex);
    newNode = item;
    return true;
}
