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

// ---- lists in pages: the whole list as one page ----------------------------

void IDataInterface::GetAwaitsPage(TDynAwait &list, const QString &projectId, ListPage &page)
{
    list.clear();
    if (page.done)
        return;
    page.done = true;
    GetAwaits(list, projectId);
}

void IDataInterface::GetTasksPage(TDynTask &list, const QString &projectId, TDateTime startDate, TDateTime endDate,
                                  bool byPeriod, bool all, ListPage &page)
{
    list.clear();
    if (page.done)
        return;
    page.done = true;
    GetTasks(list, projectId, true, startDate, endDate, byPeriod, all);
    TDynTask own;
    GetTasks(own, projectId, false, startDate, endDate, byPeriod, all);
    list += own;
}

void IDataInterface::GetCalendarsPage(TDynCalendar &list, const QString &projectId, TDateTime startDate,
                                      TDateTime endDate, bool byPeriod, bool all, ListPage &page)
{
    list.clear();
    if (page.done)
        return;
    page.done = true;
    GetCalendars(list, projectId, startDate, endDate, byPeriod, all, false);
}
