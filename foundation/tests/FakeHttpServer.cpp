/*
 * Answers one HTTP request per connection: it reads the request line, headers and body, records
 * the request, asks the handler for a response and writes it. The record is guarded by a mutex, so
 * a test can read it while connections are served.
 */
#include "FakeHttpServer.h"

// m_server is declared last, so the handler, mutex and list it uses are built before it and
// destroyed after it.
FakeHttpServer::FakeHttpServer(Handler handler)
    : m_handler(std::move(handler))
    , m_server([this](LoopbackServer::Connection &c) { serve(c); })
{
}

QString FakeHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port());
}

QList<FakeHttpServer::Request> FakeHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void FakeHttpServer::serve(LoopbackServer::Connection &c)
{
    Request request;
    QByteArray line;
    if (!c.readLine(line))
        return;
    const QList<QByteArray> parts = line.split(' ');
    // value() gives an empty array when the request line has too few parts.
    request.method = parts.value(0);
    request.target = parts.value(1);
    while (c.readLine(line) && !line.isEmpty()) {
        const qsizetype colon = line.indexOf(':');
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (length > 0 && !c.readBytes(length, request.body))
        return;
    {
        // Recorded before the answer goes out, so a client holding the response finds its request
        // in the list.
        QMutexLocker lock(&m_mutex);
        m_requests << request;
    }
    const Response response = m_handler(request);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Fake\r\n";
    for (const auto &h : response.headers)
        out += h.first + ": " + h.second + "\r\n";
    const qint64 announced = response.announcedLength >= 0 ? response.announcedLength : response.body.size();
    out += "Content-Length: " + QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n";
    c.write(out + response.body);
    // Keeps the connection open until the client closes it.
    while (response.stall && c.readLine(line)) {
    }
}
