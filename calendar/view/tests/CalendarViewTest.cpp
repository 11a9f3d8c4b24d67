/*
 * Drives the calendar view as a user would and checks three things against each other: what the
 * scheduler shows, what is stored, and which message boxes appeared. A test usually stores items
 * through the fixture, loads the view, acts through the scheduler or an editor, and then reads the
 * store back. Many repeat their checks after another LoadCalendar, because the rows left by an
 * action must agree with those built afresh from the store. Dialogs are answered by handlers that
 * have to be registered before the action that opens them.
 */
#include "CalendarFixture.h"
#include "HolidayPlacement.h"
#include "ItemEditors.h"
#include "PublicFunc.h"
#include "RecurrenceDialog.h"
#include "RecurrenceInfo.h"
#include "SchedulerControl.h"
#include "SchedulerEventModel.h"
#include "TFmCalendar.h"
#include "TFmcxCalendarEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace {

class CalendarViewTest : public CalendarFixture
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        view.reset(TFmMDIChildBase::Create<TFmCalendar>(dm));
        // The handler reads choice when it is called, not now, so a test can change the answer
        // after SetUp and no question appears on screen.
        view->setOccurrenceChoice([this](const QString &, QWidget *) { return choice; });
    }
    void TearDown() override
    {
        // The view was created on dm, so it goes before the base fixture takes its account down.
        view.reset();
        CalendarFixture::TearDown();
    }

    SchedulerControl &scheduler() { return *view->shuCalendar(); }
    SchedulerEventModel &model() { return *view->shuCalendar()->model(); }

    // What the scheduler shows on one day.
    QList<SchedulerEvent> shownOn(const QDate &day)
    {
        // eventsIn lays series out into their occurrences within the range, here one midnight to
        // the next, while events() holds a series as a single row.
        return model().eventsIn(day.startOfDay(), day.addDays(1).startOfDay());
    }
    QStringList captionsOn(const QDate &day)
    {
        QStringList captions;
        for (const SchedulerEvent &event : shownOn(day))
            captions << event.caption;
        return captions;
    }
    // Gives the first row with that caption. A missing row is recorded as a failure and a default
    // event returned, so the test runs on.
    SchedulerEvent rowNamed(const QString &caption)
    {
        for (const SchedulerEvent &event : model().events()) {
            if (event.caption == caption)
                return event;
        }
        ADD_FAILURE() << "no row " << caption.toStdString();
        return {};
    }
    QList<QDateTime> exceptionsOf(const QString &seriesId)
    {
        // Parsed from the stored record rather than from the model, so it shows which exceptions
        // really reached the account.
        return RecurrenceInfo::fromText(QString::fromUtf8(stored(seriesId).RecurrenceInfo)).exceptions();
    }
    // A weekly series on Mondays from 2024-06-03, 09:00 to 10:00.
    QString addWeekly(const QString &title)
    {
        return addItem(title, at(6, 3, 9), at(6, 3, 10), QString(), QStringLiteral("FREQ=WEEKLY;BYDAY=MO"));
    }

    std::unique_ptr<TFmCalendar> view;
    OccurrenceQuestion::Choice choice = OccurrenceQuestion::Choice::Occurrence;
};

// The second occurrence of addWeekly's series. Using a day other than the series' start tells an
// occurrence's date from the series' own.
const QDate kMonday(2024, 6, 10);

} // namespace

