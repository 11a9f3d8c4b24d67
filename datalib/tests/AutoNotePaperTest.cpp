// Recurring note papers: storing a note with its rule, reading it back, the
// lists per rule kind.
#include "DataFixture.h"
#include "sql/SqlQuery.h"

#include "Clock.h"
#include "DateTimeUtils.h"
#include "TempFiles.h"
#include "TestHome.h"

#include <QDir>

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

// One item made for one due date of a recurring note.
enum class Made { Task, ConsignTask, Calendar, NotePaper };

std::string madeName(const ::testing::TestParamInfo<Made> &info)
{
    static const char *const names[] = {"Task", "ConsignTask", "Calendar", "NotePaper"};
    return names[int(info.param)];
}

class AutoNotePaperCreateTest : public AutoNotePaperTest, public ::testing::WithParamInterface<Made>
{
protected:
    // A weekly note with every carried field, rich text and one stored
    // attachment.
    QString addSource(qint8 autoType)
    {
        TNotePaper note;
        dm.InitNotePaper(true, note);
        note.Title = QStringLiteral("周会");
        note.Content = QStringLiteral("议程");
        note.LinkmanID = QStringLiteral("L1\r\n");
        note.LinkmanName = QStringLiteral("张三\r\n");
        note.ProjectID = QStringLiteral("P1");
        note.Energy = QStringLiteral("高");
        note.Environment = QStringLiteral("办公室");
        note.DegreeLevel = 1;
        note.LabelTag = QStringLiteral("例会");
        note.AutoType = autoType;
        note.TimeBegin = DateTimeUtils::encodeTime(9, 30);
        note.FormatContent = QDir(TempFiles::folder()).filePath(QStringLiteral("周会.rtf"));
        writeFile(note.FormatContent, "{\\rtf1 agenda}");
        TAutoNotePaperInfo rule;
        dm.InitAutoNotePaperInfo(note.NotePaperID, rule);
        rule.AutoKind = AutoKind::kWeek;
        QString err;
        EXPECT_TRUE(dm.SaveAutoNotePaper(note, rule, err)) << qPrintable(err);
        TAttach a;
        dm.InitAttach(a);
        a.ForeignID = note.NotePaperID;
        a.AttachLink = AttachLink::kInDatabase;
        a.FileName = QDir(currentTestHome()).filePath(QStringLiteral("议程.txt"));
        writeFile(a.FileName, "items");
        EXPECT_TRUE(dm.SaveAttach(a, err)) << qPrintable(err);
        return note.NotePaperID;
    }

