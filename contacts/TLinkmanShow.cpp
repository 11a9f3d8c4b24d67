/*
 * Shows one contact's log entries and its items (to-dos, tasks, delegated tasks, calendar items)
 * in two grids on two tabs, each read when its tab is first in front. SetLinkman stores the
 * contact and marks both pages unread, and pageChanged then reads the visible one. New and edit
 * commands pass a record through a dialog or editor, and after a successful save write that single
 * row instead of reading the page again. Hidden id and kind columns lead from a grid row back to
 * its stored record. ResetFrame(false) empties and disables the tabs, and they stay disabled until
 * ResetFrame(true), since SetLinkman does not enable them.
 */
#include "TLinkmanShow.h"

#include "CodeTexts.h"
#include "ColorDropButton.h"
#include "DataGrid.h"
#include "DataTransaction.h"
#include "ExportVisual.h"
#include "GridMessageHook.h"
#include "ItemEditors.h"
#include "ItemOperations.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "Messages.h"
#include "SuiteEvent.h"
#include "SysSet.h"
#include "TFmExportWord.h"
#include "TIM.h"
#include "WaitCursor.h"
#include "items/LineList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// In these four texts %1 takes the error text that came back from the failed operation.
const QString kFailedNew = QStringLiteral("新增失败，下列信息供参考:%1");
const QString kFailedSave = QStringLiteral("保存失败，下列信息供参考:%1");
const QString kFailedDelete = QStringLiteral("删除失败，下列信息供参考:%1");
const QString kFailedEdit = QStringLiteral("修改失败，下列信息供参考:%1");

// The hidden id column is the key by which editing and deleting find the stored entry, so it must
// be filled in each row.
QList<GridColumn> connectColumns()
{
    return {GridColumn::hidden(QStringLiteral("ColConnectListID")),
            GridColumn::of(GridColumnKind::DateTime, QStringLiteral("ColConnectListDate"), QStringLiteral("联系日期")),
            GridColumn::text(QStringLiteral("ColConnectListType"), QStringLiteral("联系主题")),
            GridColumn::text(QStringLiteral("ColConnectListImportLevel"), QStringLiteral("重要程度")),
            GridColumn::text(QStringLiteral("ColConnectListDescription"), QStringLiteral("活动描述"))};
}

// ColJovID alone does not identify an item: ColJovType tells which kind of record the id belongs
// to, and editing, deleting and the Word export branch on it.
QList<GridColumn> itemColumns()
{
    GridColumn kindText = GridColumn::text(QStringLiteral("ColJovTypeStr"), QStringLiteral("分类"), false);
    // Groups the rows by the kind caption, so rows with the same caption from kindCaption fall
    // under one heading.
    kindText.groupIndex = 0;
    GridColumn degree = GridColumn::of(GridColumnKind::Image, QStringLiteral("ColDegreeLevel"), QStringLiteral("轻重缓急"));
    // Maps the levels 0 to 3 to an image index and a text; level 2, for example, takes image 2 and
    // the text GetDegreeLevelText(2).
    for (int level = 0; level <= 3; ++level)
        degree.imageItems << GridImageItem{level, level, GetDegreeLevelText(level)};
    // Icons are appended in list order so that image i is icon i, as the mapping above expects.
    // Without application icons the column still has its level texts.
    if (const TIM *icons = LumaroApplication::icons()) {
        for (int i = 0; i < icons->ilLevel().count(); ++i)
            degree.images << icons->ilLevel().icon(i);
    }
    degree.width = 60;
    return {GridColumn::hidden(QStringLiteral("ColJovID")),
            GridColumn::hidden(QStringLiteral("ColJovType"), GridColumnKind::Number),
            kindText,
            degree,
            GridColumn::text(QStringLiteral("ColTitle"), QStringLiteral("标题")),
            GridColumn::text(QStringLiteral("ColProjectName"), QStringLiteral("项目")),
            GridColumn::hidden(QStringLiteral("ColStatus"), GridColumnKind::Number),
            GridColumn::text(QStringLiteral("ColStatusStr"), QStringLiteral("状态")),
            GridColumn::of(GridColumnKind::DateTime, QStringLiteral("ColBeginDT"), QStringLiteral("开始时间")),
            GridColumn::of(GridColumnKind::DateTime, QStringLiteral("ColEndDT"), QStringLiteral("完成时间")),
            GridColumn::text(QStringLiteral("ColLinkmanName"), QStringLiteral("联系人"))};
}

