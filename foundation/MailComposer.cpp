#include "MailComposer.h"

#include <QLocale>
#include <QUuid>

#include <algorithm>

namespace {

constexpr int kMaxLine = 78;
// 39 bytes are 52 base64 characters: with "=?UTF-8?B?" and "?=" a word of 64.
constexpr int kWordBytes = 39;
const QByteArray kFold = QByteArrayLiteral("\r\n ");

QString sanitized(const QString &text)
{
    QString clean = text;
    for (QChar &ch : clean)
        if (ch.category() == QChar::Other_Control || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            ch = QLatin1Char(' ');
    return clean;
}

bool isPrintableAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() >= 32 && ch.unicode() < 127; });
}

QByteArray encodedWords(const QString &text)
{
    QByteArray result;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!result.isEmpty())
            result += kFold;
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    // Whole code points only: a word must decode on its own.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > kWordBytes)
            flush();
        chunk += bytes;
        i += length;
    }
    flush();
    return result;
}

QByteArray addressList(const QStringList &addresses)
{
    QByteArray result;
    for (const QString &address : addresses) {
        if (!result.isEmpty())
            result += "," + kFold;
        result += address.toLatin1();
    }
    return result;
}

QByteArray header(const char *name, const QByteArray &value)
{
    return QByteArray(name) + ": " + value + "\r\n";
}

} // namespace

bool MailComposer::isValidAddress(const QString &address)
{
    if (address.isEmpty() || address.size() > 254)
        return false;
    for (const QChar ch : address) {
        if (ch.unicode() <= 32 || ch.unicode() >= 127)
            return false;
        if (QStringLiteral("<>()[],;:\"\\").contains(ch))
            return false;
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at > 0 && at == address.lastIndexOf(QLatin1Char('@')) && at < address.size() - 1;
}

QByteArray MailComposer::encodeHeaderText(const QString &text, int prefixLength)
{
    const QString clean = sanitized(text);
    if (isPrintableAscii(clean) && prefixLength + clean.size() <= kMaxLine)
        return clean.toLatin1();
    return encodedWords(clean);
}

QByteArray MailComposer::encodeDisplayName(const QString &name, int prefixLength)
{
    const QString clean = sanitized(name);
    if (!isPrintableAscii(clean) || prefixLength + clean.size() + 2 > kMaxLine)
        return encodedWords(clean);
    QByteArray quoted = "\"";
    for (const QChar ch : clean) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
            quoted += '\\';
        quoted += char(ch.unicode());
    }
    return quoted + "\"";
}

QByteArray MailComposer::quotedPrintable(const QByteArray &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray result;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        QByteArray out;
        int column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const uchar c = uchar(line[i]);
            const bool last = i == line.size() - 1;
            QByteArray piece;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, char(c));
            else
                piece = QByteArray("=") + hex[c >> 4] + hex[c & 15];
            // Soft break, keeping every line within 76 characters.
            if (column + piece.size() > 75) {
                out += "=\r\n";
                column = 0;
            }
            out += piece;
            column += int(piece.size());
        }
        result += out;
        if (n < lines.size() - 1)
            result += "\r\n";
    }
    return result;
}

QByteArray MailComposer::base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray result;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        result += encoded.mid(i, 76) + "\r\n";
    return result;
}

QByteArray MailComposer::dateText(const QDateTime &date)
{
    const int offset = date.offsetFromUtc() / 60;
    const int magnitude = qAbs(offset);
    return QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
        + (offset < 0 ? " -" : " +") + QByteArray::number(magnitude / 60).rightJustified(2, '0')
        + QByteArray::number(magnitude % 60).rightJustified(2, '0');
}

QByteArray MailComposer::compose(const Mail &mail)
{
    QByteArray head;
    head += header("Date", dateText(mail.date));
    QByteArray from = mail.fromAddress.toLatin1();
    if (!mail.fromName.trimmed().isEmpty())
        from = encodeDisplayName(mail.fromName, 6) + kFold + "<" + from + ">";
    head += header("From", from);
    head += header("To", addressList(mail.to));
    if (!mail.cc.isEmpty())
        head += header("Cc", addressList(mail.cc));
    head += header("Subject", encodeHeaderText(mail.subject, 9));
    const QString domain = mail.fromAddress.mid(mail.fromAddress.indexOf(QLatin1Char('@')) + 1);
    head += header("Message-ID", "<" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@"
                                     + (domain.isEmpty() ? QByteArray("localhost") : domain.toLatin1()) + ">");
    head += "MIME-Version: 1.0\r\n";
    head += "Content-Type: text/plain; charset=UTF-8\r\n";

    const QString bodyText = mail.bodyLines.join(QStringLiteral("\r\n"));
    const QByteArray body = bodyText.toUtf8();
    if (isPrintableAscii(QString(bodyText).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')))) {
        head += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        return head + quotedPrintable(body) + "\r\n";
    }
    head += "Content-Transfer-Encoding: base64\r\n\r\n";
    return head + base64Lines(body);
}
