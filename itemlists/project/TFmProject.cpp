/*
 * Shows one project on two pages, its properties and a time line of its items, and lets the user
 * change both. LoadProject fills the fields and drops the old events; the time line is read only
 * once its page is in front. Property edits run from BeginEdit to SaveProjectProperties or
 * settleEdits, with m_editing deciding which fields are open. While m_filling is set, the phase
 * and rate handlers ignore changes made by code. Items on the time line are stored at once through
 * the item editors, apart from the property edits, and their events are then updated one by one.
 */
#include "TFmProject.h"

#include "Clock.h"
#include "DataTransaction.h"
#include "IViewHost.h"
#include "ItemOperations.h"
#include "ItemRowColours.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "ProjectProgress.h"
#include "ProjectTimeLine.h"
#include "ProjectWorkbook.h"
#include "SchedulerControl.h"
#include "SysSet.h"
#include "TAttachEditor.h"
#include "TFmProjectView.h"
#include "TFmSelProjectTimeGridDate.h"
#include "TLinkmanEditor.h"
#include "TimeGridView.h"
#include "WaitCursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Turns null when the view is destroyed, so ProjectView returns null before the first opening and
// after the view has gone.
QPointer<TFmProject> g_projectView;

const QString kSaveFailed = QStringLiteral("保存失败，下列信息供参看:%1");
const QString kAddFailed = QStringLiteral("新增失败，下列信息供参考:%1");
const QString kEditFailed = QStringLiteral("修改失败，下列信息供参考:%1");
const QString kDeleteFailed = QStringLiteral("删除失败，下列信息供参考:%1");

struct MemoInfo
{
    const char *name;
    const char *caption;
    QString TProject::*field;
};

// The position in this table is the index into m_memos. The member pointer lets one table serve
// both directions: LoadProject reads the project's field through it and SaveProjectProperties
// writes it. A new entry also needs a larger m_memos and a new bound in the three loops that count
// to 5.
const MemoInfo kMemos[] = {
    {"mmoAim", "项目目标（明确目标）", &TProject::Aim},
    {"mmoAnalyse", "实现该目标可以得到什么快乐，或减少什么痛苦（项目分析）", &TProject::Analyse},
    {"mmoStanrd", "该项目的量化标准是那些", &TProject::Standard},
    {"mmoAchieve", "如何有效的利用各种资源尽快实现该目标", &TProject::Achieve},
    {"mmoAct", "实现该目标我应该采取那些积极行动", &TProject::Act},
};

// The position in the list is the phase number that is stored, from 0 for the first to 5 for the
// last, as ProjectProgress expects. Reordering the names would change the meaning of stored
// projects. Without settings the list is empty and no phase can be shown.
QStringList phaseNames()
{
    const TSysSet *settings = LumaroApplication::settings();
    if (!settings)
        return {};
    return {settings->ProjectInitiating(), settings->ProjectPlanning(),    settings->ProjectExecuting(),
            settings->ProjectControlling(), settings->ProjectCloseing(), settings->ProjectAccomplished()};
}

