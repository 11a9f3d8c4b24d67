/*
 * Lists memos in a grid, one record per memo, and connects the commands on them to the item
 * editors, the recycle bin and the printer. Every reload ends in Fill, which replaces all rows,
 * while a new or edited memo touches only its own row through WriteNotandumRow. The grid holds the
 * shown values and no memo objects, so a hidden id column is what leads from a row back to the
 * stored memo. The layout is restored once the columns exist and written when a close is accepted.
 */
#include "TFmNotandum.h"

#include "DataGrid.h"
#include "DataInterface.h"
#include "DataTransaction.h"
#include "IniLayoutStore.h"
#include "IViewHost.h"
#include "ItemOperations.h"
#include "LumaroApplication.h"
#include "PublicFunc.h"
#include "TFmItemList.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPointer>
#include <QTreeView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kLayoutSection = QStringLiteral("FmNotandum");
const QString kColNotandumID = QStringLiteral("ColNotandumID");
const QString kColProjectName = QStringLiteral("ColProjectName");
const QString kColTitle = QStringLiteral("ColTitle");
const QString kColContent = QStringLiteral("ColContent");
const QString kColLinkman = QStringLiteral("ColLinkman");

const QString kSaveFailed = QStringLiteral("保存失败，下列信息供参看:%1");

// Turns null by itself when the view is destroyed, so it never points to a closed window.
QPointer<TFmNotandum> g_notandumView;

QList<GridColumn> notandumColumns()
{
    GridColumn project = GridColumn::text(kColProjectName, QStringLiteral("项目"), false);
    // Level 0 makes the project the first grouping, until a stored layout replaces it.
    project.groupIndex = 0;
    GridColumn title = GridColumn::text(kColTitle, QStringLiteral("标题"));
    title.groupable = false;
    title.width = 240;
    GridColumn content = GridColumn::text(kColContent, QStringLiteral("内容"));
    content.groupable = false;
    content.width = 400;
    GridColumn linkman = GridColumn::hidden(kColLinkman);
    return {GridColumn::hidden(kColNotandumID), project, title, content, linkman};
}

} // namespace

TFmNotandum::TFmNotandum(IDataInterface &data, QWidget *parent)
    : TFmMDIChildBase(parent)
    , m_data(data)
    , m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("FmNotandum"));
    setWindowTitle(QStringLiteral("备忘录"));
    m_grid->setObjectName(QStringLiteral("cgrdNotandum"));
    m_grid->setColumnAutoWidth(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setHeaderGroupingItems(false);
    m_grid->treeView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridModel *grid = model();
    grid->setColumns(notandumColumns());
    // The contact column is hidden as a column and reaches the user as the preview of its row.
    grid->setPreviewColumn(kColLinkman);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // The grid asks this hook before it removes a row; a false result keeps the row, so a memo
    // that could not be recycled stays visible.
    m_grid->setBeforeDeleteHook([this](const GridRowRef &row) { return recycleRow(row); });
    connect(m_grid, &DataGrid::recordCountChanged, this, &TFmNotandum::SendRecordCount);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this](const GridRowRef &row) {
        // Group rows can be double-clicked as well, but have no memo to edit.
        if (row.kind == GridRowRef::Record)
            EditMemo();
    });
    connect(m_grid, &DataGrid::rowContextMenuRequested, this, [this](const GridRowRef &, const QPoint &pos) {
        QMenu *menu = createRowMenu(this);
        // exec returns only after the chosen action has run, so the menu can be deleted right
        // behind it.
        menu->exec(pos);
        delete menu;
    });
}

TFmNotandum::~TFmNotandum() = default;

GridModel *TFmNotandum::model() const
{
    return m_grid->model();
}

void TFmNotandum::FormCreate()
{
    TFmMDIChildBase::FormCreate();
    LoadLayout();
}

void TFmNotandum::LoadView()
{
    ReloadForProject();
}

void TFmNotandum::closeEvent(QCloseEvent *event)
{
    TFmMDIChildBase::closeEvent(event);
    // The base class may refuse the close; the layout is written only when the window really goes.
    if (event->isAccepted())
        SaveLayout();
}

void TFmNotandum::LoadLayout()
{
    // After the built-in grouping by project, so that a stored grouping wins.
    m_grid->loadLayout(IniLayoutStore(SettingsFilePath()), kLayoutSection);
    m_grid->expandAllGroups();
}

void TFmNotandum::SaveLayout()
{
    IniLayoutStore store(SettingsFilePath());
    m_grid->saveLayout(store, kLayoutSection);
}

void TFmNotandum::ReloadForProject()
{
    const IViewHost *host = LumaroApplication::viewHost();
    // Without a main window the id is empty, which asks for every memo.
    SelectedProjectChanged(host ? host->GetSelectedProjectID() : QString());
}

void TFmNotandum::RefreshData()
{
    ReloadForProject();
}

