/*
 * Fetches one address on a worker thread and reports to the owner's thread. start clears the last
 * results and launches run, which makes the requests, follows redirects and passes the outcome to
 * end. Results and progress cross over as queued calls, so m_data and m_networkFault are written
 * on the owner's thread only; the atomic m_abort carries the wish to stop the other way.
 */
#include "UpdateDownload.h"

#include "HttpExchange.h"
#include "UpdateSettings.h"

#include <QFile>
#include <QThread>

namespace {

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

UpdateDownload::UpdateDownload(QObject *parent)
    : QObject(parent)
{
}

// The worker uses this object until it ends, so the object must not go before it.
UpdateDownload::~UpdateDownload()
{
    abort();
    if (m_thread)
        m_thread->wait();
}

bool UpdateDownload::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

// Only sets a flag. The worker sees it at its next progress call, which then returns false; its
// end is still reported through finished.
void UpdateDownload::abort()
{
    m_abort = true;
}

void UpdateDownload::start(const QUrl &url, const QString &target, const Limits &limits)
{
    // The old thread has to end before its object is replaced. Only after that may m_abort be
    // cleared, or an aborted run could miss the request and go on.
    if (m_thread)
        m_thread->wait();
    m_url = url;
    m_data.clear();
    m_networkFault = false;
    m_abort = false;
    m_thread.reset(QThread::create([this, url, target, limits] { run(url, target, limits); }));
    m_thread->start();
}

void UpdateDownload::end(const QByteArray &data, const QString &error, bool networkFault)
{
    QMetaObject::invokeMethod(
        this,
        [this, data, error, networkFault] {
            m_data = data;
            m_networkFault = networkFault;
            Q_EMIT finished(error);
        },
        Qt::QueuedConnection);
}

void UpdateDownload::run(QUrl url, QString target, Limits limits)
{
    QFile file(target);
    HttpExchange::Options options;
    options.connectTimeoutMs = limits.connectTimeoutMs;
    options.timeoutSeconds = limits.totalSeconds;
    options.stallMs = limits.stallMs;
    options.maxAnswer = limits.maxBytes;
    // No real percentage is -1, so the first one is reported even when it is 0; after that only
    // changes are sent.
    int lastPercent = -1;
    options.progress = [this, &lastPercent](qint64 received, qint64 total) {
        // 50 of 200 bytes give 25. An unknown total gives 0, and the bounds hold a count beyond
        // the total at 100.
        const int percent = total > 0 ? int(qBound(qint64(0), received * 100 / total, qint64(100))) : 0;
        if (percent != lastPercent) {
            lastPercent = percent;
            QMetaObject::invokeMethod(this, [this, percent] { Q_EMIT progress(percent); }, Qt::QueuedConnection);
        }
        return !m_abort.load();
    };
    const QUrl first = url;
    QString error;
    bool networkFault = false;
    HttpRequest request;
    HttpResponse response;
    for (int redirects = 0;; ++redirects) {
        // Inside the loop, so a redirect's address passes the same check as the first one.
        if (!UpdateSettings::checkAddress(url, error))
            break;
        if (!target.isEmpty()) {
            // Reopened empty for each request, so the body of a redirect does not end up in front
            // of the real file.
            file.close();
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                error = QStringLiteral("无法写入文件“%1”：%2").arg(target, file.errorString());
                break;
            }
            options.sink = &file;
        }
        request.url = url;
        if (!HttpExchange::perform(request, response, error, options)) {
            // What the exchange could not get at all, as against an answer too large or a file not written.
            networkFault = response.networkFailed;
            break;
        }
        if (!isRedirect(response.status)) {
            if (response.status != 200)
                error = QStringLiteral("服务器返回错误（HTTP %1）").arg(response.status);
            break;
        }
        // Five redirects are followed; a sixth request answered by yet another redirect ends here.
        if (redirects == kMaxRedirects) {
            error = QStringLiteral("服务器重定向次数过多");
            break;
        }
        // Compared with the first address, not the previous one, so a chain cannot drift away step
        // by step.
        if (!response.location.isValid() || !UpdateSettings::sameOrigin(first, response.location)) {
            error = QStringLiteral("拒绝重定向到其他服务器：%1").arg(response.location.toDisplayString());
            break;
        }
        url = response.location;
    }
    if (!target.isEmpty()) {
        // Buffered bytes are written out now, so that a full disk counts as a failed download.
        if (error.isEmpty() && !file.flush())
            error = QStringLiteral("无法写入文件“%1”：%2").arg(target, file.errorString());
        file.close();
        if (!error.isEmpty())
            QFile::remove(target);
    }
    end(error.isEmpty() && target.isEmpty() ? response.body : QByteArray(), error, networkFault);
}
