/*
 * Runs one pass at a time between the device and the account: contacts, or tasks with calendar
 * items, down or up. run() checks the connection, deploys the device library, carries out the pass
 * and turns what was thrown into an outcome and a message. Device calls go through onDevice(),
 * which works on a second thread while a local event loop keeps this one responsive and lets
 * cancel() come in. A download parses its replies in full before a single transaction applies
 * them, while an upload stores each map row in a transaction of its own, so items sent before a
 * stop stay mapped.
 */
#include "WindowsMobileSync.h"

#include "Clock.h"
#include "DeviceLink.h"
#include "RtfFile.h"
#include "TempFiles.h"
#include "WMOutLookContact.h"
#include "WMRecordCodec.h"
#include "WindowsMobileSyncLogic.h"

#include <QEventLoop>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The group for new contacts whose categories match no group here. The id is saved with the
// contacts, so a changed value would part later contacts from earlier ones.
const QString WindowsMobileSync::kFixedLinkmanTypeId = QStringLiteral("{D8A5AAE3-1594-4DF2-84F5-0A92DBFDF3C6}");
const QString WindowsMobileSync::kFixedLinkmanTypeName = QStringLiteral("手机同步人脉");
// The same fallback for new tasks and calendar items, used by fileUnderProject().
const QString WindowsMobileSync::kFixedProjectId = QStringLiteral("{559F42D6-665C-4298-A39F-AC6A084153BF}");
const QString WindowsMobileSync::kFixedProjectName = QStringLiteral("手机同步项目");

namespace {

// Ends a run: the device or the account failed us.
class SyncFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Ends a run the user stopped.
class SyncCancelled : public std::exception
{
};

const QString kNoDevice = QStringLiteral("手机未连接");
// Shown for every failure other than a missing device or a stop by the user; the texts of the
// exceptions do not reach the message.
const QString kDeviceError = QStringLiteral("获得手机信息出错，请确认手机接入是否正确");
const QString kCancelled = QStringLiteral("同步已取消");

QString deviceText(const DeviceTextResult &result)
{
    // An exception rather than an empty text, so that a lost reply cannot be taken for a device
    // without items.
    if (result.status != DeviceTextResult::Status::Ok)
        throw SyncFailure("the device gave no reply");
    return result.text;
}

// The note of a downloaded item, as the rich-text file the data library loads.
QString bodyFile(const QString &body)
{
    QString error;
    const QString path = TempFiles::createUnique(QStringLiteral(".rtf"), &error);
    QTextDocument document;
    document.setPlainText(body);
    // An empty path means no file could be made, and save() is then not tried. The file is left in
    // place, since its path is handed on in FormatContent.
    if (path.isEmpty() || !RtfFile::save(document, path, error))
        throw SyncFailure("the note cannot be written");
    return path;
}

// The note comes down only when the device's text differs from the one here:
// the same text keeps its formatting.
template <typename Item>
void takeBody(Item &item, const QString &body, bool isNew)
{
    // A new item gets a note file in any case, even for an empty text.
    if (!isNew && item.Content == body)
        return;
    item.Content = body;
    item.FormatContent = bodyFile(body);
}

QStringList categoryParts(const QString &categories)
{
    QStringList parts;
    // Blank parts are dropped and the others trimmed: "A, ,B " gives "A" and "B".
    for (const QString &part : categories.split(QLatin1Char(','))) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    return parts;
}

void saved(bool ok)
{
    // Thrown inside inOneTransaction(), this undoes the whole download and not just the refused
    // item.
    if (!ok)
        throw SyncFailure("the account refused an item");
}

// What the upload sends as complete: done, or put aside for good.
bool goesUpComplete(qint8 status)
{
    return status == ItemStatus::kComplete || status == ItemStatus::kSuspended;
}

// An item complete on the device is complete here; one that is not is in
// progress, its percentage moved off the two ends. The device knows only
// complete or not, so an item already here whose flag is what the upload
// sent keeps its own status and percentage.
template <typename Item>
void setCompletion(Item &item, bool complete, bool isNew)
{
    // A suspended item went up as complete; when it comes back complete nothing has changed and it
    // stays suspended. If the mark was taken off on the device, the flags differ and the item
    // becomes in progress.
    if (!isNew && complete == goesUpComplete(item.Status))
        return;
    if (complete) {
        item.Status = ItemStatus::kComplete;
        item.CompletePercent = 100;
        return;
    }
    item.Status = ItemStatus::kInProgress;
    // 100 becomes 99 and 0 becomes 1, as those ends stand for done and not begun; 40 stays 40.
    if (item.CompletePercent == 100)
        item.CompletePercent = 99;
    else if (item.CompletePercent == 0)
        item.CompletePercent = 1;
}

// Runs store in one transaction of the account: committed whole, or rolled
// back when anything in it throws.
void inOneTransaction(IDataInterface &dm, const std::function<void()> &store)
{
    // Outside the try block: if the transaction cannot be opened, there is nothing to roll back.
    dm.BeginTrans();
    try {
        store();
        dm.CommitTrans();
    } catch (...) {
        // A failed commit lands here too and may already have closed the transaction, hence the
        // test.
        if (dm.InTransaction()) {
            try {
                // An error of the rollback itself is swallowed, so the caller gets the exception
                // that started it.
                dm.RollbackTrans();
            } catch (const std::exception &) {
            }
        }
        throw;
    }
}

} // namespace

