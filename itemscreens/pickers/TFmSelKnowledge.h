#pragma once

#include "TFmModal.h"

class IDataInterface;
class ImageList;
class QTreeWidget;
class QTreeWidgetItem;

// "选择新建知识管理的父节点": the knowledge documents as a tree whose children
// are read one level at a time, when their parent is first expanded.
class TFmSelKnowledge : public TFmModal
{
    Q_OBJECT
public:
    TFmSelKnowledge(IDataInterface *data, const ImageList *icons, QWidget *owner = nullptr);

    void LoadTree();
    // Reads node's children when it is marked as having some and holds none yet.
    void ExpandNode(QTreeWidgetItem *node);
    // The selected document's id; empty when none is selected, which happens
    // only with an empty knowledge base: the new page then goes to the top.
    QString selectedKnowledgeId() const;

    QTreeWidget *tvKnowledge() const { return m_tree; }

private:
    IDataInterface *m_data;
    const ImageList *m_icons;
    QTreeWidget *m_tree;
};

// On OK ParentID holds the chosen document's id and the result is true;
// otherwise ParentID stays as it was.
bool ExecuteSelKnowledge(QString &ParentID, QWidget *Owner);
