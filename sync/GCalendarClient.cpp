/*
 * Talks to the calendar service over HTTP: it logs in for a token, then lists calendars and reads,
 * changes and inserts events with it. Calls that carry a token go through calendarRequest(), which
 * checks the token and builds the headers, and then exchange(), which sends the request and
 * follows redirects; login and the plain form posts call HttpExchange directly. Answers are taken
 * apart by GCalendarFeedReader, and bodies to send come from GCalendarEntryWriter. Failures come
 * back as false with a text in the optional error argument, except that GetGCalendarEntries()
 * throws for a failed request over a date range. No state is kept between calls, so the caller
 * holds the token from LoginGCalendar() and passes it on.
 */
#include "GCalendarClient.h"

#include "GCalendarEndpoints.h"
#include "GCalendarEntryWriter.h"
#include "GCalendarFeedReader.h"
#include "GCalendarTime.h"
#include "HttpExchange.h"

#include <QRegularExpression>

namespace {

const QByteArray kFormType = "application/x-www-form-urlencoded";
const QByteArray kAtomType = "application/atom+xml";
// The follow-ups of the event feed and of one event.
constexpr int kFeedFollowUps = 6;

// Lets callers pass null when they do not want the text; the public functions report through here.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool isRedirect(int status)
{
    // Just the codes that name another place for the same request. Others in the 300 range, such
    // as 304, count as final answers and reach the caller as a status.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The service names the new place in an HTML link "here"; the Location
// header serves when that is missing.
QUrl redirectLink(const HttpResponse &response, const QUrl &requestUrl)
{
    // The first group remembers which quote opened the address and \1 demands the same one at its
    // end, so the other kind of quote may occur inside.
    static const QRegularExpression here(QStringLiteral("<a\\s+href=([\"'])(.*?)\\1\\s*>here</a>"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = here.match(QString::fromUtf8(response.body));
    if (m.hasMatch()) {
        QString link = m.captured(2).trimmed();
        // The address is HTML text, so "feed?a=1&amp;b=2" has to become "feed?a=1&b=2" before it
        // is parsed as a URL.
        link.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // A relative link is completed from the address just requested; an absolute one stays as
        // it is.
        return requestUrl.resolved(QUrl(link));
    }
    return response.location;
}

QString statusText(const HttpResponse &response)
{
    return QStringLiteral("服务器返回错误（HTTP %1）").arg(response.status);
}

bool tokenUsable(const QString &token, QString &error)
{
    // Printable ASCII without the space. An empty token fails, and so does one with a space or an
    // accented letter inside. calendarHeaders() relies on this when it turns the token into
    // Latin-1, which loses nothing for these characters.
    static const QRegularExpression clean(QStringLiteral("^[\\x21-\\x7E]+$"));
    if (clean.match(token).hasMatch())
        return true;
    error = QStringLiteral("没有登录Google日历，或登录令牌无效");
    return false;
}

QList<QPair<QByteArray, QByteArray>> calendarHeaders(const QString &token, bool versioned)
{
    QList<QPair<QByteArray, QByteArray>> headers{{"Authorization", "GoogleLogin auth=" + token.toLatin1()}};
    // The event requests ask for version 2 of the protocol; the list of calendars is fetched
    // without this header.
    if (versioned)
        headers.append(qMakePair(QByteArray("GData-Version"), QByteArray("2")));
    return headers;
}

// Sends the request and repeats it at the redirect link while the answer
// is a redirect, at most maxFollowUps times, and never to another host.
bool exchange(HttpRequest request, HttpResponse &response, int maxFollowUps, QString &error)
{
    // The address check comes first and short-circuits, so nothing is sent to an address it turns
    // down. The request is a copy, so changing its URL below does not reach the caller.
    if (!HttpExchange::mayCarryCredentials(request.url, error) || !HttpExchange::perform(request, response, error))
        return false;
    // Taken from the first address and kept through the loop, so each hop is compared with the
    // host the caller chose.
    const QString host = request.url.host();
    for (int followUps = 0; isRedirect(response.status); ++followUps) {
        // The limit counts repeats and not requests: with maxFollowUps 1, a second redirect ends
        // here after two requests, and with 6 at most seven are sent.
        if (followUps == maxFollowUps) {
            error = QStringLiteral("服务器重定向次数过多");
            return false;
        }
        const QUrl next = redirectLink(response, request.url);
        if (!next.isValid() || next.isEmpty()) {
            error = QStringLiteral("服务器要求重定向，但没有给出有效的地址");
            return false;
        }
        if (next.host().compare(host, Qt::CaseInsensitive) != 0) {
            error = QStringLiteral("拒绝重定向到其他服务器：%1").arg(next.host());
            return false;
        }
        // A redirect can stay on the same host and still change other parts of the address, so the
        // check is repeated before the token goes out again.
        if (!HttpExchange::mayCarryCredentials(next, error))
            return false;
        // Only the URL changes. Method, headers and body are sent again as they were, so a
        // redirected PUT or POST stays one, even after a 303.
        request.url = next;
        if (!HttpExchange::perform(request, response, error))
            return false;
    }
    // True means that a final answer arrived, not that the service agreed. Callers still have to
    // compare the status with the one they expect.
    return true;
}

bool calendarRequest(const QByteArray &method, const QUrl &url, const QString &token, bool versioned,
                     const QByteArray &body, int maxFollowUps, HttpResponse &response, QString &error)
{
    if (!tokenUsable(token, error))
        return false;
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.headers = calendarHeaders(token, versioned);
    // A null body means a request without content, as the GET callers pass it. An empty but
    // non-null array would still get the Content-Type header.
    if (!body.isNull()) {
        request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray(kAtomType + "; charset=UTF-8")));
        request.body = body;
    }
    return exchange(request, response, maxFollowUps, error);
}

QString formValue(const QString &text)
{
    // Encodes the characters that separate form fields, so a password "a&b=c" travels as
    // "a%26b%3Dc" and stays one value.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

// The message is stored as UTF-8, so what() has to be decoded as UTF-8 to get the text back.
GCalendarError::GCalendarError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

bool HttpPostForm(const QString &url, const QByteArray &body, QByteArray &response, QString *error)
{
    response.clear();
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(url);
    request.headers = {{"Content-Type", kFormType}};
    request.body = body;
    HttpResponse answer;
    QString failure;
    // Redirects are not followed here and the status is not examined: any answer counts as
    // success, and its body is handed over as it came.
    if (!HttpExchange::mayCarryCredentials(request.url, failure) || !HttpExchange::perform(request, answer, failure)) {
        setError(error, failure);
        return false;
    }
    response = answer.body;
    return true;
}

bool HttpPostFormText(const QString &url, const QByteArray &body, QString &response, QString *error)
{
    QByteArray bytes;
    const bool ok = HttpPostForm(url, body, bytes, error);
    // Runs on failure too; HttpPostForm() has then left the bytes empty, so the response is empty
    // as well.
    response = QString::fromUtf8(bytes);
    return ok;
}

bool LoginGCalendar(const QString &user, const QString &password, QString &token, QString *error)
{
    token.clear();
    const GCalendarEndpoints endpoints = GCalendarEndpoints::current();
    const QString body = QStringLiteral("Email=") + formValue(user) + QStringLiteral("&Passwd=") + formValue(password)
        + QStringLiteral("&service=cl&source=Venkosoft-Sivane-3&");
    HttpRequest request;
    request.method = "POST";
    request.url = endpoints.login();
    request.headers = {{"Content-Type", kFormType}};
    request.body = body.toUtf8();
    QString failure;
    // Checked once before the loop, because both attempts go to the same address and the body
    // holds the password.
    if (!HttpExchange::mayCarryCredentials(request.url, failure)) {
        setError(error, failure);
        return false;
    }
    // A second attempt only when the first got no usable answer; a refused
    // login is not tried again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        HttpResponse response;
        // No answer at all: the reason stays in failure, and the next attempt, if there is one,
        // starts over.
        if (!HttpExchange::perform(request, response, failure))
            continue;
        // The answer is a series of name=value pairs separated by white space, mostly one to a
        // line. Only Auth and Error matter here; other names are passed over.
        const QStringList pairs = QString::fromUtf8(response.body).split(QRegularExpression(QStringLiteral("[\\s]+")),
                                                                         Qt::SkipEmptyParts);
        QString serverError;
        for (const QString &pair : pairs) {
            // Only the first "=" separates, so a value may contain more of them. Without one, eq
            // is -1 and left() returns the whole word; the eq > 0 test then keeps a bare "Auth"
            // from being taken as a token. The first Auth wins, while a later Error replaces an
            // earlier one.
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            const QString name = pair.left(eq);
            if (name.compare(QStringLiteral("Auth"), Qt::CaseInsensitive) == 0 && eq > 0 && token.isEmpty())
                token = pair.mid(eq + 1);
            else if (name.compare(QStringLiteral("Error"), Qt::CaseInsensitive) == 0)
                serverError = pair.mid(eq + 1);
        }
        if (response.status == 200 && !token.trimmed().isEmpty()) {
            // The token is tested at login with the same rule that calendarRequest() applies
            // later, so a bad one is reported here and not at the first calendar call.
            if (tokenUsable(token, failure))
                return true;
            token.clear();
            setError(error, QStringLiteral("服务器返回的登录令牌无效"));
            return false;
        }
        // An Auth value in an answer other than 200 is dropped, so the caller never gets a token
        // together with false.
        token.clear();
        // This comes before the test for a server fault, so a 500 that carries an Error value
        // counts as a refusal and is not repeated. A 403 without an Error value is reported as a
        // wrong name or password.
        if (response.status == 403 || !serverError.isEmpty()) {
            setError(error, serverError == QLatin1String("BadAuthentication") || serverError.isEmpty()
                                ? QStringLiteral("用户名或密码错误")
                                : QStringLiteral("登录被拒绝（%1）").arg(serverError.left(60)));
            return false;
        }
        failure = response.status == 200 ? QStringLiteral("服务器的应答中没有登录令牌") : statusText(response);
        // Only a status of 500 or more leads to the second attempt. A 200 without a token or a 404
        // ends the loop with its text in failure.
        if (response.status < 500)
            break;
    }
    setError(error, failure);
    return false;
}

bool SplitGCalendarEntries(const QByteArray &feed, QStringList &entries, QString *error)
{
    QString failure;
    const bool ok = GCalendarFeedReader::splitEntries(feed, entries, failure);
    // Written on success as well, so the return value and not the text tells whether the feed was
    // split.
    setError(error, failure);
    return ok;
}

bool GetGCalendarIDs(const QString &token, QStringList &ids, QString *error)
{
    ids.clear();
    HttpResponse response;
    QString failure;
    QStringList entries;
    if (!calendarRequest("GET", GCalendarEndpoints::current().ownCalendars(), token, false, QByteArray(), 1, response,
                         failure)) {
        setError(error, failure);
        return false;
    }
    if (response.status != 200) {
        setError(error, statusText(response));
        return false;
    }
    if (!GCalendarFeedReader::splitEntries(response.body, entries, failure)) {
        setError(error, failure);
        return false;
    }
    for (const QString &text : entries) {
        GCalendarFeedReader::Entry entry;
        // An entry that cannot be read or has no id is passed over, so one bad entry does not cost
        // the caller the other calendars.
        if (GCalendarFeedReader::readEntry(text, entry, failure) && !entry.id.isEmpty())
            ids << GCalendarFeedReader::calendarId(entry.id);
    }
    // An empty list counts as failure, so true promises at least one id.
    if (ids.isEmpty())
        setError(error, QStringLiteral("没有找到Google日历"));
    return !ids.isEmpty();
}

bool GetGCalendarEntries(const QString &token, const QString &calendarId, bool all, QStringList &entries,
                         TDateTime fromDate, TDateTime toDate, QString *error)
{
    entries.clear();
    const GCalendarEndpoints endpoints = GCalendarEndpoints::current();
    // With all set, the two dates are not used and the whole feed is requested.
    const QUrl url = all ? endpoints.eventFeed(calendarId)
                         : endpoints.eventFeed(calendarId, DateTimeUtils::toDate(fromDate), DateTimeUtils::toDate(toDate));
    HttpResponse response;
    QString failure;
    const bool answered = calendarRequest("GET", url, token, true, QByteArray(), kFeedFollowUps, response, failure);
    if (answered && response.status != 200)
        failure = statusText(response);
    if (!answered || response.status != 200) {
        // The two modes report a failed request differently: a date range throws GCalendarError,
        // while the full feed returns false. A caller that passes all as false has to be ready to
        // catch.
        if (!all)
            throw GCalendarError(failure);
        setError(error, failure);
        return false;
    }
    // An answer that cannot be split returns false in both modes; the exception covers only the
    // request and its status.
    if (!GCalendarFeedReader::splitEntries(response.body, entries, failure)) {
        setError(error, failure);
        return false;
    }
    // A feed without entries also gives false, with no error text set at this point, so a caller
    // cannot take false alone as a failed request.
    return !entries.isEmpty();
}

bool ParseGCalendarEntry(const QString &entryText, QString &uid, QString &title, TDateTime &startTime,
                         TDateTime &endTime, QString &where, QString &content)
{
    uid.clear();
    title.clear();
    where.clear();
    content.clear();
    GCalendarFeedReader::Entry entry;
    QString failure;
    // On failure the four texts are already empty, but the two times still hold what the caller
    // put in them.
    if (!GCalendarFeedReader::readEntry(entryText, entry, failure))
        return false;
    uid = entry.uid;
    title = entry.title;
    where = entry.where;
    content = entry.content;
    // A missing time leaves the caller's value alone, so it should be set before the call if an
    // entry without times is possible.
    if (!entry.startTime.isEmpty())
        startTime = GCalendarTimeToLocal(entry.startTime);
    if (!entry.endTime.isEmpty())
        endTime = GCalendarTimeToLocal(entry.endTime);
    return true;
}

bool GetGCalendarEntry(const QString &uid, const QString &calendarId, const QString &token, QString &entryText,
                       QString *error, bool *gone)
{
    entryText.clear();
    // Reset before the request, so a lost connection is never mistaken for a deleted event.
    if (gone)
        *gone = false;
    HttpResponse response;
    QString failure;
    if (!calendarRequest("GET", GCalendarEndpoints::current().event(calendarId, uid), token, true, QByteArray(),
                         kFeedFollowUps, response, failure)) {
        setError(error, failure);
        return false;
    }
    // Filled for any final answer, so after a 404 it holds the body of the error page. Use it as
    // an entry only when the result is true.
    entryText = QString::fromUtf8(response.body);
    // 404 and 410 both mean that the event is no longer there. The function still returns false
    // for them, and gone is what lets a caller tell this from other failures.
    if (gone)
        *gone = response.status == 404 || response.status == 410;
    if (response.status != 200)
        setError(error, statusText(response));
    return response.status == 200;
}

QString GetGCalendarEditLink(const QString &entryText)
{
    GCalendarFeedReader::Entry entry;
    QString failure;
    // Whether the reading worked is not passed on; a caller sees only the link, which is empty
    // when the reader set none.
    GCalendarFeedReader::readEntry(entryText, entry, failure);
    return entry.editLink;
}

bool UpdateGCalendarEntry(const QString &title, const QString &content, const QString &where,
                          const QString &entryText, TDateTime startTime, TDateTime endTime, const QString &token,
                          const QString &editUrl, QString *error)
{
    return UpdateGCalendarEvent({title, content, where, startTime, endTime, false, QString()}, entryText, token, editUrl, error);
}

bool UpdateGCalendarEvent(const GCalendarEntryWriter::Event &event, const QString &entryText, const QString &token,
                          const QString &editUrl, QString *error)
{
    QByteArray body;
    QString failure;
    // The new body is made from the entry text fetched earlier together with the changed values,
    // so the caller needs the text from GetGCalendarEntry() or a feed. If that fails, nothing is
    // sent.
    if (!GCalendarEntryWriter::updateBody(entryText, event, body, failure)) {
        setError(error, failure);
        return false;
    }
    HttpResponse response;
    // The address comes from the caller, usually out of GetGCalendarEditLink(), and still passes
    // the address check in exchange(). One redirect is followed, with the same body.
    if (!calendarRequest("PUT", QUrl(editUrl), token, true, body, 1, response, failure)) {
        setError(error, failure);
        return false;
    }
    if (response.status != 200)
        setError(error, statusText(response));
    return response.status == 200;
}

bool InsertGCalendarEntry(const QString &title, const QString &content, const QString &where, QString &uid,
                          QString &calendarId, TDateTime startTime, TDateTime endTime, const QString &token,
                          QString *error)
{
    return InsertGCalendarEvent({title, content, where, startTime, endTime, false, QString()}, uid, calendarId, token, error);
}

bool InsertGCalendarEvent(const GCalendarEntryWriter::Event &event, QString &uid, QString &calendarId,
                          const QString &token, QString *error)
{
    // Both are results only: whatever calendar id the caller passes in is erased and does not
    // choose where the event goes.
    uid.clear();
    calendarId.clear();
    const QByteArray body = GCalendarEntryWriter::insertBody(event);
    HttpResponse response;
    QString failure;
    if (!calendarRequest("POST", GCalendarEndpoints::current().insert(), token, true, body, 1, response, failure)) {
        setError(error, failure);
        return false;
    }
    // Creating an event is answered with 201, so a plain 200 is treated as a failure here, unlike
    // in the update.
    if (response.status != 201) {
        setError(error, statusText(response));
        return false;
    }
    GCalendarFeedReader::Entry entry;
    // The service has already answered 201, so false from here on means that its answer could not
    // be read, not that it refused the event.
    if (!GCalendarFeedReader::readEntry(response.body, entry, failure)) {
        setError(error, failure);
        return false;
    }
    uid = entry.uid;
    // The id comes from the author's e-mail address in the returned entry. Together with uid it is
    // what GetGCalendarEntry() needs to fetch the event again.
    calendarId = entry.authorEmail;
    return true;
}

TDateTime GCalendarTimeToLocal(const QString &text)
{
    // The start value is what callers get when toLocal() writes nothing, so they can compare the
    // result with kNoDate.
    TDateTime value = DateTimeUtils::kNoDate;
    GCalendarTime::toLocal(text, value);
    return value;
}
