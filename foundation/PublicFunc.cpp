#include "PublicFunc.h"

#include "AppFolders.h"
#include "Clock.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace {

const QString kUserOperation = QStringLiteral("UserOperation");
const QString kRoot = QStringLiteral("Root");
const QString kWidgets = QStringLiteral("Widgets");

IniFile settings(const char *fileName)
{
    return IniFile(SettingsFilePath(QString::fromLatin1(fileName)));
}

// A proxy variable is a URL ("socks5h://user:secret@host:1080/") or a bare
// "host:port"; only host, port and kind are passed on. The schemes are the
// ones libcurl knows; a variable with another one is passed over.
bool proxyFromEnvironment(QString &host, QString &port, ProxyKind &kind)
{
    static const char *const names[] = {"https_proxy", "HTTPS_PROXY", "http_proxy",
                                        "HTTP_PROXY",  "all_proxy",   "ALL_PROXY"};
    static const QHash<QString, ProxyKind> kinds{
        {QStringLiteral("http"), ProxyKind::Http},       {QStringLiteral("https"), ProxyKind::Https},
        {QStringLiteral("socks"), ProxyKind::Socks4},    {QStringLiteral("socks4"), ProxyKind::Socks4},
        {QStringLiteral("socks4a"), ProxyKind::Socks4a}, {QStringLiteral("socks5"), ProxyKind::Socks5},
        {QStringLiteral("socks5h"), ProxyKind::Socks5Hostname},
    };
    for (const char *name : names) {
        const QString text = qEnvironmentVariable(name).trimmed();
        if (text.isEmpty())
            continue;
        const QUrl url(text.contains(QStringLiteral("://")) ? text : QStringLiteral("http://") + text);
        const auto found = kinds.constFind(url.scheme().toLower());
        if (!url.isValid() || url.host().isEmpty() || found == kinds.constEnd())
            continue;
        host = url.host();
        port = url.port() < 0 ? QString() : QString::number(url.port());
        kind = *found;
        return true;
    }
    return false;
}

} // namespace

QString SettingsFilePath(const QString &fileName)
{
    if (fileName.isEmpty())
        return AppFolders::homePath(QString::fromLatin1(SettingsFiles::kLastCondition));
    if (QDir::isAbsolutePath(fileName))
        return QDir::cleanPath(fileName);
    return AppFolders::homePath(fileName);
}

QString ReadIniString(const QString &section, const QString &key, const QString &fileName)
{
    return IniFile(SettingsFilePath(fileName)).readString(section, key);
}

QString ReadIniStr(const QString &section, const QString &key, const QString &fileName)
{
    return ReadIniString(section, key, fileName);
}

bool WriteIniString(const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    return IniFile(SettingsFilePath(fileName)).writeString(section, key, value);
}

bool WriteIniStr(const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    return WriteIniString(section, key, value, fileName);
}

int ReadIniInteger(const QString &section, const QString &key, int def, const QString &fileName)
{
    return IniFile(SettingsFilePath(fileName)).readInteger(section, key, def);
}

bool ReadIniBool(const QString &section, const QString &key, bool def, const QString &fileName)
{
    return IniFile(SettingsFilePath(fileName)).readBool(section, key, def);
}

TDateTime ReadIniDateTime(const QString &section, const QString &key, TDateTime def, const QString &fileName)
{
    return IniFile(SettingsFilePath(fileName)).readDateTime(section, key, def);
}

bool WriteIniInteger(const QString &section, const QString &key, int value, const QString &fileName)
{
    return IniFile(SettingsFilePath(fileName)).writeInteger(section, key, value);
}

bool WriteIniBool(const QString &section, const QString &key, bool value, const QString &fileName)
{
    return IniFile(SettingsFilePath(fileName)).writeBool(section, key, value);
}

bool WriteIniDateTime(const QString &section, const QString &key, TDateTime value, const QString &fileName)
{
    return IniFile(SettingsFilePath(fileName)).writeDateTime(section, key, value);
}

quint8 GetProxyMode()
{
    return quint8(settings(SettingsFiles::kWidgetSet).readInteger(kWidgets, QStringLiteral("Proxy"), 0));
}

bool SetProxyMode(quint8 mode)
{
    return settings(SettingsFiles::kWidgetSet).writeInteger(kWidgets, QStringLiteral("Proxy"), mode);
}

