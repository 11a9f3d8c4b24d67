#pragma once

#include <QTreeWidget>
#include <QWidget>

class IDataInterface;
class QAction;
class QMenu;
class TIM;
class TLinkmanTypeEditor;

// The category tree of the frame: it asks the frame where a dragged category
// may go and lets it carry out the drop.
class LinkmanTypeTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit LinkmanTypeTreeWidget(TLinkmanTypeEditor *frame);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TLinkmanTypeEditor *m_frame;
};

// The contact category tree with its commands: insert, add below, move,
// re-icon, rename, delete, expand and collapse, and drag and drop. Every
// change that touches several rows runs in one transaction; when it fails,
// the database and the tree both stay as they were. The host handles the
// tree's selection changes.
class TLinkmanTypeEditor : public QWidget
{
    Q_OBJECT
public:
    TLinkmanTypeEditor(IDataInterface *data, TIM *icons, QWidget *parent = nullptr);

    // Rebuilds the tree; selects the category typeId, else selects and expands the root.
    void LoadTypeTree(const QString &typeId);

    QTreeWidget *tvLinkmanType() const { return m_tree; }
    QMenu *rpmLinkmanType() const { return m_menu; }
    // The node the tree is on, also while a click has made it current and
    // not yet moved the selection there; nullptr when nothing is selected.
    QTreeWidgetItem *selectedNode() const;
    // Empty for the root and when nothing is selected.
    QString selectedTypeId() const;
    // The category of node; empty for the root and for none.
    static QString typeIdOf(QTreeWidgetItem *node);

    // Stores a new category under parentNode and adds its node as the last
    // child. Opens no transaction; throws the data interface's error text.
    QTreeWidgetItem *AddTypeNode(QTreeWidgetItem *parentNode, int orderIndex);
    // Exchanges the order of two sibling categories; false, and nothing
    // changed, when that cannot be stored.
    bool SwapTypeOrder(QTreeWidgetItem *nodeA, QTreeWidgetItem *nodeB);

    void InsertBeforeType();
    void InsertAfterType();
    void NewNextLevel();
    void MoveUp();
    void MoveDown();
    void SelectImage();
    void SetTypeImage(QTreeWidgetItem *node, int imageIndex);
    void EditText();
    void DeleteSelected();
    // Stores the caption edit of the node being edited; the stored caption
    // comes back when it cannot be stored.
    void CaptionEdited(QTreeWidgetItem *item);

    // Where the selected category may be dropped: a node that is neither the
    // category, nor its parent, nor below it.
    bool CanDropOn(const QTreeWidgetItem *target) const;
    // Moves the selected category with its subtree under target, as its last child.
    bool DropOn(QTreeWidgetItem *target);

    // Sets each command's enabled state for the selection (as the menu pops up).
    void UpdateActions();

    QAction *btnInsertBeforeType() const { return m_insertBefore; }
    QAction *btnInsertAfterType() const { return m_insertAfter; }
    QAction *btnNewNextLev() const { return m_newNextLev; }
    QAction *btnMoveUp() const { return m_moveUp; }
    QAction *btnMoveDown() const { return m_moveDown; }
    QAction *btnSelImageIndex() const { return m_selImage; }
    QAction *btnEditText() const { return m_editText; }
    QAction *btnDelSel() const { return m_delete; }

private:
    void insertBeside(bool before);
    void startEditing(QTreeWidgetItem *item);
    void showFailure(const QString &text);

    IDataInterface *m_data;
    TIM *m_icons;
    LinkmanTypeTreeWidget *m_tree;
    QMenu *m_menu;
    QAction *m_insertBefore;
    QAction *m_insertAfter;
    QAction *m_newNextLev;
    QAction *m_moveUp;
    QAction *m_moveDown;
    QAction *m_selImage;
    QAction *m_editText;
    QAction *m_delete;
    QTreeWidgetItem *m_editing = nullptr;
};