    int count(const char *table)
    {
        return value(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
    }

    QStringList tempRtfFiles() { return QDir(TempFiles::folder()).entryList({QStringLiteral("*.rtf")}, QDir::Files); }
};

TEST_P(AutoNotePaperCreateTest, CarriesTheNoteIntoTheCallersTransaction)
{
    const Made made = GetParam();
    const bool toNote = made == Made::NotePaper;
    const qint8 autoType = made == Made::ConsignTask ? JovType::kConsignTask
                           : made == Made::Calendar  ? JovType::kCalendar
                           : toNote                  ? JovType::kNotePaper
                                                     : JovType::kTask;
    const QString sourceId = addSource(autoType);
    const TDateTime due = DateTimeUtils::encodeDate(2024, 3, 5);
    const int tasks = count("Task"), calendars = count("Calendar"), notes = count("NotePaper");
    const QStringList tempBefore = tempRtfFiles();

    dm.BeginTrans();
    QString err, newId, title, linkmanId, projectId, energy, rtf;
    TDateTime begin = 0, end = 0;
    bool ok = false;
    switch (made) {
    case Made::Task:
    case Made::ConsignTask: {
        TTask t;
        ok = dm.CreateTaskFromAutoNotePaper(sourceId, t, due, err);
        EXPECT_EQ(t.IsConsign, made == Made::ConsignTask);
        TTask r;
        dm.GetTask(r, t.TaskID);
        newId = r.TaskID, title = r.Title, linkmanId = r.LinkmanID, projectId = r.ProjectID, energy = r.Energy;
        rtf = r.FormatContent, begin = r.BeginDT, end = r.EndDT;
        EXPECT_EQ(r.DegreeLevel, 1);
        EXPECT_EQ(r.LabelTag, "例会");
        EXPECT_EQ(r.Environment, "办公室");
        break;
    }
    case Made::Calendar: {
        TCalendar c;
        ok = dm.CreateCalendarFromAutoNotePaper(sourceId, c, due, err);
        TCalendar r;
        dm.GetCalendar(r, c.CalendarID);
        newId = r.CalendarID, title = r.Title, linkmanId = r.LinkmanID, projectId = r.ProjectID, energy = r.Energy;
        rtf = r.FormatContent, begin = r.BeginDT, end = r.EndDT;
        EXPECT_EQ(r.LabelTag, "例会");
        break;
    }
    case Made::NotePaper: {
        TNotePaper n;
        ok = dm.CreateNotePaperFromAutoNotePaper(sourceId, n, due, err);
        TNotePaper r;
        dm.GetNotePaper(n.NotePaperID, r);
        newId = r.NotePaperID, title = r.Title, linkmanId = r.LinkmanID, projectId = r.ProjectID, energy = r.Energy;
        rtf = r.FormatContent, begin = r.CollectDate;
        EXPECT_FALSE(r.AutoCirle);
        break;
    }
    }
    ASSERT_TRUE(ok) << qPrintable(err);
    // Creating leaves no rich-text file behind; reading the item back makes one.
    EXPECT_EQ(tempRtfFiles().size(), tempBefore.size() + 1);
    EXPECT_EQ(readFile(rtf), QByteArray("{\\rtf1 agenda}"));
    QFile::remove(rtf);
    EXPECT_NE(newId, sourceId);
    EXPECT_EQ(title, "周会");
    EXPECT_EQ(linkmanId, "L1\r\n");
    // A one-off note takes no planning fields; the due date is its collection date.
    EXPECT_EQ(projectId, toNote ? QString() : QStringLiteral("P1"));
    EXPECT_EQ(energy, toNote ? QString() : QStringLiteral("高"));
    if (toNote) {
        EXPECT_DOUBLE_EQ(begin, due);
    } else {
        EXPECT_DOUBLE_EQ(begin, due + DateTimeUtils::encodeTime(9, 30));
        EXPECT_DOUBLE_EQ(end, due); // no end time on the note
    }
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach a JOIN att.Attach b ON a.FileName = b.FileName "
                                   "AND a.FileFormat = b.FileFormat AND a.AttachLink = b.AttachLink "
                                   "AND a.AttachID <> b.AttachID WHERE a.ForeignID = ? AND b.ForeignID = ?"),
                    {sourceId, newId}),
              "1");

    dm.RollbackTrans();
    EXPECT_EQ(count("Task"), tasks);
    EXPECT_EQ(count("Calendar"), calendars);
    EXPECT_EQ(count("NotePaper"), notes);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach WHERE ForeignID = ?"), {sourceId}), "1");
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach")), "1");
    EXPECT_EQ(tempRtfFiles(), tempBefore);
    EXPECT_TRUE(errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, AutoNotePaperCreateTest,
                         ::testing::Values(Made::Task, Made::ConsignTask, Made::Calendar, Made::NotePaper),
                         madeName);