bool SetProxyServer(const QString &host, const QString &port)
{
    IniFile ini = settings(SettingsFiles::kWidgetSet);
    return ini.writeString(kWidgets, QStringLiteral("ProxySvr"), host)
        && ini.writeString(kWidgets, QStringLiteral("ProxyPrt"), port);
}

bool GetProxyForMode(int mode, QString &host, QString &port)
{
    ProxyKind kind = ProxyKind::Http;
    return GetProxyForMode(mode, host, port, kind);
}

bool GetProxyForMode(int mode, QString &host, QString &port, ProxyKind &kind)
{
    switch (mode) {
    case 1:
        return proxyFromEnvironment(host, port, kind);
    case 2: {
        const IniFile ini = settings(SettingsFiles::kWidgetSet);
        host = ini.readString(kWidgets, QStringLiteral("ProxySvr"));
        port = ini.readString(kWidgets, QStringLiteral("ProxyPrt"));
        kind = ProxyKind::Http;
        return true;
    }
    default:
        return false;
    }
}

bool GetProxy(QString &host, QString &port)
{
    return GetProxyForMode(GetProxyMode(), host, port);
}

bool GetProxy(QString &host, QString &port, ProxyKind &kind)
{
    return GetProxyForMode(GetProxyMode(), host, port, kind);
}

void LogApplicationException(const QObject *sender, const std::exception &e)
{
    LogApplicationException(sender, QString::fromUtf8(e.what()));
}

void LogApplicationException(const QObject *, const QString &message)
{
    const QString path = SettingsFilePath(QString::fromLatin1(SettingsFiles::kExceptionLog));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // One line per exception, also for messages that run over several lines.
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + text + QLatin1Char('\n');
    QFile log(path);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line.toUtf8());
}

QString GetLastUserName()
{
    const QString name = settings(SettingsFiles::kLastCondition).readString(kUserOperation, QStringLiteral("UserName"));
    return name.isEmpty() ? QStringLiteral("例子帐户") : name;
}

bool SetLastUserName(const QString &name)
{
    return settings(SettingsFiles::kLastCondition).writeString(kUserOperation, QStringLiteral("UserName"), name);
}

bool GetAutoLogin()
{
    return settings(SettingsFiles::kLastCondition).readBool(kUserOperation, QStringLiteral("AutoLogin"), false);
}

bool SetAutoLogin(bool value)
{
    return settings(SettingsFiles::kLastCondition).writeBool(kUserOperation, QStringLiteral("AutoLogin"), value);
}

bool GetRememberPassword()
{
    return settings(SettingsFiles::kLastCondition).readBool(kUserOperation, QStringLiteral("RememberPassword"), false);
}

bool SetRememberPassword(bool value)
{
    return settings(SettingsFiles::kLastCondition).writeBool(kUserOperation, QStringLiteral("RememberPassword"), value);
}

void GetUserList(QStringList &strings)
{
    strings = settings(SettingsFiles::kUserConfig).readSection(kRoot);
    if (!strings.isEmpty())
        return;
    // First start: the account folders that are already there. Hidden
    // folders (names starting with ".") are left out by QDir.
    const QDir data(AppFolders::homePath(QStringLiteral("Data")));
    const QStringList folders = data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders) {
        SetUserDataPath(folder, data.filePath(folder));
        strings.append(folder);
    }
}

bool SetUserDataPath(const QString &userName, const QString &path)
{
    QString stored = AppFolders::toStoredPath(QFileInfo(path).absoluteFilePath());
    if (stored == QStringLiteral("$(Jov)"))
        stored = QString::fromLatin1(AppFolders::kHomeMacro);
    else if (!stored.endsWith(QLatin1Char('/')))
        stored += QLatin1Char('/');
    return settings(SettingsFiles::kUserConfig).writeString(kRoot, userName, stored);
}

bool GetUserDataPath(const QString &userName, QString &path)
{
    path = AppFolders::resolveStoredPath(settings(SettingsFiles::kUserConfig).readString(kRoot, userName));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QFileInfo(path).isDir();
}

bool DeleteUserEntry(const QString &userName)
{
    return settings(SettingsFiles::kUserConfig).deleteKey(kRoot, userName);
}

QString GetTextBetween(const QString &startMarker, const QString &endMarker, const QString &text)
{
    const qsizetype start = text.indexOf(startMarker);
    if (start < 0)
        return QString();
    const QString piece = text.mid(start + startMarker.size(), 65535);
    const qsizetype end = piece.indexOf(endMarker);
    return end < 0 ? QString() : piece.left(end);
}
