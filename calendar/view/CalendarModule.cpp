/*
 * Fills the calendar's tool bars with commands and keeps them in step with one calendar view. A
 * command looks up the view when it is triggered and does nothing while there is none. View kinds
 * flow both ways: a command sets the kind on the view, and the view's viewTypeChanged signal
 * checks the matching command. That signal is connected when the view is made, so the view has to
 * be opened through OpenCalendarView.
 */
#include "CalendarModule.h"

#include "ModuleCommand.h"
#include "TFmCalendar.h"

#include <QAction>
#include <QActionGroup>
#include <QToolBar>

#include <functional>

CalendarModule::CalendarModule(IDataInterface &data, const QList<QToolBar *> &bars, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    QToolBar *edit = bars.value(0);
    QToolBar *viewBar = bars.value(1);
    QToolBar *out = bars.value(2);
    QToolBar *print = bars.value(3);
    addCommand(edit, "actCalendarNew", QStringLiteral("新建"), "calendar", [](TFmCalendar *v) { v->NewEvent(false); });
    addCommand(edit, "actCalendarNewAllDay", QStringLiteral("新建全天日程"), "calendar",
               [](TFmCalendar *v) { v->NewEvent(true); });
    addCommand(edit, "actCalendarNewFeast", QStringLiteral("新建节日"), "gift", &TFmCalendar::NewFeast);
    addCommand(edit, "actCalendarRefresh", QStringLiteral("刷新"), "leaf", &TFmCalendar::RefreshCalendar);

    // The order gives the numbers: the first entry becomes kind 1 and the last kind 5, the values
    // SetViewType and SyncCalendarViewActions work with. Moving an entry would make its command
    // open another view.
    static const std::pair<const char *, const char *> kKinds[] = {
        {"actCalendarViewDay", "天"},   {"actCalendarViewWorkWeek", "工作周"}, {"actCalendarViewWeek", "周"},
        {"actCalendarViewMonth", "月"}, {"actCalendarViewTimeGrid", "时间线"}};
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    int kind = 1;
    for (const auto &[name, caption] : kKinds) {
        QAction *action = addCommand(viewBar, name, QString::fromUtf8(caption), "calendar",
                                     [kind](TFmCalendar *v) { v->SetViewType(kind); });
        action->setCheckable(true);
        group->addAction(action);
        m_kinds << action;
        ++kind;
    }
    addCommand(out, "actCalendarExportWordAll", QStringLiteral("Word(所有信息)"), "document",
               &TFmCalendar::ExportVisibleToWord);
    addCommand(print, "actCalendarPreview", QStringLiteral("预览"), "document", &TFmCalendar::PrintPreview);
    addCommand(print, "actCalendarPrint", QStringLiteral("打印"), "document", &TFmCalendar::Print);
}

template <class F>
QAction *CalendarModule::addCommand(QToolBar *bar, const char *name, const QString &caption, const char *icon, F call)
{
    QAction *action = addModuleCommand(bar, this, name, caption, icon);
    // call is a lambda or a pointer to a member function; std::invoke takes both. m_view is read
    // at the click, so the command also reaches a view opened again later.
    connect(action, &QAction::triggered, this, [this, call] {
        if (m_view)
            std::invoke(call, m_view.data());
    });
    m_commands << action;
    return action;
}

void CalendarModule::OpenCalendarView()
{
    // Noted before Open fills m_view: connecting again for a view already open would run the sync
    // twice for each change.
    const bool made = !m_view;
    TFmMDIChildBase::Open(m_view, m_data);
    if (made)
        connect(m_view, &TFmCalendar::viewTypeChanged, this, &CalendarModule::SyncCalendarViewActions);
    SyncCalendarViewActions(m_view->viewType());
}

bool CalendarModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmCalendar *>(view) != nullptr;
}

TFmCalendar *CalendarModule::view() const
{
    return m_view;
}

QAction *CalendarModule::command(const QString &name) const
{
    for (QAction *action : m_commands) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void CalendarModule::SyncCalendarViewActions(int kind)
{
    // Kind 3 checks m_kinds[2]. setChecked emits no triggered signal, so this does not call back
    // into the view.
    for (int i = 0; i < m_kinds.size(); ++i)
        m_kinds[i]->setChecked(i + 1 == kind);
}

QList<std::pair<NewItemKind, NewItemRoute>> CalendarModule::newItemRoutes() const
{
    // The cast result is used directly, so the route may only be run on a view that owns has
    // accepted.
    return {{NewItemKind::Calendar, {&CalendarModule::owns, [](TFmMDIChildBase *view, TNotePaper &) {
                                         return qobject_cast<TFmCalendar *>(view)->NewEvent(false);
                                     }}}};
}
