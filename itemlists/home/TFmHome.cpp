/*
 * Shows the collect basket as two grids on tabs, one-off note papers and recurring ones, beside a
 * clickable workflow picture. Loading reads note papers from the data interface into grid rows,
 * and each row keeps its id in a hidden column. Edits, deletes and conversions take that id from a
 * row, change the store first and touch the row only after success, so a cancelled or failed step
 * leaves the grid as it was. Commands that depend on the page ask oneOffPageActive or activeGrid,
 * while conversions work on the one-off grid alone.
 */
#include "TFmHome.h"

#include "Clock.h"
#include "DataGrid.h"
#include "DataInterface.h"
#include "DataTransaction.h"
#include "IViewHost.h"
#include "IniLayoutStore.h"
#include "ItemEditors.h"
#include "ItemOperations.h"
#include "LastCondition.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "TFmItemList.h"
#include "TFmSelKnowledge.h"
#include "WaitCursor.h"
#include "WorkflowPicture.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Cell values are addressed by these names. The two grids use separate sets, so code that serves
// both has to pick the name by grid, as notePaperIdOf does.
const QString kColTitle = QStringLiteral("ColTitle");
const QString kColCollectDT = QStringLiteral("ColCollectDT");
const QString kColContent = QStringLiteral("ColContent");
const QString kColGroupDT = QStringLiteral("ColGroupDT");
const QString kColID = QStringLiteral("ColID");
const QString kColLinkman = QStringLiteral("ColLinkman");
const QString kColATitle = QStringLiteral("ColATitle");
const QString kColACollectDT = QStringLiteral("ColACollectDT");
const QString kColAContent = QStringLiteral("ColAContent");
const QString kColAGroupTitle = QStringLiteral("ColAGroupTitle");
const QString kColAID = QStringLiteral("ColAID");
const QString kColAGroupType = QStringLiteral("ColAGroupType");
const QString kColALinkman = QStringLiteral("ColALinkman");

const QString kLayoutPrefix = QStringLiteral("FmHome");
// %1 takes the detail text. With an empty detail the sentence stops after its colon, as it does
// for a failed delete.
const QString kSaveFailed = QStringLiteral("保存失败，下列信息供参看:%1");
const QString kDeleteFailed = QStringLiteral("删除失败，下列信息供参考:%1");
const QString kAddFailed = QStringLiteral("新增失败，下列信息供参考:%1");

// The guarded pointer turns null by itself when the view is destroyed, so the next OpenHomeView
// builds a new one instead of reaching a dead view.
QPointer<TFmHome> g_homeView;

// Never shown, grouped at level 0 and sorted descending. The collection
// groups are kept as their ranks so that they sort by age, not by text.
GridColumn collectGroupColumn()
{
    GridColumn column = GridColumn::hidden(kColGroupDT, GridColumnKind::Image);
    column.caption = QStringLiteral("收集时间");
    // The ranks rise from YearAgo to Today, so the descending sort puts the newest group on top. A
    // rank outside this range would have no caption here.
    for (int rank = CollectBasketRules::YearAgo; rank <= CollectBasketRules::Today; ++rank)
        column.imageItems.append({rank, -1, CollectBasketRules::collectGroupText(rank)});
    column.groupIndex = 0;
    column.sortOrder = GridSortOrder::Descending;
    return column;
}

// The contact line is hidden as a column because the constructor names it as the preview column.
// The collection date is a real date column, so its cells take a number or null, not text.
QList<GridColumn> notePaperColumns()
{
    GridColumn title = GridColumn::text(kColTitle, QStringLiteral("标题"));
    title.width = 220;
    GridColumn collected = GridColumn::of(GridColumnKind::DateTime, kColCollectDT, QStringLiteral("收集日期"));
    collected.width = 140;
    GridColumn content = GridColumn::text(kColContent, QStringLiteral("内容"));
    content.width = 320;
    GridColumn linkman = GridColumn::hidden(kColLinkman);
    return {title, collected, content, collectGroupColumn(), GridColumn::hidden(kColID), linkman};
}