void TFmNotandum::SelectedProjectChanged(const QString &projectId)
{
    WaitCursor wait;
    Fill(projectId);
}

void TFmNotandum::Fill(const QString &projectId)
{
    TDynNotandum memos;
    m_data.GetNotandums(memos, projectId);
    GridModel *grid = model();
    // The bracket lets the grid take the whole replacement as one change; the two calls must stay
    // paired.
    grid->beginUpdate();
    grid->clear();
    grid->reserve(int(memos.size()));
    for (const TNotandum &memo : std::as_const(memos))
        WriteNotandumRow(grid, grid->appendRecord(), memo);
    grid->endUpdate();
    // The groups are made anew with the rows, so they are opened again after each fill, once the
    // update has ended.
    m_grid->expandAllGroups();
}

// Fill, NewMemo and EditMemo all write rows here, so a memo looks the same whichever way it
// arrived. Values go by column name, which leaves the column order free to change.
void TFmNotandum::WriteNotandumRow(GridModel *model, int record, const TNotandum &notandum)
{
    model->setValue(record, kColNotandumID, notandum.NotandumID);
    model->setValue(record, kColProjectName, notandum.ProjectName);
    model->setValue(record, kColTitle, notandum.Title);
    model->setValue(record, kColContent, notandum.Content);
    model->setValue(record, kColLinkman, TFmItemList::linkmanLine(notandum.LinkmanName));
}

QString TFmNotandum::notandumIdOf(int record) const
{
    return model()->value(record, kColNotandumID).toString();
}

void TFmNotandum::NewMemo()
{
    const IViewHost *host = LumaroApplication::viewHost();
    TNotandum memo;
    QString error;
    if (!NewNotandumItem(memo, error, this, host ? host->GetSelectedProjectID() : QString())) {
        // A false result with an empty error passes silently; only a failure that gives a reason
        // is told.
        if (!error.isEmpty())
            ShowInfo(kSaveFailed.arg(error));
        return;
    }
    GridModel *grid = model();
    grid->beginUpdate();
    const int record = grid->appendRecord();
    WriteNotandumRow(grid, record, memo);
    grid->endUpdate();
    // Focus moves after endUpdate, when the grid has taken in the new record.
    m_grid->setFocusedRecord(record);
}

void TFmNotandum::EditMemo()
{
    const int record = m_grid->focusedRecord();
    if (record < 0)
        return;
    // Only the id goes in. On success the memo must come back complete, because every column of
    // the row is rewritten from it.
    TNotandum memo;
    memo.NotandumID = notandumIdOf(record);
    QString error;
    if (!EditNotandumItem(memo, error, this)) {
        if (!error.isEmpty())
            ShowInfo(kSaveFailed.arg(error));
        return;
    }
    GridModel *grid = model();
    grid->beginUpdate();
    WriteNotandumRow(grid, record, memo);
    grid->endUpdate();
}

void TFmNotandum::DeleteSelected()
{
    m_grid->deleteSelected();
}

bool TFmNotandum::recycleRow(const GridRowRef &row)
{
    // Group rows carry no memo id and are never removed through this hook.
    if (row.kind != GridRowRef::Record)
        return false;
    const QString id = notandumIdOf(row.record);
    const QString title = model()->value(row.record, kColTitle).toString();
    // An empty result means the memo was recycled. The throw is how the body reports failure: its
    // text comes back as the error, so a memo titled A is told as "[A]不能放入回收站" inside the delete
    // message.
    const QString error = RunInTransaction(m_data, [this, &id, &title] {
        // The data library reports why to its exception handler only.
        if (!m_data.RecycleNotandum(id))
            throw std::runtime_error(QStringLiteral("[%1]不能放入回收站").arg(title).toStdString());
    });
    if (error.isEmpty())
        return true;
    ShowInfo(TFmItemList::kDeleteFailed.arg(error));
    return false;
}

void TFmNotandum::Preview()
{
    m_grid->printPreview(GridPrintSettings());
}

void TFmNotandum::Print()
{
    m_grid->printWithDialog(GridPrintSettings());
}

QMenu *TFmNotandum::createRowMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("rpmNotandum"));
    menu->addAction(QStringLiteral("新建"), this, &TFmNotandum::NewMemo)->setObjectName(QStringLiteral("pmiNew"));
    menu->addAction(QStringLiteral("编辑"), this, &TFmNotandum::EditMemo)->setObjectName(QStringLiteral("pmiEdit"));
    menu->addAction(QStringLiteral("删除"), this, &TFmNotandum::DeleteSelected)
        ->setObjectName(QStringLiteral("pmiDelete"));
    return menu;
}

// All callers share g_notandumView, so a second call reaches the view that is already open.
TFmNotandum *OpenNotandumView(IDataInterface &data)
{
    return TFmMDIChildBase::Open(g_notandumView, data);
}
