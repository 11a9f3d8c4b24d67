#include "DataInterface.h"

#include "TDM.h"

DatabaseError::DatabaseError(const QString &message, int code, const QString &statement)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_code(code)
    , m_statement(statement)
{
}

void CreateDM(IDataInterface *&dataIntf)
{
    dataIntf = &TDM::instance();
}
