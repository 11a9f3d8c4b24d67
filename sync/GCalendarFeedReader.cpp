/*
 * Parses the service's Atom answers in two stages: a feed is split into self-contained entry
 * texts, and one such text is read into a plain record. Both stages first run the attribute check
 * on the raw bytes, then walk the tokens with a depth counter that tells direct children from
 * nested elements. Elements are matched by namespace and local name, so the prefixes a document
 * picks do not matter. Failures come back as false with a message made by brokenAnswerText.
 */
#include "GCalendarFeedReader.h"

#include "GCalendarXml.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <memory>

namespace {

using namespace GCalendarXml;

bool isAtom(const QXmlStreamReader &r, const char *name)
{
    return r.namespaceUri() == kAtom && r.name() == QLatin1String(name);
}

bool isIn(const QXmlStreamReader &r, const QString &ns, const char *name)
{
    return r.namespaceUri() == ns && r.name() == QLatin1String(name);
}

// The root's declarations that the entry does not make again, then the entry's own.
QXmlStreamNamespaceDeclarations entryDeclarations(const QXmlStreamNamespaceDeclarations &root,
                                                  const QXmlStreamNamespaceDeclarations &entry)
{
    // An entry cut out of its feed loses the declarations of the root, so they are added to its
    // own. A prefix declared in both places is taken from the entry, since the inner one is in
    // force there and the same attribute twice would be malformed.
    QXmlStreamNamespaceDeclarations all;
    for (const QXmlStreamNamespaceDeclaration &d : root) {
        const bool redeclared = std::any_of(entry.cbegin(), entry.cend(), [&d](const QXmlStreamNamespaceDeclaration &e) {
            return e.prefix() == d.prefix();
        });
        if (!redeclared)
            all.append(d);
    }
    return all + entry;
}

// Call this once reading has stopped; error is written only when the parser has failed.
bool readerFailed(const QXmlStreamReader &r, QString &error)
{
    if (!r.hasError())
        return false;
    error = GCalendarFeedReader::brokenAnswerText(
        QStringLiteral("第%1行：%2").arg(r.lineNumber()).arg(r.errorString()));
    return true;
}

} // namespace

// Works on the raw bytes, so it must run before a QXmlStreamReader is given the document. The line
// in the message is that of the offending tag.
bool GCalendarFeedReader::shapeReadable(const QByteArray &document, QString &error)
{
    qsizetype line = 0;
    if (attributesWithinLimit(document, line))
        return true;
    error = brokenAnswerText(QStringLiteral("第%1行：一个元素的属性超过%2个").arg(line).arg(kMaxAttributes));
    return false;
}

QString GCalendarFeedReader::brokenAnswerText(const QString &detail)
{
    return QStringLiteral("服务器返回的数据格式错误（%1）").arg(detail);
}

bool GCalendarFeedReader::splitEntries(const QByteArray &document, QStringList &entries, QString &error)
{
    entries.clear();
    if (!shapeReadable(document, error))
        return false;
    QXmlStreamReader r(document);
    QXmlStreamNamespaceDeclarations rootDeclarations;
    int depth = 0;
    // Depth at which the entry being copied began; it has a meaning only while w is set.
    int entryDepth = 0;
    QString text;
    // Exists only while an entry is being copied, and so also serves as the "inside an entry"
    // flag.
    std::unique_ptr<QXmlStreamWriter> w;
    bool sawRoot = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 1) {
                sawRoot = true;
                rootDeclarations = r.namespaceDeclarations();
            }
            // Depth 1 is a document that is itself an entry, depth 2 an entry directly below the
            // root. An entry nested inside another is copied as part of the outer one.
            if (!w && isAtom(r, "entry") && depth <= 2) {
                text.clear();
                w = std::make_unique<QXmlStreamWriter>(&text);
                w->writeStartElement(r.qualifiedName().toString());
                writeDeclarations(*w, depth > 1 ? entryDeclarations(rootDeclarations, r.namespaceDeclarations())
                                                : r.namespaceDeclarations());
                copyAttributes(*w, r);
                entryDepth = depth;
                // The start tag has just been written with the added declarations; going on would
                // copy it a second time.
                continue;
            }
        }
        if (w && !r.hasError() && !r.isStartDocument() && !r.isEndDocument() && !r.isDTD())
            copyCurrentToken(*w, r);
        // Comes after the copying above, so the entry's end tag is already in the text when the
        // writer is dropped. The depth is lowered last, because the comparison needs the level of
        // the element being closed.
        if (r.isEndElement()) {
            if (w && depth == entryDepth) {
                w.reset();
                entries << text;
            }
            --depth;
        }
    }
    if (readerFailed(r, error)) {
        // Entries finished before the error are dropped too, so a broken feed gives no partial
        // list.
        entries.clear();
        return false;
    }
    if (!sawRoot) {
        error = brokenAnswerText(QStringLiteral("没有内容"));
        return false;
    }
    return true;
}

