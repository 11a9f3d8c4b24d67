/*
 * Shows the recycled items of the data interface grouped by kind, and restores, edits or
 * permanently deletes them. Fill reads six lists into the grid, and each row carries a hidden kind
 * code and ID; restoring, deleting and editing switch on that code to choose the data call and
 * pass it the ID. Actions hold on to record numbers, so rows leave the grid only after the
 * database work that needs them. A restore is one transaction for the whole selection, while
 * deletion uses one transaction per row.
 */
#include "TFmRecycleBin.h"

#include "CodeTexts.h"
#include "DataGrid.h"
#include "DataInterface.h"
#include "DataTransaction.h"
#include "ItemOperations.h"
#include "TFmProgress.h"
#include "WaitCursor.h"

#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kColJovType = QStringLiteral("ColJovType");
const QString kColID = QStringLiteral("ColID");
const QString kColJovTypeTitle = QStringLiteral("ColJovTypeTitle");
const QString kColTitle = QStringLiteral("ColTitle");

const QString kRestoreFailed = QStringLiteral("还原失败，下列信息供参考:%1");
const QString kDeleteFailed = QStringLiteral("删除失败，下列信息供参考:%1");
const QString kEditFailed = QStringLiteral("修改失败，下列信息供参考:%1");
const QString kDeleteQuestion = QStringLiteral("是否彻底删除选中的%1条信息？删除后将不能还原。");
const QString kClearQuestion = QStringLiteral("是否清空回收站？回收站中的%1条信息将被彻底删除，删除后将不能还原。");

// The kind caption is the grouping column, at level 0. The two hidden columns are never seen, but
// kindOf and idOf read them back, so no action works without them.
QList<GridColumn> recycleColumns()
{
    GridColumn kind = GridColumn::text(kColJovTypeTitle, QStringLiteral("分类"), false);
    kind.customizable = false;
    kind.groupIndex = 0;
    GridColumn title = GridColumn::text(kColTitle, QStringLiteral("标题"));
    title.customizable = false;
    return {GridColumn::hidden(kColJovType, GridColumnKind::Number), GridColumn::hidden(kColID), kind, title};
}

// Carries a refusal out of a RunInTransaction body as an exception, since those bodies return
// nothing. The text comes back to the caller as the result of RunInTransaction.
[[noreturn]] void fail(const QString &error)
{
    throw std::runtime_error(error.toStdString());
}

// The progress window goes also when a step throws.
struct ProgressWindow
{
    ProgressWindow(int max, QWidget *owner) { TFmProgress::ShowProgress(0, max, 0, owner); }
    ~ProgressWindow() { TFmProgress::CloseProgress(); }
    // Copying is barred because a second destructor would close the progress window again.
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;
};

} // namespace

TFmRecycleBin::TFmRecycleBin(IDataInterface &data, QWidget *parent)
    : TFmMDIChildBase(parent)
    , m_data(data)
    , m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("FmRecycleBin"));
    setWindowTitle(QStringLiteral("回收站"));
    m_grid->setObjectName(QStringLiteral("cgrdRecycleBin"));
    m_grid->setColumnAutoWidth(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setHeaderGroupingItems(false);
    m_grid->setHeaderColumnItems(false);
    m_grid->treeView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Deleting for good asks first and names how many items go.
    m_grid->setDeleteKeyEnabled(false);
    model()->setColumns(recycleColumns());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    connect(m_grid, &DataGrid::recordCountChanged, this, &TFmRecycleBin::SendRecordCount);
    connect(m_grid, &DataGrid::deleteKeyPressed, this, &TFmRecycleBin::DeleteSelected);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this](const GridRowRef &row) {
        if (row.kind == GridRowRef::Record)
            btnPropertyClick();
    });
    connect(m_grid, &DataGrid::rowContextMenuRequested, this, [this](const GridRowRef &, const QPoint &pos) {
        // The menu is built anew for each click, so its enabled entries match the selection of
        // that moment. exec returns only when the menu has closed, and the delete keeps used menus
        // from piling up as children of the view.
        QMenu *menu = createRowMenu(this);
        menu->exec(pos);
        delete menu;
    });
}

TFmRecycleBin::~TFmRecycleBin() = default;

GridModel *TFmRecycleBin::model() const
{
    return m_grid->model();
}

