#pragma once

#include "DataInterface.h"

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
// A download runs in one transaction of the data interface: it is stored
// whole or, on any failure, not at all. An upload stores each map row in a
// transaction of its own right after the device took the item, so a run that
// breaks off half-way leaves the account knowing every item the device has,
// and the next run edits them instead of adding them again.
class WindowsMobileSync
{
public:
    enum class Outcome { Done, NoDevice, Failed };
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
    // Called before each record with its share of the pass, 0 to 100.
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // The device library to copy to the device first (the program folder's).
    void setDeviceLibrary(const QString &path) { m_library = path; }

    Outcome downloadContacts();
    Outcome uploadContacts();
    Outcome downloadTasks();
    Outcome uploadTasks();

    const Summary &summary() const { return m_summary; }
    // What the dialog shows after the run.
    QString message() const { return m_message; }

private:
    enum class Pass { DownloadContacts, UploadContacts, DownloadTasks, UploadTasks };
    Outcome run(Pass pass);
    void passDownloadContacts();
    void passDownloadTasks();
    void passDownloadCalendars();
    void passUploadContacts();
    void passUploadItems();
    template <typename Item>
    void uploadItem(const Item &item, const QString &itemId, qint8 itemType, quint8 wmType);
    void step(int index, int count);
    void mapUploaded(const QString &itemId, qint8 itemType, quint8 wmType, qint32 oid, const QString &oldOid);
    QString summaryText(Pass pass) const;

    IDataInterface &m_dm;
    DeviceLink &m_link;
    bool m_recreate = false;
    MobileUploadFilter m_filter = MobileUploadFilter::All;
    Progress m_progress;
    QString m_library;
    Summary m_summary;
    QString m_message;
};
