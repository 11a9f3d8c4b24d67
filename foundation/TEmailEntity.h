#pragma once

#include "SMTPServerParam.h"

#include <QString>
#include <QStringList>

#include <atomic>

// One plain-text mail and its sending over SMTP.
class TEmailEntity
{
public:
    QStringList Body;
    // Carbon-copy and recipient addresses, one a line; blank lines are skipped.
    QStringList CC;
    // Why the last send failed; empty until then.
    QString Error;
    QStringList Recipients;
    QString Subject;

    // Sends the mail, in batches of param.MaxRecipients recipients when that
    // is 1 or more (the copies go with the first batch only). TLS is required
    // except to a loopback server: STARTTLS on any port but 465, implicit TLS
    // on 465. abort, when given, ends a send in progress once it is set.
    bool Send(const TSMTPServerParam &param, const std::atomic<bool> *abort = nullptr);

    // How long a send may take, in seconds.
    static constexpr long kConnectTimeout = 20;
    static constexpr long kSendTimeout = 120;
};
