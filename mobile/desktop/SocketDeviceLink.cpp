#include "SocketDeviceLink.h"

#include "IpcPeer.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

SocketDeviceLink::SocketDeviceLink(const QString &serverName, int timeoutMs)
    : m_serverName(serverName)
    , m_timeoutMs(timeoutMs)
{
}

DeviceReply SocketDeviceLink::call(const DeviceCall &call)
{
    const DeviceReply noLink{DeviceCallStatus::NoLink, {}};
    const QDeadlineTimer deadline(m_timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(DeviceCallFrame::serverPath(m_serverName));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return noLink;
    // The device must be the user's own.
    if (!IpcPeer::isSameUser(socket.socketDescriptor()))
        return noLink;
    socket.write(DeviceCallFrame::encodeCall(call));
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return noLink;
    QByteArray buffer;
    for (;;) {
        DeviceReply reply;
        const DeviceCallFrame::Take take = DeviceCallFrame::takeReply(buffer, reply);
        if (take == DeviceCallFrame::Take::Done)
            return reply;
        if (take == DeviceCallFrame::Take::Bad || deadline.hasExpired())
            return noLink;
        if (!socket.waitForReadyRead(int(deadline.remainingTime())) && socket.bytesAvailable() == 0)
            return noLink;
        buffer += socket.readAll();
    }
}
