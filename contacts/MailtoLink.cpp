/*
 * Drops the addresses that isUsableAddress refuses, joins the others into one mailto link and
 * hands it to the desktop.
 */
#include "MailtoLink.h"

#include <QDesktopServices>

namespace MailtoLink {

bool isUsableAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    for (const QChar c : address) {
        if (c == QLatin1Char('?') || c == QLatin1Char('&') || c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QUrl linkOf(const QStringList &addresses)
{
    QByteArrayList encoded;
    for (const QString &address : addresses) {
        // Only "@" is exempt from the encoding. A comma inside an address becomes %2C, so the
        // plain commas in the link are the ones join puts between recipients.
        if (isUsableAddress(address))
            encoded << QUrl::toPercentEncoding(address, "@");
    }
    if (encoded.isEmpty())
        return QUrl();
    return QUrl::fromEncoded("mailto:" + encoded.join(','), QUrl::StrictMode);
}

bool open(const QStringList &addresses)
{
    const QUrl link = linkOf(addresses);
    if (link.isEmpty())
        return false;
    // The result tells that a link was handed over, not that a mail program opened.
    QDesktopServices::openUrl(link);
    return true;
}

} // namespace MailtoLink
