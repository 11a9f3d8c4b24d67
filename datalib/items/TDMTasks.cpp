// Tasks: table Task, own work tasks and delegated tasks, with their sub-tasks.

#include "items/ItemStore.h"
#include "TDM.h"

namespace {

const RecordMap<TTask> kTaskMap{
    QStringLiteral("Task"),
    {
        field("TaskID", &TTask::TaskID),
        field("ProjectID", &TTask::ProjectID),
        joinedField("ProjectName", "p.ProjectName", &TTask::ProjectName),
        field("BeginDT", &TTask::BeginDT, WriteRule::ClearIfNoDate),
        field("IntendDT", &TTask::IntendDT, WriteRule::ClearIfNoDate),
        field("EndDT", &TTask::EndDT, WriteRule::ClearIfNoDate),
        field("Status", &TTask::Status),
        field("CompletePercent", &TTask::CompletePercent),
        field("Environment", &TTask::Environment),
        field("Energy", &TTask::Energy),
        field("DegreeLevel", &TTask::DegreeLevel),
        field("LabelTag", &TTask::LabelTag),
        field("Title", &TTask::Title),
        field("Content", &TTask::Content),
        fileField("FormatContent", &TTask::FormatContent),
        field("LinkmanID", &TTask::LinkmanID),
        field("LinkmanName", &TTask::LinkmanName),
        field("IsConsign", &TTask::IsConsign),
        field("RemindType", &TTask::RemindType),
        field("RemindID", &TTask::RemindID),
        field("ParentID", &TTask::ParentID),
        field("DeleteFlag", &TTask::DeleteFlag),
    },
    QStringLiteral("LEFT JOIN Project p ON p.ProjectID = t.ProjectID"),
};

const QStringList kListColumns{
    QStringLiteral("TaskID"),      QStringLiteral("ProjectID"),   QStringLiteral("ProjectName"),
    QStringLiteral("BeginDT"),     QStringLiteral("IntendDT"),    QStringLiteral("EndDT"),
    QStringLiteral("Status"),      QStringLiteral("CompletePercent"), QStringLiteral("Environment"),
    QStringLiteral("Energy"),      QStringLiteral("DegreeLevel"), QStringLiteral("LabelTag"),
    QStringLiteral("Title"),       QStringLiteral("Content"),     QStringLiteral("LinkmanID"),
    QStringLiteral("LinkmanName"), QStringLiteral("IsConsign"),
};

const QStringList kRecycledColumns{QStringLiteral("TaskID"), QStringLiteral("Title")};

// What a new sub-task takes over from its parent.
const QStringList kInheritedColumns{
    QStringLiteral("ProjectID"), QStringLiteral("ProjectName"), QStringLiteral("BeginDT"),
    QStringLiteral("IntendDT"),  QStringLiteral("EndDT"),       QStringLiteral("Environment"),
    QStringLiteral("Energy"),    QStringLiteral("DegreeLevel"), QStringLiteral("LabelTag"),
};

// The overdue list tells own and delegated tasks apart by the stored row.
// One store for the module's life: it keeps the statement texts it builds.
const ItemStore<TTask> &tasks(TDM &dm)
{
    static const ItemStore<TTask> store(dm, kTaskMap, JovType::kTask);
    return store;
}

ItemFilter liveOfKind(bool isConsign)
{
    return ItemFilter::live().add(QStringLiteral("t.IsConsign = ?"), {isConsign});
}

// The tasks the lists show, from those of base: unless all, by period or open.
ItemFilter listedTasks(ItemFilter base, const QString &projectId, TDateTime startDate, TDateTime endDate,
                       bool byPeriod, bool all)
{
    base.inProjectTree(projectId).inPeriodOrOpen(all, byPeriod, startDate, endDate, true);
    return base;
}

// The top-level tasks of a kind the task lists show: unless all, by the end
// date's period or open.
ItemFilter topTasks(const QString &projectId, bool isConsign, TDateTime startDate, TDateTime endDate, bool byPeriod,
                    bool all)
{
    return liveOfKind(isConsign)
        .add(QStringLiteral("(t.ParentID IS NULL OR t.ParentID = '')"))
        .inProjectTree(projectId)
        .inPeriodOrOpen(all, byPeriod, startDate, endDate, false);
}

} // namespace