TEST_F(AutoNotePaperCreateTest, TaskNeedsATaskKindAndAnExistingNote)
{
    const QString calendarNote = addSource(JovType::kCalendar);
    const int tasks = count("Task");
    const QStringList tempBefore = tempRtfFiles();
    TTask task;
    QString err = QStringLiteral("旧");
    EXPECT_FALSE(dm.CreateTaskFromAutoNotePaper(calendarNote, task, DateTimeUtils::encodeDate(2024, 3, 5), err));
    EXPECT_TRUE(err.isEmpty());
    EXPECT_FALSE(dm.CreateTaskFromAutoNotePaper(QStringLiteral("{gone}"), task, DateTimeUtils::encodeDate(2024, 3, 5),
                                                err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(count("Task"), tasks);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach")), "1");
    EXPECT_EQ(tempRtfFiles(), tempBefore);
}

// Generation at start: the items each rule has fallen due for and the marks.
class AutoNoteGenerateTest : public AutoNotePaperTest
{
protected:
    void SetUp() override
    {
        AutoNotePaperTest::SetUp();
        Clock::setNow(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    }

    QString addRule(TAutoNotePaperInfo rule, qint8 autoType, const char *title, TDateTime lastDate)
    {
        TNotePaper note;
        dm.InitNotePaper(true, note);
        note.Title = QString::fromUtf8(title);
        note.AutoType = autoType;
        note.TimeBegin = DateTimeUtils::encodeTime(9, 30);
        note.FormatContent = QDir(TempFiles::folder()).filePath(QStringLiteral("规则.rtf"));
        writeFile(note.FormatContent, "{\\rtf1 rule}");
        rule.NotePaperID = note.NotePaperID;
        rule.LastDate = lastDate;
        QString err;
        EXPECT_TRUE(dm.SaveAutoNotePaper(note, rule, err)) << qPrintable(err);
        return note.NotePaperID;
    }

    // "title date" of every item of a table, by date.
    QString items(const QString &sql)
    {
        SqlQuery q(dm.connection(), sql);
        QStringList rows;
        while (q.next())
            rows << q.text(0) + QLatin1Char(' ') + DateTimeUtils::toIsoText(q.real(1));
        rows.sort();
        return rows.join(QLatin1Char('|'));
    }

    QString mark(const char *table, const QString &id)
    {
        return DateTimeUtils::toIsoText(
            value(QStringLiteral("SELECT LastDate FROM %1 WHERE NotePaperID = ?").arg(QLatin1String(table)), {id})
                .toDouble());
    }

    QString tasks(bool consign)
    {
        return items(QStringLiteral("SELECT Title, BeginDT FROM Task WHERE IsConsign = %1").arg(consign ? 1 : 0));
    }
    QString calendars() { return items(QStringLiteral("SELECT Title, BeginDT FROM Calendar")); }
    QString oneOffNotes()
    {
        return items(QStringLiteral("SELECT Title, CollectDate FROM NotePaper WHERE COALESCE(AutoCirle, 0) = 0"));
    }

    static TDateTime day(int y, int m, int d) { return DateTimeUtils::encodeDate(y, m, d); }

    static TAutoNotePaperInfo tenthOfEachMonth()
    {
        TAutoNotePaperInfo rule;
        rule.AutoKind = AutoKind::kMonth;
        rule.MonthInv = 1;
        rule.MonthIsDay = true;
        rule.MonthDays = 10;
        return rule;
    }
};

TEST_F(AutoNoteGenerateTest, MakesWhatEachRuleHasFallenDueForOnce)
{
    TAutoNotePaperInfo daily;
    dm.InitAutoNotePaperInfo(QString(), daily);
    const QString dailyId = addRule(daily, JovType::kTask, "背单词", day(2026, 12, 15));
    TAutoNotePaperInfo weekly;
    weekly.AutoKind = AutoKind::kWeek;
    weekly.WeekInv = 1;
    weekly.Mon = weekly.Sun = true;
    const QString weeklyId = addRule(weekly, JovType::kCalendar, "周会", day(2026, 12, 9));
    const TAutoNotePaperInfo monthly = tenthOfEachMonth();
    const QString monthlyId = addRule(monthly, JovType::kNotePaper, "交水电费", day(2026, 11, 10));
    TAutoNotePaperInfo yearly;
    yearly.AutoKind = AutoKind::kYear;
    yearly.YearIsDay = true;
    yearly.YearMonths = 12;
    yearly.YearDays = 1;
    const QString yearlyId = addRule(yearly, JovType::kConsignTask, "年检", day(2025, 12, 1));
    const QStringList tempBefore = QDir(TempFiles::folder()).entryList(QDir::Files);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(dm.GenerateAutoNotePapers());
        EXPECT_EQ(tasks(false), "背单词 2026-12-16T09:30:00|背单词 2026-12-17T09:30:00");
        EXPECT_EQ(calendars(), "周会 2026-12-14T09:30:00|周会 2026-12-20T09:30:00");
        EXPECT_EQ(oneOffNotes(), "交水电费 2026-12-10");
        EXPECT_EQ(tasks(true), "年检 2026-12-01T09:30:00");
        EXPECT_EQ(mark("ACDay", dailyId), "2026-12-17");
        EXPECT_EQ(mark("ACWeek", weeklyId), "2026-12-14");
        // A later run in the same month leaves the month's first as the mark.
        EXPECT_EQ(mark("ACMonth", monthlyId), run == 0 ? "2026-12-10" : "2026-12-01");
        EXPECT_EQ(mark("ACYear", yearlyId), "2026-12-01");
    }
    // The rich text read for each item was only ours.
    EXPECT_EQ(QDir(TempFiles::folder()).entryList(QDir::Files), tempBefore);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AutoNoteGenerateTest, RecycledOutOfRangeAndItemlessRules)
{
    TAutoNotePaperInfo daily;
    dm.InitAutoNotePaperInfo(QString(), daily);
    const QString recycled = addRule(daily, JovType::kTask, "回收站里", day(2026, 12, 10));
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE NotePaper SET DeleteFlag = 1 WHERE NotePaperID = ?"),
                                    {recycled}));
    const QString noItems = addRule(daily, JovType::kAwait, "不生成", day(2026, 12, 10));
    const QString ended = addRule(daily, JovType::kTask, "已结束", day(2026, 12, 10));
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE NotePaper SET BeginDT = ?, EndDT = ? WHERE NotePaperID = ?"),
                                    {day(2026, 12, 1), day(2026, 12, 16) + 0.75, ended}));
    const QString unmarked = addRule(daily, JovType::kTask, "无标记", day(2026, 12, 10));
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE ACDay SET LastDate = NULL WHERE NotePaperID = ?"),
                                    {unmarked}));

    ASSERT_TRUE(dm.GenerateAutoNotePapers());
    EXPECT_EQ(tasks(false), "");
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Await")), "0");
    EXPECT_EQ(mark("ACDay", recycled), "2026-12-10");
    EXPECT_EQ(mark("ACDay", ended), "2026-12-10");
    EXPECT_EQ(mark("ACDay", noItems), "2026-12-17");
    // No mark: made today, so the past makes nothing.
    EXPECT_EQ(mark("ACDay", unmarked), "2026-12-17");
}

TEST_F(AutoNoteGenerateTest, AFailingMarkRollsTheWholeRunBack)
{
    TAutoNotePaperInfo daily;
    dm.InitAutoNotePaperInfo(QString(), daily);
    addRule(daily, JovType::kTask, "背单词", day(2026, 12, 15));
    const TAutoNotePaperInfo monthly = tenthOfEachMonth();
    const QString monthlyId = addRule(monthly, JovType::kTask, "交水电费", day(2026, 11, 10));
    SqlQuery(dm.connection(), QStringLiteral("CREATE TEMP TRIGGER no_month_mark BEFORE UPDATE ON main.ACMonth "
                                             "BEGIN SELECT RAISE(ABORT, 'locked'); END"))
        .exec();

    EXPECT_FALSE(dm.GenerateAutoNotePapers());
    EXPECT_EQ(tasks(false), "");
    EXPECT_EQ(mark("ACMonth", monthlyId), "2026-11-10");
    EXPECT_EQ(dm.transactionDepth(), 0);
    EXPECT_EQ(errors.size(), 1);
}
