/*
 * Lets the user tick contacts category by category and returns the ids and captions of those
 * ticked. Selecting a category reloads the list, while the selection lives apart from it in m_ids
 * and m_names, so ticks survive a change of category. Each list item carries the index of its
 * record in m_linkmans, which itemChecked uses to bring a tick into the selection. A contact added
 * from here is saved at once and enters the selection the same way, so Cancel does not remove it
 * from the store.
 */
#include "TFmSelLinkman.h"

#include "DragPanel.h"
#include "EnterKeyAction.h"
#include "LinkmanCaption.h"
#include "LinkmanEditHook.h"
#include "LumaroApplication.h"
#include "TIM.h"
#include "TLinkmanTypeEditor.h"
#include "WaitCursor.h"
#include "items/LineList.h"
#include "wqjTools.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

// Holds an index into m_linkmans, not the record, so it is valid only until the next LoadLinkmans.
constexpr int kRecordRole = Qt::UserRole;

// Compares captions by the rules of the Chinese locale instead of by character code.
QCollator captionCollator()
{
    return QCollator(QLocale(QLocale::Chinese, QLocale::China));
}

} // namespace

TFmSelLinkman::TFmSelLinkman(IDataInterface *data, TIM *icons, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_data(data)
    , m_icons(icons)
    , m_types(new TLinkmanTypeEditor(data, icons))
    , m_list(new QListWidget)
    , m_find(new QLineEdit)
    , m_findButton(new QPushButton(QStringLiteral("搜索")))
    , m_findNextButton(new QPushButton(QStringLiteral("搜索下一个")))
    , m_addLinkman(new QPushButton(QStringLiteral("添加人脉")))
{
    setWindowTitle(QStringLiteral("选择人脉"));

    m_types->setMinimumWidth(180);
    connect(m_types->tvLinkmanType(), &QTreeWidget::itemSelectionChanged, this, &TFmSelLinkman::LoadLinkmans);

    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("全选")), &QAction::triggered, this, [this] { SelectAll(true); });
    connect(menu->addAction(QStringLiteral("全不选")), &QAction::triggered, this, [this] { SelectAll(false); });
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &pos) { menu->popup(m_list->viewport()->mapToGlobal(pos)); });
    // Fires for every change of an item's data, not just for ticks, and also while the list is
    // filled; itemChecked sorts this out.
    connect(m_list, &QListWidget::itemChanged, this, &TFmSelLinkman::itemChecked);

    auto *findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("人脉")));
    findRow->addWidget(m_find, 1);
    findRow->addWidget(m_findButton);
    findRow->addWidget(m_findNextButton);
    // Push buttons in a dialog are auto-default, so without this they could take the Enter key
    // that is meant to search on from the find box.
    m_findButton->setAutoDefault(false);
    m_findNextButton->setAutoDefault(false);
    SetEnterKeyAction(m_find, [this] { btnFindNextClick(); });
    connect(m_findButton, &QPushButton::clicked, this, &TFmSelLinkman::btnFindClick);
    connect(m_findNextButton, &QPushButton::clicked, this, &TFmSelLinkman::btnFindNextClick);

    auto *right = new QVBoxLayout;
    right->addLayout(findRow);
    right->addWidget(new QLabel(QStringLiteral("支持通配符[*]和拼音查找")));
    right->addWidget(m_list, 1);

    auto *rows = new QHBoxLayout;
    rows->setContentsMargins(8, 8, 8, 8);
    rows->addWidget(m_types);
    rows->addLayout(right, 1);

    m_addLinkman->setAutoDefault(false);
    // With no contact editor registered, the button would have nothing to open.
    m_addLinkman->setVisible(HasLinkmanEditFunction());
    connect(m_addLinkman, &QPushButton::clicked, this, &TFmSelLinkman::btnAddLinkmanClick);
    const OkCancelPanel bottom = MakeOkCancelPanel(this, {m_addLinkman});
    m_ok = bottom.ok;
    StackAbovePanel(this, rows, bottom.panel, true);
    resize(560, 440);
}

void TFmSelLinkman::SetSelected(const QStringList &ids, const QStringList &names)
{
    m_ids = ids;
    m_names = names;
    // itemChecked removes from both lists at one position, so they must be equally long. Three ids
    // with one name get two empty names; two ids with five names keep the first two.
    while (m_names.size() < m_ids.size())
        m_names << QString();
    m_names = m_names.mid(0, m_ids.size());
}

