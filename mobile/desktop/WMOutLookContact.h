#pragma once

#include <QString>

class DeviceLink;

// What a Get call brought back.
struct DeviceTextResult
{
    enum class Status {
        Ok,     // text holds the reply up to its end mark
        Failed, // the device answered without a reply: no library, no store
        NoLink, // no device answered
    };
    Status status = Status::NoLink;
    QString text;
};

// What an Add or Edit call did: stored with the item's id, not stored, or no
// device. A stored item always has a non-zero id.
struct DeviceWriteResult
{
    enum class Status { Stored, NotStored, NoLink };
    Status status = Status::NoLink;
    qint32 id = 0;

    bool isStored() const { return status == Status::Stored; }
};

// The desktop bridge's record calls: each passes a record text to the device
// library's export of the same name and hands its answer back.
class WMOutLookContact
{
public:
    explicit WMOutLookContact(DeviceLink &link);

    DeviceTextResult GetContact();
    DeviceWriteResult AddContact(const QString &contact);
    DeviceWriteResult EditContact(const QString &contact);
    DeviceTextResult GetTask();
    DeviceWriteResult AddTask(const QString &task);
    DeviceWriteResult EditTask(const QString &task);
    DeviceTextResult GetAppointment();
    DeviceWriteResult AddAppointment(const QString &appointment);
    DeviceWriteResult EditAppointment(const QString &appointment);

private:
    DeviceTextResult get(const QString &exportName);
    DeviceWriteResult write(const QString &exportName, const QString &record);

    DeviceLink &m_link;
};