// The widget is created without a parent; the layout or page it is added to takes ownership.
template <class Edit>
Edit *named(const char *name)
{
    auto *edit = new Edit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TFmProject::TFmProject(IDataInterface &data, QWidget *parent)
    : TFmMDIChildBase(parent)
    , m_data(data)
    , m_pages(new QTabWidget)
{
    setObjectName(QStringLiteral("FmProject"));
    setWindowTitle(QStringLiteral("项目管理"));
    m_pages->setObjectName(QStringLiteral("pgc1"));
    m_pages->addTab(buildPropertyPage(), QStringLiteral("属性"));

    m_scheduler = new SchedulerControl;
    m_scheduler->setObjectName(QStringLiteral("shuEvent"));
    m_scheduler->setViewKind(SchedulerViewKind::TimeGrid);
    m_scheduler->setNavigatorVisible(false);
    m_scheduler->setEventEditor([this](SchedulerEvent &event, bool isNew) {
        // New items come from the popup, with the kind the user chose.
        return !isNew && OpenEvent(event);
    });
    m_scheduler->setBeforeDelete([this](const SchedulerEvent &event) { return recycleEvent(event); });
    SchedulerDrawHooks hooks;
    // The settings are fetched on each call instead of being captured, so changed colours show at
    // the next drawing.
    hooks.eventTextColor = [this](const SchedulerEvent &event, bool selected) {
        const int status = ProjectTimeLine::statusOf(event);
        const TSysSet *settings = LumaroApplication::settings();
        // To-do items carry -1, and the colour table is indexed directly, so any status outside 0
        // to 5 has to leave here first.
        if (selected || !settings || status < 0 || status > 5)
            return QColor(Qt::black);
        return ItemRowColours::fromSettings(*settings).statusColours[size_t(status)];
    };
    hooks.strikeOut = [](const SchedulerEvent &event, bool selected) {
        const TSysSet *settings = LumaroApplication::settings();
        return !selected && settings && settings->JovTodayULine() && ProjectTimeLine::statusOf(event) == 4;
    };
    m_scheduler->setDrawHooks(hooks);
    connect(m_scheduler, &SchedulerControl::contextMenuRequested, this,
            [this](const SchedulerHit &hit, const SchedulerEvent &, const QPoint &point) {
                QMenu *menu = createEventMenu(hit.onEvent(), this);
                menu->exec(point);
                delete menu;
            });
    auto *open = new QAction(m_scheduler);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // The key works only while the focus is in the scheduler or one of its children, so it does
    // not act on the property page.
    open->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(open, &QAction::triggered, this, [this] {
        const QList<SchedulerEvent> selected = m_scheduler->selectedEvents();
        if (!selected.isEmpty())
            m_scheduler->openEvent(selected.first());
    });
    m_scheduler->addAction(open);

    auto *timePage = new QWidget;
    timePage->setObjectName(QStringLiteral("tsTimeGrid"));
    auto *timeLayout = new QVBoxLayout(timePage);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->addWidget(m_scheduler);
    m_pages->addTab(timePage, QStringLiteral("时间线"));
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Page 1 is the time line. It is read when first shown for a project and not again on
        // later visits; LoadProject resets the flag for the next project.
        if (index != 1 || m_timeLineLoaded || m_projectId.isEmpty())
            return;
        WaitCursor wait;
        LoadTimeLine(m_projectId);
        m_timeLineLoaded = true;
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    // These calls use widgets made by buildPropertyPage, so they must come after the pages are
    // built.
    fillPhases();
    m_attach->SetForeignID(QString());
    UpdateEditState();
    clearFields();
    // The view stays disabled until LoadProject is given a project.
    setEnabled(false);
}

TFmProject::~TFmProject() = default;

// Creates the property editors and stores them in members. The constructor calls it first, because
// filling, clearing and locking the fields all reach through those members.
QWidget *TFmProject::buildPropertyPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsProperty"));
    auto *pageLayout = new QVBoxLayout(page);

    m_progressBox = new QGroupBox(QStringLiteral("把项目的状态设置为完成，那么项目下属的子项目及未完成事务都将会自动设置为完成"));
    auto *grid = new QGridLayout(m_progressBox);
    m_begDate = named<NullableDateEdit>("deBegDate");
    m_begTime = named<NullableTimeEdit>("teBegTime");
    m_intendDate = named<NullableDateEdit>("deIntendDate");
    m_intendTime = named<NullableTimeEdit>("teIntendTime");
    m_completeDate = named<NullableDateEdit>("deCompleteDate");
    m_completeTime = named<NullableTimeEdit>("teCompleteTime");
    m_status = named<QComboBox>("cbbStatus");
    m_percent = named<QSpinBox>("edtComPercent");
    // The bounds match the two ends ProjectProgress reacts to: 0 for the first phase and 100 for
    // completion.
    m_percent->setRange(0, 100);
    m_percent->setSuffix(QStringLiteral("%"));
    // Each line pairs a date editor with the time editor that completes it; together they hold one
    // point in time. The loop fills columns 0 to 2, and the phase and the rate sit beside it in
    // columns 3 and 4.
    const std::pair<const char *, std::pair<QWidget *, QWidget *>> rows[] = {
        {"开始时间：", {m_begDate, m_begTime}},
        {"预计完成时间：", {m_intendDate, m_intendTime}},
        {"完成时间：", {m_completeDate, m_completeTime}},
    };
    int row = 0;
    for (const auto &[caption, editors] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        grid->addWidget(editors.first, row, 1);
        grid->addWidget(editors.second, row, 2);
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("阶段：")), 0, 3);
    grid->addWidget(m_status, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("完成率：")), 1, 3);
    grid->addWidget(m_percent, 1, 4);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 2);
    pageLayout->addWidget(m_progressBox);
    // Both signals also fire when code sets the values, which is why their handlers test m_filling
    // first.
    connect(m_status, &QComboBox::currentIndexChanged, this, &TFmProject::phaseChanged);
    connect(m_percent, &QSpinBox::valueChanged, this, &TFmProject::rateChanged);

    m_propertyPages = new QTabWidget;
    m_propertyPages->setObjectName(QStringLiteral("pgcProperty"));
    auto *analysis = new QWidget;
    auto *analysisLayout = new QVBoxLayout(analysis);
    for (int i = 0; i < 5; ++i) {
        auto *box = new QGroupBox(QString::fromUtf8(kMemos[i].caption));
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(4, 4, 4, 4);
        m_memos[i] = named<QPlainTextEdit>(kMemos[i].name);
        // Leaves room for about three lines of text in the current font, whatever its size.
        m_memos[i]->setMinimumHeight(m_memos[i]->fontMetrics().lineSpacing() * 3);
        boxLayout->addWidget(m_memos[i]);
        analysisLayout->addWidget(box);
    }
    // The five questions scroll on a low screen instead of making the main
    // window taller than the screen.
    auto *analysisScroll = new QScrollArea;
    analysisScroll->setObjectName(QStringLiteral("tsBase"));
    analysisScroll->setFrameShape(QFrame::NoFrame);
    analysisScroll->setWidgetResizable(true);
    analysisScroll->setWidget(analysis);
    m_propertyPages->addTab(analysisScroll, QStringLiteral("分析"));

    m_linkmen = new TLinkmanEditor(&m_data, LumaroApplication::icons());
    m_linkmen->setObjectName(QStringLiteral("LinkmanEditor"));
    auto *contacts = new QWidget;
    contacts->setObjectName(QStringLiteral("tsContact"));
    auto *contactLayout = new QVBoxLayout(contacts);
    contactLayout->addWidget(m_linkmen);
    m_propertyPages->addTab(contacts, QStringLiteral("联系人"));

    m_attach = new TAttachEditor;
    m_attach->setObjectName(QStringLiteral("AttachEditor"));
    m_attach->setDataInterface(&m_data);
    auto *files = new QWidget;
    files->setObjectName(QStringLiteral("tsFiles"));
    auto *fileLayout = new QVBoxLayout(files);
    fileLayout->addWidget(m_attach);
    m_propertyPages->addTab(files, QStringLiteral("附件"));

    // The stretch gives the spare height to the inner pages and keeps the progress box at its
    // natural size.
    pageLayout->addWidget(m_propertyPages, 1);
    return page;
}

