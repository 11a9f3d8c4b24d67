/*
 * Accepts local socket connections for one window class, turns the incoming bytes into messages
 * for the handler and writes each result back. listen() claims the path through listenExclusive,
 * acceptConnections checks every new peer before its bytes are read, and readFrames runs when a
 * socket reports data. The unfinished bytes and the busy mark are properties of the socket, so
 * each connection has its own and they end with it.
 */
#include "IpcEndpoint.h"

#include "RuntimeFolder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QVariant>

namespace {

const char *const kBufferProperty = "ipcBuffer";
const char *const kBusyProperty = "ipcBusy";

} // namespace

IpcEndpoint::IpcEndpoint(const QString &className, QObject *parent)
    : QObject(parent)
    , m_className(className)
    , m_server(new QLocalServer(this))
    , m_peerCheck(&IpcPeer::isSameUser)
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &IpcEndpoint::acceptConnections);
}

IpcEndpoint::~IpcEndpoint()
{
    close();
}

QString IpcEndpoint::serverPath(const QString &className)
{
    return RuntimeFolder::filePath(QStringLiteral("%1-%2").arg(className).arg(RuntimeFolder::userId()));
}

bool IpcEndpoint::listen()
{
    m_error.clear();
    if (m_server->isListening())
        return true;
    return listenExclusive(m_server, serverPath(m_className),
                           QStringLiteral("窗口类“%1”已有程序在接收消息").arg(m_className), m_error);
}

bool IpcEndpoint::listenExclusive(QLocalServer *server, const QString &path, const QString &busyText,
                                  QString &error)
{
    // Asks first, because removeServer below would delete the socket file of a living program as
    // well. On Unix the file outlasts a crash, and listen() would fail on it although nobody
    // answers.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500)) {
        probe.abort();
        error = busyText;
        return false;
    }
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        error = server->errorString();
        return false;
    }
    return true;
}

void IpcEndpoint::close()
{
    if (m_server->isListening())
        m_server->close();
}

bool IpcEndpoint::isListening() const
{
    return m_server->isListening();
}

void IpcEndpoint::acceptConnections()
{
    // One signal may stand for several waiting connections, so the loop runs until none is left.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // With no check set, every peer is refused.
        if (!m_peerCheck || !m_peerCheck(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            Q_EMIT peerRefused();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrames(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that came in before the connect above may raise no further signal, so they are
        // read here.
        if (socket->bytesAvailable() > 0)
            readFrames(socket);
        if (socket->state() == QLocalSocket::UnconnectedState)
            socket->deleteLater();
    }
}

void IpcEndpoint::readFrames(QLocalSocket *socket)
{
    // A handler that opens a dialog runs a nested event loop; frames that
    // arrive meanwhile wait until it returns, and the socket may be gone by then.
    if (socket->property(kBusyProperty).toBool())
        return;
    const QPointer<QLocalSocket> guard(socket);
    socket->setProperty(kBusyProperty, true);
    QByteArray buffer = socket->property(kBufferProperty).toByteArray();
    for (;;) {
        if (socket->bytesAvailable() > 0)
            buffer += socket->readAll();
        // Takes only whole frames: from 30 bytes it handles 20, and the other 10 are stored below
        // until more arrive.
        const std::optional<IpcMessage> message = IpcFrame::take(buffer);
        if (!message)
            break;
        // Without a handler the answer is 0, so a waiting sender is still released.
        const qint64 result = m_handler ? m_handler(*message) : 0;
        if (!guard)
            return;
        // A posting peer has gone by now; its acknowledgement has nowhere to go.
        if (socket->state() == QLocalSocket::ConnectedState) {
            socket->write(IpcFrame::encodeAck(result));
            socket->flush();
        }
    }
    socket->setProperty(kBufferProperty, buffer);
    socket->setProperty(kBusyProperty, false);
}
