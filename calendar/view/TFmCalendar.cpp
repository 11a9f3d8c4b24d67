/*
 * Hosts the scheduler in a child window and connects it to the stored calendar. Loading fills the
 * scheduler's model with the project's items and, if wanted, holidays; user changes go the other
 * way through the before-post and before-delete hooks into CalendarWriteBack. Because posting to
 * the model normally stores, code that shows data already stored runs inside withoutWriteBack. The
 * view kind is kept in m_kind and announced by viewTypeChanged, while the range of years with
 * holidays is kept so that paging loads more only when needed.
 */
#include "TFmCalendar.h"

#include "CalendarRows.h"
#include "Clock.h"
#include "DataTransaction.h"
#include "GoToDateDialog.h"
#include "HolidayCommands.h"
#include "HolidayPlacement.h"
#include "IViewHost.h"
#include "ItemOperations.h"
#include "LumaroApplication.h"
#include "LunarCalendar.h"
#include "MessageService.h"
#include "PublicFunc.h"
#include "RecurrenceInfo.h"
#include "SchedulerControl.h"
#include "SchedulerEventModel.h"
#include "SysSet.h"
#include "TFmCalendarOptions.h"
#include "TFmExportWord.h"
#include "TFmcxCalendarEdit.h"
#include "WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kSection = QStringLiteral("TFmCalendar");

// The kinds are consecutive numbers, so a range check is enough; it keeps a stray number from the
// stored settings out of the scheduler.
bool validKind(int kind)
{
    return kind >= int(SchedulerViewKind::Day) && kind <= int(SchedulerViewKind::TimeGrid);
}

ItemRowColours currentColours()
{
    if (const TSysSet *settings = LumaroApplication::settings())
        return ItemRowColours::fromSettings(*settings);
    ItemRowColours colours;
    colours.statusColours.fill(QColor(Qt::black));
    return colours;
}

// Shared by all calendar views for as long as the program runs, so a series is reported once and
// not again at each reload.
QSet<QString> &reportedUnreadableSeries()
{
    static QSet<QString> ids;
    return ids;
}

// A text that already carries its lunar part keeps it.
QString withLunar(const QString &text, const QString &lunar)
{
    // The comma is the sign of a lunar part: "5" with "初五" becomes "5,初五", while a text that
    // already has a comma comes back unchanged.
    if (text.contains(QLatin1Char(',')) || lunar.isEmpty())
        return text;
    return text + QLatin1Char(',') + lunar;
}

} // namespace

