/*
 * Keeps the to-do items in one grid, with one record per TAwait. Rows come in either page by page
 * for a project or as one list from a search, and both ways fill the cells through
 * writeAwaitCells. Commands on the focused row run an item operation and then touch that row
 * alone, without reading the list again. Commands on the selected rows go through changeRows,
 * which stores each row first and writes back those whose store succeeded. The cells are addressed
 * by position, so awaitColumns() and AwaitColumn have to keep the same order.
 */
#include "TFmAwait.h"

#include "Clock.h"
#include "CodeTexts.h"
#include "DataGrid.h"
#include "DataInterface.h"
#include "ItemRowColours.h"
#include "LumaroApplication.h"
#include "SysSet.h"
#include "TFmExportWord.h"
#include "WaitCursor.h"
#include "ItemOperations.h"

#include <QMenu>
#include <QPointer>

namespace {

const QString kColID = QStringLiteral("ColID");
const QString kColProjectID = QStringLiteral("ColProjectID");
const QString kColDegreeLevel = QStringLiteral("ColDegreeLevel");
const QString kColDegreeLevelString = QStringLiteral("ColDegreeLevelString");
const QString kColTitle = QStringLiteral("ColTitle");
const QString kColContent = QStringLiteral("ColContent");
const QString kColProjectName = QStringLiteral("ColProjectName");
const QString kColEnvironment = QStringLiteral("ColEnvironment");
const QString kColEnergy = QStringLiteral("ColEnergy");
const QString kColLabelTag = QStringLiteral("ColLabelTag");
const QString kColCompletePercent = QStringLiteral("ColCompletePercent");
const QString kColBeginDT = QStringLiteral("ColBeginDT");
const QString kColEndDT = QStringLiteral("ColEndDT");
const QString kColLinkmanName = QStringLiteral("ColLinkmanName");

// The number is the view kind that the layout stores, so renumbering would change the grouping of
// saved layouts. The constructor passes 1 as the default, which groups by project. A number
// without an entry, such as 2 or 4, has no column, and switching to it leaves the list ungrouped.
const QList<TFmItemList::GroupKindColumn> kAwaitKinds = {
    {1, "ColProjectName"}, {3, "ColDegreeLevelString"}, {5, "ColEnvironment"},
    {6, "ColLabelTag"},    {7, "ColBeginDT"},           {8, "ColEndDT"}};

// A QPointer turns null by itself when the view is destroyed, so no pointer to a closed view is
// left behind for the next OpenAwaitView.
QPointer<TFmAwait> g_awaitView;

// Where awaitColumns() puts each column: rows are written by position.
enum AwaitColumn {
    // The values count up from 0 in the order of the list awaitColumns() returns: kTitleAt is 4,
    // the fifth column there. A column put into one of the two must go into the other at the same
    // place, or the values after it land in the neighbouring column.
    kIdAt,
    kProjectIdAt,
    kDegreeLevelAt,
    kDegreeLevelStringAt,
    kTitleAt,
    kContentAt,
    kProjectNameAt,
    kEnvironmentAt,
    kEnergyAt,
    kLabelTagAt,
    kCompletePercentAt,
    kBeginDTAt,
    kEndDTAt,
    kLinkmanNameAt,
};

QList<GridColumn> awaitColumns()
{
    GridColumn title = GridColumn::text(kColTitle, QStringLiteral("标题"));
    title.groupable = false;
    title.width = 240;
    GridColumn linkman = GridColumn::text(kColLinkmanName, QStringLiteral("联系人"));
    linkman.groupable = false;
    GridColumn degreeText = GridColumn::hidden(kColDegreeLevelString);
    // The picture column cannot be grouped, so grouping by priority (kind 3) uses this hidden text
    // column, which therefore carries the same caption.
    degreeText.caption = QStringLiteral("轻重缓急");
    return {GridColumn::hidden(kColID),
            GridColumn::hidden(kColProjectID),
            TFmItemList::degreeLevelColumn(kColDegreeLevel, kColDegreeLevelString),
            degreeText,
            title,
            GridColumn::text(kColContent, QStringLiteral("内容"), false),
            GridColumn::text(kColProjectName, QStringLiteral("项目")),
            GridColumn::text(kColEnvironment, QStringLiteral("环境")),
            GridColumn::text(kColEnergy, QStringLiteral("精力")),
            GridColumn::text(kColLabelTag, QStringLiteral("标签")),
            GridColumn::of(GridColumnKind::Progress, kColCompletePercent, QStringLiteral("完成率")),
            TFmItemList::dateColumn(kColBeginDT, QStringLiteral("开始时间")),
            TFmItemList::dateColumn(kColEndDT, QStringLiteral("完成时间")),
            linkman};
}

// Zero or less stands for no date and gives an empty cell instead of the day that number would
// mean: 0 becomes an invalid QVariant, 45000.5 is kept as it is.
QVariant dateValue(double value)
{
    return value > 0 ? QVariant(value) : QVariant();
}

} // namespace

