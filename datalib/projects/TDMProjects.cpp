// Projects and goals: table Project, one tree kept by level codes.

#include "projects/LevelTree.h"
#include "sql/RecordStore.h"
#include "sql/ReportedRead.h"
#include "sql/StatementWithErrMsg.h"
#include "sync/SyncTargets.h"
#include "TDM.h"

namespace {

constexpr qint8 kProjectComplete = 5;
constexpr quint8 kGoalType = 2;
constexpr quint8 kProjectType = 1;

const RecordMap<TProject> kProjectMap{
    QStringLiteral("Project"),
    {
        field("ProjectID", &TProject::ProjectID),
        field("ProjectName", &TProject::ProjectName),
        field("BeginDT", &TProject::BeginDT, WriteRule::IfPositive),
        field("IntendDT", &TProject::IntendDT, WriteRule::IfPositive),
        field("EndDT", &TProject::EndDT, WriteRule::IfPositive),
        field("LevelIndex", &TProject::LevelIndex),
        field("Status", &TProject::Status),
        field("CompletePercent", &TProject::CompletePercent),
        field("Aim", &TProject::Aim),
        field("Analyse", &TProject::Analyse),
        field("Standard", &TProject::Standard),
        field("Achieve", &TProject::Achieve),
        field("Act", &TProject::Act),
        field("LinkmanID", &TProject::LinkmanID),
        field("LinkmanName", &TProject::LinkmanName),
        field("ImageIndex", &TProject::ImageIndex),
        field("OrderIndex", &TProject::OrderIndex),
        field("ProjectType", &TProject::ProjectType),
    },
    QString(),
};

const LevelTree::Layout kProjectTree{"Project", "ProjectID", "ProjectName"};

RecordStore<TProject> projects(TDM &dm)
{
    return RecordStore<TProject>(dm, kProjectMap);
}

bool setColumn(TDM &dm, const char *column, const QVariant &value, const QString &projectId, QString &errMsg)
{
    return executeStatement(dm, QStringLiteral("UPDATE Project SET %1 = ? WHERE ProjectID = ?").arg(QLatin1String(column)),
                            {value, projectId}, errMsg);
}

// Completes the open tasks and calendar items of the project's subtree, then
// the projects themselves. Each statement reports its own failure.
void completeSubtree(TDM &dm, const QString &projectId)
{
    const QString subtree = LevelTree(dm, kProjectTree).subtreeIdsSql();
    for (const char *table : {"Task", "Calendar"}) {
        dm.ExecuteStatement(QStringLiteral("UPDATE %1 SET Status = 4, CompletePercent = 100 "
                                           "WHERE Status IN (-1, 0, 1, 2, 3) AND ProjectID IN (%2)")
                                .arg(QLatin1String(table), subtree),
                            {projectId});
    }
    dm.ExecuteStatement(QStringLiteral("UPDATE Project SET Status = ?, CompletePercent = 100 WHERE ProjectID IN (%1)")
                            .arg(subtree),
                        {int(kProjectComplete), projectId});
}

QStringList idsOf(TDM &dm, const QString &sql, const QVariantList &params)
{
    QStringList ids;
    SqlQuery q(dm.connection(), sql);
    q.bindAll(params);
    while (q.next())
        ids << q.text(0);
    return ids;
}

// Creates the fixed project as a new root unless a row has its id; a fixed
// project the user renamed or moved stays so.
void ensureProject(TDM &dm, const char *projectId, const char *projectName)
{
    reportedRead(dm, [&] {
        const LevelTree tree(dm, kProjectTree);
        QString code;
        if (tree.levelIndexOf(QLatin1String(projectId), code))
            return;
        TProject project;
        dm.InitProject(kProjectType, project);
        project.ProjectID = QLatin1String(projectId);
        project.ProjectName = QString::fromUtf8(projectName);
        project.LevelIndex = tree.newChildCode(QString());
        project.ImageIndex = 0;
        project.OrderIndex = tree.nextOrderIndex(QString());
        QString ignored;
        dm.SaveProject(project, ignored);
    });
}

} // namespace

void TDM::GetProjects(TDynProject &list, quint8 projectType)
{
    const RecordStore<TProject> &store = projects(*this);
    const QString where = projectType == kGoalType ? QStringLiteral("t.ProjectType = 2")
                                                   : QStringLiteral("t.ProjectType IN (0, 1)");
    store.readList(store.selectSql(where, {QStringLiteral("ProjectID"), QStringLiteral("ProjectName"),
                                           QStringLiteral("LevelIndex"), QStringLiteral("ImageIndex"),
                                           QStringLiteral("OrderIndex"), QStringLiteral("Status")})
                       + QStringLiteral(" ORDER BY t.LevelIndex"),
                   {}, list);
    for (TProject &project : list)
        project.ProjectType = projectType;
}

void TDM::GetProject(const QString &projectId, TProject &project)
{
    projects(*this).readById(projectId, project);
}

