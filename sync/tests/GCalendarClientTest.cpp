/*
 * Runs the calendar client against an HTTP server in the same process and checks both what the
 * client returns and what it sent. A test adjusts the fixture's FakeCalendarService or points the
 * settings at another server, calls the client, then looks at the recorded requests. The server's
 * handler consults the service at request time, so a change counts from the next request on.
 * Addresses and time zone are state of the whole process: SetUp sets them, tests may switch them,
 * and TearDown restores the environment. The two feed tests without the fixture split text in
 * memory and need no server.
 */
#include "FakeHttpServer.h"
#include "GCalendarClient.h"
#include "GCalendarEndpoints.h"
#include "GCalendarEntryWriter.h"
#include "GCalendarTime.h"
#include "HttpExchange.h"
#include "IniFile.h"
#include "LoopbackServer.h"

#include <QTemporaryDir>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace {

// The one token the fake login hands out and the one its calendar paths accept; a calendar request
// with any other gets 401.
const QByteArray kToken = "DQAAAHtoken-42";

// Entries go in as raw XML and lean on the root for the gd and gCal prefixes. A client that splits
// an entry off has to carry these declarations along, or the piece no longer parses by itself.
QByteArray feedOf(const QList<QByteArray> &entries)
{
    QByteArray feed = "<?xml version='1.0' encoding='UTF-8'?>"
                      "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005' "
                      "xmlns:gCal='http://schemas.google.com/gCal/2005'><title>feed</title>";
    for (const QByteArray &e : entries)
        feed += e;
    return feed + "</feed>";
}

// The title and when are pasted in as raw XML, so callers pass an escaped title and either a whole
// when element or nothing. The result has to begin with exactly "<entry": callers that need a
// document of its own cut those six characters with mid(6) and put a root tag with the namespaces
// in front.
QByteArray eventEntry(const QByteArray &uid, const QByteArray &title, const QByteArray &when)
{
    return "<entry gd:etag='\"E1\"'><id>http://svc/calendar/feeds/default/private/full/" + uid
        + "</id><published>2009-02-01T00:00:00.000Z</published>"
          "<category scheme='http://schemas.google.com/g/2005#kind' term='http://schemas.google.com/g/2005#event'/>"
          "<title type='text'>"
        + title + "</title><content type='text'>会议内容 &lt;b&gt;</content>"
                  "<link rel='edit' type='application/atom+xml' href='/calendar/feeds/default/private/full/"
        + uid + "/63'/><author><name>me</name><email>me@example.com</email></author>" + when
        + "<gd:where valueString='会议室 &quot;A&quot;'/><gCal:uid value='" + uid + "@google.com'/></entry>";
}

FakeHttpServer::Response answer(int status, const QByteArray &body = QByteArray())
{
    return {status, body, {}};
}

// Moved Temporarily, the way the service says it: status 302 and a link "here".
FakeHttpServer::Response moved(const QByteArray &to)
{
    // The same string goes into the link and the Location header, so an address written with &amp;
    // is escaped in both places.
    return {302,
            "<HTML><HEAD><TITLE>Moved Temporarily</TITLE></HEAD><BODY>The document has moved <A HREF=\"" + to
                + "\">here</A>.</BODY></HTML>",
            {{"Location", to}}};
}

// The calendar service as far as the client uses it. Each feed and the
// insert first send the client elsewhere on the same host, as the service
// did with its session ids.
struct FakeCalendarService
{
    int calendarStatus = 0; // a status to answer every calendar request with, 0 for none
    // Goes out only together with calendarStatus and is ignored while that is 0. A status of 200
    // with a body of the test's choice replaces a good feed with broken data.
    QByteArray calendarBody;
    // While false, an insert is answered with 201 at once; when true, a POST without the session
    // id is redirected first.
    bool insertRedirects = false;

