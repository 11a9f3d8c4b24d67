/*
 * Reads the server address and the release key from Update.ini and turns the address into the
 * three URLs an update needs. load() takes the text as it finds it, trimmed, so a bad server
 * address shows only when checkAddress() is given a URL built from it. sameOrigin() compares two
 * addresses and reads no settings.
 */
#include "UpdateSettings.h"

#include "AppFolders.h"
#include "CurlSupport.h"
#include "HttpExchange.h"
#include "IniFile.h"

// The public half of the key the releases are signed with.
const char *const UpdateSettings::kReleaseKey = "w3pt5bXLX2f4x8JB+OveXx1xXgR2LdbVaZaBpLb/3U4=";

QString UpdateSettings::FileName()
{
    return AppFolders::sharePath(QStringLiteral("Update.ini"));
}

UpdateSettings UpdateSettings::load()
{
    const IniFile ini(FileName());
    UpdateSettings settings;
    settings.server = ini.readString(QStringLiteral("Update"), QStringLiteral("Server")).trimmed();
    settings.publicKey =
        ini.readString(QStringLiteral("Update"), QStringLiteral("PublicKey"), QLatin1String(kReleaseKey)).trimmed();
    return settings;
}

QUrl UpdateSettings::infoUrl() const
{
    return HttpExchange::joinUrl(server, QStringLiteral("/File/Update/Update4.txt"));
}

QUrl UpdateSettings::signatureUrl() const
{
    return HttpExchange::joinUrl(server, QStringLiteral("/File/Update/Update4.txt.sig"));
}

QUrl UpdateSettings::packageUrl() const
{
    return HttpExchange::joinUrl(server, QStringLiteral("/File/Update/Update4.zip"));
}

bool UpdateSettings::checkAddress(const QUrl &url, QString &error)
{
    const QString scheme = url.scheme().toLower();
    // An empty or relative Server setting gives a URL without a host, which is refused here before
    // the encryption rule below looks at the host.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        error = QStringLiteral("升级服务器的地址无效：%1").arg(url.toDisplayString());
        return false;
    }
    if (scheme == QLatin1String("http") && !CurlSupport::isLoopbackHost(url.host())) {
        error = QStringLiteral("升级服务器必须使用加密连接（https）：%1").arg(url.toDisplayString());
        return false;
    }
    return true;
}

bool UpdateSettings::sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &url) { return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80); };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && port(a) == port(b);
}
