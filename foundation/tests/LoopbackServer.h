#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>
#include <thread>

// A TCP server on 127.0.0.1 for the tests' fake mail and web servers. It
// listens on a free port at once and serves one connection after the other
// on a thread of its own with blocking reads (each read gives up after ten
// seconds, so a confused client cannot hang a test).
class LoopbackServer
{
public:
    class Connection
    {
    public:
        explicit Connection(int fd);
        // A line without its CR LF; false when the peer has closed.
        bool readLine(QByteArray &line);
        bool readBytes(qsizetype count, QByteArray &bytes);
        bool write(const QByteArray &bytes);

    private:
        bool fill();
        int m_fd;
        QByteArray m_buffer;
    };

    using Handler = std::function<void(Connection &)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    quint16 port() const { return m_port; }
    int connectionCount() const { return m_connections.load(); }

private:
    void serve();

    Handler m_handler;
    int m_listenFd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};
