/*
 * Carries out one HTTP request with libcurl and turns the outcome into a response or an error text
 * for the user. perform() looks for a session on the calling thread: without one it calls
 * transfer() directly, with one it tightens the options and has the session run transfer() on a
 * worker thread while the caller's event loop turns. During a transfer libcurl calls receive() and
 * reportProgress(), which share an Answer and note in it why they ended the exchange. transfer()
 * reads those notes afterwards to choose the error text and networkFailed.
 */
#include "HttpExchange.h"

#include "CurlSupport.h"
#include "PublicFunc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QThread>

#include <memory>

namespace {

// State shared by transfer() and its two libcurl callbacks, kept on transfer()'s stack. The flags
// are needed because libcurl itself reports just a general write error or abort when a callback
// ends the transfer.
struct Answer
{
    const HttpExchange::Options *options = nullptr;
    QByteArray body;
    qint64 received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    bool stopped = false;
    bool stalled = false;
    // When the byte count last moved.
    QElapsedTimer lastMove;
    // Starts below any real count, so the first call starts the clock even with 0 bytes received.
    qint64 lastCount = -1;
};

// Takes one piece of the body; returning fewer bytes than offered makes libcurl end the transfer.
// The limit is checked before the piece is stored: with maxAnswer 100 and 90 received, a piece of
// 10 is kept and one of 11 is refused whole. Pieces already written to a sink stay there.
size_t receive(char *data, size_t size, size_t count, void *user)
{
    auto *answer = static_cast<Answer *>(user);
    const size_t n = size * count;
    if (answer->received + qint64(n) > answer->options->maxAnswer) {
        answer->tooLarge = true;
        return 0;
    }
    if (QIODevice *sink = answer->options->sink) {
        if (sink->write(data, qint64(n)) != qint64(n)) {
            answer->writeFailed = true;
            return 0;
        }
    } else {
        answer->body.append(data, qsizetype(n));
    }
    answer->received += qint64(n);
    return n;
}

int reportProgress(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto *answer = static_cast<Answer *>(user);
    if (answer->options->progress && !answer->options->progress(qint64(now), qint64(total))) {
        answer->stopped = true;
        return 1;
    }
    // libcurl calls this even while no data moves, which lets a stall be seen. With stallMs 30000
    // and the count stuck at 500, the call that first sees 500 starts the clock, and the first one
    // more than 30000 ms later ends the transfer.
    if (answer->options->stallMs > 0) {
        if (qint64(now) != answer->lastCount || !answer->lastMove.isValid()) {
            answer->lastCount = qint64(now);
            answer->lastMove.start();
        } else if (answer->lastMove.elapsed() > answer->options->stallMs) {
            answer->stalled = true;
            return 1;
        }
    }
    return 0;
}

// Why libcurl gave up, as the user is told; the English detail of libcurl
// says nothing to a user of a Chinese program.
QString failureText(CURLcode code, CURL *h)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接到服务器：连接被拒绝");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("无法连接到服务器：找不到服务器");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("无法连接到服务器：找不到代理服务器");
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connected = 0;
        // The connect time stays 0 until a connection was made, which tells a slow answer from a
        // server that was not reached.
        curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connected);
        return connected > 0 ? QStringLiteral("服务器响应超时") : QStringLiteral("无法连接到服务器：连接超时");
    }
    case CURLE_GOT_NOTHING:
        return QStringLiteral("服务器没有返回任何数据");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("安全连接（TLS）失败：服务器的证书无法验证");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("安全连接（TLS）失败");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("与服务器的连接中断");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("服务器的应答无法识别");
    default:
        return QStringLiteral("网络错误（代码%1）").arg(int(code));
    }
}

thread_local HttpSession *t_session = nullptr;

} // namespace

// Sessions nest through m_outer, so they must be destroyed in reverse order and on the thread that
// opened them; otherwise t_session would be left pointing at the wrong one.
HttpSession::HttpSession(const Limits &limits)
    : m_limits(limits)
    , m_outer(t_session)
{
    t_session = this;
}

HttpSession::~HttpSession()
{
    t_session = m_outer;
}

HttpSession *HttpSession::current()
{
    return t_session;
}

// Returns the result of work once it has ended. Event handlers of the calling thread run
// meanwhile, so they can cancel the session or even start another request.
bool HttpSession::run(const HttpRequest &request, const std::function<bool()> &work)
{
    if (onRequestStart)
        onRequestStart(request);
    bool ok = false;
    // An event loop needs the application object; without one the work blocks the caller.
    if (QCoreApplication::instance()) {
        std::unique_ptr<QThread> worker(QThread::create([&ok, &work] { ok = work(); }));
        QEventLoop loop;
        // Queued, so that a worker which ends before exec() starts leaves its quit waiting in the
        // event queue.
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        worker->start();
        loop.exec();
        // finished is emitted shortly before the thread has really ended, and a QThread must not
        // be destroyed while it still runs.
        worker->wait();
    } else {
        ok = work();
    }
    if (onRequestEnd)
        onRequestEnd(request, ok);
    return ok;
}