void TFmProject::showInfo(const QString &text)
{
    LumaroApplication::messages().info(this, text);
}

// Replaces the phase names and keeps the chosen position. With six names, index 3 stays 3; if the
// new list is empty, it becomes -1, no phase. Clearing and refilling the box changes its index, so
// m_filling is set meanwhile to keep phaseChanged from changing the rate.
void TFmProject::fillPhases()
{
    const int index = m_status->currentIndex();
    const bool filling = m_filling;
    m_filling = true;
    m_status->clear();
    m_status->addItems(phaseNames());
    m_status->setCurrentIndex(index < m_status->count() ? index : -1);
    // Restored to its former value, not simply cleared, so that a call from within another fill
    // does not end that fill's protection.
    m_filling = filling;
}

void TFmProject::ApplySettings()
{
    fillPhases();
}

// ---- showing a project ----------------------------------------------------------------

void TFmProject::LoadView()
{
    // The tree keeps its selection across runs: show it at once.
    if (IViewHost *host = LumaroApplication::viewHost())
        LoadProject(host->GetSelectedProjectID());
}

void TFmProject::SelectedProjectChanged(const QString &projectId)
{
    LoadProject(projectId);
}

void TFmProject::clearFields()
{
    // Without the flag, resetting the rate to 0 in edit mode would count as the user's choice and
    // set the first phase. The flag is cleared at the end whatever it was before, so this must not
    // be called inside another fill; LoadProject calls it before starting its own.
    m_filling = true;
    for (NullableEdit *edit : std::initializer_list<NullableEdit *>{m_begDate, m_begTime, m_intendDate, m_intendTime,
                                                                    m_completeDate, m_completeTime})
        edit->setValue(DateTimeUtils::kNoDate);
    m_status->setCurrentIndex(-1);
    m_percent->setValue(0);
    for (QPlainTextEdit *memo : m_memos)
        memo->clear();
    m_linkmen->SetLinkmanIDs(QString());
    m_linkmen->SetLinkmanNames(QString());
    m_filling = false;
}

