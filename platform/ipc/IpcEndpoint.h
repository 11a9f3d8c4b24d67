#pragma once

#include "IpcFrame.h"
#include "IpcPeer.h"

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The receiving end of a window class: while it listens, messages sent or
// posted to that class by the user's other programs arrive at the handler on
// this object's thread, one at a time, in the order they were written. The
// socket is named after the class and the user id and only its user can
// connect; a peer that runs as another user is dropped before anything is read.
class IpcEndpoint : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<qint64(const IpcMessage &message)>;

    explicit IpcEndpoint(const QString &className, QObject *parent = nullptr);
    ~IpcEndpoint() override;

    // False when another program already listens for the class or the
    // socket cannot be made (error() says why).
    bool listen();
    void close();
    bool isListening() const;
    QString error() const { return m_error; }

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void setPeerCheck(IpcPeer::Check check) { m_peerCheck = std::move(check); }

    QString className() const { return m_className; }
    static QString serverPath(const QString &className);
    // Listens on path unless another program already answers there; a socket
    // file nobody answers on is left over from a program that died and goes.
    // False with error (busyText when the path is taken).
    static bool listenExclusive(QLocalServer *server, const QString &path, const QString &busyText,
                                QString &error);

Q_SIGNALS:
    void peerRefused();

private:
    void acceptConnections();
    void readFrames(QLocalSocket *socket);

    QString m_className;
    QString m_error;
    QLocalServer *m_server;
    Handler m_handler;
    IpcPeer::Check m_peerCheck;
};