// The result is the text the rows are grouped by, so two kinds given the same caption would fall
// into one group.
QString TFmRecycleBin::kindText(int kind)
{
    switch (kind) {
    case JovType::kLinkman:
        return QStringLiteral("人脉");
    case JovType::kNotandum:
        return QStringLiteral("备忘录");
    default:
        // 待办事项, 工作任务, 委托任务, 日程
        return GetJovTypeText(kind);
    }
}

// Reads the code appendRow stored. The record number must be current: Fill and deleteRecords make
// earlier numbers stale.
int TFmRecycleBin::kindOf(int record) const
{
    return model()->value(record, kColJovType).toInt();
}

QString TFmRecycleBin::idOf(int record) const
{
    return model()->value(record, kColID).toString();
}

QString TFmRecycleBin::titleOf(int record) const
{
    return model()->value(record, kColTitle).toString();
}

// The base class does its own refresh first; the rows are then read again from the database.
void TFmRecycleBin::RefreshData()
{
    TFmMDIChildBase::RefreshData();
    Fill();
}

void TFmRecycleBin::appendRow(int kind, const QString &id, const QString &title)
{
    GridModel *grid = model();
    const int record = grid->appendRecord();
    grid->setValue(record, kColJovType, kind);
    grid->setValue(record, kColID, id);
    grid->setValue(record, kColJovTypeTitle, kindText(kind));
    grid->setValue(record, kColTitle, title);
}

// Replaces the grid's contents with a fresh reading. All six lists are loaded before the grid is
// cleared, so the old rows stay in place while the data is being fetched.
void TFmRecycleBin::Fill()
{
    WaitCursor wait;
    TDynAwait awaits;
    m_data.GetRecycledAwaits(awaits);
    TDynTask delegated;
    // The flag splits the tasks in two: the true list is filed as kConsignTask and the false list
    // as kTask. They get separate groups, although restoring, deleting and editing treat both
    // alike.
    m_data.GetRecycledTasks(delegated, true);
    TDynTask tasks;
    m_data.GetRecycledTasks(tasks, false);
    TDynCalendar calendars;
    m_data.GetRecycledCalendars(calendars);
    TDynLinkman linkmen;
    m_data.GetRecycledLinkmans(linkmen);
    TDynNotandum memos;
    m_data.GetRecycledNotandums(memos);

    GridModel *grid = model();
    grid->beginUpdate();
    grid->clear();
    // Room for all rows at once: lists of 2, 1, 3, 0, 4 and 1 items reserve 11.
    grid->reserve(int(awaits.size() + delegated.size() + tasks.size() + calendars.size() + linkmen.size() +
                      memos.size()));
    for (const TAwait &item : std::as_const(awaits))
        appendRow(JovType::kAwait, item.AwaitID, item.Title);
    for (const TTask &item : std::as_const(delegated))
        appendRow(JovType::kConsignTask, item.TaskID, item.Title);
    for (const TTask &item : std::as_const(tasks))
        appendRow(JovType::kTask, item.TaskID, item.Title);
    for (const TCalendar &item : std::as_const(calendars))
        appendRow(JovType::kCalendar, item.CalendarID, item.Title);
    for (const TLinkman &item : std::as_const(linkmen))
        appendRow(JovType::kLinkman, item.LinkmanID, item.DisplayName);
    for (const TNotandum &item : std::as_const(memos))
        appendRow(JovType::kNotandum, item.NotandumID, item.Title);
    grid->endUpdate();
    // The groups come from the rows just added, so expanding them has to wait until the update has
    // ended.
    m_grid->expandAllGroups();
}

// Turns the grid's selection order around, so 1, 4, 6 becomes 6, 4, 1. With the highest number
// first, removing row 6 leaves 4 and 1 pointing at the same rows as before.
QList<int> TFmRecycleBin::selectedLastFirst() const
{
    QList<int> records = m_grid->selectedRecords();
    std::reverse(records.begin(), records.end());
    return records;
}