// Switches the view to another project. The old events and field values go first, so nothing of
// the previous project remains when the id is empty. The edit mode is left as it is: open edits
// have to be settled through CanChangeProject before the switch, or they are overwritten here.
void TFmProject::LoadProject(const QString &projectId)
{
    WaitCursor wait;
    m_projectId = projectId;
    m_timeLineLoaded = false;
    m_scheduler->model()->clear();
    clearFields();
    // No project selected: the attachment list is emptied along with the fields and the view is
    // disabled.
    if (projectId.isEmpty()) {
        m_attach->SetForeignID(QString());
        m_attach->LoadAttachments();
        setEnabled(false);
        return;
    }
    TProject project;
    m_data.GetProject(projectId, project);
    m_filling = true;
    ShowDateAndTime(m_begDate, m_begTime, project.BeginDT);
    ShowDateAndTime(m_intendDate, m_intendTime, project.IntendDT);
    ShowDateAndTime(m_completeDate, m_completeTime, project.EndDT);
    // A stored phase the list does not have shows as no phase. With six names, 5 selects the last
    // one, while 6 or -1 leaves the box empty.
    m_status->setCurrentIndex(project.Status >= 0 && project.Status < m_status->count() ? project.Status : -1);
    m_percent->setValue(project.CompletePercent);
    for (int i = 0; i < 5; ++i)
        m_memos[i]->setPlainText(project.*kMemos[i].field);
    m_linkmen->SetLinkmanIDs(project.LinkmanID);
    m_linkmen->SetLinkmanNames(project.LinkmanName);
    m_filling = false;
    m_attach->LoadAttachments(projectId);
    // With the time line already in front, the page does not change and its signal does not come,
    // so the events are read here.
    if (m_pages->currentIndex() == 1) {
        LoadTimeLine(projectId);
        m_timeLineLoaded = true;
    }
    setEnabled(true);
}

// ---- editing ---------------------------------------------------------------------------

void TFmProject::BeginEdit()
{
    if (m_projectId.isEmpty()) {
        showInfo(QStringLiteral("请选择你要修改的信息"));
        return;
    }
    // The fields still hold what LoadProject showed; only their locks change.
    m_editing = true;
    UpdateEditState();
}

