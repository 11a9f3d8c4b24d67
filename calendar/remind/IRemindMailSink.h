#pragma once

#include "SMTPServerParam.h"
#include "TEmailEntity.h"

#include <memory>

// Where the engine hands a reminder mail: the mail queue in the program, a
// recorder in the tests.
class IRemindMailSink
{
public:
    virtual ~IRemindMailSink() = default;

    // The sink owns the mail from now on and sends it through param.
    virtual void QueueMail(const TSMTPServerParam &param, std::unique_ptr<TEmailEntity> mail) = 0;
};