// Unlike the one-off page, the date is a text column and has to be written already formatted. The
// rule kind takes two hidden columns: its text forms the groups, and its number is what
// EditAutoNotePaper reads back.
QList<GridColumn> autoNotePaperColumns()
{
    GridColumn title = GridColumn::text(kColATitle, QStringLiteral("标题"));
    title.width = 220;
    GridColumn collected = GridColumn::text(kColACollectDT, QStringLiteral("收集日期"));
    collected.width = 140;
    GridColumn content = GridColumn::text(kColAContent, QStringLiteral("内容"));
    content.width = 320;
    GridColumn group = GridColumn::hidden(kColAGroupTitle);
    group.caption = QStringLiteral("收集时间");
    group.groupIndex = 0;
    group.sortOrder = GridSortOrder::Descending;
    return {title, collected, content, group, GridColumn::hidden(kColAID),
            GridColumn::hidden(kColAGroupType, GridColumnKind::Number), GridColumn::hidden(kColALinkman)};
}

// Zero or less means no date and gives an empty cell. Seconds are dropped.
QString collectDateText(TDateTime value)
{
    if (value <= 0)
        return QString();
    return DateTimeUtils::toQDateTime(value).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// Turns a false result into an exception, so a transaction body can fail in a way that differs
// from returning false, which editInTransaction uses for a cancelled edit.
void raiseUnless(bool ok, const QString &text)
{
    if (!ok)
        throw std::runtime_error(text.toStdString());
}

} // namespace

