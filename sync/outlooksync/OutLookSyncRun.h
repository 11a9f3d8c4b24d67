#pragma once

#include "DateTimeUtils.h"
#include "OutLookSession.h"
#include "TempFileList.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class IDataInterface;

struct OutLookSyncOptions
{
    // Unless all, only items of the days from begin to end, both included.
    bool all = true;
    QDate begin;
    QDate end;
    // A mapped item whose counterpart was deleted is made again.
    bool recreate = false;
};

// The counters of a run: items made and items updated by kind, and items
// whose save failed on either side (those are never counted as done).
struct OutLookSyncCounts
{
    int newNotes = 0;
    int updatedNotes = 0;
    int newCalendars = 0;
    int updatedCalendars = 0;
    int newTasks = 0;
    int updatedTasks = 0;
    int newLinkmen = 0;
    int updatedLinkmen = 0;
    int failed = 0;
    // Series whose rule the calendar cannot expand: not stored, named.
    QStringList refusedRules;
};

// Overall and per-pass progress, 0-100; -1 leaves a bar as it is. Called
// between items, never while a transaction of the account is open, so that a
// dialog may let pending events run.
using OutLookProgress = std::function<void(int overall, int pass)>;

// One synchronisation run between the open account and an item store. Every
// item is a nested transaction of its own inside a short batch that is
// committed every quarter second, at the end of the run and when the run
// stops on an error: a map row is kept together with the outside write it
// stands for, so that a run that stops half-way leaves nothing to be made
// twice by the next one. Progress is reported only between batches, with no
// transaction open.
class OutLookSyncRun
{
public:
    OutLookSyncRun(IDataInterface &data, OutLookSession &session, const OutLookSyncOptions &options);
    virtual ~OutLookSyncRun();

    void setProgress(const OutLookProgress &progress) { m_progress = progress; }
    // Runs every pass; false, with the reason, when the run had to stop (the
    // items done before stay done).
    bool run(QString &error);
    const OutLookSyncCounts &counts() const { return m_counts; }
    virtual QString summary() const = 0;
    // The files of the store that could not be read, for the end of a
    // summary ("n个文件无法读取: …" on a line of its own); empty when none.
    QString unreadableNote() const;

protected:
    virtual void runPasses() = 0;

    // Opens the batch when none is; the item's own transaction nests in it.
    void beginItem();
    void reportOverall(int value);
    // Before the k-th of n items of a pass; withOverall: the overall bar
    // follows the pass (one-pass runs).
    void passStep(int k, int n, bool withOverall = false);

    // Whether an instant falls on the chosen days; true with all.
    bool inRange(const QDateTime &when) const;
    TDateTime rangeBegin() const;
    // The first instant after the range.
    TDateTime rangeEnd() const;
    // The last second of the range's end day, as the data interface's periods end.
    TDateTime periodEnd() const;

    // A temporary ".rtf" file holding text, removed when the item is done.
    QString richTextFile(const QString &text);
    // Removes a temporary file the data interface handed out.
    void dropFile(const QString &fileName);
    void dropItemFiles();

    // Maps a newly saved outside item to its local item at once, in a
    // transaction of its own, dropping the row of a mapped entry that was gone.
    void keepMapRow(const QString &itemId, qint8 itemType, const QString &entryId, const QString &staleEntry);

    // The items of one kind in a folder, by upper-case entry id, and by the
    // entry id the store gave them before where no item has that one now.
    QHash<QString, OutLookItemPtr> entryIndex(OutLookFolderKind folder, OutLookItemKind kind);
    // The rows of the local items of those kinds kept under the item's former
    // entry id now name its entry id, unless that has rows already; inside
    // the item's transaction.
    void takeOverFormerEntry(OutLookFolderKind folder, const QString &entryId, const QList<qint8> &itemTypes);
    // The same for an item found in an entry index by the entry id its row
    // holds; in a transaction of its own.
    void takeOverMappedEntry(const QString &mappedId, const OutLookItem &item, qint8 itemType);

    // A contact of the account as a linked contact: whether it is there
    // (recycled too), and the name a link to it shows: its display name,
    // else its name, else its company.
    struct LinkedContact
    {
        bool exists = false;
        QString label;
    };
    const LinkedContact &linkedContact(const QString &linkmanId);
    // A link to a contact of the account that has no item in the store is
    // written with this entry id; it stays the contact's whatever is synced.
    static QString linkmanLinkEntry(const QString &linkmanId);
    // The contact of such an entry id; empty for any other.
    static QString linkmanOfLinkEntry(const QString &entryId);

    static QDateTime toOutLook(TDateTime value);
    static TDateTime fromOutLook(const QDateTime &value);
    static QStringList lines(const QString &text);
    static QString joinLines(const QStringList &values);

    IDataInterface &m_data;
    OutLookSession &m_session;
    OutLookSyncOptions m_options;
    OutLookSyncCounts m_counts;

private:
    // Commits the batch when it is old enough (or always); true when none is open afterwards.
    bool commitBatch(bool always);

    OutLookProgress m_progress;
    QHash<QString, LinkedContact> m_linkedContacts;
    bool m_batchOpen = false;
    qint64 m_batchStarted = 0;
    TempFileList m_itemFiles;
};
