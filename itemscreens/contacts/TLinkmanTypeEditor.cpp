/*
 * Edits a tree of contact categories and writes each change to the database at once, without a
 * separate save step. Every node carries its own record, and the commands follow one pattern:
 * write to the database first, in a transaction where several statements belong together, and
 * change the record and node only after that succeeds. The tree widget passes its drops on to the
 * frame, which moves the selected node. Renaming comes back through the tree's itemChanged signal,
 * and m_editing tells which node's text change counts as a rename. LoadTypeTree must fill the tree
 * before the commands have a node to act on.
 */
#include "TLinkmanTypeEditor.h"

#include "DataInterface.h"
#include "DataTransaction.h"
#include "LinkmanTypeTree.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "TFmSelectIndex.h"
#include "TIM.h"
#include "TreeWidgetTools.h"
#include "WaitCursor.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kAddFailed = QStringLiteral("新增失败，下列信息供参考:%1");
const QString kChangeFailed = QStringLiteral("修改失败，下列信息供参考:%1");

std::runtime_error failure(const QString &text)
{
    // The text travels as UTF-8 inside the exception, so Chinese messages survive the trip through
    // what().
    return std::runtime_error(text.toStdString());
}

bool liesBelow(const QTreeWidgetItem *node, const QTreeWidgetItem *ancestor)
{
    // The walk starts at the node itself, so a node counts as lying below itself. A null node
    // gives false.
    for (const QTreeWidgetItem *p = node; p; p = p->parent()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

// The position among its siblings, top-level nodes included.
int siblingIndex(QTreeWidgetItem *node)
{
    // A top-level node has no parent item, so the tree has to be asked instead. A node in no tree
    // gets index 0 here and a count of 1 from siblingCount, which rules out both moves before
    // sibling() would need a tree.
    if (node->parent())
        return node->parent()->indexOfChild(node);
    return node->treeWidget() ? node->treeWidget()->indexOfTopLevelItem(node) : 0;
}

int siblingCount(QTreeWidgetItem *node)
{
    if (node->parent())
        return node->parent()->childCount();
    return node->treeWidget() ? node->treeWidget()->topLevelItemCount() : 1;
}

QTreeWidgetItem *sibling(QTreeWidgetItem *node, int index)
{
    // The caller must have checked the index against siblingIndex and siblingCount, and the node
    // must be in a tree.
    if (node->parent())
        return node->parent()->child(index);
    return node->treeWidget()->topLevelItem(index);
}

} // namespace

LinkmanTypeTreeWidget::LinkmanTypeTreeWidget(TLinkmanTypeEditor *frame)
    : QTreeWidget(frame)
    , m_frame(frame)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The frame moves the node itself; the view must not remove it afterwards.
    setDefaultDropAction(Qt::CopyAction);
}

void LinkmanTypeTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that began in this very tree are accepted, because DropOn moves the tree's own
    // selected node and reads nothing from the drag data.
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void LinkmanTypeTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (event->source() == this && m_frame->CanDropOn(target)) {
        // CanDropOn has ruled out a null target. Expanding the node under the mouse makes its
        // children reachable as targets during the same drag.
        target->setExpanded(true);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void LinkmanTypeTreeWidget::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // The test is repeated at the drop, since the target is worked out anew from the final
    // position.
    if (event->source() == this && m_frame->CanDropOn(target)) {
        m_frame->DropOn(target);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

TLinkmanTypeEditor::TLinkmanTypeEditor(IDataInterface *data, TIM *icons, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_icons(icons)
    , m_tree(new LinkmanTypeTreeWidget(this))
    , m_menu(new QMenu(this))
{
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setStyleSheet(QStringLiteral("QTreeWidget::item:selected:!active { background: #d4e6fa; color: black; }"));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_tree->viewport()->mapToGlobal(pos)); });
    // The states are also refreshed as the menu opens, which covers changes made while the tree's
    // signals were blocked, as in DropOn.
    connect(m_menu, &QMenu::aboutToShow, this, &TLinkmanTypeEditor::UpdateActions);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TLinkmanTypeEditor::UpdateActions);
    // itemChanged also reports new icons and flags, not just texts; CaptionEdited sorts those out.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { CaptionEdited(item); });

    const auto add = [this](const QString &text, auto slot) {
        QAction *action = m_menu->addAction(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_insertBefore = add(QStringLiteral("在前面插入新分类"), &TLinkmanTypeEditor::InsertBeforeType);
    m_insertAfter = add(QStringLiteral("在后面插入新分类"), &TLinkmanTypeEditor::InsertAfterType);
    m_newNextLev = add(QStringLiteral("增加下级新分类"), &TLinkmanTypeEditor::NewNextLevel);
    m_menu->addSeparator();
    m_moveUp = add(QStringLiteral("往上移"), &TLinkmanTypeEditor::MoveUp);
    m_moveDown = add(QStringLiteral("往下移"), &TLinkmanTypeEditor::MoveDown);
    m_menu->addSeparator();
    m_selImage = add(QStringLiteral("选择分类图标"), &TLinkmanTypeEditor::SelectImage);
    m_menu->addSeparator();
    m_editText = add(QStringLiteral("重命名"), &TLinkmanTypeEditor::EditText);
    m_delete = add(QStringLiteral("删除"), &TLinkmanTypeEditor::DeleteSelected);
    m_menu->addSeparator();
    add(QStringLiteral("全部展开"), [this] { m_tree->expandAll(); });
    add(QStringLiteral("全部折叠"), [this] { m_tree->collapseAll(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    // This has to come after the actions exist, as UpdateActions uses them unchecked. With the
    // tree still empty it disables all commands that depend on a selection.
    UpdateActions();
}

void TLinkmanTypeEditor::LoadTypeTree(const QString &typeId)
{
    // Loading replaces the nodes, so a pointer to an old one must not be kept.
    m_editing = nullptr;
    if (!m_data)
        return;
    QTreeWidgetItem *root = LoadLinkmanTypeTree(*m_data, m_tree, m_icons ? &m_icons->ilAll() : nullptr);
    QTreeWidgetItem *chosen = nullptr;
    if (!typeId.isEmpty()) {
        for (QTreeWidgetItem *node : AllTreeNodes(m_tree)) {
            if (linkmanTypeOf(node)->TypeID == typeId) {
                chosen = node;
                break;
            }
        }
    }
    // An empty or unknown id falls back to the root, opened so that the first level shows.
    if (!chosen) {
        root->setExpanded(true);
        chosen = root;
    }
    SelectTreeNode(m_tree, chosen);
    UpdateActions();
}

QTreeWidgetItem *TLinkmanTypeEditor::selectedNode() const
{
    return ChosenTreeNode(m_tree);
}

QString TLinkmanTypeEditor::selectedTypeId() const
{
    return typeIdOf(selectedNode());
}

QString TLinkmanTypeEditor::typeIdOf(QTreeWidgetItem *node)
{
    const TLinkmanType *record = linkmanTypeOf(node);
    return record ? record->TypeID : QString();
}

QTreeWidgetItem *TLinkmanTypeEditor::AddTypeNode(QTreeWidgetItem *parentNode, int orderIndex)
{
    const TLinkmanType *parent = linkmanTypeOf(parentNode);
    TLinkmanType record;
    m_data->InitLinkmanType(record);
    // The new level index is derived from the parent's, or from an empty one for a top-level node.
    // m_data is used unchecked here, so callers test it first.
    m_data->GetNewLinkmanTypeLevelIndex(parent ? parent->LevelIndex : QString(), record.LevelIndex);
    record.OrderIndex = orderIndex;
    record.ImageIndex = m_icons ? m_icons->GetLinkmanIcon() : 0;
    QString error;
    // The record is saved before the node is made, so a failed save throws without leaving a node
    // behind. Callers run this inside RunInTransaction, which hands the failure back as text.
    if (!m_data->SaveLinkmanType(record, error))
        throw failure(error);
    auto *item = parentNode ? new LinkmanTypeItem(parentNode) : new LinkmanTypeItem(m_tree);
    item->record = record;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (m_icons)
        item->setIcon(0, m_icons->ilAll().icon(record.ImageIndex));
    return item;
}

bool TLinkmanTypeEditor::SwapTypeOrder(QTreeWidgetItem *nodeA, QTreeWidgetItem *nodeB)
{
    TLinkmanType *a = linkmanTypeOf(nodeA);
    TLinkmanType *b = linkmanTypeOf(nodeB);
    if (!m_data || !a || !b)
        return false;
    // Both numbers are written in one transaction, so that two siblings never end up stored with
    // the same number when the second write fails. The records still hold the old values while it
    // runs.
    const QString failed = RunInTransaction(*m_data, [&] {
        QString error;
        if (!m_data->SetLinkmanTypeOrderIndex(a->TypeID, b->OrderIndex, error)
            || !m_data->SetLinkmanTypeOrderIndex(b->TypeID, a->OrderIndex, error))
            throw failure(error);
    });
    if (!failed.isEmpty())
        return false;
    // The records are swapped only now, and the sort then puts the nodes into their new order.
    std::swap(a->OrderIndex, b->OrderIndex);
    SortLinkmanTypeChildren(nodeB->parent());
    return true;
}

void TLinkmanTypeEditor::insertBeside(bool before)
{
    QTreeWidgetItem *selected = selectedNode();
    if (!m_data || !selected || isLinkmanTypeRoot(selected))
        return;
    QTreeWidgetItem *parent = selected->parent();
    // Siblings from this position on move up by one to free the number for the new node. With
    // orders 1, 2, 3 and the second node selected, inserting before it turns 2, 3 into 3, 4 and
    // the new node gets 2; inserting after it turns 3 into 4 and the new node gets 3.
    const int first = parent->indexOfChild(selected) + (before ? 0 : 1);
    const int newOrder = linkmanTypeOf(selected)->OrderIndex + (before ? 0 : 1);
    QList<TLinkmanType *> renumbered;
    QTreeWidgetItem *added = nullptr;
    const QString failed = RunInTransaction(*m_data, [&] {
        for (int i = first; i < parent->childCount(); ++i) {
            TLinkmanType *record = linkmanTypeOf(parent->child(i));
            QString error;
            if (!m_data->SetLinkmanTypeOrderIndex(record->TypeID, record->OrderIndex + 1, error))
                throw failure(error);
            // Each record is raised and noted right after its own write succeeds, so the list
            // holds exactly those to lower again if a later step fails.
            ++record->OrderIndex;
            renumbered << record;
        }
        added = AddTypeNode(parent, newOrder);
    });
    if (!failed.isEmpty()) {
        // The database went back to its old numbers: so do the nodes.
        for (TLinkmanType *record : std::as_const(renumbered))
            --record->OrderIndex;
        // The pointer is null if the failure came before the node was made, and deleting null does
        // nothing. It is set if the transaction failed after that.
        delete added;
        showFailure(kAddFailed.arg(failed));
        return;
    }
    SelectTreeNode(m_tree, added);
    SortLinkmanTypeChildren(parent);
    startEditing(added);
}

void TLinkmanTypeEditor::InsertBeforeType()
{
    insertBeside(true);
}

void TLinkmanTypeEditor::InsertAfterType()
{
    insertBeside(false);
}

void TLinkmanTypeEditor::NewNextLevel()
{
    QTreeWidgetItem *parent = selectedNode();
    if (!m_data || !parent)
        return;
    QTreeWidgetItem *added = nullptr;
    const QString failed = RunInTransaction(*m_data, [&] {
        // The new node goes behind the existing children, so no sibling needs a new number. The
        // root is allowed as parent here, unlike in insertBeside.
        const int order = m_data->GetNextLinkmanTypeOrderIndex(linkmanTypeOf(parent)->TypeID);
        added = AddTypeNode(parent, order);
    });
    if (!failed.isEmpty()) {
        delete added;
        showFailure(kAddFailed.arg(failed));
        return;
    }
    SelectTreeNode(m_tree, added);
    startEditing(added);
}

void TLinkmanTypeEditor::MoveUp()
{
    QTreeWidgetItem *selected = selectedNode();
    // The earlier sibling is passed first in both moves; the first node has none and stays put.
    if (selected && siblingIndex(selected) > 0)
        SwapTypeOrder(sibling(selected, siblingIndex(selected) - 1), selected);
}

void TLinkmanTypeEditor::MoveDown()
{
    QTreeWidgetItem *selected = selectedNode();
    if (selected && siblingIndex(selected) + 1 < siblingCount(selected))
        SwapTypeOrder(selected, sibling(selected, siblingIndex(selected) + 1));
}

void TLinkmanTypeEditor::SelectImage()
{
    QTreeWidgetItem *selected = selectedNode();
    if (!selected || isLinkmanTypeRoot(selected))
        return;
    int index = -1;
    if (SelectIconIndex(index, TIM::LinkmanKind))
        SetTypeImage(selected, index);
}

void TLinkmanTypeEditor::SetTypeImage(QTreeWidgetItem *node, int imageIndex)
{
    TLinkmanType *record = linkmanTypeOf(node);
    QString error;
    if (!m_data || !record || !m_data->SetLinkmanTypeImageIndex(record->TypeID, imageIndex, error))
        return; // the data library has reported the failing statement
    record->ImageIndex = imageIndex;
    if (m_icons) {
        // Setting an icon emits itemChanged too; blocking it keeps the change from reaching
        // CaptionEdited.
        const QSignalBlocker blocker(m_tree);
        node->setIcon(0, m_icons->ilAll().icon(imageIndex));
    }
}

void TLinkmanTypeEditor::EditText()
{
    QTreeWidgetItem *selected = selectedNode();
    if (selected && !isLinkmanTypeRoot(selected))
        startEditing(selected);
}

void TLinkmanTypeEditor::startEditing(QTreeWidgetItem *item)
{
    // This is set before the editor opens, since CaptionEdited ignores changes to any other node.
    // It is set even when the tree is hidden and no editor opens.
    m_editing = item;
    m_tree->scrollToItem(item);
    if (m_tree->isVisible())
        m_tree->editItem(item, 0);
}

void TLinkmanTypeEditor::CaptionEdited(QTreeWidgetItem *item)
{
    TLinkmanType *record = linkmanTypeOf(item);
    // A text equal to the stored name, as after an edit without a change, causes no write.
    if (!m_data || item != m_editing || !record || item->text(0) == record->TypeName)
        return;
    QString error;
    if (m_data->SetLinkmanTypeName(record->TypeID, item->text(0), error)) {
        record->TypeName = item->text(0);
        return;
    }
    {
        // Restoring the old name emits itemChanged as well and must not be taken for another
        // rename. The block ends before the message is shown.
        const QSignalBlocker blocker(m_tree);
        item->setText(0, record->TypeName);
    }
    showFailure(kChangeFailed.arg(error));
}

void TLinkmanTypeEditor::DeleteSelected()
{
    QTreeWidgetItem *selected = selectedNode();
    if (!m_data || !selected || isLinkmanTypeRoot(selected))
        return;
    const MessageRequest question =
        MessageRequest::box(this, QMessageBox::Information, MessageService::kCaption,
                            QStringLiteral("你是否要删除此节点及下级节点"), QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No);
    if (LumaroApplication::messages().showBox(question) != QMessageBox::Yes)
        return;
    QString error;
    if (!m_data->DeleteLinkmanType(linkmanTypeOf(selected)->TypeID, error)) {
        showFailure(QStringLiteral("删除失败，下列信息供参考:%1").arg(error));
        return;
    }
    // Deleting a node also deletes its children, so m_editing would dangle if it pointed anywhere
    // in this branch.
    if (m_editing == selected || liesBelow(m_editing, selected))
        m_editing = nullptr;
    delete selected;
}

bool TLinkmanTypeEditor::CanDropOn(const QTreeWidgetItem *target) const
{
    const QTreeWidgetItem *dragged = selectedNode();
    // Dropping on the present parent would change nothing, and dropping on the node itself or
    // below it would cut the branch off from the tree.
    return target && dragged && target != dragged->parent() && !liesBelow(target, dragged);
}

bool TLinkmanTypeEditor::DropOn(QTreeWidgetItem *target)
{
    QTreeWidgetItem *dragged = selectedNode();
    if (!m_data || !CanDropOn(target))
        return false;
    const WaitCursor busy;
    TLinkmanType moved;
    const QString failed = RunInTransaction(*m_data, [&] {
        QString error;
        const QString typeId = linkmanTypeOf(dragged)->TypeID;
        if (!m_data->MoveLinkmanType(linkmanTypeOf(target)->TypeID, typeId, error))
            throw failure(kChangeFailed.arg(error));
        // The record is read back within the transaction, because the move gives it a new level
        // index and order that the nodes must take over.
        m_data->GetLinkmanType(moved, typeId);
    });
    if (!failed.isEmpty()) {
        showFailure(failed);
        return false;
    }
    // The whole branch needs new level indexes, not just the moved node.
    RecodeLinkmanTypeSubtree(dragged, moved.LevelIndex);
    linkmanTypeOf(dragged)->OrderIndex = moved.OrderIndex;
    const QSignalBlocker blocker(m_tree);
    // Taking a node out of the tree loses its expanded state, so it is kept here and restored
    // after the node is back in.
    const bool expanded = dragged->isExpanded();
    dragged->parent()->removeChild(dragged);
    target->addChild(dragged);
    dragged->setExpanded(expanded);
    SelectTreeNode(m_tree, dragged);
    return true;
}

void TLinkmanTypeEditor::UpdateActions()
{
    QTreeWidgetItem *selected = selectedNode();
    // The root can only get children; it cannot be renamed, deleted, given an icon or have
    // siblings inserted beside it.
    const bool category = selected && !isLinkmanTypeRoot(selected);
    m_insertBefore->setEnabled(category);
    m_insertAfter->setEnabled(category);
    m_newNextLev->setEnabled(selected != nullptr);
    m_moveUp->setEnabled(selected && siblingIndex(selected) > 0);
    m_moveDown->setEnabled(selected && siblingIndex(selected) + 1 < siblingCount(selected));
    m_selImage->setEnabled(category);
    m_editText->setEnabled(category);
    m_delete->setEnabled(category);
}

void TLinkmanTypeEditor::showFailure(const QString &text)
{
    LumaroApplication::messages().info(this, text);
}