// Brings the widgets and the main window's commands in line with m_editing, and so must follow
// every change of that flag. Dates, phase and rate are disabled outside edit mode, whereas the
// memos only become read-only, which still lets their text be scrolled and copied.
void TFmProject::UpdateEditState()
{
    for (QWidget *edit : std::initializer_list<QWidget *>{m_begDate, m_begTime, m_intendDate, m_intendTime,
                                                          m_completeDate, m_completeTime, m_status, m_percent})
        edit->setEnabled(m_editing);
    for (QPlainTextEdit *memo : m_memos)
        memo->setReadOnly(!m_editing);
    m_linkmen->SetEditable(m_editing);
    if (IViewHost *host = LumaroApplication::viewHost())
        host->UpdateProjectActions();
}

// Writes the outcome of ProjectProgress back into the editors. Setting the phase or the rate emits
// their signals again, and without m_filling each handler would answer the other's change.
void TFmProject::applyProgress(int phase, int rate, TDateTime completed)
{
    m_filling = true;
    m_status->setCurrentIndex(phase);
    m_percent->setValue(rate);
    // Only an empty completion time is filled in; one the user entered stays, even when the
    // project is completed again.
    if (DateAndTime(m_completeDate, m_completeTime, 0) <= 0 && completed > 0)
        ShowDateAndTime(m_completeDate, m_completeTime, completed);
    m_filling = false;
}

// Lets the rate and the completion time follow a phase the user picked. At 40 % with no completion
// time, phase 5 gives 100 % and the current time, phase 0 gives 0 %, and phase 2 leaves both as
// they are. Outside edit mode, or during a fill, nothing follows.
void TFmProject::phaseChanged(int index)
{
    if (m_filling || !m_editing)
        return;
    ProjectProgress progress{m_status->currentIndex(), m_percent->value(),
                             DateAndTime(m_completeDate, m_completeTime, 0)};
    progress.phaseChosen(index, Clock::nowDateTime());
    applyProgress(progress.phase, progress.rate, progress.completed);
}

// The counterpart of phaseChanged: 100 selects phase 5 and sets a missing completion time to now,
// 0 selects phase 0, and a rate such as 60 keeps the phase.
void TFmProject::rateChanged(int value)
{
    if (m_filling || !m_editing)
        return;
    ProjectProgress progress{m_status->currentIndex(), m_percent->value(),
                             DateAndTime(m_completeDate, m_completeTime, 0)};
    progress.rateChosen(value, Clock::nowDateTime());
    applyProgress(progress.phase, progress.rate, progress.completed);
}

// Reads the stored project, lays the shown fields over it and saves it, all inside one
// transaction. It returns true only when the project was stored. After a failure the edit mode
// stays on, so the entries are kept and saving can be tried again.
bool TFmProject::SaveProjectProperties()
{
    if (m_projectId.isEmpty())
        return false;
    WaitCursor wait;
    const QString error = RunInTransaction(m_data, [this] {
        // The fields this view does not show (level code, order, icon, type,
        // the name the tree edits) stay as stored.
        TProject project;
        m_data.GetProject(m_projectId, project);
        // GetProject returns no result here; an empty id afterwards is the sign that the project
        // is gone. The throw ends the transaction before anything is saved.
        if (project.ProjectID.isEmpty())
            throw std::runtime_error(kSaveFailed.arg(QStringLiteral("项目已不存在")).toStdString());
        project.BeginDT = DateAndTime(m_begDate, m_begTime, 0);
        project.IntendDT = DateAndTime(m_intendDate, m_intendTime, 0);
        project.EndDT = DateAndTime(m_completeDate, m_completeTime, 0);
        project.Status = qint8(m_status->currentIndex()); // -1 (255): no phase
        project.CompletePercent = quint8(m_percent->value());
        for (int i = 0; i < 5; ++i)
            project.*kMemos[i].field = m_memos[i]->toPlainText();
        m_linkmen->GetLinkmanIDs(project.LinkmanID);
        m_linkmen->GetLinkmanNames(project.LinkmanName);
        QString message;
        if (!m_data.SaveProject(project, message))
            throw std::runtime_error(kSaveFailed.arg(message).toStdString());
    });
    // The texts thrown above already carry the save message around the reason, so the error is
    // shown as it comes.
    if (!error.isEmpty()) {
        showInfo(error);
        return false;
    }
    m_editing = false;
    UpdateEditState();
    return true;
}