// The caption is both the menu text for a new item and the value the item grid groups by. The
// default branch serves kCalendar and also any number that is not a known kind.
QString kindCaption(int kind)
{
    switch (kind) {
    case TLinkmanShow::kAwait:
        return QStringLiteral("待办事项");
    case TLinkmanShow::kTask:
        return QStringLiteral("工作任务");
    case TLinkmanShow::kDelegation:
        return QStringLiteral("委托任务");
    default:
        return QStringLiteral("日程");
    }
}

// What every item row holds, whatever its kind.
struct ItemRow
{
    // The id is unique together with kind only as far as the code relies on it: both are read
    // before a record is opened or recycled.
    QString id;
    int kind = 0;
    int degree = 0;
    QString title;
    QString projectName;
    // -1 stands for an item without a status, which gives an empty status text and black row text.
    int status = -1;
    // 0 stands for a date that is not set, here and in end.
    TDateTime begin = 0;
    TDateTime end = 0;
    QString linkmanNames;
};

// A template because the three record types are read through the same field names. Their id fields
// have different names and to-dos are shown without a status, so id, kind and status come from the
// caller.
template <class R>
ItemRow itemRowOf(const R &record, const QString &id, int kind, int status)
{
    QString names;
    // LinkmanName holds several names in the LineList format. Each one gets two spaces after it,
    // so the names A and B become "A  B  " in a single cell.
    for (const QString &name : LineList::split(record.LinkmanName))
        names += name + QStringLiteral("  ");
    return {id, kind, record.DegreeLevel, record.Title, record.ProjectName, status, record.BeginDT, record.EndDT, names};
}

// Writes one item into an existing row, whether that row was just appended or is being updated
// after an edit. The row index must be valid; itemRow provides it for new items.
void writeItem(GridModel *model, int row, const ItemRow &item)
{
    model->setValue(row, QStringLiteral("ColJovID"), item.id);
    model->setValue(row, QStringLiteral("ColJovType"), item.kind);
    model->setValue(row, QStringLiteral("ColJovTypeStr"), kindCaption(item.kind));
    model->setValue(row, QStringLiteral("ColDegreeLevel"), item.degree);
    model->setValue(row, QStringLiteral("ColTitle"), item.title);
    model->setValue(row, QStringLiteral("ColProjectName"), item.projectName);
    model->setValue(row, QStringLiteral("ColStatus"), item.status);
    // A negative status must not reach GetStatusText, so its text is left empty.
    model->setValue(row, QStringLiteral("ColStatusStr"), item.status < 0 ? QString() : GetStatusText(item.status));
    if (item.begin > 0)
        model->setValue(row, QStringLiteral("ColBeginDT"), item.begin);
    if (item.end > 0)
        model->setValue(row, QStringLiteral("ColEndDT"), item.end);
    model->setValue(row, QStringLiteral("ColLinkmanName"), item.linkmanNames);
}

// Turns the statuses 0 to 5 into the colours chosen in the settings. Black is the answer for any
// other status, including the -1 of to-dos, and when there are no settings.
QColor statusColor(int status)
{
    const TSysSet *settings = LumaroApplication::settings();
    if (!settings)
        return Qt::black;
    switch (status) {
    case 0: return ColorDropButton::toQColor(settings->NoBegin());
    case 1: return ColorDropButton::toQColor(settings->Doing());
    case 2: return ColorDropButton::toQColor(settings->Paus());
    case 3: return ColorDropButton::toQColor(settings->Wait());
    case 4: return ColorDropButton::toQColor(settings->Complete());
    case 5: return ColorDropButton::toQColor(settings->GiveUp());
    default: return Qt::black;
    }
}

// Tells the main window to reload its reminders after an item was created; without a main window
// nothing is posted.
void postReloadReminders()
{
    if (QWidget *main = LumaroApplication::mainWindow())
        SuiteEvent::post(main, WM_RELOAD_REMINDERS);
}

