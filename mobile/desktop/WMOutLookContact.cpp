/*
 * Maps the public record calls onto two helpers: get sends an empty input and turns the reply into
 * text, write sends a record and turns the reply into an item ID. Both keep an unreachable device
 * apart from one that answered without a usable result, so a caller can tell whether there was a
 * link at all. No state is kept between calls except the reference to the link, which must outlive
 * this object.
 */
#include "WMOutLookContact.h"

#include "DeviceLink.h"
#include "DeviceRecordText.h"

WMOutLookContact::WMOutLookContact(DeviceLink &link)
    : m_link(link)
{
}

DeviceTextResult WMOutLookContact::get(const QString &exportName)
{
    const DeviceReply reply = m_link.call({exportName, {}});
    DeviceTextResult result;
    switch (reply.status) {
    case DeviceCallStatus::NoLink:
        // A new result already has the status NoLink and an empty text.
        return result;
    case DeviceCallStatus::Replied:
        // Bytes that do not decode to text leave the switch and end as Failed, like every status
        // other than NoLink and Replied.
        if (const std::optional<QString> text = DeviceRecordText::fromBytes(reply.output)) {
            result.status = DeviceTextResult::Status::Ok;
            result.text = DeviceRecordText::cutAtEndMark(*text);
            return result;
        }
        break;
    default:
        break;
    }
    result.status = DeviceTextResult::Status::Failed;
    return result;
}

DeviceWriteResult WMOutLookContact::write(const QString &exportName, const QString &record)
{
    const DeviceReply reply = m_link.call({exportName, DeviceRecordText::toBytes(record)});
    DeviceWriteResult result;
    if (reply.status == DeviceCallStatus::NoLink)
        return result;
    // From here on the device has answered, so the result is NotStored until a usable ID proves
    // otherwise.
    result.status = DeviceWriteResult::Status::NotStored;
    if (reply.status == DeviceCallStatus::Replied) {
        const std::optional<qint32> id = DeviceRecordText::decodeId(reply.output);
        // A reply that decodes to 17 gives Stored with ID 17. One that decodes to 0 or does not
        // decode stays NotStored with ID 0.
        if (id && *id != 0) {
            result.status = DeviceWriteResult::Status::Stored;
            result.id = *id;
        }
    }
    return result;
}

DeviceTextResult WMOutLookContact::GetContact()
{
    return get(QStringLiteral("PcSuiteGetContact"));
}

DeviceWriteResult WMOutLookContact::AddContact(const QString &contact)
{
    return write(QStringLiteral("PcSuiteAddContact"), contact);
}

DeviceWriteResult WMOutLookContact::EditContact(const QString &contact)
{
    // An edit is judged like an add: it too counts as stored only when a non-zero ID comes back.
    return write(QStringLiteral("PcSuiteEditContact"), contact);
}

DeviceTextResult WMOutLookContact::GetTask()
{
    return get(QStringLiteral("PcSuiteGetTask"));
}

DeviceWriteResult WMOutLookContact::AddTask(const QString &task)
{
    return write(QStringLiteral("PcSuiteAddTask"), task);
}

DeviceWriteResult WMOutLookContact::EditTask(const QString &task)
{
    return write(QStringLiteral("PcSuiteEditTask"), task);
}

DeviceTextResult WMOutLookContact::GetAppointment()
{
    return get(QStringLiteral("PcSuiteGetAppointment"));
}

DeviceWriteResult WMOutLookContact::AddAppointment(const QString &appointment)
{
    return write(QStringLiteral("PcSuiteAddAppointment"), appointment);
}

DeviceWriteResult WMOutLookContact::EditAppointment(const QString &appointment)
{
    return write(QStringLiteral("PcSuiteEditAppointment"), appointment);
}
