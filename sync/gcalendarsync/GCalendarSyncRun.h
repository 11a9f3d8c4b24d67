#pragma once

#include "DateTimeUtils.h"
#include "HttpExchange.h"
#include "TempFileList.h"

#include <QElapsedTimer>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IDataInterface;

struct GCalendarSyncOptions
{
    // The account of the calendar service.
    QString user;
    QString password;
    // Unless all, only the events or items of the days from begin to end.
    bool all = true;
    QDate begin;
    QDate end;
    // Down: an event whose local item was deleted makes a new item.
    // Up: an item whose event was deleted on the service makes a new event.
    bool recreate = false;
    // Up: the kinds of item to send.
    bool workTasks = true;
    bool delegatedTasks = true;
    bool calendars = true;
    // Each request ends when it cannot connect, stalls or takes too long;
    // the run stops at the next item once it has taken runMinutes (0: never).
    HttpSession::Limits limits;
    int runMinutes = 60;
};

struct GCalendarSyncCounts
{
    int newTasks = 0;
    int updatedTasks = 0;
    int newCalendars = 0;
    int updatedCalendars = 0;
};

// Overall and per-list progress, 0-100; -1 leaves a bar as it is. Called
// between items, never while a transaction of the account is open.
using GCalendarProgress = std::function<void(int overall, int pass)>;
// What the run is doing now, one line for the user.
using GCalendarStatus = std::function<void(const QString &text)>;

// One run between the open account and the calendar service. Every item is
// one transaction of its own, committed with its map row as soon as the item
// is done on both sides: a run that stops half-way leaves nothing that the
// next run would make twice.
//
// The run stays on the thread of the account's data interface; each request
// waits on a worker thread while this thread's event loop turns (HttpSession),
// and no request is made while a transaction is open. A cancel is taken at
// the next item; a read in flight ends at once, a write is let finish.
class GCalendarSyncRun
{
public:
    GCalendarSyncRun(IDataInterface &data, const GCalendarSyncOptions &options);
    virtual ~GCalendarSyncRun();

    void setProgress(const GCalendarProgress &progress) { m_progress = progress; }
    void setStatus(const GCalendarStatus &status) { m_status = status; }
    // False, with the reason, when the run had to stop; items done before stay.
    bool run(QString &error);
    // Asks a run in progress to stop (from an event handled while it waits).
    void cancel();
    bool cancelled() const { return m_cancelled; }
    // The requests of the run in progress; nullptr between runs.
    HttpSession *session() const { return m_session.get(); }

    const GCalendarSyncCounts &counts() const { return m_counts; }
    // What the user should know of single items: events or items passed over.
    const QStringList &notices() const { return m_notices; }
    // The closing message of a run that ended well or not.
    QString summary(bool failed) const;

    static const QString kLoginFailed;
    static const QString kCancelled;

protected:
    virtual void runPasses() = 0;

    // Logs in with the options' account; throws with kLoginFailed when refused.
    void login();
    const QString &token() const { return m_token; }

    void reportOverall(int value);
    void reportPass(int value);
    void reportStatus(const QString &text);
    // Before the k-th of n items of a list, and with k = n + 1 when the list
    // is done: the pass bar shows the items done. Stops a run that was
    // cancelled or has run out of time.
    void passStep(int k, int n);
    // Where a run may stop between items.
    void checkpoint();

    TDateTime rangeBegin() const;
    TDateTime periodEnd() const;

    // A temporary ".rtf" file holding text, removed when the item is done.
    QString richTextFile(const QString &text);
    void dropItemFiles();

    // Runs work in a transaction of the account: committed when it returns,
    // rolled back when it throws (the exception goes on) or returns false.
    void inTransaction(const std::function<bool()> &work);

    void notice(const QString &text) { m_notices.append(text); }
    [[noreturn]] static void fail(const QString &text);

    IDataInterface &m_data;
    GCalendarSyncOptions m_options;
    GCalendarSyncCounts m_counts;

private:
    GCalendarProgress m_progress;
    GCalendarStatus m_status;
    std::unique_ptr<HttpSession> m_session;
    QElapsedTimer m_started;
    bool m_cancelRequested = false;
    bool m_cancelled = false;
    QString m_token;
    QStringList m_notices;
    TempFileList m_itemFiles;
};
