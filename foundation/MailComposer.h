#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Writes a plain-text mail as the bytes that go to the SMTP server: UTF-8
// throughout, non-ASCII header texts as encoded words, the body in
// quoted-printable (pure ASCII) or base64. No header value can carry a line
// break: CR, LF and other control characters in texts become blanks, and
// addresses that could break a header or the envelope are refused before.
class MailComposer
{
public:
    struct Mail
    {
        QString fromName;
        QString fromAddress;
        QStringList to;
        QStringList cc;
        QString subject;
        QStringList bodyLines;
        QDateTime date;
    };

    static QByteArray compose(const Mail &mail);

    // A bare ASCII address ("name@host"): no blanks, control characters, quotes,
    // brackets, commas or semicolons, one "@" with text on both sides.
    static bool isValidAddress(const QString &address);

    // A header text as it follows "Name: " (prefixLength characters long).
    static QByteArray encodeHeaderText(const QString &text, int prefixLength);
    // The display name before an address: quoted, or encoded words.
    static QByteArray encodeDisplayName(const QString &name, int prefixLength);
    static QByteArray quotedPrintable(const QByteArray &text);
    // Base64 in lines of 76 characters, each ended by CRLF.
    static QByteArray base64Lines(const QByteArray &data);
    // "Sun, 01 Mar 2009 09:30:00 +0800".
    static QByteArray dateText(const QDateTime &date);
};
