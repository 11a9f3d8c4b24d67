#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ChangingTreeSelection;
class IDataInterface;
class ImageList;
class QAction;
class QMenu;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;
class TFmMDIChildBase;
class TIM;

// The one tree of goals and projects beside the module views. In browse mode
// it is read-only: its selection filters the active view and list rows
// dropped on a project are filed under it. In edit mode (the project group)
// it creates, inserts, renames, reorders, re-parents and re-icons projects,
// keeping their level codes and order numbers in step.
class TFmProjectView : public QWidget
{
    Q_OBJECT
public:
    explicit TFmProjectView(IDataInterface &data, QWidget *parent = nullptr);
    ~TFmProjectView() override;

    // The icon picker for projects; true with the chosen index on OK.
    using IconDialog = std::function<bool(int &index)>;
    void setIconDialog(IconDialog dialog) { m_iconDialog = std::move(dialog); }

    void SetEditMode(bool edit);
    bool editMode() const { return m_editMode; }
    void Reload(const QString &selectId, bool hideCompleted);
    bool hideCompleted() const { return m_hideCompleted; }

    // The main window's active view, told of selections and drops.
    void setOwnerView(TFmMDIChildBase *view);
    TFmMDIChildBase *ownerView() const;

    // Empty when nothing or a root is selected.
    QString GetSelectedProjectID() const;
    QTreeWidgetItem *GetSelectedNode() const;

    // Exchanges the order numbers of two sibling nodes, both stored or neither.
    bool SwapOrder(QTreeWidgetItem *nodeA, QTreeWidgetItem *nodeB);

    // The commands of the pop-up menu.
    void InsertBefore() { insertBeside(true); }
    void InsertAfter() { insertBeside(false); }
    void InsertChild();
    void MoveUp();
    void MoveDown();
    void SortByName();
    void SelectIcon();
    void Rename();
    void DeleteSelected();
    void ExpandAll();
    void CollapseAll();
    void ShowCompleted(bool show);
    // Brings the menu's entries up to date for the mode and the selection.
    void updateCommands();

    // Edit mode: whether node may be moved under target, and the move.
    bool CanMoveTo(QTreeWidgetItem *node, QTreeWidgetItem *target) const;
    bool MoveTo(QTreeWidgetItem *node, QTreeWidgetItem *target);
    // Browse mode: whether list rows may be dropped on target, and the drop.
    bool CanDropRows(const QMimeData *rows, QTreeWidgetItem *target) const;
    bool DropRows(const QMimeData *rows, QTreeWidgetItem *target);

    QTreeWidget *tvProject() const { return m_tree; }
    QMenu *rpmMenu() const { return m_menu; }
    QAction *command(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    bool changing(QTreeWidgetItem *to);
    void changed(QTreeWidgetItem *current);
    void edited(QTreeWidgetItem *node);
    void insertBeside(bool before);
    // Stores a new project under parent in one transaction with renumber; its node, or nullptr.
    QTreeWidgetItem *insertUnder(QTreeWidgetItem *parent, int order, const std::function<void()> &renumber);
    void showNewNode(QTreeWidgetItem *node);
    void resort(QTreeWidgetItem *parent);
    void startEditing(QTreeWidgetItem *node);
    void info(const QString &text);
    // The delete question: the project's name and how many of its items go with it.
    QString deleteQuestion(const QString &projectId, const QString &name) const;

    IDataInterface &m_data;
    const TIM *m_icons = nullptr;
    IconDialog m_iconDialog;
    QTreeWidget *m_tree;
    ChangingTreeSelection *m_selection;
    QMenu *m_menu;
    // Guarded as a QWidget: a view announces its end from ~QWidget, when it is no longer one.
    QPointer<QWidget> m_owner;
    QString m_lastBrowseId;
    bool m_editMode = false;
    bool m_hideCompleted = false;
    bool m_renaming = false;
};
