#pragma once

#include "DataInterface.h"
#include "WMRecords.h"

#include <QHash>
#include <QString>

#include <functional>

class DeviceLink;

// Which tasks and calendar items an upload sends.
enum class MobileUploadFilter {
    All,       // every item not deleted
    Open,      // the open ones
    ThisWeek,  // those of the current week, Monday to Sunday
    ThisMonth, // those of the current month
};

// One exchange with the device, as the four mobile sync dialogs run it.
//
// Every device call runs on a thread of its own while the calling thread
// waits in an event loop, so a window stays responsive however long the
// device takes; a call is given up after the time limit or on cancel().
//
// A download first reads everything it needs from the device, then stores it
// in one transaction of the data interface, whole or, on any failure, not at
// all; no event loop runs while that transaction is open. An upload stores
// each map row in a transaction of its own right after the device took the
// item, so a run that breaks off half-way leaves the account knowing every
// item the device has, and the next run edits them instead of adding them
// again.
class WindowsMobileSync
{
public:
    enum class Outcome { Done, NoDevice, Failed, Cancelled };
    struct Summary
    {
        int newContacts = 0;
        int updatedContacts = 0;
        int newTasks = 0;
        int updatedTasks = 0;
        int newCalendars = 0;
        int updatedCalendars = 0;
        int sentContacts = 0;
        int sentTasks = 0;
        int sentCalendars = 0;
        int failed = 0;
    };
    using Progress = std::function<void(int percent)>;

    static const QString kFixedLinkmanTypeId;
    static const QString kFixedLinkmanTypeName;
    static const QString kFixedProjectId;
    static const QString kFixedProjectName;

    WindowsMobileSync(IDataInterface &dm, DeviceLink &link);

    // Re-create on the other side what was deleted there.
    void setRecreate(bool recreate) { m_recreate = recreate; }
    void setUploadFilter(MobileUploadFilter filter) { m_filter = filter; }
    // The share of the run done, 0 to 100; called only while no transaction
    // is open, so that the caller may let pending events run.
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // How long one device call may take.
    void setCallTimeLimit(int msecs) { m_callLimitMs = msecs; }
    // Told true when a device call has kept the run waiting for a while
    // (busyAfterMsecs), false when that call is over: a bar can show that the
    // run goes on while no share of it can be told.
    using Waiting = std::function<void(bool waiting)>;
    void setWaiting(Waiting waiting, int busyAfterMsecs = kDefaultBusyAfterMs)
    {
        m_waiting = std::move(waiting);
        m_busyAfterMs = busyAfterMsecs;
    }
    // Stops the run at the next device call (the one under way is given up):
    // a download stores nothing, an upload keeps what the device took.
    void cancel();
    // The device library to copy to the device first (the program folder's).
    void setDeviceLibrary(const QString &path) { m_library = path; }

    Outcome downloadContacts();
    Outcome uploadContacts();
    Outcome downloadTasks();
    Outcome uploadTasks();

    const Summary &summary() const { return m_summary; }
    // What the dialog shows after the run.
    QString message() const { return m_message; }

    static constexpr int kDefaultCallLimitMs = 30000;
    static constexpr int kDefaultBusyAfterMs = 300;

private:
    enum class Pass { DownloadContacts, UploadContacts, DownloadTasks, UploadTasks };
    Outcome run(Pass pass);
    template <typename Call>
    auto onDevice(Call call) -> decltype(call());
    void applyContacts(const TDynWMContact &contacts);
    void applyTasks(const TDynWMTask &tasks);
    void applyCalendars(const TDynWMAppointment &items);
    void passUploadContacts();
    void passUploadItems();
    template <typename Item>
    void uploadItem(const Item &item, const QString &itemId, qint8 itemType, quint8 wmType,
                    const QHash<qint32, TWMContact> &deviceContacts = {});
    void step(int index, int count);
    void mapUploaded(const QString &itemId, qint8 itemType, quint8 wmType, qint32 oid, const QString &oldOid);
    QString summaryText(Pass pass) const;

    IDataInterface &m_dm;
    DeviceLink &m_link;
    bool m_recreate = false;
    MobileUploadFilter m_filter = MobileUploadFilter::All;
    Progress m_progress;
    int m_callLimitMs = kDefaultCallLimitMs;
    Waiting m_waiting;
    int m_busyAfterMs = kDefaultBusyAfterMs;
    bool m_cancelled = false;
    QString m_library;
    Summary m_summary;
    QString m_message;
};
