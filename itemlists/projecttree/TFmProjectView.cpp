/*
 * Shows the projects as a tree that works in two modes: browse mode reports the chosen project to
 * an owner view and takes list rows dropped on a project, while edit mode lets the tree itself be
 * changed. A selection change passes through changing(), which can veto it in edit mode, and then
 * changed(), which tells the owner. Order numbers are kept both in the data and on the nodes, so a
 * reorder writes them in one transaction, copies them to the nodes on success and then sorts the
 * siblings. Code that rebuilds or rearranges nodes suspends m_selection, so that its side effects
 * are not taken for a user's choice.
 */
#include "TFmProjectView.h"

#include "ChangingTreeSelection.h"
#include "DataInterface.h"
#include "DataTransaction.h"
#include "ItemDragMime.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "ProjectTree.h"
#include "TFmMDIChildBase.h"
#include "TFmSelectIndex.h"
#include "TIM.h"
#include "TreeWidgetTools.h"
#include "WaitCursor.h"

#include <QAction>
#include <QCollator>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// Used inside transaction bodies: throwing leaves the body at the first call that fails, so the
// calls after it are not made.
void raiseOn(bool ok, const QString &error)
{
    if (!ok)
        throw std::runtime_error(error.toStdString());
}

// A root gives itself and null gives null.
QTreeWidgetItem *rootOf(QTreeWidgetItem *node)
{
    while (node && node->parent())
        node = node->parent();
    return node;
}

// The entries that only edit mode shows.
const char *const kEditEntries[] = {"btnInsertBefore", "btnInsertAfter", "btnInsertChild", "btnMoveUp",
                                    "btnMoveDown",     "btnAutoSort",    "btnSelectIcon",  "btnRename",
                                    "btnDelete"};

} // namespace

// The order matters at the end: SetEditMode looks up menu actions by name, so buildMenu has to
// have made them first.
TFmProjectView::TFmProjectView(IDataInterface &data, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_icons(LumaroApplication::icons())
    , m_iconDialog([](int &index) { return SelectIconIndex(index, TIM::ProjectKind); })
    , m_tree(new QTreeWidget)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("FmProjectView"));
    m_tree->setObjectName(QStringLiteral("tvProject"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    // Dragging starts off; SetEditMode turns it on, since nodes are moved in edit mode alone.
    m_tree->setDragEnabled(false);
    // A negative delay switches off Qt's own opening of nodes during a drag; eventFilter decides
    // which nodes open.
    m_tree->setAutoExpandDelay(-1);
    // Drag and drop events reach a scroll area's viewport, not the tree widget, so the filter sits
    // there.
    m_tree->viewport()->installEventFilter(this);
    m_selection = new ChangingTreeSelection(m_tree, [this](QTreeWidgetItem *to) { return changing(to); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { changed(current); });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node) { edited(node); });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The node under the pointer becomes current first, so the menu acts on it. If changing()
        // vetoes the move, the commands keep acting on the old node.
        if (QTreeWidgetItem *node = m_tree->itemAt(pos))
            m_tree->setCurrentItem(node);
        updateCommands();
        m_menu->popup(m_tree->viewport()->mapToGlobal(pos));
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    buildMenu();
    SetEditMode(false);
}

// With the tree's signals blocked, clearing it cannot reach changed() or edited() while the view
// is being torn down.
TFmProjectView::~TFmProjectView()
{
    // The nodes go before the selection model that watches them.
    const QSignalBlocker block(m_tree);
    ChangingTreeSelection::Suspend quiet(m_selection);
    m_tree->clear();
}

