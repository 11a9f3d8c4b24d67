/*
 * Shows a two-level task list in a grid, tasks as master records and sub-tasks as detail rows, for
 * either own or delegated tasks as m_delegated says. A review kind, or a period picked by the
 * user, is turned into a range that loadRange passes on to LoadTasks, which fills the master rows
 * page by page; sub-tasks are fetched later by the grid's detail loader. Edits go to the store
 * first and reach the cells only after they succeed, so most commands here are a store call paired
 * with a cell update. Rows are written by column position but read and patched by column name, so
 * taskColumns, TaskColumn and detailAt have to agree. The review kind and the picked period are
 * kept in the layout store between sessions.
 */
#include "TFmTask.h"

#include "Clock.h"
#include "CodeTexts.h"
#include "DataGrid.h"
#include "DataInterface.h"
#include "GridLayoutStore.h"
#include "ItemOperations.h"
#include "ItemRowColours.h"
#include "LumaroApplication.h"
#include "SysSet.h"
#include "TFmTimeRound.h"
#include "WaitCursor.h"

#include <QMenu>
#include <QPointer>

namespace {

// A detail column is named after its master column plus this suffix, so ColStatus becomes
// ColStatusSub. The methods that read or write a single cell rely on this to take a master name
// and find its twin.
const QString kSub = QStringLiteral("Sub");
const QString kColID = QStringLiteral("ColID");
const QString kColProjectID = QStringLiteral("ColProjectID");
const QString kColJovType = QStringLiteral("ColJovType");
const QString kColDegreeLevel = QStringLiteral("ColDegreeLevel");
const QString kColStatus = QStringLiteral("ColStatus");
const QString kColTypeString = QStringLiteral("ColTypeString");
const QString kColDegreeLevelString = QStringLiteral("ColDegreeLevelString");
const QString kColTitle = QStringLiteral("ColTitle");
const QString kColContent = QStringLiteral("ColContent");
const QString kColProjectName = QStringLiteral("ColProjectName");
const QString kColStatusString = QStringLiteral("ColStatusString");
const QString kColEnvironment = QStringLiteral("ColEnvironment");
const QString kColEnergy = QStringLiteral("ColEnergy");
const QString kColLabelTag = QStringLiteral("ColLabelTag");
const QString kColCompletePercent = QStringLiteral("ColCompletePercent");
const QString kColBeginDT = QStringLiteral("ColBeginDT");
const QString kColIntendDT = QStringLiteral("ColIntendDT");
const QString kColEndDT = QStringLiteral("ColEndDT");
const QString kColLinkmanName = QStringLiteral("ColLinkmanName");
const QString kColGetSub = QStringLiteral("ColGetSub");

// The numbers are the group kinds handed to the base class. The names are plain strings and must
// stay equal to the column constants above, since nothing here checks them.
const QList<TFmItemList::GroupKindColumn> kTaskKinds = {
    {1, "ColProjectName"}, {2, "ColTypeString"}, {3, "ColDegreeLevelString"}, {4, "ColStatusString"},
    {5, "ColEnvironment"}, {6, "ColLabelTag"},   {7, "ColBeginDT"},           {8, "ColEndDT"}};

// Slot 0 holds the view of own tasks and slot 1 the delegated one. QPointer turns null when a view
// is destroyed, so a closed view leaves no dangling pointer.
QPointer<TFmTask> g_taskViews[2];

// The master columns, or their sub-task twins (named with "Sub", without the
// type text and the loaded flag).
QList<GridColumn> taskColumns(bool detail)
{
    const QString suffix = detail ? kSub : QString();
    // The master name must be stored before the suffix is added, otherwise the twin would refer to
    // itself. At master level the column passes through unchanged.
    auto named = [&suffix, detail](GridColumn column) {
        if (detail) {
            column.masterColumn = column.name;
            column.name += suffix;
            column.groupable = false;
        }
        return column;
    };
    GridColumn title = GridColumn::text(kColTitle, QStringLiteral("标题"));
    title.groupable = false;
    title.width = 240;
    GridColumn linkman = GridColumn::text(kColLinkmanName, QStringLiteral("联系人"));
    linkman.groupable = false;
    // The degree text is hidden but still has a caption, because it is also one of the columns the
    // list can be grouped by.
    GridColumn degreeText = GridColumn::hidden(kColDegreeLevelString);
    degreeText.caption = QStringLiteral("轻重缓急");
    // The order from here on is the order of TaskColumn. Inserting or moving a column means
    // changing the enum in step, or values land under the wrong heading.
    QList<GridColumn> columns = {named(GridColumn::hidden(kColID)),
                                 named(GridColumn::hidden(kColProjectID)),
                                 named(GridColumn::hidden(kColJovType, GridColumnKind::Number)),
                                 named(TFmItemList::degreeLevelColumn(kColDegreeLevel, kColDegreeLevelString + suffix)),
                                 named(GridColumn::hidden(kColStatus, GridColumnKind::Number))};
    // Left out at detail level, which moves the later twins one place to the left; detailAt makes
    // up for that.
    if (!detail)
        columns << GridColumn::text(kColTypeString, QStringLiteral("分类"));
    columns << named(degreeText) << named(title) << named(GridColumn::text(kColContent, QStringLiteral("内容"), false))
            << named(GridColumn::text(kColProjectName, QStringLiteral("项目")))
            << named(GridColumn::text(kColStatusString, QStringLiteral("状态")))
            << named(GridColumn::text(kColEnvironment, QStringLiteral("环境")))
            << named(GridColumn::text(kColEnergy, QStringLiteral("精力")))
            << named(GridColumn::text(kColLabelTag, QStringLiteral("标签")))
            << named(GridColumn::of(GridColumnKind::Progress, kColCompletePercent, QStringLiteral("完成率")))
            << named(TFmItemList::dateColumn(kColBeginDT, QStringLiteral("开始时间")))
            << named(TFmItemList::dateColumn(kColIntendDT, QStringLiteral("预计完成时间")))
            << named(TFmItemList::dateColumn(kColEndDT, QStringLiteral("完成时间")))
            << named(linkman);
    // Stands last, so its absence from the detail level shifts no other column.
    if (!detail)
        columns << GridColumn::hidden(kColGetSub, GridColumnKind::Check);
    return columns;
}

// The kind comes from the task itself and not from the view's m_delegated, so a row carries the
// right kind to the store calls that need it.
qint8 jovTypeOfTask(const TTask &task)
{
    return task.IsConsign ? JovType::kConsignTask : JovType::kTask;
}

// Where taskColumns(false) puts each master column: rows are written by position.
enum TaskColumn {
    // Counting starts at 0 without gaps: the type text is at 5, the contact line at 18 and the
    // loaded flag at 19.
    kIdAt,
    kProjectIdAt,
    kJovTypeAt,
    kDegreeLevelAt,
    kStatusAt,
    kTypeStringAt,
    kDegreeLevelStringAt,
    kTitleAt,
    kContentAt,
    kProjectNameAt,
    kStatusStringAt,
    kEnvironmentAt,
    kEnergyAt,
    kLabelTagAt,
    kCompletePercentAt,
    kBeginDTAt,
    kIntendDTAt,
    kEndDTAt,
    kLinkmanNameAt,
    kGetSubAt,
};

// The sub-task twin of a master column: the detail level has no type text.
constexpr int detailAt(int master)
{
    // Columns before the type text keep their place and later ones move down by one: status stays
    // at 4, the title goes from 7 to 6, the contact line from 18 to 17. The type text and the
    // loaded flag have no twin and must not be passed in.
    return master < kTypeStringAt ? master : master - 1;
}

// The cells of a task by master column position; the row writers put them in place.
template <class Set>
void writeTaskCells(const TTask &task, Set set)
{
    auto date = [](double value) { return value > 0 ? QVariant(value) : QVariant(); };
    set(kIdAt, task.TaskID);
    set(kProjectIdAt, task.ProjectID);
    set(kJovTypeAt, int(jovTypeOfTask(task)));
    set(kDegreeLevelAt, int(task.DegreeLevel));
    set(kStatusAt, int(task.Status));
    set(kDegreeLevelStringAt, TFmItemList::codeText<GetDegreeLevelText>(task.DegreeLevel));
    set(kTitleAt, task.Title);
    set(kContentAt, task.Content);
    set(kProjectNameAt, task.ProjectName);
    set(kStatusStringAt, TFmItemList::codeText<GetStatusText>(task.Status));
    set(kEnvironmentAt, task.Environment);
    set(kEnergyAt, task.Energy);
    set(kLabelTagAt, task.LabelTag);
    set(kCompletePercentAt, int(task.CompletePercent));
    set(kBeginDTAt, date(task.BeginDT));
    set(kIntendDTAt, date(task.IntendDT));
    set(kEndDTAt, date(task.EndDT));
    set(kLinkmanNameAt, TFmItemList::linkmanLine(task.LinkmanName));
}

// Narrower test than the range check below: editing and status changes are allowed for these two
// kinds only.
bool isTaskKind(int kind)
{
    return kind == JovType::kTask || kind == JovType::kConsignTask;
}

// Both ends of the range count. It filters the rows whose degree level or text fields may be set.
bool isItemKind(int kind)
{
    return kind >= JovType::kAwait && kind <= 5;
}

} // namespace

