/*
 * Lists overdue reminders in a window that does not block the program and lets the user open,
 * clear or postpone them. ShowTimeOutTask makes the window when there is none and fills it through
 * Refill, which copies each task into a grid record; hidden columns keep the fields the user does
 * not see. The button methods turn records back into tasks with rowTask; clearing and pausing pass
 * them to the data interface and then take the row out of the grid. Closing only hides the window,
 * so the next call can use it again.
 */
#include "TFmTimeOutTask.h"

#include "CodeTexts.h"
#include "DataGrid.h"
#include "DataInterface.h"
#include "DragPanel.h"
#include "LumaroApplication.h"
#include "TFmProgress.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kColKind = QStringLiteral("colInfo");
const QString kColTitle = QStringLiteral("colTitle");
const QString kColJovID = QStringLiteral("JovID");
const QString kColJovType = QStringLiteral("JovType");
const QString kColInterval = QStringLiteral("Interval");
const QString kColTime = QStringLiteral("Time");
const QString kNothing = QStringLiteral("没有可显示的提醒");
constexpr int kDefaultInterval = 5;

// Becomes null by itself when the window is destroyed, for instance along with its owner, and
// ShowTimeOutTask then makes a new one.
QPointer<TFmTimeOutTask> g_window;

IDataInterface *dataIntf()
{
    return LumaroApplication::dataInterface();
}

} // namespace