TEST_F(CalendarViewTest, LoadShowsTheProjectsItemsWithTheirSeriesAndSkipsInvalidDates)
{
    const QString work = addProject(QStringLiteral("工作"));
    const QString home = addProject(QStringLiteral("家务"));
    addItem(QStringLiteral("评审"), at(6, 4, 9), at(6, 4, 10), work);
    addItem(QStringLiteral("买菜"), at(6, 4, 18), at(6, 4, 19), home);
    // Has no end, so it must be missing from every count below.
    addItem(QStringLiteral("无完成时间"), at(6, 4, 9), DateTimeUtils::kNoDate, work);
    addItem(QStringLiteral("全天培训"), at(6, 5), at(6, 6), work);
    addItem(QStringLiteral("周会"), at(6, 3, 9), at(6, 3, 10), work, QStringLiteral("FREQ=WEEKLY;BYDAY=MO"));
    addHoliday(QStringLiteral("建厂日"), 6, 5);

    // The project "工作" has three items that can be shown: the review, the training and the weekly
    // meeting. An empty project id also brings in the shopping item, which makes four.
    const struct
    {
        QString projectId;
        bool holidays;
        QStringList onTheFifth;
        int items;
    } cases[] = {
        {work, false, {"全天培训"}, 3},
        {QString(), false, {"全天培训"}, 4},
        {work, true, {"全天培训", "建厂日"}, 3},
    };
    for (const auto &c : cases) {
        view->chkShowFeast()->setChecked(c.holidays);
        view->LoadCalendar(c.projectId);
        int items = 0;
        for (const SchedulerEvent &event : model().events())
            items += Holidays::IsHoliday(event) ? 0 : 1;
        EXPECT_EQ(items, c.items);
        QStringList onTheFifth = captionsOn(QDate(2024, 6, 5));
        // This solar term falls on 5 June 2024 and comes with the computed holidays, not from the
        // account, so it is removed before comparing with the stored ones.
        onTheFifth.removeIf([](const QString &caption) { return caption == QStringLiteral("芒种"); });
        onTheFifth.sort();
        EXPECT_EQ(onTheFifth, c.onTheFifth);
        EXPECT_TRUE(rowNamed(QStringLiteral("全天培训")).allDay);
        EXPECT_EQ(captionsOn(kMonday), QStringList{QStringLiteral("周会")});
    }
    EXPECT_TRUE(boxes.requests().isEmpty());
}

TEST_F(CalendarViewTest, ASeriesWhoseRuleCannotBeReadStandsOnceAndIsToldOnceARun)
{
    addItem(QStringLiteral("评审"), at(6, 4, 9), at(6, 4, 10));
    addWeekly(QStringLiteral("周会"));
    // Every second, and every minute of a 30 February: stored by something
    // other than the suite, they would hold the calendar for minutes.
    const QString everySecond =
        addItem(QStringLiteral("每秒"), at(6, 4, 8), at(6, 4, 8, 30), QString(), QStringLiteral("FREQ=SECONDLY"));
    const QString never = addItem(QStringLiteral("二月三十日"), at(6, 5, 8), at(6, 5, 9), QString(),
                                  QStringLiteral("FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30"));

    // Both unreadable rules must be skipped quickly and leave one entry at the item's own begin.
    // The readable weekly series in the same load has to go on repeating.
    view->LoadCalendar(QString());
    EXPECT_EQ(captionsOn(QDate(2024, 6, 4)), (QStringList{"每秒", "评审"}));
    EXPECT_EQ(captionsOn(QDate(2024, 6, 5)), QStringList{"二月三十日"});
    // The day after both items is empty, so neither rule was laid out any further.
    EXPECT_TRUE(captionsOn(QDate(2024, 6, 6)).isEmpty());
    EXPECT_EQ(captionsOn(kMonday), QStringList{"周会"});
    // June: the item, the four Mondays of the weekly series and the two once each.
    view->SetViewType(4);
    EXPECT_EQ(model().eventsIn(QDate(2024, 6, 1).startOfDay(), QDate(2024, 7, 1).startOfDay()).size(), 7);
    const QString told = QStringLiteral("以下日程的重复规则无法识别，只在开始时间显示一次:\n"
                                        "每秒 (2024-06-04 08:00)\n二月三十日 (2024-06-05 08:00)");
    // Both items are named in a single box, not in one box apiece.
    EXPECT_EQ(boxes.texts(), QStringList{told});

    // Loading again, or in another calendar view of the same run, tells nothing new.
    view->RefreshCalendar();
    view->LoadCalendar(QString());
    // A second view has no state of its own from the first load, so the list of items already told
    // must outlive a single view.
    std::unique_ptr<TFmCalendar> again(TFmMDIChildBase::Create<TFmCalendar>(dm));
    again->LoadCalendar(QString());
    EXPECT_EQ(boxes.texts(), QStringList{told});

    // Nothing stored changed.
    EXPECT_EQ(stored(everySecond).RecurrenceInfo, QByteArray("RRULE:FREQ=SECONDLY"));
    EXPECT_EQ(stored(never).RecurrenceInfo, QByteArray("RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30"));
    // The item is shown once but stays a series in the store: loading must not rewrite a rule it
    // cannot read.
    EXPECT_EQ(stored(never).EventType, int(SchedulerEventType::Pattern));
}