TFmAwait::TFmAwait(IDataInterface &data, QWidget *parent)
    : TFmItemList(data, QStringLiteral("FmAwait"), kAwaitKinds, 1, parent)
{
    setObjectName(QStringLiteral("FmAwait"));
    setWindowTitle(QStringLiteral("待办事项"));
    GridModel *grid = model();
    grid->setColumns(awaitColumns());
    grid->setPreviewColumn(kColLinkmanName);
    DataGrid *view = this->grid();
    // This hook is how a deletion in the grid reaches the database; its result tells the grid
    // whether the item was recycled.
    view->setBeforeDeleteHook([this](const GridRowRef &row) { return recycleRow(row); });
    view->setRowStyleHook([grid](const GridRowRef &row, bool selected, GridRowStyle &style) {
        const TSysSet *settings = LumaroApplication::settings();
        // Group rows carry no end date, and without settings there are no colours to choose from,
        // so both keep the style they came with.
        if (!settings || row.kind != GridRowRef::Record)
            return;
        const double endDT = grid->value(row.record, kColEndDT).toDouble();
        // The colour is worked out from the current time whenever the hook runs, not when the rows
        // are loaded. When no colour rule applies, the result is empty and the text colour stays
        // unchanged.
        if (const auto colour = ItemRowColours::fromSettings(*settings).awaitColour(endDT, selected,
                                                                                      Clock::nowDateTime()))
            style.textColor = *colour;
    });
    connect(view, &DataGrid::rowDoubleClicked, this, [this](const GridRowRef &row) {
        if (row.kind == GridRowRef::Record)
            EditFocused();
    });
    connect(view, &DataGrid::rowContextMenuRequested, this, [this](const GridRowRef &, const QPoint &pos) {
        // The popup is built anew for each click so that its items match the focus at that moment.
        // exec() returns once it has closed; without the delete, each click would leave one more
        // menu as a child of the view.
        QMenu *menu = createRowMenu(this);
        menu->exec(pos);
        delete menu;
    });
}

TFmAwait::~TFmAwait() = default;

void TFmAwait::LoadView()
{
    // Slices are switched on only for the duration of this call. A Reload from anywhere else reads
    // every page before it returns.
    loadViewInSlices([this] { Reload(); });
}

void TFmAwait::Reload()
{
    WaitCursor wait;
    LoadAwaits(selectedProjectID());
}

void TFmAwait::RefreshData()
{
    Reload();
}

// Uses the id handed in and does not ask the tree again for its selection; an empty id lists every
// project.
void TFmAwait::SelectedProjectChanged(const QString &projectId)
{
    WaitCursor wait;
    LoadAwaits(projectId);
}

// The kind travels with the id because AssignProject in the base class passes both to
// SetItemProject, which serves several kinds of item.
ItemDragMime::Row TFmAwait::dragRowOf(int record) const
{
    return {JovType::kAwait, awaitIdOf(record)};
}

namespace {

// The cells of a to-do item's row, each through set(column, value).
template <class Set>
void writeAwaitCells(const TAwait &await, Set set)
{
    set(kIdAt, await.AwaitID);
    set(kProjectIdAt, await.ProjectID);
    set(kDegreeLevelAt, int(await.DegreeLevel));
    set(kDegreeLevelStringAt, TFmItemList::codeText<GetDegreeLevelText>(await.DegreeLevel));
    set(kTitleAt, await.Title);
    set(kContentAt, await.Content);
    set(kProjectNameAt, await.ProjectName);
    set(kEnvironmentAt, await.Environment);
    set(kEnergyAt, await.Energy);
    set(kLabelTagAt, await.LabelTag);
    set(kCompletePercentAt, 0);
    set(kBeginDTAt, dateValue(await.BeginDT));
    set(kEndDTAt, dateValue(await.EndDT));
    set(kLinkmanNameAt, TFmItemList::linkmanLine(await.LinkmanName));
}

} // namespace

