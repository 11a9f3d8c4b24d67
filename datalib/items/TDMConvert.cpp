// Conversions between to-do items, tasks and calendar items. They run inside
// the caller's transaction: the caller saves the new record and commits, or
// rolls back and has the source item again.

#include "sql/StatementWithErrMsg.h"
#include "TDM.h"

namespace {

// The fields every source kind shares with every target kind.
template <typename From, typename To>
void copyCommon(const From &from, To &to)
{
    to.ProjectID = from.ProjectID;
    to.ProjectName = from.ProjectName;
    to.BeginDT = from.BeginDT;
    to.EndDT = from.EndDT;
    to.Environment = from.Environment;
    to.Energy = from.Energy;
    to.DegreeLevel = from.DegreeLevel;
    to.LabelTag = from.LabelTag;
    to.Title = from.Title;
    to.Content = from.Content;
    to.FormatContent = from.FormatContent;
    to.LinkmanID = from.LinkmanID;
    to.LinkmanName = from.LinkmanName;
    to.RemindType = from.RemindType;
    to.RemindID = from.RemindID;
    if constexpr (requires { from.Status; }) {
        to.IntendDT = from.IntendDT;
        to.Status = from.Status;
        to.CompletePercent = from.CompletePercent;
    }
}

QString missingItem()
{
    return QStringLiteral("要转换的项目已不存在。");
}

} // namespace

bool TDM::handOverItem(const QString &oldId, const QString &newId, quint8 remindType, const QString &remindId,
                       qint8 newKind, const std::function<bool(QString &errMsg)> &deleteSource, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] {
        return MoveAttachs(oldId, newId, errMsg) && SetRemindOwner(remindId, newId, remindType, newKind, errMsg)
            && deleteSource(errMsg);
    });
}

namespace {

// Deletes the source row by its key with its remaining attachment rows; its
// overdue entry goes with it.
std::function<bool(QString &)> deleteRow(TDM &dm, const char *table, const char *key, qint8 kind, const QString &id)
{
    return [&dm, table, key, kind, id](QString &errMsg) {
        const QString sql =
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(key));
        if (!executeStatement(dm, sql, {id}, errMsg))
            return false;
        dm.refreshTimeOutItem(kind, id);
        if (!dm.DeleteItemAttachs(id)) {
            errMsg = QStringLiteral("无法删除原项目的附件。");
            return false;
        }
        return true;
    };
}

qint8 taskKind(bool isConsign)
{
    return isConsign ? JovType::kConsignTask : JovType::kTask;
}

} // namespace

bool TDM::ConvertAwaitToTask(const QString &awaitId, TTask &task, bool isConsign, QString &errMsg)
{
    TTask result;
    InitTask(isConsign, result);
    TAwait source;
    GetAwait(source, awaitId);
    if (source.AwaitID != awaitId) {
        errMsg = missingItem();
        return false;
    }
    copyCommon(source, result);
    task = result;
    return handOverItem(awaitId, result.TaskID, source.RemindType, source.RemindID, taskKind(isConsign),
                        deleteRow(*this, "Await", "AwaitID", JovType::kAwait, awaitId), errMsg);
}

bool TDM::ConvertAwaitToCalendar(const QString &awaitId, TCalendar &calendar, QString &errMsg)
{
    TCalendar result;
    InitCalendar(result);
    TAwait source;
    GetAwait(source, awaitId);
    if (source.AwaitID != awaitId) {
        errMsg = missingItem();
        return false;
    }
    copyCommon(source, result);
    calendar = result;
    return handOverItem(awaitId, result.CalendarID, source.RemindType, source.RemindID, JovType::kCalendar,
                        deleteRow(*this, "Await", "AwaitID", JovType::kAwait, awaitId), errMsg);
}

bool TDM::ConvertTaskToCalendar(const QString &taskId, TCalendar &calendar, QString &errMsg)
{
    TTask source;
    GetTask(source, taskId);
    if (source.TaskID != taskId) {
        errMsg = missingItem();
        return false;
    }
    // A calendar item has no sub-items: its sub-tasks would be left under a
    // parent that no longer exists.
    try {
        if (GetSubTaskCount(taskId) > 0) {
            errMsg = QStringLiteral("[%1]存在子任务，不能转换为日程").arg(source.Title);
            return false;
        }
    } catch (const DatabaseError &e) {
        errMsg = e.message();
        return false;
    }
    TCalendar result;
    InitCalendar(result);
    copyCommon(source, result);
    calendar = result;
    return handOverItem(taskId, result.CalendarID, source.RemindType, source.RemindID, JovType::kCalendar,
                        deleteRow(*this, "Task", "TaskID", taskKind(source.IsConsign), taskId), errMsg);
}

bool TDM::ConvertCalendarToTask(const QString &calendarId, TTask &task, bool isConsign, QString &errMsg)
{
    TCalendar source;
    GetCalendar(source, calendarId);
    if (source.CalendarID != calendarId) {
        errMsg = missingItem();
        return false;
    }
    TTask result;
    InitTask(isConsign, result);
    copyCommon(source, result);
    task = result;
    return handOverItem(calendarId, result.TaskID, source.RemindType, source.RemindID, taskKind(isConsign),
                        deleteRow(*this, "Calendar", "CalendarID", JovType::kCalendar, calendarId), errMsg);
}
