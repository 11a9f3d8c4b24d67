/*
 * Connects the reminder list with the navigation links and the three ribbon commands. The view is
 * created by OpenRemindView, and until then, or after it has been closed and destroyed, links and
 * commands do nothing. A clicked link is translated through kLinks into the kind the view shows.
 */
#include "RemindModule.h"

#include "DataInterface.h"
#include "IViewHost.h"
#include "LumaroApplication.h"
#include "ModuleCommand.h"
#include "NavigationPane.h"
#include "RemindClickHandlers.h"
#include "TFmRemind.h"

#include <QAction>

namespace {

const QString kGroup = QStringLiteral("nbpRemind");

struct KindLink
{
    const char *name;
    const char *caption;
    quint8 kind;
};

// The names serve twice: they are registered as links and compared again in linkClicked, so a new
// kind needs just one row here.
const KindLink kLinks[] = {
    {"nbiTimeRemind", "定时提醒", RemindType::kTime},   {"nbiDayRemind", "天天提醒", RemindType::kDay},
    {"nbiWeekRemind", "每周提醒", RemindType::kWeek},   {"nbiMonthRemind", "每月提醒", RemindType::kMonth},
    {"nbiYearRemind", "每年提醒", RemindType::kYear},
};

} // namespace

RemindModule::RemindModule(const ModuleContext &context)
    : RemindModule(context.data, RemindClickHandlers::standard(), context.navigation, context.barOf("dxbRemindEdit"),
                   context.parent)
{
}

RemindModule::RemindModule(IDataInterface &data, RemindClickHandlers &handlers, NavigationPane *navigation,
                           QToolBar *bar, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_handlers(handlers)
    , m_new(addModuleCommand(bar, this, "actRemindNew", QStringLiteral("新建"), "clock"))
    , m_edit(addModuleCommand(bar, this, "actRemindEdit", QStringLiteral("编辑"), "document"))
    , m_delete(addModuleCommand(bar, this, "actRemindDelete", QStringLiteral("删除"), "folder"))
{
    // Without a navigation pane the commands still work; there are simply no links to choose a
    // kind.
    if (navigation) {
        for (const KindLink &link : kLinks)
            navigation->addLink(kGroup, QString::fromLatin1(link.name), QString::fromUtf8(link.caption));
        connect(navigation, &NavigationPane::linkClicked, this, &RemindModule::linkClicked);
    }
    // m_view is a QPointer and turns null when the view is destroyed, so each command tests it
    // when triggered.
    connect(m_new, &QAction::triggered, this, [this] {
        if (m_view)
            m_view->NewRemind();
    });
    connect(m_edit, &QAction::triggered, this, [this] {
        if (m_view)
            m_view->EditSelected();
    });
    connect(m_delete, &QAction::triggered, this, [this] {
        if (m_view)
            m_view->DeleteSelected();
    });
}

void RemindModule::OpenRemindView()
{
    // Read before Open fills m_view: a view that already exists keeps the kind it is showing.
    const bool made = !m_view;
    TFmMDIChildBase::Open(m_view, m_data, m_handlers);
    if (made)
        m_view->ShowKind(RemindType::kTime);
}

bool RemindModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmRemind *>(view) != nullptr;
}

TFmRemind *RemindModule::view() const
{
    return m_view;
}

void RemindModule::linkClicked(const QString &group, const QString &link)
{
    if (group != kGroup || !m_view)
        return;
    // The links choose the kind only while the reminder list is the view shown.
    const IViewHost *host = LumaroApplication::viewHost();
    // Without a host the click is accepted; with one, the reminder list has to be its active view.
    if (host && host->activeView() != m_view)
        return;
    for (const KindLink &kind : kLinks) {
        if (link == QLatin1String(kind.name))
            m_view->ShowKind(kind.kind);
    }
}