TFmCalendar::TFmCalendar(IDataInterface &data, QWidget *parent)
    : TFmMDIChildBase(parent)
    , m_data(data)
    , m_scheduler(new SchedulerControl)
    , m_feastGroup(new QGroupBox)
    , m_showFeast(new QCheckBox(QStringLiteral("在日程中显示节日")))
    , m_occurrenceChoice(ExecuteOpenOccurrence)
    , m_colours(currentColours())
{
    setObjectName(QStringLiteral("FmCalendar"));
    setWindowTitle(QStringLiteral("日程"));
    m_scheduler->setObjectName(QStringLiteral("shuCalendar"));
    m_feastGroup->setObjectName(QStringLiteral("grp1"));
    m_showFeast->setObjectName(QStringLiteral("chkShowFeast"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scheduler);

    auto *feastRows = new QVBoxLayout(m_feastGroup);
    feastRows->addWidget(m_showFeast);
    m_scheduler->setControlBoxWidget(m_feastGroup);
    m_scheduler->setNavigatorVisible(true);
    // The month view until the stored kind says otherwise.
    m_scheduler->setViewKind(SchedulerViewKind::Month);
    m_scheduler->goToDate(Clock::today());

    // Must exist before the hooks below are set, since they call it without a check.
    m_writeBack = std::make_unique<CalendarWriteBack>(m_data, *m_scheduler->model(), this);
    m_writeBack->setProjectOfNew([this] { return m_projectId; });
    m_scheduler->model()->setBeforePost([this](SchedulerEvent &event) { return m_writeBack->BeforePost(event); });
    m_scheduler->setBeforeDelete([this](const SchedulerEvent &event) { return m_writeBack->BeforeDelete(event); });
    m_scheduler->setEventEditor([this](SchedulerEvent &event, bool isNew) { return EditEvent(event, isNew); });
    installDrawHooks();
    buildMenus();

    connect(m_scheduler, &SchedulerControl::contextMenuRequested, this,
            [this](const SchedulerHit &hit, const SchedulerEvent &, const QPoint &point) { showContextMenu(hit, point); });
    // While SetViewType is switching, the signal is ignored, because SetViewType updates m_kind
    // and emits viewTypeChanged itself once the date is right too. A change that starts in the
    // scheduler is taken over here.
    connect(m_scheduler, &SchedulerControl::viewKindChanged, this, [this](SchedulerViewKind kind) {
        if (m_switchingTo != 0)
            return;
        m_kind = int(kind);
        Q_EMIT viewTypeChanged(m_kind);
    });
    connect(m_scheduler, &SchedulerControl::navigatorSelectionChanged, this, [this](const QDate &first, const QDate &) {
        if (m_switchingTo != 0)
            return;
        // The work week and week views show the week of the day picked.
        if (m_kind == int(SchedulerViewKind::WorkWeek) || m_kind == int(SchedulerViewKind::Week))
            m_scheduler->goToDate(first);
    });
    connect(m_scheduler, &SchedulerControl::shownDaysChanged, this, &TFmCalendar::shownDaysChanged);
    // clicked comes from the user and not from setChecked, so restoring the box in FormCreate
    // loads nothing. A full load serves both states: it clears the model and adds holidays only if
    // the box is checked.
    connect(m_showFeast, &QCheckBox::clicked, this, [this] { LoadProjectCalendar(); });
}

// The scheduler is a child widget and is deleted by the QWidget destructor, after m_writeBack is
// gone. The hooks that use it are therefore cleared here.
TFmCalendar::~TFmCalendar()
{
    // The model outlives nothing of this view, but its hooks must not run on a half-destroyed one.
    m_scheduler->model()->setBeforePost({});
    m_scheduler->setBeforeDelete({});
    m_scheduler->setEventEditor({});
}

void TFmCalendar::FormCreate()
{
    // Without a stored kind the day view is shown; a stored number outside the known kinds is
    // ignored by SetViewType and the month view stays.
    SetViewType(ReadIniInteger(kSection, QStringLiteral("CalendarView"), 1));
    {
        const QSignalBlocker quiet(m_showFeast);
        m_showFeast->setChecked(ReadIniBool(kSection, QStringLiteral("ShowFeast"), false));
    }
    m_scheduler->setOptions(ReadCalendarOptions(m_scheduler->options()));
}

void TFmCalendar::LoadView()
{
    LoadProjectCalendar();
}

void TFmCalendar::closeEvent(QCloseEvent *event)
{
    // The settings are written before the base class handles the close, so they are kept whatever
    // it does with the event.
    WriteIniInteger(kSection, QStringLiteral("CalendarView"), m_kind);
    WriteIniBool(kSection, QStringLiteral("ShowFeast"), m_showFeast->isChecked());
    WriteCalendarOptions(m_scheduler->options());
    TFmMDIChildBase::closeEvent(event);
}

void TFmCalendar::buildMenus()
{
    auto add = [this](QMenu *menu, const char *name, const QString &caption, auto run) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        // With this as the context object, the connection ends together with the view.
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    m_eventMenu = new QMenu(this);
    m_eventMenu->setObjectName(QStringLiteral("rpmEvent"));
    add(m_eventMenu, "btnEditCalendar", QStringLiteral("打开"), [this] { OpenSelected(); });
    add(m_eventMenu, "btn1", QStringLiteral("删除"), [this] { DeleteSelected(); });
    m_eventMenu->addSeparator();
    add(m_eventMenu, "btnCalendarToTask", QStringLiteral("转为工作任务"), [this] { ConvertSelected(false); });
    add(m_eventMenu, "btnCalendarToDelegation", QStringLiteral("转为委托任务"), [this] { ConvertSelected(true); });

    m_contentMenu = new QMenu(this);
    m_contentMenu->setObjectName(QStringLiteral("rpmScheduler"));
    add(m_contentMenu, "btnNewCalendar", QStringLiteral("新建日程"), [this] { NewEvent(false); });
    add(m_contentMenu, "btnNewCalendarAllDay", QStringLiteral("新建全天日程"), [this] { NewEvent(true); });
    m_contentMenu->addSeparator();
    add(m_contentMenu, "btnToday", QStringLiteral("今日"), [this] { GoToToday(); });
    add(m_contentMenu, "btnGotoDate", QStringLiteral("转到日期"), [this] { GoToDate(); });
    m_contentMenu->addSeparator();
    add(m_contentMenu, "btnCalendarOptions", QStringLiteral("自定义视图"), [this] { CustomizeView(); });
}

void TFmCalendar::showContextMenu(const SchedulerHit &hit, const QPoint &point)
{
    if (hit.onEvent())
        m_eventMenu->popup(point);
    else
        m_contentMenu->popup(point);
}

void TFmCalendar::installDrawHooks()
{
    SchedulerDrawHooks hooks;
    hooks.eventTextColor = [this](const SchedulerEvent &event, bool selected) {
        // state is used as an index into the colour table, so a value outside it has to be caught
        // here; such events, holidays and selected events are drawn in black.
        if (selected || Holidays::IsHoliday(event) || event.state < 0 || event.state >= int(m_colours.statusColours.size()))
            return QColor(Qt::black);
        return m_colours.statusColours[size_t(event.state)];
    };
    hooks.strikeOut = [this](const SchedulerEvent &event, bool) {
        return !Holidays::IsHoliday(event) && event.state == ItemStatus::kComplete && m_colours.strikeCompleted;
    };
    hooks.headerText = [](const QDate &date, const QString &text) {
        const TDateTime day = DateTimeUtils::fromDate(date);
        return withLunar(text, LunarCalendar::GetLunarMonthName(day) + LunarCalendar::GetLunarDayName(day));
    };
    hooks.monthCellText = [](const QDate &date, const QString &text) {
        return withLunar(text, LunarCalendar::GetLunarDayText(DateTimeUtils::fromDate(date)));
    };
    m_scheduler->setDrawHooks(std::move(hooks));
}

void TFmCalendar::ApplySettings()
{
    // The hooks read m_colours when they are called, so the new colours have to be in place before
    // the scheduler gets its hooks again.
    m_colours = currentColours();
    installDrawHooks();
}

// Runs change with the before-post hook detached, so that posts reach the model without being
// stored. Calls must not be nested: the inner one would put the hook back while the outer change
// is still running.
void TFmCalendar::withoutWriteBack(const std::function<void()> &change)
{
    SchedulerEventModel *model = m_scheduler->model();
    model->setBeforePost({});
    // A destructor puts the hook back, so this also happens when change throws.
    struct Reattach
    {
        TFmCalendar *view;
        ~Reattach()
        {
            view->m_scheduler->model()->setBeforePost(
                [v = view](SchedulerEvent &event) { return v->m_writeBack->BeforePost(event); });
        }
    } reattach{this};
    change();
}

// ---- loading -------------------------------------------------------------------

void TFmCalendar::LoadProjectCalendar()
{
    const IViewHost *host = LumaroApplication::viewHost();
    LoadCalendar(host ? host->GetSelectedProjectID() : QString());
}

void TFmCalendar::RefreshCalendar()
{
    LoadProjectCalendar();
}

void TFmCalendar::RefreshData()
{
    RefreshCalendar();
}

void TFmCalendar::SelectedProjectChanged(const QString &projectId)
{
    LoadCalendar(projectId);
}

void TFmCalendar::LoadCalendar(const QString &projectId)
{
    WaitCursor wait;
    // Kept for later: a new item typed into the scheduler is filed under this project, and the
    // Word export reads its items.
    m_projectId = projectId;
    SchedulerEventModel *model = m_scheduler->model();
    TDynCalendar items;
    m_data.GetCalendars(items, projectId, 0, 0, false, true, true);
    // This update spans items and holidays, so the scheduler is told of the finished content and
    // not of the cleared model in between.
    model->beginUpdate();
    withoutWriteBack([&] {
        model->clear();
        for (TCalendar &item : items) {
            std::optional<SchedulerEvent> event = CalendarRows::FromCalendar(item);
            // Items without valid dates or without an id are left out of the view.
            if (event && !event->id.isEmpty())
                model->post(*event);
        }
    });
    // Clearing the model removed the holidays as well. 0 to -1 is an empty range: any last shown
    // year is greater than -1, so shownDaysChanged will place holidays again if that does not
    // happen here.
    m_holidayFirstYear = 0;
    m_holidayLastYear = -1;
    if (m_showFeast->isChecked())
        placeHolidays();
    model->endUpdate();
    countRecords();
    reportUnreadableSeries();
}

void TFmCalendar::reportUnreadableSeries()
{
    const SchedulerEventModel *model = m_scheduler->model();
    QStringList series;
    for (const QString &id : model->unreadableSeries()) {
        const SchedulerEvent *event = model->find(id);
        if (!event || reportedUnreadableSeries().contains(id))
            continue;
        // Marked before the message is shown, so a load that happens meanwhile does not report the
        // same series again.
        reportedUnreadableSeries().insert(id);
        series << QStringLiteral("%1 (%2)").arg(event->caption, event->start.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    }
    if (!series.isEmpty())
        LumaroApplication::messages().info(
            this, QStringLiteral("以下日程的重复规则无法识别，只在开始时间显示一次:\n") + series.join(QLatin1Char('\n')));
}

void TFmCalendar::countRecords()
{
    int count = 0;
    for (const SchedulerEvent &event : m_scheduler->model()->events()) {
        // Holiday rows are decoration of the calendar and do not belong in the record count.
        if (!Holidays::IsHoliday(event))
            ++count;
    }
    SendRecordCount(count);
}

void TFmCalendar::placeHolidays()
{
    const QDate first = m_scheduler->firstShownDate();
    const QDate last = m_scheduler->lastShownDate();
    if (!first.isValid() || !last.isValid())
        return;
    SchedulerEventModel *model = m_scheduler->model();
    TDynFeastDay stored;
    // Read before beginUpdate, so that returning on a failure leaves no update open. The year
    // range stays as it was too, and a later change of the shown days can try again.
    try {
        m_data.GetFeastDays(stored);
    } catch (const std::exception &) {
        // The calendar items are shown without holidays then.
        return;
    }
    model->beginUpdate();
    withoutWriteBack([&] {
        // Ids are gathered first because removing a row changes the list being walked. The old
        // rows have to go, since LoadHolidays only adds.
        QStringList shown;
        for (const SchedulerEvent &event : model->events()) {
            if (Holidays::IsHoliday(event))
                shown << event.id;
        }
        for (const QString &id : std::as_const(shown))
            model->remove(id);
        Holidays::LoadHolidays(*model, stored, first, last);
    });
    // The years count as placed before the model tells the scheduler, whose
    // new layout asks again whether the shown days need holidays.
    m_holidayFirstYear = first.year();
    m_holidayLastYear = last.year();
    model->endUpdate();
}

void TFmCalendar::shownDaysChanged()
{
    if (!m_showFeast->isChecked())
        return;
    const QDate first = m_scheduler->firstShownDate();
    const QDate last = m_scheduler->lastShownDate();
    // If 2024 is placed and the view pages to days reaching into January 2025, 2025 is greater
    // than 2024 and holidays are placed again for the years shown. Paging within the placed years
    // does nothing.
    if (first.isValid() && last.isValid()
        && (first.year() < m_holidayFirstYear || last.year() > m_holidayLastYear))
        placeHolidays();
}

// ---- commands ------------------------------------------------------------------

QDate TFmCalendar::firstSelectedDay() const
{
    const QList<QDate> days = m_scheduler->selectedDays();
    // Falls back to today, so callers get a usable day even when nothing is selected.
    return days.isEmpty() || !days.first().isValid() ? Clock::today() : days.first();
}

// Keeps the project offered to the editor for a new event. When no project is selected or the
// lookup does not return it, the one remembered before stays in use.
void TFmCalendar::rememberNewEventProject()
{
    const IViewHost *host = LumaroApplication::viewHost();
    const QString projectId = host ? host->GetSelectedProjectID() : QString();
    if (projectId.isEmpty())
        return;
    TProject project;
    m_data.GetProject(projectId, project);
    if (project.ProjectID != projectId)
        return;
    m_newProjectId = project.ProjectID;
    m_newProjectName = project.ProjectName;
}

bool TFmCalendar::NewEvent(bool AllDay)
{
    // Has to come first: the scheduler opens the editor through EditEvent, which passes on the
    // project remembered here.
    rememberNewEventProject();
    const bool stored = m_scheduler->newEvent(AllDay);
    countRecords();
    return stored;
}

void TFmCalendar::NewFeast()
{
    // Holidays::NewFeast stores the holiday itself and then places its rows, so the posts must not
    // be written back a second time.
    withoutWriteBack([&] {
        Holidays::NewFeast(m_data, *m_scheduler->model(), m_scheduler->firstShownDate(), m_scheduler->lastShownDate(),
                           this);
    });
}

// The scheduler's editor hook. True lets the scheduler post the edited event; false means that the
// user cancelled or that the change was already dealt with here, as for holidays and whole series.
bool TFmCalendar::EditEvent(SchedulerEvent &event, bool isNew)
{
    if (!isNew && Holidays::IsHoliday(event)) {
        openHoliday(event);
        return false;
    }
    if (isNew || event.type != SchedulerEventType::Occurrence)
        return ExecuteCalendarEventEdit(m_data, event, isNew, false, m_newProjectId, m_newProjectName, this);
    switch (m_occurrenceChoice(event.caption, this)) {
    case OccurrenceQuestion::Choice::Cancel:
        return false;
    case OccurrenceQuestion::Choice::Occurrence:
        return ExecuteCalendarEventEdit(m_data, event, false, true, QString(), QString(), this);
    case OccurrenceQuestion::Choice::Series:
        break;
    }
    // The series is edited and posted here; the scheduler splits nothing off.
    const SchedulerEvent *pattern = m_scheduler->model()->find(event.parentId);
    if (!pattern)
        return false;
    // A copy is edited, so cancelling leaves the model's event alone. The post runs with the
    // before-post hook attached and so goes through CalendarWriteBack.
    SchedulerEvent series = *pattern;
    if (ExecuteCalendarEventEdit(m_data, series, false, false, QString(), QString(), this))
        m_scheduler->model()->post(series);
    return false;
}

void TFmCalendar::openHoliday(const SchedulerEvent &row)
{
    withoutWriteBack([&] {
        Holidays::OpenFeast(m_data, *m_scheduler->model(), row, m_scheduler->firstShownDate(),
                            m_scheduler->lastShownDate(), this);
    });
}

void TFmCalendar::OpenSelected()
{
    const QList<SchedulerEvent> &selected = m_scheduler->selectedEvents();
    if (selected.isEmpty())
        return;
    // Copied because the selection can change while the editor is open and the model is being
    // updated.
    const SchedulerEvent event = selected.first();
    if (Holidays::IsHoliday(event))
        openHoliday(event);
    else
        m_scheduler->openEvent(event);
}

void TFmCalendar::DeleteSelected()
{
    m_scheduler->deleteSelected();
    countRecords();
}

void TFmCalendar::ConvertSelected(bool asDelegation)
{
    const QList<SchedulerEvent> &selected = m_scheduler->selectedEvents();
    if (selected.isEmpty())
        return;
    const SchedulerEvent event = selected.first();
    // Holidays are not calendar items and cannot become tasks.
    if (Holidays::IsHoliday(event))
        return;
    TTask task;
    QString error;
    if (event.type == SchedulerEventType::Occurrence) {
        if (convertOccurrence(event, task, asDelegation, error))
            countRecords();
    } else if (event.id.isEmpty()) {
        return;
    } else if (ConvertCalendarItemToTask(event.id, task, asDelegation, error, this)) {
        // Removed from the model directly and not through the scheduler's delete, whose hook would
        // try to recycle an item already converted.
        m_scheduler->model()->remove(event.id);
        countRecords();
    }
    // An empty error covers both success and a conversion the user gave up, so neither shows a
    // message.
    if (!error.isEmpty())
        LumaroApplication::messages().info(this, QStringLiteral("新增失败，下列信息供参考:%1").arg(error));
}

// Turns one day of a series into a task: the day becomes an exception of the series and an item of
// its own, and that item is converted. All of it is stored in one transaction, and the model is
// changed only afterwards.
bool TFmCalendar::convertOccurrence(const SchedulerEvent &occurrence, TTask &task, bool asDelegation,
                                    QString &error)
{
    QString rule;
    const bool converted = RunEditInTransaction(
        m_data,
        [&] {
            TCalendar series;
            m_data.GetCalendar(series, occurrence.parentId);
            if (series.CalendarID.isEmpty())
                throw std::runtime_error(QStringLiteral("日程不存在").toStdString());
            // The occurrence first becomes an item of its own, which the
            // conversion then turns into the task; its day leaves the series.
            TCalendar fresh;
            m_data.InitCalendar(fresh);
            // Copied before the series is changed below, so the item still has the content that is
            // cleared from the series.
            TCalendar item = CalendarRows::OccurrenceItem(series, fresh.CalendarID);
            // The copy has the times of the series. For a weekly series starting 6 May 2024 at
            // 09:00, the occurrence of 20 May gives the item 20 May 09:00, and the same start
            // becomes the exception.
            item.BeginDT = DateTimeUtils::fromQDateTime(occurrence.start);
            item.EndDT = DateTimeUtils::fromQDateTime(occurrence.finish);
            RecurrenceInfo info = RecurrenceInfo::fromText(QString::fromUtf8(series.RecurrenceInfo));
            info.addException(occurrence.start);
            rule = info.toText();
            series.RecurrenceInfo = rule.toUtf8();
            // The series' rich text stays as stored; its file goes to the item.
            series.FormatContent.clear();
            QString message;
            // The second save is skipped when the first fails, so message holds the text of the
            // call that failed.
            if (!m_data.SaveCalendar(series, message) || !m_data.SaveCalendar(item, message))
                throw std::runtime_error(message.toStdString());
            QString convertError;
            if (ConvertCalendarItemToTask(item.CalendarID, task, asDelegation, convertError, this))
                return true;
            if (!convertError.isEmpty())
                throw std::runtime_error(convertError.toStdString());
            // No error text means the conversion was given up; false reports that without raising
            // an error.
            return false;
        },
        error);
    if (!converted)
        return false;
    if (const SchedulerEvent *shown = m_scheduler->model()->find(occurrence.parentId)) {
        SchedulerEvent pattern = *shown;
        pattern.recurrenceInfo = rule;
        // The series with its new rule is stored already; this post only makes the day disappear
        // from the view.
        withoutWriteBack([&] { m_scheduler->model()->post(pattern); });
    }
    return true;
}

void TFmCalendar::GoToToday()
{
    m_scheduler->goToDate(Clock::today());
}

void TFmCalendar::GoToDate()
{
    QDate date = firstSelectedDay();
    SchedulerViewKind kind = m_scheduler->viewKind();
    if (!ExecuteGoToDate(date, kind, this))
        return;
    // The kind comes first because SetViewType moves to a date of its own; the chosen date then
    // has the last word.
    SetViewType(int(kind));
    m_scheduler->goToDate(date);
}

void TFmCalendar::CustomizeView()
{
    if (!ExecuteCalendarOptions(*m_scheduler, this))
        return;
    if (m_kind == int(SchedulerViewKind::WorkWeek))
        m_scheduler->goToDate(firstSelectedDay());
}

void TFmCalendar::SetViewType(int Kind)
{
    if (Kind == m_kind || !validKind(Kind))
        return;
    m_switchingTo = Kind;
    // Read before the switch, while the selection still belongs to the old view. Leaving the week
    // view goes to today, leaving another view goes to its first selected day.
    const QDate anchor = m_kind == int(SchedulerViewKind::Week) ? Clock::today() : firstSelectedDay();
    m_scheduler->setViewKind(SchedulerViewKind(Kind));
    m_scheduler->goToDate(anchor);
    // Cleared only after both calls, so neither the kind nor the navigator handler reacts to the
    // steps in between. Listeners get one signal, with m_kind already up to date.
    m_switchingTo = 0;
    m_kind = Kind;
    Q_EMIT viewTypeChanged(m_kind);
}

void TFmCalendar::ExportVisibleToWord()
{
    QStringList ids;
    {
        // The block ends the wait cursor before the export begins.
        WaitCursor wait;
        TDynCalendar items;
        const TDateTime start = DateTimeUtils::fromDate(m_scheduler->firstShownDate());
        // The end of the last shown day, so that items later on that day are still within the
        // range.
        const TDateTime end = DateTimeUtils::endOfDay(DateTimeUtils::fromDate(m_scheduler->lastShownDate()));
        m_data.GetCalendars(items, m_projectId, start, end, true, false, true);
        for (const TCalendar &item : std::as_const(items))
            ids << item.CalendarID;
    }
    ExportCalendarsToWord(ids.join(QLatin1Char('\n')), this);
}

void TFmCalendar::PrintPreview()
{
    m_scheduler->printPreview();
}

void TFmCalendar::Print()
{
    m_scheduler->printWithDialog();
}
