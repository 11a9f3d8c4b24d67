#include "RemindMailCheck.h"

#include "DataInterface.h"
#include "SysSet.h"

#include <QRegularExpression>

namespace RemindMailCheck {

QString blocker(const TSysSet *settings, const TEmail &account)
{
    if (!settings || !settings->EmailServerSet() || settings->EmailServer().trimmed().isEmpty())
        return QStringLiteral("未设置邮件服务器，提醒邮件不会发送");
    if (!account.Email)
        return QStringLiteral("未启用邮件提醒，提醒邮件不会发送");
    if (recipients(account).isEmpty())
        return QStringLiteral("未设置邮箱地址，提醒邮件不会发送");
    return QString();
}

QStringList recipients(const TEmail &account)
{
    QStringList list;
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : account.EmailAddress.split(kLineBreak)) {
        if (!line.trimmed().isEmpty())
            list << line.trimmed();
    }
    return list;
}

} // namespace RemindMailCheck