TEST_F(CalendarViewTest, SchedulerChangesReachOnlyTheSchedulersFieldsOfTheItem)
{
    const QString id = addItem(QStringLiteral("评审"), at(6, 4, 9), at(6, 4, 10));
    view->LoadCalendar(QString());

    // A move is posted by the scheduler itself, so the new times must be in the store without a
    // separate save.
    ASSERT_TRUE(scheduler().moveEvent(rowNamed(QStringLiteral("评审")), QDateTime(QDate(2024, 6, 6), QTime(14, 0)),
                                      QDateTime(QDate(2024, 6, 6), QTime(15, 30))));
    EXPECT_DOUBLE_EQ(stored(id).BeginDT, at(6, 6, 14));
    EXPECT_DOUBLE_EQ(stored(id).EndDT, at(6, 6, 15, 30));

    // The row is fetched again after the move. A copy taken earlier would still hold 4 June 09:00
    // and post the old times back.
    SchedulerEvent changed = rowNamed(QStringLiteral("评审"));
    changed.caption = QStringLiteral("方案评审");
    changed.location = QStringLiteral("外出");
    changed.state = ItemStatus::kComplete;
    ASSERT_TRUE(model().post(changed));
    EXPECT_EQ(stored(id).Title, QStringLiteral("方案评审"));
    // Location and state were changed on the event too, but they belong to the editor, so the
    // stored values have to stay as addItem set them.
    EXPECT_EQ(stored(id).Environment, QStringLiteral("办公室"));
    EXPECT_EQ(stored(id).Status, ItemStatus::kInProgress);
    EXPECT_EQ(storedTitles(), QStringList{QStringLiteral("方案评审")}) << "no second item";
    EXPECT_TRUE(boxes.requests().isEmpty());
}

TEST_F(CalendarViewTest, GoingToAnotherYearPlacesThatYearsHolidaysOnce)
{
    addHoliday(QStringLiteral("建厂日"), 6, 5);
    view->chkShowFeast()->setChecked(true);
    view->LoadCalendar(QString());
    // Placing the holidays of a new year lays the scheduler out again, which
    // asks once more whether the shown days need holidays: they are placed.
    for (const int year : {2025, 2023}) {
        // Goes forward and then back past the starting year, so years on both sides of the loaded
        // one are covered.
        scheduler().goToDate(QDate(year, 6, 5));
        // The count is compared with 1 rather than tested for presence, so a holiday placed twice
        // fails as well.
        EXPECT_EQ(captionsOn(QDate(year, 6, 5)).count(QStringLiteral("建厂日")), 1) << year;
    }
}

TEST_F(CalendarViewTest, HolidaysAreRenamedButNeverMoved)
{
    const QString feast = addHoliday(QStringLiteral("建厂日"), 6, 5);
    view->chkShowFeast()->setChecked(true);
    view->LoadCalendar(QString());
    // Taken before any change, so that the count at the end reveals a holiday record added by
    // mistake.
    TDynFeastDay before;
    dm.GetFeastDays(before);

    SchedulerEvent row = rowNamed(QStringLiteral("建厂日"));
    // The move must be refused as a whole: false comes back and the row keeps its start.
    EXPECT_FALSE(scheduler().moveEvent(row, row.start.addDays(2), row.finish.addDays(2)));
    EXPECT_EQ(rowNamed(QStringLiteral("建厂日")).start, row.start) << "the day stays";

    row.caption = QStringLiteral("公司成立日");
    // The caption is the single change, so the post is accepted and reaches the name of the stored
    // holiday, while month and day stay at 6 and 5.
    ASSERT_TRUE(model().post(row));
    TFeastDay holiday;
    dm.GetFeastDay(holiday, feast);
    EXPECT_EQ(holiday.Name, QStringLiteral("公司成立日"));
    EXPECT_EQ(holiday.Month, 6);
    EXPECT_EQ(holiday.Day, 5);

    // Father's Day is computed: renaming it stores nothing.
    SchedulerEvent computed = rowNamed(QStringLiteral("父亲节"));
    computed.caption = QStringLiteral("爸爸节");
    // The post succeeds although there is no record to rename. It must not fall through to
    // creating a holiday or a calendar item.
    EXPECT_TRUE(model().post(computed));
    TDynFeastDay after;
    dm.GetFeastDays(after);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(storedTitles().isEmpty());
}

