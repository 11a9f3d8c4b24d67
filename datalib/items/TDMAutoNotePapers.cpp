// Recurring note papers: a NotePaper row with AutoCirle set and one rule row
// in ACDay, ACWeek, ACMonth or ACYear.

#include "items/AutoNoteSchedule.h"
#include "items/NoteCopy.h"
#include "sql/RecordStore.h"
#include "TDM.h"

#include "Clock.h"
#include "DateTimeUtils.h"
#include "wqjTools.h"

#include <QFile>

namespace {

using Info = TAutoNotePaperInfo;

const RecordMap<Info> kRuleMaps[] = {
    {QStringLiteral("ACDay"),
     {field("NotePaperID", &Info::NotePaperID), field("DayInv", &Info::DayInv),
      field("LastDate", &Info::LastDate, WriteRule::NullOutsideWindow)},
     QString()},
    {QStringLiteral("ACWeek"),
     {field("NotePaperID", &Info::NotePaperID), field("WeekInv", &Info::WeekInv), field("Mon", &Info::Mon),
      field("Tues", &Info::Tues), field("Wed", &Info::Wed), field("Thurs", &Info::Thurs),
      field("Friday", &Info::Friday), field("Sat", &Info::Sat), field("Sun", &Info::Sun),
      field("LastDate", &Info::LastDate, WriteRule::NullOutsideWindow)},
     QString()},
    {QStringLiteral("ACMonth"),
     {field("NotePaperID", &Info::NotePaperID), field("MonthInv", &Info::MonthInv), field("IsDay", &Info::MonthIsDay),
      field("Days", &Info::MonthDays), field("WeekNo", &Info::MonthWeekNo), field("WeekDay", &Info::MonthWeekDay),
      field("LastDay", &Info::MonthLastDay), field("LastDate", &Info::LastDate, WriteRule::NullOutsideWindow)},
     QString()},
    {QStringLiteral("ACYear"),
     {field("NotePaperID", &Info::NotePaperID), field("IsDay", &Info::YearIsDay), field("Months", &Info::YearMonths),
      field("Days", &Info::YearDays), field("IsCnDate", &Info::YearIsCnDate), field("WeekNo", &Info::YearWeekNo),
      field("WeekDay", &Info::YearWeekDay), field("LastDay", &Info::YearLastDay),
      field("LastDate", &Info::LastDate, WriteRule::NullOutsideWindow)},
     QString()},
};
constexpr int kRuleKinds = int(std::size(kRuleMaps));

// What the collect basket lists of a recurring note.
const RecordMap<TNotePaper> kAutoListMap{
    QStringLiteral("NotePaper"),
    {
        field("NotePaperID", &TNotePaper::NotePaperID),
        field("Title", &TNotePaper::Title),
        field("Content", &TNotePaper::Content),
        field("CollectDate", &TNotePaper::CollectDate),
    },
    QString(),
};

RecordStore<Info> rules(TDM &dm, int kind)
{
    return RecordStore<Info>(dm, kRuleMaps[kind]);
}

void listOfKind(TDM &dm, int kind, TDynNotePaper &list)
{
    const RecordStore<TNotePaper> store(dm, kAutoListMap);
    store.readList(store.selectSql(QStringLiteral("COALESCE(t.AutoCirle, 0) <> 0 AND COALESCE(t.DeleteFlag, 0) = 0 "
                                                  "AND t.NotePaperID IN (SELECT NotePaperID FROM %1)")
                                       .arg(kRuleMaps[kind].table))
                       + QStringLiteral(" ORDER BY t.CollectDate"),
                   {}, list);
}

// Reads the recurring note an item is made from; false with a message when it
// is gone.
bool readAutoNote(TDM &dm, const QString &notePaperId, TNotePaper &note, QString &errMsg)
{
    dm.GetNotePaper(notePaperId, note);
    if (!note.NotePaperID.isEmpty())
        return true;
    QFile::remove(note.FormatContent); // the empty read's file
    errMsg = QStringLiteral("该自动工作篮已不存在。");
    return false;
}

// The due date, with the note's time of day when it has one.
TDateTime atTimeOf(TDateTime dueDate, TDateTime time)
{
    return time > 0 ? DateTimeUtils::combine(dueDate, DateTimeUtils::timeOf(time)) : dueDate;
}

// The new item gets rows of its own with the same contents; a linked or
// copied file is then named by both rows.
void copyAttachs(TDM &dm, const QString &fromId, const QString &toId)
{
    SqlQuery q(dm.connection(), QStringLiteral("SELECT AttachID FROM att.Attach WHERE ForeignID = ?"));
    q.bindAll({fromId});
    QStringList attachIds;
    while (q.next())
        attachIds << q.text(0);
    SqlQuery insert(dm.connection(),
                    QStringLiteral("INSERT INTO att.Attach (AttachID, ForeignID, FileName, FileFormat, AttachLink) "
                                   "SELECT ?, ?, FileName, FileFormat, AttachLink FROM att.Attach WHERE AttachID = ?"));
    for (const QString &attachId : attachIds) {
        insert.bindAll({CreateGUIDString(), toId, attachId});
        insert.exec();
    }
}

// Steps shared by the three kinds: the note read, the record filled and saved,
// the attachments copied. fill returns false to refuse the note.
template <typename R, typename Fill, typename Save>
bool createFromNote(TDM &dm, const QString &notePaperId, R &item, QString R::*idField, QString &errMsg, Fill &&fill,
                    Save &&save)
{
    errMsg.clear();
    TNotePaper note;
    const bool done = TDM::guarded(errMsg, [&] {
        if (!readAutoNote(dm, notePaperId, note, errMsg) || !fill(note))
            return false;
        if (!save(item, errMsg))
            return false;
        copyAttachs(dm, notePaperId, item.*idField);
        return true;
    });
    // The saved item holds the rich text now; the file read for it was ours.
    if (!note.FormatContent.isEmpty()) {
        QFile::remove(note.FormatContent);
        if (item.FormatContent == note.FormatContent)
            item.FormatContent.clear();
    }
    return done;
}

// The planning fields that tasks and calendar items take over as well.
template <typename R>
void copyPlanning(const TNotePaper &note, R &target, TDateTime dueDate)
{
    copyNote(note, target);
    target.ProjectID = note.ProjectID;
    target.ProjectName = note.ProjectName;
    target.Energy = note.Energy;
    target.Environment = note.Environment;
    target.DegreeLevel = note.DegreeLevel;
    target.LabelTag = note.LabelTag;
    target.BeginDT = atTimeOf(dueDate, note.TimeBegin);
    target.EndDT = atTimeOf(dueDate, note.TimeEnd);
}

// What generation reads of a rule's note.
struct RuleNote
{
    TDateTime beginDT = DateTimeUtils::kNoDate;
    TDateTime endDT = DateTimeUtils::kNoDate;
    int autoType = -1;
};

// The live recurring note of a rule; false for a note that is gone, no longer
// recurring or in the recycle bin.
bool readRuleNote(TDM &dm, const QString &notePaperId, RuleNote &note)
{
    SqlQuery q(dm.connection(), QStringLiteral("SELECT BeginDT, EndDT, AutoType FROM NotePaper WHERE NotePaperID = ? "
                                               "AND COALESCE(AutoCirle, 0) <> 0 AND COALESCE(DeleteFlag, 0) = 0"));
    q.bindAll({notePaperId});
    if (!q.next())
        return false;
    note.beginDT = q.isNull(0) ? DateTimeUtils::kNoDate : q.real(0);
    note.endDT = q.isNull(1) ? DateTimeUtils::kNoDate : q.real(1);
    note.autoType = q.isNull(2) ? -1 : int(q.integer(2));
    return true;
}

// One item of the note's kind for one due date. A failed item is only lost:
// the rule's mark moves on all the same.
void createDueItem(TDM &dm, const QString &notePaperId, int autoType, TDateTime dueDate)
{
    QString errMsg;
    switch (autoType) {
    case JovType::kNotePaper: {
        TNotePaper note;
        dm.CreateNotePaperFromAutoNotePaper(notePaperId, note, dueDate, errMsg);
        break;
    }
    case JovType::kTask:
    case JovType::kConsignTask: {
        TTask task;
        dm.CreateTaskFromAutoNotePaper(notePaperId, task, dueDate, errMsg);
        break;
    }
    case JovType::kCalendar: {
        TCalendar calendar;
        dm.CreateCalendarFromAutoNotePaper(notePaperId, calendar, dueDate, errMsg);
        break;
    }
    default:
        break;
    }
}

// One pass over the rules of a kind, in stored order.
void generateKind(TDM &dm, int kind)
{
    const RecordStore<Info> store = rules(dm, kind);
    QList<Info> list;
    store.readList(store.selectSql() + QStringLiteral(" ORDER BY t.rowid"), {}, list);
    for (Info &rule : list) {
        RuleNote note;
        if (!readRuleNote(dm, rule.NotePaperID, note))
            continue;
        rule.AutoKind = quint8(kind);
        const AutoNoteRun run = AutoNoteSchedule::run(rule, note.beginDT, note.endDT, Clock::nowDateTime());
        if (run.skipped)
            continue;
        for (TDateTime dueDate : run.dueDates)
            createDueItem(dm, rule.NotePaperID, note.autoType, dueDate);
        SqlQuery mark(dm.connection(),
                      QStringLiteral("UPDATE %1 SET LastDate = ? WHERE NotePaperID = ?").arg(store.tableName()));
        mark.bindAll({run.mark, rule.NotePaperID});
        mark.exec();
    }
}

} // namespace