// Builds the menu from a table, so a new entry needs one row here, plus its name in kEditEntries
// if browse mode should hide it.
void TFmProjectView::buildMenu()
{
    m_menu->setObjectName(QStringLiteral("rpmMenu"));
    // A row without a caption is a separator. Separators with a name are hidden together with the
    // edit entries; the unnamed ones stay in both modes.
    struct Command
    {
        const char *name;
        const char *caption;
        QKeySequence key;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"btnInsertBefore", "在前面插入项目/目标", QKeySequence(QStringLiteral("Ctrl+B")), [this] { InsertBefore(); }},
        {"btnInsertAfter", "在后面插入项目/目标", QKeySequence(QStringLiteral("Ctrl+A")), [this] { InsertAfter(); }},
        {"btnInsertChild", "插入子项目/目标", QKeySequence(QStringLiteral("Ctrl+L")), [this] { InsertChild(); }},
        {"sepInsert", nullptr, {}, {}},
        {"btnMoveUp", "往上移", QKeySequence(QStringLiteral("Ctrl+U")), [this] { MoveUp(); }},
        {"btnMoveDown", "往下移", QKeySequence(QStringLiteral("Ctrl+D")), [this] { MoveDown(); }},
        {"btnAutoSort", "自动排序", {}, [this] { SortByName(); }},
        {"sepOrder", nullptr, {}, {}},
        {"btnSelectIcon", "选择项目/目标图标", QKeySequence(QStringLiteral("Ctrl+P")), [this] { SelectIcon(); }},
        {"sepIcon", nullptr, {}, {}},
        {"btnRename", "重命名", QKeySequence(Qt::Key_F2), [this] { Rename(); }},
        {"btnDelete", "删除", QKeySequence(QKeySequence::Delete), [this] { DeleteSelected(); }},
        {"sepDelete", nullptr, {}, {}},
        // No action of its own.
        {"btnRefresh", "刷新", {}, {}},
        {nullptr, nullptr, {}, {}},
        {"btnExpandAll", "全部展开", {}, [this] { ExpandAll(); }},
        {"btnCollapseAll", "全部折叠", {}, [this] { CollapseAll(); }},
        {nullptr, nullptr, {}, {}},
        {"btnShowCompleted", "显示已完成项目/目标", {}, {}},
    };
    for (const Command &c : commands) {
        if (!c.caption) {
            QAction *separator = m_menu->addSeparator();
            if (c.name)
                separator->setObjectName(QString::fromLatin1(c.name));
            continue;
        }
        QAction *action = m_menu->addAction(QString::fromUtf8(c.caption));
        action->setObjectName(QString::fromLatin1(c.name));
        // The action is also added to the tree, with a context limited to that widget and its
        // children, so the key works while the tree has the focus and the menu is closed.
        if (!c.key.isEmpty()) {
            action->setShortcut(c.key);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_tree->addAction(action);
        }
        // An empty function leaves the entry unconnected here; btnShowCompleted is connected below
        // because its slot needs the checked state.
        if (c.run)
            connect(action, &QAction::triggered, this, c.run);
    }
    QAction *showCompleted = command(QStringLiteral("btnShowCompleted"));
    showCompleted->setCheckable(true);
    // triggered, unlike toggled, is not sent by setChecked, so Reload and updateCommands can
    // correct the mark without starting another reload.
    connect(showCompleted, &QAction::triggered, this, &TFmProjectView::ShowCompleted);
    connect(m_menu, &QMenu::aboutToShow, this, &TFmProjectView::updateCommands);
}

// Gives null for a name that is not in the menu. Callers use the result unchecked, so names passed
// here must match the table in buildMenu.
QAction *TFmProjectView::command(const QString &name) const
{
    return m_menu->findChild<QAction *>(name);
}

void TFmProjectView::info(const QString &text)
{
    LumaroApplication::messages().info(this, text);
}

// ---- mode, loading and selection -------------------------------------------------

void TFmProjectView::SetEditMode(bool edit)
{
    // Set before updateCommands runs at the end, which reads it to decide whether the edit entries
    // need their enabled state worked out.
    m_editMode = edit;
    for (const char *name : kEditEntries)
        command(QString::fromLatin1(name))->setVisible(edit);
    for (const char *name : {"sepInsert", "sepOrder", "sepIcon", "sepDelete"})
        command(QString::fromLatin1(name))->setVisible(edit);
    // In edit mode the platform's edit key opens the caption editor; the text typed there is
    // stored by edited().
    m_tree->setEditTriggers(edit ? QAbstractItemView::EditKeyPressed : QAbstractItemView::NoEditTriggers);
    m_tree->setDragEnabled(edit);
    updateCommands();
}

