#pragma once

class IDataInterface;

// Whether a transaction of the data module behind data is open now (a
// dialog's held transaction, an edit under way). Timers that write or read a
// consistent picture of the account skip their turn while one is. False for
// an interface that is not the data module.
bool DataTransactionOpen(IDataInterface &data);