void TFmSelLinkman::LoadLinkmans()
{
    const WaitCursor busy;
    // Items are put into the list before their data and check state are set, and each of these
    // emits itemChanged. The flag keeps itemChecked from taking them for the user's ticks.
    m_loading = true;
    m_list->clear();
    m_linkmans.clear();
    if (m_data) {
        try {
            m_data->GetLinkmans(m_linkmans, m_types->selectedTypeId(), 1, true);
        } catch (const std::exception &) {
            // A partly filled result is dropped too, so the list is either complete or empty.
            m_linkmans.clear(); // reported by the data library
        }
    }
    // Sorts positions instead of records, so m_linkmans keeps its order and each index stays
    // right. If record 2 has the first caption, order begins with 2 and the top item stores 2.
    // Equal captions keep the order in which they were read.
    QList<int> order(m_linkmans.size());
    std::iota(order.begin(), order.end(), 0);
    const QCollator collator = captionCollator();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return collator.compare(LinkmanCaption(m_linkmans.at(a)), LinkmanCaption(m_linkmans.at(b))) < 0;
    });
    for (const int index : std::as_const(order)) {
        const TLinkman &linkman = m_linkmans.at(index);
        auto *item = new QListWidgetItem(LinkmanCaption(linkman), m_list);
        item->setData(kRecordRole, index);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The tick comes from the selection, so contacts chosen under another category show as
        // ticked here too.
        item->setCheckState(LineList::indexOfId(m_ids, linkman.LinkmanID) >= 0 ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = false;
}

void TFmSelLinkman::itemChecked(QListWidgetItem *item)
{
    if (m_loading)
        return;
    const TLinkman &linkman = m_linkmans.at(item->data(kRecordRole).toInt());
    // The position decides along with the tick: an id already present is not added twice, and an
    // event that changes neither does nothing.
    const qsizetype at = LineList::indexOfId(m_ids, linkman.LinkmanID);
    if (item->checkState() == Qt::Checked && at < 0) {
        m_ids << linkman.LinkmanID;
        m_names << LinkmanCaption(linkman);
    } else if (item->checkState() != Qt::Checked && at >= 0) {
        m_ids.removeAt(at);
        m_names.removeAt(at);
    }
}

void TFmSelLinkman::SelectAll(bool checked)
{
    const WaitCursor busy;
    // Each changed tick still runs itemChecked, which updates the selection; only the repainting
    // is held back. Contacts outside the current list keep their state.
    m_list->setUpdatesEnabled(false);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_list->setUpdatesEnabled(true);
}

void TFmSelLinkman::findFrom(int row)
{
    const QString text = m_find->text();
    // Searches down to the end without wrapping round. A start past the last row skips the loop
    // and gives the message.
    for (int i = std::max(row, 0); i < m_list->count(); ++i) {
        if (MatchFindText(m_list->item(i)->text(), text, Qt::CaseInsensitive)) {
            m_list->setCurrentRow(i);
            m_list->scrollToItem(m_list->item(i));
            return;
        }
    }
    ShowInfo(QStringLiteral("没有找到匹配的人脉"));
}

void TFmSelLinkman::btnFindClick()
{
    findFrom(0);
}

void TFmSelLinkman::btnFindNextClick()
{
    // With no current row currentRow() is -1, so the search starts at 0. From the last of ten rows
    // it starts at 10 and finds nothing.
    findFrom(m_list->currentRow() + 1);
}

void TFmSelLinkman::btnAddLinkmanClick()
{
    if (!m_data || !HasLinkmanEditFunction())
        return;
    try {
        TLinkman linkman;
        // The new record is prepared first, then edited, and saved only if the editor was
        // accepted.
        m_data->InitLinkman(linkman);
        if (!ExecuteLinkmanEdit(linkman, this))
            return;
        QString error;
        // Thrown so that a refused save and an exception from the data library end in the same
        // message, before the list is touched.
        if (!m_data->SaveLinkman(linkman, error))
            throw std::runtime_error(error.toStdString());
        // The record goes in before its item, because itemChecked looks it up by index. With five
        // contacts loaded the new one gets index 5.
        m_linkmans << linkman;
        auto *item = new QListWidgetItem(LinkmanCaption(linkman), m_list);
        item->setData(kRecordRole, int(m_linkmans.size() - 1));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Must follow the index: m_loading is off here, so this runs itemChecked, which adds the
        // contact to the selection. Without the index it would read record 0 instead. The item
        // stays at the end of the list until the next load sorts it in.
        item->setCheckState(Qt::Checked);
        m_list->setCurrentItem(item);
    } catch (const std::exception &e) {
        ShowInfo(QStringLiteral("新增失败，下列信息供参考:%1").arg(QString::fromUtf8(e.what())));
    }
}

bool ExecuteSelLinkman(QStringList &ids, QStringList &names, QWidget *owner)
{
    TFmSelLinkman picker(LumaroApplication::dataInterface(), LumaroApplication::icons(), owner);
    // Has to come before the tree is loaded, because filling the list reads the selection to set
    // the ticks.
    picker.SetSelected(ids, names);
    // Selecting the root lists every contact.
    picker.LinkmanTypeEditor()->LoadTypeTree(QString());
    if (picker.exec() != QDialog::Accepted)
        return false;
    // Both lists are handed over together after OK, so position n in names belongs to position n
    // in ids. They may include contacts that the last shown category does not list.
    ids = picker.SelectedIDs();
    names = picker.SelectedNames();
    return true;
}
