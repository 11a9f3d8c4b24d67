#include "DataTransaction.h"

#include "DataInterface.h"

#include <exception>
#include <stdexcept>

QString RunInTransaction(IDataInterface &data, const std::function<void()> &work)
{
    bool begun = false;
    try {
        data.BeginTrans();
        begun = true;
        work();
        data.CommitTrans();
        return QString();
    } catch (const std::exception &e) {
        if (begun) {
            try {
                data.RollbackTrans();
            } catch (const std::exception &) {
                // the failure returned is the one that counts
            }
        }
        const QString message = QString::fromUtf8(e.what());
        return message.isEmpty() ? QStringLiteral("未知错误") : message;
    }
}

bool RunEditInTransaction(IDataInterface &data, const std::function<bool()> &work, QString &error)
{
    bool cancelled = false;
    error = RunInTransaction(data, [&] {
        if (!work()) {
            cancelled = true;
            throw std::runtime_error("");
        }
    });
    if (cancelled)
        error.clear();
    return error.isEmpty() && !cancelled;
}