TEST_F(CalendarViewTest, AMovedOccurrenceBecomesAnItemOfItsOwnAndLeavesTheSeries)
{
    const QString series = addWeekly(QStringLiteral("周会"));
    view->LoadCalendar(QString());
    // Copied before the move, as the occurrence exists only as laid out from the series and has no
    // row of its own to fetch later.
    const QList<SchedulerEvent> shown = shownOn(kMonday);
    ASSERT_EQ(shown.size(), 1);

    ASSERT_TRUE(scheduler().moveEvent(shown.first(), QDateTime(kMonday.addDays(1), QTime(15, 0)),
                                      QDateTime(kMonday.addDays(1), QTime(16, 0))));
    // Two items now carry the title: the series, and the split-off one at its new time. The series
    // gains one exception, which keeps 10 June from appearing again.
    EXPECT_EQ(storedTitles(), (QStringList{QStringLiteral("周会"), QStringLiteral("周会")}));
    EXPECT_EQ(exceptionsOf(series).size(), 1);

    view->LoadCalendar(QString());
    EXPECT_TRUE(shownOn(kMonday).isEmpty());
    const QList<SchedulerEvent> moved = shownOn(kMonday.addDays(1));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.first().type, SchedulerEventType::None);
    // The new item needs an id of its own. Under the series' id, the post would have overwritten
    // the series.
    EXPECT_NE(moved.first().id, series);
    const TCalendar item = stored(moved.first().id);
    EXPECT_DOUBLE_EQ(item.BeginDT, DateTimeUtils::encodeDateTime(2024, 6, 11, 15, 0));
    // No rule may be copied along, or the moved meeting would start a second series from 11 June.
    EXPECT_TRUE(item.RecurrenceInfo.isEmpty());
    EXPECT_EQ(item.EventType, 0);
    EXPECT_EQ(captionsOn(kMonday.addDays(7)), QStringList{QStringLiteral("周会")}) << "the series goes on";
}

TEST_F(CalendarViewTest, SavingOneOpenedOccurrenceStoresANewItemAndExcludesItsDay)
{
    const QString series = addWeekly(QStringLiteral("周会"));
    view->LoadCalendar(QString());
    const QList<SchedulerEvent> shown = shownOn(kMonday);
    ASSERT_EQ(shown.size(), 1);

    choice = OccurrenceQuestion::Choice::Occurrence;
    // Registered before openEvent, since the editor is modal and openEvent does not return until
    // the dialog has been closed.
    whenShown<TFmcxCalendarEdit>([](TFmcxCalendarEdit &dialog) {
        // An occurrence cannot be given a rule of its own, so LoadEvent hides the button.
        EXPECT_TRUE(dialog.btnRecurrence()->isHidden());
        EXPECT_EQ(dialog.edtTitle()->text(), QStringLiteral("周会"));
        dialog.edtTitle()->setText(QStringLiteral("周会(延长)"));
        dialog.edtCompleteTime()->setTime(DateTimeUtils::encodeTime(11, 0));
        dialog.btnOk()->click();
    });
    ASSERT_TRUE(scheduler().openEvent(shown.first()));
    EXPECT_EQ(storedTitles(), (QStringList{QStringLiteral("周会"), QStringLiteral("周会(延长)")}));
    EXPECT_EQ(exceptionsOf(series).size(), 1);
    // The editor began from a copy of the series' fields under a new id, so the changed title must
    // not have come back to the series.
    EXPECT_EQ(stored(series).Title, QStringLiteral("周会")) << "the series keeps its own fields";

    // As shown now and after the next load: the new item alone on that Monday.
    for (int pass = 0; pass < 2; ++pass) {
        const QList<SchedulerEvent> monday = shownOn(kMonday);
        ASSERT_EQ(monday.size(), 1) << pass;
        EXPECT_EQ(monday.first().caption, QStringLiteral("周会(延长)")) << pass;
        EXPECT_EQ(monday.first().type, SchedulerEventType::None) << pass;
        EXPECT_TRUE(monday.first().parentId.isEmpty()) << pass;
        EXPECT_EQ(stored(monday.first().id).Title, QStringLiteral("周会(延长)")) << pass;
        EXPECT_DOUBLE_EQ(stored(monday.first().id).EndDT, DateTimeUtils::encodeDateTime(2024, 6, 10, 11, 0)) << pass;
        view->LoadCalendar(QString());
    }
    EXPECT_EQ(captionsOn(kMonday.addDays(7)), QStringList{QStringLiteral("周会")});
}