// Both variants share the object name but not the layout name. The two layout names are repeated
// in loadExtraLayout and saveExtraLayout and must be kept the same there.
TFmTask::TFmTask(IDataInterface &data, bool delegated, QWidget *parent)
    : TFmItemList(data, delegated ? QStringLiteral("FmTask-1") : QStringLiteral("FmTask0"), kTaskKinds, 2, parent)
    , m_delegated(delegated)
    , m_rangeDialog(ExecuteTimeRound)
{
    setObjectName(QStringLiteral("FmTask"));
    setWindowTitle(delegated ? QStringLiteral("委托任务") : QStringLiteral("工作任务"));
    GridModel *grid = model();
    grid->setColumns(taskColumns(false));
    grid->setDetailColumns(taskColumns(true));
    grid->setPreviewColumn(kColLinkmanName);
    grid->setPreviewColumn(kColLinkmanName + kSub, GridLevel::Detail);
    // Sub-tasks are read when the grid asks for a record's details, so loading the master list
    // does not cost one query per task.
    grid->setDetailLoader([this](int record) { loadSubTasks(record); });
    DataGrid *view = this->grid();
    view->setConfirmDelete(false, GridLevel::Detail);
    // Deletion in the grid is tied to the store here: recycleRow does the store work and its
    // result is handed back to the grid.
    view->setBeforeDeleteHook([this](const GridRowRef &row) { return recycleRow(row); });
    view->setRowStyleHook([this](const GridRowRef &row, bool selected, GridRowStyle &style) {
        const TSysSet *settings = LumaroApplication::settings();
        if (!settings || !row.isData())
            return;
        // Looks a value up by its master name at whichever level the row is. Only data rows get
        // this far, so a row that is not a record can be taken for a sub-task.
        auto cell = [this, &row](const QString &column) {
            const GridModel *grid = model();
            if (row.kind == GridRowRef::Record)
                return grid->value(row.record, column);
            return grid->detailValue(row.record, row.detail, grid->columnIndex(column + kSub, GridLevel::Detail));
        };
        // Colour depends on the current time as well as on the row, so the same row can look
        // different later without any change to its cells.
        const auto rule = ItemRowColours::fromSettings(*settings).taskStyle(
            cell(kColStatus).toInt(), cell(kColIntendDT).toDouble(), cell(kColEndDT).toDouble(), selected,
            row.kind == GridRowRef::Detail, Clock::nowDateTime());
        // Without a colour in the rule the style keeps the text colour it came with, while the
        // strike-out flag is overwritten either way.
        if (rule.colour)
            style.textColor = *rule.colour;
        style.strikeOut = rule.strikeOut;
    });
    connect(view, &DataGrid::rowDoubleClicked, this, [this](const GridRowRef &row) {
        if (row.isData())
            EditFocused();
    });
    connect(view, &DataGrid::rowContextMenuRequested, this, [this](const GridRowRef &row, const QPoint &pos) {
        // A row that is not a sub-task, a group row included, gets the master menu. The menu can
        // be deleted right away because exec returns only once it has closed.
        QMenu *menu = createRowMenu(row.kind == GridRowRef::Detail, this);
        menu->exec(pos);
        delete menu;
    });
}