// The widgets are created without a parent and gain one when they enter a layout, a tab or the
// splitter, so the layout set on this view at the end owns the whole tree. makeGrid runs while
// members are still being initialised, so its handlers may capture this but must not be called
// yet.
TFmHome::TFmHome(IDataInterface &data, QWidget *parent)
    : TFmMDIChildBase(parent)
    , m_data(data)
    , m_pages(new QTabWidget)
    , m_notePapers(makeGrid(QStringLiteral("tvNotePaper")))
    , m_autoNotePapers(makeGrid(QStringLiteral("tvAutoNotePaper")))
    , m_splitter(new QSplitter(Qt::Horizontal))
    , m_pictureBox(new QGroupBox)
    , m_picture(new WorkflowPicture)
    , m_pickKnowledge(ExecuteSelKnowledge)
{
    setObjectName(QStringLiteral("FmHome"));
    setWindowTitle(QStringLiteral("工作篮"));

    m_notePapers->model()->setColumns(notePaperColumns());
    m_notePapers->model()->setPreviewColumn(kColLinkman);
    m_autoNotePapers->model()->setColumns(autoNotePaperColumns());
    m_autoNotePapers->model()->setPreviewColumn(kColALinkman);

    m_pages->setObjectName(QStringLiteral("pgcNotepaper"));
    m_pages->tabBar()->setAttribute(Qt::WA_Hover);
    auto page = [](const QString &name, DataGrid *grid) {
        auto *widget = new QWidget;
        widget->setObjectName(name);
        auto *layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        return widget;
    };
    // The tab order is part of the logic: oneOffPageActive takes index 1 for the recurring page,
    // so a tab inserted before it would send commands to the wrong grid.
    m_pages->addTab(page(QStringLiteral("tsNotePaper"), m_notePapers), QStringLiteral("工作篮"));
    m_pages->addTab(page(QStringLiteral("tsAutoNotePaper"), m_autoNotePapers), QStringLiteral("自动工作篮"));
    // Connected after both tabs are in. Adding the first tab already changes the current index
    // from -1 to 0 and would run this handler inside the constructor.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { sendActiveCount(); });

    m_pictureBox->setObjectName(QStringLiteral("gb1"));
    auto *pictureLayout = new QVBoxLayout(m_pictureBox);
    pictureLayout->setContentsMargins(4, 4, 4, 4);
    pictureLayout->addWidget(m_picture);
    connect(m_picture, &WorkflowPicture::spotClicked, this, &TFmHome::SpotClicked);

    m_splitter->setObjectName(QStringLiteral("cxspltr1"));
    m_splitter->addWidget(m_pages);
    m_splitter->addWidget(m_pictureBox);
    // Extra width goes to the grids; the picture keeps its own when the window grows.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    // Only the grid side is barred from collapsing. The picture can be dragged shut, and
    // SaveLayout recognises that by a width of 0.
    m_splitter->setCollapsible(0, false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
}

TFmHome::~TFmHome() = default;

// Both grids share this setup. Each handler captures its own grid and compares it with the members
// when it runs, by which time both are set.
DataGrid *TFmHome::makeGrid(const QString &name)
{
    auto *grid = new DataGrid;
    grid->setObjectName(name);
    grid->setColumnAutoWidth(true);
    grid->setGroupByBoxVisible(false);
    grid->setGroupRowHeight(30);
    // The answer of deleteRow decides whether the grid may drop the row.
    grid->setBeforeDeleteHook([this, grid](const GridRowRef &row) { return deleteRow(grid, row); });
    connect(grid, &DataGrid::rowDoubleClicked, this, [this, grid](const GridRowRef &row) {
        // Group rows can be double-clicked too, but no note paper stands behind them.
        if (row.kind != GridRowRef::Record)
            return;
        if (grid == m_notePapers)
            EditNotePaper();
        else
            EditAutoNotePaper();
    });
    connect(grid, &DataGrid::rowContextMenuRequested, this, [this, grid](const GridRowRef &, const QPoint &pos) {
        // The menu follows the grid that was clicked. createRowMenu leaves ownership to its
        // caller, so each popup is built anew and deleted here once exec returns.
        QMenu *menu = createRowMenu(grid == m_autoNotePapers, this);
        menu->exec(pos);
        delete menu;
    });
    connect(grid, &DataGrid::recordCountChanged, this, [this, grid](int count) {
        // Both grids are loaded together, so a change on the hidden page must not overwrite the
        // count shown for the active one. Switching tabs sends the other count through
        // sendActiveCount.
        if (grid == activeGrid())
            SendRecordCount(count);
    });
    return grid;
}

// Index 1 is the recurring page; any other index, even -1 for no current tab, counts as one-off.
bool TFmHome::oneOffPageActive() const
{
    return m_pages->currentIndex() != 1;
}

DataGrid *TFmHome::activeGrid() const
{
    return oneOffPageActive() ? m_notePapers : m_autoNotePapers;
}

void TFmHome::sendActiveCount()
{
    SendRecordCount(activeGrid()->model()->recordCount());
}

void TFmHome::showInfo(const QString &text)
{
    LumaroApplication::messages().info(this, text);
}

// The record must be valid: callers test for a negative focused record or for a group row before
// they ask.
QString TFmHome::notePaperIdOf(const DataGrid *grid, int record) const
{
    const QString column = grid == m_autoNotePapers ? kColAID : kColID;
    return grid->model()->value(record, column).toString();
}

// ---- loading -----------------------------------------------------------------

void TFmHome::LoadView()
{
    // Both pages are filled at once, so switching tabs needs no query.
    LoadNotePapers();
    LoadAutoNotePapers();
}

// Shared by loading and by adding a new row, so both give the same cells. The caller brackets the
// call with beginUpdate and endUpdate.
void TFmHome::WriteNotePaperRow(GridModel *model, int record, const TNotePaper &paper)
{
    model->setValue(record, kColTitle, paper.Title);
    // A missing date is stored as null and not as 0, which a date column could take for a real
    // day.
    model->setValue(record, kColCollectDT, paper.CollectDate > 0 ? QVariant(paper.CollectDate) : QVariant());
    model->setValue(record, kColContent, paper.Content);
    // The rank is worked out against the clock at the moment of writing. A row keeps its group
    // until the page is loaded again, even past midnight.
    model->setValue(record, kColGroupDT, int(CollectBasketRules::collectGroupOf(paper.CollectDate, Clock::now())));
    model->setValue(record, kColID, paper.NotePaperID);
    model->setValue(record, kColLinkman, TFmItemList::linkmanLine(paper.LinkmanName));
}

// Stores the kind as text for grouping and as a number for later edits; the two cells have to be
// written together to stay in step.
void TFmHome::WriteAutoNotePaperRow(GridModel *model, int record, const TNotePaper &paper, int kind)
{
    model->setValue(record, kColATitle, paper.Title);
    model->setValue(record, kColACollectDT, collectDateText(paper.CollectDate));
    model->setValue(record, kColAContent, paper.Content);
    model->setValue(record, kColAGroupTitle, CollectBasketRules::GetRuleKindText(kind));
    model->setValue(record, kColAID, paper.NotePaperID);
    model->setValue(record, kColAGroupType, kind);
    model->setValue(record, kColALinkman, TFmItemList::linkmanLine(paper.LinkmanName));
}

void TFmHome::LoadNotePapers()
{
    TDynNotePaper papers;
    // Read before the model is touched: if this call throws, the rows already shown are still
    // there.
    m_data.GetNotePapers(papers);
    GridModel *model = m_notePapers->model();
    model->beginUpdate();
    model->clear();
    model->reserve(int(papers.size()));
    for (const TNotePaper &paper : std::as_const(papers))
        WriteNotePaperRow(model, model->appendRecord(), paper);
    model->endUpdate();
    // Expanded after endUpdate, when the model holds the full set of rows.
    m_notePapers->expandAllGroups();
}

void TFmHome::LoadAutoNotePapers()
{
    using Reader = void (IDataInterface::*)(TDynNotePaper &);
    // The position in this table is the rule kind: 0 day, 1 week, 2 month, 3 year. A weekly note
    // paper comes from entry 1, gets 1 in its hidden kind column and is later opened for editing
    // with AutoKind 1. Reordering the entries would put papers under the wrong rule, and the loop
    // bound below has to match the table's length.
    static const Reader kReaders[] = {&IDataInterface::GetDayAutoNotePapers, &IDataInterface::GetWeekAutoNotePapers,
                                      &IDataInterface::GetMonthAutoNotePapers, &IDataInterface::GetYearAutoNotePapers};
    GridModel *model = m_autoNotePapers->model();
    model->beginUpdate();
    model->clear();
    for (int kind = 0; kind < 4; ++kind) {
        // A fresh list for each kind, so that no paper of the previous kind can be appended again.
        TDynNotePaper papers;
        (m_data.*kReaders[kind])(papers);
        for (const TNotePaper &paper : std::as_const(papers))
            WriteAutoNotePaperRow(model, model->appendRecord(), paper, kind);
    }
    model->endUpdate();
    m_autoNotePapers->expandAllGroups();
}

void TFmHome::RefreshGrid()
{
    WaitCursor wait;
    if (oneOffPageActive())
        LoadNotePapers();
    else
        LoadAutoNotePapers();
}

// ---- new, edit, delete -----------------------------------------------------------

void TFmHome::NewItem()
{
    if (oneOffPageActive()) {
        // The filled paper is dropped here; a caller that needs the stored one calls NewNotePaper
        // itself.
        TNotePaper paper;
        NewNotePaper(paper);
    } else {
        NewAutoNotePaper();
    }
}

bool TFmHome::NewNotePaper(TNotePaper &paper)
{
    // Editing and storing both happen behind this call. False leaves the grid untouched.
    if (!NewNotePaperItem(paper, this))
        return false;
    GridModel *model = m_notePapers->model();
    model->beginUpdate();
    const int record = model->appendRecord();
    WriteNotePaperRow(model, record, paper);
    model->endUpdate();
    // Focus moves to the new row so that a following edit or conversion, which works on the
    // focused record, acts on it.
    m_notePapers->setFocusedRecord(record);
    return true;
}

// Starting values, editor and save all run in one transaction. The row is built afterwards from
// the same paper and info that were saved.
bool TFmHome::NewAutoNotePaper()
{
    TNotePaper paper;
    TAutoNotePaperInfo info;
    const bool stored = editInTransaction(
        [&] {
            m_data.InitNotePaper(true, paper);
            // Needs the id that InitNotePaper puts into paper, so the two calls can't be swapped.
            m_data.InitAutoNotePaperInfo(paper.NotePaperID, info);
            // With no editor registered the function object tests false, and the command ends like
            // a cancelled edit.
            const auto &edit = itemEditors().autoNotePaper;
            return edit && edit(paper, info, this);
        },
        [&](QString &error) { return m_data.SaveAutoNotePaper(paper, info, error); });
    if (!stored)
        return false;
    GridModel *model = m_autoNotePapers->model();
    model->beginUpdate();
    const int record = model->appendRecord();
    // The kind is taken after the editor has closed, so the row lands in the group of the rule
    // chosen there.
    WriteAutoNotePaperRow(model, record, paper, info.AutoKind);
    model->endUpdate();
    m_autoNotePapers->setFocusedRecord(record);
    return true;
}

void TFmHome::EditSelected()
{
    if (oneOffPageActive())
        EditNotePaper();
    else
        EditAutoNotePaper();
}

void TFmHome::EditNotePaper()
{
    const int record = m_notePapers->focusedRecord();
    // A negative index means that no record is focused, for example on an empty page.
    if (record < 0)
        return;
    TNotePaper paper;
    const QString id = notePaperIdOf(m_notePapers, record);
    const bool stored = editInTransaction(
        [&] {
            // The editor gets the stored note paper, read inside the transaction, and not the
            // texts held in the grid cells.
            m_data.GetNotePaper(id, paper);
            const auto &edit = itemEditors().notePaper;
            return edit && edit(paper, this);
        },
        [&](QString &error) { return m_data.SaveNotePaper(paper, error); });
    if (!stored)
        return;
    // The collection date and its group stay.
    GridModel *model = m_notePapers->model();
    model->beginUpdate();
    model->setValue(record, kColTitle, paper.Title);
    model->setValue(record, kColContent, paper.Content);
    model->setValue(record, kColLinkman, TFmItemList::linkmanLine(paper.LinkmanName));
    model->endUpdate();
}

void TFmHome::EditAutoNotePaper()
{
    const int record = m_autoNotePapers->focusedRecord();
    if (record < 0)
        return;
    GridModel *model = m_autoNotePapers->model();
    TNotePaper paper;
    TAutoNotePaperInfo info;
    // The row's kind goes into info before the read below, which receives info as well. A monthly
    // row holds 2, so AutoKind starts as 2.
    info.AutoKind = quint8(model->value(record, kColAGroupType).toInt());
    m_data.GetAutoNotePaper(notePaperIdOf(m_autoNotePapers, record), paper, info);
    const bool stored = editInTransaction(
        [&] {
            const auto &edit = itemEditors().autoNotePaper;
            return edit && edit(paper, info, this);
        },
        [&](QString &error) { return m_data.SaveAutoNotePaper(paper, info, error); });
    if (!stored)
        return;
    // The editor may have changed the rule kind: the row moves to its group.
    model->beginUpdate();
    // Group text and kind number change together; if only the text moved, the next edit would
    // start from the old kind. The collection date isn't rewritten and stays as loaded.
    model->setValue(record, kColATitle, paper.Title);
    model->setValue(record, kColAContent, paper.Content);
    model->setValue(record, kColAGroupTitle, CollectBasketRules::GetRuleKindText(info.AutoKind));
    model->setValue(record, kColAGroupType, int(info.AutoKind));
    model->setValue(record, kColALinkman, TFmItemList::linkmanLine(paper.LinkmanName));
    model->endUpdate();
}

// Combines two kinds of ending: edit returning false stops before save and counts as cancelled,
// while a failed save leaves by exception. True is returned only when both steps succeeded, so
// callers may update their row on true alone.
bool TFmHome::editInTransaction(const std::function<bool()> &edit, const std::function<bool(QString &)> &save)
{
    QString error;
    const bool stored = RunEditInTransaction(
        m_data,
        [&] {
            if (!edit())
                return false;
            QString message;
            raiseUnless(save(message), kSaveFailed.arg(message));
            return true;
        },
        error);
    // A cancelled edit has no error text and ends silently.
    if (!stored && !error.isEmpty())
        showInfo(error);
    return stored;
}

void TFmHome::DeleteSelected()
{
    activeGrid()->deleteSelected();
}

// Runs as the grid's hook before a row goes: true lets the row be removed, false keeps it. Group
// rows are refused because they have no id.
bool TFmHome::deleteRow(const DataGrid *grid, const GridRowRef &row)
{
    if (row.kind != GridRowRef::Record)
        return false;
    const QString id = notePaperIdOf(grid, row.record);
    const QString error = RunInTransaction(m_data, [&] {
        // The data interface gives no reason; the text stays without detail.
        raiseUnless(m_data.DeleteNotePaper(id), kDeleteFailed.arg(QString()));
    });
    // RunInTransaction reports through its text: empty means that the delete went through.
    if (error.isEmpty())
        return true;
    showInfo(error);
    return false;
}

void TFmHome::PreviewGrid()
{
    activeGrid()->printPreview(GridPrintSettings());
}

void TFmHome::PrintGrid()
{
    activeGrid()->printWithDialog(GridPrintSettings());
}

// ---- transfers -----------------------------------------------------------------------

void TFmHome::transfer(const std::function<bool(const QString &id, QString &error)> &convert)
{
    // Always the one-off grid, whichever page is active. The row is removed from the grid only
    // after convert has succeeded; no delete is issued here, so the store side of the conversion
    // is left to convert.
    const int record = m_notePapers->focusedRecord();
    if (record < 0)
        return;
    QString error;
    if (convert(notePaperIdOf(m_notePapers, record), error)) {
        m_notePapers->model()->deleteRecord(record);
        return;
    }
    // False without a text is taken as a cancelled conversion and shows nothing.
    if (!error.isEmpty())
        showInfo(kAddFailed.arg(error));
}

void TFmHome::TransferToAwait()
{
    transfer([this](const QString &id, QString &error) {
        // Receives the new item but isn't used afterwards; only success matters to transfer.
        TAwait await;
        return ConvertNotePaperToAwaitItem(id, await, error, this);
    });
}

void TFmHome::TransferToTask()
{
    transferToTask(false);
}

void TFmHome::TransferToDelegation()
{
    transferToTask(true);
}

// Tasks and delegations share one conversion and differ only in this flag.
void TFmHome::transferToTask(bool delegated)
{
    transfer([this, delegated](const QString &id, QString &error) {
        TTask task;
        return ConvertNotePaperToTaskItem(id, task, delegated, error, this);
    });
}

void TFmHome::TransferToCalendar()
{
    transfer([this](const QString &id, QString &error) {
        TCalendar calendar;
        return ConvertNotePaperToCalendarItem(id, calendar, error, this);
    });
}

void TFmHome::TransferToNotandum()
{
    transfer([this](const QString &id, QString &error) {
        TNotandum notandum;
        return ConvertNotePaperToNotandumItem(id, notandum, error, this);
    });
}

// Doesn't go through transfer, because a parent has to be picked first and the new id is needed
// afterwards to open the page.
void TFmHome::TransferToKnowledge()
{
    const int record = m_notePapers->focusedRecord();
    if (record < 0)
        return;
    QString parentId;
    // No picker, or a cancelled one, ends the command before anything is stored.
    if (!m_pickKnowledge || !m_pickKnowledge(parentId, this))
        return;
    QString knowledgeId;
    QString error;
    if (!m_data.ConvertNotePaperToKnowledge(notePaperIdOf(m_notePapers, record), parentId, knowledgeId, error)) {
        showInfo(kSaveFailed.arg(error));
        return;
    }
    // The conversion is complete here, so the row goes before the question is asked. Answering no
    // only skips the opening.
    m_notePapers->model()->deleteRecord(record);
    if (!LumaroApplication::messages().question(this, QStringLiteral("是否打开新建的知识")))
        return;
    WaitCursor wait;
    // Without a view host the conversion still stands; just no page opens.
    if (IViewHost *host = LumaroApplication::viewHost())
        host->OpenKnowledge(knowledgeId);
}

void TFmHome::SpotClicked(CollectBasketRules::Spot spot)
{
    using Target = CollectBasketRules::Target;
    // The routing rule gets the spot, the active page and whether a one-off row is focused, and
    // answers with a target and whether to convert or merely open. The focus is read from the
    // one-off grid even while the recurring page is in front, which is why the page is passed
    // separately.
    const CollectBasketRules::Route route =
        CollectBasketRules::routeOf(spot, oneOffPageActive(), m_notePapers->focusedRecord() >= 0);
    if (route.transfer) {
        switch (route.target) {
        case Target::Await:
            return TransferToAwait();
        case Target::Task:
            return TransferToTask();
        case Target::Delegation:
            return TransferToDelegation();
        case Target::Calendar:
            return TransferToCalendar();
        case Target::Notandum:
            return TransferToNotandum();
        case Target::Knowledge:
            return TransferToKnowledge();
        // Project and None have no conversion, so a transfer route to either does nothing.
        default:
            return;
        }
    }
    IViewHost *host = LumaroApplication::viewHost();
    if (!host)
        return;
    // Without a default branch, a compiler that warns about incomplete switches can point out a
    // target that was added but not handled.
    switch (route.target) {
    case Target::Await:
        return host->OpenAwait();
    case Target::Task:
        return host->OpenTask();
    case Target::Delegation:
        return host->OpenDelegation();
    case Target::Calendar:
        return host->OpenCalendar();
    case Target::Notandum:
        return host->OpenNotandum();
    case Target::Knowledge:
        return host->OpenKnowledge(QString());
    case Target::Project:
        return host->OpenProject();
    case Target::None:
        return;
    }
}

QMenu *TFmHome::createRowMenu(bool autoPage, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("bmgMenu"));
    // Takes only member functions without arguments or result. Both commands for a new note paper
    // fall outside that, one returning bool and the other needing a paper, so they are connected
    // by hand.
    auto add = [menu, this](const QString &caption, void (TFmHome::*run)()) {
        connect(menu->addAction(caption), &QAction::triggered, this, run);
    };
    // The recurring page ends here without conversions, since transfer reads the focused row of
    // the one-off grid.
    if (autoPage) {
        connect(menu->addAction(QStringLiteral("新建")), &QAction::triggered, this, &TFmHome::NewAutoNotePaper);
        add(QStringLiteral("编辑"), &TFmHome::EditAutoNotePaper);
        add(QStringLiteral("删除"), &TFmHome::DeleteSelected);
        return menu;
    }
    connect(menu->addAction(QStringLiteral("新建")), &QAction::triggered, this, [this] {
        TNotePaper paper;
        NewNotePaper(paper);
    });
    add(QStringLiteral("编辑"), &TFmHome::EditNotePaper);
    add(QStringLiteral("删除"), &TFmHome::DeleteSelected);
    menu->addSeparator();
    add(QStringLiteral("工作篮转待办事项"), &TFmHome::TransferToAwait);
    add(QStringLiteral("工作篮转工作任务"), &TFmHome::TransferToTask);
    add(QStringLiteral("工作篮转委托任务"), &TFmHome::TransferToDelegation);
    add(QStringLiteral("工作篮转日程"), &TFmHome::TransferToCalendar);
    add(QStringLiteral("工作篮转知识"), &TFmHome::TransferToKnowledge);
    add(QStringLiteral("工作篮转备忘"), &TFmHome::TransferToNotandum);
    return menu;
}