    // Chooses the answer by path, for PUT and POST also by method, and falls through to 404. The
    // order counts: login stands before the token check because it has no token yet, and the
    // forced status stands after it, so only a request with the right token sees calendarStatus.
    FakeHttpServer::Response handle(const FakeHttpServer::Request &r)
    {
        const QByteArray path = r.target.left(r.target.indexOf('?') < 0 ? r.target.size() : r.target.indexOf('?'));
        const bool session = r.target.contains("gsessionid=S1");
        if (path == "/accounts/ClientLogin") {
            // Comparing decoded values checks the client's escaping of &, =, the space and the
            // non-ASCII letters in one go. QUrlQuery leaves a plus sign alone, so the space in the
            // password has to arrive as %20.
            const QUrlQuery form(QString::fromUtf8(r.body));
            if (form.queryItemValue(QStringLiteral("Email"), QUrl::FullyDecoded) == QStringLiteral("me@example.com")
                && form.queryItemValue(QStringLiteral("Passwd"), QUrl::FullyDecoded) == QStringLiteral("p&ss=wörd 密")
                && form.queryItemValue(QStringLiteral("service")) == QStringLiteral("cl"))
                return answer(200, "SID=sid-1\nLSID=lsid-1\nAuth=" + kToken + "\n");
            return answer(403, "Error=BadAuthentication\n");
        }
        // This also holds for the request that follows a redirect, so the client must send its
        // authorization header again.
        if (r.headers.value("authorization") != "GoogleLogin auth=" + kToken)
            return answer(401, "<HTML>Token invalid</HTML>");
        if (calendarStatus)
            return {calendarStatus, calendarBody, {}};
        if (path == "/calendar/feeds/default/owncalendars/full") {
            if (!session)
                return moved("/calendar/feeds/default/owncalendars/full?gsessionid=S1");
            return answer(200, feedOf({"<entry><id>http://svc/calendar/feeds/default/owncalendars/full/me%40example.com</id></entry>",
                                       "<entry><id>http://svc/calendar/feeds/default/owncalendars/full/work%40group.calendar.example.com</id></entry>"}));
        }
        if (path == "/calendar/feeds/me%40example.com/private/full") {
            // The client's own query is kept behind the session id, joined by an HTML-escaped
            // ampersand: ?start-min=X becomes ?gsessionid=S1&amp;start-min=X. The +1 skips the
            // question mark. A client that did not undo the escape would ask for a parameter named
            // amp;start-min.
            if (!session)
                return moved(path + "?gsessionid=S1&amp;" + r.target.mid(path.size() + 1));
            // Both ends of ev1 are the same instant, 09:30 at +08:00 and 01:30 in UTC, so the two
            // spellings must come out as one local time. ev2 carries no times at all.
            return answer(200, feedOf({eventEntry("ev1", "周会 &amp; &lt;计划&gt;",
                                                  "<gd:when startTime='2009-03-01T09:30:00.000+08:00' endTime='2009-03-01T01:30:00.000Z'/>"),
                                       eventEntry("ev2", "无时间", QByteArray())}));
        }
        // A single entry is its own document, so the bare start of the tag is replaced by a root
        // tag that declares the namespaces.
        if (path == "/calendar/feeds/me%40example.com/private/full/ev1")
            return answer(200, "<?xml version='1.0'?><entry xmlns='http://www.w3.org/2005/Atom' "
                               "xmlns:gd='http://schemas.google.com/g/2005' xmlns:gCal='http://schemas.google.com/gCal/2005'"
                               + eventEntry("ev1", "旧标题", "<gd:when startTime='2009-03-01'/>").mid(6));
        // The path is the edit link that eventEntry writes for ev1, the only entry that can be
        // updated here. The reply repeats the body it was sent.
        if (path == "/calendar/feeds/default/private/full/ev1/63" && r.method == "PUT")
            return answer(200, r.body);
        if (path == "/calendar/feeds/default/private/full" && r.method == "POST") {
            if (insertRedirects && !session)
                return moved("/calendar/feeds/default/private/full?gsessionid=S1");
            QByteArray created = feedOf({eventEntry("new1", "x", QByteArray())});
            created = "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005' "
                      "xmlns:gCal='http://schemas.google.com/gCal/2005'"
                + eventEntry("new1", "x", QByteArray()).mid(6);
            return answer(201, created);
        }
        return answer(404, "not found");
    }
};