WindowsMobileSync::WindowsMobileSync(IDataInterface &dm, DeviceLink &link)
    : m_dm(dm)
    , m_link(link)
{
}

WindowsMobileSync::Outcome WindowsMobileSync::downloadContacts()
{
    return run(Pass::DownloadContacts);
}

WindowsMobileSync::Outcome WindowsMobileSync::uploadContacts()
{
    return run(Pass::UploadContacts);
}

WindowsMobileSync::Outcome WindowsMobileSync::downloadTasks()
{
    return run(Pass::DownloadTasks);
}

WindowsMobileSync::Outcome WindowsMobileSync::uploadTasks()
{
    return run(Pass::UploadTasks);
}

void WindowsMobileSync::cancel()
{
    // The flag is set before the abort, so when the broken-off call returns, onDevice() sees a
    // stop by the user and not a device failure. Between two device calls the stop takes effect at
    // the next one. run() clears the flag, so a cancel before a run has no effect on it.
    m_cancelled = true;
    m_link.abort();
}

// Runs the call on a worker thread and waits in a local event loop, so timers and a cancel still
// get through. A result or exception is carried back and handed out on the calling thread. The
// call must return a value, since std::optional cannot hold void, and it must not touch objects
// tied to the calling thread.
template <typename Call>
auto WindowsMobileSync::onDevice(Call call) -> decltype(call())
{
    using Result = decltype(call());
    if (m_cancelled)
        throw SyncCancelled();
    std::optional<Result> result;
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            result = call();
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is kept and
            // thrown again after the wait.
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued from the worker: the loop quits even when the call ended before it started.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer limit;
    limit.setSingleShot(true);
    // The limit only aborts the link; the loop still waits for the worker to finish. An expired
    // call therefore ends through whatever the aborted link makes it return or throw.
    QObject::connect(&limit, &QTimer::timeout, &loop, [this] { m_link.abort(); });
    QTimer busy;
    busy.setSingleShot(true);
    bool shownBusy = false;
    QObject::connect(&busy, &QTimer::timeout, &loop, [&] {
        // Remembered so that the waiting notice is taken back only if it was shown; a call that
        // ends before m_busyAfterMs shows none.
        shownBusy = true;
        if (m_waiting)
            m_waiting(true);
    });
    worker->start();
    limit.start(m_callLimitMs);
    busy.start(m_busyAfterMs);
    loop.exec();
    // finished is emitted while the thread is still winding down. Waiting here comes before result
    // and failure are read and before the QThread is destroyed, which must not happen while it
    // runs.
    worker->wait();
    if (shownBusy && m_waiting)
        m_waiting(false);
    // Tested ahead of the failure, because aborting the link may make the call throw, and the
    // user's stop has to win over that error.
    if (m_cancelled)
        throw SyncCancelled();
    if (failure)
        std::rethrow_exception(failure);
    if (!result)
        throw SyncFailure("the device call ended without a result");
    return std::move(*result);
}