TFmTask::~TFmTask() = default;

void TFmTask::LoadView()
{
    loadViewInSlices([this] { Reload(); });
}

void TFmTask::loadExtraLayout(const GridLayoutStore &store)
{
    const QString section = m_delegated ? QStringLiteral("FmTask-1") : QStringLiteral("FmTask0");
    // With nothing stored the view starts with the pending tasks.
    m_reviewKind = store.readInteger(section, QStringLiteral("Review"), ReviewPeriod::Pending);
    bool beginOk = false;
    bool endOk = false;
    const double begin = store.readString(section, QStringLiteral("ReviewBegin"), QString()).toDouble(&beginOk);
    const double end = store.readString(section, QStringLiteral("ReviewEnd"), QString()).toDouble(&endOk);
    // The period is restored only if both texts parse as numbers; half a period is dropped. The
    // kind read above may still say Chosen in that case, which reloadFor handles.
    if (beginOk && endOk)
        m_chosenRange = ReviewPeriod::chosen(begin, end);
}

void TFmTask::saveExtraLayout(GridLayoutStore &store) const
{
    const QString section = m_delegated ? QStringLiteral("FmTask-1") : QStringLiteral("FmTask0");
    store.writeInteger(section, QStringLiteral("Review"), m_reviewKind);
    // Seventeen significant digits are enough to bring a double back unchanged, so the period does
    // not drift over repeated saves. Without a picked period the two entries are not touched.
    if (m_chosenRange) {
        store.writeString(section, QStringLiteral("ReviewBegin"), QString::number(m_chosenRange->start, 'g', 17));
        store.writeString(section, QStringLiteral("ReviewEnd"), QString::number(m_chosenRange->end, 'g', 17));
    }
}

