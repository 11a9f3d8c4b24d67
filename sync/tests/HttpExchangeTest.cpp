#include "HttpExchange.h"
#include "LoopbackServer.h"
#include "ProxyEnvironment.h"
#include "PublicFunc.h"

#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A proxy that only notes the first byte a client sends it, then hangs up:
// enough to tell an HTTP request ('G'), a TLS hello (0x16) and the SOCKS
// versions (4, 5) apart.
class FirstByteProxy
{
public:
    FirstByteProxy()
        : m_server([this](LoopbackServer::Connection &connection) {
            QByteArray bytes;
            if (connection.readBytes(1, bytes)) {
                const QMutexLocker lock(&m_mutex);
                m_first = bytes.at(0);
            }
        })
    {
    }

    quint16 port() const { return m_server.port(); }
    std::optional<char> first() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_first;
    }

private:
    mutable QMutex m_mutex;
    std::optional<char> m_first;
    LoopbackServer m_server;
};

} // namespace

// The setting's kind of proxy is the one libcurl speaks to: a SOCKS proxy
// from the environment must not get an HTTP request.
TEST(HttpExchange, SpeaksToTheProxyInItsOwnProtocol)
{
    const struct
    {
        const char *what;
        quint8 mode;
        const char *variable; // nullptr: the own server of mode 2
        const char *scheme;
        char first;
    } cases[] = {
        {"own server", 2, nullptr, "", 'G'},
        {"system http proxy", 1, "http_proxy", "http://", 'G'},
        {"system proxy without a scheme", 1, "http_proxy", "", 'G'},
        {"system https proxy", 1, "https_proxy", "https://", '\x16'},
        {"system socks4", 1, "all_proxy", "socks4://", '\x04'},
        {"system socks4a", 1, "all_proxy", "socks4a://", '\x04'},
        {"system socks5", 1, "all_proxy", "socks5://", '\x05'},
        {"system socks5h", 1, "ALL_PROXY", "socks5h://", '\x05'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProxyEnvironment environment;
        FirstByteProxy proxy;
        ASSERT_TRUE(SetProxyMode(c.mode));
        if (c.variable)
            qputenv(c.variable, QByteArray(c.scheme) + "127.0.0.1:" + QByteArray::number(proxy.port()));
        else
            ASSERT_TRUE(SetProxyServer(QStringLiteral("127.0.0.1"), QString::number(proxy.port())));

        HttpRequest request;
        // A documentation address: reached only through the proxy, and no
        // name to resolve on the way.
        request.url = QUrl(QStringLiteral("http://192.0.2.1/feed"));
        HttpResponse response;
        QString error;
        EXPECT_FALSE(HttpExchange::perform(request, response, error));
        ASSERT_TRUE(proxy.first().has_value());
        EXPECT_EQ(int(*proxy.first()), int(c.first));
    }
}