TEST_F(CalendarViewTest, EditingTheSeriesFromAnOccurrenceSplitsNothingOff)
{
    const QString series = addWeekly(QStringLiteral("周会"));
    view->LoadCalendar(QString());
    // With this answer the editor gets the series itself, although 10 June was the occurrence that
    // was opened.
    choice = OccurrenceQuestion::Choice::Series;
    whenShown<TFmcxCalendarEdit>([](TFmcxCalendarEdit &dialog) {
        EXPECT_FALSE(dialog.btnRecurrence()->isHidden());
        dialog.edtTitle()->setText(QStringLiteral("部门周会"));
        dialog.btnOk()->click();
    });
    scheduler().openEvent(shownOn(kMonday).first());
    EXPECT_EQ(storedTitles(), QStringList{QStringLiteral("部门周会")});
    // No exception and no second item: the new title has to show on every checked Monday instead.
    EXPECT_TRUE(exceptionsOf(series).isEmpty());
    EXPECT_EQ(captionsOn(kMonday), QStringList{QStringLiteral("部门周会")});
    EXPECT_EQ(captionsOn(kMonday.addDays(7)), QStringList{QStringLiteral("部门周会")});
}

TEST_F(CalendarViewTest, RemovingTheRecurrenceMakesTheSeriesASingleItemAgain)
{
    const QString series = addWeekly(QStringLiteral("周会"));
    view->LoadCalendar(QString());
    // One occurrence already moved off the series: it stays an item of its own.
    ASSERT_TRUE(scheduler().moveEvent(shownOn(kMonday.addDays(7)).first(),
                                      QDateTime(kMonday.addDays(8), QTime(15, 0)),
                                      QDateTime(kMonday.addDays(8), QTime(16, 0))));
    // The exception must exist beforehand, otherwise the test could not show that it disappears
    // together with the rule.
    ASSERT_EQ(exceptionsOf(series).size(), 1);

    choice = OccurrenceQuestion::Choice::Series;
    bool removable = false;
    whenShown<TFmcxCalendarEdit>([&removable](TFmcxCalendarEdit &dialog) {
        // The inner handler is registered while the editor is open, because the recurrence dialog
        // appears only when the button is clicked below. The result goes out through removable and
        // is checked once both dialogs are closed.
        whenShown<RecurrenceDialog>([&removable](RecurrenceDialog &recurrence) {
            removable = recurrence.btnRemoveRecurrence()->isEnabled();
            recurrence.btnRemoveRecurrence()->click();
        });
        dialog.btnRecurrence()->click();
        dialog.btnOk()->click();
    });
    scheduler().openEvent(shownOn(kMonday).first());
    EXPECT_TRUE(removable);

    const TCalendar item = stored(series);
    EXPECT_EQ(item.EventType, int(SchedulerEventType::None));
    EXPECT_TRUE(item.RecurrenceInfo.isEmpty());
    // The series was opened from 10 June, yet the single item goes back to the series' first day.
    // Taking the opened day would have moved it by a week.
    EXPECT_DOUBLE_EQ(item.BeginDT, at(6, 3, 9)) << "the series' first occurrence";
    // Checked on four dates: 3 June keeps the item, 10 and 24 June are empty, and 18 June keeps
    // the meeting moved there earlier. The second pass repeats this after a reload.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(captionsOn(QDate(2024, 6, 3)), QStringList{QStringLiteral("周会")}) << pass;
        EXPECT_TRUE(shownOn(kMonday).isEmpty()) << pass;
        EXPECT_EQ(captionsOn(kMonday.addDays(8)), QStringList{QStringLiteral("周会")}) << pass << " the moved one";
        EXPECT_TRUE(shownOn(kMonday.addDays(14)).isEmpty()) << pass;
        view->LoadCalendar(QString());
    }
    EXPECT_EQ(storedTitles(), (QStringList{QStringLiteral("周会"), QStringLiteral("周会")}));

    // A single event has no recurrence to remove; setting one makes it a series.
    const QString single = addItem(QStringLiteral("评审"), at(6, 4, 9), at(6, 4, 10));
    view->LoadCalendar(QString());
    whenShown<TFmcxCalendarEdit>([&removable](TFmcxCalendarEdit &dialog) {
        whenShown<RecurrenceDialog>([&removable](RecurrenceDialog &recurrence) {
            removable = recurrence.btnRemoveRecurrence()->isEnabled();
            // Accepting the default pattern untouched already counts as setting a rule. The item
            // of 4 June must then show again on 11 June.
            recurrence.accept();
        });
        dialog.btnRecurrence()->click();
        dialog.btnOk()->click();
    });
    scheduler().openEvent(rowNamed(QStringLiteral("评审")));
    EXPECT_FALSE(removable);
    EXPECT_EQ(stored(single).EventType, int(SchedulerEventType::Pattern));
    EXPECT_EQ(captionsOn(QDate(2024, 6, 11)), QStringList{QStringLiteral("评审")});
}

