/*
 * Checks how collected note papers are grouped by age, where the hot spots of the workflow picture
 * lead, and how the home view keeps its grids in step with storage. The rule tests call plain
 * functions with a fixed time. The view tests run a real TFmHome on an in-memory store with
 * scripted editors, then read the grid, the store's log, the message texts and the calls made to
 * the host. Ids marked as failing make the store refuse, which drives the error paths. Clock, data
 * interface and editors are shared by the whole process, so the fixture puts them back after each
 * test.
 */
#include "ConsoleTestSupport.h"

#include "Clock.h"
#include "CollectBasketRules.h"
#include "DataGrid.h"
#include "ItemEditors.h"
#include "LumaroApplication.h"
#include "RecordingViewHost.h"
#include "ScriptedMessageService.h"
#include "TFmHome.h"
#include "WorkflowPicture.h"

#include <QPointer>
#include <QTabWidget>

namespace {

TDateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    // Day and time of day are added into one value, so at(2025, 6, 18) is midnight at the start of
    // that day.
    return DateTimeUtils::encodeDate(y, mo, d) + DateTimeUtils::encodeTime(h, mi, 0, 0);
}

QDateTime when(int y, int mo, int d, int h = 0, int mi = 0)
{
    // Built through at, so a current time and a collection date made from the same numbers mean
    // the same moment.
    return DateTimeUtils::toQDateTime(at(y, mo, d, h, mi));
}

// Note papers in memory. Ids in failing are refused by every store and
// conversion, with a text naming them.
class NotePaperStore : public FakeDataInterface
{
public:
    QList<TNotePaper> papers;
    // Each recurring note paper is kept with its rule; the kind in the rule decides which of the
    // four lists returns it.
    QList<std::pair<TNotePaper, TAutoNotePaperInfo>> autos;
    QSet<QString> failing;
    // Records transactions, saves, deletes and conversions in call order. Plain reads leave no
    // entry.
    QStringList log;
    // Starts at 0 for each test, so the first note paper created gets the id new1 and the second
    // new2.
    int newIds = 0;

    // Transactions are only logged, and a rollback restores nothing. The store stays consistent
    // because each changing method asks refuse before it touches its lists.
    void BeginTrans() override { log << QStringLiteral("begin"); }
    void CommitTrans() override { log << QStringLiteral("commit"); }
    void RollbackTrans() override { log << QStringLiteral("rollback"); }

    qsizetype indexOf(const QString &id) const
    {
        for (qsizetype i = 0; i < papers.size(); ++i) {
            if (papers[i].NotePaperID == id)
                return i;
        }
        return -1;
    }
    // True means refused, the opposite of the save methods' result. The error text is written only
    // in that case.
    bool refuse(const QString &id, QString &error)
    {
        if (!failing.contains(id))
            return false;
        error = QStringLiteral("无法处理 ") + id;
        return true;
    }

