/*
 * Drives the memo, basket and recurring-note dialogs without a user: a record goes in through
 * SetRecord, the controls are clicked or set, CheckInput is asked for its message, and after
 * StoreRecord the result is read back with record() and info(). The fixture builds one filled note
 * and one filled recurrence rule, which the tests alter to suit their case. The tests cover
 * unchanged round trips, the order in which invalid input is reported, what storing keeps of the
 * kinds not chosen, and the table through which the editors are opened.
 */
#include "EditorFixture.h"
#include "ItemEditorRegistration.h"
#include "ItemEditors.h"
#include "TFmAutoNotePaperEdit.h"
#include "TFmNotandumEdit.h"
#include "TFmNotePaperEdit.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

using DT = DateTimeUtils;

// Supplies the sample data on top of EditorFixture, whose data module, contact helper, rich text
// helper and message box record the tests use directly.
class NoteEditTest : public EditorFixture
{
protected:
    // Builds a filled note by running InitNotePaper first and then overwriting fields; the other
    // way round, the initialisation could undo the sample values. Each call adds a contact and
    // makes a rich text file again, so a test that compares before and after keeps one result
    // instead of calling this twice.
    TNotePaper note()
    {
        TNotePaper note;
        dm.InitNotePaper(true, note);
        note.Title = QStringLiteral("每周例会纪要");
        // The contact's id and name each end in CR LF. The tests compare the whole string, so an
        // editor that dropped the line end would fail them.
        note.LinkmanID = addLinkman(QStringLiteral("李四")) + QStringLiteral("\r\n");
        note.LinkmanName = QStringLiteral("李四\r\n");
        note.FormatContent = richTextFile(QStringLiteral("议程"));
        note.BeginDT = DT::encodeDate(2024, 1, 1);
        note.EndDT = DT::encodeDate(2024, 12, 31);
        note.TimeBegin = DT::encodeTime(9, 0);
        note.TimeEnd = DT::encodeTime(10, 30);
        note.Environment = QStringLiteral("办公室");
        note.Energy = QStringLiteral("一般");
        note.DegreeLevel = DegreeLevel::kNotSet;
        note.LabelTag = QStringLiteral("策略");
        note.ProjectID = QStringLiteral("{P0000000-0000-0000-0000-000000000004}");
        note.ProjectName = QStringLiteral("例会");
        // The recurring dialog shows 3 as "工作任务"; the round-trip test relies on that text.
        note.AutoType = 3;
        note.CollectDate = DT::encodeDate(2023, 12, 1);
        note.OrderIndex = 7;
        return note;
    }

    // Fills the daily, weekly, monthly and yearly values whatever kind is asked for. A round trip
    // can therefore show that the values of the three kinds not chosen survive as well.
    static TAutoNotePaperInfo rule(quint8 kind)
    {
        TAutoNotePaperInfo r;
        r.NotePaperID = QStringLiteral("{N0000000-0000-0000-0000-000000000001}");
        r.AutoKind = kind;
        r.DayInv = 2;
        r.WeekInv = 3;
        // The other five weekdays keep their defaults. The registration test clicks Wednesday and
        // expects it to be on afterwards, so it must start off here.
        r.Mon = r.Friday = true;
        r.MonthInv = 4;
        // The by-day option is the active one, yet the week number and weekday below are filled
        // too, so losing the inactive values would be noticed.
        r.MonthIsDay = true;
        r.MonthDays = 15;
        r.MonthWeekNo = 2;
        r.MonthWeekDay = 3;
        r.YearIsDay = true;
        r.YearMonths = 8;
        r.YearDays = 15;
        r.YearIsCnDate = true;
        r.YearWeekNo = 1;
        r.YearWeekDay = 2;
        r.LastDate = DT::encodeDate(2024, 3, 1);
        return r;
    }

