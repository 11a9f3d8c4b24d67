#include "ButtonEdit.h"
#include "Clock.h"
#include "LunarMonthCalendar.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "ScriptedMessageService.h"
#include "TFmModal.h"

#include <QFrame>
#include <QVBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TDateTime day(int y, int m, int d) { return DateTimeUtils::encodeDate(y, m, d); }

class EditingWidgets : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(15, 40))); }
    void TearDown() override { Clock::reset(); }
};

// Types into the edit as a user would, then leaves it.
void typeAndLeave(QLineEdit &edit, const QString &typed)
{
    edit.clear();
    QTest::keyClicks(&edit, typed);
    QTest::keyClick(&edit, Qt::Key_Return);
}

} // namespace

TEST_F(EditingWidgets, EmptyStateRoundTripsTheNoDateValue)
{
    NullableDateEdit dateEdit;
    NullableTimeEdit timeEdit;
    EXPECT_TRUE(dateEdit.isEmpty());
    EXPECT_EQ(dateEdit.date(), DateTimeUtils::kNoDate);
    EXPECT_EQ(timeEdit.time(), DateTimeUtils::kNoDate);

    struct Case { TDateTime stored; TDateTime dateBack; QString dateText; TDateTime timeBack; QString timeText; };
    const Case cases[] = {
        {DateTimeUtils::kNoDate, DateTimeUtils::kNoDate, "", DateTimeUtils::kNoDate, ""},
        {DateTimeUtils::encodeDateTime(2026, 3, 9, 8, 30), day(2026, 3, 9), "2026-03-09",
         DateTimeUtils::encodeTime(8, 30), "08:30"},
        // Midnight and the first day of the epoch are values, not "empty".
        {0.0, 0.0, "1899-12-30", 0.0, "00:00"},
        {DateTimeUtils::encodeDateTime(1899, 12, 29, 6, 0), -1.0, "1899-12-29", 0.25, "06:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dateText.toStdString());
        dateEdit.setDate(c.stored);
        timeEdit.setTime(c.stored);
        EXPECT_EQ(dateEdit.date(), c.dateBack);
        EXPECT_EQ(dateEdit.text(), c.dateText);
        EXPECT_EQ(timeEdit.time(), c.timeBack);
        EXPECT_EQ(timeEdit.text(), c.timeText);
        EXPECT_EQ(dateEdit.isEmpty(), c.dateText.isEmpty());
    }
}

TEST_F(EditingWidgets, KeyboardEntryOfDates)
{
    struct Case { QString typed; TDateTime expected; QString shown; };
    const Case cases[] = {
        {"2026-04-01", day(2026, 4, 1), "2026-04-01"},
        {"2026-4-1", day(2026, 4, 1), "2026-04-01"},
        {"2026/12/31", day(2026, 12, 31), "2026-12-31"},
        {"2026.7.8", day(2026, 7, 8), "2026-07-08"},
        {"20280229", day(2028, 2, 29), "2028-02-29"},
        {"", DateTimeUtils::kNoDate, ""},
        // Unreadable text gives way to the value held before.
        {"2026-02-30", day(2025, 1, 2), "2025-01-02"},
        {"abc", day(2025, 1, 2), "2025-01-02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        NullableDateEdit edit;
        edit.setDate(day(2025, 1, 2));
        typeAndLeave(edit, c.typed);
        EXPECT_EQ(edit.date(), c.expected);
        EXPECT_EQ(edit.text(), c.shown);
    }
}

TEST_F(EditingWidgets, KeyboardEntryOfTimes)
{
    struct Case { QString typed; TDateTime expected; QString shown; };
    const Case cases[] = {
        {"9:05", DateTimeUtils::encodeTime(9, 5), "09:05"},
        {"23:59:30", DateTimeUtils::encodeTime(23, 59, 30), "23:59:30"},
        {"0730", DateTimeUtils::encodeTime(7, 30), "07:30"},
        {"0:00", 0.0, "00:00"},
        {"", DateTimeUtils::kNoDate, ""},
        {"24:00", DateTimeUtils::encodeTime(12, 0), "12:00"},
        {"x", DateTimeUtils::encodeTime(12, 0), "12:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        NullableTimeEdit edit;
        edit.setTime(DateTimeUtils::encodeTime(12, 0));
        typeAndLeave(edit, c.typed);
        EXPECT_EQ(edit.time(), c.expected);
        EXPECT_EQ(edit.text(), c.shown);
    }
}

// A typed text the edit cannot read is never dropped unseen: the value held
// before comes back, the edit is marked until the user types again, and the
// dialog's OK stays put once with a box that names the text; the next OK
// takes the value that came back. Readable text closes at once.
TEST_F(EditingWidgets, AnUnreadableTypedValueIsMarkedAndStopsTheFirstOk)
{
    struct Case
    {
        bool date;
        TDateTime held;
        QString typed;
        TDateTime taken;
        QString box;
    };
    const Case cases[] = {
        {true, day(2025, 1, 2), "2026-02-30", day(2025, 1, 2),
         "“2026-02-30”不是有效的日期，没有采用，已恢复为原来的值“2025-01-02”。"},
        {true, DateTimeUtils::kNoDate, "2026-13-01", DateTimeUtils::kNoDate,
         "“2026-13-01”不是有效的日期，没有采用，已恢复为空白。"},
        {false, DateTimeUtils::encodeTime(12, 0), "25:70", DateTimeUtils::encodeTime(12, 0),
         "“25:70”不是有效的时间，没有采用，已恢复为原来的值“12:00”。"},
        {true, day(2025, 1, 2), "2026-3-5", day(2026, 3, 5), ""},
        {false, DateTimeUtils::kNoDate, "7:30", DateTimeUtils::encodeTime(7, 30), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ScriptedMessageService messages;
        TFmModal dialog;
        NullableEdit *edit = c.date ? static_cast<NullableEdit *>(new NullableDateEdit)
                                    : static_cast<NullableEdit *>(new NullableTimeEdit);
        (new QVBoxLayout(&dialog))->addWidget(edit);
        edit->setValue(c.held);
        typeAndLeave(*edit, c.typed);
        EXPECT_EQ(edit->value(), c.taken);
        const bool refused = !c.box.isEmpty();
        EXPECT_EQ(edit->toolTip().contains(c.typed), refused) << "the edit says what it did not take";
        EXPECT_EQ(edit->styleSheet().isEmpty(), !refused) << "the edit is marked";

        dialog.accept();
        EXPECT_EQ(dialog.result(), refused ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(messages.texts(), refused ? QStringList{c.box} : QStringList());
        if (!refused)
            continue;
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(messages.texts().size(), 1);
        EXPECT_EQ(edit->value(), c.held);
        // Typing again takes the mark away.
        QTest::keyClick(edit, Qt::Key_1);
        EXPECT_TRUE(edit->toolTip().isEmpty());
        EXPECT_TRUE(edit->styleSheet().isEmpty());
    }
}

TEST_F(EditingWidgets, PopupTodayClearAndPick)
{
    NullableDateEdit edit;
    QSignalSpy changed(&edit, &NullableEdit::valueChanged);

    // An empty edit opens its calendar on the suite's today.
    edit.showPopup();
    EXPECT_EQ(edit.calendar()->selectedDate(), QDate(2026, 3, 9));
    EXPECT_EQ(edit.todayButton()->text(), QStringLiteral("今天"));
    EXPECT_EQ(edit.clearButton()->text(), QStringLiteral("清除"));

    edit.todayButton()->click();
    EXPECT_EQ(edit.date(), day(2026, 3, 9));
    EXPECT_FALSE(edit.popup()->isVisible());

    edit.setDate(day(2024, 2, 29));
    edit.showPopup();
    EXPECT_EQ(edit.calendar()->selectedDate(), QDate(2024, 2, 29));
    Q_EMIT edit.calendar()->clicked(QDate(2024, 3, 15));
    EXPECT_EQ(edit.date(), day(2024, 3, 15));

    edit.showPopup();
    edit.clearButton()->click();
    EXPECT_TRUE(edit.isEmpty());
    EXPECT_EQ(edit.date(), DateTimeUtils::kNoDate);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(changed.count(), 4);

    // Clearing what is already empty reports no change.
    edit.clearValue();
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(EditingWidgets, ClearActionEmptiesTheTimeEdit)
{
    NullableTimeEdit edit;
    edit.setTime(DateTimeUtils::encodeTime(10, 15));
    QAction *clear = nullptr;
    for (QAction *action : edit.actions())
        if (action->text() == QStringLiteral("清除"))
            clear = action;
    ASSERT_NE(clear, nullptr);
    clear->trigger();
    EXPECT_EQ(edit.time(), DateTimeUtils::kNoDate);
    EXPECT_EQ(edit.text(), QString());
}

TEST_F(EditingWidgets, ButtonEditReportsItsButton)
{
    ButtonEdit edit;
    QSignalSpy clicked(&edit, &ButtonEdit::buttonClicked);
    edit.setText(QStringLiteral("工作项目"));
    edit.buttonAction()->trigger();
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("工作项目"));
}

TEST_F(EditingWidgets, LunarTextsUnderDays)
{
    LunarMonthCalendar calendar;
    struct Case { QDate date; const char *text; LunarMonthCalendar::CellKind kind; };
    using Kind = LunarMonthCalendar::CellKind;
    const Case cases[] = {
        {{2033, 12, 22}, "闰十一月", Kind::Lunar},
        {{2033, 12, 23}, "初二", Kind::Lunar},
        {{2034, 1, 19}, "廿九", Kind::Lunar},
        {{2001, 1, 24}, "一月", Kind::Lunar},
        {{2001, 1, 25}, "初二", Kind::Lunar},
        {{2023, 3, 22}, "闰二月", Kind::Lunar},
        {{2050, 4, 4}, "清明", Kind::SolarTerm},
        {{2050, 12, 22}, "冬至", Kind::SolarTerm},
        {{2020, 6, 20}, "廿九", Kind::Lunar},
        {{1900, 6, 1}, "", Kind::Lunar},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(calendar.cellText(c.date), QString::fromUtf8(c.text));
        EXPECT_EQ(calendar.cellKind(c.date), c.kind);
    }
}

TEST_F(EditingWidgets, FeastDaysComeFirst)
{
    LunarMonthCalendar calendar;
    calendar.setFeastProvider([](const QDate &date) {
        return date == QDate(2050, 4, 4) ? QStringLiteral("公司庆典") : QString();
    });
    EXPECT_EQ(calendar.cellText(QDate(2050, 4, 4)), QStringLiteral("公司庆典"));
    EXPECT_EQ(calendar.cellKind(QDate(2050, 4, 4)), LunarMonthCalendar::CellKind::Feast);
    EXPECT_EQ(calendar.cellText(QDate(2033, 12, 22)), QStringLiteral("闰十一月"));
}
