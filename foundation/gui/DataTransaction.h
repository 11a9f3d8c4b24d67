#pragma once

#include "AttachCopyJournal.h"

#include <QString>

#include <exception>
#include <functional>

class IDataInterface;

// A transaction held for the length of a scope. BeginTrans runs in the
// constructor and what it throws reaches the caller. Whatever leaves the
// scope before commit() (an error, any exception at all, a plain return)
// rolls the transaction back, and with it the attachment files copied while
// it was open; no transaction stays open for the rest of the run.
class DataTransaction
{
public:
    explicit DataTransaction(IDataInterface &data);
    ~DataTransaction();
    DataTransaction(const DataTransaction &) = delete;
    DataTransaction &operator=(const DataTransaction &) = delete;

    // Throws what CommitTrans throws; the transaction then still rolls back.
    void commit();
    // A failing RollbackTrans is swallowed: the failure that led here counts.
    void rollback() noexcept;

private:
    IDataInterface &m_data;
    AttachCopyJournal m_copies;
    bool m_open = true;
};

// The message of a failure that ended a transaction; never empty, so that
// a failure is not taken for a cancel.
QString TransactionErrorText(const std::exception &e);

// Runs work between BeginTrans and CommitTrans. An exception from work (or
// from the data interface) rolls the transaction back; its message is
// returned. Empty when everything was committed.
QString RunInTransaction(IDataInterface &data, const std::function<void()> &work);

// The same for an edit the user may cancel: work returns false on cancel,
// which rolls back and gives false with error empty. True once committed;
// false with the message when something failed (rolled back).
bool RunEditInTransaction(IDataInterface &data, const std::function<bool()> &work, QString &error);
