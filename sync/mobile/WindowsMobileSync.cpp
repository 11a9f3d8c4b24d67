#include "WindowsMobileSync.h"

#include "Clock.h"
#include "RtfFile.h"
#include "TempFiles.h"
#include "WMOutLookContact.h"
#include "WMRecordCodec.h"
#include "WindowsMobileSyncLogic.h"

#include <QTextDocument>

#include <stdexcept>

const QString WindowsMobileSync::kFixedLinkmanTypeId = QStringLiteral("{D8A5AAE3-1594-4DF2-84F5-0A92DBFDF3C6}");
const QString WindowsMobileSync::kFixedLinkmanTypeName = QStringLiteral("手机同步人脉");
const QString WindowsMobileSync::kFixedProjectId = QStringLiteral("{559F42D6-665C-4298-A39F-AC6A084153BF}");
const QString WindowsMobileSync::kFixedProjectName = QStringLiteral("手机同步项目");

namespace {

// Ends a run: the device or the account failed us.
class SyncFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

const QString kNoDevice = QStringLiteral("手机未连接");
const QString kDeviceError = QStringLiteral("获得手机信息出错，请确认手机接入是否正确");

QString deviceText(const DeviceTextResult &result)
{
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
    if (path.isEmpty() || !RtfFile::save(document, path, error))
        throw SyncFailure("the note cannot be written");
    return path;
}

QStringList categoryParts(const QString &categories)
{
    QStringList parts;
    for (const QString &part : categories.split(QLatin1Char(','))) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    return parts;
}

void saved(bool ok)
{
    if (!ok)
        throw SyncFailure("the account refused an item");
}

// An item that is not complete on the device is in progress here, its
// percentage moved off the two ends.
template <typename Item>
void setCompletion(Item &item, bool complete)
{
    if (complete) {
        item.Status = ItemStatus::kComplete;
        item.CompletePercent = 100;
        return;
    }
    item.Status = ItemStatus::kInProgress;
    if (item.CompletePercent == 100)
        item.CompletePercent = 99;
    else if (item.CompletePercent == 0)
        item.CompletePercent = 1;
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

WindowsMobileSync::Outcome WindowsMobileSync::run(Pass pass)
{
    m_summary = Summary();
    m_message.clear();
    if (!WindowsMobileSyncLogic::IsDeviceConnected(m_link)) {
        m_message = kNoDevice;
        return Outcome::NoDevice;
    }
    if (m_library.isEmpty())
        WindowsMobileSyncLogic::DeployDeviceLibrary(m_link);
    else
        WindowsMobileSyncLogic::DeployDeviceLibrary(m_link, m_library);

    const bool download = pass == Pass::DownloadContacts || pass == Pass::DownloadTasks;
    bool began = false;
    try {
        switch (pass) {
        case Pass::DownloadContacts:
            m_dm.BeginTrans();
            began = true;
            passDownloadContacts();
            break;
        case Pass::DownloadTasks:
            m_dm.BeginTrans();
            began = true;
            passDownloadTasks();
            passDownloadCalendars();
            break;
        case Pass::UploadContacts:
            passUploadContacts();
            break;
        case Pass::UploadTasks:
            passUploadItems();
            break;
        }
        if (download)
            m_dm.CommitTrans();
    } catch (const std::exception &) {
        if (began && m_dm.InTransaction()) {
            try {
                m_dm.RollbackTrans();
            } catch (const std::exception &) {
            }
        }
        m_message = kDeviceError;
        return Outcome::Failed;
    }
    m_message = summaryText(pass);
    return Outcome::Done;
}

void WindowsMobileSync::step(int index, int count)
{
    if (m_progress && count > 0)
        m_progress(100 * index / count);
}

void WindowsMobileSync::passDownloadContacts()
{
    m_dm.EnsureWMLinkmanType();
    WMOutLookContact device(m_link);
    TDynWMContact contacts;
    if (!WMRecordCodec::ParseWMContacts(deviceText(device.GetContact()), contacts))
        throw SyncFailure("malformed contact reply");
    for (int i = 0; i < contacts.size(); ++i) {
        step(i, int(contacts.size()));
        const TWMContact &wm = contacts.at(i);
        TLinkman linkman;
        bool isNew = false;
        if (!m_dm.GetWMLinkman(linkman, wm.Oid, m_recreate, isNew))
            continue;
        isNew ? ++m_summary.newContacts : ++m_summary.updatedContacts;
        // A contact already here stays in the groups it has.
        if (isNew) {
            QStringList ids;
            QStringList names;
            for (const QString &part : categoryParts(wm.Categories)) {
                TLinkmanType type;
                if (m_dm.GetWMLinkmanType(type, part)) {
                    ids << type.TypeID + QStringLiteral("\r\n");
                    names << type.TypeName + QStringLiteral("\r\n");
                }
            }
            linkman.TypeID = ids.isEmpty() ? kFixedLinkmanTypeId : ids.join(QString());
            linkman.TypeName = names.isEmpty() ? kFixedLinkmanTypeName : names.join(QString());
        }
        WMRecordCodec::ApplyWMContact(wm, linkman);
        linkman.FormatContent = bodyFile(wm.Body);
        QString error;
        saved(m_dm.SaveLinkman(linkman, error));
    }
}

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

void WindowsMobileSync::passDownloadTasks()
{
    m_dm.EnsureWMProject();
    WMOutLookContact device(m_link);
    TDynWMTask tasks;
    if (!WMRecordCodec::ParseWMTasks(deviceText(device.GetTask()), tasks))
        throw SyncFailure("malformed task reply");
    for (int i = 0; i < tasks.size(); ++i) {
        step(i, int(tasks.size()));
        const TWMTask &wm = tasks.at(i);
        TTask task;
        bool isNew = false;
        if (!m_dm.GetWMTask(task, wm.Oid, m_recreate, isNew))
            continue;
        isNew ? ++m_summary.newTasks : ++m_summary.updatedTasks;
        fileUnderProject(m_dm, task, wm.category, isNew);
        task.Title = wm.subject;
        if (WMRecordCodec::isDeviceDate(wm.startdate))
            task.BeginDT = wm.startdate;
        // The upload sends the end as the due date; so it comes back.
        if (WMRecordCodec::isDeviceDate(wm.duedate))
            task.EndDT = wm.duedate;
        setCompletion(task, wm.complete);
        task.Content = wm.body;
        task.FormatContent = bodyFile(wm.body);
        QString error;
        saved(m_dm.SaveTask(task, error));
    }
}

void WindowsMobileSync::passDownloadCalendars()
{
    m_dm.EnsureWMProject();
    WMOutLookContact device(m_link);
    TDynWMAppointment items;
    if (!WMRecordCodec::ParseWMAppointments(deviceText(device.GetAppointment()), items))
        throw SyncFailure("malformed calendar reply");
    const TDateTime now = Clock::nowDateTime();
    for (int i = 0; i < items.size(); ++i) {
        step(i, int(items.size()));
        const TWMAppointment &wm = items.at(i);
        TCalendar item;
        bool isNew = false;
        if (!m_dm.GetWMCalendar(item, wm.Oid, m_recreate, isNew))
            continue;
        isNew ? ++m_summary.newCalendars : ++m_summary.updatedCalendars;
        fileUnderProject(m_dm, item, wm.category, isNew);
        item.Title = wm.subject;
        item.Environment = wm.location;
        if (WMRecordCodec::isDeviceDate(wm.start))
            item.BeginDT = wm.start;
        if (WMRecordCodec::isDeviceDate(wm.end))
            item.EndDT = wm.end;
        setCompletion(item, wm.end <= now);
        item.Content = wm.body;
        item.FormatContent = bodyFile(wm.body);
        QString error;
        saved(m_dm.SaveCalendar(item, error));
    }
}

void WindowsMobileSync::mapUploaded(const QString &itemId, qint8 itemType, quint8 wmType, qint32 oid,
                                    const QString &oldOid)
{
    const QString oidText = QString::number(oid);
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
    m_dm.BeginTrans();
    const bool ok = oldOid.isEmpty() ? m_dm.SaveSyncWM(map, error) : m_dm.SaveSyncWMByItem(map, error);
    if (!ok) {
        m_dm.RollbackTrans();
        throw SyncFailure("the map row cannot be stored");
    }
    m_dm.CommitTrans();
}

template <typename Item>
void WindowsMobileSync::uploadItem(const Item &item, const QString &itemId, qint8 itemType, quint8 wmType)
{
    QString oid;
    quint8 storedType = 0;
    const bool mapped = m_dm.GetWMOidID(itemId, itemType, oid, storedType);
    const QString oidText = mapped ? oid : QString();
    WMOutLookContact device(m_link);
    DeviceWriteResult result;
    if constexpr (std::is_same_v<Item, TLinkman>) {
        const QString text = WMRecordCodec::BuildWMContactText(item, oidText, m_recreate);
        result = mapped ? device.EditContact(text) : device.AddContact(text);
    } else if constexpr (std::is_same_v<Item, TTask>) {
        const QString text = WMRecordCodec::BuildWMTaskText(item, oidText, m_recreate);
        result = mapped ? device.EditTask(text) : device.AddTask(text);
    } else {
        const QString text = WMRecordCodec::BuildWMAppointmentText(item, oidText, m_recreate);
        result = mapped ? device.EditAppointment(text) : device.AddAppointment(text);
    }
    switch (result.status) {
    case DeviceWriteResult::Status::NoLink:
        throw SyncFailure("the device went away");
    case DeviceWriteResult::Status::NotStored:
        ++m_summary.failed;
        return;
    case DeviceWriteResult::Status::Stored:
        break;
    }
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
    TDynLinkman contacts;
    m_dm.GetLinkmans(contacts, QString(), 1, true);
    for (int i = 0; i < contacts.size(); ++i) {
        step(i, int(contacts.size()));
        uploadItem(contacts.at(i), contacts.at(i).LinkmanID, JovType::kLinkman, WMType::kLinkman);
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
        break;
    case MobileUploadFilter::ThisWeek: {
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
        to = DateTimeUtils::endOfDay(DateTimeUtils::fromDate(first.addMonths(1).addDays(-1)));
        break;
    }
    }
    for (const bool consign : {false, true}) {
        TDynTask tasks;
        m_dm.GetTasks(tasks, QString(), consign, from, to, byPeriod, all);
        const qint8 kind = consign ? JovType::kConsignTask : JovType::kTask;
        for (int i = 0; i < tasks.size(); ++i) {
            step(i, int(tasks.size()));
            uploadItem(tasks.at(i), tasks.at(i).TaskID, kind, WMType::kTask);
        }
    }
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
        break;
    }
    return QStringLiteral("手机数据同步完成！\n\n发送%1任务，%2日程，失败%3项")
        .arg(s.sentTasks)
        .arg(s.sentCalendars)
        .arg(s.failed);
}
