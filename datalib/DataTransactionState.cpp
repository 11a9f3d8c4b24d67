/*
 * Reaches the concrete TDM behind the interface to read its connection's live state.
 */
#include "DataTransactionState.h"

#include "TDM.h"

bool DataTransactionOpen(IDataInterface &data)
{
    auto *module = dynamic_cast<TDM *>(&data);
    return module && module->connection().inTransaction();
}