// Points the client at a server (through the installation's settings file)
// and sets the local time zone, both for one test.
class GCalendarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedShare = qgetenv("LUMARO_SHARE_DIR");
        m_savedTz = qgetenv("TZ");
        // qgetenv gives an empty value both for an unset TZ and for an empty one, yet the C
        // library treats the two differently, so whether it was set is remembered separately.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        // The share directory is switched before pointAt writes the settings, which keeps them in
        // the temporary directory.
        qputenv("LUMARO_SHARE_DIR", m_share.path().toUtf8());
        setTimeZone("Asia/Shanghai");
        // The handler reaches service through this, so the server must not outlive it. TearDown
        // drops the server first, and service is declared ahead of it, so it would be destroyed
        // later in any case.
        server = std::make_unique<FakeHttpServer>([this](const FakeHttpServer::Request &r) { return service.handle(r); });
        pointAt(server->base(), server->base());
    }
    void TearDown() override
    {
        server.reset();
        qputenv("LUMARO_SHARE_DIR", m_savedShare);
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    // The C library may go on using a zone it has already read, so a new TZ needs tzset before the
    // next conversion. Calling this several times in a test is fine, because TearDown restores the
    // value saved by SetUp.
    static void setTimeZone(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

    // May be called again in the middle of a test; the client is expected to use the new addresses
    // from its next call on. The first is for the login, the second for the calendar requests.
    void pointAt(const QString &accounts, const QString &calendar)
    {
        IniFile ini(GCalendarEndpoints::FileName());
        ini.writeString(QStringLiteral("Service"), QStringLiteral("AccountsURL"), accounts);
        ini.writeString(QStringLiteral("Service"), QStringLiteral("CalendarURL"), calendar);
    }

    QString token() const { return QString::fromLatin1(kToken); }

    FakeCalendarService service;
    std::unique_ptr<FakeHttpServer> server;

private:
    QTemporaryDir m_share;
    QByteArray m_savedShare;
    QByteArray m_savedTz;
    bool m_hadTz = false;
};

TDateTime at(int y, int mo, int d, int h, int mi)
{
    return DateTimeUtils::encodeDateTime(y, mo, d, h, mi);
}

QString text(TDateTime value)
{
    return DateTimeUtils::toIsoText(value);
}

} // namespace

// A refused login must empty the token and give an error text; a good one must set the token and
// leave the error empty.
TEST_F(GCalendarTest, LoginGivesTheAuthValueOnlyForTheRightAccount)
{
    struct Case
    {
        QString user;
        QString password;
        bool ok;
        QString expectedError;
    };
    const Case cases[] = {
        {QStringLiteral("me@example.com"), QStringLiteral("p&ss=wörd 密"), true, QString()},
        {QStringLiteral("me@example.com"), QStringLiteral("wrong"), false, QStringLiteral("用户名或密码错误")},
    };
    for (const Case &c : cases) {
        // Starting from a leftover value shows that a failure clears the token instead of leaving
        // the old one in place.
        QString token = QStringLiteral("stale");
        QString error;
        EXPECT_EQ(LoginGCalendar(c.user, c.password, token, &error), c.ok);
        EXPECT_EQ(token, c.ok ? QString::fromLatin1(kToken) : QString());
        EXPECT_EQ(error, c.expectedError);
    }
    const auto requests = server->requests();
    // Two cases make two requests, since neither is redirected; a retry after the 403 would make
    // it three.
    ASSERT_EQ(requests.size(), 2) << "a refused login is not tried again";
    EXPECT_EQ(requests[0].headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(requests[0].body.contains("source=Venkosoft-Sivane-3&"));
}

TEST_F(GCalendarTest, CalendarListFollowsTheServiceToItsSession)
{
    QStringList ids;
    QString error;
    ASSERT_TRUE(GetGCalendarIDs(token(), ids, &error)) << qPrintable(error);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("me@example.com"), QStringLiteral("work@group.calendar.example.com")}));
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].target, "/calendar/feeds/default/owncalendars/full?gsessionid=S1");
    EXPECT_EQ(requests[1].headers.value("authorization"), "GoogleLogin auth=" + kToken);
}