// Returns false only together with a non-empty error, which Restore relies on when it reports the
// first refusal. The error must be empty on entry, or the fallback text below is not used. It
// opens no transaction itself; Restore provides one around the whole selection.
bool TFmRecycleBin::restoreRow(int record, QString &error)
{
    const QString id = idOf(record);
    bool restored = false;
    switch (kindOf(record)) {
    case JovType::kAwait:
        restored = m_data.RestoreAwait(id);
        break;
    case JovType::kTask:
    case JovType::kConsignTask:
        restored = m_data.RestoreTask(id, error);
        break;
    case JovType::kCalendar:
        restored = m_data.RestoreCalendar(id);
        break;
    case JovType::kLinkman:
        restored = m_data.RestoreLinkman(id, error);
        break;
    case JovType::kNotandum:
        restored = m_data.RestoreNotandum(id);
        break;
    default:
        return true;
    }
    // Some restores tell the reason to the data library's exception handler only.
    if (!restored && error.isEmpty())
        error = QStringLiteral("[%1]不能从回收站中还原").arg(titleOf(record));
    return restored;
}

void TFmRecycleBin::Restore()
{
    const QList<int> records = selectedLastFirst();
    // A selection alone is not enough: without a focused record nothing is restored.
    if (records.isEmpty() || m_grid->focusedRecord() < 0)
        return;
    QString failure;
    {
        WaitCursor wait;
        failure = RunInTransaction(m_data, [this, &records] {
            // A sub-task comes back only after its parent: whatever the order
            // of the selection, the refused rows are tried again as long as a
            // pass brings something back.
            QList<int> pending = records;
            while (!pending.isEmpty()) {
                QList<int> refused;
                QString firstError;
                for (const int record : std::as_const(pending)) {
                    QString error;
                    // A refusal does not end the pass, because a later row may be the parent this
                    // one waits for.
                    if (!restoreRow(record, error)) {
                        refused << record;
                        if (firstError.isEmpty())
                            firstError = error;
                    }
                }
                // Nothing came back in this pass, so another would end the same way; the first
                // reason is thrown and the whole selection fails, rows restored in earlier passes
                // included. Take sub-task 5 selected with its parent 2: the first pass refuses 5
                // and restores 2, so 1 of 2 is refused and the loop goes on with 5 alone. If 5 is
                // refused again, 1 equals 1 and the restore fails.
                if (refused.size() == pending.size())
                    fail(firstError);
                // The list is strictly shorter than before, so the loop ends after at most as many
                // passes as there are rows.
                pending = refused;
            }
        });
        // The rows leave once the restore is committed.
        if (failure.isEmpty())
            model()->deleteRecords(records);
    }
    if (!failure.isEmpty())
        ShowInfo(kRestoreFailed.arg(failure));
}

// Deletes one item in a transaction of its own, so a refusal here leaves the deletions of other
// rows standing. An empty error means success. The row stays in the grid; deleteForGood removes it
// later.
bool TFmRecycleBin::DeleteRow(int record, QString &error)
{
    const int kind = kindOf(record);
    const QString id = idOf(record);
    error = RunInTransaction(m_data, [this, kind, &id] {
        QString reason;
        bool deleted = true;
        switch (kind) {
        case JovType::kAwait:
            deleted = m_data.DeleteAwait(id, reason);
            break;
        case JovType::kTask:
        case JovType::kConsignTask:
            deleted = m_data.DeleteTask(id, reason);
            break;
        case JovType::kCalendar:
            deleted = m_data.DeleteCalendar(id, reason);
            break;
        case JovType::kLinkman:
            deleted = m_data.DeleteLinkman(id, reason);
            break;
        case JovType::kNotandum:
            deleted = m_data.DeleteNotandum(id, reason);
            break;
        default:
            break;
        }
        if (!deleted)
            fail(reason);
    });
    return error.isEmpty();
}

// Asks nothing itself, so callers must have the user's consent first, as DeleteSelected and
// DeleteAll do.
void TFmRecycleBin::deleteForGood(const QList<int> &records)
{
    QList<int> deleted;
    QStringList failures;
    {
        WaitCursor wait;
        ProgressWindow progress(int(records.size()), this);
        // The grid is left alone during the loop, since the entries still to come are record
        // numbers. If the second of three rows is refused, the other two are removed together
        // afterwards and the refused one stays listed.
        for (const int record : records) {
            QString error;
            // A reason shared by several rows is kept once, so the message does not repeat it.
            if (DeleteRow(record, error))
                deleted << record;
            else if (!failures.contains(error))
                failures << error;
            // Refused rows count as steps too, which makes the number of steps equal to the
            // maximum given above.
            TFmProgress::StepProgress(1);
        }
        model()->deleteRecords(deleted);
    }
    // Told outside the block, when the wait cursor and the progress window are already gone.
    if (!failures.isEmpty())
        ShowInfo(kDeleteFailed.arg(failures.join(QLatin1Char('\n'))));
}

