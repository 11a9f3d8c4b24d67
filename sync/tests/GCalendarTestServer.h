#pragma once

#include "FakeHttpServer.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>

// The calendar service on 127.0.0.1 as the web client speaks to it: the
// login, the own calendars, the event feeds (with a date range), one event,
// its update through the edit link and the insert into the default calendar
// (the calendar named like the account). Switches make it misbehave the ways
// the real service could.
class GCalendarTestServer
{
public:
    struct Event
    {
        QString uid; // "name@google.com"; the name is the event's path part
        QString title;
        QString content;
        QString where;
        QString startTime; // the service's time texts; empty for none
        QString endTime;
        QString recurrence; // iCalendar text of a recurring event
        int version = 1;
    };
    struct Calendar
    {
        QString id;
        QList<Event> events;
    };
    struct Account
    {
        QString user;
        QString password;
        QList<Calendar> calendars;
    };

    GCalendarTestServer();
    ~GCalendarTestServer();

    QString base() const;
    // Writes the installation's settings file so that the client comes here.
    void pointClientHere(const QString &iniFile) const;

    void addAccount(const QString &user, const QString &password, const QStringList &calendarIds);
    // The new event's uid.
    QString addEvent(const QString &calendarId, Event event);
    bool removeEvent(const QString &uid);
    QList<Event> events(const QString &calendarId) const;
    int requestCount() const;

    // Feeds and inserts first send the client elsewhere on the same host.
    bool redirects = false;
    // Every event feed carries this many made-up events more.
    int extraEvents = 0;
    // Event feeds answer with a document that is no XML.
    bool malformedFeeds = false;
    // Each answer waits this long (on the server's thread).
    std::atomic<int> delayMs{0};
    // Inserts of events with these titles are refused.
    QSet<QString> refusedTitles;
    // New events are numbered from next on, as after a restart that forgot
    // the ids it gave out.
    void numberEventsFrom(int next);
    // After n more calendar requests (logins do not count) every one fails
    // with a server error; -1 mends it.
    void failAfter(int n);

private:
    FakeHttpServer::Response handle(const FakeHttpServer::Request &request);
    FakeHttpServer::Response calendarRequest(const FakeHttpServer::Request &request, Account &account);
    QByteArray entryXml(const QString &calendarId, const Event &event, bool standalone) const;
    QByteArray feedXml(const QList<QByteArray> &entries) const;
    Calendar *findCalendar(Account &account, const QString &calendarId);

    mutable QMutex m_mutex;
    QList<Account> m_accounts;
    int m_nextEvent = 1;
    int m_calendarRequests = 0;
    int m_failAfter = -1;
    QString m_base;
    std::unique_ptr<FakeHttpServer> m_server;
};
