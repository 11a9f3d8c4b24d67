#pragma once

#include "PublicFunc.h"

#include <QString>

#include <curl/curl.h>

// What the mail queue and the web clients share of libcurl.
namespace CurlSupport {

// curl_global_init, once per process, before the first handle is made.
void globalInit();

// Only loopback may be spoken to without TLS: 127.0.0.0/8, ::1 and
// "localhost" (which libcurl resolves to loopback itself).
bool isLoopbackHost(const QString &host);

// A host for a URL: IPv6 literals go in brackets.
QString urlHost(const QString &host);

// libcurl's description of a failure, with the detail from the error buffer.
QString errorText(CURLcode code, const char *errorBuffer);

// libcurl's CURLOPT_PROXYTYPE for a kind of proxy.
long proxyType(ProxyKind kind);

// Owns one easy handle.
class Easy
{
public:
    Easy();
    ~Easy();
    Easy(const Easy &) = delete;
    Easy &operator=(const Easy &) = delete;

    CURL *handle() const { return m_handle; }
    // CURLOPT_ERRORBUFFER is set to this.
    const char *errorBuffer() const { return m_error; }
    // Protocols, no signals, timeouts in seconds, certificate checks on.
    void setCommonOptions(const char *protocols, long connectTimeout, long totalTimeout);
    // Goes through the proxy at host (and port, when given) of the kind given;
    // an empty host means no proxy, not even one from the environment.
    // Loopback is always reached directly.
    void setProxy(const QString &host, const QString &port, ProxyKind kind);

private:
    CURL *m_handle;
    char m_error[CURL_ERROR_SIZE] = {};
};

} // namespace CurlSupport
