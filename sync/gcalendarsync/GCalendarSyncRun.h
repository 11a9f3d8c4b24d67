#pragma once

#include "DateTimeUtils.h"
#include "TempFileList.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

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

// One run between the open account and the calendar service. Every item is
// one transaction of its own, committed with its map row as soon as the item
// is done on both sides: a run that stops half-way leaves nothing that the
// next run would make twice.
class GCalendarSyncRun
{
public:
    GCalendarSyncRun(IDataInterface &data, const GCalendarSyncOptions &options);
    virtual ~GCalendarSyncRun();

    void setProgress(const GCalendarProgress &progress) { m_progress = progress; }
    // False, with the reason, when the run had to stop; items done before stay.
    bool run(QString &error);

    const GCalendarSyncCounts &counts() const { return m_counts; }
    // What the user should know of single items: events or items passed over.
    const QStringList &notices() const { return m_notices; }
    // The closing message of a run that ended well or not.
    QString summary(bool failed) const;

    static const QString kLoginFailed;

protected:
    virtual void runPasses() = 0;

    // Logs in with the options' account; throws with kLoginFailed when refused.
    void login();
    const QString &token() const { return m_token; }

    void reportOverall(int value);
    // Before the k-th of n items of a list.
    void passStep(int k, int n);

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
    QString m_token;
    QStringList m_notices;
    TempFileList m_itemFiles;
};