WindowsMobileSync::Outcome WindowsMobileSync::run(Pass pass)
{
    // Counters, message and stop flag belong to one run; leftovers would be added to the next
    // summary or cancel it at once.
    m_summary = Summary();
    m_message.clear();
    m_cancelled = false;
    try {
        if (!onDevice([this] { return WindowsMobileSyncLogic::IsDeviceConnected(m_link); })) {
            m_message = kNoDevice;
            return Outcome::NoDevice;
        }
        onDevice([this] {
            return m_library.isEmpty() ? WindowsMobileSyncLogic::DeployDeviceLibrary(m_link)
                                       : WindowsMobileSyncLogic::DeployDeviceLibrary(m_link, m_library);
        });
        step(0, 1);
        switch (pass) {
        case Pass::DownloadContacts: {
            TDynWMContact contacts;
            // The device object is made inside the call, so it is built and used on the worker
            // thread. A reply that does not parse throws before the transaction opens, with no
            // contact changed.
            const QString reply = deviceText(onDevice([this] { return WMOutLookContact(m_link).GetContact(); }));
            if (!WMRecordCodec::ParseWMContacts(reply, contacts))
                throw SyncFailure("malformed contact reply");
            inOneTransaction(m_dm, [&] { applyContacts(contacts); });
            break;
        }
        case Pass::DownloadTasks: {
            TDynWMTask tasks;
            const QString taskReply = deviceText(onDevice([this] { return WMOutLookContact(m_link).GetTask(); }));
            if (!WMRecordCodec::ParseWMTasks(taskReply, tasks))
                throw SyncFailure("malformed task reply");
            // Half way: the tasks are read but not yet stored. Both replies are fetched and parsed
            // before the transaction, so losing the device during the calendar call leaves the
            // tasks unapplied as well.
            step(1, 2);
            TDynWMAppointment items;
            const QString calendarReply =
                deviceText(onDevice([this] { return WMOutLookContact(m_link).GetAppointment(); }));
            if (!WMRecordCodec::ParseWMAppointments(calendarReply, items))
                throw SyncFailure("malformed calendar reply");
            // One transaction covers both lists: a refused calendar item takes the tasks back too.
            inOneTransaction(m_dm, [&] {
                applyTasks(tasks);
                applyCalendars(items);
            });
            break;
        }
        case Pass::UploadContacts:
            passUploadContacts();
            break;
        case Pass::UploadTasks:
            passUploadItems();
            break;
        }
    } catch (const SyncCancelled &) {
        // This handler has to stand before the general one, as SyncCancelled is a std::exception
        // as well and would otherwise be reported as a device error.
        m_message = kCancelled;
        return Outcome::Cancelled;
    } catch (const std::exception &) {
        m_message = kDeviceError;
        return Outcome::Failed;
    }
    m_message = summaryText(pass);
    return Outcome::Done;
}

void WindowsMobileSync::step(int index, int count)
{
    // The division is whole-numbered: step 1 of 3 gives 33. Callers count from 0, so the value
    // stays below 100; the end of a run shows in its outcome. A count of 0 reports nothing and
    // avoids dividing by it.
    if (m_progress && count > 0)
        m_progress(100 * index / count);
}