void TFmAwait::LoadAwaits(const QString &projectId)
{
    // projectId is captured by value: when the view opens in slices, later pages are read after
    // this method has returned, and its reference argument may be gone by then.
    replaceRowsInPages<TAwait>(
        [this, projectId](TDynAwait &awaits, ListPage &page) { m_data.GetAwaitsPage(awaits, projectId, page); },
        &AwaitCells);
}

void TFmAwait::ShowFound(const TJovFind &find)
{
    TDynAwait awaits;
    m_data.SearchAwaits(awaits, find);
    // replaceRows stops a paged load still under way, so the rest of the project's items cannot be
    // added below the search result.
    replaceRows<TAwait>(awaits, &AwaitCells);
}

// Writes cell by cell into an existing record, so callers put it between beginUpdate() and
// endUpdate(). The assert checks the last column only: it notices a column added or removed on one
// side, but not two columns that changed places.
void TFmAwait::WriteAwaitRow(GridModel *model, int record, const TAwait &await)
{
    Q_ASSERT(model->columnIndex(kColLinkmanName) == kLinkmanNameAt);
    writeAwaitCells(await, [model, record](int column, const QVariant &value) { model->setValue(record, column, value); });
}

// Assigns by index and never appends, so the row must already have one entry per grid column, as
// replaceRows and replaceRowsInPages prepare it.
void TFmAwait::AwaitCells(QList<QVariant> &row, const TAwait &await)
{
    writeAwaitCells(await, [&row](int column, const QVariant &value) { row[column] = value; });
}

QString TFmAwait::awaitIdOf(int record) const
{
    return model()->value(record, kColID).toString();
}

// The row is added only after the item has been stored, so a cancel or a failure leaves the grid
// as it was and returns false. The focus is set after endUpdate(), when the new record is
// complete.
bool TFmAwait::NewItem()
{
    TAwait await;
    QString error;
    if (!operationDone(NewAwaitItem(await, error, this, selectedProjectID(), 0, 0), error, kAddFailed))
        return false;
    GridModel *grid = model();
    grid->beginUpdate();
    const int record = grid->appendRecord();
    WriteAwaitRow(grid, record, await);
    grid->endUpdate();
    this->grid()->setFocusedRecord(record);
    return true;
}

void TFmAwait::EditFocused()
{
    const int record = grid()->focusedRecord();
    if (record < 0)
        return;
    TAwait await;
    // Only the id is filled in beforehand. After a successful edit all cells are rewritten from
    // this same object, so EditAwaitItem has to leave the complete item in it.
    await.AwaitID = awaitIdOf(record);
    QString error;
    if (!operationDone(EditAwaitItem(await, error, this), error, kEditFailed))
        return;
    GridModel *grid = model();
    grid->beginUpdate();
    WriteAwaitRow(grid, record, await);
    grid->endUpdate();
}

// The new task is not shown here; it only matters that the conversion succeeded. The row is then
// taken out of the model directly, not through deleteSelected(), which asks the user and recycles
// the item.
void TFmAwait::ConvertFocusedToTask(bool delegated)
{
    const int record = grid()->focusedRecord();
    if (record < 0)
        return;
    TTask task;
    QString error;
    const bool converted = ConvertAwaitItemToTask(awaitIdOf(record), task, delegated, error, this);
    if (operationDone(converted, error, kAddFailed))
        model()->deleteRecord(record);
}

void TFmAwait::ConvertFocusedToCalendar()
{
    const int record = grid()->focusedRecord();
    if (record < 0)
        return;
    TCalendar calendar;
    QString error;
    if (operationDone(ConvertAwaitItemToCalendar(awaitIdOf(record), calendar, error, this), error, kAddFailed))
        model()->deleteRecord(record);
}

void TFmAwait::DeleteSelected()
{
    grid()->deleteSelected();
}

// Refuses group rows, which have no item id. RecycleAwait reports only success or failure, so the
// error argument is left unused and the failure box has no further detail from here.
bool TFmAwait::recycleRow(const GridRowRef &row)
{
    if (row.kind != GridRowRef::Record)
        return false;
    const QString id = awaitIdOf(row.record);
    return recycleInTransaction([this, &id](QString &) { return m_data.RecycleAwait(id); });
}

