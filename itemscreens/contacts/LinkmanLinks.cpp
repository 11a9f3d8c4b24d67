/*
 * Turns typed text into web and mail links, with an empty QUrl as the answer for text that does
 * not qualify. For mail, splitMailAddresses cuts the text into addresses, mailtoUrl keeps the
 * usable ones, and openMail hands the link to the desktop.
 */
#include "LinkmanLinks.h"

#include <QDesktopServices>

#include <QRegularExpression>

namespace LinkmanLinks {

QUrl personWebUrl(const QString &text)
{
    QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    // "scheme:" unless the colon starts a port, as in "localhost:8080".
    static const QRegularExpression schemePrefix(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    if (!schemePrefix.match(address).hasMatch())
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // Text that names another scheme, such as ftp, got no prefix above and is refused here.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

bool isUsableMailAddress(const QString &address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Position -1 means no @ and 0 nothing before it; the other tests refuse a second @ and an @
    // at the end.
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1)
        return false;
    for (const QChar c : address) {
        // In a mailto link ? and & introduce header fields, and commas separate addresses.
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || QStringLiteral("?&,;").contains(c))
            return false;
    }
    return true;
}

QUrl mailtoUrl(const QStringList &addresses)
{
    QStringList encoded;
    for (const QString &address : addresses) {
        const QString trimmed = address.trimmed();
        // Encoding leaves ASCII only, so fromLatin1 loses nothing, and the commas joined in later
        // are the only bare ones.
        if (isUsableMailAddress(trimmed))
            encoded << QString::fromLatin1(QUrl::toPercentEncoding(trimmed, QByteArrayLiteral("@")));
    }
    if (encoded.isEmpty())
        return {};
    return QUrl::fromEncoded(QStringLiteral("mailto:%1").arg(encoded.join(QLatin1Char(','))).toLatin1(),
                             QUrl::StrictMode);
}

bool openMail(const QStringList &addresses)
{
    const QUrl link = mailtoUrl(addresses);
    if (link.isEmpty())
        return false;
    QDesktopServices::openUrl(link);
    return true;
}

QStringList splitMailAddresses(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList addresses;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops the gap in "a;;b" but not a part made of spaces.
        if (!part.trimmed().isEmpty())
            addresses << part.trimmed();
    }
    return addresses;
}

} // namespace LinkmanLinks
