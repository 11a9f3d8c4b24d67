// Recurring note papers: storing a note with its rule, reading it back, the
// lists per rule kind.
#include "DataFixture.h"

#include "Clock.h"

namespace {

constexpr quint8 kNoKind = 255;

QStringList ids(const TDynNotePaper &list)
{
    QStringList result;
    for (const TNotePaper &n : list)
        result << n.NotePaperID;
    return result;
}

} // namespace

class AutoNotePaperTest : public DataFixture
{
protected:
    // The ids in each of the four lists, day to year.
    QList<QStringList> lists()
    {
        TDynNotePaper day, week, month, year;
        dm.GetDayAutoNotePapers(day);
        dm.GetWeekAutoNotePapers(week);
        dm.GetMonthAutoNotePapers(month);
        dm.GetYearAutoNotePapers(year);
        return {ids(day), ids(week), ids(month), ids(year)};
    }

    QString saveNote(quint8 kind, TAutoNotePaperInfo *ruleOut = nullptr)
    {
        TNotePaper note;
        dm.InitNotePaper(false, note);
        note.Title = QStringLiteral("周报");
        TAutoNotePaperInfo rule;
        dm.InitAutoNotePaperInfo(note.NotePaperID, rule);
        rule.AutoKind = kind;
        rule.DayInv = 2;
        rule.WeekInv = 3;
        rule.Friday = true;
        rule.MonthInv = 4;
        rule.MonthDays = 15;
        rule.YearMonths = 6;
        rule.YearIsCnDate = true;
        QString errMsg;
        EXPECT_TRUE(dm.SaveAutoNotePaper(note, rule, errMsg)) << errMsg.toStdString();
        if (ruleOut)
            *ruleOut = rule;
        return note.NotePaperID;
    }
};

TEST_F(AutoNotePaperTest, InitGivesADailyRuleMarkedNow)
{
    Clock::setNow(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    TAutoNotePaperInfo rule;
    rule.WeekInv = 9;
    dm.InitAutoNotePaperInfo(QStringLiteral("{n}"), rule);
    EXPECT_EQ(rule.AutoKind, AutoKind::kDay);
    EXPECT_EQ(rule.NotePaperID, "{n}");
    EXPECT_EQ(rule.DayInv, 1);
    EXPECT_EQ(rule.WeekInv, 0);
    EXPECT_TRUE(rule.MonthIsDay);
    EXPECT_TRUE(rule.YearIsDay);
    EXPECT_DOUBLE_EQ(rule.LastDate, Clock::nowDateTime());
}

TEST_F(AutoNotePaperTest, EachKindIsListedAndReadBackAlone)
{
    for (quint8 kind : {AutoKind::kDay, AutoKind::kWeek, AutoKind::kMonth, AutoKind::kYear}) {
        SCOPED_TRACE(kind);
        TAutoNotePaperInfo saved;
        const QString id = saveNote(kind, &saved);
        const QList<QStringList> listed = lists();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(listed[k].contains(id), k == kind) << k;

        TNotePaper note;
        TAutoNotePaperInfo rule;
        rule.AutoKind = kind;
        dm.GetAutoNotePaper(id, note, rule);
        EXPECT_TRUE(note.AutoCirle);
        EXPECT_EQ(note.Title, "周报");
        EXPECT_EQ(rule.NotePaperID, id);
        EXPECT_NEAR(rule.LastDate, saved.LastDate, 1.0 / 86400);
        // Only the fields of the kind read come from the row.
        EXPECT_EQ(rule.DayInv, kind == AutoKind::kDay ? 2 : 0);
        EXPECT_EQ(rule.Friday, kind == AutoKind::kWeek);
        EXPECT_EQ(rule.MonthDays, kind == AutoKind::kMonth ? 15 : 0);
        EXPECT_EQ(rule.YearIsCnDate, kind == AutoKind::kYear);
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AutoNotePaperTest, ChangingKindMovesTheRule)
{
    TAutoNotePaperInfo rule;
    const QString id = saveNote(AutoKind::kDay, &rule);
    TNotePaper note;
    dm.GetNotePaper(id, note);
    rule.AutoKind = AutoKind::kMonth;
    QString errMsg;
    ASSERT_TRUE(dm.SaveAutoNotePaper(note, rule, errMsg));
    EXPECT_EQ(lists(), (QList<QStringList>{{}, {}, {id}, {}}));
}

TEST_F(AutoNotePaperTest, NoKindIsRefusedAndWritesNothing)
{
    TNotePaper note;
    dm.InitNotePaper(false, note);
    TAutoNotePaperInfo rule;
    dm.InitAutoNotePaperInfo(note.NotePaperID, rule);
    rule.AutoKind = kNoKind;
    QString errMsg;
    EXPECT_FALSE(dm.SaveAutoNotePaper(note, rule, errMsg));
    EXPECT_EQ(errMsg, "自动工作篮必须是每天、每周、每月、每年中的一种");
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM NotePaper")), "0");

    // Reading with no kind leaves the rule as it was.
    const QString id = saveNote(AutoKind::kDay);
    TAutoNotePaperInfo untouched;
    untouched.AutoKind = kNoKind;
    untouched.DayInv = 7;
    dm.GetAutoNotePaper(id, note, untouched);
    EXPECT_EQ(untouched.DayInv, 7);
    EXPECT_TRUE(untouched.NotePaperID.isEmpty());
}

TEST_F(AutoNotePaperTest, ListsLeaveOutRecycledAndOneOffNotes)
{
    const QString live = saveNote(AutoKind::kWeek);
    const QString recycled = saveNote(AutoKind::kWeek);
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE NotePaper SET DeleteFlag = 1 WHERE NotePaperID = ?"),
                                    {recycled}));
    const QString oneOff = saveNote(AutoKind::kWeek);
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE NotePaper SET AutoCirle = 0 WHERE NotePaperID = ?"),
                                    {oneOff}));
    EXPECT_EQ(lists()[AutoKind::kWeek], QStringList{live});
}
