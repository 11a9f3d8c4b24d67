#pragma once

#include "DeviceLink.h"

#include <QDeadlineTimer>
#include <QString>

#include <atomic>

// Reaches the device program over the user's local socket, one connection a
// call, blocking until the reply is in, the time limit has passed or another
// thread aborts the link. Replies longer than the frame limit or malformed
// ones count as no link.
class SocketDeviceLink : public DeviceLink
{
public:
    static constexpr int kDefaultTimeoutMs = 30000;

    explicit SocketDeviceLink(const QString &serverName = DeviceCallFrame::kDefaultServerName,
                              int timeoutMs = kDefaultTimeoutMs);
    DeviceReply call(const DeviceCall &call) override;
    void abort() override;

private:
    // How long one wait lasts before the link looks whether it was aborted.
    static constexpr int kWaitSliceMs = 50;
    int nextWait(const QDeadlineTimer &deadline) const;

    std::atomic_bool m_aborted = false;
    QString m_serverName;
    int m_timeoutMs;
};
