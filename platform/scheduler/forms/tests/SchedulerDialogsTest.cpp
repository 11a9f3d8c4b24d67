/*
 * Checks the go-to-date and scheduler options dialogs, both directly through their setters and
 * getters and as modal runs through the Execute functions. For a modal run, whenShown queues the
 * user's actions before the blocking call. The cancel tests first accept a change and then reject
 * another, so they show both that a result reaches the caller's variables and that a rejected one
 * does not.
 */
#include "GoToDateDialog.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "SchedulerOptionsDialog.h"
#include "ScriptedMessageService.h"
#include "WhenShown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

TEST(GoToDateDialog, OffersTheViewsAndKeepsTheChoice)
{
    GoToDateDialog dialog;
    QStringList names;
    for (int i = 0; i < dialog.kindCombo()->count(); ++i)
        names.append(dialog.kindCombo()->itemText(i));
    // Read before any setChoice(), so these are the four views offered from the start. The time
    // grid is not among them, yet the last case below expects it to be shown and returned when it
    // is the current kind.
    EXPECT_EQ(names, (QStringList{QStringLiteral("日视图"), QStringLiteral("工作周视图"), QStringLiteral("周视图"),
                                  QStringLiteral("月视图")}));
    EXPECT_EQ(GoToDateDialog::CheckDate(QDate()), QStringLiteral("请输入日期"));
    EXPECT_EQ(GoToDateDialog::CheckDate(QDate(2024, 2, 29)), QString());

    struct Case
    {
        QDate date;
        SchedulerViewKind kind;
        QString shown;
    };
    const Case cases[] = {
        {QDate(2024, 2, 29), SchedulerViewKind::Day, QStringLiteral("日视图")},
        {QDate(2023, 12, 31), SchedulerViewKind::WorkWeek, QStringLiteral("工作周视图")},
        {QDate(2025, 1, 1), SchedulerViewKind::Week, QStringLiteral("周视图")},
        {QDate(2024, 7, 15), SchedulerViewKind::Month, QStringLiteral("月视图")},
        {QDate(2024, 7, 16), SchedulerViewKind::TimeGrid, QStringLiteral("时间线")},
    };
    for (const Case &c : cases) {
        dialog.setChoice(c.date, c.kind);
        EXPECT_EQ(dialog.date(), c.date);
        EXPECT_EQ(dialog.kind(), c.kind);
        EXPECT_EQ(dialog.kindCombo()->currentText(), c.shown);
    }
}

TEST(GoToDateDialog, OkWaitsForADateAndCancelChangesNothing)
{
    ScriptedMessageService script;
    whenShown<GoToDateDialog>([&script](GoToDateDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("转到日期"));
        dialog->dateEdit()->clearValue();
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请输入日期")});
        // Enters the day as text, the way a user types it; it has to come back as 8 March 2024.
        // Index 3 is the month view in the list checked above.
        dialog->dateEdit()->setText(QStringLiteral("2024-03-08"));
        dialog->kindCombo()->setCurrentIndex(3);
        dialog->accept();
    });
    QDate date(2024, 2, 15);
    SchedulerViewKind kind = SchedulerViewKind::Week;
    ASSERT_TRUE(ExecuteGoToDate(date, kind, nullptr));
    EXPECT_EQ(date, QDate(2024, 3, 8));
    EXPECT_EQ(kind, SchedulerViewKind::Month);

    whenShown<GoToDateDialog>([](GoToDateDialog *dialog) {
        dialog->kindCombo()->setCurrentIndex(0);
        dialog->reject();
    });
    // Starts from the values the accepted run returned. The combo was moved to the day view before
    // rejecting, yet kind must still be Month.
    EXPECT_FALSE(ExecuteGoToDate(date, kind, nullptr));
    EXPECT_EQ(date, QDate(2024, 3, 8));
    EXPECT_EQ(kind, SchedulerViewKind::Month);
}

TEST(SchedulerOptionsDialog, ShowsTheOptionsAndGivesThemBack)
{
    SchedulerOptions weekend;
    weekend.timeScale = 10;
    weekend.showRulerMinutes = true;
    weekend.workTimeOnly = true;
    weekend.workStart = QTime(9, 30);
    weekend.workFinish = QTime(18, 15);
    // Days 6 and 7 are Qt's Saturday and Sunday. With these two alone set, the Saturday check
    // below must find the box checked.
    weekend.workDays = SchedulerOptions::dayBit(6) | SchedulerOptions::dayBit(7);
    for (const SchedulerOptions &options : {SchedulerOptions(), weekend}) {
        SchedulerOptionsDialog dialog;
        dialog.setOptions(options);
        // Holds because both scales are ones the ruler offers; another number would be shown as
        // its nearest scale.
        EXPECT_EQ(dialog.scaleEdit()->value(), options.timeScale);
        EXPECT_EQ(dialog.dayBox(Qt::Saturday)->isChecked(), options.isWorkDay(6));
        EXPECT_EQ(dialog.options(), options);
    }

    // The scale steps through the ruler's scales; a typed one becomes the nearest.
    struct Step
    {
        int from;
        int steps;
        int to;
    };
    // Up from 30 gives 60 and down gives 15, while 5 and 60 stay put at the ends. A step of 0 just
    // snaps: 20 is 5 away from 15 and 10 away from 30, and 7 is nearest to 6.
    const Step steps[] = {{30, 1, 60}, {30, -1, 15}, {5, -1, 5}, {60, 1, 60}, {20, 0, 15}, {7, 0, 6}};
    SchedulerOptionsDialog dialog;
    for (const Step &s : steps) {
        dialog.scaleEdit()->setValue(s.from);
        // stepBy() is virtual, so the call through the QSpinBox pointer reaches the dialog's own
        // stepping.
        dialog.scaleEdit()->stepBy(s.steps);
        EXPECT_EQ(dialog.options().timeScale, s.to) << s.from << " " << s.steps;
    }
}

TEST(SchedulerOptionsDialog, CancelChangesNothing)
{
    whenShown<SchedulerOptionsDialog>([](SchedulerOptionsDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("日程选项"));
        dialog->dayBox(Qt::Sunday)->setChecked(true);
        // The time is given as text and nothing else is done to the edit before accept(), which
        // commits it; 7:00 must then arrive in options.
        dialog->workStartEdit()->setText(QStringLiteral("07:00"));
        dialog->accept();
    });
    SchedulerOptions options;
    ASSERT_TRUE(ExecuteSchedulerOptions(options, nullptr));
    EXPECT_TRUE(options.isWorkDay(7));
    EXPECT_EQ(options.workStart, QTime(7, 0));

    // A full copy, so that a change to any compared field by the cancelled run would show.
    const SchedulerOptions before = options;
    whenShown<SchedulerOptionsDialog>([](SchedulerOptionsDialog *dialog) {
        dialog->rulerMinutesBox()->setChecked(true);
        dialog->dayBox(Qt::Monday)->setChecked(false);
        dialog->reject();
    });
    EXPECT_FALSE(ExecuteSchedulerOptions(options, nullptr));
    EXPECT_EQ(options, before);
}

} // namespace