void TDM::GetTasks(TDynTask &list, const QString &projectId, bool isConsign, TDateTime startDate, TDateTime endDate,
                   bool byPeriod, bool all)
{
    tasks(*this).readItems(listedTasks(liveOfKind(isConsign), projectId, startDate, endDate, byPeriod, all),
                           kListColumns, list);
}

void TDM::GetTasksPage(TDynTask &list, const QString &projectId, TDateTime startDate, TDateTime endDate,
                       bool byPeriod, bool all, ListPage &page)
{
    tasks(*this).readItemsPage(listedTasks(ItemFilter::live(), projectId, startDate, endDate, byPeriod, all),
                               kListColumns, list, page);
}

void TDM::GetTask(TTask &task, const QString &taskId)
{
    tasks(*this).readById(taskId, task);
}

void TDM::GetTasksByLinkman(TDynTask &list, const QString &linkmanId, bool isConsign)
{
    tasks(*this).readItems(liveOfKind(isConsign).linkedTo(linkmanId), kListColumns, list);
}

void TDM::GetTopTasks(TDynTask &list, const QString &projectId, bool isConsign, TDateTime startDate,
                      TDateTime endDate, bool byPeriod, bool all)
{
    tasks(*this).readItems(topTasks(projectId, isConsign, startDate, endDate, byPeriod, all), kListColumns, list);
}

void TDM::GetTopTasksPage(TDynTask &list, const QString &projectId, bool isConsign, TDateTime startDate,
                          TDateTime endDate, bool byPeriod, bool all, ListPage &page)
{
    tasks(*this).readItemsPage(topTasks(projectId, isConsign, startDate, endDate, byPeriod, all), kListColumns, list,
                               page);
}

void TDM::GetSubTasks(TDynTask &list, const QString &parentId, bool isConsign)
{
    tasks(*this).readItems(liveOfKind(isConsign).add(QStringLiteral("t.ParentID = ?"), {parentId}), kListColumns,
                           list);
}

int TDM::GetSubTaskCount(const QString &parentId)
{
    try {
        SqlQuery q(m_conn, QStringLiteral("SELECT count(*) FROM Task WHERE DeleteFlag <> 1 AND ParentID = ?"));
        q.bindAll({parentId});
        return q.next() ? int(q.integer(0)) : 0;
    } catch (const DatabaseError &e) {
        reportError(e);
        throw;
    }
}

void TDM::SearchTasks(TDynTask &list, bool isConsign, const TJovFind &find)
{
    tasks(*this).readItems(liveOfKind(isConsign).matching(find, true), kListColumns, list);
}

void TDM::FindTasks(TDynTask &list, bool isConsign, const QString &keyword)
{
    tasks(*this).readItems(liveOfKind(isConsign).withKeyword(keyword), kListColumns, list);
}

void TDM::GetRecycledTasks(TDynTask &list, bool isConsign)
{
    tasks(*this).readItems(ItemFilter::recycled().add(QStringLiteral("t.IsConsign = ?"), {isConsign}),
                           kRecycledColumns, list);
}

bool TDM::SaveTask(const TTask &task, QString &errMsg)
{
    return tasks(*this).save(task, task.TaskID, errMsg);
}

bool TDM::RecycleTask(const QString &taskId, QString &errMsg)
{
    errMsg.clear();
    int subTasks = 0;
    try {
        subTasks = GetSubTaskCount(taskId);
    } catch (const DatabaseError &e) {
        errMsg = e.message();
        return false;
    }
    if (subTasks > 0) {
        const QString title = QueryValue(QStringLiteral("SELECT Title FROM Task WHERE TaskID = ?"), {taskId});
        errMsg = QStringLiteral("[%1]存在子任务，不能放入回收站中").arg(title);
        return false;
    }
    return tasks(*this).setRecycled(taskId, true, &errMsg);
}