TEST_F(GCalendarTest, EventFeedIsReadWithDecodedTextsAndLocalTimes)
{
    QStringList entries;
    QString error;
    // The times of day are there to be dropped: the range is widened to whole days, so 15:00 on
    // the first day becomes 00:00:00 and 08:00 on the last becomes 23:59:59.
    ASSERT_TRUE(GetGCalendarEntries(token(), QStringLiteral("me@example.com"), false, entries,
                                    at(2009, 3, 1, 15, 0), at(2009, 3, 31, 8, 0), &error))
        << qPrintable(error);
    ASSERT_EQ(entries.size(), 2);
    const QByteArray first = server->requests().first().target;
    EXPECT_EQ(first, "/calendar/feeds/me%40example.com/private/full?start-min=2009-03-01T00:00:00&start-max=2009-03-31T23:59:59");
    EXPECT_EQ(server->requests().first().headers.value("gdata-version"), "2");
    // The fake service wrote this ampersand as &amp; in the redirect, so finding it plain here
    // shows that the client decoded the address.
    EXPECT_TRUE(server->requests().last().target.contains("gsessionid=S1&start-min=2009-03-01T00:00:00"));

    QString uid, title, where, content;
    // Values that no entry contains, so a time that was not written can be told from one that was.
    TDateTime start = 1, end = 2;
    ASSERT_TRUE(ParseGCalendarEntry(entries[0], uid, title, start, end, where, content));
    EXPECT_EQ(uid, QStringLiteral("ev1@google.com"));
    EXPECT_EQ(title, QStringLiteral("周会 & <计划>"));
    EXPECT_EQ(content, QStringLiteral("会议内容 <b>"));
    EXPECT_EQ(where, QStringLiteral("会议室 \"A\""));
    EXPECT_EQ(text(start), QStringLiteral("2009-03-01T09:30:00"));
    // The feed says 01:30 in UTC; eight hours on for Asia/Shanghai gives 09:30.
    EXPECT_EQ(text(end), QStringLiteral("2009-03-01T09:30:00"));
    // The link comes back as it stands in the entry, without a host; a caller has to put the
    // server's address in front before using it.
    EXPECT_EQ(GetGCalendarEditLink(entries[0]), QStringLiteral("/calendar/feeds/default/private/full/ev1/63"));

    start = 1;
    end = 2;
    ASSERT_TRUE(ParseGCalendarEntry(entries[1], uid, title, start, end, where, content));
    EXPECT_EQ(start, 1) << "an event without times leaves the caller's values";
    EXPECT_EQ(end, 2);
    // With neither an id nor a uid there is nothing to identify the event by, and the parse
    // reports failure.
    EXPECT_FALSE(ParseGCalendarEntry(QStringLiteral("<entry xmlns='http://www.w3.org/2005/Atom'><title>x</title></entry>"),
                                     uid, title, start, end, where, content));

    // entries still holds two items from the first call, so a size of 2 rather than 4 shows that
    // the list is replaced, not appended to.
    ASSERT_TRUE(GetGCalendarEntries(token(), QStringLiteral("me@example.com"), true, entries, 0, 0, &error));
    EXPECT_EQ(entries.size(), 2);
}

// Fetches an entry, updates it and parses the PUT body again, so the checks concern what a server
// would read and not how the client happened to quote it.
TEST_F(GCalendarTest, UpdateKeepsTheEntryHeadAndEscapesTheTexts)
{
    QString entry;
    QString error;
    // The fake service knows this event under the path ending in ev1, so the call succeeds only if
    // the client drops @google.com from the uid.
    ASSERT_TRUE(GetGCalendarEntry(QStringLiteral("ev1@google.com"), QStringLiteral("me@example.com"), token(), entry, &error))
        << qPrintable(error);
    const QString editUrl = server->base() + GetGCalendarEditLink(entry);
    ASSERT_TRUE(UpdateGCalendarEntry(QStringLiteral("A & B <c>"), QString(), QStringLiteral("'楼上'"), entry,
                                     at(2009, 3, 1, 9, 30), at(2009, 3, 1, 10, 0), token(), editUrl, &error))
        << qPrintable(error);
    const FakeHttpServer::Request put = server->requests().last();
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.headers.value("content-type"), "application/atom+xml; charset=UTF-8");
    EXPECT_EQ(put.headers.value("gdata-version"), "2");

    QXmlStreamReader r(put.body);
    QStringList names;
    QString title, when, where, etag;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        names << r.name().toString();
        // The attribute is looked up by namespace address, so the check holds whatever prefix the
        // client writes.
        if (r.name() == QLatin1String("entry"))
            etag = r.attributes().value(QStringLiteral("http://schemas.google.com/g/2005"), QStringLiteral("etag")).toString();
        if (r.name() == QLatin1String("when"))
            when = r.attributes().value(QStringLiteral("startTime")).toString();
        if (r.name() == QLatin1String("where"))
            where = r.attributes().value(QStringLiteral("valueString")).toString();
        if (r.name() == QLatin1String("title"))
            title = r.readElementText();
    }
    ASSERT_FALSE(r.hasError()) << qPrintable(r.errorString());
    // The exact list fixes the order and also what is left out: the link, author and gCal:uid of
    // the fetched entry are not sent back. The old when is replaced, not joined by a second one.
    EXPECT_EQ(names, (QStringList{QStringLiteral("entry"), QStringLiteral("id"), QStringLiteral("published"),
                                  QStringLiteral("category"), QStringLiteral("title"), QStringLiteral("content"),
                                  QStringLiteral("when"), QStringLiteral("where")}));
    // The double quotes are part of the etag's value and have to survive the trip.
    EXPECT_EQ(etag, QStringLiteral("\"E1\""));
    EXPECT_EQ(title, QStringLiteral("A & B <c>"));
    EXPECT_EQ(when, QStringLiteral("2009-03-01T09:30:00.000+08:00"));
    EXPECT_EQ(where, QStringLiteral("'楼上'"));
    // The empty text passed as content replaces the fetched content; it does not mean "leave
    // unchanged".
    EXPECT_TRUE(put.body.contains("<content/>"));
}