bool GCalendarFeedReader::readEntry(const QString &entryText, Entry &entry, QString &error)
{
    return readEntry(entryText.toUtf8(), entry, error);
}

// Walks the direct children of the entry and, below an author, the email. The first non-empty
// value of a field wins; for the id the first element counts, even if empty. After a false result
// entry may hold the fields read so far, so use it only after true.
bool GCalendarFeedReader::readEntry(const QByteArray &document, Entry &entry, QString &error)
{
    entry = Entry();
    error.clear();
    if (!shapeReadable(document, error))
        return false;
    QXmlStreamReader r(document);
    if (!r.readNextStartElement() || !isAtom(r, "entry")) {
        if (!readerFailed(r, error))
            error = brokenAnswerText(QStringLiteral("不是日历项"));
        return false;
    }
    bool hasId = false;
    bool inAuthor = false;
    // The entry's start tag is already consumed, so its children are at depth 2.
    int depth = 1;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            // An element at depth 2 is closing; if it was the author, emails that follow no longer
            // belong to it.
            if (depth == 2)
                inAuthor = false;
            --depth;
            continue;
        }
        if (!r.isStartElement())
            continue;
        ++depth;
        const QXmlStreamAttributes a = r.attributes();
        if (depth == 3 && inAuthor && isAtom(r, "email") && entry.authorEmail.isEmpty()) {
            // readElementText also consumes the end tag, which the loop then does not see, so the
            // depth is lowered by hand here and after the other calls below. For a title the depth
            // goes from 1 to 2 and back to 1; without this, later children would be taken for
            // nested ones. IncludeChildElements adds the text of inner markup instead of raising
            // an error.
            entry.authorEmail = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            --depth;
            continue;
        }
        if (depth != 2)
            continue;
        if (isAtom(r, "author")) {
            inAuthor = true;
        } else if (isAtom(r, "id") && !hasId) {
            hasId = true;
            entry.id = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            --depth;
        } else if (isAtom(r, "title") && entry.title.isEmpty()) {
            entry.title = r.readElementText(QXmlStreamReader::IncludeChildElements);
            --depth;
        } else if (isAtom(r, "content") && entry.content.isEmpty()) {
            entry.content = r.readElementText(QXmlStreamReader::IncludeChildElements);
            // Branches that read attributes only do not lower the depth, as their end tag still
            // comes through the loop.
            --depth;
        } else if (isAtom(r, "link") && a.value(QStringLiteral("rel")) == QLatin1String("edit")
                   && entry.editLink.isEmpty()) {
            entry.editLink = a.value(QStringLiteral("href")).toString();
        } else if (isIn(r, kGCal, "uid") && entry.uid.isEmpty()) {
            entry.uid = a.value(QStringLiteral("value")).toString();
        } else if (isIn(r, kGData, "when") && entry.startTime.isEmpty()) {
            entry.startTime = a.value(QStringLiteral("startTime")).toString();
            entry.endTime = a.value(QStringLiteral("endTime")).toString();
        } else if (isIn(r, kGData, "where") && entry.where.isEmpty()) {
            entry.where = a.value(QStringLiteral("valueString")).toString();
        } else if (isIn(r, kGData, "recurrence") && entry.recurrence.isEmpty()) {
            entry.recurrence = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            --depth;
        }
    }
    if (readerFailed(r, error))
        return false;
    if (!hasId) {
        error = brokenAnswerText(QStringLiteral("日历项没有标识"));
        return false;
    }
    return true;
}

// "feeds/a%40b" gives "a@b". Without a slash lastIndexOf returns -1, so the text is decoded from
// its start.
QString GCalendarFeedReader::calendarId(const QString &entryId)
{
    // The part is percent-encoded as a whole ("%40" for "@", UTF-8 bytes for
    // other characters); requests encode the id again.
    return QUrl::fromPercentEncoding(entryId.mid(entryId.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
}
