#include "AppFolders.h"
#include "Clock.h"
#include "IniFile.h"
#include "ProxyEnvironment.h"
#include "PublicFunc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PublicFunc, IniHelpersUseLastConditionUnlessToldOtherwise)
{
    ASSERT_TRUE(WriteIniString(QStringLiteral("ImeSet"), QStringLiteral("ImeName"), QStringLiteral("拼音")));
    EXPECT_TRUE(QFileInfo::exists(AppFolders::homePath(QStringLiteral("Config/LastCondition.ini"))));
    EXPECT_EQ(ReadIniStr(QStringLiteral("imeset"), QStringLiteral("IMENAME")), QStringLiteral("拼音"));

    ASSERT_TRUE(WriteIniInteger(QStringLiteral("Widget"), QStringLiteral("Left"), 40,
                                QStringLiteral("Widgets\\Photo\\Seting.ini")));
    EXPECT_EQ(IniFile(AppFolders::homePath(QStringLiteral("Widgets/Photo/Seting.ini")))
                  .readInteger(QStringLiteral("Widget"), QStringLiteral("Left"), 0),
              40);
    EXPECT_EQ(ReadIniInteger(QStringLiteral("Widget"), QStringLiteral("Left"), 0), 0);

    const TDateTime when = DateTimeUtils::encodeDateTime(2025, 12, 31, 23, 59, 58);
    ASSERT_TRUE(WriteIniDateTime(QStringLiteral("S"), QStringLiteral("When"), when));
    EXPECT_DOUBLE_EQ(ReadIniDateTime(QStringLiteral("S"), QStringLiteral("When"), 0), when);
    ASSERT_TRUE(WriteIniBool(QStringLiteral("S"), QStringLiteral("Flag"), true));
    EXPECT_TRUE(ReadIniBool(QStringLiteral("S"), QStringLiteral("Flag"), false));
    EXPECT_EQ(ReadIniString(QStringLiteral("S"), QStringLiteral("Missing")), QString());
}

TEST(PublicFunc, LastUserAndLoginFlags)
{
    EXPECT_EQ(GetLastUserName(), QStringLiteral("例子帐户"));
    ASSERT_TRUE(SetLastUserName(QString()));
    EXPECT_EQ(GetLastUserName(), QStringLiteral("例子帐户"));
    ASSERT_TRUE(SetLastUserName(QStringLiteral("张三")));
    EXPECT_EQ(GetLastUserName(), QStringLiteral("张三"));

    EXPECT_FALSE(GetAutoLogin());
    EXPECT_FALSE(GetRememberPassword());
    ASSERT_TRUE(SetAutoLogin(true));
    ASSERT_TRUE(SetRememberPassword(true));
    EXPECT_TRUE(GetAutoLogin());
    EXPECT_TRUE(GetRememberPassword());
    EXPECT_EQ(IniFile(AppFolders::homePath(QStringLiteral("Config/LastCondition.ini")))
                  .readString(QStringLiteral("UserOperation"), QStringLiteral("AutoLogin")),
              QStringLiteral("1"));
}