// Namespace addresses are the service's text: copied into the entries the
// client splits off and sends back, they are escaped like any attribute.
TEST_F(GCalendarTest, NamespaceAddressesFromTheFeedAreEscapedWhereTheyAreCopied)
{
    // Both addresses are in decoded form, as a parser reports them; the feed below holds the
    // escaped spelling. Pasted unescaped, the quote in the second would close the xmlns value and
    // the rest would turn into a gd:etag attribute.
    const QString rootAddress = QStringLiteral("urn:x?a=1&b=<2>\"3\"");
    const QString innerAddress = QStringLiteral("urn:\" gd:etag=\"forged");
    const QByteArray feed = "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005' "
                            "xmlns:gCal='http://schemas.google.com/gCal/2005' "
                            "xmlns:x='urn:x?a=1&amp;b=&lt;2&gt;&quot;3&quot;'><title>feed</title>"
                            "<entry gd:etag='\"E1\"' x:mark='1'><id>http://svc/calendar/feeds/default/private/full/ev9</id>"
                            "<x:extra xmlns:y='urn:&quot; gd:etag=&quot;forged' y:n='2'>v</x:extra>"
                            "<title>旧</title><gCal:uid value='ev9@google.com'/></entry></feed>";

    // What each copy must still say: the entry's mark and the inner element
    // in their namespaces, the entry tag with no other etag.
    auto check = [&](const QByteArray &xml) {
        QXmlStreamReader r(xml);
        QString mark, etag, extraNs, innerValue;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (r.name() == QLatin1String("entry")) {
                // Looking up by the decoded address succeeds only if the copy was escaped exactly
                // once: unescaped text breaks the tag, and text escaped twice names another
                // namespace.
                mark = r.attributes().value(rootAddress, QStringLiteral("mark")).toString();
                etag = r.attributes().value(QStringLiteral("http://schemas.google.com/g/2005"), QStringLiteral("etag")).toString();
            }
            if (r.name() == QLatin1String("extra")) {
                extraNs = r.namespaceUri().toString();
                innerValue = r.attributes().value(innerAddress, QStringLiteral("n")).toString();
            }
        }
        EXPECT_FALSE(r.hasError()) << qPrintable(r.errorString()) << "\n" << xml.constData();
        EXPECT_EQ(mark, QStringLiteral("1"));
        EXPECT_EQ(etag, QStringLiteral("\"E1\""));
        EXPECT_EQ(extraNs, rootAddress);
        EXPECT_EQ(innerValue, QStringLiteral("2"));
    };

    QStringList entries;
    ASSERT_TRUE(SplitGCalendarEntries(feed, entries));
    ASSERT_EQ(entries.size(), 1);
    {
        SCOPED_TRACE("split");
        check(entries[0].toUtf8());
    }
    QString uid, title, where, content;
    TDateTime start = 0, end = 0;
    EXPECT_TRUE(ParseGCalendarEntry(entries[0], uid, title, start, end, where, content));
    EXPECT_EQ(uid, QStringLiteral("ev9@google.com"));

    QString error;
    // The entry is ev9 but goes to the address of ev1, because the fake service accepts a PUT only
    // there. What matters is the body that was sent.
    ASSERT_TRUE(UpdateGCalendarEntry(QStringLiteral("新"), QString(), QString(), entries[0], at(2009, 3, 1, 9, 30),
                                     at(2009, 3, 1, 10, 0), token(),
                                     server->base() + QStringLiteral("/calendar/feeds/default/private/full/ev1/63"), &error))
        << qPrintable(error);
    {
        SCOPED_TRACE("update");
        check(server->requests().last().body);
    }
}

