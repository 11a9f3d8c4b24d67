#include "HttpExchange.h"

#include "CurlSupport.h"
#include "PublicFunc.h"

#include <QElapsedTimer>
#include <QIODevice>

namespace {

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
    qint64 lastCount = -1;
};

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

} // namespace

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
    response = HttpResponse();
    error.clear();
    CurlSupport::Easy curl;
    if (!curl.handle()) {
        error = QStringLiteral("无法初始化网络连接");
        return false;
    }
    CURL *h = curl.handle();
    curl.setCommonOptions("http,https", kConnectTimeout, options.timeoutSeconds);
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
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    for (const auto &header : request.headers) {
        if (header.first.contains('\r') || header.first.contains('\n') || header.second.contains('\r')
            || header.second.contains('\n')) {
            error = QStringLiteral("请求头含有换行符，已拒绝发送");
            return false;
        }
    }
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
    if (code != CURLE_OK) {
        if (answer.tooLarge)
            error = QStringLiteral("服务器返回的数据过大");
        else if (answer.writeFailed)
            error = QStringLiteral("无法保存下载的数据：%1").arg(options.sink->errorString());
        else if (answer.stalled)
            error = QStringLiteral("服务器长时间没有响应");
        else if (answer.stopped)
            error = QStringLiteral("下载已取消");
        else if (code == CURLE_OPERATION_TIMEDOUT)
            error = QStringLiteral("服务器长时间没有响应：%1").arg(CurlSupport::errorText(code, curl.errorBuffer()));
        else
            error = QStringLiteral("无法连接到服务器：%1").arg(CurlSupport::errorText(code, curl.errorBuffer()));
        return false;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    char *location = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
    response.status = int(status);
    response.body = answer.body;
    if (location)
        response.location = QUrl::fromEncoded(QByteArray(location));
    return true;
}
