/*
 * Drives the recurrence dialog and the occurrence question through their public controls and
 * checks what comes out. Rules are written as text, turned into patterns by fromRule and compared
 * as text again through toRule(). Tests of the Execute functions first queue a callback with
 * whenShown, because the call that follows blocks in the modal dialog until the callback ends it.
 * ScriptedMessageService collects the failure messages so that they can be compared. The tests
 * share no state beyond the constant kStart.
 */
#include "NullableDateEdit.h"
#include "OccurrenceQuestion.h"
#include "RecurrenceDialog.h"
#include "ScriptedMessageService.h"
#include "WhenShown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using P = RecurrencePattern;
// The end-day checks count from this day: 8 January is refused as an end, 9 January is taken.
const QDate kStart(2024, 1, 9); // a Tuesday

P fromRule(const char *rule)
{
    // The default gives p a usable value even if parsing fails; EXPECT_TRUE then reports the rule
    // and lets the test go on.
    P p = P::defaultFor(kStart);
    EXPECT_TRUE(P::fromRule(QLatin1String(rule), kStart, p)) << rule;
    return p;
}

} // namespace

TEST(RecurrenceDialog, ControlsShowTheRuleAndGiveItBack)
{
    struct Case
    {
        const char *rule;
        P::Frequency frequency;
        const char *unit;
        // True for the yearly rules alone, as a monthly rule names no month.
        bool monthShown;
    };
    // BYDAY=2TU is the second Tuesday and BYDAY=-1FR the last Friday. The texts must be in the
    // exact form toRule() writes, as they are compared literally below.
    const Case cases[] = {
        {"FREQ=DAILY;INTERVAL=3;COUNT=4", P::Frequency::Daily, "天", false},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,SU", P::Frequency::Weekly, "周", false},
        {"FREQ=MONTHLY;BYMONTHDAY=31", P::Frequency::Monthly, "个月", false},
        {"FREQ=MONTHLY;BYDAY=2TU;UNTIL=20240630T235959", P::Frequency::Monthly, "个月", false},
        {"FREQ=MONTHLY;INTERVAL=3;BYDAY=-1FR", P::Frequency::Monthly, "个月", false},
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", P::Frequency::Yearly, "年", true},
        {"FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU;COUNT=2", P::Frequency::Yearly, "年", true},
    };
    // One dialog takes the cases in turn, so anything left over from the previous rule shows up as
    // a difference: COUNT=4 of the first case must be gone in the second.
    RecurrenceDialog dialog;
    dialog.setSeriesStart(kStart);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const P pattern = fromRule(c.rule);
        dialog.setPattern(pattern);
        EXPECT_TRUE(dialog.frequencyButton(c.frequency)->isChecked());
        EXPECT_EQ(dialog.intervalUnit()->text(), QString::fromUtf8(c.unit));
        // The dialog is not shown in this test, so isVisible() would be false throughout;
        // isVisibleTo() asks whether the combo would appear along with the dialog.
        EXPECT_EQ(dialog.monthCombo()->isVisibleTo(&dialog), c.monthShown);
        EXPECT_EQ(dialog.pattern(), pattern);
        EXPECT_EQ(dialog.pattern().toRule().toStdString(), c.rule);
    }

    // What the user sets reads back as the rule.
    dialog.setPattern(fromRule("FREQ=DAILY"));
    dialog.frequencyButton(P::Frequency::Weekly)->click();
    dialog.intervalEdit()->setValue(2);
    // Tuesday is the weekday of kStart. Clearing it shows that a weekly rule need not include the
    // day the series starts on: BYDAY holds just TH and SA.
    dialog.weekdayBox(Qt::Tuesday)->setChecked(false);
    dialog.weekdayBox(Qt::Thursday)->setChecked(true);
    dialog.weekdayBox(Qt::Saturday)->setChecked(true);
    dialog.rangeButton(P::Range::Count)->setChecked(true);
    dialog.countEdit()->setValue(6);
    EXPECT_EQ(dialog.intervalUnit()->text(), QStringLiteral("周"));
    EXPECT_EQ(dialog.pattern().toRule().toStdString(), "FREQ=WEEKLY;INTERVAL=2;BYDAY=TH,SA;COUNT=6");

    // Changing the frequency does not reset the interval, so the 2 set for the weekly rule comes
    // back as INTERVAL=2 in the yearly one.
    dialog.frequencyButton(P::Frequency::Yearly)->click();
    // Combo indexes count from 0: 11 is December, 4 in the week combo is the last week, written as
    // -1, and 0 in the weekday combo is Monday.
    dialog.monthCombo()->setCurrentIndex(11);
    dialog.nthWeekdayButton()->setChecked(true);
    dialog.weekOfMonthCombo()->setCurrentIndex(4);
    dialog.weekdayCombo()->setCurrentIndex(0);
    // Choosing an end day takes COUNT=6 out of the rule, as a rule ends either by count or by day.
    // UNTIL is written as the last second of the chosen day.
    dialog.rangeButton(P::Range::Until)->setChecked(true);
    dialog.untilEdit()->setDate(DateTimeUtils::fromDate(QDate(2030, 12, 31)));
    EXPECT_EQ(dialog.pattern().toRule().toStdString(), "FREQ=YEARLY;INTERVAL=2;BYMONTH=12;BYDAY=-1MO;UNTIL=20301231T235959");
}