    // Compares the rule field by field. A field added to TAutoNotePaperInfo has to be added here
    // too, or the round-trip test will pass without looking at it.
    static bool sameRule(const TAutoNotePaperInfo &a, const TAutoNotePaperInfo &b)
    {
        return a.AutoKind == b.AutoKind && a.NotePaperID == b.NotePaperID && a.DayInv == b.DayInv
            && a.WeekInv == b.WeekInv && a.Mon == b.Mon && a.Tues == b.Tues && a.Wed == b.Wed && a.Thurs == b.Thurs
            && a.Friday == b.Friday && a.Sat == b.Sat && a.Sun == b.Sun && a.MonthInv == b.MonthInv
            && a.MonthIsDay == b.MonthIsDay && a.MonthDays == b.MonthDays && a.MonthWeekNo == b.MonthWeekNo
            && a.MonthWeekDay == b.MonthWeekDay && a.MonthLastDay == b.MonthLastDay && a.YearIsDay == b.YearIsDay
            && a.YearMonths == b.YearMonths && a.YearDays == b.YearDays && a.YearIsCnDate == b.YearIsCnDate
            && a.YearWeekNo == b.YearWeekNo && a.YearWeekDay == b.YearWeekDay && a.YearLastDay == b.YearLastDay
            && a.LastDate == b.LastDate;
    }
};

} // namespace

// Stores a memo untouched and a basket note with only its title changed, then compares them with
// what went in. Content is not set by either sample: the expected plain text comes from the rich
// text file named in FormatContent.
TEST_F(NoteEditTest, MemoAndNotePaperComeBackFieldByField)
{
    TNotandum memo;
    dm.InitNotandum(memo);
    memo.Title = QString(); // accepted as it is
    memo.LinkmanID = addLinkman(QStringLiteral("王五")) + QStringLiteral("\r\n");
    memo.LinkmanName = QStringLiteral("王五\r\n");
    memo.FormatContent = richTextFile(QStringLiteral("密码在保险箱"));
    memo.RemindType = RemindType::kDay;
    memo.RemindID = QStringLiteral("{R0000000-0000-0000-0000-000000000004}");
    {
        TFmNotandumEdit dialog(&dm);
        dialog.SetRecord(memo);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("备忘录"));
        // The memo was given no project, so the button stays without text, and an empty ProjectID
        // is expected back below.
        EXPECT_EQ(dialog.btnProject()->text(), QString());
        EXPECT_EQ(dialog.btnRemind()->text(), QStringLiteral("天天提醒"));
        EXPECT_EQ(dialog.CheckInput(), QString());
        // Starts at 0 and is set only inside the picker, so the check after the click also shows
        // that the picker was called with the memo's kind.
        quint8 jovType = 0;
        // Stands in for the reminder dialog. It returns false and leaves its reference arguments
        // alone, and the stored RemindType and RemindID are expected to be those of the memo.
        dialog.setRemindPicker([&jovType](quint8 &, QString &, quint8 type, const QString &, QWidget *,
                                          const QString &, const QString &content) {
            jovType = type;
            EXPECT_EQ(content, QStringLiteral("密码在保险箱"));
            return false;
        });
        dialog.btnRemindClick();
        EXPECT_EQ(jovType, JovType::kNotandum);
        QString error;
        // StoreRecord has to run before record() is read, as it moves the dialog's state into the
        // record. ASSERT ends the test on failure, since the comparisons after it would mean
        // nothing.
        ASSERT_TRUE(dialog.StoreRecord(error)) << error.toStdString();
        const TNotandum &back = dialog.record();
        EXPECT_EQ(back.NotandumID, memo.NotandumID);
        EXPECT_EQ(back.Title, QString());
        EXPECT_EQ(back.ProjectID, QString());
        EXPECT_EQ(back.Content, QStringLiteral("密码在保险箱"));
        EXPECT_EQ(back.LinkmanID, memo.LinkmanID);
        EXPECT_EQ(back.LinkmanName, memo.LinkmanName);
        EXPECT_EQ(back.RemindType, memo.RemindType);
        EXPECT_EQ(back.RemindID, memo.RemindID);
    }
    const TNotePaper paper = note();
    TFmNotePaperEdit dialog(&dm);
    dialog.SetRecord(paper);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("工作篮"));
    // The basket dialog has no project button, but the note's ProjectID must still come back
    // unchanged, as checked below.
    EXPECT_EQ(dialog.btnProject(), nullptr);
    EXPECT_EQ(dialog.edtTitle()->text(), paper.Title);
    dialog.edtTitle()->setText(QStringLiteral("改名"));
    QString error;
    ASSERT_TRUE(dialog.StoreRecord(error)) << error.toStdString();
    const TNotePaper &back = dialog.record();
    EXPECT_EQ(back.Title, QStringLiteral("改名"));
    EXPECT_EQ(back.Content, QStringLiteral("议程"));
    EXPECT_EQ(back.LinkmanID, paper.LinkmanID);
    EXPECT_EQ(back.ProjectID, paper.ProjectID);
    // Dates are floating-point values, hence the comparison with a tolerance instead of EXPECT_EQ.
    EXPECT_DOUBLE_EQ(back.BeginDT, paper.BeginDT);
    EXPECT_DOUBLE_EQ(back.CollectDate, paper.CollectDate);
    EXPECT_EQ(back.OrderIndex, paper.OrderIndex);
    EXPECT_EQ(back.AutoType, paper.AutoType);
    EXPECT_EQ(back.DegreeLevel, paper.DegreeLevel);
}