void TFmRecycleBin::DeleteSelected()
{
    const QList<int> records = selectedLastFirst();
    // An empty selection returns before the question is asked.
    if (records.isEmpty() || !ShowQuestion(kDeleteQuestion.arg(records.size())))
        return;
    deleteForGood(records);
}

void TFmRecycleBin::DeleteAll()
{
    QList<int> records;
    // Takes every record in the grid whatever is selected, highest number first: three records
    // give 2, 1, 0. The list is not read again, so items recycled since the last Fill are neither
    // counted in the question nor deleted.
    for (int record = model()->recordCount() - 1; record >= 0; --record)
        records << record;
    if (records.isEmpty() || !ShowQuestion(kClearQuestion.arg(records.size())))
        return;
    deleteForGood(records);
}

// Works on the first selected record only, however many are selected. Most editors get an item
// with just its ID set, and the title is taken from that same item once they return.
void TFmRecycleBin::btnPropertyClick()
{
    const QList<int> selected = m_grid->selectedRecords();
    if (selected.isEmpty())
        return;
    const int record = selected.first();
    const QString id = idOf(record);
    QString error;
    QString title;
    bool stored = false;
    switch (kindOf(record)) {
    case JovType::kAwait: {
        TAwait item;
        item.AwaitID = id;
        stored = EditAwaitItem(item, error, this);
        title = item.Title;
        break;
    }
    case JovType::kTask:
    case JovType::kConsignTask: {
        TTask item;
        item.TaskID = id;
        stored = EditTaskItem(item, error, this);
        title = item.Title;
        break;
    }
    case JovType::kCalendar: {
        TCalendar item;
        item.CalendarID = id;
        stored = EditCalendarItem(item, error, this);
        title = item.Title;
        break;
    }
    case JovType::kLinkman: {
        stored = EditLinkmanItem(id, error, this);
        // This editor takes the ID alone and hands no item back, so the stored name is read from
        // the database.
        if (stored) {
            TLinkman item;
            m_data.GetLinkman(item, id);
            title = item.DisplayName;
        }
        break;
    }
    case JovType::kNotandum: {
        TNotandum item;
        item.NotandumID = id;
        stored = EditNotandumItem(item, error, this);
        title = item.Title;
        break;
    }
    default:
        return;
    }
    // Changing the one cell avoids a full Fill and keeps the record numbers and the selection.
    // When nothing was stored and there is no error text, the row stays as it is and no message
    // appears.
    if (stored)
        model()->setValue(record, kColTitle, title);
    else if (!error.isEmpty())
        ShowInfo(kEditFailed.arg(error));
}

// The entries are enabled or disabled once, from the selection at this moment, so the menu should
// be created just before it is shown. It belongs to parent unless the caller deletes it sooner.
QMenu *TFmRecycleBin::createRowMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("rpmMenu"));
    const bool selected = !m_grid->selectedRecords().isEmpty();
    const struct
    {
        const char *name;
        const char *caption;
        void (TFmRecycleBin::*run)();
    } kItems[] = {{"pmiRestore", "还原", &TFmRecycleBin::Restore},
                  {"pmiDelete", "删除", &TFmRecycleBin::DeleteSelected},
                  {nullptr, nullptr, nullptr},
                  {"pmiProperty", "属性", &TFmRecycleBin::btnPropertyClick}};
    for (const auto &item : kItems) {
        // A null name marks the place of a separator; it has no caption or method to use.
        if (!item.name) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(item.caption), this, item.run);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setEnabled(selected);
    }
    return menu;
}

// Each call creates another view. It is filled before it is shown, so it appears with its rows
// already in place.
TFmRecycleBin *OpenRecycleBinView(IDataInterface &data)
{
    auto *view = TFmMDIChildBase::Create<TFmRecycleBin>(data);
    view->Fill();
    view->ShowView();
    return view;
}