bool TDM::GenerateAutoNotePapers()
{
    QString errMsg;
    const bool done = transacted(errMsg, [this] {
        for (int kind = 0; kind < kRuleKinds; ++kind)
            generateKind(*this, kind);
        return true;
    });
    if (!done)
        reportError(DatabaseError(errMsg));
    return done;
}

void TDM::GetDayAutoNotePapers(TDynNotePaper &list)
{
    listOfKind(*this, AutoKind::kDay, list);
}

void TDM::GetWeekAutoNotePapers(TDynNotePaper &list)
{
    listOfKind(*this, AutoKind::kWeek, list);
}

void TDM::GetMonthAutoNotePapers(TDynNotePaper &list)
{
    listOfKind(*this, AutoKind::kMonth, list);
}

void TDM::GetYearAutoNotePapers(TDynNotePaper &list)
{
    listOfKind(*this, AutoKind::kYear, list);
}

void TDM::GetAutoNotePaper(const QString &notePaperId, TNotePaper &note, TAutoNotePaperInfo &rule)
{
    GetNotePaper(notePaperId, note);
    if (rule.AutoKind < kRuleKinds)
        rules(*this, rule.AutoKind).readById(notePaperId, rule);
}

bool TDM::SaveAutoNotePaper(const TNotePaper &note, const TAutoNotePaperInfo &rule, QString &errMsg)
{
    errMsg.clear();
    if (rule.AutoKind >= kRuleKinds) {
        errMsg = QStringLiteral("自动工作篮必须是每天、每周、每月、每年中的一种");
        return false;
    }
    TNotePaper recurring = note;
    recurring.AutoCirle = true;
    if (!SaveNotePaper(recurring, errMsg))
        return false;
    return guarded(errMsg, [&] {
        // A note may change its kind: its rule lives in one table only.
        for (const RecordMap<Info> &map : kRuleMaps) {
            SqlQuery q(m_conn, QStringLiteral("DELETE FROM %1 WHERE NotePaperID = ?").arg(map.table));
            q.bindAll({note.NotePaperID});
            q.exec();
        }
        // The rule always belongs to the note just saved.
        TAutoNotePaperInfo stored = rule;
        stored.NotePaperID = note.NotePaperID;
        return rules(*this, rule.AutoKind).insertOrUpdate(stored, errMsg);
    });
}

