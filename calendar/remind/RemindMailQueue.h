#pragma once

#include "IRemindMailSink.h"

#include <QObject>

class TUniversalEmailSender;

// Reminder mails go out through the engine's own mail queue. A mail the
// queue could not send is logged with the queue's full description and
// handed to the failure handler.
class RemindMailQueue : public IRemindMailSink
{
public:
    explicit RemindMailQueue(TUniversalEmailSender &sender);

    void QueueMail(const TSMTPServerParam &param, std::unique_ptr<TEmailEntity> mail) override;
    void SetFailureHandler(FailureHandler handler) override;

private:
    TUniversalEmailSender &m_sender;
    FailureHandler m_failed;
    // Receives the queue's signals on the GUI thread.
    QObject m_receiver;
};
