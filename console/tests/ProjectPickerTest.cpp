#include "ConsoleTestSupport.h"

#include "LumaroApplication.h"
#include "ProjectTree.h"
#include "ScriptedMessageService.h"
#include "TFmSelProject.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

class ProjectPickerTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // Dialogs here stand alone; an earlier test's main window may be gone.
        LumaroApplication::setViewHost(nullptr);
        data = &realData();
        ASSERT_TRUE(data->OpenDataFolder(makeAccount(QStringLiteral("项目测试"))));
        // Only the rows each test stores.
        TDynProject existing;
        data->GetAllProjects(existing);
        QString error;
        for (const TProject &p : std::as_const(existing)) {
            if (p.LevelIndex.size() == 8)
                data->DeleteProject(p.ProjectID, error);
        }
        LumaroApplication::setDataInterface(data);
    }
    void TearDown() override
    {
        LumaroApplication::setDataInterface(nullptr);
        ConsoleTest::TearDown();
    }

    QString add(const QString &name, const QString &code, int order = 1, qint8 status = 0, quint8 type = 1)
    {
        TProject project;
        data->InitProject(type, project);
        project.ProjectName = name;
        project.LevelIndex = code;
        project.OrderIndex = order;
        project.Status = status;
        project.ImageIndex = 0;
        QString error;
        EXPECT_TRUE(data->SaveProject(project, error)) << error.toStdString();
        return project.ProjectID;
    }

    // "caption(child,child)" of a node and everything below it.
    static QString shape(QTreeWidgetItem *item)
    {
        QString text = item->text(0);
        if (item->childCount() == 0)
            return text;
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << shape(item->child(i));
        return text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    static QString shape(QTreeWidget &tree)
    {
        QStringList roots;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            roots << shape(tree.topLevelItem(i));
        return roots.join(QLatin1Char(' '));
    }
    // "name:order" of the stored projects of one tree, in code order.
    QStringList stored(quint8 type = 1)
    {
        TDynProject list;
        data->GetProjects(list, type);
        QStringList result;
        for (const TProject &p : std::as_const(list))
            result << p.ProjectName + QLatin1Char(':') + QString::number(p.OrderIndex);
        return result;
    }
    static QTreeWidgetItem *find(QTreeWidget &tree, const QString &caption)
    {
        const QList<QTreeWidgetItem *> found = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.constFirst();
    }
    static void select(QTreeWidget &tree, QTreeWidgetItem *item)
    {
        tree.clearSelection();
        tree.setCurrentItem(item);
        item->setSelected(true);
    }

    IDataInterface *data = nullptr;
    ScriptedMessageService boxes;
};

const QString kA = QStringLiteral("00000001");
const QString kB = QStringLiteral("00000002");
const QString kC = QStringLiteral("00000003");

} // namespace

TEST_F(ProjectPickerTest, RowsHangBelowTheirCodesInOrderAndCompletedOnesCanBeHidden)
{
    add(QStringLiteral("市场调研"), kA, 2);
    add(QStringLiteral("问卷设计"), kA + kA, 1);
    add(QStringLiteral("已完成阶段"), kA + kB, 2, 5);
    add(QStringLiteral("访谈提纲"), kA + kB + kA, 1);
    add(QStringLiteral("产品发布"), kB, 1);
    add(QStringLiteral("年度目标"), kA, 1, 0, 2);

    const struct
    {
        bool hide;
        QString shape;
    } cases[] = {
        {false, "目标管理(年度目标) 项目(产品发布,市场调研(问卷设计,已完成阶段(访谈提纲)))"},
        // the open child of a hidden project hangs below the nearest shown ancestor
        {true, "目标管理(年度目标) 项目(产品发布,市场调研(问卷设计,访谈提纲))"},
    };
    for (const auto &c : cases) {
        QTreeWidget tree;
        EXPECT_TRUE(LoadProjectTree(*data, QString(), &tree, c.hide, nullptr));
        EXPECT_EQ(shape(tree), c.shape) << c.hide;
        EXPECT_EQ(projectNode(tree.topLevelItem(0))->ProjectType, 2);
        EXPECT_EQ(projectNode(tree.topLevelItem(1))->ProjectType, 1);
        EXPECT_TRUE(projectNode(tree.topLevelItem(1))->ProjectID.isEmpty());
    }
}

