#pragma once

#include "DataInterface.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The overdue entries the data module keeps in memory between calls, in list
// order, at most one per item. Changes that follow the account's data (an
// item saved, dismissed, recycled, the first build) are journalled while a
// transaction is open, so that rolling it back takes them back too; snoozing
// and showing entries are the user's and are not.
class OverdueList
{
public:
    const QList<TTimeOutTask> &entries() const { return m_entries; }
    bool isBuilt() const { return m_built; }
    void markBuilt();
    // Back to the state of a new data module: empty and not built.
    void clear();

    // The entry of an item, ids compared without letter case; nullptr when none.
    TTimeOutTask *find(const QString &jovId);
    // Replaces the item's entry or appends it.
    void put(const TTimeOutTask &entry);
    // Appends the entry unless the item already has one.
    void add(const TTimeOutTask &entry);
    void remove(const QString &jovId);

    // What the overdue window is shown. Every entry, as due now; none of
    // them comes back before it is snoozed or refreshed.
    QList<TTimeOutTask> showAll(TDateTime now);
    // The entries whose snooze has run out (at least Interval whole minutes
    // since Time), each once.
    QList<TTimeOutTask> takeDue(TDateTime now);
    void snooze(const QString &jovId, int interval, TDateTime now);

    // Follow the account's transactions; nested ones commit into their parent.
    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    // The engine ended every open transaction by rolling it back.
    void rollbackAll();

private:
    struct Saved
    {
        QString jovId;
        QString key; // keyOf(jovId)
        std::optional<TTimeOutTask> entry;
        qsizetype index = -1;
    };
    struct Frame
    {
        bool wasBuilt = false;
        QList<Saved> saved;
        QSet<QString> savedIds; // keyOf each saved id
    };

    // Ids compare without letter case. The sets keep a save of thousands of
    // items in one transaction from searching the lists once per item.
    static QString keyOf(const QString &jovId);
    static void addSaved(Frame &frame, const Saved &saved);
    void insertEntry(qsizetype index, const TTimeOutTask &entry, const QString &key);
    void removeEntry(qsizetype index);
    qsizetype indexOf(const QString &jovId, const QString &key) const;
    qsizetype indexOf(const QString &jovId) const;
    // Records the item's state before its first change in the open transaction.
    void touch(const QString &jovId, const QString &key);

    QList<TTimeOutTask> m_entries;
    QSet<QString> m_ids; // keyOf each entry's JovID
    bool m_built = false;
    QList<Frame> m_frames;
};
