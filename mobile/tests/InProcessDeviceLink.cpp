/*
 * Passes calls to a device service in the same process and can act unplugged after a set number of
 * exports.
 */
#include "InProcessDeviceLink.h"

InProcessDeviceLink::InProcessDeviceLink(const QString &deviceFolder)
    : m_service(deviceFolder)
{
}

DeviceReply InProcessDeviceLink::call(const DeviceCall &call)
{
    if (call.operation.startsWith(QLatin1String("PcSuite")))
        ++m_exportCalls;
    // With a limit of 2, the third export call is the first to fail.
    if (m_failAfter >= 0 && m_exportCalls > m_failAfter)
        return {DeviceCallStatus::NoLink, {}};
    return m_service.handle(call);
}
