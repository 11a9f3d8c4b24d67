/*
 * Drives the list view TFmJovToday against two scripted data sources and checks what it asks of
 * them and what its grid then shows. ItemsData logs the queries as text and returns one fixed item
 * per kind; PagedData serves rows page by page, so that loading in slices and a failing page can
 * be tried. The fixture sets the clock before it builds the view, because the deadline texts
 * asserted here depend on the date. A test calls the view, then compares the query log, the grid
 * model, the calls noted by the host and the message texts.
 */
#include "ConsoleTestSupport.h"

#include "Clock.h"
#include "DataGrid.h"
#include "ItemDragMime.h"
#include "LumaroApplication.h"
#include "RecordingViewHost.h"
#include "ScriptedMessageService.h"
#include "TFmJovToday.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>

namespace {

// One to-do item, one work task, one delegated task and one event; records
// what the view asks for.
class ItemsData : public DataInterfaceStub
{
public:
    // Queries in the order made, as name and arguments, so a test can compare their order as well
    // as their choice. The dates passed are left out of the text.
    QStringList calls;
    // Ids for which SetItemProject fails, so one drop can mix stored and refused rows.
    QSet<QString> refuseProjectOf;

    void GetAwaits(TDynAwait &list, const QString &projectId) override
    {
        calls << QStringLiteral("GetAwaits(%1)").arg(projectId);
        TAwait a;
        a.AwaitID = QStringLiteral("a1");
        a.Title = QStringLiteral("买票");
        // Two contacts on separate lines; the grid is expected to put them on one line with two
        // spaces after each name.
        a.LinkmanName = QStringLiteral("张三\r\n李四");
        list = {a};
    }
    void GetTasks(TDynTask &list, const QString &projectId, bool isConsign, TDateTime, TDateTime, bool byPeriod,
                  bool all) override
    {
        // Booleans come out as 0 or 1 in the order isConsign, byPeriod, all: GetTasks(P1,1,0,1)
        // asks for delegated tasks, not by period, with all set.
        calls << QStringLiteral("GetTasks(%1,%2,%3,%4)").arg(projectId).arg(isConsign).arg(byPeriod).arg(all);
        TTask t;
        t.TaskID = isConsign ? QStringLiteral("d1") : QStringLiteral("t1");
        t.IsConsign = isConsign;
        t.Title = isConsign ? QStringLiteral("请人审稿") : QStringLiteral("写报告");
        // Finished, with an end date of 30 December, the day before the fixture's clock: the
        // deadline column has to say 已完成 although the date has passed.
        t.Status = 4;
        t.CompletePercent = 100;
        t.EndDT = DateTimeUtils::encodeDate(2026, 12, 30);
        list = {t};
    }
    void GetCalendars(TDynCalendar &list, const QString &projectId, TDateTime, TDateTime, bool byPeriod, bool all,
                      bool withPatterns) override
    {
        calls << QStringLiteral("GetCalendars(%1,%2,%3,%4)").arg(projectId).arg(byPeriod).arg(all).arg(withPatterns);
        TCalendar c;
        c.CalendarID = QStringLiteral("c1");
        c.Title = QStringLiteral("开会");
        // One hour after the fixture's clock of 15:00 on the same day, which the deadline column
        // shows as 今天.
        c.EndDT = DateTimeUtils::encodeDateTime(2026, 12, 31, 16, 0);
        list = {c};
    }
    void FindAwaits(TDynAwait &list, const QString &keyword) override
    {
        // Of the three searches this one alone is logged, so a search adds a single entry to
        // calls.
        calls << QStringLiteral("FindAwaits(%1)").arg(keyword);
        list.clear();
    }
    void FindTasks(TDynTask &list, bool, const QString &) override { list.clear(); }
    void FindCalendars(TDynCalendar &list, const QString &) override { list.clear(); }
    bool SetItemProject(const QString &itemId, const QString &, qint8, QString &errMsg) override
    {
        if (refuseProjectOf.contains(itemId)) {
            // The id leads the text, so the combined message shows which rows were refused.
            errMsg = itemId + QStringLiteral("已被删除");
            return false;
        }
        return true;
    }
};

// 450 to-do items read in pages as the data library reads them, one task
// and one event.
class PagedData : public DataInterfaceStub
{
public:
    static constexpr int kAwaits = 450;
    // One entry per page read, added before the failure check, so its length is also the number of
    // the current read.
    QList<int> pageSizes;
    // The columns that the latest page read was told to leave out.
    QStringList without;
    // The page read that fails as a broken database does (0: none).
    int failingPage = 0;