// ---- layout ---------------------------------------------------------------------------

void TFmHome::FormCreate()
{
    TFmMDIChildBase::FormCreate();
    // The columns were set in the constructor, so the stored layout finds them in place.
    LoadLayout();
}

void TFmHome::LoadLayout()
{
    const IniLayoutStore store(SettingsFilePath());
    // Both models stay in an update bracket while their layouts are applied, so each begin needs
    // its matching end below.
    m_notePapers->model()->beginUpdate();
    m_autoNotePapers->model()->beginUpdate();
    m_notePapers->loadLayout(store, kLayoutPrefix);
    m_autoNotePapers->loadLayout(store, kLayoutPrefix);
    m_notePapers->model()->endUpdate();
    m_autoNotePapers->model()->endUpdate();
    // A missing entry reads as 0, so the picture is open on the first run.
    const bool closed = store.readInteger(QStringLiteral("NotePaperMain"), QStringLiteral("EditState"), 0) == 1;
    // QSplitter shares out its real width in proportion to these numbers, so they aren't pixels. A
    // 0 collapses the picture.
    m_splitter->setSizes({1000, closed ? 0 : 320});
}

void TFmHome::SaveLayout()
{
    IniLayoutStore store(SettingsFilePath());
    store.beginWrites();
    m_notePapers->saveLayout(store, kLayoutPrefix);
    m_autoNotePapers->saveLayout(store, kLayoutPrefix);
    // Only open or closed is remembered, not the width: a picture dragged to 200 is stored as 0
    // and comes back at the standard proportion.
    const bool closed = m_splitter->sizes().value(1) == 0;
    store.writeInteger(QStringLiteral("NotePaperMain"), QStringLiteral("EditState"), closed ? 1 : 0);
    store.endWrites();
}

void TFmHome::closeEvent(QCloseEvent *event)
{
    TFmMDIChildBase::closeEvent(event);
    // The base class decides first whether the view may close; a refused close saves nothing. The
    // flag keeps a second close event from writing the layout again.
    if (event->isAccepted() && !m_layoutSaved) {
        m_layoutSaved = true;
        SaveLayout();
    }
}

TFmHome *OpenHomeView(IDataInterface &data)
{
    // Has to be read before Open, which fills g_homeView. Only a newly made view is put on its
    // first page; an existing one keeps the page the user left it on.
    const bool first = !g_homeView;
    TFmHome *view = TFmMDIChildBase::Open<TFmHome>(g_homeView, data);
    if (first)
        view->pgcNotepaper()->setCurrentIndex(0);
    return view;
}

// Null until the view is first opened and again after it has been destroyed.
TFmHome *HomeView()
{
    return g_homeView;
}
