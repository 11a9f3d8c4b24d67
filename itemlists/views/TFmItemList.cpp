/*
 * Gives the item lists their common frame: a grid whose rows the derived class supplies, a layout
 * loaded at creation and saved on closing, and grouping by a numbered kind. Exports, print and
 * preview first have the paged load read its remaining rows and then hand over to m_rowCommands.
 * The derived class sets the columns in its constructor, before FormCreate loads the layout onto
 * them. The current kind lives in m_groupKind and is stored as "View" beside the grid's own
 * layout.
 */
#include "TFmItemList.h"

#include "DataGrid.h"
#include "DataInterface.h"
#include "DataTransaction.h"
#include "ExportVisual.h"
#include "FileDialogs.h"
#include "IniLayoutStore.h"
#include "LumaroApplication.h"
#include "PublicFunc.h"
#include "TFmJovFind.h"
#include "TIM.h"
#include "WaitCursor.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The rows' text colour when no colour rule applies: the desktop's inactive caption.
const QColor kInactiveCaption(0x43, 0x5A, 0x7E);
// The least width a column gets when it returns from being the group column.
constexpr int kShownWidth = 80;

} // namespace

// These are references, so binding them needs only the address of the RowCommands strings. Copies
// would depend on which source file has its static objects built first.
const QString &TFmItemList::kAddFailed = RowCommands::kAddFailed;
const QString &TFmItemList::kEditFailed = RowCommands::kEditFailed;
const QString &TFmItemList::kDeleteFailed = RowCommands::kDeleteFailed;