void TFmProjectView::Reload(const QString &selectId, bool hideCompleted)
{
    m_hideCompleted = hideCompleted;
    {
        // Clearing and refilling would otherwise ask the owner about edits and announce passing
        // selections. The inner scope ends the suspension before the owner is told of the final
        // one.
        ChangingTreeSelection::Suspend quiet(m_selection);
        LoadProjectTree(m_data, selectId, m_tree, hideCompleted, m_icons ? &m_icons->ilAll() : nullptr);
    }
    command(QStringLiteral("btnShowCompleted"))->setChecked(!hideCompleted);
    // The tree is rebuilt without telling of its selection: in browse mode
    // the node it now shows selected is the one the view follows from here,
    // so that a root chosen next lists every project again.
    const QString id = GetSelectedProjectID();
    if (!m_editMode && id != m_lastBrowseId) {
        // Recorded before the owner is called, so a reload started from within that call does not
        // announce the same id again.
        m_lastBrowseId = id;
        if (TFmMDIChildBase *owner = ownerView())
            owner->SelectedProjectChanged(id);
    }
}

void TFmProjectView::setOwnerView(TFmMDIChildBase *view)
{
    m_owner = view;
}

// Null when no view is set or the object is not a TFmMDIChildBase; callers must check.
TFmMDIChildBase *TFmProjectView::ownerView() const
{
    return qobject_cast<TFmMDIChildBase *>(m_owner.data());
}

// The node the tree is on, also while a click has made it current and not
// yet moved the selection there.
QTreeWidgetItem *TFmProjectView::GetSelectedNode() const
{
    return ChosenTreeNode(m_tree);
}

// Empty when no node is chosen or the node carries no project data, the same value the owner
// receives for "no project".
QString TFmProjectView::GetSelectedProjectID() const
{
    const TProjectNode *node = projectNode(GetSelectedNode());
    return node ? node->ProjectID : QString();
}

// m_selection asks this before the tree leaves its node, and false keeps it there. The destination
// plays no part in the answer.
bool TFmProjectView::changing(QTreeWidgetItem *)
{
    if (!m_editMode)
        return true;
    // The view asks about its unsaved edits itself; one it can neither save
    // nor drop (an attachment still open) keeps the selection where it is.
    TFmMDIChildBase *owner = ownerView();
    return !owner || owner->CanChangeProject();
}

// Edit mode passes on each change, including an empty id when nothing is current. Browse mode
// drops a null node and an id equal to the last one announced, so going from P1 to nothing and
// back to P1 tells the owner nothing.
void TFmProjectView::changed(QTreeWidgetItem *current)
{
    const TProjectNode *node = projectNode(current);
    const QString id = node ? node->ProjectID : QString();
    TFmMDIChildBase *owner = ownerView();
    if (m_editMode) {
        if (owner)
            owner->SelectedProjectChanged(id);
        return;
    }
    if (!current || id == m_lastBrowseId)
        return;
    m_lastBrowseId = id;
    if (owner)
        owner->SelectedProjectChanged(id);
}

// ---- menu ----------------------------------------------------------------------------

void TFmProjectView::updateCommands()
{
    // Brings the mark back in line with m_hideCompleted, which is the real state; a click changes
    // the mark before anything is reloaded.
    command(QStringLiteral("btnShowCompleted"))->setChecked(!m_hideCompleted);
    if (!m_editMode)
        return;
    QTreeWidgetItem *node = GetSelectedNode();
    const bool project = node && !isProjectRoot(node);
    // These need a real project. Inserting a child and sorting are left out because they also work
    // on a root.
    for (const char *name : {"btnRename", "btnDelete", "btnInsertBefore", "btnInsertAfter", "btnSelectIcon"})
        command(QString::fromLatin1(name))->setEnabled(project);
    command(QStringLiteral("btnMoveUp"))->setEnabled(project && TreeNodeSibling(m_tree, node, -1));
    command(QStringLiteral("btnMoveDown"))->setEnabled(project && TreeNodeSibling(m_tree, node, 1));
}

// Callers update OrderIndex on the nodes first. The suspension keeps the reordering from being
// treated as a change of selection.
void TFmProjectView::resort(QTreeWidgetItem *parent)
{
    ChangingTreeSelection::Suspend quiet(m_selection);
    // The two roots keep their places; only projects are renumbered.
    if (parent)
        SortProjectChildren(parent);
}

// An editor is opened only in a visible tree; a hidden one just has the node scrolled to.
void TFmProjectView::startEditing(QTreeWidgetItem *node)
{
    m_tree->scrollToItem(node);
    if (m_tree->isVisible())
        m_tree->editItem(node);
}

