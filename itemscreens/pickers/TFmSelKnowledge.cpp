/*
 * Lets the user choose a knowledge document as parent from a tree that is read level by level.
 * LoadTree must be called before the dialog is shown and fetches the roots. After that, the
 * itemExpanded signal leads to ExpandNode, which reads a node's children on demand.
 * ExecuteSelKnowledge runs these steps and returns the selected id. A null data interface leaves
 * the tree unfilled.
 */
#include "TFmSelKnowledge.h"

#include "DragPanel.h"
#include "KnowledgeTree.h"
#include "LumaroApplication.h"
#include "TIM.h"
#include "WaitCursor.h"

#include <QTreeWidget>
#include <QVBoxLayout>

TFmSelKnowledge::TFmSelKnowledge(IDataInterface *data, const ImageList *icons, QWidget *owner)
    : TFmModal(owner)
    , m_data(data)
    , m_icons(icons)
    , m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("TFmSelKnowledge"));
    setWindowTitle(QStringLiteral("选择新建知识管理的父节点"));
    m_tree->setObjectName(QStringLiteral("tvKnowledge"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection stays plain to see while the tree has no focus.
    m_tree->setStyleSheet(QStringLiteral("QTreeWidget::item:selected:!active { background: #d4e6fa; color: black; }"));
    connect(m_tree, &QTreeWidget::itemExpanded, this, &TFmSelKnowledge::ExpandNode);

    // The tree takes whatever height the dialog has.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *treeBox = new QVBoxLayout;
    treeBox->setContentsMargins(8, 8, 8, 8);
    treeBox->addWidget(m_tree);
    layout->addLayout(treeBox, 1);
    layout->addWidget(MakeOkCancelPanel(this).panel);
    resize(360, 440);
}

void TFmSelKnowledge::LoadTree()
{
    if (m_data)
        LoadKnowledgeRoots(*m_data, m_tree, m_icons);
}

// A node with children has been read already and is skipped, so expanding it again adds no
// duplicates. The ShowIndicator policy marks a node that has children still to be read, and it
// also lets Qt offer the expand arrow while the node is empty.
void TFmSelKnowledge::ExpandNode(QTreeWidgetItem *node)
{
    const TKnowledge *document = knowledgeOf(node);
    if (!m_data || !document || node->childCount() > 0
        || node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    WaitCursor wait;
    LoadKnowledgeChildren(*m_data, node, document->KnowledgeID, m_icons);
}

QString TFmSelKnowledge::selectedKnowledgeId() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    const TKnowledge *document = knowledgeOf(selected.isEmpty() ? nullptr : selected.first());
    return document ? document->KnowledgeID : QString();
}

bool ExecuteSelKnowledge(QString &ParentID, QWidget *Owner)
{
    TIM *icons = LumaroApplication::icons();
    TFmSelKnowledge dialog(LumaroApplication::dataInterface(), icons ? &icons->ilAll() : nullptr, Owner);
    dialog.LoadTree();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // OK is accepted without a selection too, in which case the caller receives an empty id.
    ParentID = dialog.selectedKnowledgeId();
    return true;
}
