/*
 * Shows an item's contacts as icons and keeps their ids, names and missing flags in lists whose
 * index is the row in the view. A caller loads it with SetLinkmanIDs, which looks the contacts up
 * and rebuilds the rows, and then with SetLinkmanNames, which fills in the names of contacts the
 * lookup did not return. Adding goes through the same two calls, while deleting and opening change
 * one row in place. The two getters write the lists back as text in row order.
 */
#include "TLinkmanEditor.h"

#include "DataInterface.h"
#include "LinkmanCaption.h"
#include "LinkmanEditHook.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "Messages.h"
#include "SuiteEvent.h"
#include "TFmSelLinkman.h"
#include "TIM.h"
#include "items/LineList.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

TLinkmanEditor::TLinkmanEditor(IDataInterface *data, TIM *icons, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_icons(icons)
    , m_list(new QListWidget)
    , m_add(new QPushButton(QStringLiteral("添加")))
    , m_delete(new QPushButton(QStringLiteral("删除")))
{
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(32, 32));
    m_list->setGridSize(QSize(88, 64));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row is looked up at the time of the double click, because deletions shift the rows.
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { OpenLinkman(m_list->row(item)); });
    m_add->setAutoDefault(false);
    m_delete->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &TLinkmanEditor::btnAddClick);
    connect(m_delete, &QPushButton::clicked, this, &TLinkmanEditor::btnDeleteClick);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void TLinkmanEditor::GetLinkmanIDs(QString &text) const
{
    text = LineList::join(m_ids);
}

void TLinkmanEditor::GetLinkmanNames(QString &text) const
{
    text = LineList::join(m_names);
}

void TLinkmanEditor::SetLinkmanIDs(const QString &text)
{
    // Duplicates and empty lines stay in m_givenIds, so that its indexes still match the lines of
    // the text SetLinkmanNames receives.
    m_givenIds = LineList::split(text);
    m_ids.clear();
    m_names.clear();
    m_missing.clear();
    m_list->clear();
    QStringList wanted;
    for (const QString &id : std::as_const(m_givenIds)) {
        if (!id.isEmpty() && LineList::indexOfId(wanted, id) < 0)
            wanted << id;
    }
    if (wanted.isEmpty())
        return;
    TDynLinkman found;
    if (m_data) {
        try {
            m_data->GetLinkmanNames(found, wanted);
        } catch (const std::exception &) {
            found.clear(); // reported by the data library; the ids stay listed as given
        }
    }
    // Found contacts come first, in name order; lookups of unknown ids come back empty.
    for (const TLinkman &linkman : std::as_const(found)) {
        const qsizetype at = LineList::indexOfId(wanted, linkman.LinkmanID);
        if (linkman.LinkmanID.isEmpty() || at < 0)
            continue;
        // Taking the id out of wanted lists a contact once even if it is returned twice, and
        // leaves behind just the ids that were not found. With A, C, B given and only A and B
        // found, the rows become A, B, C.
        m_ids << wanted.takeAt(at);
        m_names << LinkmanCaption(linkman);
        m_missing << false;
        addEntry(m_names.constLast(), linkman.Sex);
    }
    for (const QString &id : std::as_const(wanted)) {
        m_ids << id;
        m_names << QString();
        m_missing << true;
        addEntry(QString(), 0);
    }
}

void TLinkmanEditor::SetLinkmanNames(const QString &text)
{
    const QStringList given = LineList::split(text);
    for (int row = 0; row < m_ids.size(); ++row) {
        if (!m_missing.at(row))
            continue;
        const qsizetype at = LineList::indexOfId(m_givenIds, m_ids.at(row));
        m_names[row] = at >= 0 && at < given.size() ? given.at(at) : QString();
        m_list->item(row)->setText(m_names.at(row));
    }
}

void TLinkmanEditor::SetEditable(bool value)
{
    m_editable = value;
    m_add->setEnabled(value);
    m_delete->setEnabled(value);
    m_list->setEnabled(value);
}

void TLinkmanEditor::btnAddClick()
{
    QStringList ids = m_ids;
    QStringList names = m_names;
    if (!ExecuteSelLinkman(ids, names, this))
        return;
    // The ids must go first: that call empties the names of contacts not found, and the second
    // puts them back from the picker's names.
    SetLinkmanIDs(LineList::join(ids));
    SetLinkmanNames(LineList::join(names));
}

void TLinkmanEditor::btnDeleteClick()
{
    const int row = m_list->currentRow();
    // A row can be current without being selected; then nothing is deleted.
    if (row < 0 || !m_list->item(row)->isSelected())
        return;
    m_ids.removeAt(row);
    m_names.removeAt(row);
    m_missing.removeAt(row);
    delete m_list->takeItem(row);
}

void TLinkmanEditor::OpenLinkman(int row)
{
    if (!m_data || row < 0 || row >= m_ids.size() || m_missing.at(row) || !HasLinkmanEditFunction())
        return;
    try {
        TLinkman linkman;
        m_data->GetLinkman(linkman, m_ids.at(row));
        if (!ExecuteLinkmanEdit(linkman, this))
            return;
        QString error;
        if (!m_data->SaveLinkman(linkman, error))
            throw std::runtime_error(error.toStdString());
        if (QWidget *main = LumaroApplication::mainWindow())
            SuiteEvent::post(main, WM_RELOAD_REMINDERS);
        // The row keeps its place even if the new caption would sort elsewhere; the next
        // SetLinkmanIDs orders the list again.
        m_names[row] = LinkmanCaption(linkman);
        m_missing[row] = false;
        setEntry(row, m_names.at(row), linkman.Sex);
    } catch (const std::exception &e) {
        LumaroApplication::messages().info(
            this, QStringLiteral("保存失败，下列信息供参看:%1").arg(QString::fromUtf8(e.what())));
    }
}

void TLinkmanEditor::addEntry(const QString &caption, int sex)
{
    m_list->addItem(new QListWidgetItem(caption));
    setEntry(m_list->count() - 1, caption, sex);
}

void TLinkmanEditor::setEntry(int row, const QString &caption, int sex)
{
    QListWidgetItem *item = m_list->item(row);
    item->setText(caption);
    // A sex outside 0 to 2, such as 3 or -1, gets icon 0.
    if (m_icons)
        item->setIcon(m_icons->ilLinkman().icon(sex >= 0 && sex <= 2 ? sex : 0));
}
