/*
 * Delivers one message per connection over a local socket. Connecting includes a check of the user
 * behind the other end, and no frame is written before it passes. After the frame, send() waits
 * for the receiver's result while post() drops the connection; isListening() stops after the
 * check.
 */
#include "IpcClient.h"

#include "IpcEndpoint.h"
#include "IpcPeer.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

namespace {

bool connectTo(QLocalSocket &socket, const QString &className, int timeoutMs)
{
    socket.connectToServer(IpcEndpoint::serverPath(className));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (!IpcPeer::isSameUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    return true;
}

bool writeFrame(QLocalSocket &socket, const IpcMessage &message, const QDeadlineTimer &deadline)
{
    socket.write(IpcFrame::encode(message));
    // write() only queues the bytes; without this wait post() could abort the socket with the
    // frame still unsent.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

} // namespace

bool IpcClient::send(const QString &className, const IpcMessage &message, qint64 *result, int timeoutMs)
{
    // Started before connecting, so all steps draw on one budget: if connecting takes 3000 of
    // 10000 ms, 7000 remain for writing and the answer.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    if (!connectTo(socket, className, timeoutMs) || !writeFrame(socket, message, deadline))
        return false;
    QByteArray buffer;
    for (;;) {
        buffer += socket.readAll();
        // The answer can arrive in pieces; buffer gathers them across rounds until takeAck finds
        // all 8 bytes.
        if (const std::optional<qint64> ack = IpcFrame::takeAck(buffer)) {
            if (result)
                *result = *ack;
            socket.disconnectFromServer();
            return true;
        }
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
}

bool IpcClient::post(const QString &className, const IpcMessage &message, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    if (!connectTo(socket, className, timeoutMs) || !writeFrame(socket, message, deadline))
        return false;
    // The frame is with the receiver; its acknowledgement is not waited for.
    socket.abort();
    return true;
}

bool IpcClient::isListening(const QString &className)
{
    QLocalSocket socket;
    const bool ok = connectTo(socket, className, 1000);
    socket.abort();
    return ok;
}
