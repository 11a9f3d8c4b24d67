#pragma once

#include "LoopbackServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

#include <functional>

// An HTTP/1.1 server on 127.0.0.1: one request per connection, answered by
// the handler and recorded.
class FakeHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // A server that stops sending: Content-Length announces this many
        // bytes (when not -1), the body is sent, and the connection stays
        // open, silent, until the client gives up.
        qint64 announcedLength = -1;
        bool stall = false;
    };
    using Handler = std::function<Response(const Request &)>;

    explicit FakeHttpServer(Handler handler);

    QString base() const;
    QList<Request> requests() const;

private:
    void serve(LoopbackServer::Connection &connection);

    Handler m_handler;
    mutable QMutex m_mutex;
    QList<Request> m_requests;
    LoopbackServer m_server;
};