// Ends the edit mode before the view closes or changes project, and tells whether the caller may
// go on. If the user wants to save, the result is that of the save, so a failed one stops the
// caller and leaves the fields open. If not, the edit mode ends without storing anything.
bool TFmProject::settleEdits()
{
    if (!m_editing)
        return true;
    // Looked up before asking, so that the user is not offered to save a project that no longer
    // exists.
    TProject stored;
    if (!m_projectId.isEmpty())
        m_data.GetProject(m_projectId, stored);
    if (stored.ProjectID.isEmpty()) {
        // The project went (deleted in the tree): nothing is left to save.
        m_editing = false;
        UpdateEditState();
        return true;
    }
    if (LumaroApplication::messages().question(this, QStringLiteral("是否保存正在修改的信息")))
        return SaveProjectProperties();
    m_editing = false;
    UpdateEditState();
    return true;
}

// The edits are settled first; if that fails, the attachment editor is not asked at all.
bool TFmProject::CanChangeProject()
{
    return settleEdits() && m_attach->CanClose();
}

void TFmProject::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open. The base class gets the event only when both the
    // edits and the attachments allow the close.
    if (!settleEdits() || !m_attach->CanClose()) {
        event->ignore();
        return;
    }
    TFmMDIChildBase::closeEvent(event);
}

void TFmProject::DeleteSelectedProject()
{
    // The tree arrives through setProjectTree after construction, so it may still be missing.
    if (!m_tree)
        return;
    // The tree checks for sub-projects, asks and deletes; the edits of a
    // project that went are dropped.
    m_tree->DeleteSelected();
    // The deletion may have been declined or refused, and DeleteSelected gives no answer used
    // here. The stored project is therefore read again, and the edit mode ends only if it is
    // really gone.
    if (m_editing && !m_projectId.isEmpty()) {
        TProject stored;
        m_data.GetProject(m_projectId, stored);
        if (stored.ProjectID.isEmpty()) {
            m_editing = false;
            UpdateEditState();
        }
    }
    // With no node left in the tree there is no project to own attachments, so their list is
    // emptied.
    if (!m_tree->GetSelectedNode()) {
        m_attach->SetForeignID(QString());
        m_attach->LoadAttachments();
    }
}

void TFmProject::ExportProjectsToExcel()
{
    ::ExportProjectsToExcel(m_data, this, m_prompts);
}

// ---- time line -------------------------------------------------------------------------

void TFmProject::LoadTimeLine(const QString &projectId)
{
    // Everything is read and posted between beginUpdate and endUpdate, so the time line takes the
    // whole load as one change. Clearing first makes a repeated load replace the events instead of
    // adding to them.
    SchedulerEventModel *model = m_scheduler->model();
    model->beginUpdate();
    model->clear();
    auto add = [model](const std::optional<SchedulerEvent> &event) {
        // Items without a begin or an end yield no event and are left off the time line.
        if (!event)
            return;
        // The event comes in as const, so post is given a copy of its own.
        SchedulerEvent stored = *event;
        model->post(stored);
    };
    TDynAwait awaits;
    m_data.GetAwaits(awaits, projectId);
    for (const TAwait &await : std::as_const(awaits))
        add(ProjectTimeLine::eventOf(await));
    // The consign flag selects one kind of task per query, so two passes are needed: delegated
    // tasks first, then work tasks.
    for (const bool consign : {true, false}) {
        TDynTask tasks;
        m_data.GetTasks(tasks, projectId, consign, 0, 0, false, true);
        for (const TTask &task : std::as_const(tasks))
            add(ProjectTimeLine::eventOf(task));
    }
    TDynCalendar calendars;
    m_data.GetCalendars(calendars, projectId, 0, 0, false, true, true);
    for (const TCalendar &calendar : std::as_const(calendars))
        add(ProjectTimeLine::eventOf(calendar));
    model->endUpdate();
}

