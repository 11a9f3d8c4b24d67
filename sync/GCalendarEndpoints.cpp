/*
 * Builds the request addresses of the calendar service from two base addresses, one for the login
 * and one for the feeds. current() reads both from the settings file. The const methods then add a
 * fixed path to one of them, with calendar and event ids encoded as path segments, and leave the
 * object unchanged.
 */
#include "GCalendarEndpoints.h"

#include "AppFolders.h"
#include "HttpExchange.h"
#include "IniFile.h"

#include <QDate>

namespace {

// An id is one path segment, whatever characters it holds.
QString segment(const QString &id)
{
    // Slashes and at signs are encoded too, so "a/b@c" becomes "a%2Fb%40c" and stays one path
    // part.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

QString GCalendarEndpoints::FileName()
{
    return AppFolders::sharePath(QStringLiteral("GCalendar.ini"));
}

GCalendarEndpoints GCalendarEndpoints::current()
{
    const IniFile ini(FileName());
    GCalendarEndpoints endpoints;
    endpoints.accountsBase =
        ini.readString(QStringLiteral("Service"), QStringLiteral("AccountsURL"), QStringLiteral("https://www.google.com"));
    endpoints.calendarBase =
        ini.readString(QStringLiteral("Service"), QStringLiteral("CalendarURL"), QStringLiteral("https://www.google.com"));
    return endpoints;
}

QUrl GCalendarEndpoints::login() const
{
    return HttpExchange::joinUrl(accountsBase, QStringLiteral("/accounts/ClientLogin"));
}

QUrl GCalendarEndpoints::ownCalendars() const
{
    return HttpExchange::joinUrl(calendarBase, QStringLiteral("/calendar/feeds/default/owncalendars/full"));
}

QUrl GCalendarEndpoints::eventFeed(const QString &calendarId) const
{
    return HttpExchange::joinUrl(calendarBase,
                                 QStringLiteral("/calendar/feeds/") + segment(calendarId) + QStringLiteral("/private/full"));
}

QUrl GCalendarEndpoints::eventFeed(const QString &calendarId, const QDate &first, const QDate &last) const
{
    QUrl url = eventFeed(calendarId);
    // The range covers the last day up to its final second: 2009-03-01 to 2009-03-02 gives
    // start-min=2009-03-01T00:00:00 and start-max=2009-03-02T23:59:59.
    url.setQuery(QStringLiteral("start-min=") + first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00")
                 + QStringLiteral("&start-max=") + last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T23:59:59"));
    return url;
}

QUrl GCalendarEndpoints::event(const QString &calendarId, const QString &uid) const
{
    // "abc@host" gives "abc"; without an at sign indexOf returns -1 and the whole uid is taken.
    const QString id = uid.left(uid.indexOf(QLatin1Char('@')) < 0 ? uid.size() : uid.indexOf(QLatin1Char('@')));
    return HttpExchange::joinUrl(calendarBase, QStringLiteral("/calendar/feeds/") + segment(calendarId)
                                                   + QStringLiteral("/private/full/") + segment(id));
}

QUrl GCalendarEndpoints::insert() const
{
    return HttpExchange::joinUrl(calendarBase, QStringLiteral("/calendar/feeds/default/private/full"));
}
