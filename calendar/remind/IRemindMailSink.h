#pragma once

#include "SMTPServerParam.h"
#include "TEmailEntity.h"

#include <functional>
#include <memory>

// Where the engine hands a reminder mail: the mail queue in the program, a
// recorder in the tests.
class IRemindMailSink
{
public:
    // A mail that could not be sent: its subject and the reason. Called on
    // the GUI thread when the send has ended.
    using FailureHandler = std::function<void(const QString &subject, const QString &error)>;

    virtual ~IRemindMailSink() = default;

    // The sink owns the mail from now on and sends it through param.
    virtual void QueueMail(const TSMTPServerParam &param, std::unique_ptr<TEmailEntity> mail) = 0;
    // Who hears of the mails that fail; an empty handler: nobody.
    virtual void SetFailureHandler(FailureHandler handler) = 0;
};
