/*
 * Keeps a three-state check box on tree nodes in Qt::CheckStateRole of column 0 and does the
 * toggling itself instead of leaving it to Qt's delegate. Mouse and Space input runs through
 * ToggleNode into SetNodeState, which writes the node and, with m_checkChild on, its subtree and
 * the ancestors whose state changes, then emits OnStateChange. RecalcNodeStates is the separate
 * way in: it rebuilds the parents from the leaves without a signal.
 */
#include "TVkCheckTreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// The item delegate that also tells where it draws a node's check box.
class CheckBoxDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Empty when the node has no check state, since initStyleOption sets HasCheckIndicator only
    // for a valid one, or when there is no widget to supply the style. An empty rectangle contains
    // no point, so such a node is never hit.
    QRect checkBoxRect(const QStyleOptionViewItem &base, const QModelIndex &index) const
    {
        QStyleOptionViewItem option = base;
        initStyleOption(&option, index);
        if (!(option.features & QStyleOptionViewItem::HasCheckIndicator))
            return QRect();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        return style ? style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget) : QRect();
    }
};

QVariant toRole(TCheckBoxState state)
{
    switch (state) {
    case cbChecked:
        return int(Qt::Checked);
    case cbGrayed:
        return int(Qt::PartiallyChecked);
    case cbUnchecked:
        break;
    }
    return int(Qt::Unchecked);
}

} // namespace

TVkCheckTreeView::TVkCheckTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    // checkBoxNodeAt casts itemDelegate() back to this class; another delegate on the tree would
    // make that cast invalid.
    setItemDelegate(new CheckBoxDelegate(this));
    setHeaderHidden(true);
    setColumnCount(1);
}

TCheckBoxState TVkCheckTreeView::GetNodeState(const QTreeWidgetItem *node)
{
    if (!node)
        return cbUnchecked;
    const QVariant value = node->data(0, Qt::CheckStateRole);
    if (!value.isValid())
        return cbUnchecked;
    switch (value.toInt()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

void TVkCheckTreeView::writeState(QTreeWidgetItem *node, TCheckBoxState state)
{
    // The view's own toggling would bypass the propagation: the tree toggles.
    if (node->flags() & Qt::ItemIsUserCheckable)
        node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
    node->setData(0, Qt::CheckStateRole, toRole(state));
}

// Goes depth first below node and leaves node itself to the caller.
void TVkCheckTreeView::setSubtree(QTreeWidgetItem *node, TCheckBoxState state)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        writeState(child, state);
        setSubtree(child, state);
    }
}

// A grayed child counts on neither side, so one is enough to gray the parent: two checked and one
// grayed child give checked 2 and unchecked 0 of 3, hence cbGrayed. Callers pass only nodes with
// children; for none the first test, 0 == 0, would give cbChecked.
TCheckBoxState TVkCheckTreeView::stateFromChildren(const QTreeWidgetItem *node)
{
    int checked = 0;
    int unchecked = 0;
    for (int i = 0; i < node->childCount(); ++i) {
        const TCheckBoxState state = GetNodeState(node->child(i));
        if (state == cbChecked)
            ++checked;
        else if (state == cbUnchecked)
            ++unchecked;
    }
    if (checked == node->childCount())
        return cbChecked;
    if (unchecked == node->childCount())
        return cbUnchecked;
    return cbGrayed;
}

void TVkCheckTreeView::SetNodeState(QTreeWidgetItem *node, TCheckBoxState state)
{
    if (!node || state == cbGrayed)
        return;
    // A node without a stored state reads as unchecked, yet unchecking it must still write, or its
    // box would not appear. So equal states count only when a value is stored.
    const QVariant stored = node->data(0, Qt::CheckStateRole);
    if (stored.isValid() && GetNodeState(node) == state)
        return;
    const TCheckBoxState oldState = GetNodeState(node);
    writeState(node, state);
    if (!m_checkChild)
        return;
    setSubtree(node, state);
    // Climbs after the subtree is written, because each parent is counted from its children's
    // stored states. A parent that already has the right state ends the climb, as its own
    // ancestors see no change through it.
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent()) {
        const TCheckBoxState parentState = stateFromChildren(parent);
        if (parent->data(0, Qt::CheckStateRole).isValid() && GetNodeState(parent) == parentState)
            break;
        writeState(parent, parentState);
    }
    Q_EMIT OnStateChange(node, oldState, state);
}

void TVkCheckTreeView::SetNodeChecked(QTreeWidgetItem *node, bool checked)
{
    SetNodeState(node, checked ? cbChecked : cbUnchecked);
}

bool TVkCheckTreeView::ToggleNode(QTreeWidgetItem *node)
{
    if (!node)
        return false;
    SetNodeChecked(node, !IsNodeChecked(node));
    return true;
}

QTreeWidgetItem *TVkCheckTreeView::checkBoxNodeAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || index.column() != 0)
        return nullptr;
    const auto *delegate = static_cast<const CheckBoxDelegate *>(itemDelegate());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // visualRect uses viewport coordinates, like point, and the style places the box inside this
    // rectangle, so the two compare directly.
    option.rect = visualRect(index);
    return delegate->checkBoxRect(option, index).contains(point) ? itemFromIndex(index) : nullptr;
}

bool TVkCheckTreeView::ToggleAt(const QPoint &point)
{
    QTreeWidgetItem *node = checkBoxNodeAt(point);
    return node && ToggleNode(node);
}

// Children come first, so that a parent counts finished states. A leaf keeps its own state, or
// becomes unchecked when it has none.
TCheckBoxState TVkCheckTreeView::recalc(QTreeWidgetItem *node)
{
    if (node->childCount() == 0) {
        if (!node->data(0, Qt::CheckStateRole).isValid())
            writeState(node, cbUnchecked);
        return GetNodeState(node);
    }
    for (int i = 0; i < node->childCount(); ++i)
        recalc(node->child(i));
    const TCheckBoxState state = stateFromChildren(node);
    if (!node->data(0, Qt::CheckStateRole).isValid() || GetNodeState(node) != state)
        writeState(node, state);
    return state;
}

void TVkCheckTreeView::RecalcNodeStates()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        recalc(topLevelItem(i));
}

void TVkCheckTreeView::mousePressEvent(QMouseEvent *event)
{
    // A press on a check box toggles it and neither selects nor expands.
    if (event->button() == Qt::LeftButton && ToggleAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// The second press of a quick pair arrives as a double click, so it has to toggle as well;
// otherwise that click would be lost on the box.
void TVkCheckTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && ToggleAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void TVkCheckTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        && checkBoxNodeAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void TVkCheckTreeView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // Only the first selected node toggles; with nothing selected, Space goes on to the base
        // class.
        const QList<QTreeWidgetItem *> selected = selectedItems();
        if (!selected.isEmpty()) {
            ToggleNode(selected.constFirst());
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}