// Relative kinds are turned into a range at once, while Chosen has to ask for its dates first.
// Either way the kind is remembered, so later reloads repeat the same choice.
void TFmTask::ApplyReview(int kind)
{
    if (kind != ReviewPeriod::Chosen) {
        m_reviewKind = kind;
        loadRange(ReviewPeriod::rangeOf(kind, Clock::now()), selectedProjectID());
        return;
    }
    const TDateTime now = Clock::nowDateTime();
    // The dialog opens on the last picked period, or on the present moment at both ends if there
    // is none.
    TDateTime begin = m_chosenRange ? m_chosenRange->start : now;
    TDateTime end = m_chosenRange ? m_chosenRange->end : now;
    // A cancelled dialog must leave before anything is stored: the old kind, the old period and
    // the rows on screen all stay.
    if (!m_rangeDialog || !m_rangeDialog(begin, end, this))
        return;
    m_reviewKind = kind;
    m_chosenRange = ReviewPeriod::chosen(begin, end);
    loadRange(*m_chosenRange, selectedProjectID());
}

void TFmTask::Reload()
{
    reloadFor(selectedProjectID());
}

// Uses the project passed in and does not ask selectedProjectID, so the result does not depend on
// whether the selection has already been updated.
void TFmTask::SelectedProjectChanged(const QString &projectId)
{
    reloadFor(projectId);
}

// A picked period is reused as it stands, but a relative one is worked out again from the clock,
// so a view left open overnight moves on to the new day at its next reload.
void TFmTask::reloadFor(const QString &projectId)
{
    if (m_reviewKind == ReviewPeriod::Chosen) {
        if (m_chosenRange) {
            loadRange(*m_chosenRange, projectId);
            return;
        }
        // No period was ever chosen: the open tasks, until the user names one.
        m_reviewKind = ReviewPeriod::Pending;
    }
    loadRange(ReviewPeriod::rangeOf(m_reviewKind, Clock::now()), projectId);
}

void TFmTask::RefreshData()
{
    Reload();
}

void TFmTask::loadRange(const ReviewRange &range, const QString &projectId)
{
    // A range that is not to be loaded leaves the present rows in place; it does not empty the
    // list.
    if (!range.load)
        return;
    WaitCursor wait;
    LoadTasks(projectId, range.byPeriod, range.start, range.end, range.all);
}

void TFmTask::LoadTasks(const QString &projectId, bool byPeriod, TDateTime startDate, TDateTime endDate, bool all)
{
    // The project and the dates are captured by copy, so later pages can still be asked for with
    // the same arguments after the caller's string is gone.
    replaceRowsInPages<TTask>(
        [=, this](TDynTask &tasks, ListPage &page) {
            // The order differs from that of LoadTasks: the dates come before the two flags here.
            // Both flags are bool, so swapping them would compile without complaint.
            m_data.GetTopTasksPage(tasks, projectId, m_delegated, startDate, endDate, byPeriod, all, page);
        },
        &TaskCells);
}

// Puts the search result in place of the list without changing the review kind or period, so the
// next Reload brings the reviewed tasks back. The selected project does not narrow the search.
void TFmTask::ShowFound(const TJovFind &find)
{
    TDynTask tasks;
    m_data.SearchTasks(tasks, m_delegated, find);
    replaceRows<TTask>(tasks, &TaskCells);
}

void TFmTask::WriteTaskRow(GridModel *model, int record, const TTask &task)
{
    // The loaded flag is the last master column, so a column added or removed before it shows up
    // here in debug builds. The flag itself is not written, which lets an edited row keep its
    // loaded sub-tasks.
    Q_ASSERT(model->columnIndex(kColGetSub) == kGetSubAt);
    writeTaskCells(task, [model, record](int column, const QVariant &value) { model->setValue(record, column, value); });
    model->setValue(record, kTypeStringAt, codeText<GetJovTypeText>(jovTypeOfTask(task)));
}