TEST(PublicFunc, ProxyChoice)
{
    const struct
    {
        const char *what;
        std::optional<quint8> mode; // nullopt: no Proxy key
        std::map<const char *, const char *> environment;
        std::optional<std::pair<const char *, const char *>> server; // ProxySvr / ProxyPrt
        bool expected;
        const char *host;
        const char *port;
        ProxyKind kind = ProxyKind::Http;
    } cases[] = {
        {"no setting", std::nullopt, {{"http_proxy", "http://10.0.0.1:8080"}}, {}, false, "keep", "keep"},
        {"mode 0", quint8(0), {{"http_proxy", "http://10.0.0.1:8080"}}, {{"h", "1"}}, false, "keep", "keep"},
        {"mode 1 without a system proxy", quint8(1), {}, {{"h", "1"}}, false, "keep", "keep"},
        {"mode 1 from http_proxy", quint8(1), {{"http_proxy", "http://10.0.0.1:8080/"}}, {}, true, "10.0.0.1",
         "8080"},
        {"mode 1 https_proxy first", quint8(1),
         {{"http_proxy", "http://plain:80"}, {"HTTPS_PROXY", "secure.lan:3128"}}, {}, true, "secure.lan", "3128"},
        {"mode 1 credentials are not host or port", quint8(1), {{"https_proxy", "user:pw@proxy.lan:3128"}}, {},
         true, "proxy.lan", "3128"},
        {"mode 1 all_proxy", quint8(1), {{"all_proxy", "socks5://s.lan:1080"}}, {}, true, "s.lan", "1080",
         ProxyKind::Socks5},
        {"mode 1 socks5h", quint8(1), {{"ALL_PROXY", "socks5h://s.lan:1080"}}, {}, true, "s.lan", "1080",
         ProxyKind::Socks5Hostname},
        {"mode 1 socks4a", quint8(1), {{"all_proxy", "socks4a://s.lan"}}, {}, true, "s.lan", "", ProxyKind::Socks4a},
        {"mode 1 socks is SOCKS4", quint8(1), {{"all_proxy", "SOCKS://s.lan:1080"}}, {}, true, "s.lan", "1080",
         ProxyKind::Socks4},
        {"mode 1 https proxy", quint8(1), {{"https_proxy", "https://p.lan:443"}}, {}, true, "p.lan", "443",
         ProxyKind::Https},
        {"mode 1 unknown scheme passed over", quint8(1),
         {{"https_proxy", "ftp://f.lan:21"}, {"all_proxy", "socks4://s.lan:1080"}}, {}, true, "s.lan", "1080",
         ProxyKind::Socks4},
        {"mode 1 without a port", quint8(1), {{"http_proxy", "proxy.lan"}}, {}, true, "proxy.lan", ""},
        {"mode 2", quint8(2), {{"http_proxy", "http://10.0.0.1:8080"}}, {{"代理.lan", "8888"}}, true, "代理.lan",
         "8888"},
        {"mode 2 without a server", quint8(2), {}, {}, true, "", ""},
        {"mode 5", quint8(5), {{"http_proxy", "http://10.0.0.1:8080"}}, {{"h", "1"}}, false, "keep", "keep"},
    };
    for (const auto &c : cases) {
        const ProxyEnvironment environment;
        QFile::remove(AppFolders::homePath(QStringLiteral("WidgetSet.ini")));
        for (const auto &[name, value] : c.environment)
            qputenv(name, value);
        if (c.mode) {
            ASSERT_TRUE(SetProxyMode(*c.mode));
        }
        if (c.server) {
            ASSERT_TRUE(SetProxyServer(QString::fromUtf8(c.server->first), QString::fromUtf8(c.server->second)));
        }
        EXPECT_EQ(GetProxyMode(), c.mode.value_or(0)) << c.what;

        QString host = QStringLiteral("keep");
        QString port = QStringLiteral("keep");
        EXPECT_EQ(GetProxy(host, port), c.expected) << c.what;
        EXPECT_EQ(host, QString::fromUtf8(c.host)) << c.what;
        EXPECT_EQ(port, QString::fromUtf8(c.port)) << c.what;

        ProxyKind kind = ProxyKind::Http;
        QString again = QStringLiteral("keep");
        EXPECT_EQ(GetProxy(again, again, kind), c.expected) << c.what;
        EXPECT_EQ(kind, c.kind) << c.what;
    }
}

TEST(PublicFunc, FirstStartRecordsTheAccountFoldersFound)
{
    const QString home = AppFolders::homeFolder();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Data/A")));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Data/.svn")));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Data/张三")));

    QStringList users{QStringLiteral("stale")};
    GetUserList(users);
    EXPECT_EQ(users, (QStringList{QStringLiteral("A"), QStringLiteral("张三")}));
    const IniFile config(AppFolders::homePath(QStringLiteral("Config/UserConfig.ini")));
    EXPECT_EQ(config.readString(QStringLiteral("Root"), QStringLiteral("A")), QStringLiteral("$(Jov)\\Data/A/"));

    QString path;
    EXPECT_TRUE(GetUserDataPath(QStringLiteral("张三"), path));
    EXPECT_EQ(path, home + QStringLiteral("/Data/张三/"));

    // Once recorded, the list is the file's, in its order.
    ASSERT_TRUE(SetUserDataPath(QStringLiteral("0-new"), home + QStringLiteral("/Elsewhere")));
    GetUserList(users);
    EXPECT_EQ(users, (QStringList{QStringLiteral("A"), QStringLiteral("张三"), QStringLiteral("0-new")}));
    ASSERT_TRUE(DeleteUserEntry(QStringLiteral("a")));
    GetUserList(users);
    EXPECT_EQ(users, (QStringList{QStringLiteral("张三"), QStringLiteral("0-new")}));
}

