// Projects and goals: level codes, order numbers, moves and deletes of
// subtrees, the completion cascade, the fixed sync projects.
#include "ItemFixture.h"
#include "sync/SyncTargets.h"

class ProjectTreeTest : public ItemFixture
{
protected:
    // Init, name, code and order, save; the project's id.
    QString addNode(const QString &name, const QString &code, int order = 1, quint8 type = 1)
    {
        TProject project;
        dm.InitProject(type, project);
        project.ProjectName = name;
        project.LevelIndex = code;
        project.OrderIndex = order;
        QString errMsg;
        EXPECT_TRUE(dm.SaveProject(project, errMsg)) << errMsg.toStdString();
        return project.ProjectID;
    }

    // "name=code" of every project and goal, in code order.
    QStringList shape()
    {
        TDynProject list;
        dm.GetAllProjects(list);
        QStringList result;
        for (const TProject &p : list)
            result << p.ProjectName + QLatin1Char('=') + p.LevelIndex;
        return result;
    }

    TProject project(const QString &id)
    {
        TProject p;
        dm.GetProject(id, p);
        return p;
    }

    QString newCode(const QString &parentCode)
    {
        QString code = QStringLiteral("unchanged");
        dm.GetNewProjectLevelIndex(parentCode, code);
        return code;
    }

    int count(const QString &table)
    {
        return value(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
    }
};

TEST_F(ProjectTreeTest, NewCodesAndOrderNumbers)
{
    EXPECT_EQ(newCode(QString()), "00000001");
    EXPECT_EQ(dm.GetNextProjectOrderIndex(QString()), 1);

    const QString root = addNode(QStringLiteral("甲"), QStringLiteral("00000001"), 1);
    addNode(QStringLiteral("乙"), QStringLiteral("0000000100000001"), 1);
    addNode(QStringLiteral("丁"), QStringLiteral("0000000100000004"), 3);
    // Goals share the root codes and root positions with the projects.
    addNode(QStringLiteral("目标"), QStringLiteral("00000003"), 2, 2);

    const struct
    {
        QString parentCode;
        QString expected;
    } codes[] = {
        {QString(), QStringLiteral("00000004")},
        {QStringLiteral("00000001"), QStringLiteral("0000000100000005")}, // gaps are not refilled
        {QStringLiteral("00000003"), QStringLiteral("0000000300000001")},
    };
    for (const auto &c : codes)
        EXPECT_EQ(newCode(c.parentCode), c.expected) << c.parentCode.toStdString();

    EXPECT_EQ(dm.GetNextProjectOrderIndex(root), 4);
    EXPECT_EQ(dm.GetNextProjectOrderIndex(QString()), 3);
    EXPECT_EQ(dm.GetNextProjectOrderIndex(QStringLiteral("{no such project}")), 3);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ProjectTreeTest, TreesListByTypeWithTheAskedType)
{
    addNode(QStringLiteral("项目"), QStringLiteral("00000002"), 2, 1);
    addNode(QStringLiteral("旧项目"), QStringLiteral("00000001"), 1, 0);
    addNode(QStringLiteral("目标"), QStringLiteral("00000003"), 3, 2);

    TDynProject list;
    dm.GetProjects(list, 0);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].ProjectName, "旧项目");
    EXPECT_EQ(list[1].ProjectName, "项目");
    EXPECT_EQ(list[1].OrderIndex, 2);
    for (const TProject &p : list)
        EXPECT_EQ(p.ProjectType, 0);

    dm.GetProjects(list, 2);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].ProjectName, "目标");
    EXPECT_EQ(list[0].ProjectType, 2);
}