void WindowsMobileSync::applyContacts(const TDynWMContact &contacts)
{
    m_dm.EnsureWMLinkmanType();
    for (const TWMContact &wm : contacts) {
        TLinkman linkman;
        bool isNew = false;
        // A contact for which this returns false is passed over: it is neither counted nor saved.
        if (!m_dm.GetWMLinkman(linkman, wm.Oid, m_recreate, isNew))
            continue;
        isNew ? ++m_summary.newContacts : ++m_summary.updatedContacts;
        // A contact already here stays in the groups it has.
        if (isNew) {
            QStringList ids;
            QStringList names;
            for (const QString &part : categoryParts(wm.Categories)) {
                TLinkmanType type;
                // Ids and names grow together, one line each, so line n of one belongs to line n
                // of the other. "Friends,Work" gives two lines in both; a category without a
                // matching group adds none, and with no match at all the fixed group is used.
                if (m_dm.GetWMLinkmanType(type, part)) {
                    ids << type.TypeID + QStringLiteral("\r\n");
                    names << type.TypeName + QStringLiteral("\r\n");
                }
            }
            linkman.TypeID = ids.isEmpty() ? kFixedLinkmanTypeId : ids.join(QString());
            linkman.TypeName = names.isEmpty() ? kFixedLinkmanTypeName : names.join(QString());
        }
        // ApplyWMContact() writes the device's note into Content. The old text is put back so that
        // takeBody() can still see a difference; otherwise the two would look equal and a changed
        // note would get no new note file.
        const QString content = linkman.Content;
        WMRecordCodec::ApplyWMContact(wm, linkman, isNew);
        linkman.Content = content;
        takeBody(linkman, wm.Body, isNew);
        QString error;
        saved(m_dm.SaveLinkman(linkman, error));
    }
}

// Serves tasks and calendar items alike. Only the first category counts, as an item has one
// project: "A,B" looks for A and, when there is no such project, leaves the item in the fixed one.
template <typename Item>
static void fileUnderProject(IDataInterface &dm, Item &item, const QString &categories, bool isNew)
{
    // An item already here stays in the project it has.
    if (!isNew)
        return;
    item.ProjectID = WindowsMobileSync::kFixedProjectId;
    item.ProjectName = WindowsMobileSync::kFixedProjectName;
    const QStringList parts = categoryParts(categories);
    if (parts.isEmpty())
        return;
    TProject project;
    if (dm.GetWMProject(project, parts.first())) {
        item.ProjectID = project.ProjectID;
        item.ProjectName = project.ProjectName;
    }
}

void WindowsMobileSync::applyTasks(const TDynWMTask &tasks)
{
    m_dm.EnsureWMProject();
    for (const TWMTask &wm : tasks) {
        TTask task;
        bool isNew = false;
        if (!m_dm.GetWMTask(task, wm.Oid, m_recreate, isNew))
            continue;
        isNew ? ++m_summary.newTasks : ++m_summary.updatedTasks;
        fileUnderProject(m_dm, task, wm.category, isNew);
        task.Title = wm.subject;
        WMRecordCodec::takeDeviceDate(wm.startdate, task.BeginDT);
        // The upload sends the end as the due date, and the begin for a task
        // without end: a due date on the begin comes back as no end.
        const bool dueIsTheBeginSent = !isNew && task.EndDT <= 0 && wm.duedate == wm.startdate;
        // Begin 5 June without an end goes up as 5 June twice and comes back that way, so the end
        // stays unset. If the due date was moved to 7 June on the device, the two differ and 7
        // June becomes the end. Both dates were rounded alike, so they can be compared exactly.
        if (!dueIsTheBeginSent)
            WMRecordCodec::takeDeviceDate(wm.duedate, task.EndDT);
        setCompletion(task, wm.complete, isNew);
        takeBody(task, wm.body, isNew);
        QString error;
        saved(m_dm.SaveTask(task, error));
    }
}

void WindowsMobileSync::applyCalendars(const TDynWMAppointment &items)
{
    m_dm.EnsureWMProject();
    // Taken once, so all items of the run are judged against the same moment.
    const TDateTime now = Clock::nowDateTime();
    for (const TWMAppointment &wm : items) {
        TCalendar item;
        bool isNew = false;
        if (!m_dm.GetWMCalendar(item, wm.Oid, m_recreate, isNew))
            continue;
        isNew ? ++m_summary.newCalendars : ++m_summary.updatedCalendars;
        fileUnderProject(m_dm, item, wm.category, isNew);
        item.Title = wm.subject;
        item.Environment = wm.location;
        WMRecordCodec::takeDeviceDate(wm.start, item.BeginDT);
        WMRecordCodec::takeDeviceDate(wm.end, item.EndDT);
        // The device keeps no status of a calendar item: one that came from
        // there is complete once it has ended, one from here keeps its own.
        if (isNew)
            setCompletion(item, wm.end <= now, true);
        takeBody(item, wm.body, isNew);
        QString error;
        saved(m_dm.SaveCalendar(item, error));
    }
}