    void GetAwaitsPage(TDynAwait &list, const QString &, ListPage &page) override
    {
        list.clear();
        pageSizes << page.size;
        without = page.without;
        // Reads are numbered from 1, so a failingPage of 0 matches none.
        if (pageSizes.size() == failingPage)
            throw DatabaseError(QStringLiteral("数据库文件已损坏"));
        // Continues behind the last row delivered: with pages of 200 the reads give rows 1 to 200,
        // 201 to 400 and 401 to 450, and the last one sets done.
        for (qint64 row = page.after + 1; row <= kAwaits && list.size() < page.size; ++row) {
            TAwait a;
            a.AwaitID = QStringLiteral("a%1").arg(row);
            a.Title = QStringLiteral("待办%1").arg(row);
            // The project's id as stored, in other case, or of no project.
            const QString ids[] = {QStringLiteral("{AB-1}"), QStringLiteral("{ab-1}"), QStringLiteral("{gone}"),
                                   QString()};
            // Rows 1 to 4 get the stored id, the same id in lower case, an id without a project
            // and no id; row 5 starts the pattern again.
            a.ProjectID = ids[(row - 1) % 4];
            list << a;
            page.after = row;
        }
        page.done = page.after >= kAwaits;
    }
    void GetAllProjects(TDynProject &list) override
    {
        TProject p;
        p.ProjectID = QStringLiteral("{AB-1}");
        p.ProjectName = QStringLiteral("年度计划");
        list = {p};
    }
    void GetTasksPage(TDynTask &list, const QString &, TDateTime, TDateTime, bool, bool, ListPage &page) override
    {
        TTask t;
        t.TaskID = QStringLiteral("t1");
        t.Title = QStringLiteral("写报告");
        list = {t};
        page.done = true;
    }
    void GetCalendarsPage(TDynCalendar &list, const QString &, TDateTime, TDateTime, bool, bool,
                          ListPage &page) override
    {
        TCalendar c;
        c.CalendarID = QStringLiteral("c1");
        c.Title = QStringLiteral("开会");
        list = {c};
        page.done = true;
    }
};

class JovTodayViewTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        Clock::setNow(QDateTime(QDate(2026, 12, 31), QTime(15, 0)));
        view = std::make_unique<TFmJovToday>(data);
    }
    void TearDown() override
    {
        // The view goes first, while the fixed clock is still in place.
        view.reset();
        Clock::reset();
        ConsoleTest::TearDown();
    }
    // Display texts of one column by record number, not by line on screen, so expected values
    // follow the order in which the items were read.
    QStringList column(const char *name) const
    {
        QStringList values;
        const GridModel *model = view->cgrdTask()->model();
        for (int r = 0; r < model->recordCount(); ++r)
            values << model->displayText(GridRowRef::ofRecord(r), model->columnIndex(QString::fromLatin1(name)));
        return values;
    }

    // Declared ahead of view, which is built on it, so it is also destroyed later.
    ItemsData data;
    RecordingViewHost host;
    ScriptedMessageService boxes;
    std::unique_ptr<TFmJovToday> view;
};

} // namespace