// Makes room and adds the project in one transaction. On failure it shows the error itself and
// returns null, so callers just stop.
QTreeWidgetItem *TFmProjectView::insertUnder(QTreeWidgetItem *parent, int order,
                                             const std::function<void()> &renumber)
{
    QTreeWidgetItem *node = nullptr;
    QString error;
    {
        // The new node is filled in step; it is not a rename.
        const QSignalBlocker block(m_tree);
        error = RunInTransaction(m_data, [&] {
            // Runs before the add, so the number is vacant when the new project takes it.
            renumber();
            AddProjectNode(m_data, order, m_icons, parent, node);
        });
    }
    if (!error.isEmpty()) {
        info(error);
        return nullptr;
    }
    return node;
}

// Sorts first, so the node is in its final place before it is selected and its caption opened for
// editing.
void TFmProjectView::showNewNode(QTreeWidgetItem *node)
{
    resort(node->parent());
    node->parent()->setExpanded(true);
    m_tree->setCurrentItem(node);
    startEditing(node);
}

// Inserts next to the selected project by moving the later siblings up one number. With siblings
// 0, 1, 2 and 1 selected, inserting before shifts 1 and 2 to 2 and 3 and gives the new project 1;
// inserting after shifts only 2 to 3 and gives it 2.
void TFmProjectView::insertBeside(bool before)
{
    QTreeWidgetItem *selected = GetSelectedNode();
    if (!m_editMode || !selected || isProjectRoot(selected))
        return;
    QTreeWidgetItem *parent = selected->parent();
    const int order = projectNode(selected)->OrderIndex;
    // Collected before the insert, so the new node is not among those whose number is raised
    // afterwards.
    QList<QTreeWidgetItem *> later;
    QTreeWidgetItem *first = before ? selected : TreeNodeSibling(m_tree, selected, 1);
    for (QTreeWidgetItem *s = first; s; s = TreeNodeSibling(m_tree, s, 1))
        later << s;
    QTreeWidgetItem *node = insertUnder(parent, before ? order : order + 1, [&] {
        for (QTreeWidgetItem *s : std::as_const(later)) {
            const TProjectNode *n = projectNode(s);
            raiseOn(m_data.SetProjectOrderIndex(n->ProjectID, n->OrderIndex + 1),
                    QStringLiteral("新增失败，下列信息供参考:"));
        }
    });
    if (!node)
        return;
    // The numbers count only once they are committed with the new project.
    for (QTreeWidgetItem *s : std::as_const(later))
        ++projectNode(s)->OrderIndex;
    showNewNode(node);
}

// Works on a root too, and falls back to the first root when nothing is selected; with an empty
// tree it does nothing.
void TFmProjectView::InsertChild()
{
    if (!m_editMode)
        return;
    QTreeWidgetItem *parent = GetSelectedNode();
    if (!parent)
        parent = m_tree->topLevelItem(0);
    if (!parent)
        return;
    const int order = m_data.GetNextProjectOrderIndex(projectNode(parent)->ProjectID);
    // The order number comes from the data interface for this parent, so no sibling is renumbered.
    if (QTreeWidgetItem *node = insertUnder(parent, order, [] {}))
        showNewNode(node);
}

// Expects two siblings: only the parent of the first is sorted again. Nodes without data or
// without an id are refused.
bool TFmProjectView::SwapOrder(QTreeWidgetItem *nodeA, QTreeWidgetItem *nodeB)
{
    TProjectNode *a = projectNode(nodeA);
    TProjectNode *b = projectNode(nodeB);
    if (!a || !b || a->ProjectID.isEmpty() || b->ProjectID.isEmpty())
        return false;
    // Both numbers or neither: a half-done swap would leave two siblings with one number.
    const QString error = RunInTransaction(m_data, [&] {
        // The nodes keep their old numbers while both are written, so the second call still reads
        // the original one: with 3 and 4, the first project gets 4 and the second gets 3.
        raiseOn(m_data.SetProjectOrderIndex(a->ProjectID, b->OrderIndex), QString());
        raiseOn(m_data.SetProjectOrderIndex(b->ProjectID, a->OrderIndex), QString());
    });
    if (!error.isEmpty()) {
        info(QStringLiteral("修改失败，下列信息供参考:%1").arg(error));
        return false;
    }
    std::swap(a->OrderIndex, b->OrderIndex);
    resort(nodeA->parent());
    return true;
}

