#pragma once

#include <QString>
#include <QTreeWidgetItem>

class IDataInterface;
class ImageList;
class QTreeWidget;
class TIM;

// What every node of a project tree stands for. Roots carry only the type.
struct TProjectNode
{
    QString ProjectID;
    int OrderIndex = 0;
    QString LevelIndex;
    qint8 Status = 0;
    quint8 ProjectType = 0; // 2 goals, 1 projects
};

// A tree node owning its TProjectNode, so that deleting the node frees it.
class ProjectTreeItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    TProjectNode node;
};

// The node's record; nullptr for an item that is no project node.
TProjectNode *projectNode(QTreeWidgetItem *item);
bool isProjectRoot(const QTreeWidgetItem *item);

// Fills tree with the goal root "目标管理" and the project root "项目" and the
// projects below them; selects SelectID (case-insensitive) or falls back to
// the first goal or the goal root. Icons may be null. Always true.
bool LoadProjectTree(IDataInterface &data, const QString &selectId, QTreeWidget *tree, bool hideCompleted,
                     const ImageList *icons);

// compare becomes 1 when node2 comes before node1, 0 when after; equal order
// numbers leave it as it was.
void CompareProjectNodes(const QTreeWidgetItem *node1, const QTreeWidgetItem *node2, int &compare);
// Orders parent's children by CompareProjectNodes, keeping the loaded order of
// equals; selection and expansion stay as they were.
void SortProjectChildren(QTreeWidgetItem *parent);

// Stores a new project under parentNode and adds its (empty-captioned) node.
// Opens no transaction. Throws std::runtime_error "新增失败，下列信息供参考:%s".
// The new project takes the icon module's default project icon (0 without one).
bool AddProjectNode(IDataInterface &data, int orderIndex, const TIM *icons, QTreeWidgetItem *parentNode,
                    QTreeWidgetItem *&newNode);