TEST_F(JovTodayViewTest, ReviewsGatherTheKindsOfTheSelectedProject)
{
    // The view takes the project from its host, so P1 has to turn up in the logged queries.
    host.selectedProjectId = QStringLiteral("P1");
    // Review 2 skips the to-do items and sets byPeriod; review 14 sets all. GetCalendars logs
    // byPeriod, all and withPatterns, hence GetCalendars(P1,0,1,0) for review 14. Delegated tasks
    // are read before the other tasks, which puts 请人审稿 ahead of 写报告.
    const struct
    {
        int kind;
        QStringList calls;
        QStringList titles;
    } cases[] = {
        {1,
         {"GetAwaits(P1)", "GetTasks(P1,1,0,0)", "GetTasks(P1,0,0,0)", "GetCalendars(P1,0,0,0)"},
         {"买票", "请人审稿", "写报告", "开会"}},
        {2, {"GetTasks(P1,1,1,0)", "GetTasks(P1,0,1,0)", "GetCalendars(P1,1,0,0)"}, {"请人审稿", "写报告", "开会"}},
        {14,
         {"GetAwaits(P1)", "GetTasks(P1,1,0,1)", "GetTasks(P1,0,0,1)", "GetCalendars(P1,0,1,0)"},
         {"买票", "请人审稿", "写报告", "开会"}},
    };
    for (const auto &c : cases) {
        data.calls.clear();
        view->ShowReview(c.kind);
        EXPECT_EQ(data.calls, c.calls) << c.kind;
        EXPECT_EQ(column("ColTitle"), c.titles) << c.kind;
        EXPECT_EQ(view->review(), c.kind);
    }
    // Row values: kinds, status texts, deadlines, contact names.
    view->ShowReview(1);
    // The kinds follow the reading order: 2 for the to-do item, 4 for the delegated task, 3 for
    // the task and 5 for the event.
    EXPECT_EQ(column("ColJovType"), (QStringList{"2", "4", "3", "5"}));
    EXPECT_EQ(column("ColDeLine"), (QStringList{"无截止日期", "已完成", "已完成", "今天"}));
    EXPECT_EQ(column("ColLinkmanName").first(), QStringLiteral("张三  李四  "));
    EXPECT_TRUE(column("ColStatusString").first().isEmpty());
    EXPECT_EQ(host.calls.last(), QStringLiteral("count 4"));
}