TEST_F(ProjectTreeTest, SaveKeepsDatesAndGetLeavesUnknownUntouched)
{
    const QString id = addNode(QStringLiteral("甲"), QStringLiteral("00000001"));
    TProject p = project(id);
    p.BeginDT = march(4);
    QString errMsg;
    ASSERT_TRUE(dm.SaveProject(p, errMsg));
    p.BeginDT = DateTimeUtils::kNoDate;
    p.Aim = QStringLiteral("目的");
    ASSERT_TRUE(dm.SaveProject(p, errMsg));
    EXPECT_DOUBLE_EQ(project(id).BeginDT, march(4));
    EXPECT_EQ(project(id).Aim, "目的");

    TProject untouched;
    untouched.ProjectName = QStringLiteral("原样");
    dm.GetProject(QStringLiteral("{no such project}"), untouched);
    EXPECT_EQ(untouched.ProjectName, "原样");
}

TEST_F(ProjectTreeTest, MoveRecodesTheSubtree)
{
    addNode(QStringLiteral("根二"), QStringLiteral("00000002"));
    const QString node = addNode(QStringLiteral("节点"), QStringLiteral("0000000200000003"));
    addNode(QStringLiteral("孙"), QStringLiteral("000000020000000300000001"));
    const QString target = addNode(QStringLiteral("根五"), QStringLiteral("00000005"), 5);

    QString errMsg;
    ASSERT_TRUE(dm.MoveProject(target, node, errMsg)) << errMsg.toStdString();
    EXPECT_EQ(project(node).LevelIndex, "0000000500000001");
    EXPECT_TRUE(shape().contains(QStringLiteral("孙=000000050000000100000001")));
    EXPECT_EQ(project(node).OrderIndex, 1);

    // An empty parent id makes it a root with the next free root code.
    ASSERT_TRUE(dm.MoveProject(QString(), node, errMsg));
    EXPECT_EQ(project(node).LevelIndex, "00000006");
    EXPECT_TRUE(shape().contains(QStringLiteral("孙=0000000600000001")));
}

TEST_F(ProjectTreeTest, MovesThatWouldBreakTheTreeAreRefused)
{
    const QString node = addNode(QStringLiteral("节点"), QStringLiteral("00000001"));
    const QString child = addNode(QStringLiteral("子"), QStringLiteral("0000000100000001"));
    const QStringList before = shape();

    QString errMsg;
    EXPECT_FALSE(dm.MoveProject(node, node, errMsg));
    EXPECT_FALSE(errMsg.isEmpty());
    EXPECT_FALSE(dm.MoveProject(child, node, errMsg));
    EXPECT_FALSE(dm.MoveProject(QString(), QStringLiteral("{no such project}"), errMsg));
    EXPECT_EQ(shape(), before);
}

TEST_F(ProjectTreeTest, ProjectWithoutCodeStandsAlone)
{
    addNode(QStringLiteral("甲"), QStringLiteral("00000001"));
    addNode(QStringLiteral("乙"), QStringLiteral("0000000100000001"));
    const QString bare = QStringLiteral("{bare}");
    addProject(bare, QStringLiteral("无码"), QString());

    QString errMsg;
    ASSERT_TRUE(dm.MoveProject(QString(), bare, errMsg)) << errMsg.toStdString();
    EXPECT_EQ(shape(), (QStringList{"甲=00000001", "乙=0000000100000001", "无码=00000002"}));

    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE Project SET LevelIndex = '' WHERE ProjectID = ?"), {bare}));
    TProject p = project(bare);
    p.Status = 5;
    ASSERT_TRUE(dm.SaveProject(p, errMsg));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Project WHERE Status = 5")), "1");

    ASSERT_TRUE(dm.DeleteProject(bare, errMsg)) << errMsg.toStdString();
    EXPECT_EQ(shape(), (QStringList{"甲=00000001", "乙=0000000100000001"}));
}

