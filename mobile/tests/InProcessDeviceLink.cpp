#include "InProcessDeviceLink.h"

InProcessDeviceLink::InProcessDeviceLink(const QString &deviceFolder)
    : m_service(deviceFolder)
{
}

DeviceReply InProcessDeviceLink::call(const DeviceCall &call)
{
    ++m_calls;
    if (m_failAfter >= 0 && m_calls > m_failAfter)
        return {DeviceCallStatus::NoLink, {}};
    return m_service.handle(call);
}
