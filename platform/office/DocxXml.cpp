/*
 * Turns text into XML in one pass over its UTF-16 units, appending to the caller's string.
 * appendRunContent() cuts the text at line ends and tabs and hands each piece between them to
 * appendEscaped(), which filters and escapes it. What it appends belongs inside a w:r element.
 */
#include "DocxXml.h"

namespace DocxXml {
namespace {

// Judges single units that are not surrogates; appendEscaped() deals with those first.
bool allowed(char16_t c)
{
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    return c != 0xFFFE && c != 0xFFFF;
}

} // namespace

void appendEscaped(QString &out, QStringView text)
{
    out.reserve(out.size() + text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            // Both halves of a pair are taken here, so a half without its partner only reaches the
            // continue and is dropped.
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out += text[i];
                out += text[++i];
            }
            continue;
        }
        if (QChar::isLowSurrogate(c) || !allowed(c))
            continue;
        switch (c) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        default: out += QChar(c);
        }
    }
}

QString escaped(QStringView text)
{
    QString out;
    appendEscaped(out, text);
    return out;
}

void appendRunContent(QString &out, QStringView text)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    auto flush = [&](qsizetype end) {
        if (end > start) {
            // Without xml:space, Word would drop the spaces at the ends of a piece.
            out += QLatin1String("<w:t xml:space=\"preserve\">");
            appendEscaped(out, text.mid(start, end - start));
            out += QLatin1String("</w:t>");
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n' || c == 0x2028) {
            flush(i);
            // A "\r\n" counts as one line end: "a\r\nb" gives a, one break, b.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            out += QLatin1String("<w:br/>");
            start = i + 1;
        } else if (c == u'\t') {
            flush(i);
            out += QLatin1String("<w:tab/>");
            start = i + 1;
        }
    }
    flush(n);
}

} // namespace DocxXml