// The path brings its own leading slash: a base ending in "api//" and the path "/v1" give
// "api/v1".
QUrl HttpExchange::joinUrl(const QString &base, const QString &path)
{
    QString b = base.trimmed();
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return QUrl(b + path, QUrl::StrictMode);
}

bool HttpExchange::mayCarryCredentials(const QUrl &url, QString &error)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))) {
        error = QStringLiteral("服务器地址无效：%1").arg(url.toDisplayString());
        return false;
    }
    if (scheme == QStringLiteral("http") && !CurlSupport::isLoopbackHost(url.host())) {
        error = QStringLiteral("拒绝通过未加密的连接发送帐户信息：%1").arg(url.toDisplayString(QUrl::RemoveQuery));
        return false;
    }
    return true;
}

bool HttpExchange::perform(const HttpRequest &request, HttpResponse &response, QString &error)
{
    return perform(request, response, error, Options());
}

bool HttpExchange::perform(const HttpRequest &request, HttpResponse &response, QString &error, const Options &options)
{
    HttpSession *session = HttpSession::current();
    if (!session)
        return transfer(request, response, error, options);
    Options bounded = options;
    const HttpSession::Limits &limits = session->limits();
    bounded.connectTimeoutMs = qMin(options.connectTimeoutMs, limits.connectTimeoutMs);
    // 0 means no limit here, so a plain qMin would let it win. With a session limit of 30000, 0
    // becomes 30000, 10000 stays and 60000 becomes 30000.
    bounded.stallMs = options.stallMs > 0 ? qMin(options.stallMs, limits.stallMs) : limits.stallMs;
    bounded.timeoutSeconds = options.timeoutSeconds > 0 ? qMin(options.timeoutSeconds, limits.requestSeconds)
                                                        : limits.requestSeconds;
    const bool reads = request.method == "GET";
    // Called on the worker thread when there is one, and so is the caller's own progress function.
    // Capturing options by reference holds because run() returns only after the transfer has
    // ended.
    bounded.progress = [session, reads, &options](qint64 received, qint64 total) {
        if (reads && session->cancelled())
            return false;
        return !options.progress || options.progress(received, total);
    };
    return session->run(request, [&] { return transfer(request, response, error, bounded); });
}

bool HttpExchange::transfer(const HttpRequest &request, HttpResponse &response, QString &error, const Options &options)
{
    response = HttpResponse();
    error.clear();
    CurlSupport::Easy curl;
    if (!curl.handle()) {
        error = QStringLiteral("无法初始化网络连接");
        return false;
    }
    CURL *h = curl.handle();
    curl.setCommonOptions("http,https", kConnectTimeout, options.timeoutSeconds);
    // Set after the common options, so that this finer value is the one that counts.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    const QByteArray url = request.url.toEncoded();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);

    QString proxyHost, proxyPort;
    ProxyKind proxyKind = ProxyKind::Http;
    if (!GetProxy(proxyHost, proxyPort, proxyKind))
        proxyHost.clear();
    curl.setProxy(proxyHost, proxyPort, proxyKind);

    if (request.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
    } else if (request.method != "GET") {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    if (request.method != "GET") {
        // libcurl keeps this pointer without copying, so the body must stay unchanged until
        // curl_easy_perform() returns. The option also selects POST; CUSTOMREQUEST then replaces
        // just the method word.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    // A line break would let a value add header lines of its own. The check comes before the list
    // is built, so this return has nothing to free.
    for (const auto &header : request.headers) {
        if (header.first.contains('\r') || header.first.contains('\n') || header.second.contains('\r')
            || header.second.contains('\n')) {
            error = QStringLiteral("请求头含有换行符，已拒绝发送");
            return false;
        }
    }
    // The empty Expect header keeps libcurl from waiting for a 100 Continue answer before it sends
    // a larger body.
    curl_slist *headers = curl_slist_append(nullptr, "Expect:");
    for (const auto &header : request.headers)
        headers = curl_slist_append(headers, QByteArray(header.first + ": " + header.second).constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    Answer answer;
    answer.options = &options;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    if (options.progress || options.stallMs > 0) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, reportProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &answer);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode code = curl_easy_perform(h);
    curl_slist_free_all(headers);
    response.networkFailed = false;
    if (code != CURLE_OK) {
        if (answer.tooLarge)
            error = QStringLiteral("服务器返回的数据过大");
        else if (answer.writeFailed)
            error = QStringLiteral("无法保存下载的数据：%1").arg(options.sink->errorString());
        else if (answer.stalled)
            error = QStringLiteral("服务器长时间没有响应");
        else if (answer.stopped)
            error = QStringLiteral("下载已取消");
        else
            error = failureText(code, h);
        // True for a stall and for libcurl's own failures; false for the size limit, a failed sink
        // and a stop by the progress function.
        response.networkFailed = !answer.tooLarge && !answer.writeFailed && (answer.stalled || !answer.stopped);
        return false;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    char *location = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
    response.status = int(status);
    response.body = answer.body;
    // The string belongs to the curl handle, so it is copied before the handle goes.
    if (location)
        response.location = QUrl::fromEncoded(QByteArray(location));
    return true;
}