// Runs a confirmed task, a confirmed delegation and a cancelled conversion. The first two must
// store a task and take 10 June out of the series; the cancelled one must leave everything as it
// was.
TEST_F(CalendarViewTest, ConvertingOneOccurrenceMakesATaskOfItAndKeepsTheSeries)
{
    const struct
    {
        bool delegation;
        bool confirmed;
    } cases[] = {{false, true}, {true, true}, {false, false}};
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(round);
        // A title of its own for each round keeps the items left by earlier rounds out of the
        // checks.
        const QString title = QStringLiteral("周会") + QString::number(++round);
        const QString series = addWeekly(title);
        TCalendar withText = stored(series);
        // The text belongs to the series' record and is not part of the scheduler event, so
        // finding it in the task later proves that the conversion read the stored item.
        withText.Content = QStringLiteral("讨论本周进度");
        withText.FormatContent = richTextFile(withText.Content);
        QString error;
        ASSERT_TRUE(dm.SaveCalendar(withText, error));
        view->LoadCalendar(QString());

        TTask edited;
        ItemEditors editors;
        // Replaces the task editor: it keeps what it was shown and gives the case's answer, so no
        // dialog opens.
        editors.task = [&](TTask &task, QWidget *) {
            edited = task;
            return c.confirmed;
        };
        const ItemEditors previous = SetItemEditors(editors);
        QList<SchedulerEvent> occurrence;
        for (const SchedulerEvent &event : shownOn(kMonday)) {
            if (event.caption == title)
                occurrence << event;
        }
        ASSERT_EQ(occurrence.size(), 1);
        scheduler().setSelectedEvents(occurrence);
        view->ConvertSelected(c.delegation);
        // The previous editors are put back before the assertions, since a failing ASSERT leaves
        // the test at once and would leave the replacement installed.
        SetItemEditors(previous);

        EXPECT_EQ(edited.Title, title) << "the editor saw the occurrence";
        // The task takes the day of the occurrence, 10 June, and not 3 June, where the series'
        // record begins.
        EXPECT_DOUBLE_EQ(edited.BeginDT, at(6, 10, 9));
        EXPECT_DOUBLE_EQ(edited.EndDT, at(6, 10, 10));
        TTask task;
        dm.GetTask(task, edited.TaskID);
        // After a cancelled conversion the lookup finds nothing and the id stays empty.
        EXPECT_EQ(task.TaskID.isEmpty(), !c.confirmed);
        if (c.confirmed) {
            EXPECT_EQ(task.IsConsign, c.delegation);
            EXPECT_EQ(task.Title, title);
            EXPECT_EQ(task.Content, QStringLiteral("讨论本周进度"));
            EXPECT_DOUBLE_EQ(task.BeginDT, at(6, 10, 9));
        }
        // The series stays with its text; only a converted day leaves it.
        EXPECT_EQ(stored(series).Title, title);
        EXPECT_EQ(stored(series).Content, QStringLiteral("讨论本周进度"));
        EXPECT_EQ(stored(series).EventType, int(SchedulerEventType::Pattern));
        EXPECT_EQ(exceptionsOf(series).size(), c.confirmed ? 1 : 0);
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(captionsOn(kMonday).contains(title), !c.confirmed) << pass;
            EXPECT_TRUE(captionsOn(kMonday.addDays(7)).contains(title)) << pass;
            view->LoadCalendar(QString());
        }
        // The title is left on the series alone. An item made for the occurrence on the way to the
        // task must not remain in the calendar, nor turn up in the recycle bin.
        EXPECT_EQ(storedTitles().count(title), 1) << "no item is left behind for the occurrence";
        TDynCalendar recycled;
        dm.GetRecycledCalendars(recycled);
        EXPECT_TRUE(recycled.isEmpty());
    }
    EXPECT_TRUE(boxes.requests().isEmpty());
}