// Runs the full note and rule through the dialog once per kind, with no control touched. Both the
// note and the complete rule must come back, including the values of kinds whose page is not
// showing.
TEST_F(NoteEditTest, RecurringRuleOfEachKindComesBackUnchanged)
{
    for (quint8 kind : {AutoKind::kDay, AutoKind::kWeek, AutoKind::kMonth, AutoKind::kYear}) {
        const TNotePaper paper = note();
        const TAutoNotePaperInfo info = rule(kind);
        TFmAutoNotePaperEdit dialog(&dm);
        dialog.SetRecord(paper, info);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("自动工作篮"));
        // The kind's value doubles as the index of its radio button and of its page in the stacked
        // widget. Renumbering AutoKind or reordering the pages breaks this link.
        EXPECT_TRUE(dialog.rbKind(kind)->isChecked()) << int(kind);
        EXPECT_EQ(dialog.kindGroups()->currentIndex(), kind);
        EXPECT_EQ(dialog.cbbAutoType()->currentText(), QStringLiteral("工作任务"));
        // rule() is valid for every kind: it has two weekdays, day 15 of the month, and 15 August
        // for the year.
        EXPECT_EQ(dialog.CheckInput(), QString()) << int(kind);
        QString error;
        ASSERT_TRUE(dialog.StoreRecord(error)) << error.toStdString();
        EXPECT_TRUE(sameRule(dialog.info(), info)) << int(kind);
        const TNotePaper &back = dialog.record();
        EXPECT_EQ(back.Title, paper.Title);
        EXPECT_EQ(back.Content, QStringLiteral("议程"));
        EXPECT_DOUBLE_EQ(back.BeginDT, paper.BeginDT);
        EXPECT_DOUBLE_EQ(back.EndDT, paper.EndDT);
        EXPECT_DOUBLE_EQ(back.TimeBegin, paper.TimeBegin);
        EXPECT_DOUBLE_EQ(back.TimeEnd, paper.TimeEnd);
        EXPECT_EQ(back.Environment, paper.Environment);
        EXPECT_EQ(back.Energy, paper.Energy);
        EXPECT_EQ(back.DegreeLevel, DegreeLevel::kNotSet);
        EXPECT_EQ(back.LabelTag, paper.LabelTag);
        EXPECT_EQ(back.ProjectID, paper.ProjectID);
        EXPECT_EQ(back.ProjectName, paper.ProjectName);
        EXPECT_EQ(back.AutoType, paper.AutoType);
        EXPECT_EQ(back.LinkmanName, paper.LinkmanName);
    }
}

