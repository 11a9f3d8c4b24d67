/*
 * Serves five kinds of item in the same way: an Init call copies the current items into a
 * snapshot, the count and Get calls read that copy by index, Final empties it and Show calls back
 * to the main window. Indexes therefore keep their meaning until the next Init or Final, whatever
 * changes in the data. Every slot asks admit first, and a refused call returns nothing useful.
 * fill and empty keep m_held in step with the shared budget, while succeed and fail record the
 * outcome in m_lastError.
 */
#include "TWidgetDBAccess.h"

#include "DataInterface.h"

#include <QDBusError>
#include <QDBusMessage>

#include <exception>

namespace {

// The item types name their ID field differently, so the caller passes a pointer to it, such as
// &TTask::TaskID; the other fields have the same names in all of them.
template <typename Item>
QList<TComTask> snapshotOf(const QList<Item> &items, QString Item::*id)
{
    QList<TComTask> entries;
    entries.reserve(items.size());
    for (const Item &item : items)
        entries.append({item.*id, item.Title, item.Content, item.BeginDT, item.ProjectName});
    return entries;
}

// Counts QString units, not bytes: the ID "12", the title "Call" and no content make 6.
qint64 textSize(const TComNotepaper &entry)
{
    return entry.ID.size() + entry.Title.size() + entry.Content.size();
}

qint64 textSize(const TComTask &entry)
{
    return entry.ID.size() + entry.Title.size() + entry.Content.size() + entry.ProjectName.size();
}

} // namespace

TWidgetDBAccess::TWidgetDBAccess(IDataInterface &data, ShowGroup showGroup, QObject *parent,
                                 std::shared_ptr<SnapshotBudget> budget)
    : QObject(parent)
    , m_data(data)
    , m_showGroup(std::move(showGroup))
    , m_budget(budget ? std::move(budget) : std::make_shared<SnapshotBudget>())
{
}

// The budget may be shared and outlive this object, so its share is given back here; otherwise
// every departed client would shrink what is left for the rest.
TWidgetDBAccess::~TWidgetDBAccess()
{
    for (const qint64 held : m_held)
        m_budget->used -= held;
}

QString TWidgetDBAccess::indexError(int index)
{
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

// Over the bus the error reply takes the place of the slot's return value and output arguments, so
// callers may return anything after it.
void TWidgetDBAccess::fail(const QString &text, QDBusError::ErrorType type)
{
    m_lastError = text;
    if (calledFromDBus())
        sendErrorReply(type, text);
}

// Direct calls pass unchecked. While no owner is set, calls over the bus are refused, since a
// sender's name is not empty. A refusal leaves m_lastError as it was.
bool TWidgetDBAccess::admit()
{
    if (!calledFromDBus() || message().service() == m_owner)
        return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Access denied"));
    return false;
}

// The share is set to zero once returned, so emptying twice does not lower the budget's count
// twice.
template <typename Entry>
void TWidgetDBAccess::empty(QList<Entry> &snapshot, Snapshot which)
{
    snapshot.clear();
    m_budget->used -= m_held[which];
    m_held[which] = 0;
}

template <typename Entry>
void TWidgetDBAccess::fill(QList<Entry> &snapshot, Snapshot which, const std::function<QList<Entry>()> &read)
{
    // The old content is given back before the new is measured, so a refill is not charged for
    // both. With a limit of 50,000,000 and 49,999,000 used, 2,000 of it by this snapshot,
    // 49,997,000 remain in use: 3,000 new characters just fit, 3,001 do not.
    empty(snapshot, which);
    try {
        // The entries stay in a local list until they pass the limit, so a failed read or an
        // oversized result changes neither the budget nor the snapshot.
        QList<Entry> entries = read();
        qint64 size = 0;
        for (const Entry &entry : std::as_const(entries))
            size += textSize(entry);
        if (m_budget->used + size > m_budget->limit) {
            fail(QStringLiteral("快照的内容超过上限：所有自动化对象的快照合计最多 %1 个字符，请先清空不用的快照")
                     .arg(m_budget->limit),
                 QDBusError::LimitsExceeded);
            return;
        }
        m_budget->used += size;
        m_held[which] = size;
        snapshot = std::move(entries);
        succeed();
    } catch (const std::exception &error) {
        // The exception ends here because it must not pass through Qt's event loop, which runs the
        // slot.
        fail(QString::fromUtf8(error.what()));
    }
}

// With three entries, 2 is the last valid index; 3 and -1 both fail, and an empty snapshot fails
// for every index. On failure the output arguments keep what they had.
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

// Counts as a success even without a callback, in which case nothing is shown.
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
    // The entry type is spelled out because the compiler cannot deduce it from a lambda passed as
    // a std::function.
    fill<TComNotepaper>(m_notePapers, kNotePapers, [this] {
        TDynNotePaper list;
        m_data.GetNotePapers(list);
        QList<TComNotepaper> entries;
        entries.reserve(list.size());
        for (const TNotePaper &paper : std::as_const(list))
            entries.append({paper.NotePaperID, paper.Title, paper.Content});
        return entries;
    });
}

int TWidgetDBAccess::GetNotepaperCount()
{
    if (!admit())
        return 0;
    // Before InitNotePaper, or after a failed one, this is 0 and not an error.
    succeed();
    return int(m_notePapers.size());
}

void TWidgetDBAccess::FinalNotepaper()
{
    if (!admit())
        return;
    succeed();
    empty(m_notePapers, kNotePapers);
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
    fill<TComTask>(m_tasks, kTasks, [this] {
        TDynTask list;
        // InitDelegation makes this same call with true as the third argument; that flag alone
        // separates the two lists.
        m_data.GetTasks(list, QString(), false, 0, 0, false, false);
        return snapshotOf(list, &TTask::TaskID);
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
    empty(m_tasks, kTasks);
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
    fill<TComTask>(m_delegations, kDelegations, [this] {
        TDynTask list;
        m_data.GetTasks(list, QString(), true, 0, 0, false, false);
        return snapshotOf(list, &TTask::TaskID);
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
    empty(m_delegations, kDelegations);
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
    fill<TComTask>(m_calendars, kCalendars, [this] {
        TDynCalendar list;
        m_data.GetCalendars(list, QString(), 0, 0, false, false, true);
        return snapshotOf(list, &TCalendar::CalendarID);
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
    // Each kind has its own slot in m_held, so this returns the calendar's share and leaves the
    // other snapshots alone.
    empty(m_calendars, kCalendars);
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
    fill<TComTask>(m_awaits, kAwaits, [this] {
        TDynAwait list;
        m_data.GetAwaits(list, QString());
        // To-do items use the same entry type as tasks, so GetAwait can go through the same index
        // check.
        return snapshotOf(list, &TAwait::AwaitID);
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
    empty(m_awaits, kAwaits);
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

// Only signals, since deleting the object here would destroy it while its own slot is still
// running. AutomationServer drops it later from the event loop, and the destructor then returns
// whatever the snapshots still hold of the budget.
void TWidgetDBAccess::Release()
{
    if (!admit())
        return;
    succeed();
    Q_EMIT released();
}
