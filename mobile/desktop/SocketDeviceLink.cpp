/*
 * Sends one encoded call over a fresh local socket and collects bytes until a whole reply can be
 * taken from them. Connecting, writing and reading share a single deadline, so the time limit
 * covers the call as a whole. Each wait is cut into short slices, between which m_aborted is read;
 * it is atomic because abort may come from another thread, and nothing sets it back.
 */
#include "SocketDeviceLink.h"

#include "IpcPeer.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <algorithm>

SocketDeviceLink::SocketDeviceLink(const QString &serverName, int timeoutMs)
    : m_serverName(serverName)
    , m_timeoutMs(timeoutMs)
{
}

void SocketDeviceLink::abort()
{
    m_aborted = true;
}

int SocketDeviceLink::nextWait(const QDeadlineTimer &deadline) const
{
    // With 12000 ms left the wait is 50 ms, with 30 ms left it is 30, and past the deadline 0.
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, kWaitSliceMs));
}

DeviceReply SocketDeviceLink::call(const DeviceCall &call)
{
    const DeviceReply noLink{DeviceCallStatus::NoLink, {}};
    const QDeadlineTimer deadline(m_timeoutMs);
    const auto givenUp = [&] { return m_aborted || deadline.hasExpired(); };
    if (givenUp())
        return noLink;
    QLocalSocket socket;
    socket.connectToServer(DeviceCallFrame::serverPath(m_serverName));
    // A false return may just mean that the slice ran out, so the state decides whether to go on
    // waiting.
    while (socket.state() == QLocalSocket::ConnectingState && !socket.waitForConnected(nextWait(deadline))) {
        if (givenUp())
            return noLink;
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return noLink;
    // The device must be the user's own.
    if (!IpcPeer::isSameUser(socket.socketDescriptor()))
        return noLink;
    socket.write(DeviceCallFrame::encodeCall(call));
    while (socket.bytesToWrite() > 0) {
        if (givenUp() || socket.state() != QLocalSocket::ConnectedState)
            return noLink;
        socket.waitForBytesWritten(nextWait(deadline));
    }
    QByteArray buffer;
    for (;;) {
        DeviceReply reply;
        const DeviceCallFrame::Take take = DeviceCallFrame::takeReply(buffer, reply);
        if (take == DeviceCallFrame::Take::Done)
            return reply;
        if (take == DeviceCallFrame::Take::Bad || givenUp())
            return noLink;
        // A peer may close right after replying. Unread bytes are therefore still collected, and
        // the link counts as lost only when none are left.
        if (!socket.waitForReadyRead(nextWait(deadline)) && socket.bytesAvailable() == 0
            && socket.state() != QLocalSocket::ConnectedState)
            return noLink;
        buffer += socket.readAll();
    }
}
