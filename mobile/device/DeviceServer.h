#pragma once

#include "DeviceCallFrame.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class DeviceService;
class QLocalServer;
class QLocalSocket;
class QTimer;

// Serves a device to the desktop over the user's local socket: each call
// frame gets its reply frame. Only the user's own programs can connect; a
// frame that is malformed or too long ends the connection. What the peers
// have sent of unfinished frames is held up to a total for all of them
// together: a peer that would take it past that is dropped, as is one that
// stops sending in the middle of a frame or stops taking its reply. A peer
// gets its next reply only when it has taken the last, and no more than a
// few peers are served at once.
class DeviceServer : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        // One whole frame of the largest kind, with room to spare.
        qint64 heldBytes = DeviceCallFrame::kMaxBody + 8 * 1024 * 1024;
        int stallMs = 30000;
        int peers = 8;
    };

    DeviceServer(DeviceService &service, const QString &serverName, QObject *parent = nullptr);
    DeviceServer(DeviceService &service, const QString &serverName, const Limits &limits,
                 QObject *parent = nullptr);
    ~DeviceServer() override;

    bool listen();
    QString error() const { return m_error; }

    // What the connected peers have sent of frames not yet answered.
    qint64 heldBytes() const { return m_held; }
    int peerCount() const { return int(m_peers.size()); }

private:
    struct Peer
    {
        QByteArray buffer;
        QTimer *stall = nullptr;
    };

    void acceptConnections();
    void readCalls(QLocalSocket *socket);
    void readLater(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    void forget(QLocalSocket *socket);

    DeviceService &m_service;
    QString m_serverName;
    QString m_error;
    Limits m_limits;
    QLocalServer *m_server;
    QHash<QLocalSocket *, Peer> m_peers;
    qint64 m_held = 0;
};
