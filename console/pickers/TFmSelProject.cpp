#include "TFmSelProject.h"

#include "DataInterface.h"
#include "DragPanel.h"
#include "LumaroApplication.h"
#include "ProjectTree.h"
#include "TIM.h"
#include "WaitCursor.h"
#include "wqjTools.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QList<QTreeWidgetItem *> allNodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes << *it;
    return nodes;
}

} // namespace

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
    m_findButton->setAutoDefault(false);
    m_findNextButton->setAutoDefault(false);
    m_find->installEventFilter(this);
    connect(m_findButton, &QPushButton::clicked, this, &TFmSelProject::btnFindClick);
    connect(m_findNextButton, &QPushButton::clicked, this, &TFmSelProject::btnFindNextClick);

    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection stays plain to see while the tree has no focus.
    m_tree->setStyleSheet(QStringLiteral("QTreeWidget::item:selected:!active { background: #d4e6fa; color: black; }"));
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { CaptionEdited(item); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { updateActions(); });

    const auto addAction = [this](const QString &text, const QKeySequence &key, auto slot) {
        auto *action = new QAction(text, m_tree);
        action->setShortcut(key);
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

    m_showCompleted->setChecked(true);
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
    m_editing = nullptr;
    if (m_data)
        LoadProjectTree(*m_data, selectId, m_tree, !m_showCompleted->isChecked(), m_icons ? &m_icons->ilAll() : nullptr);
    updateActions();
}

QTreeWidgetItem *TFmSelProject::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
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
    if (MatchWildcard(caption, text))
        return true;
    if (ignoreCase ? caption.toUpper().contains(text.toUpper()) : caption.contains(text))
        return true;
    return GetPinyinInitials(caption).contains(text);
}

void TFmSelProject::btnFindClick()
{
    const WaitCursor busy;
    const QString text = m_find->text();
    for (QTreeWidgetItem *node : allNodes(m_tree)) {
        if (NodeMatches(node->text(0), text, true)) {
            m_tree->clearSelection();
            m_tree->setCurrentItem(node);
            node->setSelected(true);
            m_tree->scrollToItem(node);
            return;
        }
    }
    ShowInfo(QStringLiteral("没有找到匹配的项目"));
}

void TFmSelProject::btnFindNextClick()
{
    const WaitCursor busy;
    const QString text = m_find->text();
    const QList<QTreeWidgetItem *> nodes = allNodes(m_tree);
    const QTreeWidgetItem *selected = selectedNode();
    const int from = (selected ? nodes.indexOf(selected) : 0) + 1;
    for (int i = from; i < nodes.size(); ++i) {
        if (NodeMatches(nodes.at(i)->text(0), text, false)) {
            m_tree->clearSelection();
            m_tree->setCurrentItem(nodes.at(i));
            nodes.at(i)->setSelected(true);
            m_tree->scrollToItem(nodes.at(i));
            return;
        }
    }
    ShowInfo(QStringLiteral("没有找到匹配的项目"));
}

void TFmSelProject::runInTransaction(const std::function<void()> &work, const std::function<void()> &undo)
{
    bool begun = false;
    try {
        m_data->BeginTrans();
        begun = true;
        work();
        m_data->CommitTrans();
    } catch (const std::exception &e) {
        if (begun) {
            try {
                m_data->RollbackTrans();
            } catch (const std::exception &) {
                // the failure shown below is the one that counts
            }
        }
        undo();
        ShowInfo(QString::fromStdString(e.what()));
    }
}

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
                ++node->OrderIndex;
                renumbered << sibling;
            }
            AddProjectNode(*m_data, newOrder, m_icons, parent, added);
            m_tree->clearSelection();
            m_tree->setCurrentItem(added);
            added->setSelected(true);
            SortProjectChildren(parent);
        },
        [&] {
            // The database went back to its old numbers: so do the nodes.
            for (QTreeWidgetItem *sibling : std::as_const(renumbered))
                --projectNode(sibling)->OrderIndex;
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

void TFmSelProject::startEditing(QTreeWidgetItem *item)
{
    m_editing = item;
    m_captionBefore = item->text(0);
    m_tree->scrollToItem(item);
    if (m_tree->isVisible())
        m_tree->editItem(item, 0);
}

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
        const QSignalBlocker blocker(m_tree);
        item->setText(0, m_captionBefore);
    }
    ShowInfo(QStringLiteral("保存失败，下列信息供参看:%1").arg(error));
}

void TFmSelProject::updateActions()
{
    const QTreeWidgetItem *selected = selectedNode();
    const bool project = selected && !isProjectRoot(selected);
    m_insertBefore->setEnabled(project);
    m_insertAfter->setEnabled(project);
    m_rename->setEnabled(project);
}

bool TFmSelProject::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_find && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnFindClick();
            return true; // not the dialog's OK
        }
    }
    return TFmModal::eventFilter(watched, event);
}

bool ExecuteSelProject(QString &projectId, QString &projectName, QWidget *owner)
{
    TFmSelProject dialog(LumaroApplication::dataInterface(), LumaroApplication::icons(), owner);
    dialog.LoadTree(projectId);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QTreeWidgetItem *node = dialog.selectedNode();
    projectId = projectNode(node)->ProjectID;
    projectName = node->text(0);
    return true;
}
