// Recurring note papers: storing a note with its rule, reading it back, the
// lists per rule kind.
#include "DataFixture.h"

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
        note.FormatContent = QDir(currentTestHome()).filePath(QStringLiteral("周会.rtf"));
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