bool TDM::RecycleSubTasks(const QString &parentId)
{
    // The ids first: each sub-task leaves the overdue list as well.
    QStringList ids;
    try {
        SqlQuery q(m_conn, QStringLiteral("SELECT TaskID FROM Task WHERE ParentID = ?"));
        q.bindAll({parentId});
        while (q.next())
            ids << q.text(0);
    } catch (const DatabaseError &e) {
        reportError(e);
        return false;
    }
    if (!ExecuteStatement(QStringLiteral("UPDATE Task SET DeleteFlag = 1 WHERE ParentID = ?"), {parentId}))
        return false;
    for (const QString &id : std::as_const(ids))
        refreshTimeOutItem(JovType::kTask, id);
    return true;
}

bool TDM::RestoreTask(const QString &taskId, QString &errMsg)
{
    errMsg.clear();
    QString title;
    bool parentGone = false;
    try {
        SqlQuery task(m_conn, QStringLiteral("SELECT Title, ParentID FROM Task WHERE TaskID = ?"));
        task.bindAll({taskId});
        if (task.next()) {
            title = task.text(0);
            const QString parentId = task.text(1);
            if (!parentId.isEmpty()) {
                SqlQuery parent(m_conn, QStringLiteral("SELECT DeleteFlag FROM Task WHERE TaskID = ?"));
                parent.bindAll({parentId});
                parentGone = !parent.next() || parent.integer(0) != 0;
            }
        }
    } catch (const DatabaseError &e) {
        reportError(e);
        errMsg = e.statement();
        return false;
    }
    if (parentGone) {
        errMsg = QStringLiteral("[%1]的父任务被删除，不能从回收站中还原").arg(title);
        return false;
    }
    return tasks(*this).setRecycled(taskId, false, &errMsg);
}

bool TDM::DeleteTask(const QString &taskId, QString &errMsg)
{
    return tasks(*this).remove(taskId, errMsg);
}

void TDM::InitTask(bool isConsign, TTask &task)
{
    task = TTask{};
    task.TaskID = RecordStore<TTask>::newId();
    task.DegreeLevel = DegreeLevel::kNotSet;
    task.IsConsign = isConsign;
}

void TDM::InitSubTask(const QString &parentTaskId, bool isConsign, TTask &task)
{
    InitTask(isConsign, task);
    const ItemStore<TTask> &store = tasks(*this);
    std::unique_ptr<SqlQuery> q =
        OpenQuery(store.selectSql(QStringLiteral("t.TaskID = ?"), kInheritedColumns), {parentTaskId});
    if (q) {
        try {
            if (q->next())
                store.fillFromRow(*q, task);
        } catch (const DatabaseError &e) {
            reportError(e);
        }
    }
    task.ParentID = parentTaskId;
}

bool TDM::SetTaskConsign(const QString &taskId, bool isConsign, QString &errMsg)
{
    errMsg.clear();
    const QString sql = QStringLiteral("UPDATE Task SET IsConsign = ?, ParentID = '' WHERE TaskID = ?");
    if (!ExecuteStatement(sql, {isConsign, taskId})) {
        errMsg = sql;
        return false;
    }
    // The task's sync map rows say its kind: they follow it, so that the next
    // sync finds the task mapped instead of adding it a second time.
    const int oldKind = isConsign ? JovType::kTask : JovType::kConsignTask;
    const int newKind = isConsign ? JovType::kConsignTask : JovType::kTask;
    for (const char *table : {"WMSync", "OutLookSync", "GCalendarSync"}) {
        const QString mapSql =
            QStringLiteral("UPDATE %1 SET JovType = ? WHERE JovID = ? AND JovType = ?").arg(QLatin1String(table));
        if (!ExecuteStatement(mapSql, {newKind, taskId, oldKind})) {
            errMsg = mapSql;
            return false;
        }
    }
    // The overdue entry follows the task to its new kind.
    refreshTimeOutItem(JovType::kTask, taskId);
    return true;
}