// Fills a plain row of values for bulk loading instead of going through the model. The row must
// already be long enough for the contact line at index 18, as cells are assigned and not appended.
void TFmTask::TaskCells(QList<QVariant> &row, const TTask &task)
{
    writeTaskCells(task, [&row](int column, const QVariant &value) { row[column] = value; });
    row[kTypeStringAt] = codeText<GetJovTypeText>(jovTypeOfTask(task));
}

void TFmTask::WriteSubTaskRow(GridModel *model, int record, int detail, const TTask &task)
{
    // Checks the last twin, expected at 17; if that one is in place the shift made by detailAt
    // still fits the detail columns.
    Q_ASSERT(model->columnIndex(kColLinkmanName + kSub, GridLevel::Detail) == detailAt(kLinkmanNameAt));
    writeTaskCells(task, [model, record, detail](int column, const QVariant &value) {
        model->setDetailValue(record, detail, detailAt(column), value);
    });
}

void TFmTask::writeRow(const GridRowRef &row, const TTask &task)
{
    if (row.kind == GridRowRef::Record)
        WriteTaskRow(model(), row.record, task);
    else if (row.kind == GridRowRef::Detail)
        WriteSubTaskRow(model(), row.record, row.detail, task);
}

// Takes the master column name at both levels and adds the suffix itself. Rows that are neither
// records nor sub-tasks are ignored.
void TFmTask::setCell(const GridRowRef &row, const QString &column, const QVariant &value)
{
    GridModel *grid = model();
    if (row.kind == GridRowRef::Record)
        grid->setValue(row.record, column, value);
    else if (row.kind == GridRowRef::Detail)
        grid->setDetailValue(row.record, row.detail, grid->columnIndex(column + kSub, GridLevel::Detail), value);
}

// Gives an empty string for a row that holds no task, such as a group row.
QString TFmTask::taskIdOf(const GridRowRef &row) const
{
    const GridModel *grid = model();
    if (row.kind == GridRowRef::Record)
        return grid->value(row.record, kColID).toString();
    if (row.kind == GridRowRef::Detail)
        return grid->detailValue(row.record, row.detail, grid->columnIndex(kColID + kSub, GridLevel::Detail)).toString();
    return QString();
}

ItemDragMime::Row TFmTask::dragRowOf(int record) const
{
    const GridRowRef row = GridRowRef::ofRecord(record);
    return {qint8(jovTypeOf(row)), taskIdOf(row)};
}

// Gives 0 for a row that is neither a record nor a sub-task.
int TFmTask::jovTypeOf(const GridRowRef &row) const
{
    const GridModel *grid = model();
    if (row.kind == GridRowRef::Record)
        return grid->value(row.record, kColJovType).toInt();
    if (row.kind == GridRowRef::Detail)
        return grid->detailValue(row.record, row.detail, grid->columnIndex(kColJovType + kSub, GridLevel::Detail))
            .toInt();
    return 0;
}

void TFmTask::loadSubTasks(int record)
{
    WaitCursor wait;
    GridModel *grid = model();
    TDynTask tasks;
    m_data.GetSubTasks(tasks, grid->value(record, kColID).toString(), m_delegated);
    grid->beginUpdate();
    // Old detail rows go first, so loading the same record again does not list its sub-tasks
    // twice.
    grid->clearDetails(record);
    for (const TTask &task : std::as_const(tasks))
        WriteSubTaskRow(grid, record, grid->appendDetail(record), task);
    // Set even if the task has no sub-tasks, so an empty result also counts as read.
    grid->setValue(record, kColGetSub, true);
    grid->endUpdate();
}

// The grid's list of selected rows can hold other kinds of row, so only records are kept for the
// master level.
QList<GridRowRef> TFmTask::selectedOfLevel(bool subTaskRows) const
{
    if (subTaskRows)
        return grid()->selectedDetailRows();
    QList<GridRowRef> rows;
    for (const GridRowRef &row : grid()->selectedRows()) {
        if (row.kind == GridRowRef::Record)
            rows << row;
    }
    return rows;
}