// Updates the time line after an item was stored. The id is passed separately, because an empty
// event carries none and the old entry still has to be found for removal.
bool TFmProject::postItemEvent(const std::optional<SchedulerEvent> &event, const QString &id)
{
    SchedulerEventModel *model = m_scheduler->model();
    if (!event) {
        // Stored without its dates: it has no place on the time line any more.
        model->remove(id);
        return false;
    }
    SchedulerEvent stored = *event;
    return model->post(stored);
}

// Opens the item behind an event in the editor for its kind, handing over only the id. The result
// tells the scheduler whether to post the event itself, not whether the item was stored, and is
// false on every path.
bool TFmProject::OpenEvent(const SchedulerEvent &event)
{
    const QString id = ProjectTimeLine::idOf(event);
    QString error;
    // Two separate facts: an item can be stored and still yield no event, when its dates were
    // removed. In that case postItemEvent gets an empty value and removes the old event.
    bool stored = false;
    std::optional<SchedulerEvent> changed;
    switch (ProjectTimeLine::kindOf(event)) {
    case ProjectTimeLine::Await: {
        TAwait await;
        await.AwaitID = id;
        if ((stored = EditAwaitItem(await, error, this)))
            changed = ProjectTimeLine::eventOf(await);
        break;
    }
    // One editor serves both kinds. The new event takes its kind from the task as it comes back,
    // not from the old event.
    case ProjectTimeLine::Task:
    case ProjectTimeLine::Delegation: {
        TTask task;
        task.TaskID = id;
        if ((stored = EditTaskItem(task, error, this)))
            changed = ProjectTimeLine::eventOf(task);
        break;
    }
    case ProjectTimeLine::Calendar: {
        TCalendar calendar;
        calendar.CalendarID = id;
        if ((stored = EditCalendarItem(calendar, error, this)))
            changed = ProjectTimeLine::eventOf(calendar);
        break;
    }
    // An event without a kind field reads as 0, for example, and has no editor.
    default:
        return false;
    }
    if (!stored) {
        // A false result with no error text passes silently; only a failure with a reason is
        // shown.
        if (!error.isEmpty())
            showInfo(kEditFailed.arg(error));
        return false;
    }
    // The event is rewritten here; the scheduler has nothing left to post.
    postItemEvent(changed, event.id);
    return false;
}

// Runs before the scheduler deletes an event. True lets the event go because its item is in the
// recycle bin; a kind that is not known returns false, so its event stays as well.
bool TFmProject::recycleEvent(const SchedulerEvent &event)
{
    const QString id = ProjectTimeLine::idOf(event);
    QString error;
    bool recycled = false;
    switch (ProjectTimeLine::kindOf(event)) {
    case ProjectTimeLine::Await:
        recycled = m_data.RecycleAwait(id);
        break;
    // Work tasks and delegated tasks are stored alike, so one call recycles both.
    case ProjectTimeLine::Task:
    case ProjectTimeLine::Delegation:
        recycled = m_data.RecycleTask(id, error);
        break;
    case ProjectTimeLine::Calendar:
        recycled = m_data.RecycleCalendar(id);
        break;
    default:
        return false;
    }
    if (!recycled)
        showInfo(kDeleteFailed.arg(error));
    // An item still stored keeps its event.
    return recycled;
}

