#pragma once

#include <QString>

#include <functional>

class IDataInterface;

// Runs work between BeginTrans and CommitTrans. An exception from work (or
// from the data interface) rolls the transaction back; its message is
// returned. Empty when everything was committed.
QString RunInTransaction(IDataInterface &data, const std::function<void()> &work);
