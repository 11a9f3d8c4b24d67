#include "DataTransaction.h"

#include "DataInterface.h"

#include <exception>
#include <stdexcept>

DataTransaction::DataTransaction(IDataInterface &data)
    : m_data(data)
{
    m_data.BeginTrans();
}

DataTransaction::~DataTransaction()
{
    rollback();
}

void DataTransaction::commit()
{
    m_data.CommitTrans();
    m_open = false;
    m_copies.keep();
}

void DataTransaction::rollback() noexcept
{
    if (!m_open)
        return;
    m_open = false;
    try {
        m_data.RollbackTrans();
    } catch (...) {
        // the failure that led here is the one reported
    }
    m_copies.removeFiles();
}

QString RunInTransaction(IDataInterface &data, const std::function<void()> &work)
{
    try {
        DataTransaction transaction(data);
        work();
        transaction.commit();
        return QString();
    } catch (const std::exception &e) {
        return TransactionErrorText(e);
    }
}

QString TransactionErrorText(const std::exception &e)
{
    const QString message = QString::fromUtf8(e.what());
    return message.isEmpty() ? QStringLiteral("未知错误") : message;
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
