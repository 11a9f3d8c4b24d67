#include "HttpExchange.h"

#include "CurlSupport.h"
#include "PublicFunc.h"

namespace {

struct Answer
{
    QByteArray body;
    bool tooLarge = false;
};

size_t receive(char *data, size_t size, size_t count, void *user)
{
    auto *answer = static_cast<Answer *>(user);
    const size_t n = size * count;
    if (answer->body.size() + qsizetype(n) > HttpExchange::kMaxAnswer) {
        answer->tooLarge = true;
        return 0;
    }
    answer->body.append(data, qsizetype(n));
    return n;
}

} // namespace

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
    response = HttpResponse();
    error.clear();
    CurlSupport::Easy curl;
    if (!curl.handle()) {
        error = QStringLiteral("无法初始化网络连接");
        return false;
    }
    CURL *h = curl.handle();
    curl.setCommonOptions("http,https", kConnectTimeout, kTimeout);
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
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    const CURLcode code = curl_easy_perform(h);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        error = answer.tooLarge ? QStringLiteral("服务器返回的数据过大")
                                : QStringLiteral("无法连接到服务器：%1").arg(CurlSupport::errorText(code, curl.errorBuffer()));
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