bool TFmTask::NewItem()
{
    TTask task;
    QString error;
    const bool added = NewTaskItem(task, error, this, m_delegated, selectedProjectID(), 0, 0);
    if (!operationDone(added, error, kAddFailed))
        return false;
    GridModel *grid = model();
    grid->beginUpdate();
    // The new task is added at once without a reload, so it is visible even if it lies outside the
    // reviewed period.
    const int record = grid->appendRecord();
    WriteTaskRow(grid, record, task);
    grid->endUpdate();
    // The local grid is the model and hides the method of the same name, hence the explicit this.
    // Focus moves to the new row only in the list of own tasks.
    if (!m_delegated)
        this->grid()->setFocusedRecord(record);
    return true;
}

void TFmTask::newSubTask(int record)
{
    // A negative index means that no record has the focus.
    if (record < 0)
        return;
    TTask task;
    QString error;
    const QString parentId = taskIdOf(GridRowRef::ofRecord(record));
    if (!operationDone(NewSubTaskItem(task, error, parentId, this, m_delegated), error, kAddFailed))
        return;
    GridModel *grid = model();
    // Rows not read yet come from the store, the new one with them.
    if (!grid->isDetailLoaded(record))
        return;
    grid->beginUpdate();
    WriteSubTaskRow(grid, record, grid->appendDetail(record), task);
    grid->endUpdate();
}

void TFmTask::NewSubTaskOfFocused()
{
    newSubTask(grid()->focusedRecord());
}

// Adds a sibling: the new sub-task goes under the parent of the focused sub-task. On a master row
// this does nothing.
void TFmTask::NewSubTaskInDetail()
{
    const GridRowRef focused = grid()->focusedRow();
    if (focused.kind == GridRowRef::Detail)
        newSubTask(focused.record);
}

void TFmTask::EditFocused()
{
    const GridRowRef row = grid()->focusedRow();
    if (!row.isData() || !isTaskKind(jovTypeOf(row)))
        return;
    TTask task;
    // Only the ID goes in. The cells are later rewritten from the same object, so the editor is
    // relied on to fill in the rest.
    task.TaskID = taskIdOf(row);
    QString error;
    if (!operationDone(EditTaskItem(task, error, this), error, kEditFailed))
        return;
    GridModel *grid = model();
    grid->beginUpdate();
    writeRow(row, task);
    grid->endUpdate();
}

// Changes the model only and makes no store call. It serves the conversions, after which the item
// no longer belongs in this list.
void TFmTask::removeRow(const GridRowRef &row)
{
    if (row.kind == GridRowRef::Record)
        model()->deleteRecord(row.record);
    else if (row.kind == GridRowRef::Detail)
        model()->deleteDetails(row.record, {row.detail});
}

void TFmTask::ConvertFocusedToOtherKind()
{
    const GridRowRef row = grid()->focusedRow();
    if (!row.isData())
        return;
    TTask task;
    QString error;
    // The direction follows from the view: a delegated task becomes an own task and the other way
    // round. The row leaves this list only after success.
    const bool converted = m_delegated ? ConvertDelegationItemToTask(taskIdOf(row), task, error, this)
                                       : ConvertTaskItemToDelegation(taskIdOf(row), task, error, this);
    if (operationDone(converted, error, kAddFailed))
        removeRow(row);
}

void TFmTask::ConvertFocusedToCalendar()
{
    const GridRowRef row = grid()->focusedRow();
    if (!row.isData())
        return;
    TCalendar calendar;
    QString error;
    if (operationDone(ConvertTaskItemToCalendar(taskIdOf(row), calendar, error, this), error, kAddFailed))
        removeRow(row);
}

void TFmTask::DeleteSelected()
{
    grid()->deleteSelected();
}

bool TFmTask::recycleRow(const GridRowRef &row)
{
    const QString id = taskIdOf(row);
    if (row.kind == GridRowRef::Record) {
        return recycleInTransaction([this, &id](QString &error) {
            // Sub-tasks go before their parent, and if that step fails the parent is not
            // attempted. Both run inside one transaction, so a task is not meant to be recycled
            // apart from its sub-tasks.
            return m_data.RecycleSubTasks(id) && m_data.RecycleTask(id, error);
        });
    }
    if (row.kind == GridRowRef::Detail)
        return recycleInTransaction([this, &id](QString &error) { return m_data.RecycleTask(id, error); });
    return false;
}

