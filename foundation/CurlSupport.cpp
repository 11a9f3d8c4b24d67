#include "CurlSupport.h"

#include <mutex>

#include <arpa/inet.h>
#include <cstring>

namespace CurlSupport {

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isLoopbackHost(const QString &host)
{
    QString h = host.trimmed();
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    if (h.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = h.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    // ::ffff:127.x.x.x
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

QString urlHost(const QString &host)
{
    const QString h = host.trimmed();
    return h.contains(QLatin1Char(':')) && !h.startsWith(QLatin1Char('[')) ? QLatin1Char('[') + h + QLatin1Char(']')
                                                                          : h;
}

QString errorText(CURLcode code, const char *errorBuffer)
{
    const QString detail = QString::fromUtf8(errorBuffer).trimmed();
    const QString text = QString::fromUtf8(curl_easy_strerror(code));
    return detail.isEmpty() || detail == text ? text : text + QStringLiteral(" (") + detail + QLatin1Char(')');
}

long proxyType(ProxyKind kind)
{
    switch (kind) {
    case ProxyKind::Https: return CURLPROXY_HTTPS;
    case ProxyKind::Socks4: return CURLPROXY_SOCKS4;
    case ProxyKind::Socks4a: return CURLPROXY_SOCKS4A;
    case ProxyKind::Socks5: return CURLPROXY_SOCKS5;
    case ProxyKind::Socks5Hostname: return CURLPROXY_SOCKS5_HOSTNAME;
    case ProxyKind::Http: break;
    }
    return CURLPROXY_HTTP;
}

Easy::Easy()
{
    globalInit();
    m_handle = curl_easy_init();
    if (m_handle)
        curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, m_error);
}

Easy::~Easy()
{
    if (m_handle)
        curl_easy_cleanup(m_handle);
}

void Easy::setCommonOptions(const char *protocols, long connectTimeout, long totalTimeout)
{
    curl_easy_setopt(m_handle, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_handle, CURLOPT_CONNECTTIMEOUT, connectTimeout);
    curl_easy_setopt(m_handle, CURLOPT_TIMEOUT, totalTimeout);
    curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYHOST, 2L);
}

void Easy::setProxy(const QString &host, const QString &port, ProxyKind kind)
{
    QByteArray proxy;
    if (!host.trimmed().isEmpty())
        proxy = (urlHost(host) + (port.trimmed().isEmpty() ? QString() : QLatin1Char(':') + port.trimmed())).toUtf8();
    // libcurl copies the text, so the local buffer may go.
    curl_easy_setopt(m_handle, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(m_handle, CURLOPT_PROXYTYPE, proxyType(kind));
    curl_easy_setopt(m_handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
}

} // namespace CurlSupport
