#include "TWidgetDBAccess.h"

#include "DataInterface.h"

#include <QDBusError>
#include <QDBusMessage>

#include <exception>

namespace {

template <typename Item>
QList<TComTask> snapshotOf(const QList<Item> &items, QString Item::*id)
{
    QList<TComTask> entries;
    entries.reserve(items.size());
    for (const Item &item : items)
        entries.append({item.*id, item.Title, item.Content, item.BeginDT, item.ProjectName});
    return entries;
}

} // namespace

TWidgetDBAccess::TWidgetDBAccess(IDataInterface &data, ShowGroup showGroup, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_showGroup(std::move(showGroup))
{
}

QString TWidgetDBAccess::indexError(int index)
{
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

void TWidgetDBAccess::fail(const QString &text)
{
    m_lastError = text;
    if (calledFromDBus())
        sendErrorReply(QDBusError::Failed, text);
}

bool TWidgetDBAccess::admit()
{
    if (!calledFromDBus() || message().service() == m_owner)
        return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Access denied"));
    return false;
}

void TWidgetDBAccess::fill(const std::function<void()> &read)
{
    try {
        read();
        succeed();
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
    }
}

QString TWidgetDBAccess::entry(const QList<TComTask> &snapshot, int index, QString &title, QString &content,
                               double &beginDT, QString &projectName)
{
    if (index < 0 || index >= snapshot.size()) {
        fail(indexError(index));
        return QString();
    }
    succeed();
    const TComTask &item = snapshot.at(index);
    title = item.Title;
    content = item.Content;
    beginDT = item.BeginDT;
    projectName = item.ProjectName;
    return item.ID;
}

void TWidgetDBAccess::show(const char *group)
{
    succeed();
    if (m_showGroup)
        m_showGroup(QString::fromLatin1(group));
}

// ---- note papers ------------------------------------------------------------

void TWidgetDBAccess::InitNotePaper()
{
    if (!admit())
        return;
    fill([this] {
        TDynNotePaper list;
        m_data.GetNotePapers(list);
        m_notePapers.clear();
        m_notePapers.reserve(list.size());
        for (const TNotePaper &paper : std::as_const(list))
            m_notePapers.append({paper.NotePaperID, paper.Title, paper.Content});
    });
}

int TWidgetDBAccess::GetNotepaperCount()
{
    if (!admit())
        return 0;
    succeed();
    return int(m_notePapers.size());
}

void TWidgetDBAccess::FinalNotepaper()
{
    if (!admit())
        return;
    succeed();
    m_notePapers.clear();
}

QString TWidgetDBAccess::GetNotepaper(int index, QString &title, QString &content)
{
    if (!admit())
        return QString();
    if (index < 0 || index >= m_notePapers.size()) {
        fail(indexError(index));
        return QString();
    }
    succeed();
    const TComNotepaper &paper = m_notePapers.at(index);
    title = paper.Title;
    content = paper.Content;
    return paper.ID;
}

void TWidgetDBAccess::ShowNotepaper()
{
    if (admit())
        show("nbpInBox");
}

// ---- work and delegated tasks -------------------------------------------------

void TWidgetDBAccess::InitTask()
{
    if (!admit())
        return;
    fill([this] {
        TDynTask list;
        m_data.GetTasks(list, QString(), false, 0, 0, false, false);
        m_tasks = snapshotOf(list, &TTask::TaskID);
    });
}

int TWidgetDBAccess::GetTaskCount()
{
    if (!admit())
        return 0;
    succeed();
    return int(m_tasks.size());
}

void TWidgetDBAccess::FinalTask()
{
    if (!admit())
        return;
    succeed();
    m_tasks.clear();
}

QString TWidgetDBAccess::GetTask(int index, QString &title, QString &content, double &beginDT, QString &projectName)
{
    if (!admit())
        return QString();
    return entry(m_tasks, index, title, content, beginDT, projectName);
}

void TWidgetDBAccess::ShowTask()
{
    if (admit())
        show("nbpTask");
}

void TWidgetDBAccess::InitDelegation()
{
    if (!admit())
        return;
    fill([this] {
        TDynTask list;
        m_data.GetTasks(list, QString(), true, 0, 0, false, false);
        m_delegations = snapshotOf(list, &TTask::TaskID);
    });
}

int TWidgetDBAccess::GetDelegationCount()
{
    if (!admit())
        return 0;
    succeed();
    return int(m_delegations.size());
}

void TWidgetDBAccess::FinalDelegation()
{
    if (!admit())
        return;
    succeed();
    m_delegations.clear();
}

QString TWidgetDBAccess::GetDelegation(int index, QString &title, QString &content, double &beginDT,
                                       QString &projectName)
{
    if (!admit())
        return QString();
    return entry(m_delegations, index, title, content, beginDT, projectName);
}

void TWidgetDBAccess::ShowDelegation()
{
    if (admit())
        show("nbpDelegation");
}

// ---- calendar events ----------------------------------------------------------

void TWidgetDBAccess::InitCalendar()
{
    if (!admit())
        return;
    fill([this] {
        TDynCalendar list;
        m_data.GetCalendars(list, QString(), 0, 0, false, false, true);
        m_calendars = snapshotOf(list, &TCalendar::CalendarID);
    });
}

int TWidgetDBAccess::GetCalendarCount()
{
    if (!admit())
        return 0;
    succeed();
    return int(m_calendars.size());
}

void TWidgetDBAccess::FinalCalendar()
{
    if (!admit())
        return;
    succeed();
    m_calendars.clear();
}

QString TWidgetDBAccess::GetCalendar(int index, QString &title, QString &content, double &beginDT,
                                     QString &projectName)
{
    if (!admit())
        return QString();
    return entry(m_calendars, index, title, content, beginDT, projectName);
}

void TWidgetDBAccess::ShowCalendar()
{
    if (admit())
        show("nbpCalendar");
}

// ---- to-do items ----------------------------------------------------------------

void TWidgetDBAccess::InitAwait()
{
    if (!admit())
        return;
    fill([this] {
        TDynAwait list;
        m_data.GetAwaits(list, QString());
        m_awaits = snapshotOf(list, &TAwait::AwaitID);
    });
}

int TWidgetDBAccess::GetAwaitCount()
{
    if (!admit())
        return 0;
    succeed();
    return int(m_awaits.size());
}

void TWidgetDBAccess::FinalAwait()
{
    if (!admit())
        return;
    succeed();
    m_awaits.clear();
}

QString TWidgetDBAccess::GetAwait(int index, QString &title, QString &content, double &beginDT, QString &projectName)
{
    if (!admit())
        return QString();
    return entry(m_awaits, index, title, content, beginDT, projectName);
}

void TWidgetDBAccess::ShowAwait()
{
    if (admit())
        show("nbpAwait");
}

void TWidgetDBAccess::Release()
{
    if (!admit())
        return;
    succeed();
    Q_EMIT released();
}