// m_rowCommands and m_pages are built from m_grid, and members are initialised in the order the
// class declares them, so m_grid must stay declared before both.
TFmItemList::TFmItemList(IDataInterface &data, const QString &layoutPrefix, QList<GroupKindColumn> kinds,
                         int defaultView, QWidget *parent)
    : TFmMDIChildBase(parent)
    , m_data(data)
    , m_grid(new DataGrid(this))
    , m_rowCommands(m_grid, data, this)
    , m_prefix(layoutPrefix)
    , m_kinds(std::move(kinds))
    , m_defaultView(defaultView)
    , m_findDialog(ExecuteJovFind)
    , m_pages(new PagedLoad(
          m_grid->model(), [this] { m_grid->expandAllGroups(); },
          [this] { SendRecordCount(m_grid->model()->recordCount()); }, this))
{
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    m_grid->setColumnAutoWidth(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setGroupRowHeight(30);
    m_grid->setContentTextColor(kInactiveCaption);
    m_grid->setRowDragEnabled(true);
    // Group rows never reach the hook: the grid hands on data rows only.
    m_grid->model()->setMimeHook([this](const QList<int> &records) {
        // dragRowOf is pure virtual here. Calling it inside the hook is possible because the hook
        // runs on a drag, long after the derived class has been constructed.
        QList<ItemDragMime::Row> rows;
        rows.reserve(records.size());
        for (int record : records)
            rows << dragRowOf(record);
        return ItemDragMime::mimeData(rows);
    });
    m_grid->treeView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // While rows are still being read the count would be short: it is told
    // once they are all in.
    connect(m_grid, &DataGrid::recordCountChanged, this, [this](int count) {
        if (!isLoading())
            SendRecordCount(count);
    });
}

TFmItemList::~TFmItemList() = default;

GridModel *TFmItemList::model() const
{
    return m_grid->model();
}

// The layout cannot be loaded in the constructor: the derived columns do not exist yet there, and
// loadExtraLayout would not reach the derived override.
void TFmItemList::FormCreate()
{
    TFmMDIChildBase::FormCreate();
    LoadLayout();
}

void TFmItemList::closeEvent(QCloseEvent *event)
{
    TFmMDIChildBase::closeEvent(event);
    // The base class may refuse the close; the layout is written only when the window really
    // closes.
    if (event->isAccepted())
        SaveLayout();
}

void TFmItemList::loadExtraLayout(const GridLayoutStore &) {}

void TFmItemList::saveExtraLayout(GridLayoutStore &) const {}

void TFmItemList::LoadLayout()
{
    const IniLayoutStore store(SettingsFilePath());
    GridModel *grid = model();
    grid->beginUpdate();
    m_grid->loadLayout(store, m_prefix);
    const int view = store.readInteger(m_prefix, QStringLiteral("View"), m_defaultView);
    // A loaded layout that is already grouped keeps its grouping, and only the kind number is
    // taken over. GroupByKind would ungroup it first and leave a single level. Without any
    // grouping, the stored or default kind is applied; kind 0 equals the initial m_groupKind and
    // changes nothing.
    if (grid->isGrouped())
        m_groupKind = view;
    else
        GroupByKind(view);
    loadExtraLayout(store);
    grid->endUpdate();
}

void TFmItemList::SaveLayout()
{
    IniLayoutStore store(SettingsFilePath());
    store.beginWrites();
    m_grid->saveLayout(store, m_prefix);
    // Must use the same prefix and key as LoadLayout, which otherwise falls back to the default
    // view.
    store.writeInteger(m_prefix, QStringLiteral("View"), m_groupKind);
    saveExtraLayout(store);
    store.endWrites();
}

// Gives -1 when the kind has no column, which GroupByKind takes as nothing to show or hide.
int TFmItemList::columnOfKind(int kind) const
{
    const QString name = groupColumnOf(kind);
    return name.isEmpty() ? -1 : model()->columnIndex(name);
}

QString TFmItemList::groupColumnOf(int kind) const
{
    for (const GroupKindColumn &entry : m_kinds) {
        if (entry.kind == kind)
            return QString::fromLatin1(entry.column);
    }
    return QString();
}

// Moves the list from one group column to another. In the to-do list, going from kind 1 to 3
// brings the project column back, at least 80 wide (0 becomes 80, 150 stays), then groups by the
// priority text and hides that column. A kind without a column ends after the ungrouping.
void TFmItemList::GroupByKind(int kind)
{
    if (kind == m_groupKind)
        return;
    GridModel *grid = model();
    grid->beginUpdate();
    grid->ungroupAll();
    // A column never offered to the user (the priority text) stays hidden.
    const int previous = columnOfKind(m_groupKind);
    if (previous >= 0) {
        grid->setColumnVisible(previous, grid->column(previous).customizable);
        // While hidden it may have been squeezed to nothing by the other columns.
        grid->setColumnWidth(previous, std::max(grid->column(previous).width, kShownWidth));
    }
    // Set only after columnOfKind(m_groupKind) has found the previous column; earlier, the old
    // group column would stay hidden.
    m_groupKind = kind;
    const int column = columnOfKind(kind);
    if (column >= 0) {
        grid->setGroupIndex(column, 0);
        grid->setColumnVisible(column, false);
    }
    grid->endUpdate();
    m_grid->expandAllGroups();
}

void TFmItemList::ApplySettings()
{
    // A repaint is enough, since a row style hook such as the to-do list's reads the settings each
    // time it runs.
    m_grid->treeView()->viewport()->update();
}

// False means only that the data held no rows of a list; once they are decoded the result is true,
// even if some stores failed. Equal error texts are told once, so five rows failing for the same
// reason give one line.
bool TFmItemList::AssignProject(const QMimeData *rows, const QString &projectId, const QString &)
{
    QList<ItemDragMime::Row> items;
    if (!ItemDragMime::decode(rows, items))
        return false;
    QStringList failures;
    {
        // The wait cursor lasts for this block only, so it is gone before the failure box opens.
        WaitCursor wait;
        for (const ItemDragMime::Row &item : std::as_const(items)) {
            QString error;
            if (!m_data.SetItemProject(item.id, projectId, item.kind, error) && !failures.contains(error))
                failures << error;
        }
        RefreshData();
    }
    if (!failures.isEmpty())
        ShowInfo(kEditFailed.arg(failures.join(QLatin1Char('\n'))));
    return true;
}

void TFmItemList::RunFind()
{
    TJovFind find;
    if (!m_findDialog || !m_findDialog(find, this))
        return;
    // Created after the dialog has closed, so the user does not fill in the criteria under a wait
    // cursor. A cancelled dialog has already returned and left the list as it was.
    WaitCursor wait;
    ShowFound(find);
}

void TFmItemList::ExportToExcel()
{
    // Without this, an export started while the view is still opening would hold only the pages
    // read so far.
    finishLoading();
    m_rowCommands.exportToExcel();
}

void TFmItemList::ExportToHtml()
{
    finishLoading();
    m_rowCommands.exportToHtml();
}

void TFmItemList::ExportToText()
{
    finishLoading();
    m_rowCommands.exportToText();
}

void TFmItemList::ExportVisualToExcel()
{
    finishLoading();
    m_rowCommands.exportVisualToExcel();
}

void TFmItemList::ExportVisualToWord()
{
    finishLoading();
    m_rowCommands.exportVisualToWord();
}

TExportJovVisual TFmItemList::BuildExportVisual() const
{
    finishLoading();
    return m_rowCommands.buildExportVisual();
}

GridPrintSettings TFmItemList::printSettings()
{
    return RowCommands::printSettings();
}

void TFmItemList::Preview()
{
    finishLoading();
    m_rowCommands.preview();
}

void TFmItemList::Print()
{
    finishLoading();
    m_rowCommands.print();
}

QString TFmItemList::selectedProjectID()
{
    return RowCommands::selectedProjectID();
}

// "aa\r\nbb" becomes "aa  bb  ": the "\r" ends the first name, the "\n" right after it closes an
// empty piece that adds nothing, and the end of the text closes the second name.
QString TFmItemList::linkmanLine(const QString &linkmanNames)
{
    QString line;
    if (linkmanNames.isEmpty())
        return line;
    line.reserve(linkmanNames.size() + 2);
    // One pass over the lines, whatever their breaks; a list load calls this for every row.
    qsizetype start = 0;
    const qsizetype size = linkmanNames.size();
    // Runs one step past the last character so that a final line without a break is added too; the
    // i < size test keeps at() within the text.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && linkmanNames.at(i) != QLatin1Char('\r') && linkmanNames.at(i) != QLatin1Char('\n'))
            continue;
        if (i > start) {
            line += QStringView(linkmanNames).mid(start, i - start);
            line += QLatin1String("  ");
        }
        start = i + 1;
    }
    return line;
}

GridColumn TFmItemList::degreeLevelColumn(const QString &name, const QString &textTwin)
{
    GridColumn column = GridColumn::of(GridColumnKind::Image, name, QStringLiteral("轻重缓急"));
    column.groupable = false;
    column.alignment = Qt::AlignCenter;
    column.width = 60;
    // Exports take the text twin, since the cell itself shows only a picture.
    column.exportTextColumn = textTwin;
    // Without the icon store the column is still made, just without pictures.
    if (const TIM *icons = LumaroApplication::icons()) {
        for (int i = 0; i < icons->ilLevel().count(); ++i)
            column.images << icons->ilLevel().icon(i);
    }
    return column;
}

GridColumn TFmItemList::dateColumn(const QString &name, const QString &caption)
{
    GridColumn column = GridColumn::of(GridColumnKind::DateTime, name, caption);
    column.width = 150;
    return column;
}