void TFmProjectView::MoveUp()
{
    QTreeWidgetItem *node = GetSelectedNode();
    if (!m_editMode || !node || isProjectRoot(node))
        return;
    if (QTreeWidgetItem *previous = TreeNodeSibling(m_tree, node, -1))
        SwapOrder(node, previous);
}

void TFmProjectView::MoveDown()
{
    QTreeWidgetItem *node = GetSelectedNode();
    if (!m_editMode || !node || isProjectRoot(node))
        return;
    if (QTreeWidgetItem *next = TreeNodeSibling(m_tree, node, 1))
        SwapOrder(node, next);
}

// Sorts the direct children of the selected node, a root included, and numbers them from 0; deeper
// levels keep their order. Children B, a, C become a = 0, B = 1, C = 2, because case is ignored.
void TFmProjectView::SortByName()
{
    QTreeWidgetItem *parent = GetSelectedNode();
    if (!m_editMode || !parent || parent->childCount() == 0)
        return;
    WaitCursor wait;
    QList<QTreeWidgetItem *> children;
    for (int i = 0; i < parent->childCount(); ++i)
        children << parent->child(i);
    // The locale's order of Chinese names is their pinyin order.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps children with equal names in their present order, so sorting twice
    // changes nothing.
    std::stable_sort(children.begin(), children.end(), [&](const QTreeWidgetItem *x, const QTreeWidgetItem *y) {
        return collator.compare(x->text(0), y->text(0)) < 0;
    });
    // All numbers or none, so that no two siblings are left with one number.
    const QString error = RunInTransaction(m_data, [&] {
        for (int i = 0; i < children.size(); ++i)
            raiseOn(m_data.SetProjectOrderIndex(projectNode(children[i])->ProjectID, i), QString());
    });
    if (!error.isEmpty()) {
        info(QStringLiteral("修改失败，下列信息供参考:%1").arg(error));
        return;
    }
    // The nodes take the numbers only after the commit; a failed sort returns above with tree and
    // data still in the old order.
    for (int i = 0; i < children.size(); ++i)
        projectNode(children[i])->OrderIndex = i;
    resort(parent);
}

void TFmProjectView::SelectIcon()
{
    QTreeWidgetItem *node = GetSelectedNode();
    if (!m_editMode || !node || isProjectRoot(node))
        return;
    int index = -1;
    // A cancelled dialog ends here, before anything is written.
    if (!m_iconDialog(index))
        return;
    const QString id = projectNode(node)->ProjectID;
    const QString error = RunInTransaction(m_data, [&] {
        raiseOn(m_data.SetProjectImageIndex(id, index), QStringLiteral("修改失败，下列信息供参考:"));
    });
    if (!error.isEmpty()) {
        info(error);
        return;
    }
    // Changing the icon also sends itemChanged, but edited() finds the caption equal to the stored
    // name and returns. Without an icon set, the choice is stored and the node's picture stays as
    // it was.
    if (m_icons)
        node->setIcon(0, m_icons->ilAll().icon(index));
}

// Only opens the caption editor; edited() does the storing once the text changes.
void TFmProjectView::Rename()
{
    QTreeWidgetItem *node = GetSelectedNode();
    if (m_editMode && node && !isProjectRoot(node))
        m_tree->editItem(node);
}

// Runs on itemChanged, which comes for icon changes as well as captions, so the text is compared
// with the stored name to pick out real renames. The node already shows the new text here, which
// is why failure has to restore the old one.
void TFmProjectView::edited(QTreeWidgetItem *node)
{
    TProjectNode *n = projectNode(node);
    if (m_renaming || !n || isProjectRoot(node) || n->ProjectID.isEmpty())
        return;
    // The caption as stored, to put back on failure.
    TProject stored;
    m_data.GetProject(n->ProjectID, stored);
    if (node->text(0) == stored.ProjectName)
        return;
    const QString text = node->text(0);
    const QString error = RunInTransaction(m_data, [&] {
        QString message;
        const bool renamed = m_data.SetProjectName(n->ProjectID, text, message);
        raiseOn(renamed, QStringLiteral("保存失败，下列信息供参看:%1").arg(message));
    });
    if (error.isEmpty())
        return;
    // Putting the old caption back sends itemChanged again; the flag makes that nested call return
    // at once.
    m_renaming = true;
    node->setText(0, stored.ProjectName);
    m_renaming = false;
    info(error);
}