    void GetNotePapers(TDynNotePaper &list) override { list = papers; }
    void GetNotePaper(const QString &id, TNotePaper &note) override
    {
        const qsizetype i = indexOf(id);
        // An unknown id gives an empty note paper instead of leaving the caller's old contents in
        // place.
        note = i >= 0 ? papers[i] : TNotePaper();
    }
    bool SaveNotePaper(const TNotePaper &note, QString &error) override
    {
        // Logged before the refusal check, so a failed attempt shows up in the log too.
        log << QStringLiteral("save ") + note.NotePaperID;
        if (refuse(note.NotePaperID, error))
            return false;
        // A known id is replaced where it stands, which keeps the order of the list; a new one
        // goes to the end.
        const qsizetype i = indexOf(note.NotePaperID);
        if (i >= 0)
            papers[i] = note;
        else
            papers << note;
        return true;
    }
    void InitNotePaper(bool isAuto, TNotePaper &note) override
    {
        note = TNotePaper();
        note.NotePaperID = QStringLiteral("new%1").arg(++newIds);
        note.AutoCirle = isAuto;
        // Taken from the settable clock, so a note paper created in a test is dated to the fixed
        // Wednesday.
        note.CollectDate = Clock::nowDateTime();
    }
    void InitAutoNotePaperInfo(const QString &id, TAutoNotePaperInfo &rule) override
    {
        rule = TAutoNotePaperInfo();
        rule.NotePaperID = id;
    }
    void autosOfKind(TDynNotePaper &list, int kind) const
    {
        // Appends without clearing the list first, so the caller's earlier entries stay.
        for (const auto &[note, rule] : autos) {
            if (rule.AutoKind == kind)
                list << note;
        }
    }
    void GetDayAutoNotePapers(TDynNotePaper &list) override { autosOfKind(list, 0); }
    void GetWeekAutoNotePapers(TDynNotePaper &list) override { autosOfKind(list, 1); }
    void GetMonthAutoNotePapers(TDynNotePaper &list) override { autosOfKind(list, 2); }
    void GetYearAutoNotePapers(TDynNotePaper &list) override { autosOfKind(list, 3); }
    void GetAutoNotePaper(const QString &id, TNotePaper &note, TAutoNotePaperInfo &rule) override
    {
        // For an unknown id both outputs stay as the caller passed them, unlike GetNotePaper.
        for (const auto &[n, r] : std::as_const(autos)) {
            if (n.NotePaperID == id) {
                note = n;
                rule = r;
            }
        }
    }
    bool SaveAutoNotePaper(const TNotePaper &note, const TAutoNotePaperInfo &rule, QString &error) override
    {
        log << QStringLiteral("save auto ") + note.NotePaperID;
        if (refuse(note.NotePaperID, error))
            return false;
        // Note and rule are replaced together. A changed kind therefore moves the note paper to
        // another of the four lists at the next load.
        for (auto &[n, r] : autos) {
            if (n.NotePaperID == note.NotePaperID) {
                n = note;
                r = rule;
                return true;
            }
        }
        autos.append({note, rule});
        return true;
    }
    bool DeleteNotePaper(const QString &id) override
    {
        log << QStringLiteral("delete ") + id;
        QString ignored;
        // The interface has no error output here, so the reason is dropped and the caller learns
        // only that the delete failed. An id that is not refused must be present in papers,
        // because its index is used directly.
        if (refuse(id, ignored))
            return false;
        papers.removeAt(indexOf(id));
        return true;
    }
    // Success leaves the note paper in papers, so a reload brings its row back. The transfer test
    // depends on that to use n1 again and again.
    bool convert(const QString &id, QString &error)
    {
        log << QStringLiteral("convert ") + id;
        if (refuse(id, error))
            return false;
        return true;
    }
    bool ConvertNotePaperToAwait(const QString &id, TAwait &, QString &error) override { return convert(id, error); }
    bool ConvertNotePaperToTask(const QString &id, TTask &task, bool isConsign, QString &error) override
    {
        task.IsConsign = isConsign;
        // Own and delegated tasks come through this one method, and this entry tells them apart.
        // It is written before the conversion, so it appears for a refused one as well.
        log << (isConsign ? QStringLiteral("delegated") : QStringLiteral("own"));
        return convert(id, error);
    }
    bool ConvertNotePaperToCalendar(const QString &id, TCalendar &, QString &error) override
    {
        return convert(id, error);
    }
    bool ConvertNotePaperToNotandum(const QString &id, TNotandum &, QString &error) override
    {
        return convert(id, error);
    }
    bool ConvertNotePaperToKnowledge(const QString &id, const QString &parentId, QString &knowledgeId,
                                     QString &error) override
    {
        log << QStringLiteral("knowledge ") + id + QStringLiteral(" under ") + parentId;
        if (refuse(id, error))
            return false;
        // A fixed id, which the knowledge test expects again in the host call "open knowledge K1".
        knowledgeId = QStringLiteral("K1");
        return true;
    }
    // These four saves succeed without storing or logging anything, so in a transfer the store can
    // fail only in the conversion.
    bool SaveAwait(const TAwait &, QString &) override { return true; }
    bool SaveTask(const TTask &, QString &) override { return true; }
    bool SaveCalendar(const TCalendar &, QString &) override { return true; }
    bool SaveNotandum(const TNotandum &, QString &) override { return true; }
};

TNotePaper paper(const char *id, const char *title, TDateTime collected)
{
    TNotePaper p;
    p.NotePaperID = QString::fromLatin1(id);
    p.Title = QString::fromUtf8(title);
    p.CollectDate = collected;
    return p;
}

class CollectBasketTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // Set before the view is created and loaded, because the age groups depend on the current
        // time.
        Clock::setNow(when(2025, 6, 18, 15, 0)); // a Wednesday
        m_previousData = LumaroApplication::dataInterface();
        LumaroApplication::setDataInterface(&data);
        // One note paper for each age group as seen from Wednesday 18 June 2025: n1 today, n2 on
        // Tuesday of the same week, n3 earlier in the month, n4 earlier in the year and n5 in the
        // year before.
        data.papers = {paper("n1", "今天记下的", at(2025, 6, 18, 9)), paper("n2", "昨天的", at(2025, 6, 17, 10)),
                       paper("n3", "月初的", at(2025, 6, 2, 8)), paper("n4", "元旦的", at(2025, 1, 1, 8)),
                       paper("n5", "去年的", at(2024, 12, 31, 20))};
        // Two contacts separated by a line break, to show how the preview joins them on one line.
        data.papers[1].LinkmanName = QStringLiteral("张三\r\n李四");
        TAutoNotePaperInfo daily;
        daily.AutoKind = 0;
        daily.NotePaperID = QStringLiteral("a1");
        data.autos = {{paper("a1", "每天读书", at(2025, 1, 1)), daily}};
        ItemEditors editors;
        // The editors read editorAnswer when they are called, so a test can change it at any time.
        // False acts as a cancelled dialog.
        editors.await = [this](TAwait &, QWidget *) { return editorAnswer; };
        editors.task = [this](TTask &, QWidget *) { return editorAnswer; };
        editors.calendar = [this](TCalendar &, QWidget *) { return editorAnswer; };
        editors.notandum = [this](TNotandum &, QWidget *) { return editorAnswer; };
        editors.notePaper = [this](TNotePaper &p, QWidget *) {
            // Notes how many rows the grid has while the editor is open, which shows whether a new
            // row was added too early. It is -1 while there is no view.
            rowsWhileEditing = view ? view->tvNotePaper()->model()->recordCount() : -1;
            p.Title = QStringLiteral("改过的");
            p.LinkmanName = QStringLiteral("王五");
            return editorAnswer;
        };
        editors.autoNotePaper = [this](TNotePaper &p, TAutoNotePaperInfo &info, QWidget *) {
            p.Title = QStringLiteral("改过的");
            // The rule kind the user would pick; a test sets nextKind before it opens the editor.
            info.AutoKind = quint8(nextKind);
            return editorAnswer;
        };
        // Returns the editors installed before, which TearDown puts back.
        m_previousEditors = SetItemEditors(editors);
        view = TFmMDIChildBase::Create<TFmHome>(data);
        // The hooks answer yes at once, so that no question box waits for a click during a delete.
        view->tvNotePaper()->setQuestionHook([](QWidget *, const QString &, const QString &) { return true; });
        view->tvAutoNotePaper()->setQuestionHook([](QWidget *, const QString &, const QString &) { return true; });
        view->setKnowledgePicker([this](QString &parentId, QWidget *) {
            // The parent is filled in even for a cancelled pick; only the return value says
            // whether a place was chosen.
            parentId = QStringLiteral("P9");
            return pickKnowledge;
        });
        view->resize(1000, 700);
        view->show();
        view->LoadNotePapers();
        view->LoadAutoNotePapers();
        // Cleared last, so that each test sees only the entries it causes itself.
        data.log.clear();
    }
    void TearDown() override
    {
        // The view goes first, while the store and the editors it works with are still installed.
        delete view.data();
        SetItemEditors(m_previousEditors);
        LumaroApplication::setDataInterface(m_previousData);
        Clock::reset();
        ConsoleTest::TearDown();
    }

    // Finds the record number by note paper id, or -1 when the grid has no such row. Numbers can
    // shift when rows are added or removed, so tests look them up again after a change.
    int recordOf(const QString &id) const
    {
        const GridModel *model = view->tvNotePaper()->model();
        for (int r = 0; r < model->recordCount(); ++r) {
            if (view->notePaperIdOf(view->tvNotePaper(), r) == id)
                return r;
        }
        return -1;
    }
    void focus(const QString &id) { view->tvNotePaper()->setFocusedRecord(recordOf(id)); }
    // The captions of the top-level groups of a grid, top to bottom.
    static QStringList groupValues(const DataGrid *grid)
    {
        const GridModel *model = grid->model();
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->groupValueText(model->rowOf(model->index(row, 0)).group);
        return values;
    }

    NotePaperStore data;
    QPointer<TFmHome> view;
    bool editorAnswer = true;
    bool pickKnowledge = true;
    int nextKind = 0;
    int rowsWhileEditing = -1;
    IDataInterface *m_previousData = nullptr;
    ItemEditors m_previousEditors;
    RecordingViewHost host;
    ScriptedMessageService messages;
};

} // namespace

