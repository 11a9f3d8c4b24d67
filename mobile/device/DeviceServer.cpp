/*
 * Turns bytes arriving on local sockets into calls for the service and sends the replies back.
 * acceptConnections admits a socket and gives it an entry in m_peers; readCalls gathers its bytes
 * there and answers a whole frame, and a reply that has gone out asks for the next read. m_held is
 * the sum of the buffer sizes in m_peers, so a change to a buffer must be matched there. Entries
 * are taken out by forget, after which late signals of the socket find nothing to work on.
 */
#include "DeviceServer.h"

#include "DeviceService.h"
#include "IpcEndpoint.h"
#include "IpcPeer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

DeviceServer::DeviceServer(DeviceService &service, const QString &serverName, QObject *parent)
    : DeviceServer(service, serverName, Limits(), parent)
{
}

DeviceServer::DeviceServer(DeviceService &service, const QString &serverName, const Limits &limits,
                           QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_serverName(serverName)
    , m_limits(limits)
    , m_server(new QLocalServer(this))
{
    // Set before listen, because the options take effect when the server starts listening.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &DeviceServer::acceptConnections);
}

DeviceServer::~DeviceServer() = default;

bool DeviceServer::listen()
{
    return IpcEndpoint::listenExclusive(m_server, DeviceCallFrame::serverPath(m_serverName),
                                        QStringLiteral("已有模拟手机在运行"), m_error);
}

void DeviceServer::acceptConnections()
{
    // One signal may stand for several waiting connections, so they are taken until none is left.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!IpcPeer::isSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (m_peers.size() >= m_limits.peers) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // What the peer sends while its reply is still going out waits in
        // the socket, which takes no more than this from the system.
        socket->setReadBufferSize(64 * 1024);
        Peer &peer = m_peers[socket];
        peer.stall = new QTimer(socket);
        peer.stall->setSingleShot(true);
        peer.stall->setInterval(m_limits.stallMs);
        connect(peer.stall, &QTimer::timeout, this, [this, socket] { drop(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readCalls(socket); });
        // Bytes already waiting in the socket raise no new readyRead, so the end of a reply has to
        // start the next read itself. A partial write restarts the timer: a slow peer that keeps
        // taking bytes stays.
        connect(socket, &QLocalSocket::bytesWritten, this, [this, socket] {
            if (socket->bytesToWrite() == 0)
                readLater(socket);
            else if (m_peers.contains(socket))
                m_peers[socket].stall->start();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            forget(socket);
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected would otherwise wait for a signal that
        // had already passed.
        if (socket->bytesAvailable() > 0)
            readCalls(socket);
    }
}

void DeviceServer::readCalls(QLocalSocket *socket)
{
    auto found = m_peers.find(socket);
    if (found == m_peers.end())
        return;
    // One reply at a time: the next call waits until the peer has this one.
    if (socket->bytesToWrite() == 0) {
        const qint64 incoming = socket->bytesAvailable();
        // Checked before reading, so the total never passes the limit: with a limit of 100 and 60
        // held, 40 more bytes are taken and 41 drop the peer.
        if (m_held + incoming > m_limits.heldBytes) {
            drop(socket);
            return;
        }
        found->buffer += socket->readAll();
        m_held += incoming;
        DeviceCall call;
        const qsizetype before = found->buffer.size();
        const DeviceCallFrame::Take take = DeviceCallFrame::takeCall(found->buffer, call);
        // Takes off what the frame used: a buffer that shrinks from 100 bytes to 30 lowers the
        // total by 70.
        m_held -= before - found->buffer.size();
        if (take == DeviceCallFrame::Take::Bad) {
            drop(socket);
            return;
        }
        if (take == DeviceCallFrame::Take::Done) {
            socket->write(DeviceCallFrame::encodeReply(m_service.handle(call)));
            socket->flush();
            // Writing may have found the peer gone.
            found = m_peers.find(socket);
            if (found == m_peers.end())
                return;
            // A whole call may already be waiting behind the one answered.
            if (socket->bytesToWrite() == 0 && !found->buffer.isEmpty())
                readLater(socket);
        }
    }
    // Time runs while a frame is unfinished, from its last bytes, and while
    // a reply waits to be taken.
    if (found->buffer.isEmpty() && socket->bytesToWrite() == 0)
        found->stall->stop();
    else
        found->stall->start();
}

// Queued, so that readCalls is not entered again from inside its own write. The socket may be
// deleted before the call runs; the QPointer is null by then.
void DeviceServer::readLater(QLocalSocket *socket)
{
    const QPointer<QLocalSocket> next(socket);
    QMetaObject::invokeMethod(
        this,
        [this, next] {
            if (next)
                readCalls(next);
        },
        Qt::QueuedConnection);
}

void DeviceServer::drop(QLocalSocket *socket)
{
    // The entry goes first: abort can raise disconnected, whose handler then finds nothing to
    // subtract a second time.
    forget(socket);
    socket->abort();
    socket->deleteLater();
}

void DeviceServer::forget(QLocalSocket *socket)
{
    const auto found = m_peers.find(socket);
    if (found == m_peers.end())
        return;
    m_held -= found->buffer.size();
    if (found->stall)
        found->stall->stop();
    m_peers.erase(found);
}
