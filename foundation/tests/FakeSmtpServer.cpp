/*
 * Plays the server side of an SMTP session, keeps the delivered messages for the tests and takes
 * such a message apart again. A session runs as a loop over command lines: login sets a flag that
 * MAIL depends on, MAIL starts a new message, RCPT adds to it and DATA stores it. State shared
 * between sessions and tests is guarded by one mutex. ReceivedMail then splits the stored bytes
 * into headers and a decoded body.
 */
#include "FakeSmtpServer.h"

#include <QRegularExpression>

namespace {

// For "MAIL FROM:<a@b>" the brackets are at 10 and 14, so 3 characters from 11 are taken: "a@b". A
// line without both brackets gives an empty string.
QString addressIn(const QByteArray &line)
{
    const qsizetype open = line.indexOf('<');
    const qsizetype close = line.indexOf('>', open);
    return open < 0 || close < 0 ? QString() : QString::fromLatin1(line.mid(open + 1, close - open - 1));
}

QByteArray decodeQuotedPrintable(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An equals sign at the end of a line is a soft break and vanishes together with the CR
        // LF. The loop's own step completes the jump over all three bytes.
        if (text[i] == '=' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            i += 2;
        } else if (text[i] == '=' && i + 2 < text.size()) {
            // "=E4" becomes the single byte E4. Bytes are collected rather than characters,
            // because one UTF-8 character may span several escapes.
            out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

FakeSmtpServer::FakeSmtpServer(const QString &user, const QString &password)
    : m_user(user)
    , m_password(password)
    , m_server([this](LoopbackServer::Connection &c) { serve(c); })
{
}

void FakeSmtpServer::refuseRecipient(const QString &address)
{
    QMutexLocker lock(&m_mutex);
    m_refused.insert(address);
}

QList<FakeSmtpServer::Message> FakeSmtpServer::messages() const
{
    QMutexLocker lock(&m_mutex);
    return m_messages;
}

int FakeSmtpServer::authAttempts() const
{
    QMutexLocker lock(&m_mutex);
    return m_authAttempts;
}

void FakeSmtpServer::serve(LoopbackServer::Connection &c)
{
    c.write("220 fake.example ESMTP\r\n");
    // A server set up without a user asks for no login.
    bool authenticated = m_user.isEmpty();
    Message message;
    QByteArray line;
    // Counts each attempt that gets as far as carrying credentials, right or wrong, and sets the
    // session's flag; a failed attempt also takes back an earlier login.
    auto checkLogin = [&](const QByteArray &user, const QByteArray &password) {
        QMutexLocker lock(&m_mutex);
        ++m_authAttempts;
        authenticated = QString::fromUtf8(user) == m_user && QString::fromUtf8(password) == m_password;
        return authenticated;
    };
    while (c.readLine(line)) {
        // Commands are matched without regard to case.
        const QByteArray verb = line.split(' ').first().toUpper();
        if (verb == "EHLO" || verb == "HELO") {
            c.write("250-fake.example\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n");
        } else if (verb == "AUTH") {
            const QList<QByteArray> parts = line.split(' ');
            const QByteArray mechanism = parts.value(1).toUpper();
            bool ok = false;
            if (mechanism == "PLAIN") {
                QByteArray response = parts.value(2);
                // The client may send its credentials along with the command or wait for the 334
                // prompt; both ways end up in response.
                if (response.isEmpty() && (!c.write("334 \r\n") || !c.readLine(response)))
                    return;
                // The decoded text holds three fields separated by zero bytes: an authorization
                // identity, the user and the password. The first is not used.
                const QList<QByteArray> fields = QByteArray::fromBase64(response).split('\0');
                ok = checkLogin(fields.value(1), fields.value(2));
            } else if (mechanism == "LOGIN") {
                QByteArray user, password;
                // User and password arrive on separate lines, each in base64. The chain stops at
                // the first failed write or read, which ends the session.
                if (!c.write("334 VXNlcm5hbWU6\r\n") || !c.readLine(user) || !c.write("334 UGFzc3dvcmQ6\r\n")
                    || !c.readLine(password))
                    return;
                ok = checkLogin(QByteArray::fromBase64(user), QByteArray::fromBase64(password));
            }
            c.write(ok ? "235 2.7.0 Authentication successful\r\n"
                       : "535 5.7.8 Authentication credentials invalid\r\n");
        } else if (verb == "MAIL") {
            if (!authenticated) {
                c.write("530 5.7.0 Authentication required\r\n");
                // The session goes on, so the client can still log in and try again.
                continue;
            }
            // Starts afresh, dropping the recipients of an earlier message in the same session.
            message = Message{addressIn(line), {}, {}};
            c.write("250 2.1.0 Ok\r\n");
        } else if (verb == "RCPT") {
            const QString address = addressIn(line);
            QMutexLocker lock(&m_mutex);
            // A refusal concerns this address alone; recipients accepted before or after it stay
            // in the message.
            if (m_refused.contains(address)) {
                c.write("550 5.1.1 <" + address.toLatin1() + ">: mailbox unavailable\r\n");
            } else {
                message.recipients << address;
                c.write("250 2.1.5 Ok\r\n");
            }
        } else if (verb == "DATA") {
            c.write("354 End data with <CR><LF>.<CR><LF>\r\n");
            QByteArray data;
            // A lone dot ends the data. The client doubles a dot at the start of a line, so "..x"
            // is stored as ".x".
            while (c.readLine(line) && line != ".")
                data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
            {
                // Stored before the 250 reply, so a client that has seen the reply finds its
                // message in messages().
                QMutexLocker lock(&m_mutex);
                message.data = data;
                m_messages << message;
            }
            c.write("250 2.0.0 Ok: queued\r\n");
        } else if (verb == "RSET" || verb == "NOOP") {
            c.write("250 2.0.0 Ok\r\n");
        } else if (verb == "QUIT") {
            c.write("221 2.0.0 Bye\r\n");
            return;
        } else {
            c.write("502 5.5.2 Error: command not recognized\r\n");
        }
    }
}

ReceivedMail::ReceivedMail(const QByteArray &data)
{
    const qsizetype split = data.indexOf("\r\n\r\n");
    const QByteArray head = data.left(split);
    // Skips the four bytes of the blank line between headers and body.
    QByteArray bodyBytes = data.mid(split + 4);
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // A line starting with a blank or tab continues the header above. Its leading blank is
        // kept, and header() drops it between encoded words.
        if ((l.startsWith(' ') || l.startsWith('\t')) && !headers.isEmpty())
            headers.last().second += l;
        else
            headers.append({l.left(l.indexOf(':')), l.mid(l.indexOf(':') + 1).trimmed()});
    }
    // The names are compared without case and the value is lowered, so "Base64" is recognized too.
    const QByteArray encoding = rawHeader("Content-Transfer-Encoding").toLower();
    if (encoding == "base64")
        body = QString::fromUtf8(QByteArray::fromBase64(bodyBytes));
    else if (encoding == "quoted-printable")
        body = QString::fromUtf8(decodeQuotedPrintable(bodyBytes));
    else
        body = QString::fromUtf8(bodyBytes);
    // Removes one final line break, which the transfer adds after the last line; further ones
    // belong to the text.
    if (body.endsWith(QStringLiteral("\r\n")))
        body.chop(2);
}

// Returns the first header of that name, or an empty array when there is none.
QByteArray ReceivedMail::rawHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

QString ReceivedMail::header(const QByteArray &name) const
{
    // Matches UTF-8 words in base64 along with the blanks after them, so a long subject split over
    // several words joins up without gaps.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?=\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromLatin1(rawHeader(name));
    QString result;
    qsizetype at = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // Plain text between two encoded words is copied as it stands.
        result += text.mid(at, m.capturedStart() - at);
        result += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        at = m.capturedEnd();
    }
    // Adds what follows the last encoded word; without any, this is the whole header.
    return result + text.mid(at);
}
