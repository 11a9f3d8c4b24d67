#pragma once

#include "DateTimeUtils.h"
#include "SMTPServerParam.h"
#include "TEmailEntity.h"

#include <QList>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <memory>

class TEmailTriggerThread;

// A queue of mails sent in the background, one per tick of its own trigger
// thread, so that the GUI never waits for a mail server. The queue is only
// held locked to add or take a mail; the send itself runs unlocked. Mails
// still queued when the sender is destroyed are dropped, and a send in
// progress is cut short.
class TUniversalEmailSender : public QObject
{
    Q_OBJECT
public:
    explicit TUniversalEmailSender(QObject *parent = nullptr);
    ~TUniversalEmailSender() override;

    // The server of the next sends; may be replaced at any time.
    TSMTPServerParam SMTPServerParam() const;
    void SetSMTPServerParam(const TSMTPServerParam &param);

    // With SendAtTime nothing is sent before the time of day of SendTime.
    void SetSendAtTime(bool sendAtTime, TDateTime sendTime);

    // Milliseconds between ticks (1000).
    void setTickInterval(int msecs);

    // The sender owns the mail from now on.
    void AddEmail(std::unique_ptr<TEmailEntity> entity);
    void ClearQueue();
    int QueueCount() const;

    // One tick: sends the first queued mail, if any. Runs on the trigger thread.
    void SendNext();

Q_SIGNALS:
    // A mail that could not be sent (it is dropped, not retried), described
    // as "Send email failure, Subject: %s, Recipients: %s, Error: %s".
    void OnError(const QString &errorText);
    // Every mail taken from the queue, when its send has ended: error is
    // empty when the server accepted it.
    void EmailFinished(const QString &subject, const QString &error);

private:
    mutable QMutex m_lock;
    QList<TEmailEntity *> m_queue;
    bool m_sendAtTime = false;
    TDateTime m_sendTime = 0;
    TSMTPServerParam m_param;
    std::atomic<bool> m_stopping{false};
    TEmailTriggerThread *m_thread;
};
