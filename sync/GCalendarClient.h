#pragma once

#include "DateTimeUtils.h"
#include "GCalendarEntryWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The calendar service's web client: login for a token, the user's own
// calendars, the events of a calendar, one event, and the update and insert
// of an event. Every call is synchronous and keeps no state; the addresses
// come from GCalendarEndpoints and the proxy from the shared proxy setting.
//
// Failures are reported by the result; error, when given, receives a Chinese
// text saying why. Redirects are followed only to the same host and only a
// few times; the password and the token go only over verified HTTPS (or to a
// loopback host).

// What the date-range event feed raises when it cannot be fetched.
class GCalendarError : public std::runtime_error
{
public:
    explicit GCalendarError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// One form post; true when an answer was read, whatever its status.
bool HttpPostForm(const QString &url, const QByteArray &body, QByteArray &response, QString *error = nullptr);
bool HttpPostFormText(const QString &url, const QByteArray &body, QString &response, QString *error = nullptr);

// True with the account's token when the service accepted user and password.
bool LoginGCalendar(const QString &user, const QString &password, QString &token, QString *error = nullptr);

// The ids of the user's own calendars; true when there is at least one.
bool GetGCalendarIDs(const QString &token, QStringList &ids, QString *error = nullptr);

// The event entries of a calendar: all of them, or those starting from the
// first day of fromDate to the end of toDate. True when there is at least
// one. The date range throws GCalendarError when the feed cannot be fetched.
bool GetGCalendarEntries(const QString &token, const QString &calendarId, bool all, QStringList &entries,
                         TDateTime fromDate, TDateTime toDate, QString *error = nullptr);

// The fields of one entry; start and end keep the caller's values when the
// entry has no time. False when the text is not an entry with an id.
bool ParseGCalendarEntry(const QString &entryText, QString &uid, QString &title, TDateTime &startTime,
                         TDateTime &endTime, QString &where, QString &content);

// One event; entryText receives the answer in any case (empty when none came).
// gone, when given, tells whether the service said the event is no more
// (404 or 410), as against a failure to reach it.
bool GetGCalendarEntry(const QString &uid, const QString &calendarId, const QString &token, QString &entryText,
                       QString *error = nullptr, bool *gone = nullptr);

// The href of the entry's edit link, empty when it has none.
QString GetGCalendarEditLink(const QString &entryText);

// Replaces title, content, time and place of the fetched entry at editUrl.
bool UpdateGCalendarEntry(const QString &title, const QString &content, const QString &where,
                          const QString &entryText, TDateTime startTime, TDateTime endTime, const QString &token,
                          const QString &editUrl, QString *error = nullptr);

// The same for an event that may be all-day or a series.
bool UpdateGCalendarEvent(const GCalendarEntryWriter::Event &event, const QString &entryText, const QString &token,
                          const QString &editUrl, QString *error = nullptr);

// Adds an event to the default calendar; uid and calendarId receive where it went.
bool InsertGCalendarEntry(const QString &title, const QString &content, const QString &where, QString &uid,
                          QString &calendarId, TDateTime startTime, TDateTime endTime, const QString &token,
                          QString *error = nullptr);
bool InsertGCalendarEvent(const GCalendarEntryWriter::Event &event, QString &uid, QString &calendarId,
                          const QString &token, QString *error = nullptr);

// The entries of a feed; false (entries empty) when the feed is no XML.
bool SplitGCalendarEntries(const QByteArray &feed, QStringList &entries, QString *error = nullptr);

// A time text of the service as local time; kNoDate when it cannot be read.
TDateTime GCalendarTimeToLocal(const QString &text);
