#pragma once

#include <QTreeWidget>

// The three states of a node's check box.
enum TCheckBoxState { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };

// A tree whose nodes carry a check box with three states. With CheckChild a
// change goes down to the whole subtree and up to the ancestors (a parent is
// partly checked while some, not all, of its children are checked); without
// it every box stands alone. The partly checked state comes only from that
// propagation, never from SetNodeState. Node icons stay free for the owner.
class TVkCheckTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TVkCheckTreeView(QWidget *parent = nullptr);

    bool CheckChild() const { return m_checkChild; }
    void setCheckChild(bool value) { m_checkChild = value; }

    // A node that never had a state reads as unchecked.
    static TCheckBoxState GetNodeState(const QTreeWidgetItem *node);
    void SetNodeState(QTreeWidgetItem *node, TCheckBoxState state);
    static bool IsNodeChecked(const QTreeWidgetItem *node) { return GetNodeState(node) == cbChecked; }
    void SetNodeChecked(QTreeWidgetItem *node, bool checked);
    // Unchecked and partly checked become checked, checked unchecked; false for no node.
    bool ToggleNode(QTreeWidgetItem *node);
    // Toggles the node whose check box lies under the viewport point.
    bool ToggleAt(const QPoint &point);
    // Every node's state again from its leaves; sends no OnStateChange.
    void RecalcNodeStates();

    // Whether the viewport point lies on a node's check box.
    QTreeWidgetItem *checkBoxNodeAt(const QPoint &point) const;

Q_SIGNALS:
    // Only with CheckChild, once per user or SetNodeState change of a node
    // (not for the nodes the change propagated to).
    void OnStateChange(QTreeWidgetItem *node, TCheckBoxState oldState, TCheckBoxState newState);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static void writeState(QTreeWidgetItem *node, TCheckBoxState state);
    static void setSubtree(QTreeWidgetItem *node, TCheckBoxState state);
    static TCheckBoxState stateFromChildren(const QTreeWidgetItem *node);
    static TCheckBoxState recalc(QTreeWidgetItem *node);

    bool m_checkChild = true;
};