TEST_F(CalendarViewTest, ConvertingASingleItemTakesItOutOfTheCalendar)
{
    const QString id = addItem(QStringLiteral("评审"), at(6, 4, 9), at(6, 4, 10));
    view->LoadCalendar(QString());
    ItemEditors editors;
    // Confirms the task unchanged, so its title has to come from the calendar item.
    editors.task = [](TTask &, QWidget *) { return true; };
    const ItemEditors previous = SetItemEditors(editors);
    scheduler().setSelectedEvents({rowNamed(QStringLiteral("评审"))});
    view->ConvertSelected(false);
    SetItemEditors(previous);
    // Checked without a new load: the row must leave the model together with the stored item.
    EXPECT_EQ(model().find(id), nullptr);
    EXPECT_TRUE(storedTitles().isEmpty());
    TDynTask tasks;
    dm.GetTasks(tasks, QString(), false, 0, 0, false, true);
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks.first().Title, QStringLiteral("评审"));
}

// Deletes a single item, one occurrence and a holiday in one go, answering the question with yes
// and then with no. The answer decides about the holiday alone; the item and the occurrence go in
// both rounds.
TEST_F(CalendarViewTest, DeletingItemsOccurrencesAndHolidays)
{
    const struct
    {
        QMessageBox::StandardButton answer;
        bool holidayGone;
    } cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}};
    int round = 0;
    for (const auto &c : cases) {
        const QString suffix = QString::number(++round);
        const QString item = addItem(QStringLiteral("评审") + suffix, at(6, 4, 9), at(6, 4, 10));
        const QString series = addWeekly(QStringLiteral("周会") + suffix);
        const QString feast = addHoliday(QStringLiteral("建厂日") + suffix, 6, 5);
        view->chkShowFeast()->setChecked(true);
        view->LoadCalendar(QString());
        // Empties the list of boxes from the previous round, so the count of one below belongs to
        // this deletion.
        boxes.clear();
        boxes.answer(c.answer);

        QList<SchedulerEvent> occurrence;
        for (const SchedulerEvent &event : shownOn(kMonday)) {
            if (event.caption == QStringLiteral("周会") + suffix)
                occurrence << event;
        }
        ASSERT_EQ(occurrence.size(), 1);
        scheduler().setSelectedEvents({rowNamed(QStringLiteral("评审") + suffix), occurrence.first(),
                                       rowNamed(QStringLiteral("建厂日") + suffix)});
        view->DeleteSelected();

        EXPECT_EQ(boxes.requests().size(), 1) << "the holiday alone is asked for";
        TDynCalendar recycled;
        dm.GetRecycledCalendars(recycled);
        // A deleted item moves to the recycle bin. The bin still holds the first round's item in
        // the second, hence the search by id rather than a count.
        EXPECT_TRUE(std::any_of(recycled.begin(), recycled.end(),
                                [&](const TCalendar &c) { return c.CalendarID == item; }))
            << "in the recycle bin";
        EXPECT_EQ(model().find(item), nullptr);
        EXPECT_EQ(exceptionsOf(series).size(), 1) << "the occurrence leaves its series";
        EXPECT_EQ(dm.FeastDayExists(feast), !c.holidayGone);
        // The earlier checks saw the model and the account; the load shows that rows built anew
        // agree with them.
        view->LoadCalendar(QString());
        EXPECT_FALSE(captionsOn(kMonday).contains(QStringLiteral("周会") + suffix));
        EXPECT_TRUE(captionsOn(kMonday.addDays(7)).contains(QStringLiteral("周会") + suffix));
        EXPECT_EQ(captionsOn(QDate(2024, 6, 5)).contains(QStringLiteral("建厂日") + suffix), !c.holidayGone);
    }
}