QString TFmProjectView::deleteQuestion(const QString &projectId, const QString &name) const
{
    // The items go with the project for good, not into the recycle bin: say how many.
    TDynAwait awaits;
    m_data.GetAwaits(awaits, projectId);
    qsizetype tasks = 0;
    // Each call lists the tasks for one value of the flag, so both lists are added: two for false
    // and one for true are reported as three.
    for (const bool consign : {false, true}) {
        TDynTask list;
        m_data.GetTasks(list, projectId, consign, 0, 0, false, true);
        tasks += list.size();
    }
    TDynCalendar calendars;
    m_data.GetCalendars(calendars, projectId, 0, 0, false, true, true);
    return QStringLiteral("是否删除项目“%1”？\n该项目下的%2个待办事项、%3个任务和%4个日程将一并永久删除，不能恢复。")
        .arg(name)
        .arg(awaits.size())
        .arg(tasks)
        .arg(calendars.size());
}

// Deletes a single project without children: a root, an empty selection or a project with
// subprojects is refused with a message before the question is asked.
void TFmProjectView::DeleteSelected()
{
    if (!m_editMode)
        return;
    QTreeWidgetItem *node = GetSelectedNode();
    if (!node || isProjectRoot(node)) {
        info(QStringLiteral("请选择你要删除的信息"));
        return;
    }
    if (node->childCount() > 0) {
        info(QStringLiteral("%1下有子项目,不能删除,如果你确定要删除,请先删除子项目").arg(node->text(0)));
        return;
    }
    const QString id = projectNode(node)->ProjectID;
    if (!LumaroApplication::messages().question(this, deleteQuestion(id, node->text(0))))
        return;
    const QString error = RunInTransaction(m_data, [&] {
        QString message;
        raiseOn(m_data.DeleteProject(id, message), message);
    });
    if (!error.isEmpty()) {
        info(QStringLiteral("删除失败，下列信息供参考:%1").arg(error));
        return;
    }
    // Chosen while the node still exists: the next sibling, else the previous one, else the
    // parent. The parent cannot be null, since roots were refused above.
    QTreeWidgetItem *next = TreeNodeSibling(m_tree, node, 1);
    if (!next)
        next = TreeNodeSibling(m_tree, node, -1);
    if (!next)
        next = node->parent();
    {
        // Removing the current node makes Qt pick another by itself; the suspension and the
        // blocker keep that interim pick from reaching the owner.
        ChangingTreeSelection::Suspend quiet(m_selection);
        const QSignalBlocker block(m_tree);
        delete node;
    }
    m_tree->setCurrentItem(next);
}

void TFmProjectView::ExpandAll()
{
    m_tree->expandAll();
}

void TFmProjectView::CollapseAll()
{
    m_tree->collapseAll();
}

// Takes the wish to show, while Reload and m_hideCompleted hold the opposite, hence the negations.
void TFmProjectView::ShowCompleted(bool show)
{
    TFmMDIChildBase *owner = ownerView();
    if (m_editMode && owner && owner->HasUnsavedProjectEdits()) {
        // The click has already flipped the mark, so it is set back to match the tree, which stays
        // as it is.
        command(QStringLiteral("btnShowCompleted"))->setChecked(!m_hideCompleted);
        info(QStringLiteral("请先保存正在修改的项目"));
        return;
    }
    Reload(GetSelectedProjectID(), !show);
}

// ---- dragging ----------------------------------------------------------------------------

bool TFmProjectView::CanMoveTo(QTreeWidgetItem *node, QTreeWidgetItem *target) const
{
    // Refused are roots, the node itself, its present parent, where nothing would change, and any
    // node below it, which would cut the branch off from the tree.
    if (!m_editMode || !node || !target || isProjectRoot(node) || target == node || target == node->parent()
        || IsInTreeBranch(target, node))
        return false;
    // The target may be a root, which then counts as its own root. A project can therefore move to
    // the top level of its own type but not across to the other type.
    return projectNode(rootOf(target))->ProjectType == projectNode(rootOf(node))->ProjectType;
}

