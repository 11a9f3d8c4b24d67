#pragma once

#include <QString>
#include <QStringList>

class TSysSet;
struct TEmail;

// Whether a reminder mail can go out. It needs the user's own mail server
// (there is no account of ours to fall back on), the account's switch
// "启用邮件提醒" and at least one address; without them the engine drops the
// mail, and the reminder dialogs say so beside "发送电子邮件".
namespace RemindMailCheck {

// Why no reminder mail would be sent, in the words the dialogs show; empty
// when it would be. settings may be null (no server then).
QString blocker(const TSysSet *settings, const TEmail &account);

// The account's addresses, one a line, trimmed, blank lines left out.
QStringList recipients(const TEmail &account);

} // namespace RemindMailCheck