TFmTimeOutTask::TFmTimeOutTask(QWidget *owner)
    : TFmModal(owner)
    , lvTimeoutTask(new DataGrid)
    , lblInfo(new QLabel(kNothing))
    , btnOpen(new QPushButton(QStringLiteral("打开")))
    , btnClear(new QPushButton(QStringLiteral("清除")))
    , btnClearAll(new QPushButton(QStringLiteral("全部清除")))
    , btnPaus(new QPushButton(QStringLiteral("暂停")))
    , edtRemindInterval(new QSpinBox)
{
    setObjectName(QStringLiteral("FmTimeOutTask"));
    setWindowTitle(QStringLiteral("任务提醒"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(false);

    lvTimeoutTask->setObjectName(QStringLiteral("lvTimeoutTask"));
    GridColumn kind = GridColumn::text(kColKind, QStringLiteral("信息"));
    kind.width = 90;
    kind.sortOrder = GridSortOrder::Ascending;
    GridColumn title = GridColumn::text(kColTitle, QStringLiteral("标题"));
    title.width = 300;
    lvTimeoutTask->model()->setColumns({kind, title, GridColumn::hidden(kColJovID),
                                        GridColumn::hidden(kColJovType, GridColumnKind::Number),
                                        GridColumn::hidden(kColInterval, GridColumnKind::Number),
                                        GridColumn::hidden(kColTime, GridColumnKind::DateTime)});
    lvTimeoutTask->setColumnAutoWidth(true);
    lvTimeoutTask->setGroupByBoxVisible(false);
    lvTimeoutTask->setHeaderGroupingItems(false);
    // Deleting by key would take away only the row, without the ClearTimeOutTask call that the
    // clear buttons make for the task behind it.
    lvTimeoutTask->setDeleteKeyEnabled(false);
    lvTimeoutTask->treeView()->setSelectionMode(QAbstractItemView::SingleSelection);

    edtRemindInterval->setObjectName(QStringLiteral("edtRemindInterval"));
    edtRemindInterval->setRange(1, 9999);
    edtRemindInterval->setValue(kDefaultInterval);
    auto *intervalLabel = new QLabel(QStringLiteral("单击“暂停”按钮在此时间后再次提醒(单位：分钟)"));

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(12, 12, 12, 8);
    rows->addWidget(lblInfo);
    rows->addWidget(lvTimeoutTask, 1);
    auto *intervalRow = new QHBoxLayout;
    intervalRow->addWidget(intervalLabel);
    intervalRow->addWidget(edtRemindInterval);
    intervalRow->addStretch(1);
    rows->addLayout(intervalRow);

    auto *panel = new DragPanel(this);
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(12, 8, 12, 8);
    buttons->addStretch(1);
    for (QPushButton *button : {btnOpen, btnClear, btnClearAll, btnPaus})
        buttons->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(rows, 1);
    layout->addWidget(panel);
    resize(520, 360);

    connect(btnOpen, &QPushButton::clicked, this, &TFmTimeOutTask::btnOpenClick);
    connect(btnClear, &QPushButton::clicked, this, &TFmTimeOutTask::btnClearClick);
    connect(btnClearAll, &QPushButton::clicked, this, &TFmTimeOutTask::btnClearAllClick);
    connect(btnPaus, &QPushButton::clicked, this, &TFmTimeOutTask::btnPausClick);
    connect(lvTimeoutTask, &DataGrid::selectionChanged, this, &TFmTimeOutTask::lvTimeoutTaskSelectItem);
    // A double click follows the state of the open button, and rows that are not records are
    // passed over.
    connect(lvTimeoutTask, &DataGrid::rowDoubleClicked, this, [this](const GridRowRef &row) {
        if (row.kind == GridRowRef::Record && btnOpen->isEnabled())
            btnOpenClick();
    });
    lvTimeoutTaskSelectItem();
}

TFmTimeOutTask::~TFmTimeOutTask() = default;

QString TFmTimeOutTask::kindText(int jovType)
{
    if (jovType == 6)
        return QStringLiteral("生日提醒");
    return GetJovTypeText(jovType);
}

RecordEditHandlers &TFmTimeOutTask::itemOpeners()
{
    // Made on the first call and shared from then on, so handlers can be registered before any
    // window exists.
    static RecordEditHandlers openers;
    return openers;
}

TFmTimeOutTask *TFmTimeOutTask::instance()
{
    return g_window;
}

void TFmTimeOutTask::Refill(bool force)
{
    GridModel *model = lvTimeoutTask->model();
    model->beginUpdate();
    model->clear();
    TDynTimeOutTask tasks;
    IDataInterface *dataInterface = dataIntf();
    // When the data interface is absent or returns false the grid stays empty, since it was
    // cleared first.
    if (dataInterface && dataInterface->GetTimeOutTasks(tasks, force)) {
        for (const TTimeOutTask &task : tasks) {
            const int record = model->appendRecord();
            model->setValue(record, kColKind, kindText(task.JovType));
            model->setValue(record, kColTitle, task.Title);
            model->setValue(record, kColJovID, task.JovID);
            model->setValue(record, kColJovType, int(task.JovType));
            model->setValue(record, kColInterval, task.Interval);
            model->setValue(record, kColTime, task.Time);
        }
        btnClearAll->setEnabled(true);
    }
    model->endUpdate();
    lvTimeoutTaskSelectItem();
    updateInfo();
    // Must follow lvTimeoutTaskSelectItem, which turns this button off without a selection: with 3
    // rows and none selected, opening and pausing stay off but clearing is on, until the next
    // selection change.
    btnClear->setEnabled(model->recordCount() > 0);
}

void TFmTimeOutTask::updateInfo()
{
    const int rows = lvTimeoutTask->model()->recordCount();
    lblInfo->setText(rows > 0 ? QStringLiteral("共有%1条过期事务提醒").arg(rows) : kNothing);
}

int TFmTimeOutTask::selectedRecord() const
{
    const QList<int> records = lvTimeoutTask->selectedRecords();
    return records.isEmpty() ? -1 : records.first();
}

TTimeOutTask TFmTimeOutTask::rowTask(int record) const
{
    TTimeOutTask task;
    const GridModel *model = lvTimeoutTask->model();
    // An index out of range, such as the -1 of selectedRecord, gives a task with an empty JovID,
    // and that is what the methods for the selected row test for.
    if (record < 0 || record >= model->recordCount())
        return task;
    task.JovID = model->value(record, kColJovID).toString();
    task.JovType = qint8(model->value(record, kColJovType).toInt());
    task.Title = model->value(record, kColTitle).toString();
    task.Interval = model->value(record, kColInterval).toInt();
    task.Time = model->value(record, kColTime).toDouble();
    return task;
}

void TFmTimeOutTask::lvTimeoutTaskSelectItem()
{
    const bool selected = selectedRecord() >= 0;
    btnOpen->setEnabled(selected);
    btnClear->setEnabled(selected);
    btnPaus->setEnabled(selected);
    edtRemindInterval->setEnabled(selected);
    // Each new selection starts from 5 minutes again, so a value typed for one row is not carried
    // over to the next.
    if (selected)
        edtRemindInterval->setValue(kDefaultInterval);
}

void TFmTimeOutTask::btnOpenClick()
{
    const TTimeOutTask task = rowTask(selectedRecord());
    if (task.JovID.isEmpty())
        return;
    // The edit operations commit and ask for the reminders to be reloaded themselves.
    if (const RecordEditHandler *open = itemOpeners().find(task.JovType)) {
        QString error;
        (*open)(task.JovID, this, error);
    }
}

void TFmTimeOutTask::btnClearClick()
{
    // "清除" stays enabled while the list has rows, also when none is selected.
    const int record = selectedRecord();
    const TTimeOutTask task = rowTask(record);
    if (task.JovID.isEmpty() || !dataIntf())
        return;
    QString error;
    // The row goes only after the data interface has cleared the task, so a failure leaves it in
    // the list.
    if (!dataIntf()->ClearTimeOutTask(task.JovID, task.JovType, error)) {
        ShowInfo(QStringLiteral("删除失败，下列信息供参考:%1").arg(error));
        return;
    }
    lvTimeoutTask->model()->deleteRecord(record);
    updateInfo();
}

void TFmTimeOutTask::btnClearAllClick()
{
    IDataInterface *dataInterface = dataIntf();
    if (!dataInterface)
        return;
    WaitCursor wait;
    GridModel *model = lvTimeoutTask->model();
    TFmProgress::ShowProgress(0, model->recordCount(), 0, this);
    // Runs from the end because deleting a record moves up the ones after it; the indexes still to
    // come stay valid. If index 2 fails in a list of 5, records 4 and 3 are already gone, 0 to 2
    // remain, and the text above the list counts 3.
    for (int record = model->recordCount() - 1; record >= 0; --record) {
        TFmProgress::StepProgress(1);
        const TTimeOutTask task = rowTask(record);
        QString error;
        if (!dataInterface->ClearTimeOutTask(task.JovID, task.JovType, error)) {
            // Closed before the message so that the progress window does not stay up along with
            // it.
            TFmProgress::CloseProgress();
            updateInfo();
            ShowInfo(QStringLiteral("删除失败，下列信息供参考:%1").arg(error));
            return;
        }
        model->deleteRecord(record);
    }
    TFmProgress::CloseProgress();
    updateInfo();
    hide();
}

void TFmTimeOutTask::btnPausClick()
{
    const int record = selectedRecord();
    const TTimeOutTask task = rowTask(record);
    if (task.JovID.isEmpty() || !dataIntf())
        return;
    // The value is in minutes, as the label beside the box says. The row is dropped without
    // ClearTimeOutTask: the task is put off, not ended.
    dataIntf()->SetTimeOutTaskState(task.JovID, edtRemindInterval->value());
    lvTimeoutTask->model()->deleteRecord(record);
    updateInfo();
}

void TFmTimeOutTask::closeEvent(QCloseEvent *event)
{
    // Ignoring the event stops Qt from going on with the close, so the object behind g_window
    // lives on for the next call.
    hide();
    event->ignore();
}

void ShowTimeOutTask(QWidget *owner, bool force)
{
    // An open list is left as it is, so rows do not change under the user's hands; force makes no
    // difference here.
    if (g_window && g_window->isVisible())
        return;
    if (!g_window)
        g_window = new TFmTimeOutTask(owner);
    g_window->Refill(force);
    // An empty list is shown only when force asks for it.
    if (g_window->lvTimeoutTask->model()->recordCount() > 0 || force)
        g_window->show();
}