bool TFmProjectView::MoveTo(QTreeWidgetItem *node, QTreeWidgetItem *target)
{
    if (!CanMoveTo(node, target))
        return false;
    WaitCursor wait;
    TProjectNode *n = projectNode(node);
    TProject moved;
    const QString error = RunInTransaction(m_data, [&] {
        QString message;
        const bool done = m_data.MoveProject(projectNode(target)->ProjectID, n->ProjectID, message);
        raiseOn(done, QStringLiteral("修改失败，下列信息供参考:%1").arg(message));
        // Read back after the move and inside the same transaction, because the move assigns the
        // project a new order number and code.
        m_data.GetProject(n->ProjectID, moved);
    });
    if (!error.isEmpty()) {
        info(error);
        return false;
    }
    // Set before the target's children are sorted below, so the node lands in its new place.
    n->OrderIndex = moved.OrderIndex;
    n->LevelIndex = moved.LevelIndex;
    {
        ChangingTreeSelection::Suspend quiet(m_selection);
        const QSignalBlocker block(m_tree);
        QTreeWidgetItem *parent = node->parent();
        // takeChild detaches the node without deleting it, so its subtree and data move along to
        // the new parent.
        parent->takeChild(parent->indexOfChild(node));
        target->addChild(node);
        target->setExpanded(true);
        SortProjectChildren(target);
    }
    // Re-read the subtree's codes: the data library gave them new heads.
    TDynProject rows;
    m_data.GetProjects(rows, projectNode(rootOf(node))->ProjectType);
    QHash<QString, QString> codes;
    // Keys are lower-cased here and in the lookup, so ids that differ only in case still match.
    for (const TProject &row : std::as_const(rows))
        codes.insert(row.ProjectID.toLower(), row.LevelIndex);
    const std::function<void(QTreeWidgetItem *)> recode = [&](QTreeWidgetItem *item) {
        TProjectNode *child = projectNode(item);
        // A node without a matching row keeps the code it has.
        child->LevelIndex = codes.value(child->ProjectID.toLower(), child->LevelIndex);
        for (int i = 0; i < item->childCount(); ++i)
            recode(item->child(i));
    };
    recode(node);
    // Detaching the node took the selection off it, so it is chosen again in its new place.
    SelectTreeNode(m_tree, node);
    return true;
}

// The counterpart of CanMoveTo for browse mode. It checks the format of the data, not its content,
// and refuses empty space and the roots.
bool TFmProjectView::CanDropRows(const QMimeData *rows, QTreeWidgetItem *target) const
{
    return !m_editMode && ItemDragMime::canDecode(rows) && target && !isProjectRoot(target);
}

// The owner does the assigning and its answer is returned; without an owner the drop has no effect
// and gives false.
bool TFmProjectView::DropRows(const QMimeData *rows, QTreeWidgetItem *target)
{
    if (!CanDropRows(rows, target))
        return false;
    TFmMDIChildBase *owner = ownerView();
    return owner && owner->AssignProject(rows, projectNode(target)->ProjectID, target->text(0));
}

// Handles drags over the tree in place of QTreeWidget. Returning true stops the event, so the
// widget's built-in move of items does not run.
bool TFmProjectView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_tree->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag-enter event derives from the drag-move event, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        QTreeWidgetItem *target = m_tree->itemAt(drag->position().toPoint());
        const bool fromTree = drag->source() == m_tree;
        // Edit mode takes drags from this tree alone, and browse mode those from elsewhere. With
        // single selection, the selected node is the one being dragged.
        const bool ok = m_editMode ? fromTree && CanMoveTo(GetSelectedNode(), target)
                                   : !fromTree && CanDropRows(drag->mimeData(), target);
        if (ok) {
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        // Browse mode opens every node dragged over; edit mode only those it would take.
        if (target && !target->isExpanded() && event->type() == QEvent::DragMove && (ok || !m_editMode))
            target->setExpanded(true);
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QTreeWidgetItem *target = m_tree->itemAt(drop->position().toPoint());
        // MoveTo and DropRows repeat their own checks, so the drop does not depend on the answer
        // given to the last drag-move event.
        if (m_editMode && drop->source() == m_tree)
            MoveTo(GetSelectedNode(), target);
        else if (!m_editMode && drop->source() != m_tree)
            DropRows(drop->mimeData(), target);
        // The tree moves nothing itself.
        drop->setDropAction(Qt::IgnoreAction);
        // Since the reported action is not a move, the source view does not remove the dragged
        // rows after the drag, which would delete a node MoveTo has just placed.
        drop->accept();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