void TFmAwait::SetSelectedDegreeLevel(int level)
{
    GridModel *grid = model();
    changeRows(
        this->grid()->selectedRows(),
        [this, level](const GridRowRef &row, QString &error) {
            return m_data.SetItemDegreeLevel(awaitIdOf(row.record), qint8(level), JovType::kAwait, error);
        },
        [grid, level](const GridRowRef &row) {
            // The number and its text twin must change together. With only the number written,
            // grouping by priority and the exports would still show the old level.
            grid->setValue(row.record, kColDegreeLevel, level);
            grid->setValue(row.record, kColDegreeLevelString, GetDegreeLevelText(level));
        });
}

// Shared by the three free-text fields, which differ only in the interface method and the column.
// The lambdas hold column and text by reference, so they must not be kept beyond this call.
void TFmAwait::setSelectedText(TextSetter setter, const QString &column, const QString &text)
{
    GridModel *grid = model();
    changeRows(
        this->grid()->selectedRows(),
        [this, setter, &text](const GridRowRef &row, QString &error) {
            return (m_data.*setter)(awaitIdOf(row.record), text, JovType::kAwait, error);
        },
        [grid, &column, &text](const GridRowRef &row) { grid->setValue(row.record, column, text); });
}

void TFmAwait::SetSelectedEnvironment(const QString &text)
{
    setSelectedText(&IDataInterface::SetItemEnvironment, kColEnvironment, text);
}

void TFmAwait::SetSelectedEnergy(const QString &text)
{
    setSelectedText(&IDataInterface::SetItemEnergy, kColEnergy, text);
}

void TFmAwait::SetSelectedLabelTag(const QString &text)
{
    setSelectedText(&IDataInterface::SetItemLabelTag, kColLabelTag, text);
}

void TFmAwait::ExportAllToWord()
{
    // Rows not yet read have no record, and their ids would be left out of the report. The loop
    // takes every record of the model, selected or not.
    finishLoading();
    QStringList ids;
    for (int record = 0; record < model()->recordCount(); ++record)
        ids << awaitIdOf(record);
    ExportAwaitsToWord(ids.join(QLatin1Char('\n')), this, m_prompts);
}

QMenu *TFmAwait::createRowMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // Looks at the focused row, not at the selection: on a group row or an empty list, priority,
    // edit and delete are disabled. The conversions stay enabled, but their handlers return when
    // no record is focused.
    const bool focused = grid()->focusedRow().kind == GridRowRef::Record;
    QStringList levels;
    // Levels 0 to 3; the position in this list is the code that the chosen item hands to
    // SetSelectedDegreeLevel.
    for (int level = 0; level < 4; ++level)
        levels << GetDegreeLevelText(level);
    addCodeMenu(menu, QStringLiteral("轻重缓急"), QStringLiteral("pmiDegreeLevel"), levels, true, focused,
                [this](int level) { SetSelectedDegreeLevel(level); });
    addTextFieldItems(menu, [this](TextField field, const QString &value) {
        switch (field) {
        case TextField::Environment:
            SetSelectedEnvironment(value);
            break;
        case TextField::Energy:
            SetSelectedEnergy(value);
            break;
        case TextField::LabelTag:
            SetSelectedLabelTag(value);
            break;
        }
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("新建"), this, &TFmAwait::NewItem)->setObjectName(QStringLiteral("pmiNew"));
    QAction *edit = menu->addAction(QStringLiteral("编辑"), this, &TFmAwait::EditFocused);
    edit->setObjectName(QStringLiteral("pmiEdit"));
    edit->setEnabled(focused);
    QAction *remove = menu->addAction(QStringLiteral("删除"), this, &TFmAwait::DeleteSelected);
    remove->setObjectName(QStringLiteral("pmiDelete"));
    remove->setEnabled(focused);
    menu->addSeparator();
    QMenu *convert = menu->addMenu(QStringLiteral("待办事项转为"));
    convert->addAction(QStringLiteral("委托任务"), this, [this] { ConvertFocusedToTask(true); })
        ->setObjectName(QStringLiteral("pmiToDelegation"));
    convert->addAction(QStringLiteral("工作任务"), this, [this] { ConvertFocusedToTask(false); })
        ->setObjectName(QStringLiteral("pmiToTask"));
    convert->addAction(QStringLiteral("日程"), this, &TFmAwait::ConvertFocusedToCalendar)
        ->setObjectName(QStringLiteral("pmiToCalendar"));
    return menu;
}

TFmAwait *OpenAwaitView(IDataInterface &data)
{
    return TFmMDIChildBase::Open(g_awaitView, data);
}
