#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

class QIODevice;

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
    // The exchange broke off on the way (no connection, a time limit, the
    // connection dropped), not on a limit of ours or a cancel.
    bool networkFailed = false;
};

// One HTTP request over libcurl, with the rules of the suite's web clients:
// certificates checked, time limits, the proxy of the shared proxy setting
// (never for loopback), no redirect followed (callers decide), and a bounded
// answer. Credentials go only over HTTPS, or to a loopback host.
class HttpExchange
{
public:
    // What a caller may change of a request's limits and where the answer goes.
    struct Options
    {
        long connectTimeoutMs = kConnectTimeout * 1000;
        // The whole exchange, in seconds; 0: no limit (stallSeconds still ends
        // a transfer that stops moving).
        long timeoutSeconds = kTimeout;
        // Ends the transfer when no byte came for this many milliseconds;
        // 0: only timeoutSeconds counts.
        long stallMs = 0;
        qint64 maxAnswer = kMaxAnswer;
        // The answer's body is written here instead of into response.body.
        QIODevice *sink = nullptr;
        // Called now and then with the bytes received and the size announced
        // (0 when unknown); returning false ends the transfer.
        std::function<bool(qint64 received, qint64 total)> progress;
    };

    // False, with the reason, when no answer could be read; any status counts
    // as an answer.
    static bool perform(const HttpRequest &request, HttpResponse &response, QString &error);
    static bool perform(const HttpRequest &request, HttpResponse &response, QString &error, const Options &options);

    // A service's base address (with or without a trailing "/") with a path added.
    static QUrl joinUrl(const QString &base, const QString &path);

    // Whether a request carrying a password or token may go to url.
    static bool mayCarryCredentials(const QUrl &url, QString &error);

    static constexpr long kConnectTimeout = 20;
    static constexpr long kTimeout = 120;
    static constexpr qsizetype kMaxAnswer = 32 * 1024 * 1024;

private:
    static bool transfer(const HttpRequest &request, HttpResponse &response, QString &error, const Options &options);
};

// While a session is open on a thread, each request made there runs on a
// worker thread of its own and the calling thread's event loop keeps
// turning until it ends: a window that asks the network stays live, and a
// click on its cancel button is seen while a request waits. The session's
// limits bound every request made in it.
class HttpSession
{
public:
    struct Limits
    {
        long connectTimeoutMs = 15000;
        // No byte for this long ends a request.
        long stallMs = 30000;
        // One request, from the connection to its last byte.
        long requestSeconds = HttpExchange::kTimeout;
    };

    explicit HttpSession(const Limits &limits);
    ~HttpSession();
    HttpSession(const HttpSession &) = delete;
    HttpSession &operator=(const HttpSession &) = delete;

    // The session open on the calling thread; nullptr when there is none.
    static HttpSession *current();

    // From now on a request that only reads (GET) ends at once; one that
    // writes is let finish, so that the caller learns what the other side
    // made of it.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled.load(); }

    const Limits &limits() const { return m_limits; }

    // Called on the session's thread before each request is sent and after
    // it ended (a test follows the order of events through them).
    std::function<void(const HttpRequest &request)> onRequestStart;
    std::function<void(const HttpRequest &request, bool answered)> onRequestEnd;

private:
    friend class HttpExchange;
    bool run(const HttpRequest &request, const std::function<bool()> &work);

    Limits m_limits;
    std::atomic<bool> m_cancelled{false};
    HttpSession *m_outer = nullptr;
};