void TDM::InitAutoNotePaperInfo(const QString &notePaperId, TAutoNotePaperInfo &rule)
{
    rule = TAutoNotePaperInfo{};
    rule.AutoKind = AutoKind::kDay;
    rule.NotePaperID = notePaperId;
    rule.DayInv = 1;
    rule.MonthIsDay = true;
    rule.YearIsDay = true;
    rule.LastDate = Clock::nowDateTime();
}

bool TDM::CreateTaskFromAutoNotePaper(const QString &notePaperId, TTask &task, TDateTime dueDate, QString &errMsg)
{
    return createFromNote(
        *this, notePaperId, task, &TTask::TaskID, errMsg,
        [&](const TNotePaper &note) {
            if (note.AutoType != JovType::kTask && note.AutoType != JovType::kConsignTask)
                return false;
            InitTask(note.AutoType == JovType::kConsignTask, task);
            copyPlanning(note, task, dueDate);
            return true;
        },
        [&](const TTask &t, QString &err) { return SaveTask(t, err); });
}

bool TDM::CreateCalendarFromAutoNotePaper(const QString &notePaperId, TCalendar &calendar, TDateTime dueDate,
                                          QString &errMsg)
{
    return createFromNote(
        *this, notePaperId, calendar, &TCalendar::CalendarID, errMsg,
        [&](const TNotePaper &note) {
            InitCalendar(calendar);
            copyPlanning(note, calendar, dueDate);
            return true;
        },
        [&](const TCalendar &c, QString &err) { return SaveCalendar(c, err); });
}

bool TDM::CreateNotePaperFromAutoNotePaper(const QString &notePaperId, TNotePaper &note, TDateTime dueDate,
                                           QString &errMsg)
{
    return createFromNote(
        *this, notePaperId, note, &TNotePaper::NotePaperID, errMsg,
        [&](const TNotePaper &source) {
            InitNotePaper(false, note);
            copyNote(source, note);
            note.CollectDate = dueDate;
            return true;
        },
        [&](const TNotePaper &n, QString &err) { return SaveNotePaper(n, err); });
}