// At start-up the first screen of rows shows before the rest is read; the
// rest follows in slices through the message loop, and the record count is
// told once, when every row is in. A command first reads what is left.
TEST_F(JovTodayViewTest, AtStartUpTheFirstRowsShowFirstAndTheCountWhenAllAreIn)
{
    PagedData paged;
    TFmJovToday start(paged);
    const GridModel *model = start.cgrdTask()->model();
    // Filters the host's calls anew at each use, so clearing host.calls starts a fresh count.
    const auto counts = [&] { return host.calls.filter(QStringLiteral("count")); };

    start.PostLoadView();
    // Delivers what is posted to this view alone, so its first slice runs before the message loop
    // turns.
    QCoreApplication::sendPostedEvents(&start, 0);
    EXPECT_TRUE(start.isLoading());
    EXPECT_GE(model->recordCount(), 20);
    EXPECT_LT(model->recordCount(), PagedData::kAwaits);
    EXPECT_TRUE(counts().isEmpty());
    // At most 100 turns, so a load that never ends fails the check below instead of hanging the
    // test.
    for (int turns = 0; start.isLoading() && turns < 100; ++turns)
        QCoreApplication::processEvents();
    EXPECT_FALSE(start.isLoading());
    // 450 to-do items plus one task and one event give 452.
    EXPECT_EQ(model->recordCount(), PagedData::kAwaits + 2);
    EXPECT_EQ(counts(), QStringList{"count 452"});
    EXPECT_GT(paged.pageSizes.size(), 1);
    // Rows are read without their projects' names, which come from the
    // projects as the database would match them.
    EXPECT_TRUE(paged.without.contains(QStringLiteral("ProjectName")));
    // The first two rows differ in the case of their id and both find 年度计划; an unknown id and a
    // missing one give an empty name.
    const int name = model->columnIndex(QStringLiteral("ColProjectName"));
    const QStringList names{model->displayText(GridRowRef::ofRecord(0), name),
                            model->displayText(GridRowRef::ofRecord(1), name),
                            model->displayText(GridRowRef::ofRecord(2), name),
                            model->displayText(GridRowRef::ofRecord(3), name)};
    EXPECT_EQ(names, (QStringList{"年度计划", "年度计划", QString(), QString()}));

    // Again, with a command before the rest is read.
    host.calls.clear();
    start.PostLoadView();
    QCoreApplication::sendPostedEvents(&start, 0);
    ASSERT_TRUE(start.isLoading());
    // Reads the remainder within the call, without the message loop, and still tells the count
    // once.
    start.finishLoading();
    EXPECT_FALSE(start.isLoading());
    EXPECT_EQ(model->recordCount(), PagedData::kAwaits + 2);
    EXPECT_EQ(counts(), QStringList{"count 452"});

    // Other loads read every page at once.
    host.calls.clear();
    start.ShowReview(1);
    EXPECT_FALSE(start.isLoading());
    EXPECT_EQ(model->recordCount(), PagedData::kAwaits + 2);
    EXPECT_EQ(counts(), QStringList{"count 452"});

    // The hidden content column is not read until it shows.
    EXPECT_TRUE(paged.without.contains(QStringLiteral("Content")));
    // Emptied so that a filled list afterwards proves a new read. The unchanged 452 rows show that
    // this read replaces the rows instead of adding to them.
    paged.without.clear();
    start.cgrdTask()->model()->setColumnVisible(model->columnIndex(QStringLiteral("ColContent")), true);
    EXPECT_FALSE(paged.without.isEmpty());
    EXPECT_FALSE(paged.without.contains(QStringLiteral("Content")));
    EXPECT_EQ(model->recordCount(), PagedData::kAwaits + 2);
}

// A page that cannot be read ends the reading (the data library has told
// the user): the rows read stay, the count is told, the window goes on.
TEST_F(JovTodayViewTest, APageThatCannotBeReadKeepsTheRowsReadBefore)
{
    PagedData paged;
    paged.failingPage = 2;
    TFmJovToday start(paged);
    start.PostLoadView();
    QCoreApplication::sendPostedEvents(&start, 0);
    for (int turns = 0; start.isLoading() && turns < 100; ++turns)
        QCoreApplication::processEvents();
    EXPECT_FALSE(start.isLoading());
    // The first page of 200 stays. The task and the event are missing as well, since they would be
    // read after the to-do items.
    EXPECT_EQ(start.cgrdTask()->model()->recordCount(), 200);
    EXPECT_EQ(host.calls.filter(QStringLiteral("count")), QStringList{"count 200"});
}

TEST_F(JovTodayViewTest, ACancelledRangeKeepsTheRowsButTheReview)
{
    view->ShowReview(1);
    // Answers as a cancelled range dialog would, without opening a window.
    view->setRangeDialog([](TDateTime &, TDateTime &, QWidget *) { return false; });
    data.calls.clear();
    view->ShowReview(13);
    EXPECT_TRUE(data.calls.isEmpty());
    // The view already names review 13 as current while its four rows are still those of review 1.
    EXPECT_EQ(view->review(), 13);
    EXPECT_EQ(view->cgrdTask()->model()->recordCount(), 4);
}

