#pragma once

#include "DeviceLink.h"
#include "DeviceService.h"

#include <functional>

// The device in the test's own process: calls go straight to a device
// service. failAfterExports makes every call after the first n calls of the
// library's exports answer as if the device had been unplugged.
class InProcessDeviceLink : public DeviceLink
{
public:
    explicit InProcessDeviceLink(const QString &deviceFolder);

    DeviceService &service() { return m_service; }
    // -1: never.
    void failAfterExports(int calls) { m_failAfter = calls; }

    DeviceReply call(const DeviceCall &call) override;

private:
    DeviceService m_service;
    int m_failAfter = -1;
    int m_exportCalls = 0;
};