// Each case starts from an empty note without a kind, makes a few clicks and names the one message
// expected, or "" when the input is acceptable. The same message must come from CheckInput and
// from the box shown by accept().
TEST_F(NoteEditTest, RecurringRuleChecksInTheirOrder)
{
    using Setup = std::function<void(TFmAutoNotePaperEdit &)>;
    // The setup is a function, so a case can make as many clicks as it needs. The name is printed
    // when a check fails.
    const struct
    {
        const char *name;
        Setup setup;
        const char *message;
    } cases[] = {
        {"no kind", [](TFmAutoNotePaperEdit &) {}, "请选择一种自动方式[每天，每周、每月、每年]"},
        {"daily", [](TFmAutoNotePaperEdit &d) { d.rbKind(0)->click(); }, ""},
        {"weekly without a weekday", [](TFmAutoNotePaperEdit &d) { d.rbKind(1)->click(); }, "请选择星期"},
        {"weekly on Sunday",
         [](TFmAutoNotePaperEdit &d) {
             d.rbKind(1)->click();
             // Index 6 is Sunday, the last of the seven check boxes; index 2 is Wednesday in the
             // registration test.
             d.chkWeekDay(6)->click();
         },
         ""},
        {"monthly without an option", [](TFmAutoNotePaperEdit &d) { d.rbKind(2)->click(); }, "请选择一种自动方式"},
        {"monthly by day without a day",
         [](TFmAutoNotePaperEdit &d) {
             d.rbKind(2)->click();
             d.rbMonthDay()->click();
         },
         "请选择日期"},
        {"monthly by week without a week number",
         [](TFmAutoNotePaperEdit &d) {
             d.rbKind(2)->click();
             d.rbMonthWeek()->click();
             // The weekday is filled in, so the week number is the only choice left open and the
             // message can only be about that.
             d.cbbMonthWeekDay()->setCurrentIndex(1);
         },
         "请选择第几周"},
        {"monthly by week without a weekday",
         [](TFmAutoNotePaperEdit &d) {
             d.rbKind(2)->click();
             d.rbMonthWeek()->click();
             // The reverse of the case above: with the week number given, the check gets as far as
             // the weekday.
             d.cbbMonthWeekNo()->setCurrentIndex(1);
         },
         "请选择星期"},
        {"monthly on the last day", [](TFmAutoNotePaperEdit &d) {
             d.rbKind(2)->click();
             // The last day needs no further choice for a monthly rule, whereas the yearly one
             // below still asks for a month.
             d.rbMonthLastDay()->click();
         },
         ""},
        {"yearly without an option", [](TFmAutoNotePaperEdit &d) { d.rbKind(3)->click(); }, "请选择一种自动方式"},
        {"yearly on the last day without a month",
         [](TFmAutoNotePaperEdit &d) {
             d.rbKind(3)->click();
             d.rbYearLastDay()->click();
         },
         "请选择月份"},
        {"yearly by day without a day",
         [](TFmAutoNotePaperEdit &d) {
             d.rbKind(3)->click();
             d.rbYearDay()->click();
             // A month is chosen so that the check gets past "请选择月份" and reaches the day.
             d.cbbMonth()->setCurrentIndex(0);
         },
         "请选择日期"},
        {"yearly by week without a week number",
         [](TFmAutoNotePaperEdit &d) {
             d.rbKind(3)->click();
             d.rbYearWeek()->click();
             d.cbbMonth()->setCurrentIndex(0);
         },
         "请选择第几周"},
        {"yearly by week without a weekday",
         [](TFmAutoNotePaperEdit &d) {
             d.rbKind(3)->click();
             d.rbYearWeek()->click();
             d.cbbMonth()->setCurrentIndex(0);
             d.cbbYearWeekNo()->setCurrentIndex(4);
         },
         "请选择星期"},
        {"range ending before it begins",
         [](TFmAutoNotePaperEdit &d) {
             d.rbKind(0)->click();
             // The begin, 2 May, is one day after the end, 1 May. Daily needs no other input, so
             // only the range can be refused.
             d.deBeginDT()->setDate(DT::encodeDate(2024, 5, 2));
             d.deEndDT()->setDate(DT::encodeDate(2024, 5, 1));
         },
         "完成时间不能在开始时间之后"},
        {"the rule is checked before the range",
         [](TFmAutoNotePaperEdit &d) {
             // Two things are wrong here: no weekday is chosen and the range is reversed. The
             // weekday message is expected, which pins the rule check ahead of the range check.
             d.rbKind(1)->click();
             d.deBeginDT()->setDate(DT::encodeDate(2024, 5, 2));
             d.deEndDT()->setDate(DT::encodeDate(2024, 5, 1));
         },
         "请选择星期"},
        {"a range with only a begin", [](TFmAutoNotePaperEdit &d) {
             // With no end date there is nothing to compare, so an open range is accepted.
             d.rbKind(0)->click();
             d.deBeginDT()->setDate(DT::encodeDate(2024, 5, 2));
         },
         ""},
    };
    for (const auto &c : cases) {
        // The recorded boxes are shared by all cases; without clearing them, the exact list
        // comparison below would also see the messages of earlier cases.
        boxes.clear();
        TNotePaper paper;
        dm.InitNotePaper(true, paper);
        TAutoNotePaperInfo info;
        info.AutoKind = 9; // no kind chosen yet
        TFmAutoNotePaperEdit dialog(&dm);
        dialog.SetRecord(paper, info);
        c.setup(dialog);
        EXPECT_EQ(dialog.CheckInput(), QString::fromUtf8(c.message)) << c.name;
        // open() returns at once, unlike exec(), so accept() can be called straight away and the
        // dialog's visibility then tells whether it was refused.
        dialog.open();
        dialog.accept();
        const bool refused = *c.message != '\0';
        EXPECT_EQ(dialog.isVisible(), refused) << c.name;
        // Comparing whole lists also catches a second box after the first, or a box shown for
        // acceptable input.
        EXPECT_EQ(boxes.texts(), refused ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.name;
        dialog.done(QDialog::Rejected);
    }
}

// Changes one dialog step by step and stores twice, so the second store starts from the results of
// the first. The enabled states checked on the way show that each option opens only its own
// controls.
TEST_F(NoteEditTest, RecurringRuleStoresOnlyTheChosenKind)
{
    TAutoNotePaperInfo info = rule(AutoKind::kMonth);
    TFmAutoNotePaperEdit dialog(&dm);
    dialog.SetRecord(note(), info);
    EXPECT_TRUE(dialog.cbbMonthDay()->isEnabled());
    EXPECT_FALSE(dialog.cbbMonthWeekNo()->isEnabled());

    // Monthly by "在", "最后一个", "星期五".
    dialog.rbMonthWeek()->click();
    EXPECT_FALSE(dialog.cbbMonthDay()->isEnabled());
    EXPECT_TRUE(dialog.cbbMonthWeekDay()->isEnabled());
    dialog.cbbMonthWeekNo()->setCurrentText(QStringLiteral("最后一个"));
    dialog.cbbMonthWeekDay()->setCurrentText(QStringLiteral("星期五"));
    QString error;
    ASSERT_TRUE(dialog.StoreRecord(error)) << error.toStdString();
    EXPECT_FALSE(dialog.info().MonthIsDay);
    // The last week is stored as 5 and Friday as 6. The stored weekday does not count like the
    // check boxes, where index 6 is Sunday.
    EXPECT_EQ(dialog.info().MonthWeekNo, 5);
    EXPECT_EQ(dialog.info().MonthWeekDay, 6);

    // Switched to daily: the monthly values stay as they were stored.
    dialog.rbKind(0)->click();
    EXPECT_EQ(dialog.kindGroups()->currentIndex(), 0);
    ASSERT_TRUE(dialog.StoreRecord(error)) << error.toStdString();
    EXPECT_EQ(dialog.info().AutoKind, AutoKind::kDay);
    // The 5 is from the first store, not the 2 that rule() supplied, and the interval 4 is still
    // the one from rule(). Storing a daily rule must write neither.
    EXPECT_EQ(dialog.info().MonthWeekNo, 5);
    EXPECT_EQ(dialog.info().MonthInv, 4);

    // Yearly options enable their own controls.
    dialog.rbKind(3)->click();
    dialog.rbYearLastDay()->click();
    EXPECT_FALSE(dialog.cbbYearDay()->isEnabled());
    EXPECT_FALSE(dialog.chkCnDate()->isEnabled());
    dialog.rbYearDay()->click();
    EXPECT_TRUE(dialog.chkCnDate()->isEnabled());
    EXPECT_FALSE(dialog.cbbYearWeekNo()->isEnabled());
}

// Checks the text shown for a stored AutoType and the value stored afterwards, together with the
// lower limit of the interval fields.
TEST_F(NoteEditTest, ConversionKindAndIntervalsAsShownAndStored)
{
    const struct
    {
        const char *name;
        qint8 autoType;
        const char *shown;
        const char *chosen; // nullptr: nothing chosen
        // A type the list does not know, here 2, shows no text but must be stored as 2 again when
        // nobody chooses another.
        qint8 stored;
    } cases[] = {
        {"basket chosen", 3, "工作任务", "工作篮", 0},
        {"calendar item", 5, "日程", nullptr, 5},
        {"delegated task", 4, "委托任务", nullptr, 4},
        {"unknown kind kept", 2, "", nullptr, 2},
    };
    for (const auto &c : cases) {
        TNotePaper paper = note();
        paper.AutoType = c.autoType;
        TAutoNotePaperInfo info = rule(AutoKind::kDay);
        info.DayInv = 0; // stored by an older program
        TFmAutoNotePaperEdit dialog(&dm);
        dialog.SetRecord(paper, info);
        EXPECT_EQ(dialog.cbbAutoType()->currentText(), QString::fromUtf8(c.shown)) << c.name;
        if (c.chosen)
            dialog.cbbAutoType()->setCurrentText(QString::fromUtf8(c.chosen));
        // With a minimum of 1, the DayInv of 0 given above cannot be held by the field, so 1 is
        // what gets stored.
        EXPECT_EQ(dialog.edtDayInv()->minimum(), 1);
        EXPECT_EQ(dialog.edtWeekInv()->minimum(), 1);
        EXPECT_EQ(dialog.edtMonthInv()->minimum(), 1);
        QString error;
        ASSERT_TRUE(dialog.StoreRecord(error)) << error.toStdString();
        EXPECT_EQ(dialog.record().AutoType, c.stored) << c.name;
        EXPECT_EQ(dialog.info().DayInv, 1) << c.name;
    }
}

// Checks that registration fills all six entries, then opens the recurring editor through its
// entry to show that it edits the caller's objects.
TEST_F(NoteEditTest, EveryEditorIsRegistered)
{
    // The editor table is shared by the whole program. It is emptied first, so that entries found
    // later must come from RegisterItemEditors, and the former table is kept for restoring.
    const ItemEditors before = SetItemEditors({});
    RegisterItemEditors();
    const ItemEditors &editors = itemEditors();
    EXPECT_TRUE(editors.await && editors.task && editors.calendar && editors.notandum && editors.notePaper
                && editors.autoNotePaper);

    TNotePaper paper = note();
    TAutoNotePaperInfo info = rule(AutoKind::kWeek);
    // Has to be arranged before the editor is called, because the clicks decide what that call
    // returns.
    whenShown<TFmAutoNotePaperEdit>([](TFmAutoNotePaperEdit &dialog) {
        dialog.chkWeekDay(2)->click();
        dialog.btnOk()->click();
    });
    EXPECT_TRUE(editors.autoNotePaper(paper, info, nullptr));
    // Wednesday was off in rule(), so this shows that the change made in the dialog reached the
    // info object passed in.
    EXPECT_TRUE(info.Wed);
    // The checks above are EXPECTs, which do not leave the function, so the table is restored even
    // after one of them fails.
    SetItemEditors(before);
}
