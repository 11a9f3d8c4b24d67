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

// Another's link under a link of its own: for code that makes and drops its
// links while the test keeps the device.
class BorrowedDeviceLink : public DeviceLink
{
public:
    explicit BorrowedDeviceLink(DeviceLink &link)
        : m_link(link)
    {
    }
    DeviceReply call(const DeviceCall &call) override { return m_link.call(call); }

private:
    DeviceLink &m_link;
};
