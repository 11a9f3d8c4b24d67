#include "RemindMailQueue.h"

#include "TUniversalEmailSender.h"

RemindMailQueue::RemindMailQueue(TUniversalEmailSender &sender)
    : m_sender(sender)
{
}

void RemindMailQueue::QueueMail(const TSMTPServerParam &param, std::unique_ptr<TEmailEntity> mail)
{
    m_sender.SetSMTPServerParam(param);
    m_sender.AddEmail(std::move(mail));
}
