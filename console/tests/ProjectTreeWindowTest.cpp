/*
 * Runs the main window on a two-project data source and checks that its one project tree moves
 * between navigation groups, is editable in just one of those tried, and passes the selected
 * project to the active view. Each group gets an opener that shows a recording view, so activating
 * a group changes both the view and the tree's place. The selected id comes from the
 * last-condition file, written before the window exists, and has to be back there after
 * SaveLayout.
 */
#include "ConsoleTestSupport.h"

#include "IniFile.h"
#include "LastCondition.h"
#include "NavigationPane.h"
#include "TFmMDIChildBase.h"
#include "TFmOperatotMain.h"
#include "TFmProjectView.h"

#include <QCoreApplication>
#include <QTreeWidget>

namespace {

// Two projects, 乙 and 丙, under the project root.
class TwoProjects : public FakeDataInterface
{
public:
    void GetProjects(TDynProject &list, quint8 type) override
    {
        list.clear();
        // The list is cleared before this test, so another type yields an empty list and not the
        // caller's old entries.
        if (type != 1)
            return;
        TProject b;
        b.ProjectID = QStringLiteral("B");
        b.ProjectName = QStringLiteral("乙");
        b.LevelIndex = QStringLiteral("00000001");
        TProject c = b;
        c.ProjectID = QStringLiteral("C");
        c.ProjectName = QStringLiteral("丙");
        c.LevelIndex = QStringLiteral("00000002");
        c.OrderIndex = 1;
        list = {b, c};
    }
};

class TellingView : public TFmMDIChildBase
{
public:
    QStringList selections;
    void SelectedProjectChanged(const QString &projectId) override { selections << projectId; }
};

// No event loop runs in the test, and Qt holds back deferred deletions unless that event type is
// asked for by name, hence the second call.
void deliver()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using ProjectTreeWindowTest = ConsoleTest;

} // namespace

TEST_F(ProjectTreeWindowTest, TheTreeMovesWithTheGroupsAndAnswersForTheWindow)
{
    TwoProjects data;
    lastConditionFile().writeString(QStringLiteral("SelectProject"), QStringLiteral("ProjectID"), QStringLiteral("B"));
    {
        TFmOperatotMain window(&data);
        QPointer<TellingView> today, project, inBox;
        window.SetModuleOpener(QStringLiteral("nbpJovToday"), [&] { TFmMDIChildBase::Open(today); });
        window.SetModuleOpener(QStringLiteral("nbpProject"), [&] { TFmMDIChildBase::Open(project); });
        window.SetModuleOpener(QStringLiteral("nbpInBox"), [&] { TFmMDIChildBase::Open(inBox); });
        window.AfterCreate();
        deliver();
        TFmProjectView *tree = window.projectTree();
        EXPECT_EQ(window.GetSelectedProjectID(), QStringLiteral("B"));
        EXPECT_EQ(window.GetSelectedProjectNode()->text(0), QStringLiteral("乙"));

        const struct
        {
            const char *group;
            bool edit;
            const char *dockedIn;
        } cases[] = {
            {"nbpProject", true, "nbpProject"},
            {"nbpInBox", false, "nbpProject"}, // read-only where it is
            {"nbpJovToday", false, "nbpJovToday"},
        };
        // The order of the cases matters: nbpInBox does not take the tree, so it is still expected
        // in nbpProject's area, where the case before docked it.
        for (const auto &c : cases) {
            SCOPED_TRACE(c.group);
            ASSERT_TRUE(window.navigation()->setActiveGroup(QString::fromLatin1(c.group)));
            deliver();
            EXPECT_EQ(tree->editMode(), c.edit);
            EXPECT_EQ(tree->parentWidget(), window.navigation()->groupArea(QString::fromLatin1(c.dockedIn)));
            EXPECT_EQ(tree->ownerView(), window.activeView());
        }
        // The selection reaches the active view, and is kept at the close.
        tree->tvProject()->setCurrentItem(
            tree->tvProject()->findItems(QStringLiteral("丙"), Qt::MatchExactly | Qt::MatchRecursive).value(0));
        ASSERT_TRUE(today);
        // The view of the last case is the active one. Its list holds just C, so the change was
        // reported once.
        EXPECT_EQ(today->selections, QStringList{QStringLiteral("C")});
        window.SaveLayout();
    }
    EXPECT_EQ(lastConditionFile().readString(QStringLiteral("SelectProject"), QStringLiteral("ProjectID")),
              QStringLiteral("C"));
}