void WindowsMobileSync::mapUploaded(const QString &itemId, qint8 itemType, quint8 wmType, qint32 oid,
                                    const QString &oldOid)
{
    const QString oidText = QString::number(oid);
    // An edit that keeps its device id needs no write. A new item passes an empty old id, which
    // never equals a number, so its row is always stored; a re-created item going from 12 to 57
    // has its row changed.
    if (oidText == oldOid)
        return;
    TSyncWM map;
    m_dm.InitSyncWM(map);
    map.JovID = itemId;
    map.JovType = itemType;
    map.OidID = oidText;
    map.WMType = wmType;
    QString error;
    // Stored at once: the device has the item now, whatever happens later in the run.
    inOneTransaction(m_dm, [&] {
        // Without an old id a row is added; with one, the row is saved through the item's id and
        // type, because the device id is the part that has changed.
        const bool ok = oldOid.isEmpty() ? m_dm.SaveSyncWM(map, error) : m_dm.SaveSyncWMByItem(map, error);
        if (!ok)
            throw SyncFailure("the map row cannot be stored");
    });
}

// Sends one local item: the map row chooses between adding and editing, and the item's type
// chooses the record and the device call at compile time. The device's answer then decides whether
// the row is stored and which counter goes up.
template <typename Item>
void WindowsMobileSync::uploadItem(const Item &item, const QString &itemId, qint8 itemType, quint8 wmType,
                                   const QHash<qint32, TWMContact> &deviceContacts)
{
    QString oid;
    quint8 storedType = 0;
    const bool mapped = m_dm.GetWMOidID(itemId, itemType, oid, storedType);
    // An unmapped item gets an empty id, which makes a record without an Oid for the Add call.
    const QString oidText = mapped ? oid : QString();
    const DeviceWriteResult result = onDevice([&] {
        WMOutLookContact device(m_link);
        if constexpr (std::is_same_v<Item, TLinkman>) {
            // An unmapped contact, or one the device did not list, ends at cend() and is passed on
            // as a null pointer, so its name goes up whole.
            const auto onDevice = mapped ? deviceContacts.constFind(oidText.toInt()) : deviceContacts.cend();
            const QString text = WMRecordCodec::BuildWMContactText(
                item, oidText, m_recreate, onDevice == deviceContacts.cend() ? nullptr : &*onDevice);
            return mapped ? device.EditContact(text) : device.AddContact(text);
        } else if constexpr (std::is_same_v<Item, TTask>) {
            const QString text = WMRecordCodec::BuildWMTaskText(item, oidText, m_recreate);
            return mapped ? device.EditTask(text) : device.AddTask(text);
        } else {
            const QString text = WMRecordCodec::BuildWMAppointmentText(item, oidText, m_recreate);
            return mapped ? device.EditAppointment(text) : device.AddAppointment(text);
        }
    });
    switch (result.status) {
    case DeviceWriteResult::Status::NoLink:
        // A lost link would fail for each further item too, so the run ends; rows stored for
        // earlier items remain.
        throw SyncFailure("the device went away");
    case DeviceWriteResult::Status::NotStored:
        // A refusal concerns this item alone: it is counted, its map row stays as it was and the
        // pass goes on.
        ++m_summary.failed;
        return;
    case DeviceWriteResult::Status::Stored:
        break;
    }
    // Ahead of the counters, so an item counts as sent only when its mapping is stored as well.
    mapUploaded(itemId, itemType, wmType, result.id, oidText);
    if (wmType == WMType::kLinkman)
        ++m_summary.sentContacts;
    else if (wmType == WMType::kTask)
        ++m_summary.sentTasks;
    else
        ++m_summary.sentCalendars;
}