TEST_F(JovTodayViewTest, TypingAfterASearchWaitsForAPause)
{
    view->ShowReview(1);
    // Typing before any search result shows queries nothing.
    view->btnSearch()->setText(QStringLiteral("10"));
    EXPECT_FALSE(view->searchTimer()->isActive());

    view->btnSearch()->setText(QStringLiteral("10%_"));
    view->searchButton()->trigger();
    // The text goes to the data library as typed; it takes % and _ literally.
    EXPECT_EQ(data.calls.last(), QStringLiteral("FindAwaits(10%_)"));
    EXPECT_FALSE(view->searchButton()->isVisible());

    const struct
    {
        const char *typed;
        const char *query; // what runs once typing pauses
    } cases[] = {
        {"10%", "FindAwaits(10%)"},
        {"  ", "GetAwaits()"}, // a blank box brings the review back
    };
    for (const auto &c : cases) {
        // Typing starts the timer only with a search result on show, so a search is run first
        // where the clear button says there is none.
        if (!view->clearButton()->isVisible())
            view->searchButton()->trigger();
        data.calls.clear();
        view->btnSearch()->setText(QString::fromUtf8(c.typed));
        EXPECT_TRUE(data.calls.isEmpty()) << "nothing runs while typing";
        ASSERT_TRUE(view->searchTimer()->isActive());
        // Ends the pause by hand: the timer is stopped so that it cannot fire a second time, and
        // timeout is invoked by name because it is a private signal that other code cannot emit.
        view->searchTimer()->stop();
        QMetaObject::invokeMethod(view->searchTimer(), "timeout");
        ASSERT_FALSE(data.calls.isEmpty());
        // Just the first query is compared; the review brought back goes on to tasks and events.
        EXPECT_EQ(data.calls.first(), QString::fromUtf8(c.query));
    }
}

TEST_F(JovTodayViewTest, GroupingHidesItsColumnAndGivesTheOldOneBack)
{
    GridModel *model = view->cgrdTask()->model();
    const auto shown = [&](const char *name) { return model->isColumnShown(model->columnIndex(QString::fromLatin1(name))); };
    // Grouping 2 takes ColTypeString out of the visible columns; changing to 3 has to put it back.
    view->SetGrouping(2);
    EXPECT_EQ(model->groupedColumns(), QList<int>{model->columnIndex(QStringLiteral("ColTypeString"))});
    EXPECT_FALSE(shown("ColTypeString"));
    view->SetGrouping(3);
    EXPECT_TRUE(shown("ColTypeString"));
    view->SetGrouping(1);
    EXPECT_FALSE(shown("ColDegreeLevelString")) << "the priority text never shows";
    EXPECT_EQ(model->groupedColumns(), QList<int>{model->columnIndex(QStringLiteral("ColProjectName"))});
    // Asking for the grouping already set keeps it rather than switching it off.
    view->SetGrouping(1);
    EXPECT_EQ(view->grouping(), 1);
}

TEST_F(JovTodayViewTest, AssigningAProjectRewritesOnlyTheRowsStored)
{
    view->ShowReview(1);
    // The grid holds a1, d1, t1, c1 while the drop lists t1 before d1, so the refused rows are the
    // last two of the grid.
    data.refuseProjectOf = {QStringLiteral("t1"), QStringLiteral("c1")};
    const QList<ItemDragMime::Row> rows = {
        {2, QStringLiteral("a1")}, {3, QStringLiteral("t1")}, {4, QStringLiteral("d1")}, {5, QStringLiteral("c1")}};
    std::unique_ptr<QMimeData> mime(ItemDragMime::mimeData(rows));
    // Two refusals out of four still count as a drop taken.
    EXPECT_TRUE(view->AssignProject(mime.get(), QStringLiteral("P9"), QStringLiteral("新项目")));
    EXPECT_EQ(column("ColProjectName"), (QStringList{"新项目", "新项目", "", ""}));
    EXPECT_EQ(column("ColProjectID"), (QStringList{"P9", "P9", "", ""}));
    // One message for all the failures.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("修改失败，下列信息供参考:t1已被删除\nc1已被删除")});
}