void TFmTask::setDegreeLevel(const QList<GridRowRef> &rows, int level)
{
    QList<GridRowRef> items;
    for (const GridRowRef &row : rows) {
        if (isItemKind(jovTypeOf(row)))
            items << row;
    }
    // The first function writes to the store, the second brings the cells up to date. Code and
    // text are separate columns, so both have to be set.
    changeRows(
        items,
        [this, level](const GridRowRef &row, QString &error) {
            return m_data.SetItemDegreeLevel(taskIdOf(row), qint8(level), qint8(jovTypeOf(row)), error);
        },
        [this, level](const GridRowRef &row) {
            setCell(row, kColDegreeLevel, level);
            setCell(row, kColDegreeLevelString, GetDegreeLevelText(level));
        });
}

void TFmTask::setStatus(const QList<GridRowRef> &rows, int status)
{
    QList<GridRowRef> tasks;
    for (const GridRowRef &row : rows) {
        if (isTaskKind(jovTypeOf(row)))
            tasks << row;
    }
    changeRows(
        tasks,
        [this, status](const GridRowRef &row, QString &error) {
            return m_data.SetItemStatus(taskIdOf(row), qint8(status), qint8(jovTypeOf(row)), error);
        },
        [this](const GridRowRef &row) {
            // The status may have changed the percentage and the dates too.
            TTask task;
            m_data.GetTask(task, taskIdOf(row));
            // An empty ID means that the task could not be read back; the row then keeps its old
            // cells and is not overwritten with blanks.
            if (!task.TaskID.isEmpty())
                writeRow(row, task);
        });
}

// One routine for the text fields: setter picks the store call and column the cell, and the two
// must name the same field. The text is captured by reference, so the callbacks must not outlive
// this call.
void TFmTask::setText(const QList<GridRowRef> &rows, TextSetter setter, const QString &column, const QString &text)
{
    QList<GridRowRef> items;
    for (const GridRowRef &row : rows) {
        if (isItemKind(jovTypeOf(row)))
            items << row;
    }
    changeRows(
        items,
        [this, setter, &text](const GridRowRef &row, QString &error) {
            return (m_data.*setter)(taskIdOf(row), text, qint8(jovTypeOf(row)), error);
        },
        [this, &column, &text](const GridRowRef &row) { setCell(row, column, text); });
}

// From here on the plain setters work on the selected master rows and those with Sub in their name
// on the selected sub-tasks; the flag given to selectedOfLevel is the only difference.
void TFmTask::SetSelectedDegreeLevel(int level)
{
    setDegreeLevel(selectedOfLevel(false), level);
}

void TFmTask::SetSelectedStatus(int status)
{
    setStatus(selectedOfLevel(false), status);
}

void TFmTask::SetSelectedEnvironment(const QString &text)
{
    setText(selectedOfLevel(false), &IDataInterface::SetItemEnvironment, kColEnvironment, text);
}

void TFmTask::SetSelectedEnergy(const QString &text)
{
    setText(selectedOfLevel(false), &IDataInterface::SetItemEnergy, kColEnergy, text);
}

void TFmTask::SetSelectedLabelTag(const QString &text)
{
    setText(selectedOfLevel(false), &IDataInterface::SetItemLabelTag, kColLabelTag, text);
}

void TFmTask::SetSelectedSubDegreeLevel(int level)
{
    setDegreeLevel(selectedOfLevel(true), level);
}

void TFmTask::SetSelectedSubStatus(int status)
{
    setStatus(selectedOfLevel(true), status);
}

void TFmTask::SetSelectedSubEnvironment(const QString &text)
{
    setText(selectedOfLevel(true), &IDataInterface::SetItemEnvironment, kColEnvironment, text);
}

void TFmTask::SetSelectedSubEnergy(const QString &text)
{
    setText(selectedOfLevel(true), &IDataInterface::SetItemEnergy, kColEnergy, text);
}

void TFmTask::SetSelectedSubLabelTag(const QString &text)
{
    setText(selectedOfLevel(true), &IDataInterface::SetItemLabelTag, kColLabelTag, text);
}

// Master rows only, and with no filter on kind. The project ID and its name are separate cells and
// are set together, so grouping by project name shows the move.
void TFmTask::MoveSelectedToProject(const QString &projectId, const QString &projectName)
{
    changeRows(
        selectedOfLevel(false),
        [this, &projectId](const GridRowRef &row, QString &error) {
            return m_data.SetItemProject(taskIdOf(row), projectId, qint8(jovTypeOf(row)), error);
        },
        [this, &projectId, &projectName](const GridRowRef &row) {
            setCell(row, kColProjectID, projectId);
            setCell(row, kColProjectName, projectName);
        });
}

