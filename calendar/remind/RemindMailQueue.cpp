/*
 * Hands reminder mails to the shared sender and carries its reports back to the GUI thread, where
 * errors are logged and failed mails reach the handler.
 */
#include "RemindMailQueue.h"

#include "TUniversalEmailSender.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRemindMailQueue, "lumaro.remind.mail")

RemindMailQueue::RemindMailQueue(TUniversalEmailSender &sender)
    : m_sender(sender)
{
    // The sender reports from its own thread; the receiver lives on the GUI thread.
    QObject::connect(&m_sender, &TUniversalEmailSender::OnError, &m_receiver,
                     [](const QString &text) { qCWarning(lcRemindMailQueue).noquote() << text; });
    // Having m_receiver as context queues the call to its thread and ends the connection with this
    // object. An empty error counts as sent.
    QObject::connect(&m_sender, &TUniversalEmailSender::EmailFinished, &m_receiver,
                     [this](const QString &subject, const QString &error) {
                         if (!error.isEmpty() && m_failed)
                             m_failed(subject, error);
                     });
}

void RemindMailQueue::QueueMail(const TSMTPServerParam &param, std::unique_ptr<TEmailEntity> mail)
{
    m_sender.SetSMTPServerParam(param);
    m_sender.AddEmail(std::move(mail));
}

void RemindMailQueue::SetFailureHandler(FailureHandler handler)
{
    m_failed = std::move(handler);
}