TEST(CollectBasketRulesTest, CollectGroupOfADateAtAFixedNow)
{
    using R = CollectBasketRules;
    struct Case
    {
        QDateTime now;
        TDateTime date;
        R::CollectGroup group;
    };
    const QDateTime wednesday = when(2025, 6, 18, 15, 0);
    // The year decides first, then the month, then the week, then the day. That is why 30 June
    // seen from 1 July counts as this year although both lie in one week, and 31 December 2024 as
    // a year ago although it is less than six months back. The hour plays no part: 23:59 is still
    // today at 15:00.
    const Case cases[] = {
        {wednesday, at(2025, 6, 18), R::Today},
        {wednesday, at(2025, 6, 18, 23, 59), R::Today},
        {wednesday, at(2025, 6, 17, 10), R::ThisWeek},
        {wednesday, at(2025, 6, 16), R::ThisWeek},    // Monday of the same week
        {wednesday, at(2025, 6, 19), R::ThisWeek},    // tomorrow, same week
        {wednesday, at(2025, 6, 15), R::ThisMonth},   // Sunday before: the week before
        {wednesday, at(2025, 6, 1), R::ThisMonth},
        {wednesday, at(2025, 5, 31), R::ThisYear},
        {wednesday, at(2025, 1, 1), R::ThisYear},
        {wednesday, at(2024, 12, 31), R::YearAgo},
        {wednesday, at(2024, 6, 18), R::YearAgo},     // same month and day, other year
        {wednesday, at(2026, 6, 18), R::YearAgo},     // a future year
        {when(2025, 7, 1, 9), at(2025, 6, 30), R::ThisYear}, // same week, other month
        {when(2025, 3, 5, 9), at(2025, 1, 1), R::ThisYear},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(R::collectGroupOf(c.date, c.now), c.group)
            << DateTimeUtils::toQDateTime(c.date).toString(Qt::ISODate).toStdString() << " at "
            << c.now.toString(Qt::ISODate).toStdString();
    }
    const QStringList texts = {R::collectGroupText(R::Today), R::collectGroupText(R::ThisWeek),
                               R::collectGroupText(R::ThisMonth), R::collectGroupText(R::ThisYear),
                               R::collectGroupText(R::YearAgo)};
    EXPECT_EQ(texts, (QStringList{"今天", "本周", "本月", "本年", "一年以前"}));
    // Kinds 4 and -1 lie just outside the valid range 0 to 3 on either side and give an empty
    // text.
    const QStringList kinds = {R::GetRuleKindText(0), R::GetRuleKindText(1), R::GetRuleKindText(2),
                               R::GetRuleKindText(3), R::GetRuleKindText(4), R::GetRuleKindText(-1)};
    EXPECT_EQ(kinds, (QStringList{"每天", "每周", "每月", "每年", "", ""}));
}

