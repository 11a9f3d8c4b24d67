#pragma once

#include "DeviceLink.h"

#include <QString>

// Reaches the device program over the user's local socket, one connection a
// call, blocking until the reply is in. Replies longer than the frame limit or
// malformed ones count as no link.
class SocketDeviceLink : public DeviceLink
{
public:
    static constexpr int kDefaultTimeoutMs = 30000;

    explicit SocketDeviceLink(const QString &serverName = DeviceCallFrame::kDefaultServerName,
                              int timeoutMs = kDefaultTimeoutMs);
    DeviceReply call(const DeviceCall &call) override;

private:
    QString m_serverName;
    int m_timeoutMs;
};
