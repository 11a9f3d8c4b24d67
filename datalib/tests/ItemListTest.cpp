// The lists of to-do items, tasks and calendar items: project tree, contacts,
// the criteria search, the keyword find, periods, status and patterns.
#include "ItemFixture.h"

#include "TestHome.h"
#include "wqjTools.h"

#include <QDir>

namespace {

const QString kProjectA = QStringLiteral("{A0000000-0000-0000-0000-000000000001}");
const QString kProjectA1 = QStringLiteral("{A1000000-0000-0000-0000-000000000001}");
const QString kProjectB = QStringLiteral("{B0000000-0000-0000-0000-000000000001}");
const QString kLinkman1 = QStringLiteral("{C1000000-0000-0000-0000-000000000001}");
const QString kLinkman2 = QStringLiteral("{C2000000-0000-0000-0000-000000000001}");

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class ItemListTest : public ItemFixture, public ::testing::WithParamInterface<Family>
{
protected:
    void SetUp() override
    {
        ItemFixture::SetUp();
        addProject(kProjectA, QStringLiteral("项目甲"), QStringLiteral("00000001"));
        addProject(kProjectA1, QStringLiteral("甲的子项目"), QStringLiteral("0000000100000001"));
        addProject(kProjectB, QStringLiteral("项目乙"), QStringLiteral("00000002"));
    }
};

INSTANTIATE_TEST_SUITE_P(Families, ItemListTest, ::testing::ValuesIn(kAllFamilies),
                         [](const auto &info) { return std::string(familyName(info.param)); });

TEST_P(ItemListTest, ByProjectTakesTheSubtree)
{
    const Family family = GetParam();
    save(family, {.title = QStringLiteral("a"), .projectId = kProjectA});
    save(family, {.title = QStringLiteral("a1"), .projectId = kProjectA1});
    save(family, {.title = QStringLiteral("b"), .projectId = kProjectB});
    save(family, {.title = QStringLiteral("none")});
    save(family, {.title = QStringLiteral("lost"), .projectId = QStringLiteral("{deleted project}")});
    setRecycled(family, save(family, {.title = QStringLiteral("recycled"), .projectId = kProjectA}), true);
    // Another kind of task never shows.
    save(family == Family::Task ? Family::ConsignTask : Family::Task,
         {.title = QStringLiteral("other kind"), .projectId = kProjectA});

    const struct
    {
        QString projectId;
        QStringList expected;
    } cases[] = {
        {QString(), {"a", "a1", "b", "lost", "none"}},
        {kProjectA, {"a", "a1"}},
        {kProjectA.toLower(), {"a", "a1"}}, // ids compare without letter case
        {kProjectA1, {"a1"}},
        {QStringLiteral("{no such project}"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(byProject(family, c.projectId), c.expected) << qPrintable(c.projectId);
    EXPECT_EQ(recycled(family), QStringList{"recycled"});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_P(ItemListTest, SearchHonoursEveryCriterionSet)
{
    const Family family = GetParam();
    save(family, {.title = QStringLiteral("both 周报"),
                  .content = QStringLiteral("本周周报内容"),
                  .projectId = kProjectA,
                  .status = ItemStatus::kInProgress,
                  .degreeLevel = DegreeLevel::kImportantUrgent,
                  .environment = QStringLiteral("办公室"),
                  .energy = QStringLiteral("高"),
                  .labelTag = QStringLiteral("工作\r\n写作\r\n"),
                  .linkmanIds = kLinkman1 + QStringLiteral("\r\n") + kLinkman2 + QStringLiteral("\r\n")});
    save(family, {.title = QStringLiteral("title 周报"),
                  .projectId = kProjectA1,
                  .status = ItemStatus::kComplete,
                  .environment = QStringLiteral("家里"),
                  .linkmanIds = kLinkman1 + QStringLiteral("\r\n")});
    save(family, {.title = QStringLiteral("content"),
                  .content = QStringLiteral("附上周报"),
                  .projectId = kProjectB,
                  .degreeLevel = DegreeLevel::kUrgentNotImportant,
                  .environment = QStringLiteral("办公室外"),
                  .linkmanIds = kLinkman2 + QStringLiteral("\r\n")});
    const QStringList all{"both 周报", "content", "title 周报"};
    const bool hasStatus = family != Family::Await;

    TJovFind unused;
    unused.Environment = QStringLiteral("不会用到");
    unused.Status = ItemStatus::kComplete;
    TJovFind text;
    text.Text = QStringLiteral("周报");
    TJovFind noQuadrant;
    noQuadrant.UseDegreeLevel = true;
    noQuadrant.DegreeLevel = DegreeLevel::kNotSet;
    TJovFind environment;
    environment.UseEnvironment = true;
    environment.Environment = QStringLiteral("办公室");
    TJovFind energyAndLabel;
    energyAndLabel.UseEnergy = true;
    energyAndLabel.Energy = QStringLiteral("高");
    energyAndLabel.UseLabelTag = true;
    energyAndLabel.LabelTag = QStringLiteral("写作");
    TJovFind project;
    project.UseProject = true;
    project.ProjectID = kProjectA;
    TJovFind oneContact;
    oneContact.LinkmanIDs = kLinkman1 + QStringLiteral("\r\n");
    TJovFind twoContacts;
    twoContacts.LinkmanIDs = kLinkman1 + QStringLiteral("\r\n") + kLinkman2 + QStringLiteral("\r\n");
    TJovFind status;
    status.UseStatus = true;
    status.Status = ItemStatus::kComplete;
    TJovFind combined = environment;
    combined.Text = QStringLiteral("周报");
    combined.UseProject = true;
    combined.ProjectID = kProjectB;

    const struct
    {
        const char *name;
        TJovFind find;
        QStringList expected;
    } cases[] = {
        {"flags off", unused, all},
        {"text in title and content", text, {"both 周报"}},
        {"no quadrant", noQuadrant, {"title 周报"}},
        {"environment contains", environment, {"both 周报", "content"}},
        {"energy and label", energyAndLabel, {"both 周报"}},
        {"project without subtree", project, {"both 周报"}},
        {"one contact", oneContact, {"both 周报", "title 周报"}},
        {"both contacts", twoContacts, {"both 周报"}},
        {"status", status, hasStatus ? QStringList{"title 周报"} : all},
        {"combined", combined, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(search(family, c.find), c.expected) << c.name;

    EXPECT_EQ(byLinkman(family, kLinkman2), (QStringList{"both 周报", "content"}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_P(ItemListTest, FindLooksInFiveTexts)
{
    const Family family = GetParam();
    save(family, {.title = QStringLiteral("标题有关键字"), .content = QStringLiteral("正文")});
    save(family, {.title = QStringLiteral("正文有"), .content = QStringLiteral("这里有关键字")});
    save(family, {.title = QStringLiteral("环境"), .environment = QStringLiteral("关键字环境")});
    save(family, {.title = QStringLiteral("精力"), .energy = QStringLiteral("高关键字")});
    save(family, {.title = QStringLiteral("标签"), .labelTag = QStringLiteral("x\r\n关键字\r\n")});
    save(family, {.title = QStringLiteral("Mixed Case"), .content = QStringLiteral("keyword")});

    const struct
    {
        QString keyword;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("关键字"), sorted({"标题有关键字", "正文有", "环境", "精力", "标签"})},
        {QStringLiteral("KEYWORD"), {"Mixed Case"}},
        {QStringLiteral("无此词"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(find(family, c.keyword), c.expected) << qPrintable(c.keyword);
}

// Stored and searched texts come back exactly as given: bound, never spliced,
// and "%", "_" and "\" are taken literally by the searches.
TEST_P(ItemListTest, SpecialTextsRoundTripThroughSaveAndSearch)
{
    const Family family = GetParam();
    const QString texts[] = {
        QStringLiteral("中文标题：季度总结（第一版）"),
        QStringLiteral("O'Brien said \"hi\""),
        QStringLiteral("100%"),
        QStringLiteral("a_b"),
        QStringLiteral("x'); DROP TABLE Await;--"),
        QStringLiteral("back\\slash"),
    };
    QStringList ids;
    for (const QString &text : texts)
        ids << save(family, {.title = text, .content = text, .labelTag = text});
    // Texts that the wildcards would match if they were not taken literally.
    save(family, {.title = QStringLiteral("1000"), .content = QStringLiteral("1000")});
    save(family, {.title = QStringLiteral("aXb"), .content = QStringLiteral("aXb")});

    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString &text = texts[i];
        EXPECT_EQ(read(family, ids.at(i)).title, text);
        EXPECT_EQ(find(family, text), QStringList{text}) << qPrintable(text);
        TJovFind criteria;
        criteria.Text = text;
        criteria.UseLabelTag = true;
        criteria.LabelTag = text;
        EXPECT_EQ(search(family, criteria), QStringList{text}) << qPrintable(text);
    }
    EXPECT_TRUE(errors.isEmpty());
}

// A long list read a page at a time gives the rows of the whole read, each
// once; a row added after the first page is left to whoever added it.
TEST_P(ItemListTest, PagesGiveTheWholeListOnceAndNoRowAddedAfterTheFirst)
{
    const Family family = GetParam();
    for (const char *title : {"一", "二", "三", "四", "五"})
        save(family, {.title = QString::fromUtf8(title), .projectId = kProjectA});
    save(family, {.title = QStringLiteral("b"), .projectId = kProjectB});
    setRecycled(family, save(family, {.title = QStringLiteral("recycled"), .projectId = kProjectA}), true);
    // Tasks are read in pages of both kinds at once.
    const bool tasks = family == Family::Task || family == Family::ConsignTask;
    if (tasks)
        save(family == Family::Task ? Family::ConsignTask : Family::Task,
             {.title = QStringLiteral("other kind"), .projectId = kProjectA});

    for (const int size : {1, 2, 5, 6, 100}) {
        QStringList expected = byProject(family, kProjectA);
        if (tasks)
            expected = sorted(expected << QStringLiteral("other kind"));
        ListPage page;
        page.size = size;
        QStringList read;
        int pages = 0;
        while (!page.done && pages < 20) {
            QStringList titlesOfPage;
            if (family == Family::Await) {
                TDynAwait list;
                dm.GetAwaitsPage(list, kProjectA, page);
                titlesOfPage = titles(list);
            } else if (tasks) {
                TDynTask list;
                dm.GetTasksPage(list, kProjectA, 0, 0, false, true, page);
                titlesOfPage = titles(list);
            } else {
                TDynCalendar list;
                dm.GetCalendarsPage(list, kProjectA, 0, 0, false, true, page);
                titlesOfPage = titles(list);
            }
            EXPECT_LE(titlesOfPage.size(), size);
            read << titlesOfPage;
            if (pages++ == 0)
                save(family, {.title = QStringLiteral("added"), .projectId = kProjectA});
        }
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, expected) << "page size " << size;
        EXPECT_TRUE(page.done);
    }

    // Fields the caller leaves out stay empty; the key is always read.
    save(family, {.title = QStringLiteral("内容"), .content = QStringLiteral("正文"), .projectId = kProjectB});
    ListPage page;
    page.without = {QStringLiteral("Content"), QStringLiteral("Title"), QStringLiteral("AwaitID"),
                    QStringLiteral("TaskID"), QStringLiteral("CalendarID")};
    const auto check = [&](const auto &list, auto id) {
        ASSERT_EQ(list.size(), 2);
        for (const auto &r : list) {
            EXPECT_TRUE(r.Content.isEmpty());
            EXPECT_TRUE(r.Title.isEmpty());
            EXPECT_FALSE((r.*id).isEmpty());
            EXPECT_EQ(r.ProjectID, kProjectB);
        }
    };
    if (family == Family::Await) {
        TDynAwait list;
        dm.GetAwaitsPage(list, kProjectB, page);
        check(list, &TAwait::AwaitID);
    } else if (tasks) {
        TDynTask list;
        dm.GetTasksPage(list, kProjectB, 0, 0, false, true, page);
        check(list, &TTask::TaskID);
    } else {
        TDynCalendar list;
        dm.GetCalendarsPage(list, kProjectB, 0, 0, false, true, page);
        check(list, &TCalendar::CalendarID);
    }
}

// --- Tasks: period, status, top-level and kind --------------------------------

class TaskListTest : public ItemFixture
{
};

TEST_F(TaskListTest, PeriodStatusAndTopLevelFilters)
{
    const QString parent = save(Family::Task, {.title = QStringLiteral("open"), .beginDT = march(1),
                                               .endDT = march(5), .status = ItemStatus::kInProgress});
    save(Family::Task, {.title = QStringLiteral("complete"), .beginDT = march(1), .endDT = march(5),
                        .status = ItemStatus::kComplete});
    save(Family::Task, {.title = QStringLiteral("suspended"), .beginDT = march(1), .endDT = march(5),
                        .status = ItemStatus::kSuspended});
    save(Family::Task, {.title = QStringLiteral("intended"), .beginDT = march(1) - 30, .intendDT = march(3),
                        .endDT = march(1) - 20, .status = ItemStatus::kNotSet});
    save(Family::Task, {.title = QStringLiteral("no begin"), .endDT = march(3)});
    save(Family::Task, {.title = QStringLiteral("later"), .beginDT = march(1) + 40, .endDT = march(1) + 41});
    save(Family::Task,
         {.title = QStringLiteral("sub"), .beginDT = march(2), .endDT = march(4), .parentId = parent});
    save(Family::ConsignTask, {.title = QStringLiteral("delegated"), .beginDT = march(1), .endDT = march(5)});

    const TDateTime from = DateTimeUtils::encodeDate(2024, 3, 1);
    const TDateTime to = DateTimeUtils::encodeDate(2024, 3, 31);
    const struct
    {
        const char *name;
        bool top;
        bool isConsign;
        bool byPeriod;
        bool all;
        QStringList expected;
    } cases[] = {
        {"open", false, false, false, false, sorted({"open", "intended", "no begin", "later", "sub"})},
        // Without a begin date a task began before any period.
        {"period or intended", false, false, true, false,
         sorted({"open", "complete", "suspended", "intended", "no begin", "sub"})},
        {"all", false, false, true, true,
         sorted({"open", "complete", "suspended", "intended", "no begin", "later", "sub"})},
        {"top open", true, false, false, false, sorted({"open", "intended", "no begin", "later"})},
        {"top period by end only", true, false, true, false, sorted({"open", "complete", "suspended", "no begin"})},
        {"delegated", false, true, false, true, {"delegated"}},
    };
    for (const auto &c : cases) {
        TDynTask list;
        if (c.top)
            dm.GetTopTasks(list, QString(), c.isConsign, from, to, c.byPeriod, c.all);
        else
            dm.GetTasks(list, QString(), c.isConsign, from, to, c.byPeriod, c.all);
        EXPECT_EQ(titles(list), c.expected) << c.name;
        if (!c.top)
            continue;
        // The task lists read the same rows a page at a time.
        ListPage page;
        page.size = 2;
        QStringList paged;
        for (int pages = 0; !page.done && pages < 20; ++pages) {
            dm.GetTopTasksPage(list, QString(), c.isConsign, from, to, c.byPeriod, c.all, page);
            EXPECT_LE(list.size(), 2) << c.name;
            paged << titles(list);
        }
        EXPECT_TRUE(page.done) << c.name;
        EXPECT_EQ(sorted(paged), c.expected) << c.name << " in pages";
    }

    TDynTask subs;
    dm.GetSubTasks(subs, parent, false);
    EXPECT_EQ(titles(subs), QStringList{"sub"});
    dm.GetSubTasks(subs, parent, true);
    EXPECT_TRUE(subs.isEmpty());
    EXPECT_EQ(dm.GetSubTaskCount(parent), 1);
}

TEST_F(TaskListTest, ListElementsCarryNoRichTextNorReminder)
{
    TTask task;
    dm.InitTask(false, task);
    task.Title = QStringLiteral("任务");
    task.RemindType = RemindType::kTime;
    task.RemindID = CreateGUIDString();
    task.ParentID = CreateGUIDString();
    task.FormatContent = GetTempDirectory() + QStringLiteral("t.rtf");
    writeFile(task.FormatContent, "{\\rtf1 x}");
    QString err;
    ASSERT_TRUE(dm.SaveTask(task, err)) << qPrintable(err);

    TDynTask list;
    dm.GetTasks(list, QString(), false, 0, 0, false, true);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().TaskID, task.TaskID);
    EXPECT_EQ(list.first().FormatContent, QString());
    EXPECT_EQ(list.first().RemindType, 0);
    EXPECT_EQ(list.first().RemindID, QString());
    EXPECT_EQ(list.first().ParentID, QString());
    EXPECT_EQ(list.first().DegreeLevel, DegreeLevel::kNotSet);
}

// --- Calendar items: recurrence patterns ---------------------------------------

class CalendarListTest : public ItemFixture
{
};

TEST_F(CalendarListTest, PatternsOnlyWhenAskedFor)
{
    save(Family::Calendar, {.title = QStringLiteral("event"), .beginDT = march(1), .endDT = march(2)});
    save(Family::Calendar,
         {.title = QStringLiteral("pattern"), .beginDT = march(1), .endDT = march(2), .eventType = 1});
    save(Family::Calendar, {.title = QStringLiteral("done"), .beginDT = march(1), .endDT = march(2),
                            .status = ItemStatus::kComplete, .eventType = 2});
    const QString untyped = save(Family::Calendar, {.title = QStringLiteral("untyped")});
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE Calendar SET EventType = NULL WHERE CalendarID = ?"),
                                    {untyped}));

    const struct
    {
        const char *name;
        bool byPeriod;
        bool all;
        bool withPatterns;
        QStringList expected;
    } cases[] = {
        {"all with patterns", false, true, true, {"done", "event", "pattern", "untyped"}},
        {"all without patterns", false, true, false, {"done", "event"}},
        {"open without patterns", false, false, false, {"event"}},
        {"period with patterns", true, false, true, {"done", "event", "pattern"}},
    };
    for (const auto &c : cases) {
        TDynCalendar list;
        dm.GetCalendars(list, QString(), march(1), march(31), c.byPeriod, c.all, c.withPatterns);
        EXPECT_EQ(titles(list), c.expected) << c.name;
    }
}

// --- Periods: a removed begin date ---------------------------------------------

class ItemPeriodTest : public ItemFixture
{
};

// A begin date removed in the editor is no date, earlier than any period: the
// item lies in every period up to its end (or, where the list looks at it, up
// to its intended end).
TEST_F(ItemPeriodTest, AnItemWithoutBeginDateLiesInEveryPeriodUpToItsEnd)
{
    for (const Family family : {Family::Task, Family::ConsignTask, Family::Calendar}) {
        save(family, {.title = QStringLiteral("ends"), .beginDT = DateTimeUtils::kNoDate, .endDT = march(10)});
        save(family, {.title = QStringLiteral("intended"), .beginDT = DateTimeUtils::kNoDate,
                      .intendDT = march(10), .endDT = DateTimeUtils::kNoDate});
    }
    const TDateTime march1 = DateTimeUtils::encodeDate(2024, 3, 1);
    const TDateTime march31 = DateTimeUtils::encodeDate(2024, 3, 31);
    const TDateTime april1 = DateTimeUtils::encodeDate(2024, 4, 1);
    const TDateTime april30 = DateTimeUtils::encodeDate(2024, 4, 30);
    enum class List { Tasks, TopTasks, Calendars };
    const struct
    {
        const char *name;
        List list;
        bool isConsign;
        TDateTime from;
        TDateTime to;
        QStringList expected;
    } cases[] = {
        {"tasks in March", List::Tasks, false, march1, march31, {"ends", "intended"}},
        {"delegated tasks in March", List::Tasks, true, march1, march31, {"ends", "intended"}},
        {"top tasks in March", List::TopTasks, false, march1, march31, {"ends"}},
        {"calendar in March", List::Calendars, false, march1, march31, {"ends", "intended"}},
        {"tasks in the year 1900", List::Tasks, false, 1, 366, {"ends", "intended"}},
        {"tasks in April", List::Tasks, false, april1, april30, {}},
        {"top tasks in April", List::TopTasks, false, april1, april30, {}},
        {"calendar in April", List::Calendars, false, april1, april30, {}},
    };
    for (const auto &c : cases) {
        QStringList listed;
        if (c.list == List::Calendars) {
            TDynCalendar list;
            dm.GetCalendars(list, QString(), c.from, c.to, true, false, false);
            listed = titles(list);
        } else {
            TDynTask list;
            if (c.list == List::TopTasks)
                dm.GetTopTasks(list, QString(), c.isConsign, c.from, c.to, true, false);
            else
                dm.GetTasks(list, QString(), c.isConsign, c.from, c.to, true, false);
            listed = titles(list);
        }
        EXPECT_EQ(listed, c.expected) << c.name;
    }
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}