TEST(CollectBasketRulesTest, HotSpotsProcessOnlyAFocusedOneOffNotePaper)
{
    using R = CollectBasketRules;
    using S = R::Spot;
    using T = R::Target;
    struct Case
    {
        S spot;
        T target;
    };
    // Spot names and targets do not match one to one: Worklog and Img2 both lead to Task, while
    // the Task spot leads to Delegation.
    const Case cases[] = {
        {S::Await, T::Await},       {S::Worklog, T::Task},   {S::Img2, T::Task},
        {S::Task, T::Delegation},   {S::Calendar, T::Calendar}, {S::Notandum, T::Notandum},
        {S::Doc, T::Knowledge},
    };
    for (const Case &c : cases) {
        // The two flags say whether the page of one-off note papers is active and whether one is
        // focused. The target follows from the spot alone; the second part of the route, convert
        // instead of open, is true only when both flags are.
        EXPECT_EQ(R::routeOf(c.spot, true, true), (R::Route{c.target, true})) << int(c.spot);
        EXPECT_EQ(R::routeOf(c.spot, false, true), (R::Route{c.target, false})) << int(c.spot);
        EXPECT_EQ(R::routeOf(c.spot, true, false), (R::Route{c.target, false})) << int(c.spot);
    }
    for (const bool page : {true, false}) {
        // Project only opens, even with a note paper focused, while NotePaper and Picture lead
        // nowhere on either page.
        EXPECT_EQ(R::routeOf(S::Project, page, true), (R::Route{T::Project, false}));
        EXPECT_EQ(R::routeOf(S::NotePaper, page, true), (R::Route{T::None, false}));
        EXPECT_EQ(R::routeOf(S::Picture, page, true), (R::Route{T::None, false}));
    }
}

namespace {

// The views the basket asked the host to open, leaving out its record counts and the like.
QStringList openCalls(const RecordingViewHost &host)
{
    QStringList opens;
    for (const QString &call : host.calls)
        if (call.startsWith(QStringLiteral("open ")))
            opens << call;
    return opens;
}

} // namespace

TEST_F(CollectBasketTest, GroupsSortByAgeNewestFirstAndRowsShowTheirContacts)
{
    EXPECT_EQ(groupValues(view->tvNotePaper()), (QStringList{"今天", "本周", "本月", "本年", "一年以前"}));
    const GridModel *model = view->tvNotePaper()->model();
    // The line break becomes two spaces, and two more follow the last name, so the expected text
    // ends in blanks.
    EXPECT_EQ(model->previewText(GridRowRef::ofRecord(recordOf("n2"))), QStringLiteral("张三  李四  "));
    EXPECT_EQ(groupValues(view->tvAutoNotePaper()), QStringList{"每天"});
    // The group rows count their records.
    EXPECT_TRUE(model->groupRowText(model->rowOf(model->index(0, 0)).group).endsWith(QStringLiteral("记录:1")));
}

TEST_F(CollectBasketTest, EachTransferRemovesTheRowOnlyWhenTheItemWasStored)
{
    struct Transfer
    {
        const char *name;
        void (TFmHome::*run)();
    };
    // Member function pointers let one loop put all five transfers through the same three
    // outcomes, fifteen runs in all.
    const Transfer transfers[] = {
        {"to-do", &TFmHome::TransferToAwait},         {"task", &TFmHome::TransferToTask},
        {"delegation", &TFmHome::TransferToDelegation}, {"calendar", &TFmHome::TransferToCalendar},
        {"memo", &TFmHome::TransferToNotandum},
    };
    enum Outcome { Cancel, Failure, Success };
    for (const Transfer &t : transfers) {
        for (const Outcome outcome : {Cancel, Failure, Success}) {
            SCOPED_TRACE(std::string(t.name) + " outcome " + std::to_string(outcome));
            // Brings n1 back after a successful run, since the store keeps converted note papers.
            view->LoadNotePapers();
            messages.clear();
            data.failing.clear();
            // Only Cancel stops at the editor. Failure gets past it and is then refused by the
            // store, so the two paths are tested apart.
            editorAnswer = outcome != Cancel;
            if (outcome == Failure)
                data.failing.insert(QStringLiteral("n1"));
            focus(QStringLiteral("n1"));
            (view->*t.run)();
            // The row may vanish only on success; after a cancel or a refusal the user must still
            // find the note paper.
            EXPECT_EQ(recordOf(QStringLiteral("n1")) >= 0, outcome != Success);
            if (outcome == Failure)
                EXPECT_EQ(messages.texts(), QStringList{"新增失败，下列信息供参考:无法处理 n1"});
            else
                EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        }
    }
    // The task transfers differ in the kind they ask for.
    data.log.clear();
    view->LoadNotePapers();
    focus(QStringLiteral("n2"));
    view->TransferToDelegation();
    EXPECT_TRUE(data.log.contains(QStringLiteral("delegated")));
    // Nothing focused: nothing happens.
    view->tvNotePaper()->clearSelection();
    // Selection and focus are cleared separately, so that neither can supply a note paper. The
    // empty log then proves that not even a transaction was begun.
    view->tvNotePaper()->setFocusedRow(GridRowRef());
    data.log.clear();
    view->TransferToAwait();
    EXPECT_TRUE(data.log.isEmpty()) << data.log.join('|').toStdString();
}

