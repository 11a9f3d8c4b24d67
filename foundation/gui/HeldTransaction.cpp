#include "HeldTransaction.h"

#include "DataInterface.h"

#include <exception>

HeldTransaction::HeldTransaction(IDataInterface *data)
    : m_data(data)
{
}

HeldTransaction::~HeldTransaction()
{
    rollback();
}

bool HeldTransaction::join(QString &error)
{
    if (m_open || !m_data)
        return true;
    try {
        m_data->BeginTrans();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    m_open = true;
    return true;
}

bool HeldTransaction::finish(bool keep, QString &error)
{
    if (!m_open)
        return true;
    if (!keep) {
        rollback();
        return true;
    }
    try {
        m_data->CommitTrans();
        m_open = false;
        return true;
    } catch (const std::exception &e) {
        // A commit that failed leaves the transaction open; none of it may stay.
        error = QString::fromUtf8(e.what());
        rollback();
        return false;
    }
}

void HeldTransaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    try {
        m_data->RollbackTrans();
    } catch (const std::exception &) {
        // nothing is left to undo on a connection that failed
    }
}
