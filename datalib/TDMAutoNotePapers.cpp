// Recurring note papers: a NotePaper row with AutoCirle set and one rule row
// in ACDay, ACWeek, ACMonth or ACYear.

#include "RecordStore.h"
#include "TDM.h"

#include "Clock.h"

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

const RecordStore<Info> &rules(TDM &dm, int kind)
{
    static const RecordStore<Info> stores[] = {{dm, kRuleMaps[0]}, {dm, kRuleMaps[1]}, {dm, kRuleMaps[2]},
                                               {dm, kRuleMaps[3]}};
    return stores[kind];
}

void listOfKind(TDM &dm, int kind, TDynNotePaper &list)
{
    static const RecordStore<TNotePaper> store(dm, kAutoListMap);
    store.readList(store.selectSql(QStringLiteral("COALESCE(t.AutoCirle, 0) <> 0 AND COALESCE(t.DeleteFlag, 0) = 0 "
                                                  "AND t.NotePaperID IN (SELECT NotePaperID FROM %1)")
                                       .arg(kRuleMaps[kind].table))
                       + QStringLiteral(" ORDER BY t.CollectDate"),
                   {}, list);
}

} // namespace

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