TEST(RecurrenceDialog, ChecksGiveTheFirstFailure)
{
    struct Case
    {
        const char *name;
        std::function<void(P &)> change;
        QString failure;
    };
    // Each change is applied to the default rule, which is weekly: clearing the weekdays alone is
    // enough to bring the weekday message. An empty failure means the rule is taken. 29 February
    // passes although most years lack it, while 30 February is refused because no year has it. The
    // last case breaks two things at once to pin the order of the checks.
    const Case cases[] = {
        {"the default rule", [](P &) {}, QString()},
        {"no interval", [](P &p) { p.interval = 0; }, QStringLiteral("间隔必须在1到999之间")},
        {"weekly without a day", [](P &p) { p.weekdays = 0; }, QStringLiteral("请至少选择一个星期几")},
        {"daily ignores the weekdays", [](P &p) { p.frequency = P::Frequency::Daily; p.weekdays = 0; }, QString()},
        {"day 0 of the month", [](P &p) { p.frequency = P::Frequency::Monthly; p.dayOfMonth = 0; },
         QStringLiteral("日期必须在1到31之间")},
        {"day 31 of every month", [](P &p) { p.frequency = P::Frequency::Monthly; p.dayOfMonth = 31; }, QString()},
        {"29 February", [](P &p) { p.frequency = P::Frequency::Yearly; p.month = 2; p.dayOfMonth = 29; }, QString()},
        {"30 February", [](P &p) { p.frequency = P::Frequency::Yearly; p.month = 2; p.dayOfMonth = 30; },
         QStringLiteral("所选月份没有这一天")},
        {"31 April", [](P &p) { p.frequency = P::Frequency::Yearly; p.month = 4; p.dayOfMonth = 31; },
         QStringLiteral("所选月份没有这一天")},
        {"last Monday of April", [](P &p) {
             // April has no day 31, but with NthWeekday the day of the month is not looked at, so
             // the rule passes.
             p.frequency = P::Frequency::Yearly; p.month = 4; p.dayOfMonth = 31;
             p.dayMode = P::DayMode::NthWeekday; p.weekOfMonth = P::kLast;
         }, QString()},
        {"no times", [](P &p) { p.range = P::Range::Count; p.count = 0; }, QStringLiteral("重复次数必须大于0")},
        {"no end day", [](P &p) { p.range = P::Range::Until; p.until = QDate(); }, QStringLiteral("请输入结束日期")},
        {"end before the start", [](P &p) { p.range = P::Range::Until; p.until = kStart.addDays(-1); },
         QStringLiteral("结束日期不能早于开始日期")},
        {"end on the start day", [](P &p) { p.range = P::Range::Until; p.until = kStart; }, QString()},
        {"interval checked first", [](P &p) { p.interval = 0; p.weekdays = 0; }, QStringLiteral("间隔必须在1到999之间")},
    };
    for (const Case &c : cases) {
        // A fresh default for each case keeps one change from reaching the next.
        P p = P::defaultFor(kStart);
        c.change(p);
        EXPECT_EQ(RecurrenceDialog::CheckPattern(p, kStart), c.failure) << c.name;
    }
}