TEST_F(ProjectPickerTest, LoadingSelectsTheAskedProjectOrFallsBack)
{
    const QString child = add(QStringLiteral("问卷设计"), kA + kA);
    add(QStringLiteral("市场调研"), kA);
    const struct
    {
        bool withGoal;
        QString selectId;
        QString selected;
        bool goalRootExpanded;
    } cases[] = {
        {true, child.toLower(), "问卷设计", false},
        {true, child.toUpper(), "问卷设计", false},
        {true, "没有这个项目", "年度目标", true},
        {false, "没有这个项目", "目标管理", true},
        {true, "", "目标管理", true},
    };
    for (const auto &c : cases) {
        TDynProject goals;
        data->GetProjects(goals, 2);
        if (c.withGoal && goals.isEmpty())
            add(QStringLiteral("年度目标"), kA, 1, 0, 2);
        QString error;
        if (!c.withGoal && !goals.isEmpty())
            data->DeleteProject(goals.constFirst().ProjectID, error);
        QTreeWidget tree;
        LoadProjectTree(*data, c.selectId, &tree, false, nullptr);
        ASSERT_EQ(tree.selectedItems().size(), 1);
        EXPECT_EQ(tree.selectedItems().constFirst()->text(0), c.selected) << c.selectId.toStdString();
        EXPECT_EQ(tree.topLevelItem(0)->isExpanded(), c.goalRootExpanded) << c.selectId.toStdString();
    }
}

TEST_F(ProjectPickerTest, NodesMatchByMaskThenTextThenPinyinInitials)
{
    const struct
    {
        QString caption;
        QString text;
        bool ignoreCase;
        bool matches;
    } cases[] = {
        {"市场调研", "市*", true, true},      // mask
        {"市场调研", "?场调研", true, true},
        {"市场调研", "场*", true, false},     // a mask matches from the start
        {"市场调研", "调研", true, true},     // contained text
        {"市场调研", "SC", true, true},       // initials of the first two characters
        {"市场调研", "SCDY", false, true},
        {"市场调研", "sc", true, false},      // initials are upper case only
        {"plan A", "PLAN", true, true},       // 搜索 ignores case
        {"plan A", "PLAN", false, false},     // 搜索下一个 does not
        {"plan A", "plan", false, true},
        {"市场调研", "产品", true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFmSelProject::NodeMatches(c.caption, c.text, c.ignoreCase), c.matches)
            << c.caption.toStdString() << " / " << c.text.toStdString() << " / " << c.ignoreCase;
}

TEST_F(ProjectPickerTest, FindAndFindNextWalkTheTreeInOrder)
{
    add(QStringLiteral("市场调研"), kA, 1);
    add(QStringLiteral("市场推广"), kB, 2);
    add(QStringLiteral("plan A"), kC, 3);
    TFmSelProject picker(data, nullptr);
    picker.LoadTree(QString());

    const struct
    {
        QString text;
        bool next;
        QString selected; // empty: "没有找到匹配的项目"
    } steps[] = {
        {"SC", false, "市场调研"},
        {"SC", true, "市场推广"},
        {"SC", true, ""},
        {"市*", false, "市场调研"},
        {"PLAN", false, "plan A"},
        {"PLAN", true, ""},
        {"项", false, "项目"},       // roots are searched too
        {"没有", false, ""},
    };
    for (const auto &s : steps) {
        boxes.clear();
        picker.findEdit()->setText(s.text);
        const QString before = picker.selectedNode()->text(0);
        (s.next ? picker.findNextButton() : picker.findButton())->click();
        if (s.selected.isEmpty()) {
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("没有找到匹配的项目")}) << s.text.toStdString();
            EXPECT_EQ(picker.selectedNode()->text(0), before);
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty()) << s.text.toStdString();
            EXPECT_EQ(picker.selectedNode()->text(0), s.selected) << s.text.toStdString();
        }
    }
}

