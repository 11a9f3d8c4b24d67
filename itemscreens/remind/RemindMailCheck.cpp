/*
 * Decides whether reminder mail can be sent, through which server and to whom. The user's own
 * server takes precedence over the default account, and both cause() and server() settle that
 * through ownServer(), so they agree on the choice.
 */
#include "RemindMailCheck.h"

#include "DataInterface.h"
#include "DefaultMailAccount.h"
#include "SysSet.h"

#include <QRegularExpression>

namespace RemindMailCheck {

namespace {

// Null settings and a blank host both count as no own server, even when the server is marked as
// set.
bool ownServer(const TSysSet *settings)
{
    return settings && settings->EmailServerSet() && !settings->EmailServer().trimmed().isEmpty();
}

} // namespace

QString cause(const TSysSet *settings, const TEmail &account)
{
    // The own server's password is read only when a mail goes.
    TSMTPServerParam fallback;
    // The default account is loaded only to learn whether there is one; its values are not used
    // here.
    if (!ownServer(settings) && !DefaultMailAccount::Load(fallback))
        return QStringLiteral("未设置邮件服务器");
    if (!account.Email)
        return QStringLiteral("未启用邮件提醒");
    if (recipients(account).isEmpty())
        return QStringLiteral("未设置邮箱地址");
    return QString();
}

QString blocker(const TSysSet *settings, const TEmail &account)
{
    const QString reason = cause(settings, account);
    return reason.isEmpty() ? reason : reason + QStringLiteral("，提醒邮件不会发送");
}

bool server(const TSysSet *settings, TSMTPServerParam &param)
{
    if (!ownServer(settings))
        return DefaultMailAccount::Load(param);
    param.Host = settings->EmailServer().trimmed();
    param.Port = settings->EmailPort();
    param.UserName = settings->EmailUserName();
    param.Password = settings->EmailPassword();
    param.DisplayName = QStringLiteral("Lumaro时间管理");
    param.NeedAuth = true;
    param.MaxRecipients = 0;
    return true;
}

QStringList recipients(const TEmail &account)
{
    QStringList list;
    // The pair comes first in the pattern so that it counts as one break, not two.
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : account.EmailAddress.split(kLineBreak)) {
        if (!line.trimmed().isEmpty())
            list << line.trimmed();
    }
    return list;
}

} // namespace RemindMailCheck