// The button is made without a parent and gets one through the layout it is added to. With
// MenuButtonPopup the arrow opens the menu while the face emits clicked; a caller that wants the
// face to open the menu as well switches to InstantPopup.
QToolButton *menuButton(const QString &name, const QString &caption, QMenu *menu)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setText(caption);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

// Builds both pages once; no data is read here, since there is no contact yet. The grids and pages
// start without a parent and are owned through the layouts and the tab widget they are put into.
TLinkmanShow::TLinkmanShow(IDataInterface &data, LinkmanViewDialogs dialogs, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_dialogs(std::move(dialogs))
    , m_pages(new QTabWidget)
    , m_connectGrid(new DataGrid)
    , m_itemGrid(new DataGrid)
{
    setObjectName(QStringLiteral("LinkmanShow"));
    m_pages->setObjectName(QStringLiteral("pgcBar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    // The contact log page.
    auto *logPage = new QWidget;
    logPage->setObjectName(QStringLiteral("tbsConnectList"));
    auto *logBar = new QHBoxLayout;
    auto *btnNewConnectList = new QToolButton;
    btnNewConnectList->setObjectName(QStringLiteral("btnNewConnectList"));
    btnNewConnectList->setText(QStringLiteral("新建"));
    connect(btnNewConnectList, &QToolButton::clicked, this, &TLinkmanShow::NewConnectList);
    auto *logExport = new QMenu(this);
    logExport->setObjectName(QStringLiteral("pmConnectListExport"));
    const QString logExports[] = {QStringLiteral("Excel文件"), QStringLiteral("网页文件"), QStringLiteral("文本文件")};
    // The loop index is captured by value and is the format number for exportGrid, so the captions
    // must stay in the order of its table: 0 Excel, 1 HTML, 2 text.
    for (int format = 0; format < 3; ++format)
        connect(logExport->addAction(logExports[format]), &QAction::triggered, this, [this, format] { ExportConnectList(format); });
    QToolButton *btnExport = menuButton(QStringLiteral("btnExport"), QStringLiteral("导出"), logExport);
    // The face of the export button starts a new entry, as it always has.
    connect(btnExport, &QToolButton::clicked, this, &TLinkmanShow::NewConnectList);
    logBar->addWidget(btnNewConnectList);
    logBar->addWidget(btnExport);
    logBar->addStretch();
    auto *logLayout = new QVBoxLayout(logPage);
    logLayout->setContentsMargins(2, 2, 2, 2);
    logLayout->addLayout(logBar);
    logLayout->addWidget(m_connectGrid);
    m_connectGrid->setObjectName(QStringLiteral("cgrdConnectList"));
    m_connectGrid->model()->setColumns(connectColumns());
    m_connectGrid->setColumnAutoWidth(true);
    m_connectGrid->setHeaderGroupingItems(false);
    m_connectGrid->setQuestionHook(&GridMessageHook::ask);
    // Deletes the stored entry before its row goes. When that fails the error is shown and false
    // is returned, so that the grid does not drop a row whose entry still exists.
    m_connectGrid->setBeforeDeleteHook([this](const GridRowRef &row) {
        QString error;
        const QString id = m_connectGrid->model()->value(row.record, QStringLiteral("ColConnectListID")).toString();
        if (m_data.DeleteConnectList(id, error))
            return true;
        LumaroApplication::messages().info(this, kFailedDelete.arg(error));
        return false;
    });
    connect(m_connectGrid, &DataGrid::rowDoubleClicked, this, &TLinkmanShow::EditConnectList);
    // The menu can live on the stack because exec returns only after it has closed, and the chosen
    // action has run by then. Both actions work on the grid's focus or selection, not on the row
    // handed in.
    connect(m_connectGrid, &DataGrid::rowContextMenuRequested, this, [this](const GridRowRef &, const QPoint &pos) {
        QMenu menu;
        connect(menu.addAction(QStringLiteral("编辑")), &QAction::triggered, this, &TLinkmanShow::EditConnectList);
        menu.addSeparator();
        connect(menu.addAction(QStringLiteral("删除")), &QAction::triggered, this, &TLinkmanShow::DeleteConnectLists);
        menu.exec(pos);
    });
    m_pages->addTab(logPage, QStringLiteral("联系记录"));

    // The item page.
    auto *itemPage = new QWidget;
    itemPage->setObjectName(QStringLiteral("tbsEvent"));
    auto *newMenu = new QMenu(this);
    newMenu->setObjectName(QStringLiteral("pmTaskCalendarNew"));
    // The kind is captured by value, so each action keeps its own kind after the loop has moved
    // on.
    for (const JovType kind : {kAwait, kTask, kDelegation, kCalendar})
        connect(newMenu->addAction(kindCaption(kind)), &QAction::triggered, this, [this, kind] { NewItem(kind); });
    QToolButton *btnNew = menuButton(QStringLiteral("btnNew"), QStringLiteral("新建"), newMenu);
    btnNew->setPopupMode(QToolButton::InstantPopup);
    auto *outMenu = new QMenu(this);
    outMenu->setObjectName(QStringLiteral("pmTaskOut"));
    connect(outMenu->addAction(QStringLiteral("Word(全部信息)")), &QAction::triggered, this, &TLinkmanShow::ExportItemsToWord);
    outMenu->addSeparator();
    connect(outMenu->addAction(QStringLiteral("Word(所见即所得)")), &QAction::triggered, this,
            &TLinkmanShow::ExportVisualToWord);
    connect(outMenu->addAction(QStringLiteral("Excel(所见即所得)")), &QAction::triggered, this,
            &TLinkmanShow::ExportVisualToExcel);
    const QString itemExports[] = {QStringLiteral("Excel(不需要OFFICE支持)"), QStringLiteral("网页文件"),
                                   QStringLiteral("文本文件")};
    // The index is again the format number of exportGrid; the separator before 1 sets the Excel
    // entries apart from the web page and text files.
    for (int format = 0; format < 3; ++format) {
        if (format == 1)
            outMenu->addSeparator();
        connect(outMenu->addAction(itemExports[format]), &QAction::triggered, this, [this, format] { ExportItems(format); });
    }
    QToolButton *btnOut = menuButton(QStringLiteral("btnOut"), QStringLiteral("导出"), outMenu);
    btnOut->setPopupMode(QToolButton::InstantPopup);
    auto *itemBar = new QHBoxLayout;
    itemBar->addWidget(btnNew);
    itemBar->addWidget(btnOut);
    itemBar->addStretch();
    auto *itemLayout = new QVBoxLayout(itemPage);
    itemLayout->setContentsMargins(2, 2, 2, 2);
    itemLayout->addLayout(itemBar);
    itemLayout->addWidget(m_itemGrid);
    m_itemGrid->setObjectName(QStringLiteral("cgrdTaskCalendar"));
    m_itemGrid->model()->setColumns(itemColumns());
    m_itemGrid->model()->setPreviewColumn(QStringLiteral("ColLinkmanName"));
    m_itemGrid->setColumnAutoWidth(true);
    m_itemGrid->setConfirmDelete(false);
    // Group rows hold no record and are left alone. A selected row keeps the selection's text
    // colour so it stays readable, but is still struck out when its status is 4 and the setting
    // asks for it. A to-do has status -1, so it is black and never struck out.
    m_itemGrid->setRowStyleHook([this](const GridRowRef &row, bool selected, GridRowStyle &style) {
        if (!row.isData())
            return;
        const int status = m_itemGrid->model()->value(row.record, QStringLiteral("ColStatus")).toInt();
        if (!selected)
            style.textColor = statusColor(status);
        const TSysSet *settings = LumaroApplication::settings();
        style.strikeOut = status == 4 && settings && settings->JovTodayULine();
    });
    // EditItem works on the focused record, so a double click on a group heading is filtered out
    // here rather than opening an item.
    connect(m_itemGrid, &DataGrid::rowDoubleClicked, this, [this](const GridRowRef &row) {
        if (row.kind == GridRowRef::Record)
            EditItem();
    });
    connect(m_itemGrid, &DataGrid::rowContextMenuRequested, this, [this](const GridRowRef &, const QPoint &pos) {
        QMenu menu;
        connect(menu.addAction(QStringLiteral("编辑")), &QAction::triggered, this, &TLinkmanShow::EditItem);
        menu.addSeparator();
        connect(menu.addAction(QStringLiteral("删除")), &QAction::triggered, this, &TLinkmanShow::DeleteItems);
        menu.exec(pos);
    });
    m_pages->addTab(itemPage, QStringLiteral("事务日程"));
    // Connected after both tabs are in place, because adding the first tab already emits
    // currentChanged.
    connect(m_pages, &QTabWidget::currentChanged, this, &TLinkmanShow::pageChanged);
}

// With true this just enables the tabs and keeps their content. With false it forgets the contact,
// empties both grids and disables the tabs.
void TLinkmanShow::ResetFrame(bool enabled)
{
    if (enabled) {
        m_pages->setEnabled(true);
        return;
    }
    // Coming from the item page, this runs pageChanged while the old contact is still set, which
    // may read its log. The contact, the flags and the grids must therefore be cleared after it.
    m_pages->setCurrentIndex(0);
    m_linkman = TLinkman();
    m_connectListsLoaded = false;
    m_itemsLoaded = false;
    m_connectGrid->model()->clear();
    m_itemGrid->model()->clear();
    m_pages->setEnabled(false);
}

// Takes a copy of the contact and reads the page in front at once; the other page waits until it
// is opened. A contact without an id causes no read and leaves the rows alone, so
// ResetFrame(false) is the way to empty the view.
void TLinkmanShow::SetLinkman(const TLinkman &linkman)
{
    m_linkman = linkman;
    m_connectListsLoaded = false;
    m_itemsLoaded = false;
    pageChanged();
}

// Reads a page at most once per contact. For a contact set while the log is in front, the log is
// read first, the items on the first switch to page 1, and nothing on switching back. Page numbers
// follow the order in which the constructor adds the tabs.
void TLinkmanShow::pageChanged()
{
    if (m_linkman.LinkmanID.isEmpty())
        return;
    if (m_pages->currentIndex() == 0 && !m_connectListsLoaded) {
        // The flag is set before the read, so a page change arriving during it cannot start a
        // second one.
        m_connectListsLoaded = true;
        LoadConnectLists();
    } else if (m_pages->currentIndex() == 1 && !m_itemsLoaded) {
        m_itemsLoaded = true;
        LoadItems();
    }
}

void TLinkmanShow::LoadConnectLists()
{
    GridModel *model = m_connectGrid->model();
    // The clear and the appended rows form one update of the model; each beginUpdate needs its
    // endUpdate.
    model->beginUpdate();
    model->clear();
    TDynConnectList list;
    m_data.GetConnectLists(list, m_linkman.LinkmanID);
    for (const TConnectList &entry : std::as_const(list))
        AddConnectListRow(entry);
    model->endUpdate();
}

// Replaces all item rows with what four reads return: to-dos, delegated tasks, own tasks and
// calendar items. The clear also removes rows added by NewItem before the page was first read, so
// those items do not appear twice.
void TLinkmanShow::LoadItems()
{
    GridModel *model = m_itemGrid->model();
    model->beginUpdate();
    model->clear();
    const QString id = m_linkman.LinkmanID;
    TDynAwait awaits;
    m_data.GetAwaitsByLinkman(awaits, id);
    for (const TAwait &await : std::as_const(awaits))
        SetAwaitRow(await);
    // Tasks are asked for once per flag value, and the flag decides the row's kind: true gives
    // kDelegation, false gives kTask.
    for (const bool delegated : {true, false}) {
        TDynTask tasks;
        m_data.GetTasksByLinkman(tasks, id, delegated);
        for (const TTask &task : std::as_const(tasks))
            SetTaskRow(task, delegated);
    }
    TDynCalendar calendars;
    m_data.GetCalendarsByLinkman(calendars, id);
    for (const TCalendar &calendar : std::as_const(calendars))
        SetCalendarRow(calendar);
    model->endUpdate();
    // Opens the kind groups so the items just read are visible without a click.
    m_itemGrid->expandAllGroups();
}

// Fills all five columns of an existing row, so a new entry and an edited one are shown the same
// way.
void TLinkmanShow::writeConnectRow(int row, const TConnectList &entry)
{
    GridModel *model = m_connectGrid->model();
    model->setValue(row, QStringLiteral("ColConnectListID"), entry.ConnectID);
    model->setValue(row, QStringLiteral("ColConnectListDate"), entry.ConnectDT);
    model->setValue(row, QStringLiteral("ColConnectListType"), entry.ConnectType);
    model->setValue(row, QStringLiteral("ColConnectListImportLevel"), entry.ImportLevel);
    model->setValue(row, QStringLiteral("ColConnectListDescription"), entry.Content);
}

void TLinkmanShow::AddConnectListRow(const TConnectList &entry)
{
    writeConnectRow(m_connectGrid->model()->appendRecord(), entry);
}

// Lets the Set...Row methods serve both cases: a negative row appends a record and returns its
// index, any other row is returned as it is and overwritten.
int TLinkmanShow::itemRow(int row)
{
    return row < 0 ? m_itemGrid->model()->appendRecord() : row;
}

// To-dos are passed with status -1, which leaves their status text empty.
void TLinkmanShow::SetAwaitRow(const TAwait &await, int row)
{
    writeItem(m_itemGrid->model(), itemRow(row), itemRowOf(await, await.AwaitID, kAwait, -1));
}

// The kind is taken from delegated, so the caller must pass the flag with which the task was read
// or created.
void TLinkmanShow::SetTaskRow(const TTask &task, bool delegated, int row)
{
    writeItem(m_itemGrid->model(), itemRow(row), itemRowOf(task, task.TaskID, delegated ? kDelegation : kTask, task.Status));
}

void TLinkmanShow::SetCalendarRow(const TCalendar &calendar, int row)
{
    writeItem(m_itemGrid->model(), itemRow(row), itemRowOf(calendar, calendar.CalendarID, kCalendar, calendar.Status));
}

// Stores the entry first and touches the contact's next date only if that worked. On failure the
// error is shown and false tells the caller to leave the grid unchanged.
bool TLinkmanShow::saveConnectList(const TConnectList &entry, TDateTime nextDate)
{
    QString error;
    if (!m_data.SaveConnectList(entry, error)) {
        LumaroApplication::messages().info(this, kFailedSave.arg(error));
        return false;
    }
    m_data.SetNextConnectDT(m_linkman.LinkmanID, nextDate);
    // Keeps the local copy in step, so the next log dialog starts from the new date instead of the
    // one SetLinkman brought.
    m_linkman.NextConnectDT = nextDate;
    return true;
}

// Does nothing without a contact or a dialog. If the log page has not been read yet, the row
// appended here is cleared and read again by LoadConnectLists, so the entry is not listed twice.
void TLinkmanShow::NewConnectList()
{
    if (m_linkman.LinkmanID.isEmpty() || !m_dialogs.connectList)
        return;
    TConnectList entry;
    m_data.InitConnectList(m_linkman.LinkmanID, entry);
    TDateTime nextDate = m_linkman.NextConnectDT;
    // The dialog can change both entry and nextDate. The test stops at a cancelled dialog, so
    // nothing is saved then.
    if (!m_dialogs.connectList(entry, nextDate, this) || !saveConnectList(entry, nextDate))
        return;
    AddConnectListRow(entry);
    // The callback is optional; it hands the date to the owner, which can show it without reading
    // the contact again.
    if (OnNextConnectDTChanged)
        OnNextConnectDTChanged(nextDate);
}

// Edits the focused entry. The entry is read again by its hidden id rather than put together from
// the cells, and its row is rewritten after a successful save.
void TLinkmanShow::EditConnectList()
{
    const int row = m_connectGrid->focusedRecord();
    if (row < 0 || m_linkman.LinkmanID.isEmpty() || !m_dialogs.connectList)
        return;
    TConnectList entry;
    m_data.GetConnectList(entry, m_connectGrid->model()->value(row, QStringLiteral("ColConnectListID")).toString());
    TDateTime nextDate = m_linkman.NextConnectDT;
    if (!m_dialogs.connectList(entry, nextDate, this) || !saveConnectList(entry, nextDate))
        return;
    writeConnectRow(row, entry);
    if (OnNextConnectDTChanged)
        OnNextConnectDTChanged(nextDate);
}

void TLinkmanShow::DeleteConnectLists()
{
    // The deletion itself runs through the before-delete hook set in the constructor, which
    // removes the stored entries; with nothing selected the grid is not asked at all.
    if (!m_connectGrid->selectedRecords().isEmpty())
        m_connectGrid->deleteSelected();
}

// Creates an item of the given kind for the contact inside one transaction, then adds its row.
// There are three outcomes: created, cancelled without a message, or failed with the text in
// failure.
void TLinkmanShow::NewItem(JovType kind)
{
    if (m_linkman.LinkmanID.isEmpty())
        return;
    const ItemEditors &editors = itemEditors();
    // The item records hold lists of contacts, so even a single id or name is put into the
    // LineList format that itemRowOf splits again.
    const QString linkmanId = LineList::join({m_linkman.LinkmanID});
    const QString linkmanName = LineList::join({m_linkman.Name});
    // Opens the editor on a new record and stores it; false on cancel.
    auto create = [&](auto &record, const auto &edit, auto save) {
        // Set after the caller's Init call, so the defaults cannot replace the contact, and before
        // the editor opens, so it starts with the contact filled in.
        record.LinkmanID = linkmanId;
        record.LinkmanName = linkmanName;
        // A missing editor counts as a cancel.
        if (!edit || !edit(record, this))
            return false;
        // Handles events still waiting, such as repainting the area the editor covered, before the
        // save occupies the thread.
        QApplication::processEvents();
        QString error;
        // save is a pointer to a member of IDataInterface, which lets this one lambda serve all
        // three record types. A failed save is thrown because returning false already means
        // cancel.
        if (!(m_data.*save)(record, error))
            throw std::runtime_error(error.toStdString());
        return true;
    };
    // Declared outside the transaction because the row is written from the stored record after it
    // has ended.
    TAwait await;
    TTask task;
    TCalendar calendar;
    QString failure;
    const bool created = RunEditInTransaction(m_data, [&] {
        switch (kind) {
        case kAwait:
            m_data.InitAwait(await);
            return create(await, editors.await, &IDataInterface::SaveAwait);
        case kTask:
        case kDelegation:
            // One Init and one editor serve both task kinds; the flag alone makes the new task a
            // delegated one.
            m_data.InitTask(kind == kDelegation, task);
            return create(task, editors.task, &IDataInterface::SaveTask);
        case kCalendar:
            m_data.InitCalendar(calendar);
            return create(calendar, editors.calendar, &IDataInterface::SaveCalendar);
        }
        return false;
    }, failure);
    if (!failure.isEmpty())
        LumaroApplication::messages().info(this, kFailedNew.arg(failure));
    if (!created)
        return;
    // Reached only for a created item, so a cancel or a failure neither reloads reminders nor adds
    // a row.
    postReloadReminders();
    switch (kind) {
    case kAwait:
        SetAwaitRow(await);
        break;
    case kTask:
    case kDelegation:
        SetTaskRow(task, kind == kDelegation);
        break;
    case kCalendar:
        SetCalendarRow(calendar);
        break;
    }
}

// Opens the editor that fits the focused row's kind. The record handed over carries just the id;
// on success it comes back filled and overwrites the same row.
void TLinkmanShow::EditItem()
{
    const int row = m_itemGrid->focusedRecord();
    if (row < 0)
        return;
    GridModel *model = m_itemGrid->model();
    const QString id = model->value(row, QStringLiteral("ColJovID")).toString();
    const int kind = model->value(row, QStringLiteral("ColJovType")).toInt();
    // Each editor reads the item by its id and stores it in its own transaction.
    QString error;
    bool edited = false;
    switch (kind) {
    case kAwait: {
        TAwait await;
        await.AwaitID = id;
        edited = EditAwaitItem(await, error, this);
        if (edited)
            SetAwaitRow(await, row);
        break;
    }
    case kTask:
    case kDelegation: {
        TTask task;
        task.TaskID = id;
        edited = EditTaskItem(task, error, this);
        // The kind comes from the row, so an edited task stays in the group it was in.
        if (edited)
            SetTaskRow(task, kind == kDelegation, row);
        break;
    }
    case kCalendar: {
        TCalendar calendar;
        calendar.CalendarID = id;
        edited = EditCalendarItem(calendar, error, this);
        if (edited)
            SetCalendarRow(calendar, row);
        break;
    }
    default:
        return;
    }
    // A cancelled edit leaves error empty and is passed over silently; a failed one has a text to
    // show.
    if (!edited && !error.isEmpty())
        LumaroApplication::messages().info(this, kFailedEdit.arg(error));
}

// Recycles the selected items one by one through the call for their kind. A failure is reported
// and its row stays, while the remaining rows are still processed.
void TLinkmanShow::DeleteItems()
{
    GridModel *model = m_itemGrid->model();
    QList<int> removed;
    for (const int row : m_itemGrid->selectedRecords()) {
        const QString id = model->value(row, QStringLiteral("ColJovID")).toString();
        // Declared for each row, so the error text of one item cannot turn up in the message for
        // the next.
        QString error;
        bool done = false;
        switch (model->value(row, QStringLiteral("ColJovType")).toInt()) {
        case kAwait:
            done = m_data.RecycleAwait(id);
            break;
        case kTask:
        case kDelegation:
            done = m_data.RecycleTask(id, error);
            break;
        case kCalendar:
            done = m_data.RecycleCalendar(id);
            break;
        }
        if (done)
            removed << row;
        else
            LumaroApplication::messages().error(this, kFailedDelete.arg(error), MessageService::kCaption);
    }
    // Rows are removed together after the loop, because removing them inside it would shift the
    // indexes still to come: with rows 2 and 5 selected, removing 2 first would turn 5 into 4.
    model->deleteRecords(removed);
}

// Picks the file filter, extension and writer for a format and leaves the rest to the export
// dialog, whose result is returned. A format outside 0 to 2 gives false before the table is read.
bool TLinkmanShow::exportGrid(DataGrid *grid, int format)
{
    using Writer = bool (DataGrid::*)(const QString &, QString *) const;
    // The position is the format number used by both export menus, so 1 yields the .html extension
    // and exportToHtml. Reordering the entries would make the menu captions wrong.
    static const std::tuple<const char *, const char *, Writer> kFormats[] = {
        {"Excel文件(*.xlsx)", ".xlsx", &DataGrid::exportToXlsx},
        {"HTML文件(*.html)", ".html", &DataGrid::exportToHtml},
        {"Text文件(*.txt)", ".txt", &DataGrid::exportToText}};
    if (format < 0 || format > 2)
        return false;
    const auto &[filter, extension, write] = kFormats[format];
    // The filter contains Chinese characters and needs UTF-8 decoding; the extension is plain
    // ASCII.
    return m_dialogs.exportGrid(this, *grid, QString::fromUtf8(filter), QString::fromLatin1(extension), write);
}

bool TLinkmanShow::ExportConnectList(int format)
{
    return exportGrid(m_connectGrid, format);
}

bool TLinkmanShow::ExportItems(int format)
{
    return exportGrid(m_itemGrid, format);
}

// Exports all item rows in the grid, not just the selected ones, by handing over their ids instead
// of the cell contents.
void TLinkmanShow::ExportItemsToWord()
{
    // To-do items, work tasks, delegated tasks and calendar items, one id a line.
    QStringList lists[4];
    const GridModel *model = m_itemGrid->model();
    for (int row = 0; row < model->recordCount(); ++row) {
        const int kind = model->value(row, QStringLiteral("ColJovType")).toInt();
        // Relies on the four kinds being consecutive numbers in the order to-do, task, delegation,
        // calendar, so that kAwait lands in list 0 and kCalendar in list 3. A kind added between
        // them would need a larger array and a new argument below.
        if (kind >= kAwait && kind <= kCalendar)
            lists[kind - kAwait] << model->value(row, QStringLiteral("ColJovID")).toString();
    }
    // Separates the ids without a trailing line break; a kind with no rows becomes an empty
    // string.
    const QString line = QStringLiteral("\r\n");
    ExportItemListsToWord(lists[0].join(line), lists[1].join(line), lists[2].join(line), lists[3].join(line), this,
                          m_dialogs.exportPrompts);
}

// Works from a snapshot of the grid model rather than from the stored records, and gives the Word
// and Excel exports below the same content.
TExportJovVisual TLinkmanShow::BuildExportVisual() const
{
    return ExportVisualOf(m_itemGrid->model()->snapshot(), QStringLiteral("ColTitle"));
}

void TLinkmanShow::ExportVisualToWord()
{
    ExportGridToWord(BuildExportVisual(), this, m_dialogs.exportPrompts);
}

void TLinkmanShow::ExportVisualToExcel()
{
    ExportGridToExcel(BuildExportVisual(), this, m_dialogs.exportPrompts);
}
