#include "DeviceServer.h"

#include "DeviceService.h"
#include "IpcEndpoint.h"
#include "IpcPeer.h"

#include <QLocalServer>
#include <QLocalSocket>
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
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!IpcPeer::isSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Peer &peer = m_peers[socket];
        peer.stall = new QTimer(socket);
        peer.stall->setSingleShot(true);
        peer.stall->setInterval(m_limits.stallMs);
        connect(peer.stall, &QTimer::timeout, this, [this, socket] { drop(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readCalls(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            forget(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            readCalls(socket);
    }
}

void DeviceServer::readCalls(QLocalSocket *socket)
{
    const auto found = m_peers.find(socket);
    if (found == m_peers.end())
        return;
    Peer &peer = *found;
    const qint64 incoming = socket->bytesAvailable();
    if (m_held + incoming > m_limits.heldBytes) {
        drop(socket);
        return;
    }
    peer.buffer += socket->readAll();
    m_held += incoming;
    for (;;) {
        DeviceCall call;
        const qsizetype before = peer.buffer.size();
        const DeviceCallFrame::Take take = DeviceCallFrame::takeCall(peer.buffer, call);
        m_held -= before - peer.buffer.size();
        if (take == DeviceCallFrame::Take::Bad) {
            drop(socket);
            return;
        }
        if (take == DeviceCallFrame::Take::NeedMore)
            break;
        socket->write(DeviceCallFrame::encodeReply(m_service.handle(call)));
        socket->flush();
    }
    // Time runs only while a frame is unfinished, from its last bytes.
    if (peer.buffer.isEmpty())
        peer.stall->stop();
    else
        peer.stall->start();
}

void DeviceServer::drop(QLocalSocket *socket)
{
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
