#pragma once

// The record patterns as the dated item families (to-do items, tasks, calendar
// items) use them: every change is followed by the refresh of the item's
// overdue entry, and lists are read through an ItemFilter.

#include "items/ItemFilter.h"
#include "sql/RecordStore.h"

template <typename R>
class ItemStore : public RecordStore<R>
{
public:
    // jovType: the item kind the overdue list knows the family by.
    ItemStore(TDM &dm, const RecordMap<R> &map, qint8 jovType)
        : RecordStore<R>(dm, map)
        , m_dm(dm)
        , m_jovType(jovType)
    {
    }

    // List read of the named columns of the rows that pass filter.
    void readItems(const ItemFilter &filter, const QStringList &columns, QList<R> &list) const
    {
        this->readList(this->selectSql(filter.sql(), columns), filter.params(), list, this->rowBoundSql());
    }

    // The same rows a page at a time (RecordStore::readPage), without the
    // columns the page leaves out.
    void readItemsPage(const ItemFilter &filter, const QStringList &columns, QList<R> &list, ListPage &page) const
    {
        QStringList read = columns;
        for (const QString &field : page.without) {
            // The key is always read.
            if (field.compare(columns.value(0), Qt::CaseInsensitive) != 0)
                read.removeAll(field);
        }
        this->readPage(filter.sql(), filter.params(), read, list, page);
    }

    bool save(const R &record, const QString &id, QString &errMsg) const
    {
        bool inserted = false;
        if (!this->insertOrUpdate(record, errMsg, &inserted))
            return false;
        // The overdue entry follows what was written; only an end date an
        // update left as stored has to be read back (a new row has none).
        std::optional<QVariant> end = this->writtenValue(record, QStringLiteral("EndDT"));
        if (!end && inserted)
            end = QVariant();
        if (!end) {
            m_dm.refreshTimeOutItem(m_jovType, id);
            return true;
        }
        qint8 kind = m_jovType;
        int status = 0;
        if constexpr (requires { record.Status; })
            status = record.Status;
        if constexpr (requires { record.IsConsign; })
            kind = record.IsConsign ? JovType::kConsignTask : JovType::kTask;
        m_dm.refreshTimeOutItem(kind, id, record.Title, end->isNull() ? 0 : end->toDouble(), status,
                                record.DeleteFlag);
        return true;
    }

    // Recycle (true) or restore (false).
    bool setRecycled(const QString &id, bool recycled, QString *errMsg = nullptr) const
    {
        if (!this->setDeleteFlag(id, recycled, errMsg))
            return false;
        m_dm.refreshTimeOutItem(m_jovType, id);
        return true;
    }

    // Delete with cascade: the reminder, the row, the attachment rows.
    bool remove(const QString &id, QString &errMsg) const
    {
        if (!this->deleteWithCascade(id, errMsg, [this](quint8 type, const QString &remindId, QString &err) {
                return m_dm.deleteRemind(type, remindId, err);
            }))
            return false;
        m_dm.refreshTimeOutItem(m_jovType, id);
        return true;
    }

private:
    TDM &m_dm;
    qint8 m_jovType;
};
