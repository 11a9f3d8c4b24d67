/*
 * Turns an event into the XML body of an insert or an update. An insert starts a fresh entry,
 * while an update copies the fetched entry token by token up to its title. Both then hand the
 * still open entry to writeEventFields, which writes the event's fields and closes it. The update
 * relies on the reader's shape check before parsing and on the shared XML helpers to keep the
 * prefixes of the copied part.
 */
#include "GCalendarEntryWriter.h"

#include "GCalendarFeedReader.h"
#include "GCalendarTime.h"
#include "GCalendarXml.h"

#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

using namespace GCalendarXml;

// An empty text still gives an element, so an update that clears the title or content sends it as
// empty instead of leaving it out.
void writeText(QXmlStreamWriter &w, const QString &name, const QString &text)
{
    if (text.isEmpty())
        w.writeEmptyElement(kAtom, name);
    else
        w.writeTextElement(kAtom, name, text);
}

// The first occurrence and the rule of a series, as iCalendar lines.
QString recurrenceText(const GCalendarEntryWriter::Event &event, TDateTime end)
{
    // toICalendar returns its text from the ";" or ":" on, so the bare property name is put in
    // front of it.
    QStringList lines{QStringLiteral("DTSTART") + GCalendarTime::toICalendar(event.start, event.allDay),
                      QStringLiteral("DTEND") + GCalendarTime::toICalendar(end, event.allDay)};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // The stored text may hold several lines with any kind of line break. "FREQ=WEEKLY;COUNT=3"
    // has no colon and becomes "RRULE:FREQ=WEEKLY;COUNT=3"; a line that has a colon is kept as it
    // stands.
    for (const QString &raw : event.recurrence.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        // A rule may be kept without its name.
        if (!line.contains(QLatin1Char(':')) && line.contains(QLatin1String("FREQ="), Qt::CaseInsensitive))
            lines << QStringLiteral("RRULE:") + line;
        else if (!line.isEmpty())
            lines << line;
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// title, content, when (or the series), where; then the entry is closed.
void writeEventFields(QXmlStreamWriter &w, const GCalendarEntryWriter::Event &event)
{
    writeText(w, QStringLiteral("title"), event.title);
    writeText(w, QStringLiteral("content"), event.content);
    if (!DateTimeUtils::isNoDate(event.start)) {
        // An end before the start is raised to the start, so the period written is not negative.
        TDateTime end = DateTimeUtils::isNoDate(event.end) || event.end < event.start ? event.start : event.end;
        // The end of an all-day event is exclusive, so a start and end both on 2009-03-12 are sent
        // with the end 2009-03-13.
        if (event.allDay && end <= event.start)
            end = DateTimeUtils::addDays(event.start, 1);
        // A series carries its times inside the recurrence text, so the time element is written
        // only in the other branch.
        if (!event.recurrence.trimmed().isEmpty()) {
            w.writeTextElement(kGData, QStringLiteral("recurrence"), recurrenceText(event, end));
        } else {
            const auto text = [&event](TDateTime value) {
                return event.allDay ? GCalendarTime::toDateText(value) : GCalendarTime::toText(value);
            };
            w.writeEmptyElement(kGData, QStringLiteral("when"));
            w.writeAttribute(QStringLiteral("startTime"), text(event.start));
            w.writeAttribute(QStringLiteral("endTime"), text(end));
        }
    }
    // Written even for an empty place, so that an update can clear the old one.
    w.writeEmptyElement(kGData, QStringLiteral("where"));
    w.writeAttribute(QStringLiteral("valueString"), event.where);
    // Closes the entry element that the caller opened; callers must have no other element open
    // here.
    w.writeEndElement();
    w.writeEndDocument();
}

} // namespace

QByteArray GCalendarEntryWriter::insertBody(const Event &event)
{
    QByteArray body;
    QXmlStreamWriter w(&body);
    // Namespaces given before the first start element are declared on that element, here the
    // entry.
    w.writeDefaultNamespace(kAtom);
    w.writeNamespace(kGData, QStringLiteral("gd"));
    w.writeStartElement(kAtom, QStringLiteral("entry"));
    w.writeEmptyElement(kAtom, QStringLiteral("category"));
    w.writeAttribute(QStringLiteral("scheme"), kKindScheme);
    w.writeAttribute(QStringLiteral("term"), kEventKind);
    writeEventFields(w, event);
    return body;
}

// The result is built in a local buffer and handed over at the end, so body is empty whenever
// false is returned.
bool GCalendarEntryWriter::updateBody(const QString &entryText, const Event &event, QByteArray &body, QString &error)
{
    body.clear();
    if (!GCalendarFeedReader::shapeReadable(entryText.toUtf8(), error))
        return false;
    QXmlStreamReader r(entryText);
    if (!r.readNextStartElement() || r.namespaceUri() != kAtom || r.name() != QLatin1String("entry")) {
        error = r.hasError() ? GCalendarFeedReader::brokenAnswerText(r.errorString())
                             : GCalendarFeedReader::brokenAnswerText(QStringLiteral("不是日历项"));
        return false;
    }
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(r.qualifiedName().toString());
    // The writer is told of the two namespaces it writes the event fields
    // in; every other declaration is copied.
    bool gdDeclared = false;
    // Set when the entry binds the prefix gd itself, to whatever namespace. Declaring gd once more
    // on the same element would be malformed XML; if it stands for another namespace, the writer
    // makes up a prefix for the event fields.
    bool gdTaken = false;
    QXmlStreamNamespaceDeclarations copied;
    for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations()) {
        gdTaken = gdTaken || d.prefix() == QLatin1String("gd");
        if (d.namespaceUri() != kAtom && d.namespaceUri() != kGData)
            copied.append(d);
        else if (d.prefix().isEmpty())
            w.writeDefaultNamespace(d.namespaceUri().toString());
        else
            w.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
        gdDeclared = gdDeclared || d.namespaceUri() == kGData;
    }
    writeDeclarations(w, copied);
    if (!gdDeclared && !gdTaken)
        w.writeNamespace(kGData, QStringLiteral("gd"));
    copyAttributes(w, r);

    // Counts the open elements, the entry being 1. A title at depth 1 is therefore the entry's own
    // child, and one nested deeper is copied like other content.
    int depth = 1;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (depth == 1 && r.namespaceUri() == kAtom && r.name() == QLatin1String("title"))
                break;
            ++depth;
        } else if (r.isEndElement()) {
            // Without a title the loop ends at the entry's end tag. That tag is not copied,
            // because writeEventFields still has to add the fields and close the entry.
            if (--depth == 0)
                break;
        }
        if (!r.hasError() && !r.isStartDocument() && !r.isEndDocument())
            copyCurrentToken(w, r);
    }
    if (r.hasError()) {
        error = GCalendarFeedReader::brokenAnswerText(r.errorString());
        return false;
    }
    writeEventFields(w, event);
    body = out;
    return true;
}
