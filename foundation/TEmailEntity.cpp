#include "TEmailEntity.h"

#include "Clock.h"
#include "CurlSupport.h"
#include "MailComposer.h"

namespace {

QStringList addressLines(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines) {
        const QString address = line.trimmed();
        if (!address.isEmpty())
            result.append(address);
    }
    return result;
}

struct Upload
{
    QByteArray data;
    qsizetype offset = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype n = qMin(qsizetype(size * count), upload->data.size() - upload->offset);
    memcpy(buffer, upload->data.constData() + upload->offset, size_t(n));
    upload->offset += n;
    return size_t(n);
}

// Keeps the server's last refusal (a 4xx or 5xx reply), so that it is
// reported in the server's own words.
int watchServer(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
    if (line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5')))
        *static_cast<QString *>(user) = line;
    return 0;
}

int checkAbort(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *abort = static_cast<const std::atomic<bool> *>(user);
    return abort && abort->load() ? 1 : 0;
}

curl_slist *envelopeList(const QStringList &addresses)
{
    curl_slist *list = nullptr;
    for (const QString &address : addresses)
        list = curl_slist_append(list, QByteArray('<' + address.toLatin1() + '>').constData());
    return list;
}

} // namespace

bool TEmailEntity::Send(const TSMTPServerParam &param, const std::atomic<bool> *abort)
{
    Error.clear();
    const QStringList recipients = addressLines(Recipients);
    if (recipients.isEmpty()) {
        Error = QStringLiteral("Not assigned any recipients.");
        return false;
    }
    QStringList copies = addressLines(CC);
    const QString sender = param.UserName.trimmed();
    for (const QString &address : QStringList{sender} + recipients + copies) {
        if (!MailComposer::isValidAddress(address)) {
            Error = QStringLiteral("邮件地址无效：%1").arg(address.simplified());
            return false;
        }
    }
    const QString host = param.Host.trimmed();
    if (host.isEmpty() || host.contains(QLatin1Char('/')) || param.Port < 1 || param.Port > 65535) {
        Error = QStringLiteral("邮件服务器地址或端口无效");
        return false;
    }

    CurlSupport::Easy curl;
    if (!curl.handle()) {
        Error = QStringLiteral("无法初始化邮件发送");
        return false;
    }
    CURL *h = curl.handle();
    curl.setCommonOptions("smtp,smtps", kConnectTimeout, kSendTimeout);
    const bool implicitTls = param.Port == 465;
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                                    CurlSupport::urlHost(host))
                               .arg(param.Port)
                               .toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_USE_SSL, CurlSupport::isLoopbackHost(host) ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    const QByteArray from = QByteArray('<' + sender.toLatin1() + '>');
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    const QByteArray user = param.UserName.toUtf8();
    const QByteArray password = param.Password.toUtf8();
    if (param.NeedAuth) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    QString lastRefusal;
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, watchServer);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &lastRefusal);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, abort);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);

    const qsizetype batchSize = param.MaxRecipients < 1 ? recipients.size() : param.MaxRecipients;
    for (qsizetype first = 0; first < recipients.size(); first += batchSize) {
        const QStringList to = recipients.mid(first, batchSize);
        MailComposer::Mail mail;
        mail.fromName = param.DisplayName;
        mail.fromAddress = sender;
        mail.to = to;
        mail.cc = copies;
        mail.subject = Subject;
        mail.bodyLines = Body;
        mail.date = Clock::now();
        Upload upload{MailComposer::compose(mail)};
        curl_slist *envelope = envelopeList(to + copies);
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, envelope);
        curl_easy_setopt(h, CURLOPT_READDATA, &upload);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
        const CURLcode code = curl_easy_perform(h);
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
        curl_slist_free_all(envelope);
        if (code == CURLE_LOGIN_DENIED) {
            Error = QStringLiteral("Authenticated failure");
            return false;
        }
        if (code != CURLE_OK) {
            Error = code == CURLE_ABORTED_BY_CALLBACK ? QStringLiteral("邮件发送已取消")
                                                      : CurlSupport::errorText(code, curl.errorBuffer());
            if (!lastRefusal.isEmpty() && code != CURLE_ABORTED_BY_CALLBACK)
                Error += QStringLiteral("；服务器应答：") + lastRefusal;
            return false;
        }
        // The copies go with the first message only.
        copies.clear();
    }
    return true;
}
