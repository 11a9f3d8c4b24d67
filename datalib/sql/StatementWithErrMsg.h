#pragma once

#include "TDM.h"

// One update or delete of an operation with an ErrMsg: whether it ran; when
// it did not, the handler has the error and errMsg the statement.
inline bool executeStatement(TDM &dm, const QString &sql, const QVariantList &params, QString &errMsg)
{
    errMsg.clear();
    if (dm.ExecuteStatement(sql, params))
        return true;
    errMsg = sql;
    return false;
}