TEST_F(ProjectPickerTest, InsertingBesideASiblingRenumbersTheFollowingOnes)
{
    const struct
    {
        QString at;
        bool before;
        QStringList stored;
    } cases[] = {
        {"一", true, {"一:2", "二:3", "三:4", "新:1"}},
        {"二", false, {"一:1", "二:2", "三:4", "新:3"}},
    };
    for (const auto &c : cases) {
        TDynProject old;
        data->GetProjects(old, 1);
        QString error;
        for (const TProject &p : std::as_const(old))
            data->DeleteProject(p.ProjectID, error);
        add(QStringLiteral("一"), kA, 1);
        add(QStringLiteral("二"), kB, 2);
        add(QStringLiteral("三"), kC, 3);
        TFmSelProject picker(data, nullptr);
        picker.LoadTree(QString());
        select(*picker.tree(), find(*picker.tree(), c.at));
        (c.before ? picker.insertBeforeAction() : picker.insertAfterAction())->trigger();
        QTreeWidgetItem *added = picker.selectedNode();
        ASSERT_NE(added, nullptr);
        added->setText(0, QStringLiteral("新"));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(stored(), c.stored) << c.at.toStdString();
        // the tree shows the stored order, its nodes carrying the new numbers
        QStringList shown;
        QTreeWidgetItem *root = picker.tree()->topLevelItem(1);
        for (int i = 0; i < root->childCount(); ++i)
            shown << root->child(i)->text(0) + QLatin1Char(':') + QString::number(projectNode(root->child(i))->OrderIndex);
        QStringList expected = c.stored;
        std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
            return a.section(':', 1).toInt() < b.section(':', 1).toInt();
        });
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(ProjectPickerTest, InsertingBelowTheProjectRootAddsATopLevelProjectAfterTheOthers)
{
    add(QStringLiteral("一"), kA, 1);
    add(QStringLiteral("二"), kB, 4);
    TFmSelProject picker(data, nullptr);
    picker.LoadTree(QString());
    select(*picker.tree(), picker.tree()->topLevelItem(1));
    EXPECT_FALSE(picker.insertBeforeAction()->isEnabled());
    EXPECT_FALSE(picker.renameAction()->isEnabled());
    picker.InsertChild();
    QTreeWidgetItem *added = picker.selectedNode();
    ASSERT_EQ(added->parent(), picker.tree()->topLevelItem(1));
    added->setText(0, QStringLiteral("新项目"));
    EXPECT_EQ(stored(), (QStringList{"一:1", "二:4", "新项目:5"}));
    EXPECT_EQ(projectNode(added)->LevelIndex.size(), 8);
    EXPECT_EQ(projectNode(added)->ProjectType, 1);
}

TEST_F(ProjectPickerTest, InsertAndRenameRollBackWithTheCallersTransaction)
{
    const QString id = add(QStringLiteral("市场调研"), kA, 1);
    data->BeginTrans();
    {
        TFmSelProject picker(data, nullptr);
        picker.LoadTree(id);
        picker.InsertChild();
        picker.selectedNode()->setText(0, QStringLiteral("问卷设计"));
        select(*picker.tree(), find(*picker.tree(), QStringLiteral("市场调研")));
        picker.renameAction()->trigger();
        picker.selectedNode()->setText(0, QStringLiteral("市场调查"));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(stored(), (QStringList{"市场调查:1", "问卷设计:1"}));
    }
    data->RollbackTrans();
    EXPECT_EQ(stored(), QStringList{"市场调研:1"});
}

TEST_F(ProjectPickerTest, OkNeedsAProjectAndCancelKeepsTheCallersValues)
{
    const QString id = add(QStringLiteral("市场调研"), kA, 1);
    add(QStringLiteral("产品发布"), kB, 2);
    const struct
    {
        bool pickProduct;
        bool accepted;
    } cases[] = {{true, true}, {false, false}};
    for (const auto &c : cases) {
        QString projectId = id;
        QString projectName = QStringLiteral("调用者的名称");
        QTimer::singleShot(0, [this, &c, &id] {
            auto *picker = qobject_cast<TFmSelProject *>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("选择项目"));
            EXPECT_TRUE(picker->showCompletedBox()->isChecked());
            EXPECT_EQ(picker->selectedProjectId(), id);
            boxes.clear();
            select(*picker->tree(), picker->tree()->topLevelItem(1));
            picker->okButton()->click();
            EXPECT_TRUE(picker->isVisible());
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("请选择项目")});
            if (c.pickProduct) {
                select(*picker->tree(), find(*picker->tree(), QStringLiteral("产品发布")));
                picker->okButton()->click();
            } else {
                select(*picker->tree(), find(*picker->tree(), QStringLiteral("产品发布")));
                picker->reject();
            }
        });
        EXPECT_EQ(ExecuteSelProject(projectId, projectName), c.accepted);
        if (c.accepted) {
            EXPECT_NE(projectId, id);
            EXPECT_EQ(projectName, QStringLiteral("产品发布"));
        } else {
            EXPECT_EQ(projectId, id);
            EXPECT_EQ(projectName, QStringLiteral("调用者的名称"));
        }
    }
}