TEST(PublicFunc, AccountFolders)
{
    const QString home = AppFolders::homeFolder();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Data/B")));
    const IniFile config(AppFolders::homePath(QStringLiteral("Config/UserConfig.ini")));
    const auto stored = [&](const char *user) { return config.readString(QStringLiteral("Root"), QString::fromUtf8(user)); };

    // Written by this program: inside the home folder with the macro, outside as it is.
    ASSERT_TRUE(SetUserDataPath(QStringLiteral("inside"), home + QStringLiteral("/Data/B/")));
    EXPECT_EQ(stored("inside"), QStringLiteral("$(Jov)\\Data/B/"));
    ASSERT_TRUE(SetUserDataPath(QStringLiteral("outside"), QStringLiteral("/srv/lumaro/C")));
    EXPECT_EQ(stored("outside"), QStringLiteral("/srv/lumaro/C/"));
    EXPECT_FALSE(SetUserDataPath(QStringLiteral("a=b"), home));

    // Read back, also values the Windows program wrote.
    ASSERT_TRUE(WriteIniString(QStringLiteral("Root"), QStringLiteral("windows"), QStringLiteral("$(Jov)\\Data\\B\\"),
                               QStringLiteral("Config\\UserConfig.ini")));
    ASSERT_TRUE(WriteIniString(QStringLiteral("Root"), QStringLiteral("drive"), QStringLiteral("D:\\Jov\\Data\\B\\"),
                               QStringLiteral("Config\\UserConfig.ini")));
    ASSERT_TRUE(WriteIniString(QStringLiteral("Root"), QStringLiteral("embedded"),
                               home + QStringLiteral("/x$(Jov)\\Data\\B\\"), QStringLiteral("Config\\UserConfig.ini")));
    const struct
    {
        const char *user;
        bool exists;
        QString path;
    } cases[] = {
        {"inside", true, home + QStringLiteral("/Data/B/")},
        {"windows", true, home + QStringLiteral("/Data/B/")},
        {"outside", false, QStringLiteral("/srv/lumaro/C/")},
        {"drive", false, QString()},
        {"embedded", false, home + QStringLiteral("/x$(Jov)/Data/B/")},
        {"missing", false, QString()},
    };
    for (const auto &c : cases) {
        QString path = QStringLiteral("old");
        EXPECT_EQ(GetUserDataPath(QString::fromUtf8(c.user), path), c.exists) << c.user;
        EXPECT_EQ(path, c.path) << c.user;
    }
}

TEST(PublicFunc, ExceptionLogAppendsOneLinePerException)
{
    Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(8, 9, 10)));
    LogApplicationException(nullptr, std::runtime_error("数据库连接失败"));
    LogApplicationException(nullptr, QStringLiteral("第二条\r\n第二行"));
    EXPECT_EQ(readBytes(AppFolders::homePath(QStringLiteral("Config/ApplicationException.log"))),
              QStringLiteral("2026-03-01 08:09:10数据库连接失败\n2026-03-01 08:09:10第二条 第二行\n").toUtf8());
}

TEST(PublicFunc, TextBetweenMarkers)
{
    const QString far = QStringLiteral("<title>") + QString(65536, QLatin1Char('x')) + QStringLiteral("</title>");
    const QString near = QStringLiteral("<title>") + QString(65535 - 8, QLatin1Char('x')) + QStringLiteral("</title>");
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("<html><title>abc</title></html>"), QStringLiteral("abc")},
        {QStringLiteral("<title>abc"), QString()},
        {QStringLiteral("abc</title>"), QString()},
        {QStringLiteral("<title></title><title>b</title>"), QString()},
        {far, QString()},
        {near, QString(65535 - 8, QLatin1Char('x'))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetTextBetween(QStringLiteral("<title>"), QStringLiteral("</title>"), c.text), c.expected)
            << c.text.left(40).toStdString();
}
