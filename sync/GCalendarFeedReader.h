#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads the Atom documents of the calendar service with an XML parser, so
// that entity references are decoded and a broken answer is an error rather
// than a half-read value.
class GCalendarFeedReader
{
public:
    // What the suite takes from one event or calendar entry; a field the
    // entry does not have is empty.
    struct Entry
    {
        QString id;
        QString uid;
        QString title;
        QString content;
        QString startTime;
        QString endTime;
        QString where;
        QString editLink;
        QString authorEmail;
        // The iCalendar rule text of a recurring event; such an event has
        // no time of its own.
        QString recurrence;
    };

    // Every <entry> of a feed (or the document itself when it is one entry),
    // each as a document of its own with the namespaces it uses declared.
    static bool splitEntries(const QByteArray &document, QStringList &entries, QString &error);

    // False when the text is not an entry or has no <id>.
    static bool readEntry(const QString &entryText, Entry &entry, QString &error);
    static bool readEntry(const QByteArray &document, Entry &entry, QString &error);

    // The calendar id within a calendar entry's id: its last path part,
    // percent-decoded ("%40" is "@").
    static QString calendarId(const QString &entryId);

    // False, with the message, for a document the XML reader must not be
    // given (an element with too many attributes).
    static bool shapeReadable(const QByteArray &document, QString &error);

    // The start of a message for a document that is no Atom XML.
    static QString brokenAnswerText(const QString &detail);
};
