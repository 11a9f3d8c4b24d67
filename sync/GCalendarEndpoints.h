#pragma once

#include <QString>
#include <QUrl>

// Where the calendar service lives: a settings file of the installation,
// GCalendar.ini in the share folder, [Service] AccountsURL (the login) and
// CalendarURL (the feeds), each a base address to which the service's paths
// are added. Missing keys give the service's published addresses.
class GCalendarEndpoints
{
public:
    static GCalendarEndpoints current();

    QUrl login() const;
    QUrl ownCalendars() const;
    // The event feed of a calendar, with the date range when one is given.
    QUrl eventFeed(const QString &calendarId) const;
    QUrl eventFeed(const QString &calendarId, const QDate &first, const QDate &last) const;
    // One event, by its uid (the part before the first "@").
    QUrl event(const QString &calendarId, const QString &uid) const;
    QUrl insert() const;

    QString accountsBase;
    QString calendarBase;

    static QString FileName();
};
