#pragma once

#include <QObject>
#include <QString>

class DeviceService;
class QLocalServer;
class QLocalSocket;

// Serves a device to the desktop over the user's local socket: each call
// frame gets its reply frame. Only the user's own programs can connect; a
// frame that is malformed or too long ends the connection.
class DeviceServer : public QObject
{
    Q_OBJECT
public:
    DeviceServer(DeviceService &service, const QString &serverName, QObject *parent = nullptr);
    ~DeviceServer() override;

    bool listen();
    QString error() const { return m_error; }

private:
    void acceptConnections();
    void readCalls(QLocalSocket *socket);

    DeviceService &m_service;
    QString m_serverName;
    QString m_error;
    QLocalServer *m_server;
};