// Creates an item of the given kind in the shown project. The time range selected in the scheduler
// is passed on as begin and end; a bound that is not valid becomes 0, the value for no date. True
// means the item was stored, whether or not it can be seen on the time line.
bool TFmProject::NewItem(int kind)
{
    const SchedulerRange range = m_scheduler->selectedRange();
    const TDateTime begin = range.start.isValid() ? DateTimeUtils::fromQDateTime(range.start) : 0;
    const TDateTime end = range.finish.isValid() ? DateTimeUtils::fromQDateTime(range.finish) : 0;
    QString error;
    bool stored = false;
    std::optional<SchedulerEvent> event;
    switch (kind) {
    case ProjectTimeLine::Await: {
        TAwait await;
        if ((stored = NewAwaitItem(await, error, this, m_projectId, begin, end)))
            event = ProjectTimeLine::eventOf(await);
        break;
    }
    case ProjectTimeLine::Task:
    case ProjectTimeLine::Delegation: {
        TTask task;
        if ((stored = NewTaskItem(task, error, this, kind == ProjectTimeLine::Delegation, m_projectId, begin, end)))
            event = ProjectTimeLine::eventOf(task);
        break;
    }
    case ProjectTimeLine::Calendar: {
        TCalendar calendar;
        if ((stored = NewCalendarItem(calendar, error, this, m_projectId, begin, end)))
            event = ProjectTimeLine::eventOf(calendar);
        break;
    }
    default:
        return false;
    }
    if (!stored) {
        if (!error.isEmpty())
            showInfo(kAddFailed.arg(error));
        return false;
    }
    // An item stored without both dates is still a success, but there is no event to add.
    if (event) {
        SchedulerEvent added = *event;
        m_scheduler->model()->post(added);
    }
    return true;
}

// Offers the start of the selected range, or today when there is none. The dialog changes date in
// place, and the time line moves only when it returns true.
void TFmProject::GoToDate()
{
    const SchedulerRange range = m_scheduler->selectedRange();
    TDateTime date = range.start.isValid() ? DateTimeUtils::fromQDateTime(range.start) : 0;
    if (date <= 0)
        date = DateTimeUtils::fromDate(Clock::today());
    if (ExecuteSelProjectTimeGridDate(date, this))
        m_scheduler->goToDate(DateTimeUtils::toDate(date));
}

// Builds one of two menus: open and delete over an event, or create and go to a date over free
// time. The caller has to delete the menu after use.
QMenu *TFmProject::createEventMenu(bool onEvent, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    if (onEvent) {
        QAction *open = menu->addAction(QStringLiteral("打开"));
        open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        connect(open, &QAction::triggered, this, [this] {
            // The selection is read when the entry is triggered, not when the menu is built. With
            // several events selected, only the first is opened.
            const QList<SchedulerEvent> selected = m_scheduler->selectedEvents();
            if (!selected.isEmpty())
                m_scheduler->openEvent(selected.first());
        });
        menu->addSeparator();
        QAction *remove = menu->addAction(QStringLiteral("删除"));
        remove->setShortcut(QKeySequence::Delete);
        // Deleting goes through the scheduler, so its before-delete hook, recycleEvent, decides
        // for the item.
        connect(remove, &QAction::triggered, m_scheduler, &SchedulerControl::deleteSelected);
        return menu;
    }
    QMenu *create = menu->addMenu(QStringLiteral("新建"));
    const std::pair<const char *, int> kinds[] = {{"待办事项", ProjectTimeLine::Await},
                                                  {"工作任务", ProjectTimeLine::Task},
                                                  {"委托任务", ProjectTimeLine::Delegation},
                                                  {"日程", ProjectTimeLine::Calendar}};
    for (const auto &[caption, kind] : kinds) {
        // Captured by value, because the entry is triggered long after this loop has ended.
        const int chosen = kind;
        connect(create->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
                [this, chosen] { NewItem(chosen); });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("转到日期")), &QAction::triggered, this, &TFmProject::GoToDate);
    return menu;
}

// All callers share g_projectView, so opening again reaches the existing view instead of making a
// second one.
TFmProject *OpenProjectView(IDataInterface &data)
{
    return TFmMDIChildBase::Open<TFmProject>(g_projectView, data);
}

TFmProject *ProjectView()
{
    return g_projectView;
}