void TDM::GetAllProjects(TDynProject &list)
{
    const RecordStore<TProject> &store = projects(*this);
    QStringList columns;
    for (const FieldBinding<TProject> &f : kProjectMap.fields) {
        if (f.column != QLatin1String("ImageIndex") && f.column != QLatin1String("OrderIndex")
            && f.column != QLatin1String("ProjectType"))
            columns << f.column;
    }
    store.readList(store.selectSql(QString(), columns) + QStringLiteral(" ORDER BY t.LevelIndex"), {}, list);
}

bool TDM::SaveProject(const TProject &project, QString &errMsg)
{
    if (!projects(*this).insertOrUpdate(project, errMsg))
        return false;
    if (project.Status == kProjectComplete)
        completeSubtree(*this, project.ProjectID);
    return true;
}

bool TDM::SetProjectImageIndex(const QString &projectId, int imageIndex)
{
    QString ignored;
    return setColumn(*this, "ImageIndex", imageIndex, projectId, ignored);
}

bool TDM::SetProjectOrderIndex(const QString &projectId, int orderIndex)
{
    QString ignored;
    return setColumn(*this, "OrderIndex", orderIndex, projectId, ignored);
}

int TDM::GetNextProjectOrderIndex(const QString &parentProjectId)
{
    return reportedRead(*this, [&] { return LevelTree(*this, kProjectTree).nextOrderIndex(parentProjectId); });
}

void TDM::GetNewProjectLevelIndex(const QString &parentLevelIndex, QString &levelIndex)
{
    try {
        levelIndex = LevelTree(*this, kProjectTree).newChildCode(parentLevelIndex);
    } catch (const DatabaseError &e) {
        reportError(e);
    }
}

bool TDM::MoveProject(const QString &newParentId, const QString &projectId, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg,
                   [&] { return LevelTree(*this, kProjectTree).moveSubtree(newParentId, projectId, errMsg); });
}

bool TDM::SetProjectName(const QString &projectId, const QString &projectName, QString &errMsg)
{
    return setColumn(*this, "ProjectName", projectName, projectId, errMsg);
}

bool TDM::DeleteProject(const QString &projectId, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] {
        QString code;
        if (!LevelTree(*this, kProjectTree).levelIndexOf(projectId, code))
            return true;
        // A project without a code has no children: it goes alone.
        if (!code.isEmpty()) {
            const QStringList children = idsOf(
                *this,
                QStringLiteral("SELECT ProjectID FROM Project WHERE length(LevelIndex) = ? "
                               "AND substr(LevelIndex, 1, length(?)) = ? ORDER BY LevelIndex"),
                {code.size() + LevelTree::kSegmentLength, code, code});
            for (const QString &child : children) {
                if (!DeleteProject(child, errMsg))
                    return false;
            }
        }
        const auto itemsOf = [&](const char *table, const char *key) {
            return idsOf(*this,
                         QStringLiteral("SELECT %2 FROM %1 WHERE ProjectID = ?")
                             .arg(QLatin1String(table), QLatin1String(key)),
                         {projectId});
        };
        for (const QString &id : itemsOf("Await", "AwaitID")) {
            if (!DeleteAwait(id, errMsg))
                return false;
        }
        for (const QString &id : itemsOf("Task", "TaskID")) {
            if (!DeleteTask(id, errMsg))
                return false;
        }
        for (const QString &id : itemsOf("Calendar", "CalendarID")) {
            if (!DeleteCalendar(id, errMsg))
                return false;
        }
        if (!executeStatement(*this, QStringLiteral("DELETE FROM Project WHERE ProjectID = ?"), {projectId}, errMsg))
            return false;
        DeleteItemAttachs(projectId);
        return true;
    });
}

void TDM::InitProject(quint8 projectType, TProject &project)
{
    project = TProject{};
    project.ProjectID = RecordStore<TProject>::newId();
    project.Status = qint8(-1); // 255: no phase set
    project.ImageIndex = -1;
    project.OrderIndex = -1;
    project.ProjectType = projectType;
}

void TDM::EnsureOutLookProject()
{
    ensureProject(*this, SyncTargets::kOutLookProjectID, SyncTargets::kOutLookProjectName);
}

void TDM::EnsureGCalendarProject()
{
    ensureProject(*this, SyncTargets::kGCalendarProjectID, SyncTargets::kGCalendarProjectName);
}

void TDM::EnsureWMProject()
{
    ensureProject(*this, SyncTargets::kWMProjectID, SyncTargets::kWMProjectName);
}

// The mobile sync project is made first when it is missing, so that a project
// of the same name elsewhere in the tree is never taken for it.
bool TDM::GetWMProject(TProject &project, const QString &projectName)
{
    project = TProject{};
    EnsureWMProject();
    return reportedRead(*this, [&] {
        const LevelTree tree(*this, kProjectTree);
        const QString root = QLatin1String(SyncTargets::kWMProjectID);
        QString id;
        if (tree.findInSubtree(root, projectName, id)) {
            GetProject(id, project);
            return true;
        }
        QString rootCode;
        tree.levelIndexOf(root, rootCode);
        InitProject(kProjectType, project);
        project.ProjectName = projectName;
        project.LevelIndex = tree.newChildCode(rootCode);
        project.OrderIndex = tree.nextOrderIndex(root);
        QString ignored;
        SaveProject(project, ignored);
        return true;
    });
}