// The uid is taken from the service's reply. In that reply the calendar's address stands only in
// the author's email, as the id and the link say "default".
TEST_F(GCalendarTest, InsertSucceedsDirectlyOrThroughTheSessionRedirect)
{
    for (const bool redirect : {false, true}) {
        SCOPED_TRACE(redirect ? "redirected" : "direct");
        // With the redirect on, the follow-up has to be a POST with the same body again: the fake
        // service answers a GET on this path with 404. The last request looked at below is then
        // that follow-up.
        service.insertRedirects = redirect;
        QString uid, calendarId, error;
        ASSERT_TRUE(InsertGCalendarEntry(QString(), QStringLiteral("<script>&"), QStringLiteral("家"), uid, calendarId,
                                         at(2009, 3, 1, 9, 30), DateTimeUtils::kNoDate, token(), &error))
            << qPrintable(error);
        EXPECT_EQ(uid, QStringLiteral("new1@google.com"));
        EXPECT_EQ(calendarId, QStringLiteral("me@example.com"));
        const QByteArray body = server->requests().last().body;
        EXPECT_TRUE(body.contains("<title/>"));
        EXPECT_TRUE(body.contains("&lt;script&gt;&amp;"));
        EXPECT_TRUE(body.contains("term=\"http://schemas.google.com/g/2005#event\""));
        // No end was given, so the event is sent with its start as its end.
        EXPECT_TRUE(body.contains("endTime=\"2009-03-01T09:30:00.000+08:00\""));
    }
}

TEST_F(GCalendarTest, HostileRepliesGiveClearErrors)
{
    struct Case
    {
        const char *name;
        int status;
        QByteArray body;
        QString expected;
    };
    // A forced status of 200 takes the place of the normal feed, which brings the first two bodies
    // to the XML reader. The last case has neither a Location header nor a link, so there is
    // nothing to follow.
    const Case cases[] = {
        {"broken XML", 200, "<feed xmlns='http://www.w3.org/2005/Atom'><entry><id>x</id></feed>", QStringLiteral("数据格式错误")},
        {"not XML at all", 200, "Auth=no", QStringLiteral("数据格式错误")},
        {"server error", 500, "oops", QStringLiteral("HTTP 500")},
        {"redirect without a place", 302, "<html>gone</html>", QStringLiteral("没有给出有效的地址")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.calendarStatus = c.status;
        service.calendarBody = c.body;
        QStringList ids;
        QString error;
        EXPECT_FALSE(GetGCalendarIDs(token(), ids, &error));
        EXPECT_TRUE(error.contains(c.expected)) << qPrintable(error);
    }
}

TEST_F(GCalendarTest, RedirectsAreBoundedAndStayOnTheHost)
{
    struct Case
    {
        const char *name;
        QByteArray target;
        QString expected;
    };
    const Case cases[] = {
        {"endless", "/calendar/feeds/default/owncalendars/full", QStringLiteral("重定向次数过多")},
        {"other host", "https://calendar.evil.example/steal", QStringLiteral("拒绝重定向到其他服务器")},
    };
    // Each case has a server of its own that answers any request with the same redirect. "endless"
    // leads back to the same host, so only the limit on follow-ups ends it; "other host" must be
    // refused instead of followed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer loop([&](const FakeHttpServer::Request &) { return moved(c.target); });
        pointAt(loop.base(), loop.base());
        QString entry, error;
        EXPECT_FALSE(GetGCalendarEntry(QStringLiteral("ev1"), QStringLiteral("me@example.com"), token(), entry, &error));
        EXPECT_TRUE(error.contains(c.expected)) << qPrintable(error);
        EXPECT_LE(loop.requests().size(), 7) << "one request and at most six follow-ups";
    }
}

TEST_F(GCalendarTest, DateRangeFeedRaisesWhenItCannotBeFetched)
{
    service.calendarStatus = 500;
    QStringList entries;
    // Called with no place for an error text, the failed date-range fetch throws; the call below
    // passes one and gets false with the text filled in.
    EXPECT_THROW(GetGCalendarEntries(token(), QStringLiteral("me@example.com"), false, entries, 0, 0), GCalendarError);
    QString error;
    EXPECT_FALSE(GetGCalendarEntries(token(), QStringLiteral("me@example.com"), true, entries, 0, 0, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("HTTP 500")));
}

