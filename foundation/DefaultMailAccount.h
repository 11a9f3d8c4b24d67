#pragma once

#include "SMTPServerParam.h"

#include <QString>

// The deployment's mail account, used for the settings dialog's test mail and
// for reminder mails when the user has no own server. It is a settings file
// of the installation, MailAccount.ini in the share folder, section
// [MailAccount]: Host, Port (25), UserName (also the sender address) and
// Password (in the scrambled form of ScrambleText). The suite ships it empty.
class DefaultMailAccount
{
public:
    static QString FileName();

    // Fills param (display name "Lumaro时间管理", authentication when a
    // password is set, all recipients in one message). False, with param
    // left as it was, when no account is configured.
    static bool Load(TSMTPServerParam &param);

    // What the user is told when Load finds none.
    static QString NotConfiguredText();
};
