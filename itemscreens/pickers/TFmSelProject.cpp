/*
 * Shows the goals and projects as a tree in which the user can search, insert, rename and finally
 * pick a project. LoadTree fills the tree and must run before the dialog is shown; ticking the
 * completed box runs it again. Inserting changes the database and the tree nodes together inside
 * runInTransaction, whose undo step brings the nodes back when the database work fails. A new node
 * then goes to startEditing, as a rename does, and CaptionEdited stores the name once the tree
 * reports the change. Both kinds of root only group projects and can be neither picked nor
 * renamed.
 */
#include "TFmSelProject.h"

#include "DataInterface.h"
#include "DataTransaction.h"
#include "DragPanel.h"
#include "EnterKeyAction.h"
#include "LumaroApplication.h"
#include "ProjectTree.h"
#include "TIM.h"
#include "TreeWidgetTools.h"
#include "WaitCursor.h"
#include "wqjTools.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

TFmSelProject::TFmSelProject(IDataInterface *data, TIM *icons, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_data(data)
    , m_icons(icons)
    , m_find(new QLineEdit)
    , m_findButton(new QPushButton(QStringLiteral("搜索")))
    , m_findNextButton(new QPushButton(QStringLiteral("搜索下一个")))
    , m_tree(new QTreeWidget)
    , m_showCompleted(new QCheckBox(QStringLiteral("显示已完成项目")))
{
    setWindowTitle(QStringLiteral("选择项目"));

    auto *findRow = new QHBoxLayout;
    findRow->setContentsMargins(8, 8, 8, 4);
    findRow->addWidget(new QLabel(QStringLiteral("项目")));
    findRow->addWidget(m_find, 1);
    findRow->addWidget(m_findButton);
    findRow->addWidget(m_findNextButton);
    // An auto-default button could be triggered by Enter in the dialog, while Enter in the search
    // field is meant to run the search.
    m_findButton->setAutoDefault(false);
    m_findNextButton->setAutoDefault(false);
    SetEnterKeyAction(m_find, [this] { btnFindClick(); });
    connect(m_findButton, &QPushButton::clicked, this, &TFmSelProject::btnFindClick);
    connect(m_findNextButton, &QPushButton::clicked, this, &TFmSelProject::btnFindNextClick);

    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection stays plain to see while the tree has no focus.
    m_tree->setStyleSheet(QStringLiteral("QTreeWidget::item:selected:!active { background: #d4e6fa; color: black; }"));
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Goes through accept(), so double-clicking a root shows the message instead of closing the
    // dialog.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { CaptionEdited(item); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { updateActions(); });

    const auto addAction = [this](const QString &text, const QKeySequence &key, auto slot) {
        auto *action = new QAction(text, m_tree);
        action->setShortcut(key);
        // The shortcuts work only while the tree or one of its children has the focus. Ctrl+A in
        // the search field therefore still selects the text there instead of inserting a project.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        m_tree->addAction(action);
        return action;
    };
    m_insertBefore = addAction(QStringLiteral("在前面插入项目"), QKeySequence(Qt::CTRL | Qt::Key_B), &TFmSelProject::InsertBefore);
    m_insertAfter = addAction(QStringLiteral("在后面插入项目"), QKeySequence(Qt::CTRL | Qt::Key_A), &TFmSelProject::InsertAfter);
    m_insertChild = addAction(QStringLiteral("插入子项目"), QKeySequence(Qt::CTRL | Qt::Key_L), &TFmSelProject::InsertChild);
    m_rename = addAction(QStringLiteral("重命名"), QKeySequence(Qt::Key_F2), &TFmSelProject::Rename);
    addAction(QStringLiteral("全部展开"), QKeySequence(), [this] { m_tree->expandAll(); });
    addAction(QStringLiteral("全部折叠"), QKeySequence(), [this] { m_tree->collapseAll(); });

    // Ticked before the signal is connected, so that construction does not load the tree.
    m_showCompleted->setChecked(true);
    // The selected id is read before the reload starts, so the same project can be selected again.
    connect(m_showCompleted, &QCheckBox::toggled, this, [this] { LoadTree(selectedProjectId()); });
    const OkCancelPanel bottom = MakeOkCancelPanel(this, {m_showCompleted});
    m_ok = bottom.ok;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(findRow);
    auto *treeBox = new QVBoxLayout;
    treeBox->setContentsMargins(8, 4, 8, 8);
    treeBox->addWidget(m_tree);
    layout->addLayout(treeBox, 1);
    layout->addWidget(bottom.panel);
    resize(420, 480);
}

void TFmSelProject::LoadTree(const QString &selectId)
{
    // Forgotten before the reload, so that CaptionEdited does not take a change made while filling
    // the tree for a finished edit.
    m_editing = nullptr;
    if (m_data)
        LoadProjectTree(*m_data, selectId, m_tree, !m_showCompleted->isChecked(), m_icons ? &m_icons->ilAll() : nullptr);
    updateActions();
}

QTreeWidgetItem *TFmSelProject::selectedNode() const
{
    return SelectedTreeNode(m_tree);
}

QString TFmSelProject::selectedProjectId() const
{
    const TProjectNode *node = projectNode(selectedNode());
    return node ? node->ProjectID : QString();
}

QString TFmSelProject::CheckSelection() const
{
    const QTreeWidgetItem *node = selectedNode();
    if (!node || isProjectRoot(node))
        return QStringLiteral("请选择项目");
    return QString();
}

void TFmSelProject::accept()
{
    const QString failure = CheckSelection();
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    TFmModal::accept();
}

bool TFmSelProject::NodeMatches(const QString &caption, const QString &text, bool ignoreCase)
{
    return MatchFindText(caption, text, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

void TFmSelProject::btnFindClick()
{
    const WaitCursor busy;
    if (QTreeWidgetItem *found = FindTreeNode(m_tree, m_find->text(), 0, Qt::CaseInsensitive))
        SelectTreeNode(m_tree, found);
    else
        ShowInfo(QStringLiteral("没有找到匹配的项目"));
}

void TFmSelProject::btnFindNextClick()
{
    const WaitCursor busy;
    const QTreeWidgetItem *selected = selectedNode();
    // The search starts one past the selected node: with the node at index 4 selected it starts at
    // 5, and with no selection at 1.
    const int from = (selected ? AllTreeNodes(m_tree).indexOf(selected) : 0) + 1;
    if (QTreeWidgetItem *found = FindTreeNode(m_tree, m_find->text(), from, Qt::CaseSensitive))
        SelectTreeNode(m_tree, found);
    else
        ShowInfo(QStringLiteral("没有找到匹配的项目"));
}

// Needs a non-null m_data, which the callers check. The undo step runs before the message appears,
// so the tree matches the database again by the time the user reads it.
void TFmSelProject::runInTransaction(const std::function<void()> &work, const std::function<void()> &undo)
{
    const QString failure = RunInTransaction(*m_data, work);
    if (failure.isEmpty())
        return;
    undo();
    ShowInfo(failure);
}

// Makes room by raising the order number of the siblings from the insertion point on, then gives
// the new project the number that became free. With siblings numbered 1, 2, 3 and the second
// selected, inserting before it turns 2, 3 into 3, 4 and the new one gets 2. Inserting after it
// turns 3 into 4 and the new one gets 3.
void TFmSelProject::insertBeside(bool before)
{
    QTreeWidgetItem *selected = selectedNode();
    if (!m_data || !selected || isProjectRoot(selected))
        return; // the commands need a project with a parent
    QTreeWidgetItem *parent = selected->parent();
    const int first = parent->indexOfChild(selected) + (before ? 0 : 1);
    const int newOrder = projectNode(selected)->OrderIndex + (before ? 0 : 1);
    QList<QTreeWidgetItem *> renumbered;
    QTreeWidgetItem *added = nullptr;
    runInTransaction(
        [&] {
            for (int i = first; i < parent->childCount(); ++i) {
                QTreeWidgetItem *sibling = parent->child(i);
                TProjectNode *node = projectNode(sibling);
                if (!m_data->SetProjectOrderIndex(node->ProjectID, node->OrderIndex + 1))
                    throw std::runtime_error("调整项目顺序失败");
                // The node follows only after its database update succeeded, and the list records
                // it. If a later sibling fails, undo lowers exactly the nodes raised so far.
                ++node->OrderIndex;
                renumbered << sibling;
            }
            AddProjectNode(*m_data, newOrder, m_icons, parent, added);
            m_tree->clearSelection();
            m_tree->setCurrentItem(added);
            added->setSelected(true);
            // Moves the new node to the place its order number gives it.
            SortProjectChildren(parent);
        },
        [&] {
            // The database went back to its old numbers: so do the nodes.
            for (QTreeWidgetItem *sibling : std::as_const(renumbered))
                --projectNode(sibling)->OrderIndex;
            // Still null when the failure came before the node was made; deleting null does
            // nothing. Resetting the pointer keeps the code below from editing a deleted node.
            delete added;
            added = nullptr;
        });
    if (added)
        startEditing(added);
}

void TFmSelProject::InsertBefore()
{
    insertBeside(true);
}

void TFmSelProject::InsertAfter()
{
    insertBeside(false);
}

void TFmSelProject::InsertChild()
{
    if (!m_data)
        return;
    QTreeWidgetItem *parent = selectedNode();
    // Without a selection the new project goes under the first top-level item. A root is a valid
    // parent here, unlike in insertBeside.
    if (!parent)
        parent = m_tree->topLevelItem(0);
    if (!parent)
        return;
    const int order = m_data->GetNextProjectOrderIndex(projectNode(parent)->ProjectID);
    QTreeWidgetItem *added = nullptr;
    runInTransaction(
        [&] {
            AddProjectNode(*m_data, order, m_icons, parent, added);
            parent->setExpanded(true);
            m_tree->clearSelection();
            m_tree->setCurrentItem(added);
            added->setSelected(true);
            SortProjectChildren(parent);
        },
        [&] {
            delete added;
            added = nullptr;
        });
    if (added)
        startEditing(added);
}

void TFmSelProject::Rename()
{
    QTreeWidgetItem *selected = selectedNode();
    if (selected && !isProjectRoot(selected))
        startEditing(selected);
}

// The tree has no edit triggers of its own, so editing begins here. The item and its caption are
// remembered first, because CaptionEdited needs them to recognise the change and to restore the
// old text.
void TFmSelProject::startEditing(QTreeWidgetItem *item)
{
    m_editing = item;
    m_captionBefore = item->text(0);
    m_tree->scrollToItem(item);
    if (m_tree->isVisible())
        m_tree->editItem(item, 0);
}

// itemChanged also fires for changes made by code, so items other than the one last put into
// editing are ignored.
void TFmSelProject::CaptionEdited(QTreeWidgetItem *item)
{
    if (!m_data || item != m_editing)
        return;
    const QString caption = item->text(0);
    QString error;
    if (m_data->SetProjectName(projectNode(item)->ProjectID, caption, error)) {
        m_captionBefore = caption;
        return;
    }
    {
        // Restoring the caption would otherwise emit itemChanged and try to save the old name as
        // well. Only the tree's own signals are blocked; the model still tells the view to
        // repaint.
        const QSignalBlocker blocker(m_tree);
        item->setText(0, m_captionBefore);
    }
    ShowInfo(QStringLiteral("保存失败，下列信息供参看:%1").arg(error));
}

// The child command stays enabled throughout, since InsertChild accepts a root or no selection.
void TFmSelProject::updateActions()
{
    const QTreeWidgetItem *selected = selectedNode();
    const bool project = selected && !isProjectRoot(selected);
    m_insertBefore->setEnabled(project);
    m_insertAfter->setEnabled(project);
    m_rename->setEnabled(project);
}

bool ExecuteSelProject(QString &projectId, QString &projectName, QWidget *owner)
{
    TFmSelProject dialog(LumaroApplication::dataInterface(), LumaroApplication::icons(), owner);
    dialog.LoadTree(projectId);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // accept() lets the dialog close only with a project selected, so neither the node nor its
    // record is null here.
    QTreeWidgetItem *node = dialog.selectedNode();
    projectId = projectNode(node)->ProjectID;
    projectName = node->text(0);
    return true;
}