TEST_F(GCalendarTest, CredentialsNeverGoOutWithoutTls)
{
    pointAt(QStringLiteral("http://accounts.example.com"), QStringLiteral("http://calendar.example.com"));
    QString token, error;
    EXPECT_FALSE(LoginGCalendar(QStringLiteral("me@example.com"), QStringLiteral("pw"), token, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("未加密"))) << qPrintable(error);
    QStringList ids;
    // The local token hides the fixture's method, hence this->. A valid token is used so that the
    // refusal can only come from the address.
    EXPECT_FALSE(GetGCalendarIDs(this->token(), ids, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("未加密"))) << qPrintable(error);
    EXPECT_TRUE(server->requests().isEmpty());

    pointAt(server->base(), server->base());
    // The line break would end the authorization header and make the rest a header of its own. The
    // addresses lead to the fixture's server again, so a request that did go out would be recorded
    // there.
    EXPECT_FALSE(GetGCalendarIDs(QStringLiteral("tok\r\nX-Evil: 1"), ids, &error));
    EXPECT_TRUE(server->requests().isEmpty()) << "a token with a line break is not sent";
}

TEST_F(GCalendarTest, TimeTextsCarryTheLocalOffset)
{
    struct Case
    {
        const char *zone;
        QString text;
        QString local;
    };
    // Text without an offset counts as UTC, so 09:30 becomes 17:30 in Asia/Shanghai; 21:30 at
    // -04:00 is 01:30 UTC on the next day and so 09:30 there. A bare date is not shifted: taken as
    // midnight UTC, it would fall on 28 February in New York.
    const Case readCases[] = {
        {"Asia/Shanghai", QStringLiteral("2009-03-01T09:30:00.000+08:00"), QStringLiteral("2009-03-01T09:30:00")},
        {"Asia/Shanghai", QStringLiteral("2009-03-01T01:30:00.000Z"), QStringLiteral("2009-03-01T09:30:00")},
        {"Asia/Shanghai", QStringLiteral("2009-03-01T09:30:00"), QStringLiteral("2009-03-01T17:30:00")},
        {"Asia/Shanghai", QStringLiteral("2009-02-28T21:30:00.000-04:00"), QStringLiteral("2009-03-01T09:30:00")},
        {"America/New_York", QStringLiteral("2009-03-01"), QStringLiteral("2009-03-01")},
    };
    for (const Case &c : readCases) {
        setTimeZone(c.zone);
        EXPECT_EQ(text(GCalendarTimeToLocal(c.text)), c.local) << qPrintable(c.text);
    }
    EXPECT_TRUE(DateTimeUtils::isNoDate(GCalendarTimeToLocal(QStringLiteral("next tuesday"))));

    // The offset has to be the one valid on the date written, not today's: New York has -05:00 on
    // 1 March 2009 and -04:00 in July. A zone at UTC is written as Z. The field local is not used
    // here.
    const Case writeCases[] = {
        {"Asia/Shanghai", QStringLiteral("2009-03-01T09:30:00.000+08:00"), QString()},
        {"UTC", QStringLiteral("2009-03-01T09:30:00.000Z"), QString()},
        {"America/New_York", QStringLiteral("2009-03-01T09:30:00.000-05:00"), QString()},
        {"America/New_York", QStringLiteral("2009-07-01T09:30:00.000-04:00"), QString()},
    };
    for (const Case &c : writeCases) {
        setTimeZone(c.zone);
        // The day comes from the expected text itself and the time is 09:30 in each case, so a new
        // case has to use that time as well.
        const QDate day = QDate::fromString(c.text.left(10), Qt::ISODate);
        EXPECT_EQ(GCalendarTime::toText(DateTimeUtils::combine(DateTimeUtils::fromDate(day), DateTimeUtils::encodeTime(9, 30))),
                  c.text);
    }
}

TEST(GCalendarFeed, LargeFeedsAreSplitIntoEveryEntry)
{
    QList<QByteArray> entries;
    for (int i = 0; i < 400; ++i)
        entries << eventEntry("e" + QByteArray::number(i), QByteArray(200, 'x'), QByteArray());
    const QByteArray feed = feedOf(entries);
    // The titles alone take 400 times 200 bytes, 80,000 in all, so the feed is certain to exceed
    // 64 KiB and cannot pass through a buffer of that size in one piece.
    ASSERT_GT(feed.size(), 64 * 1024);
    QStringList split;
    ASSERT_TRUE(SplitGCalendarEntries(feed, split));
    ASSERT_EQ(split.size(), 400);
    QString uid, title, where, content;
    TDateTime start = 0, end = 0;
    ASSERT_TRUE(ParseGCalendarEntry(split.last(), uid, title, start, end, where, content));
    EXPECT_EQ(uid, QStringLiteral("e399@google.com"));
}