TEST(RecurrenceDialog, OkWaitsForAValidRuleAndCancelChangesNothing)
{
    ScriptedMessageService script;
    const P original = fromRule("FREQ=MONTHLY;BYMONTHDAY=15;COUNT=3");

    whenShown<RecurrenceDialog>([&script](RecurrenceDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("循环"));
        dialog->frequencyButton(P::Frequency::Weekly)->click();
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
            dialog->weekdayBox(day)->setChecked(false);
        // With no weekday left the rule is refused: the dialog stays open and exactly one message
        // is recorded. The second accept() then succeeds on the same dialog.
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请至少选择一个星期几")});
        dialog->weekdayBox(Qt::Friday)->setChecked(true);
        dialog->accept();
    });
    P pattern = original;
    // Fatal on failure, since the rule compared next means nothing unless the dialog was accepted.
    ASSERT_EQ(ExecuteRecurrence(pattern, kStart, true, nullptr), RecurrenceChoice::Changed);
    // COUNT=3 survives from the original rule, as the callback changed the frequency and not the
    // range. An interval of 1 is not written out.
    EXPECT_EQ(pattern.toRule().toStdString(), "FREQ=WEEKLY;BYDAY=FR;COUNT=3");

    whenShown<RecurrenceDialog>([](RecurrenceDialog *dialog) {
        dialog->frequencyButton(P::Frequency::Daily)->click();
        dialog->reject();
    });
    // The accepted run overwrote pattern, so it is set back before the cancelled one.
    pattern = original;
    EXPECT_EQ(ExecuteRecurrence(pattern, kStart, true, nullptr), RecurrenceChoice::Cancelled);
    EXPECT_EQ(pattern, original);
}

TEST(RecurrenceDialog, RemovingTheRecurrenceIsOfferedOnlyForAnEventThatRepeats)
{
    ScriptedMessageService script;
    const P original = fromRule("FREQ=DAILY;INTERVAL=2");
    for (const bool removable : {false, true}) {
        SCOPED_TRACE(removable);
        // Starts as the wrong answer, so the comparison after the dialog fails if the callback
        // never ran.
        bool offered = !removable;
        whenShown<RecurrenceDialog>([&offered](RecurrenceDialog *dialog) {
            offered = dialog->btnRemoveRecurrence()->isEnabled();
            EXPECT_EQ(dialog->btnRemoveRecurrence()->text(), QStringLiteral("删除循环"));
            // Even a rule the checks would refuse does not stand in the way.
            dialog->rangeButton(P::Range::Until)->setChecked(true);
            // On accept() an end-day range without a day would bring a message, so the empty list
            // checked at the end shows that removal goes past the check.
            dialog->untilEdit()->clearValue();
            // click() does nothing on a disabled button, so without the reject() the dialog would
            // stay open and ExecuteRecurrence would not return.
            if (offered)
                dialog->btnRemoveRecurrence()->click();
            else
                dialog->reject();
        });
        P pattern = original;
        EXPECT_EQ(ExecuteRecurrence(pattern, kStart, removable, nullptr),
                  removable ? RecurrenceChoice::Removed : RecurrenceChoice::Cancelled);
        EXPECT_EQ(offered, removable);
        EXPECT_EQ(pattern, original) << "a removed rule is not the caller's pattern to change";
        EXPECT_TRUE(script.texts().isEmpty());
    }
}

TEST(OccurrenceQuestion, AnswersOccurrenceSeriesOrCancel)
{
    // The third case picks the series and then cancels: rejecting outranks the picked button.
    struct Case
    {
        bool pickSeries;
        bool ok;
        OccurrenceQuestion::Choice choice;
    } cases[] = {
        {false, true, OccurrenceQuestion::Choice::Occurrence},
        {true, true, OccurrenceQuestion::Choice::Series},
        {true, false, OccurrenceQuestion::Choice::Cancel},
    };
    for (const Case &c : cases) {
        whenShown<OccurrenceQuestion>([&c](OccurrenceQuestion *dialog) {
            // Read before anything is picked: the single occurrence is preset, and the first case
            // accepts it untouched.
            EXPECT_TRUE(dialog->occurrenceButton()->isChecked());
            EXPECT_EQ(dialog->occurrenceButton()->text(), QStringLiteral("打开本次"));
            EXPECT_EQ(dialog->seriesButton()->text(), QStringLiteral("打开整个系列"));
            EXPECT_TRUE(dialog->prompt()->text().contains(QStringLiteral("“周会”")));
            if (c.pickSeries)
                dialog->seriesButton()->setChecked(true);
            c.ok ? dialog->accept() : dialog->reject();
        });
        EXPECT_EQ(ExecuteOpenOccurrence(QStringLiteral("周会"), nullptr), c.choice);
    }
}
