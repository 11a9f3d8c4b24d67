#pragma once

#include "LoopbackServer.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

// A mail server on 127.0.0.1 that speaks enough SMTP for libcurl (EHLO,
// AUTH PLAIN and LOGIN, MAIL, RCPT, DATA, RSET, QUIT), offers no STARTTLS
// and records every message it accepts.
class FakeSmtpServer
{
public:
    struct Message
    {
        QString from;
        QStringList recipients;
        QByteArray data;
    };

    // With a user name set, AUTH is required and only user/password pass.
    FakeSmtpServer(const QString &user = QString(), const QString &password = QString());

    quint16 port() const { return m_server.port(); }
    // RCPT TO of this address is answered "550 5.1.1 <address>: mailbox unavailable".
    void refuseRecipient(const QString &address);

    QList<Message> messages() const;
    int authAttempts() const;

private:
    void serve(LoopbackServer::Connection &connection);

    QString m_user;
    QString m_password;
    mutable QMutex m_mutex;
    QSet<QString> m_refused;
    QList<Message> m_messages;
    int m_authAttempts = 0;
    LoopbackServer m_server;
};

// The headers and the decoded text body of a message the fake server received.
struct ReceivedMail
{
    explicit ReceivedMail(const QByteArray &data);
    // The header's value with folded lines joined and encoded words decoded.
    QString header(const QByteArray &name) const;
    QByteArray rawHeader(const QByteArray &name) const;
    QString body;
    QList<QPair<QByteArray, QByteArray>> headers;
};
