/*
 * Holds the low-level XML helpers shared by the feed reader and the entry writer. One scans raw
 * bytes for a tag with too many attributes before a parser sees them; the others copy tokens from
 * a stream reader to a stream writer under the names the source document uses.
 */
#include "GCalendarXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace GCalendarXml {

namespace {

// Just behind the first closing text at or after from; the document's end
// when there is none (the XML reader reports that).
qsizetype endOf(const QByteArray &document, const char *closing, qsizetype from)
{
    const qsizetype at = document.indexOf(closing, from);
    return at < 0 ? document.size() : at + qsizetype(qstrlen(closing));
}

} // namespace

// A light scan, not a parser: it jumps from one "<" to the next and steps over the construct found
// there. Malformed or unfinished text ends the scan with true and is left to the XML reader. line
// is set only when the result is false.
bool attributesWithinLimit(const QByteArray &document, qsizetype &line)
{
    const char *data = document.constData();
    const qsizetype size = document.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype open = document.indexOf('<', i);
        if (open < 0)
            break;
        // Comments and CDATA sections are tested before the general "<!" case, since both may
        // contain ">" and text that looks like tags.
        if (qstrncmp(data + open, "<!--", 4) == 0) {
            i = endOf(document, "-->", open + 4);
        } else if (qstrncmp(data + open, "<![CDATA[", 9) == 0) {
            i = endOf(document, "]]>", open + 9);
        } else if (qstrncmp(data + open, "<?", 2) == 0) {
            i = endOf(document, "?>", open + 2);
        } else if (data[open + 1] == '!' || data[open + 1] == '/') {
            // A declaration (its internal subset in brackets) or an end tag.
            qsizetype j = open + 2;
            int brackets = 0;
            // A ">" inside the brackets does not end the declaration: in <!DOCTYPE a [<!ENTITY b
            // "c">]> the first one is met at bracket count 1, the last at 0.
            for (; j < size && (data[j] != '>' || brackets > 0); ++j)
                brackets += data[j] == '[' ? 1 : data[j] == ']' ? -1 : 0;
            i = j + 1;
        } else {
            // A start tag: each attribute has one "=" outside the quoted values.
            int attributes = 0;
            char quote = 0;
            qsizetype j = open + 1;
            for (; j < size; ++j) {
                const char c = data[j];
                // Inside a quoted value "=" and ">" are plain text, and only the same kind of
                // quote ends it.
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    if (++attributes > kMaxAttributes) {
                        // Lines count from 1, so the newlines before the tag's "<" are counted and
                        // one is added.
                        line = 1 + std::count(data, data + open, '\n');
                        return false;
                    }
                } else if (c == '>') {
                    break;
                }
            }
            i = j + 1;
        }
    }
    return true;
}

// Call it right after a start element, before any content. The declarations go out as plain
// attributes, so the writer does not learn these prefixes; elements using them must be written by
// qualified name.
void writeDeclarations(QXmlStreamWriter &w, const QXmlStreamNamespaceDeclarations &declarations)
{
    for (const QXmlStreamNamespaceDeclaration &d : declarations) {
        const QString name = d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix();
        w.writeAttribute(name, d.namespaceUri().toString());
    }
}

void copyAttributes(QXmlStreamWriter &w, const QXmlStreamReader &r)
{
    for (const QXmlStreamAttribute &a : r.attributes())
        w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
}

void copyCurrentToken(QXmlStreamWriter &w, const QXmlStreamReader &r)
{
    // End tags, text and the like carry no prefix of their own to keep. A start tag is rebuilt by
    // hand, because the writer would choose prefixes from the namespaces it was told of and could
    // rename those of the document.
    if (!r.isStartElement()) {
        w.writeCurrentToken(r);
        return;
    }
    w.writeStartElement(r.qualifiedName().toString());
    writeDeclarations(w, r.namespaceDeclarations());
    copyAttributes(w, r);
}

} // namespace GCalendarXml