TEST_F(ProjectTreeTest, CompletionCascadesDownTheSubtree)
{
    const QString root = addNode(QStringLiteral("甲"), QStringLiteral("00000001"));
    const QString child = addNode(QStringLiteral("乙"), QStringLiteral("0000000100000001"));
    const QString other = addNode(QStringLiteral("丙"), QStringLiteral("00000002"));

    const struct
    {
        Family family;
        QString projectId;
        qint8 status;
        qint8 expected;
    } items[] = {
        {Family::Task, root, ItemStatus::kNotSet, ItemStatus::kComplete},
        {Family::Task, child, ItemStatus::kWaiting, ItemStatus::kComplete},
        {Family::Task, child, ItemStatus::kSuspended, ItemStatus::kSuspended},
        {Family::Calendar, child, ItemStatus::kInProgress, ItemStatus::kComplete},
        {Family::Calendar, other, ItemStatus::kNotStarted, ItemStatus::kNotStarted},
    };
    QList<QString> ids;
    for (const auto &item : items)
        ids << save(item.family, {.projectId = item.projectId, .status = item.status});

    TProject p = project(root);
    p.Status = 5;
    QString errMsg;
    ASSERT_TRUE(dm.SaveProject(p, errMsg));

    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(read(items[i].family, ids[i]).status, items[i].expected) << i;
    EXPECT_EQ(project(child).Status, 5);
    EXPECT_EQ(project(child).CompletePercent, 100);
    EXPECT_NE(project(other).Status, 5);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ProjectTreeTest, DeleteRemovesSubtreeWithItsItems)
{
    const QString root = addNode(QStringLiteral("甲"), QStringLiteral("00000001"));
    const QString child = addNode(QStringLiteral("乙"), QStringLiteral("0000000100000001"));
    addNode(QStringLiteral("丙"), QStringLiteral("00000002"));
    save(Family::Await, {.projectId = child});
    save(Family::Task, {.projectId = root});
    save(Family::Calendar, {.projectId = child});
    save(Family::Task, {.title = QStringLiteral("留下")});

    QString errMsg;
    ASSERT_TRUE(dm.DeleteProject(root, errMsg)) << errMsg.toStdString();
    EXPECT_EQ(shape(), QStringList{"丙=00000002"});
    EXPECT_EQ(count(QStringLiteral("Await")), 0);
    EXPECT_EQ(count(QStringLiteral("Calendar")), 0);
    EXPECT_EQ(count(QStringLiteral("Task")), 1);
    EXPECT_TRUE(dm.DeleteProject(QStringLiteral("{no such project}"), errMsg));
}

TEST_F(ProjectTreeTest, FixedSyncProjectsAreMadeOnce)
{
    void (TDM::*ensure[])() = {&TDM::EnsureOutLookProject, &TDM::EnsureGCalendarProject, &TDM::EnsureWMProject};
    for (auto op : ensure) {
        (dm.*op)();
        (dm.*op)();
    }
    EXPECT_EQ(shape(), (QStringList{"OutLook同步项目=00000001", "Google日历同步项目=00000002", "手机同步项目=00000003"}));
    const TProject wm = project(QLatin1String(SyncTargets::kWMProjectID));
    EXPECT_EQ(wm.OrderIndex, 3);
    EXPECT_EQ(wm.ProjectType, 1);
    EXPECT_EQ(wm.ImageIndex, 0);
}

TEST_F(ProjectTreeTest, WMProjectIsFoundBelowTheFixedProjectOnly)
{
    // A same-named project elsewhere is not taken, even before the fixed one exists.
    addNode(QStringLiteral("工作"), QStringLiteral("00000001"));

    TProject first;
    ASSERT_TRUE(dm.GetWMProject(first, QStringLiteral("工作")));
    EXPECT_EQ(first.LevelIndex, "0000000200000001");
    EXPECT_EQ(project(QLatin1String(SyncTargets::kWMProjectID)).LevelIndex, "00000002");

    TProject second;
    ASSERT_TRUE(dm.GetWMProject(second, QStringLiteral("工作")));
    EXPECT_EQ(second.ProjectID, first.ProjectID);
    EXPECT_EQ(count(QStringLiteral("Project")), 3);
    EXPECT_TRUE(errors.isEmpty());
}