void WindowsMobileSync::passUploadContacts()
{
    // The device's contacts as they are, for the name parts it keeps; a device
    // that cannot list them gets the names whole.
    QHash<qint32, TWMContact> deviceContacts;
    const DeviceTextResult reply = onDevice([this] { return WMOutLookContact(m_link).GetContact(); });
    TDynWMContact listed;
    // The status is tested here instead of going through deviceText(), which would end the run. An
    // unreadable list likewise leaves the table empty and the upload continues.
    if (reply.status == DeviceTextResult::Status::Ok && WMRecordCodec::ParseWMContacts(reply.text, listed)) {
        for (const TWMContact &contact : listed)
            deviceContacts.insert(contact.Oid, contact);
    }
    TDynLinkman contacts;
    m_dm.GetLinkmans(contacts, QString(), 1, true);
    for (int i = 0; i < contacts.size(); ++i) {
        step(i, int(contacts.size()));
        uploadItem(contacts.at(i), contacts.at(i).LinkmanID, JovType::kLinkman, WMType::kLinkman, deviceContacts);
    }
}

void WindowsMobileSync::passUploadItems()
{
    bool all = false;
    bool byPeriod = false;
    TDateTime from = 0;
    TDateTime to = 0;
    const QDate today = Clock::today();
    switch (m_filter) {
    case MobileUploadFilter::All:
        all = true;
        break;
    case MobileUploadFilter::Open:
        // Neither flag is set and the dates stay 0: no period limits the items, and not all of
        // them are asked for.
        break;
    case MobileUploadFilter::ThisWeek: {
        // dayOfWeek() counts from Monday as 1: a Wednesday goes back 2 days, a Sunday 6, so Sunday
        // closes the week and does not begin the next.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        byPeriod = true;
        from = DateTimeUtils::fromDate(monday);
        to = DateTimeUtils::endOfDay(DateTimeUtils::fromDate(monday.addDays(6)));
        break;
    }
    case MobileUploadFilter::ThisMonth: {
        const QDate first(today.year(), today.month(), 1);
        byPeriod = true;
        from = DateTimeUtils::fromDate(first);
        // The day before the first of the next month is the last of this one, whatever its length:
        // 1 February leads to 1 March and back to 28 or 29 February.
        to = DateTimeUtils::endOfDay(DateTimeUtils::fromDate(first.addMonths(1).addDays(-1)));
        break;
    }
    }
    // Progress starts again from 0 for each of the two task lists and for the calendar items
    // below.
    for (const bool consign : {false, true}) {
        TDynTask tasks;
        m_dm.GetTasks(tasks, QString(), consign, from, to, byPeriod, all);
        // The kind keeps the map rows of own and delegated tasks apart. On the device both are
        // plain tasks, so they share one device type and one counter.
        const qint8 kind = consign ? JovType::kConsignTask : JovType::kTask;
        for (int i = 0; i < tasks.size(); ++i) {
            step(i, int(tasks.size()));
            uploadItem(tasks.at(i), tasks.at(i).TaskID, kind, WMType::kTask);
        }
    }
    // The calendar items use the same period and flags as the tasks.
    TDynCalendar items;
    m_dm.GetCalendars(items, QString(), from, to, byPeriod, all, true);
    for (int i = 0; i < items.size(); ++i) {
        step(i, int(items.size()));
        uploadItem(items.at(i), items.at(i).CalendarID, JovType::kCalendar, WMType::kCalendar);
    }
}

QString WindowsMobileSync::summaryText(Pass pass) const
{
    const Summary &s = m_summary;
    switch (pass) {
    case Pass::DownloadContacts:
        return QStringLiteral("手机数据同步完成！\n\n新增%1人脉，更新%2人脉").arg(s.newContacts).arg(s.updatedContacts);
    case Pass::DownloadTasks:
        return QStringLiteral("手机数据同步完成！\n\n新增%1任务，更新%2任务\n\n新增%3日程，更新%4日程")
            .arg(s.newTasks)
            .arg(s.updatedTasks)
            .arg(s.newCalendars)
            .arg(s.updatedCalendars);
    case Pass::UploadContacts:
        return QStringLiteral("手机数据同步完成！\n\n发送%1人脉，失败%2人脉").arg(s.sentContacts).arg(s.failed);
    case Pass::UploadTasks:
        // Leaves the switch for the return below, which also gives the compiler a value on every
        // path.
        break;
    }
    return QStringLiteral("手机数据同步完成！\n\n发送%1任务，%2日程，失败%3项")
        .arg(s.sentTasks)
        .arg(s.sentCalendars)
        .arg(s.failed);
}
