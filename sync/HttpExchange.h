#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

struct HttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

struct HttpResponse
{
    int status = 0;
    QByteArray body;
    // The Location header, resolved against the request's URL.
    QUrl location;
};

// One HTTP request over libcurl, with the rules of the suite's web clients:
// certificates checked, time limits, the proxy of the shared proxy setting
// (never for loopback), no redirect followed (callers decide), and a bounded
// answer. Credentials go only over HTTPS, or to a loopback host.
class HttpExchange
{
public:
    // False, with the reason, when no answer could be read; any status counts
    // as an answer.
    static bool perform(const HttpRequest &request, HttpResponse &response, QString &error);

    // Whether a request carrying a password or token may go to url.
    static bool mayCarryCredentials(const QUrl &url, QString &error);

    static constexpr long kConnectTimeout = 20;
    static constexpr long kTimeout = 120;
    static constexpr qsizetype kMaxAnswer = 32 * 1024 * 1024;
};