TEST_F(CalendarViewTest, EventsTypedInPlaceGetItemsOfTheirOwnInTheProject)
{
    const QString project = addProject(QStringLiteral("发布"));
    view->LoadCalendar(project);
    const SchedulerRange range{QDateTime(QDate(2024, 6, 5), QTime(9, 0)), QDateTime(QDate(2024, 6, 5), QTime(10, 0)),
                               false};
    // Both events use the same range, so they differ in the caption alone and a mix-up of their
    // ids would merge them into one item.
    ASSERT_TRUE(scheduler().addEvent(range, QStringLiteral("站会")));
    ASSERT_TRUE(scheduler().addEvent(range, QStringLiteral("复盘")));

    TDynCalendar items;
    // Reading by project also proves that the new items were filed under the project being shown.
    dm.GetCalendars(items, project, 0, 0, false, true, true);
    ASSERT_EQ(items.size(), 2);
    EXPECT_NE(items[0].CalendarID, items[1].CalendarID);
    for (const TCalendar &item : items) {
        EXPECT_FALSE(item.CalendarID.isEmpty());
        EXPECT_EQ(item.ProjectName, QStringLiteral("发布"));
        EXPECT_DOUBLE_EQ(item.BeginDT, at(6, 5, 9));
        // The row is looked up by the stored id, which shows that the model took over the id given
        // on saving.
        const SchedulerEvent *row = model().find(item.CalendarID);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->caption, item.Title);
    }
    EXPECT_EQ(model().events().size(), 2);
}

// The cancelled case runs first, so an item left behind by a transaction that was not rolled back
// would be found by the empty list of titles.
TEST_F(CalendarViewTest, TheEditorStoresANewEventInItsOwnTransaction)
{
    const struct
    {
        bool ok;
        QStringList titles;
    } cases[] = {{false, {}}, {true, {"立项会"}}};
    for (const auto &c : cases) {
        view->LoadCalendar(QString());
        // The selected range has no length, as when a point in time is chosen rather than a span.
        scheduler().setSelectedRange({QDateTime(QDate(2024, 6, 5), QTime(9, 0)),
                                      QDateTime(QDate(2024, 6, 5), QTime(9, 0)), false});
        whenShown<TFmcxCalendarEdit>([&c](TFmcxCalendarEdit &dialog) {
            dialog.edtTitle()->setText(QStringLiteral("立项会"));
            // The status values serve directly as indexes of the combo box.
            dialog.cbbStatus()->setCurrentIndex(ItemStatus::kInProgress);
            if (c.ok)
                dialog.btnOk()->click();
            else
                dialog.btnCancel()->click();
        });
        EXPECT_EQ(view->NewEvent(false), c.ok);
        EXPECT_EQ(storedTitles(), c.titles);
        // The scheduler posts after the editor has already stored the item, so a second row or a
        // second title here would mean it was added twice.
        EXPECT_EQ(model().events().size(), c.titles.size());
        if (c.ok) {
            const SchedulerEvent row = model().events().first();
            EXPECT_EQ(stored(row.id).Title, QStringLiteral("立项会"));
            EXPECT_EQ(stored(row.id).Status, ItemStatus::kInProgress);
            EXPECT_EQ(row.state, ItemStatus::kInProgress);
        }
    }
}

TEST_F(CalendarViewTest, TheStoredViewKindIsTakenWhenValid)
{
    // Stored values 0 and 6 lie outside the kinds taken here and give the month view with kind 0;
    // 1, 2 and 5 are taken as they are.
    const struct
    {
        int stored;
        SchedulerViewKind shown;
        int kind;
    } cases[] = {
        {0, SchedulerViewKind::Month, 0},   {6, SchedulerViewKind::Month, 0},
        {1, SchedulerViewKind::Day, 1},     {2, SchedulerViewKind::WorkWeek, 2},
        {5, SchedulerViewKind::TimeGrid, 5},
    };
    for (const auto &c : cases) {
        // Written before the view is created, because the new view picks its kind up without
        // further calls.
        WriteIniInteger(QStringLiteral("TFmCalendar"), QStringLiteral("CalendarView"), c.stored);
        std::unique_ptr<TFmCalendar> other(TFmMDIChildBase::Create<TFmCalendar>(dm));
        EXPECT_EQ(other->shuCalendar()->viewKind(), c.shown) << c.stored;
        EXPECT_EQ(other->viewType(), c.kind) << c.stored;
    }
    view->SetViewType(3);
    view->chkShowFeast()->setChecked(true);
    view->close();
    // The pointer is given up without deleting, otherwise TearDown's reset would delete the view a
    // second time.
    view.release(); // closing destroyed it
    // Closing must have written both settings; the defaults given here, 0 and false, differ from
    // the expected values, so a missing key fails.
    EXPECT_EQ(ReadIniInteger(QStringLiteral("TFmCalendar"), QStringLiteral("CalendarView"), 0), 3);
    EXPECT_TRUE(ReadIniBool(QStringLiteral("TFmCalendar"), QStringLiteral("ShowFeast"), false));
}