TEST_F(CollectBasketTest, TransferToKnowledgeAsksBeforeOpeningTheNewDocument)
{
    struct Case
    {
        const char *name;
        bool pick;
        bool fail;
        QMessageBox::StandardButton answer;
        bool rowGone;
        QStringList boxes;
        QStringList hostCalls;
    };
    // Whether the row goes depends on the store alone. Answering No to the question declines only
    // the opening, so the row is gone in both stored cases, while a cancelled picker shows no box
    // at all.
    const Case cases[] = {
        {"cancelled picker", false, false, QMessageBox::No, false, {}, {}},
        {"failure", true, true, QMessageBox::No, false, {"保存失败，下列信息供参看:无法处理 n1"}, {}},
        {"stored, not opened", true, false, QMessageBox::No, true, {"是否打开新建的知识"}, {}},
        {"stored and opened", true, false, QMessageBox::Yes, true, {"是否打开新建的知识"}, {"open knowledge K1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->LoadNotePapers();
        messages.clear();
        host.calls.clear();
        data.failing.clear();
        if (c.fail)
            data.failing.insert(QStringLiteral("n1"));
        pickKnowledge = c.pick;
        // The answer is set before the transfer runs, because the box is asked and answered inside
        // that call.
        messages.answer(c.answer);
        focus(QStringLiteral("n1"));
        view->TransferToKnowledge();
        EXPECT_EQ(recordOf(QStringLiteral("n1")) < 0, c.rowGone);
        EXPECT_EQ(messages.texts(), c.boxes);
        EXPECT_EQ(openCalls(host), c.hostCalls);
    }
}

TEST_F(CollectBasketTest, HotSpotsConvertOrOpenByPageAndFocus)
{
    focus(QStringLiteral("n1"));
    view->pgcNotepaper()->setCurrentIndex(1);
    view->SpotClicked(CollectBasketRules::Spot::Await);
    // On the page of recurring note papers the spot opens the to-do view although n1 is focused in
    // the other grid, and n1 keeps its row.
    EXPECT_EQ(openCalls(host), QStringList{"open await"});
    EXPECT_GE(recordOf(QStringLiteral("n1")), 0);

    host.calls.clear();
    view->pgcNotepaper()->setCurrentIndex(0);
    focus(QStringLiteral("n1"));
    view->SpotClicked(CollectBasketRules::Spot::Project);
    EXPECT_EQ(openCalls(host), QStringList{"open project"});
    view->SpotClicked(CollectBasketRules::Spot::Calendar);
    // The host calls are unchanged because this click converted n1 instead of opening the
    // calendar; the missing row below confirms it.
    EXPECT_EQ(openCalls(host), QStringList{"open project"});
    EXPECT_LT(recordOf(QStringLiteral("n1")), 0);

    // The picture's own spots lead where their captions say.
    WorkflowPicture *picture = view->picture();
    // Gives the picture its preferred size, so that the spot rectangles do not depend on the
    // layout of the window.
    picture->resize(picture->sizeHint());
    for (const CollectBasketRules::Spot spot : WorkflowPicture::clickableSpots()) {
        const QRect rect = picture->spotRect(spot);
        ASSERT_FALSE(rect.isEmpty()) << WorkflowPicture::captionOf(spot).toStdString();
        EXPECT_EQ(picture->spotAt(rect.center()), spot) << WorkflowPicture::captionOf(spot).toStdString();
    }
    // The corner belongs to none of the clickable spots, so it counts as the plain picture, which
    // has no target.
    EXPECT_EQ(picture->spotAt(QPoint(0, 0)), CollectBasketRules::Spot::Picture);
}

TEST_F(CollectBasketTest, NewEditAndDeleteKeepTheGridInStepWithWhatIsStored)
{
    // A new note paper's row shows once it is committed; a failed save shows none.
    const int before = view->tvNotePaper()->model()->recordCount();
    TNotePaper created;
    EXPECT_TRUE(view->NewNotePaper(created));
    // The grid had not grown while the editor was open, so the row is added only afterwards.
    EXPECT_EQ(rowsWhileEditing, before);
    EXPECT_EQ(view->tvNotePaper()->model()->recordCount(), before + 1);
    EXPECT_GE(recordOf(created.NotePaperID), 0);
    EXPECT_EQ(data.log.last(), QStringLiteral("commit"));
    // The first call used up new1, so new2 is the id the next new note paper will get. The editor
    // accepts it and the save is refused.
    data.failing.insert(QStringLiteral("new2"));
    TNotePaper refused;
    EXPECT_FALSE(view->NewNotePaper(refused));
    EXPECT_EQ(view->tvNotePaper()->model()->recordCount(), before + 1);
    EXPECT_EQ(data.log.last(), QStringLiteral("rollback"));

    // Editing rewrites title and contacts; the collection group stays.
    focus(QStringLiteral("n4"));
    view->EditNotePaper();
    const GridModel *model = view->tvNotePaper()->model();
    // Looked up again after the edit instead of reusing an earlier record number.
    const int n4 = recordOf(QStringLiteral("n4"));
    EXPECT_EQ(model->value(n4, "ColTitle").toString(), QStringLiteral("改过的"));
    EXPECT_EQ(model->previewText(GridRowRef::ofRecord(n4)), QStringLiteral("王五  "));

    // A failed delete keeps its row; the others go, each in its own transaction.
    messages.clear();
    data.log.clear();
    // Replaces the whole set, so new2 is no longer refused and n3 is the only id that fails.
    data.failing = {QStringLiteral("n3")};
    view->tvNotePaper()->selectRows({GridRowRef::ofRecord(recordOf("n2")), GridRowRef::ofRecord(recordOf("n3")),
                                     GridRowRef::ofRecord(recordOf("n5"))});
    view->DeleteSelected();
    EXPECT_LT(recordOf(QStringLiteral("n2")), 0);
    EXPECT_GE(recordOf(QStringLiteral("n3")), 0);
    EXPECT_LT(recordOf(QStringLiteral("n5")), 0);
    // Three note papers give three transactions: n2 and n5 are committed and n3 is rolled back, so
    // one refusal does not undo the others.
    EXPECT_EQ(data.log.count(QStringLiteral("begin")), 3);
    EXPECT_EQ(data.log.count(QStringLiteral("commit")), 2);
    EXPECT_EQ(data.log.count(QStringLiteral("rollback")), 1);
    // The text ends at the colon because DeleteNotePaper hands back no reason.
    EXPECT_EQ(messages.texts(), QStringList{"删除失败，下列信息供参考:"});
    EXPECT_GE(data.indexOf(QStringLiteral("n3")), 0);
}

TEST_F(CollectBasketTest, RecurringNotePapersMoveGroupWhenTheirRuleKindChanges)
{
    // Page 1 holds the recurring note papers, so EditSelected and NewItem below act on that grid.
    view->pgcNotepaper()->setCurrentIndex(1);
    view->tvAutoNotePaper()->setFocusedRecord(0);
    nextKind = 1;
    view->EditSelected();
    // The only record went from kind 0 to kind 1, so its old group disappears along with the move.
    EXPECT_EQ(groupValues(view->tvAutoNotePaper()), QStringList{"每周"});
    EXPECT_EQ(data.autos.first().second.AutoKind, 1);

    nextKind = 3;
    view->NewItem();
    // The edited weekly note paper and the new yearly one stand in separate groups.
    EXPECT_EQ(groupValues(view->tvAutoNotePaper()).size(), 2);
    EXPECT_EQ(view->tvAutoNotePaper()->model()->recordCount(), 2);

    // Refresh reloads the active page only.
    data.papers.clear();
    view->RefreshGrid();
    // The store is already empty, but the active page is still the recurring one, so the other
    // grid keeps the five rows loaded in SetUp.
    EXPECT_EQ(view->tvNotePaper()->model()->recordCount(), 5);
    view->pgcNotepaper()->setCurrentIndex(0);
    view->RefreshGrid();
    EXPECT_EQ(view->tvNotePaper()->model()->recordCount(), 0);
    // The refresh also reports the new count to the host, even when it is zero.
    EXPECT_EQ(host.statusText, IViewHost::recordCountText(0));
}
