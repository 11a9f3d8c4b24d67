/*
 * Supplies the error type, the access point to the data module, and fallback paging for the list
 * reads. Each paged method wraps its full read in a lambda and passes it to one helper, which runs
 * it on the first call only. The caller's ListPage carries that state between calls, so one object
 * must serve one listing from start to end.
 */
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
    // The instance belongs to TDM, so callers must not delete the pointer.
    dataIntf = &TDM::instance();
}

// ---- lists in pages: the whole list as one page ----------------------------

namespace {

// The whole list, read by readAll, as the first page; no page after it.
template <class List, class ReadAll>
void wholeListAsPage(List &list, ListPage &page, ReadAll readAll)
{
    // Cleared before the check, so a call after the last page yields an empty list, not the
    // previous rows.
    list.clear();
    if (page.done)
        return;
    page.done = true;
    readAll();
}

} // namespace

void IDataInterface::GetAwaitsPage(TDynAwait &list, const QString &projectId, ListPage &page)
{
    wholeListAsPage(list, page, [&] { GetAwaits(list, projectId); });
}

void IDataInterface::GetTasksPage(TDynTask &list, const QString &projectId, TDateTime startDate, TDateTime endDate,
                                  bool byPeriod, bool all, ListPage &page)
{
    wholeListAsPage(list, page, [&] {
        // Two reads, with the flag true and then false, make up the single page.
        GetTasks(list, projectId, true, startDate, endDate, byPeriod, all);
        // A separate list keeps the first result out of the second read's reach.
        TDynTask own;
        GetTasks(own, projectId, false, startDate, endDate, byPeriod, all);
        list += own;
    });
}

void IDataInterface::GetTopTasksPage(TDynTask &list, const QString &projectId, bool isConsign, TDateTime startDate,
                                     TDateTime endDate, bool byPeriod, bool all, ListPage &page)
{
    wholeListAsPage(list, page, [&] { GetTopTasks(list, projectId, isConsign, startDate, endDate, byPeriod, all); });
}

void IDataInterface::GetCalendarsPage(TDynCalendar &list, const QString &projectId, TDateTime startDate,
                                      TDateTime endDate, bool byPeriod, bool all, ListPage &page)
{
    wholeListAsPage(list, page, [&] { GetCalendars(list, projectId, startDate, endDate, byPeriod, all, false); });
}
