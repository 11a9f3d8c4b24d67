#include "TUniversalEmailSender.h"

#include "Clock.h"
#include "TEmailTriggerThread.h"

TUniversalEmailSender::TUniversalEmailSender(QObject *parent)
    : QObject(parent)
    , m_thread(new TEmailTriggerThread([this] { SendNext(); }))
{
    m_thread->start();
}

TUniversalEmailSender::~TUniversalEmailSender()
{
    m_stopping = true;
    m_thread->Stop();
    m_thread->wait();
    delete m_thread;
    ClearQueue();
}

TSMTPServerParam TUniversalEmailSender::SMTPServerParam() const
{
    QMutexLocker lock(&m_lock);
    return m_param;
}

void TUniversalEmailSender::SetSMTPServerParam(const TSMTPServerParam &param)
{
    QMutexLocker lock(&m_lock);
    m_param = param;
}

void TUniversalEmailSender::SetSendAtTime(bool sendAtTime, TDateTime sendTime)
{
    QMutexLocker lock(&m_lock);
    m_sendAtTime = sendAtTime;
    m_sendTime = sendTime;
}

void TUniversalEmailSender::setTickInterval(int msecs)
{
    m_thread->setTickInterval(msecs);
}

void TUniversalEmailSender::AddEmail(std::unique_ptr<TEmailEntity> entity)
{
    if (!entity)
        return;
    QMutexLocker lock(&m_lock);
    m_queue.append(entity.release());
}

void TUniversalEmailSender::ClearQueue()
{
    QMutexLocker lock(&m_lock);
    qDeleteAll(m_queue);
    m_queue.clear();
}

int TUniversalEmailSender::QueueCount() const
{
    QMutexLocker lock(&m_lock);
    return int(m_queue.size());
}

void TUniversalEmailSender::SendNext()
{
    std::unique_ptr<TEmailEntity> entity;
    TSMTPServerParam param;
    {
        QMutexLocker lock(&m_lock);
        if (m_sendAtTime && DateTimeUtils::timeOf(Clock::nowDateTime()) < DateTimeUtils::timeOf(m_sendTime))
            return;
        if (m_queue.isEmpty())
            return;
        entity.reset(m_queue.takeFirst());
        param = m_param;
    }
    const bool sent = entity->Send(param, &m_stopping);
    if (m_stopping)
        return;
    if (!sent) {
        QString recipients;
        for (const QString &line : entity->Recipients)
            recipients += line + QLatin1Char('\n');
        Q_EMIT OnError(QStringLiteral("Send email failure, Subject: %1, Recipients: %2, Error: %3")
                           .arg(entity->Subject, recipients, entity->Error));
    }
    Q_EMIT EmailFinished(entity->Subject, sent ? QString() : entity->Error);
}
