#pragma once

#include "DateTimeUtils.h"

#include <QString>
#include <QStringList>

#include <exception>

class QObject;

// Settings files of the suite, below the home folder. Every program uses the
// same names, so the files are shared between them.
namespace SettingsFiles {
inline constexpr const char *kSysSet = "SysSet.ini";
inline constexpr const char *kWidgetSet = "WidgetSet.ini";
inline constexpr const char *kLastCondition = "Config/LastCondition.ini";
inline constexpr const char *kUserConfig = "Config/UserConfig.ini";
inline constexpr const char *kMenuConfig = "Config/MenuConfig.ini";
inline constexpr const char *kExceptionLog = "Config/ApplicationException.log";
} // namespace SettingsFiles

// The full path of a settings file as the helpers below take it: a name
// relative to the home folder ("Config\LastCondition.ini" works too), an
// absolute path as it is, and the empty text for Config/LastCondition.ini.
QString SettingsFilePath(const QString &fileName = QString());

// Single-key reads and writes. Each call reads the file anew and each write
// is in the file when it returns (see IniFile); a missing file, section or
// key reads as the default. Writes return false when the file cannot be
// written or the name or value cannot be stored; they never throw.
QString ReadIniString(const QString &section, const QString &key, const QString &fileName = QString());
QString ReadIniStr(const QString &section, const QString &key, const QString &fileName = QString());
bool WriteIniString(const QString &section, const QString &key, const QString &value,
                    const QString &fileName = QString());
bool WriteIniStr(const QString &section, const QString &key, const QString &value, const QString &fileName = QString());
int ReadIniInteger(const QString &section, const QString &key, int def, const QString &fileName = QString());
bool ReadIniBool(const QString &section, const QString &key, bool def, const QString &fileName = QString());
TDateTime ReadIniDateTime(const QString &section, const QString &key, TDateTime def,
                          const QString &fileName = QString());
bool WriteIniInteger(const QString &section, const QString &key, int value, const QString &fileName = QString());
bool WriteIniBool(const QString &section, const QString &key, bool value, const QString &fileName = QString());
bool WriteIniDateTime(const QString &section, const QString &key, TDateTime value,
                      const QString &fileName = QString());

// Proxy choice, WidgetSet.ini [Widgets]: 0 no proxy, 1 the system's proxy,
// 2 the own server in ProxySvr / ProxyPrt.
quint8 GetProxyMode();
bool SetProxyMode(quint8 mode);
bool SetProxyServer(const QString &host, const QString &port);

// How a proxy is spoken to. The own server is an HTTP proxy; the system's
// proxy says so by its scheme (none: HTTP).
enum class ProxyKind { Http, Https, Socks4, Socks4a, Socks5, Socks5Hostname };

// True when a proxy is to be used; host and port are then set. Mode 1 takes
// the first of https_proxy, http_proxy and all_proxy (either case) from the
// environment whose scheme is one of http, https, socks4, socks4a, socks5,
// socks5h or socks (SOCKS4); when none is set there is no proxy. Port is
// empty when the variable names none. On false host, port and kind are left
// as they were.
bool GetProxyForMode(int mode, QString &host, QString &port);
bool GetProxyForMode(int mode, QString &host, QString &port, ProxyKind &kind);
bool GetProxy(QString &host, QString &port);
bool GetProxy(QString &host, QString &port, ProxyKind &kind);

// Appends the local date and time directly followed by the message, one line
// per call, to Config/ApplicationException.log, creating Config when missing.
void LogApplicationException(const QObject *sender, const std::exception &e);
void LogApplicationException(const QObject *sender, const QString &message);

// Config/LastCondition.ini [UserOperation].
QString GetLastUserName();
bool SetLastUserName(const QString &name);
bool GetAutoLogin();
bool SetAutoLogin(bool value);
bool GetRememberPassword();
bool SetRememberPassword(bool value);

// Accounts, Config/UserConfig.ini [Root]: account name = data folder, stored
// with "$(Jov)\" in place of the home folder.
//
// Fills strings with the account names in file order. When [Root] holds none,
// every folder below <home>/Data whose name does not start with "." becomes
// an account and is recorded.
void GetUserList(QStringList &strings);
bool SetUserDataPath(const QString &userName, const QString &path);
// path receives the account's folder with a trailing "/" (empty when the key
// is missing or names a Windows drive); true when the folder exists.
bool GetUserDataPath(const QString &userName, QString &path);
bool DeleteUserEntry(const QString &userName);

// The text between the first startMarker and the next endMarker within the
// 65,535 characters after it; empty when either is not found.
QString GetTextBetween(const QString &startMarker, const QString &endMarker, const QString &text);
