#pragma once

#include <QString>

// The mail server a sender talks to.
struct TSMTPServerParam
{
    QString Host;
    int Port = 25;
    // The login name, and also the sender address.
    QString UserName;
    QString Password;
    QString DisplayName;
    bool NeedAuth = false;
    // Recipients per message; below 1 all go in one message.
    int MaxRecipients = 0;
};
