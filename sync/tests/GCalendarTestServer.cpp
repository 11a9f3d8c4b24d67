/*
 * Plays the calendar service from lists in memory, so that a client can log in, read, insert and
 * update over real HTTP. A request enters handle(), which waits if told to, takes the mutex, and
 * then answers a login or checks the token and the planned failure. What passes goes to
 * calendarRequest(), which picks the action from the path parts and the method, while entryXml()
 * and feedXml() write the answer. Tests add, remove and look up events through calls that take the
 * same mutex, so they may run while the server answers.
 */
#include "GCalendarTestServer.h"

#include "GCalendarFeedReader.h"
#include "IniFile.h"

#include <QUrl>
#include <QUrlQuery>
#include <QXmlStreamWriter>

#include <chrono>
#include <thread>

namespace {

const QString kAtom = QStringLiteral("http://www.w3.org/2005/Atom");
const QString kGData = QStringLiteral("http://schemas.google.com/g/2005");
const QString kGCal = QStringLiteral("http://schemas.google.com/gCal/2005");

// The Atom content type goes out with login texts and HTML errors as well, so the status has to
// tell them apart.
FakeHttpServer::Response answer(int status, const QByteArray &body = QByteArray())
{
    return {status, body, {{"Content-Type", "application/atom+xml; charset=UTF-8"}}};
}

// Moved Temporarily, as the service said it: a link "here" and the header.
FakeHttpServer::Response moved(const QByteArray &to)
{
    return {302, "<HTML><BODY>The document has moved <A HREF=\"" + to + "\">here</A>.</BODY></HTML>", {{"Location", to}}};
}

QString pathPart(const QString &uid)
{
    const qsizetype at = uid.indexOf(QLatin1Char('@'));
    return at < 0 ? uid : uid.left(at);
}

QString encoded(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

GCalendarTestServer::GCalendarTestServer()
{
    m_server = std::make_unique<FakeHttpServer>([this](const FakeHttpServer::Request &r) { return handle(r); });
    m_base = m_server->base();
}

// m_server is the last member, so it is destroyed first, while the mutex and the accounts its
// handler uses still exist.
GCalendarTestServer::~GCalendarTestServer() = default;

QString GCalendarTestServer::base() const
{
    return m_base;
}

// Both addresses can be the same, as handle() tells logins from calendar requests by their path.
void GCalendarTestServer::pointClientHere(const QString &iniFile) const
{
    IniFile ini(iniFile);
    ini.writeString(QStringLiteral("Service"), QStringLiteral("AccountsURL"), m_base);
    ini.writeString(QStringLiteral("Service"), QStringLiteral("CalendarURL"), m_base);
}

void GCalendarTestServer::addAccount(const QString &user, const QString &password, const QStringList &calendarIds)
{
    QMutexLocker lock(&m_mutex);
    Account account{user, password, {}};
    for (const QString &id : calendarIds)
        account.calendars.append({id, {}});
    // The position in this list is the number in the login token. Accounts are appended and not
    // removed, so tokens already given out stay valid.
    m_accounts.append(account);
}

// The first calendar with this id takes the event, whichever account owns it. An unknown id gives
// an empty string, though a number drawn for the uid stays used up.
QString GCalendarTestServer::addEvent(const QString &calendarId, Event event)
{
    QMutexLocker lock(&m_mutex);
    if (event.uid.isEmpty())
        event.uid = QStringLiteral("ev%1@google.com").arg(m_nextEvent++);
    for (Account &account : m_accounts) {
        if (Calendar *calendar = findCalendar(account, calendarId)) {
            calendar->events.append(event);
            return event.uid;
        }
    }
    return QString();
}

bool GCalendarTestServer::removeEvent(const QString &uid)
{
    QMutexLocker lock(&m_mutex);
    for (Account &account : m_accounts)
        for (Calendar &calendar : account.calendars)
            for (qsizetype i = 0; i < calendar.events.size(); ++i)
                if (calendar.events[i].uid == uid) {
                    // Removing inside the loop is fine because the function returns at once; the
                    // indexes after it are not used again.
                    calendar.events.removeAt(i);
                    return true;
                }
    return false;
}

QList<GCalendarTestServer::Event> GCalendarTestServer::events(const QString &calendarId) const
{
    // The list is returned by value while the lock is held, so the caller's copy does not change
    // with later requests. An unknown calendar and an empty one look the same.
    QMutexLocker lock(&m_mutex);
    for (const Account &account : m_accounts)
        for (const Calendar &calendar : account.calendars)
            if (calendar.id == calendarId)
                return calendar.events;
    return {};
}

void GCalendarTestServer::numberEventsFrom(int next)
{
    QMutexLocker lock(&m_mutex);
    m_nextEvent = next;
}

// The count starts again here, so n is reckoned from this call: with 2, two requests pass and the
// third gets the 500. With 0 the next one fails.
void GCalendarTestServer::failAfter(int n)
{
    QMutexLocker lock(&m_mutex);
    m_failAfter = n;
    m_calendarRequests = 0;
}

// Asks the server's own list, since m_calendarRequests counts only while failAfter() is in force.
int GCalendarTestServer::requestCount() const
{
    return int(m_server->requests().size());
}

// Takes no lock: the callers hold the mutex, which is not recursive. The pointer leads into the
// account's list and is good only while that lock is held and the list keeps its calendars.
GCalendarTestServer::Calendar *GCalendarTestServer::findCalendar(Account &account, const QString &calendarId)
{
    for (Calendar &calendar : account.calendars)
        if (calendar.id == calendarId)
            return &calendar;
    return nullptr;
}

FakeHttpServer::Response GCalendarTestServer::handle(const FakeHttpServer::Request &request)
{
    // The wait comes before the lock, so a slow answer does not hold up the test's own calls. That
    // is why the delay is atomic.
    const int delay = delayMs.load();
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    QMutexLocker lock(&m_mutex);
    const QByteArray path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                                 : request.target.indexOf('?'));
    if (path == "/accounts/ClientLogin") {
        const QUrlQuery form(QString::fromUtf8(request.body));
        // Full decoding turns "demo%40example.com" back into the stored user name before the
        // comparison.
        const QString user = form.queryItemValue(QStringLiteral("Email"), QUrl::FullyDecoded);
        const QString password = form.queryItemValue(QStringLiteral("Passwd"), QUrl::FullyDecoded);
        for (qsizetype i = 0; i < m_accounts.size(); ++i)
            if (m_accounts[i].user == user && m_accounts[i].password == password && !user.isEmpty())
                return answer(200, "SID=s\nLSID=l\nAuth=tok-" + QByteArray::number(i) + "\n");
        return answer(403, "Error=BadAuthentication\n");
    }
    const QByteArray auth = request.headers.value("authorization");
    const QByteArray prefix = "GoogleLogin auth=tok-";
    bool known = false;
    // "GoogleLogin auth=tok-0" leads to the first account. A token that is no number leaves known
    // false, and the range check below stops numbers outside the list.
    const int index = auth.startsWith(prefix) ? auth.mid(prefix.size()).toInt(&known) : -1;
    if (!known || index < 0 || index >= m_accounts.size())
        return answer(401, "<HTML>Token invalid</HTML>");
    // Standing after the login and the token check, this counts neither logins nor refused tokens.
    // A negative limit skips the counting as well.
    if (m_failAfter >= 0 && m_calendarRequests++ >= m_failAfter)
        return answer(500, "<HTML>Server Error</HTML>");
    // The lock stays held through this call, which keeps the account reference and the pointers
    // taken from it valid.
    return calendarRequest(request, m_accounts[index]);
}

FakeHttpServer::Response GCalendarTestServer::calendarRequest(const FakeHttpServer::Request &request, Account &account)
{
    const qsizetype q = request.target.indexOf('?');
    const QByteArray path = q < 0 ? request.target : request.target.left(q);
    const QUrlQuery query(QString::fromUtf8(q < 0 ? QByteArray() : request.target.mid(q + 1)));
    const bool session = query.hasQueryItem(QStringLiteral("gsessionid"));
    // The path is split before the id is decoded, so an encoded slash within an id does not make
    // an extra part.
    const QStringList parts = QString::fromUtf8(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // calendar / feeds / <id> / private / full [/ <event> [/ <version>]]
    if (parts.size() < 5 || parts[0] != QLatin1String("calendar") || parts[1] != QLatin1String("feeds"))
        return answer(404, "not found");
    const QString calendarId = QUrl::fromPercentEncoding(parts[2].toLatin1());

    // The entries are put together by hand, so the title is escaped here. They declare no
    // namespace and rely on the one feedXml() sets on the feed.
    if (parts[3] == QLatin1String("owncalendars") && request.method == "GET") {
        QList<QByteArray> entries;
        for (const Calendar &calendar : account.calendars)
            entries << "<entry><id>" + m_base.toUtf8() + "/calendar/feeds/default/owncalendars/full/"
                    + encoded(calendar.id).toUtf8() + "</id><title>" + calendar.id.toHtmlEscaped().toUtf8()
                    + "</title></entry>";
        return answer(200, feedXml(entries));
    }
    if (parts[3] != QLatin1String("private") || parts[4] != QLatin1String("full"))
        return answer(404, "not found");

    // Requests for a single event have six or seven parts and are not redirected. Any gsessionid
    // in the query ends the redirecting; without that test the client would be sent round for
    // ever.
    if (parts.size() == 5 && redirects && !session && (request.method == "GET" || request.method == "POST")) {
        const QByteArray rest = q < 0 ? QByteArray() : "&amp;" + request.target.mid(q + 1);
        return moved(path + "?gsessionid=S1" + rest);
    }

    // This has to come before the calendar lookup below, because "default" stands for the
    // account's main calendar and need not be a stored id.
    if (parts.size() == 5 && request.method == "POST" && calendarId == QLatin1String("default")) {
        GCalendarFeedReader::Entry sent;
        QString error;
        // An entry to insert has no id yet; its fields are read all the same.
        GCalendarFeedReader::readEntry(request.body, sent, error);
        // The result of readEntry() is not used. An entry is turned away only if an error was
        // reported and both title and content are empty.
        if (sent.title.isEmpty() && !error.isEmpty() && sent.content.isEmpty())
            return answer(400, "Bad entry");
        // Refused before a number is drawn, so a failed insert changes neither the calendar nor
        // the next uid.
        if (refusedTitles.contains(sent.title))
            return answer(500, "<HTML>Server Error</HTML>");
        // The calendar named like the user comes first, then the account's first one; an account
        // with no calendars gets a 404.
        Calendar *target = findCalendar(account, account.user);
        if (!target && !account.calendars.isEmpty())
            target = &account.calendars.first();
        if (!target)
            return answer(404, "no calendar");
        Event event{QStringLiteral("ev%1@google.com").arg(m_nextEvent++), sent.title, sent.content, sent.where,
                    sent.startTime, sent.endTime, sent.recurrence, 1};
        target->events.append(event);
        // The answer carries the new uid and an edit link ending in version 1, which the client
        // needs for a later update.
        return answer(201, entryXml(target->id, event, true));
    }

    // The search stays within the logged-in account, so another account's calendar is a 404 here.
    Calendar *calendar = findCalendar(account, calendarId);
    if (!calendar)
        return answer(404, "no such calendar");

    if (parts.size() == 5 && request.method == "GET") {
        if (malformedFeeds)
            return answer(200, "<feed xmlns='http://www.w3.org/2005/Atom'><entry><id>broken</feed>");
        const QString first = query.queryItemValue(QStringLiteral("start-min")).left(10);
        const QString last = query.queryItemValue(QStringLiteral("start-max")).left(10);
        QList<QByteArray> entries;
        for (const Event &event : std::as_const(calendar->events)) {
            const QString day = event.startTime.left(10);
            // The first ten characters, as in "2009-03-02", sort as text in date order, and
            // whole-day events compare the same way. Once start-min is given, events without a
            // start time drop out, such as those that have just a recurrence text.
            if (!first.isEmpty() && (day.isEmpty() || day < first || day > last))
                continue;
            entries << entryXml(calendar->id, event, false);
        }
        // These are made for the answer and not stored: the date range does not touch them, and
        // asking for "bulk1" by itself finds nothing.
        for (int i = 1; i <= extraEvents; ++i) {
            const Event extra{QStringLiteral("bulk%1@google.com").arg(i), QStringLiteral("批量日程%1").arg(i),
                              QStringLiteral("内容%1").arg(i), QString(), QStringLiteral("2009-04-01T08:00:00.000+08:00"),
                              QStringLiteral("2009-04-01T09:00:00.000+08:00"), QString(), 1};
            entries << entryXml(calendar->id, extra, false);
        }
        return answer(200, feedXml(entries));
    }

    // value() gives an empty string when the path has five parts, as with a PUT to the feed, where
    // parts[5] would be out of range.
    const QString name = parts.value(5);
    Event *event = nullptr;
    // The loop runs to its end, so if numberEventsFrom() led to the same uid twice, the later
    // event is the one found.
    for (Event &e : calendar->events)
        if (pathPart(e.uid) == name)
            event = &e;
    if (!event)
        return answer(404, "<HTML>Not Found</HTML>");
    if (parts.size() == 6 && request.method == "GET")
        return answer(200, entryXml(calendar->id, *event, true));
    if (parts.size() == 7 && request.method == "PUT") {
        // An update must name the current version. After one PUT to ".../ev1/1" the event is at
        // version 2, and a second PUT to the same link gets the 409.
        if (parts[6] != QString::number(event->version))
            return answer(409, "<HTML>Version conflict</HTML>");
        GCalendarFeedReader::Entry sent;
        QString error;
        // Read into a separate entry first, so a body that fails to parse leaves the stored event
        // as it was.
        if (!GCalendarFeedReader::readEntry(request.body, sent, error))
            return answer(400, error.toUtf8());
        event->title = sent.title;
        event->content = sent.content;
        event->where = sent.where;
        event->startTime = sent.startTime;
        event->endTime = sent.endTime;
        event->recurrence = sent.recurrence;
        // Raised before the answer is written, so that the edit link in it already fits the next
        // update.
        ++event->version;
        return answer(200, entryXml(calendar->id, *event, true));
    }
    return answer(405, "Method not allowed");
}

QByteArray GCalendarTestServer::entryXml(const QString &calendarId, const Event &event, bool standalone) const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // An XML declaration may stand only at the start of a document, so entries meant for a feed go
    // without it.
    if (standalone)
        w.writeStartDocument();
    // Written before the element starts, the declarations belong to the entry and cover its
    // children. For an empty prefix QXmlStreamWriter makes one up, such as "n1", so a reader must
    // match Atom elements by namespace and not by prefix.
    w.writeNamespace(kAtom, QString());
    w.writeNamespace(kGData, QStringLiteral("gd"));
    w.writeNamespace(kGCal, QStringLiteral("gCal"));
    const QString feed = m_base + QStringLiteral("/calendar/feeds/") + encoded(calendarId) + QStringLiteral("/private/full/");
    w.writeStartElement(kAtom, QStringLiteral("entry"));
    w.writeTextElement(kAtom, QStringLiteral("id"), feed + pathPart(event.uid));
    w.writeEmptyElement(kAtom, QStringLiteral("category"));
    // Attributes written after writeEmptyElement() still go to that element, until the next one is
    // begun.
    w.writeAttribute(QStringLiteral("scheme"), QStringLiteral("http://schemas.google.com/g/2005#kind"));
    w.writeAttribute(QStringLiteral("term"), QStringLiteral("http://schemas.google.com/g/2005#event"));
    w.writeStartElement(kAtom, QStringLiteral("title"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("text"));
    w.writeCharacters(event.title);
    w.writeEndElement();
    w.writeStartElement(kAtom, QStringLiteral("content"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("text"));
    w.writeCharacters(event.content);
    w.writeEndElement();
    w.writeEmptyElement(kAtom, QStringLiteral("link"));
    w.writeAttribute(QStringLiteral("rel"), QStringLiteral("edit"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("application/atom+xml"));
    // The last two parts are the name and the version that calendarRequest() checks on a PUT, for
    // example ".../private/full/ev1/1".
    w.writeAttribute(QStringLiteral("href"), feed + pathPart(event.uid) + QLatin1Char('/') + QString::number(event.version));
    w.writeStartElement(kAtom, QStringLiteral("author"));
    w.writeTextElement(kAtom, QStringLiteral("name"), calendarId);
    w.writeTextElement(kAtom, QStringLiteral("email"), calendarId);
    w.writeEndElement();
    if (!event.recurrence.isEmpty())
        w.writeTextElement(kGData, QStringLiteral("recurrence"), event.recurrence);
    // Without a start time the whole element is left out, and an end time alone is not sent.
    if (!event.startTime.isEmpty()) {
        w.writeEmptyElement(kGData, QStringLiteral("when"));
        w.writeAttribute(QStringLiteral("startTime"), event.startTime);
        if (!event.endTime.isEmpty())
            w.writeAttribute(QStringLiteral("endTime"), event.endTime);
    }
    w.writeEmptyElement(kGData, QStringLiteral("where"));
    w.writeAttribute(QStringLiteral("valueString"), event.where);
    // The full uid goes here, as the id and the edit link carry just the part before "@".
    w.writeEmptyElement(kGCal, QStringLiteral("uid"));
    w.writeAttribute(QStringLiteral("value"), event.uid);
    w.writeEndElement();
    if (standalone)
        w.writeEndDocument();
    return out;
}

// Entries are joined in as they are, so they must be well-formed and free of an XML declaration.
// An empty list still gives a valid feed with its title.
QByteArray GCalendarTestServer::feedXml(const QList<QByteArray> &entries) const
{
    QByteArray feed = "<?xml version='1.0' encoding='UTF-8'?><feed xmlns='http://www.w3.org/2005/Atom' "
                      "xmlns:gd='http://schemas.google.com/g/2005' xmlns:gCal='http://schemas.google.com/gCal/2005'>"
                      "<title>feed</title>";
    for (const QByteArray &entry : entries)
        feed += entry;
    return feed + "</feed>";
}
