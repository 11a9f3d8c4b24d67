#pragma once

#include "IRemindMailSink.h"

class TUniversalEmailSender;

// Reminder mails go out through the engine's own mail queue.
class RemindMailQueue : public IRemindMailSink
{
public:
    explicit RemindMailQueue(TUniversalEmailSender &sender);

    void QueueMail(const TSMTPServerParam &param, std::unique_ptr<TEmailEntity> mail) override;

private:
    TUniversalEmailSender &m_sender;
};
