#pragma once

#include <QString>

#include <functional>

class IDataInterface;

// Runs work between BeginTrans and CommitTrans. An exception from work (or
// from the data interface) rolls the transaction back; its message is
// returned. Empty when everything was committed.
QString RunInTransaction(IDataInterface &data, const std::function<void()> &work);

// The same for an edit the user may cancel: work returns false on cancel,
// which rolls back and gives false with error empty. True once committed;
// false with the message when something failed (rolled back).
bool RunEditInTransaction(IDataInterface &data, const std::function<bool()> &work, QString &error);
