#pragma once

#include "SMTPServerParam.h"

#include <QString>
#include <QStringList>

class TSysSet;
struct TEmail;

// Whether a reminder mail can go out. It needs a mail server (the user's own,
// else the installation's default mail account), the account's switch
// "启用邮件提醒" and at least one address; without them the engine drops the
// mail, and the reminder dialogs say so beside "发送电子邮件".
namespace RemindMailCheck {

// Why no reminder mail would be sent, in the words the dialogs show; empty
// when it would be. settings may be null (no own server then).
QString blocker(const TSysSet *settings, const TEmail &account);
// The same reason without its ending "，提醒邮件不会发送".
QString cause(const TSysSet *settings, const TEmail &account);

// The server reminder mails go through: the user's own when set, else the
// default mail account. False, with param as it was, when there is neither.
bool server(const TSysSet *settings, TSMTPServerParam &param);

// The account's addresses, one a line, trimmed, blank lines left out.
QStringList recipients(const TEmail &account);

} // namespace RemindMailCheck