// Each way the network can fail reaches the user in Chinese, and the
// session's limits end a request that connects but gets no answer.
TEST_F(GCalendarTest, NetworkFailuresAreNamedInChinese)
{
    // A port nobody listens on: a server's, once it is gone.
    quint16 closedPort = 0;
    {
        LoopbackServer gone([](LoopbackServer::Connection &) {});
        closedPort = gone.port();
    }
    const auto readHead = [](LoopbackServer::Connection &c) {
        QByteArray line;
        // An empty line ends the head of an HTTP request; the loop also stops when the connection
        // gives no more lines.
        while (c.readLine(line) && !line.isEmpty()) {
        }
    };
    // Reads the request and hangs up without a word.
    LoopbackServer hangsUp([&](LoopbackServer::Connection &c) { readHead(c); });
    // Reads the request and says nothing until the client goes.
    LoopbackServer silent([&](LoopbackServer::Connection &c) {
        readHead(c);
        QByteArray rest;
        // Waits for a byte that the client does not send. Returning at once would close the
        // connection and turn this into the empty-reply case.
        c.readBytes(1, rest);
    });
    // Answers a TLS greeting in plain HTTP.
    LoopbackServer plain([](LoopbackServer::Connection &c) {
        QByteArray first;
        // Waiting for the first byte makes sure the client has begun its TLS greeting before the
        // plain answer arrives.
        if (c.readBytes(1, first))
            c.write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    });
    const auto local = [](quint16 port, const char *scheme = "http") {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(port);
    };
    const struct
    {
        const char *what;
        QString base;
        int status;
        long stallMs;
        long requestSeconds;
        QString expected;
    } cases[] = {
        {"connection refused", local(closedPort), 0, 30000, 120, QStringLiteral("无法连接到服务器：连接被拒绝")},
        {"empty reply", local(hangsUp.port()), 0, 30000, 120, QStringLiteral("服务器没有返回任何数据")},
        {"stalled", local(silent.port()), 0, 300, 120, QStringLiteral("服务器长时间没有响应")},
        {"timed out", local(silent.port()), 0, 0, 1, QStringLiteral("服务器响应超时")},
        {"TLS failure", local(plain.port(), "https"), 0, 30000, 120, QStringLiteral("安全连接（TLS）失败")},
        {"HTTP status", server->base(), 503, 30000, 120, QStringLiteral("服务器返回错误（HTTP 503）")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        pointAt(c.base, c.base);
        service.calendarStatus = c.status;
        // The client call takes no session argument, so the limits have to be in place before it
        // and the object has to live until it returns.
        HttpSession session({5000, c.stallMs, c.requestSeconds});
        QStringList ids;
        QString error;
        EXPECT_FALSE(GetGCalendarIDs(token(), ids, &error));
        EXPECT_EQ(error, c.expected);
    }
}

// The reader counts the attributes of every element before the XML parser
// sees them; quoted values, comments and character data are not elements.
TEST(GCalendarFeed, ElementsWithTooManyAttributesAreRefused)
{
    // Numbered names keep the attributes distinct, since XML forbids the same one twice in an
    // element; the count is then the only reason for a refusal.
    const auto attributes = [](int n) {
        QByteArray text;
        for (int i = 0; i < n; ++i)
            text += " a" + QByteArray::number(i) + "='v'";
        return text;
    };
    // Three runs of 1000 equals signs, in a value, a comment and a CDATA section. A reader that
    // merely counted the signs would go past 256 and refuse this element.
    const QByteArray busyValue = "<x v='" + QByteArray(1000, '=') + "'/><!-- " + QByteArray(1000, '=')
        + " --><![CDATA[" + QByteArray(1000, '=') + "]]>";
    const struct
    {
        const char *what;
        QByteArray element;
        QString error;
    } cases[] = {
        {"at the limit", "<x" + attributes(256) + "/>", QString()},
        {"one over", "<x" + attributes(257) + "/>", QStringLiteral("服务器返回的数据格式错误（第2行：一个元素的属性超过256个）")},
        {"many = that are no attributes", busyValue, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The line feed puts the entry on the second line, which the expected message names. The
        // element under test takes the place of the when element.
        const QByteArray feed = feedOf({"\n" + eventEntry("ev1", "x", c.element)});
        QStringList entries;
        QString error;
        EXPECT_EQ(SplitGCalendarEntries(feed, entries, &error), c.error.isEmpty());
        EXPECT_EQ(error, c.error);
        // A refusal must hand over no entries, not even a part of the feed.
        EXPECT_EQ(entries.size(), c.error.isEmpty() ? 1 : 0);
    }
}
