#include "DeviceServer.h"

#include "DeviceCallFrame.h"
#include "DeviceService.h"
#include "IpcEndpoint.h"
#include "IpcPeer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>

namespace {

const char *const kBufferProperty = "deviceCallBuffer";

} // namespace

DeviceServer::DeviceServer(DeviceService &service, const QString &serverName, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_serverName(serverName)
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readCalls(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            readCalls(socket);
    }
}

void DeviceServer::readCalls(QLocalSocket *socket)
{
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    for (;;) {
        DeviceCall call;
        const DeviceCallFrame::Take take = DeviceCallFrame::takeCall(buffer, call);
        if (take == DeviceCallFrame::Take::Bad) {
            socket->abort();
            return;
        }
        if (take == DeviceCallFrame::Take::NeedMore)
            break;
        socket->write(DeviceCallFrame::encodeReply(m_service.handle(call)));
        socket->flush();
    }
    socket->setProperty(kBufferProperty, buffer);
}