void TFmTask::ExportAllToWord()
{
    // Rows arrive in pages, so the remaining ones have to be in before the export, or the document
    // would stop at what had been loaded so far.
    finishLoading();
    exportItemsToWord(kColID, kColJovType);
}

// The menu is built afresh for one level and reflects the focus at that moment. The caller has to
// delete it; the parent would otherwise keep it until its own end.
QMenu *TFmTask::createRowMenu(bool subTaskRows, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const GridRowRef focused = grid()->focusedRow();
    // The focused row must be of the level the menu is for; a focused sub-task does not enable the
    // entries of the master menu.
    const bool rowFocused = focused.kind == (subTaskRows ? GridRowRef::Detail : GridRowRef::Record);
    const bool statusAllowed = rowFocused && isTaskKind(jovTypeOf(focused));

    QStringList levels;
    // The texts are collected in code order, 0 to 3 here and 0 to 5 for the status below, so a
    // text's position equals its code.
    for (int level = 0; level < 4; ++level)
        levels << GetDegreeLevelText(level);
    addCodeMenu(menu, QStringLiteral("轻重缓急"), QStringLiteral("pmiDegreeLevel"), levels, true, rowFocused,
                [this, subTaskRows](int level) {
                    subTaskRows ? SetSelectedSubDegreeLevel(level) : SetSelectedDegreeLevel(level);
                });
    QStringList statuses;
    for (int status = 0; status < 6; ++status)
        statuses << GetStatusText(status);
    addCodeMenu(menu, QStringLiteral("状态"), QStringLiteral("pmiStatus"), statuses, false, statusAllowed,
                [this, subTaskRows](int status) {
                    subTaskRows ? SetSelectedSubStatus(status) : SetSelectedStatus(status);
                });
    addTextFieldItems(menu, [this, subTaskRows](TextField field, const QString &value) {
        // The selection is read when an entry is used, not when the menu is built.
        const QList<GridRowRef> rows = selectedOfLevel(subTaskRows);
        switch (field) {
        case TextField::Environment:
            setText(rows, &IDataInterface::SetItemEnvironment, kColEnvironment, value);
            break;
        case TextField::Energy:
            setText(rows, &IDataInterface::SetItemEnergy, kColEnergy, value);
            break;
        case TextField::LabelTag:
            setText(rows, &IDataInterface::SetItemLabelTag, kColLabelTag, value);
            break;
        }
    });
    menu->addSeparator();
    // Stays enabled without a focused row, so a first task can be added to an empty list. The
    // sub-task branch checks the focus itself.
    menu->addAction(QStringLiteral("新建"), this, [this, subTaskRows] {
            if (subTaskRows)
                NewSubTaskInDetail();
            else
                NewItem();
        })->setObjectName(QStringLiteral("pmiNew"));
    if (!subTaskRows) {
        QAction *newSub = menu->addAction(QStringLiteral("新建子任务"), this, &TFmTask::NewSubTaskOfFocused);
        newSub->setObjectName(QStringLiteral("pmiNewSubTask"));
        newSub->setEnabled(rowFocused);
    }
    QAction *edit = menu->addAction(QStringLiteral("编辑"), this, &TFmTask::EditFocused);
    edit->setObjectName(QStringLiteral("pmiEdit"));
    edit->setEnabled(rowFocused);
    QAction *remove = menu->addAction(QStringLiteral("删除"), this, &TFmTask::DeleteSelected);
    remove->setObjectName(QStringLiteral("pmiDelete"));
    // The focused row decides whether the entry is enabled, but deleting works on the grid's
    // selection, which may hold several rows.
    remove->setEnabled(rowFocused);
    menu->addSeparator();
    QMenu *convert = menu->addMenu(m_delegated ? QStringLiteral("委托任务转为") : QStringLiteral("工作任务转为"));
    convert->setEnabled(rowFocused);
    convert->addAction(m_delegated ? QStringLiteral("工作任务") : QStringLiteral("委托任务"), this,
                       &TFmTask::ConvertFocusedToOtherKind)
        ->setObjectName(QStringLiteral("pmiToOtherKind"));
    convert->addAction(QStringLiteral("日程"), this, &TFmTask::ConvertFocusedToCalendar)
        ->setObjectName(QStringLiteral("pmiToCalendar"));
    return menu;
}

TFmTask *OpenTaskView(IDataInterface &data, bool delegated)
{
    // Keeping one slot for each variant lets the own and the delegated list be open side by side.
    return TFmMDIChildBase::Open(g_taskViews[delegated ? 1 : 0], data, delegated);
}
