/*
 * Shows the contact categories as a check tree and hands back the checked ones as parallel id and
 * name lists. ExecuteSelLinkmanType runs the whole course: it builds the dialog, has LoadTree fill
 * and check the tree, waits for OK and reads the result with CheckedTypes. The tree itself holds
 * the only record of what is checked, so checks survive a search, which merely moves the
 * selection. OK passes through accept, which lets the dialog close only when CheckSelection finds
 * at least one usable check.
 */
#include "TFmSelLinkmanType.h"

#include "DragPanel.h"
#include "LinkmanTypeTree.h"
#include "LumaroApplication.h"
#include "TVkCheckTreeView.h"
#include "TreeWidgetTools.h"
#include "WaitCursor.h"
#include "items/LineList.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TFmSelLinkmanType::TFmSelLinkmanType(IDataInterface *data, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_data(data)
    , m_tree(new TVkCheckTreeView)
    , m_find(new QLineEdit)
{
    setWindowTitle(QStringLiteral("选择人脉分组"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_tree->setCheckChild(false);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setStyleSheet(QStringLiteral("QTreeWidget::item:selected:!active { background: #d4e6fa; color: black; }"));
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *expand = new QAction(QStringLiteral("全部展开"), m_tree);
    auto *collapse = new QAction(QStringLiteral("全部折叠"), m_tree);
    connect(expand, &QAction::triggered, m_tree, &QTreeWidget::expandAll);
    connect(collapse, &QAction::triggered, m_tree, &QTreeWidget::collapseAll);
    m_tree->addActions({expand, collapse});

    auto *findButton = new QPushButton(QStringLiteral("搜索"));
    auto *findNextButton = new QPushButton(QStringLiteral("搜索下一个"));
    // A dialog's push buttons are auto-default unless told otherwise; with that off, Enter in the
    // search field does not press either search button.
    findButton->setAutoDefault(false);
    findNextButton->setAutoDefault(false);
    connect(findButton, &QPushButton::clicked, this, &TFmSelLinkmanType::btnFindClick);
    connect(findNextButton, &QPushButton::clicked, this, &TFmSelLinkmanType::btnFindNextClick);
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("人脉分组")));
    findRow->addWidget(m_find, 1);
    findRow->addWidget(findButton);
    findRow->addWidget(findNextButton);

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(8, 8, 8, 8);
    rows->addLayout(findRow);
    rows->addWidget(new QLabel(QStringLiteral("支持通配符[*]和拼音查找")));
    rows->addWidget(m_tree, 1);

    const OkCancelPanel bottom = MakeOkCancelPanel(this);
    m_ok = bottom.ok;
    StackAbovePanel(this, rows, bottom.panel, true);
    resize(380, 460);
}

void TFmSelLinkmanType::LoadTree(const QStringList &typeIds)
{
    if (!m_data)
        return;
    QTreeWidgetItem *root = LoadLinkmanTypeCheckTree(*m_data, m_tree);
    root->setExpanded(true);
    const QList<QTreeWidgetItem *> nodes = AllTreeNodes(m_tree);
    // The tree is searched afresh for each id and only the first match is checked. An id that no
    // node carries is passed over, so it is absent from what CheckedTypes returns later; an empty
    // id matches nothing.
    for (const QString &id : typeIds) {
        for (QTreeWidgetItem *node : nodes) {
            if (!id.isEmpty() && linkmanTypeOf(node)->TypeID == id) {
                m_tree->SetNodeChecked(node, true);
                break;
            }
        }
    }
}

void TFmSelLinkmanType::CheckedTypes(QStringList &typeIds, QStringList &typeNames) const
{
    typeIds.clear();
    typeNames.clear();
    const QList<QTreeWidgetItem *> nodes = AllTreeNodes(m_tree);
    // Index 0 is the root, so the walk begins at 1; an empty tree gives no pass at all.
    for (int i = 1; i < nodes.size(); ++i) {
        const TLinkmanType *record = linkmanTypeOf(nodes.at(i));
        if (TVkCheckTreeView::IsNodeChecked(nodes.at(i)) && record && !record->TypeID.isEmpty()) {
            typeIds << record->TypeID;
            typeNames << nodes.at(i)->text(0);
        }
    }
}

QString TFmSelLinkmanType::CheckSelection() const
{
    QStringList ids;
    QStringList names;
    CheckedTypes(ids, names);
    return ids.isEmpty() ? QStringLiteral("请选择人脉分类") : QString();
}

// Returning without the base call keeps the dialog open, with the checks as they are, so the user
// can correct them.
void TFmSelLinkmanType::accept()
{
    const QString failure = CheckSelection();
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    TFmModal::accept();
}

// The position counts nodes in the order of AllTreeNodes, with 0 for the root; both search buttons
// end here.
void TFmSelLinkmanType::findFrom(int position)
{
    const WaitCursor busy;
    if (QTreeWidgetItem *found = FindTreeNode(m_tree, m_find->text(), position, Qt::CaseSensitive))
        SelectTreeNode(m_tree, found);
    else
        ShowInfo(QStringLiteral("没有找到匹配的人脉分组"));
}

void TFmSelLinkmanType::btnFindClick()
{
    findFrom(0);
}

void TFmSelLinkmanType::btnFindNextClick()
{
    const QTreeWidgetItem *selected = SelectedTreeNode(m_tree);
    // The search starts one past the selected node: with node 3 selected it starts at 4. With no
    // selection it starts at 1, just after the root.
    findFrom((selected ? AllTreeNodes(m_tree).indexOf(selected) : 0) + 1);
}

bool ExecuteSelLinkmanType(QString &typeIds, QString &typeNames, QWidget *owner)
{
    TFmSelLinkmanType picker(LumaroApplication::dataInterface(), owner);
    picker.LoadTree(LineList::split(typeIds));
    // The caller's texts are first written after this test, which is what leaves them unchanged on
    // cancel.
    if (picker.exec() != QDialog::Accepted)
        return false;
    QStringList ids;
    QStringList names;
    picker.CheckedTypes(ids, names);
    typeIds = LineList::join(ids);
    typeNames = LineList::join(names);
    return true;
}
