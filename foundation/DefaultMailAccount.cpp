#include "DefaultMailAccount.h"

#include "AppFolders.h"
#include "DEncrypt.h"
#include "IniFile.h"

namespace {
const QString kSection = QStringLiteral("MailAccount");
} // namespace

QString DefaultMailAccount::FileName()
{
    return AppFolders::sharePath(QStringLiteral("MailAccount.ini"));
}

bool DefaultMailAccount::Load(TSMTPServerParam &param)
{
    const IniFile ini(FileName());
    const QString host = ini.readString(kSection, QStringLiteral("Host")).trimmed();
    const QString user = ini.readString(kSection, QStringLiteral("UserName")).trimmed();
    if (host.isEmpty() || user.isEmpty())
        return false;
    QString password;
    if (!UnscrambleText(ini.readString(kSection, QStringLiteral("Password")), password))
        return false;
    param.Host = host;
    param.Port = ini.readInteger(kSection, QStringLiteral("Port"), 25);
    param.UserName = user;
    param.Password = password;
    param.DisplayName = QStringLiteral("Lumaro时间管理");
    param.NeedAuth = !password.isEmpty();
    param.MaxRecipients = 0;
    return true;
}

QString DefaultMailAccount::NotConfiguredText()
{
    return QStringLiteral("本机安装没有配置默认邮件帐户，无法发送邮件。请由管理员在安装目录的 %1 中填写邮件服务器、"
                          "帐户和密码。")
        .arg(QStringLiteral("MailAccount.ini"));
}
