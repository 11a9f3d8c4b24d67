#include "TDM.h"

#include "account/AttachFiles.h"
#include "Clock.h"
#include "items/ItemTables.h"
#include "sql/RecordStore.h"

namespace {

// The columns every periodic reminder has after its own ones.
template <typename R>
QList<FieldBinding<R>> periodicTail()
{
    return {
        field("RemindWithWindow", &R::RemindWithWindow),
        field("StartHour", &R::StartHour),
        field("StartMinute", &R::StartMinute),
        field("RemindInterval", &R::RemindInterval),
        field("RemindCount", &R::RemindCount),
        field("BeginDT", &R::BeginDT, WriteRule::NullIfNotPositive),
        field("EndDT", &R::EndDT, WriteRule::NullIfNotPositive),
        field("Title", &R::Title),
        field("Content", &R::Content),
        field("IsFrm", &R::IsFrm),
        field("IsMusic", &R::IsMusic),
        field("MP3FileName", &R::MP3FileName),
        field("IsEmail", &R::IsEmail),
        field("JovType", &R::JovType),
        field("JovID", &R::JovID),
    };
}

template <typename R>
RecordMap<R> periodicMap(const char *table, QList<FieldBinding<R>> own)
{
    own.prepend(field("RemindID", &R::RemindID));
    own.append(periodicTail<R>());
    return RecordMap<R>{QString::fromLatin1(table), own, QString()};
}

const RecordMap<TTimeRemind> kTimeRemindMap{
    QStringLiteral("TimeRemind"),
    {field("RemindID", &TTimeRemind::RemindID),
     field("StartDate", &TTimeRemind::StartDate, WriteRule::NullOutsideWindow),
     field("IsCnDate", &TTimeRemind::IsCnDate), field("RemindInterval", &TTimeRemind::RemindInterval),
     field("RemindCount", &TTimeRemind::RemindCount), field("Title", &TTimeRemind::Title),
     field("Content", &TTimeRemind::Content), field("IsFrm", &TTimeRemind::IsFrm),
     field("IsMusic", &TTimeRemind::IsMusic), field("MP3FileName", &TTimeRemind::MP3FileName),
     field("IsEmail", &TTimeRemind::IsEmail), field("JovType", &TTimeRemind::JovType),
     field("JovID", &TTimeRemind::JovID)},
    QString(),
};

const RecordMap<TDayRemind> kDayRemindMap = periodicMap<TDayRemind>("DayRemind", {});

const RecordMap<TWeekRemind> kWeekRemindMap = periodicMap<TWeekRemind>(
    "WeekRemind",
    {field("Mon", &TWeekRemind::Mon), field("Tues", &TWeekRemind::Tues), field("Wed", &TWeekRemind::Wed),
     field("Thurs", &TWeekRemind::Thurs), field("Friday", &TWeekRemind::Friday), field("Sat", &TWeekRemind::Sat),
     field("Sun", &TWeekRemind::Sun)});

const RecordMap<TMonthRemind> kMonthRemindMap = periodicMap<TMonthRemind>(
    "MonthRemind",
    {field("StartDay", &TMonthRemind::StartDay), field("PreDays", &TMonthRemind::PreDays),
     field("IsCnDate", &TMonthRemind::IsCnDate)});

const RecordMap<TYearRemind> kYearRemindMap = periodicMap<TYearRemind>(
    "YearRemind",
    {field("StartMonth", &TYearRemind::StartMonth), field("StartDay", &TYearRemind::StartDay),
     field("PreDays", &TYearRemind::PreDays), field("IsCnDate", &TYearRemind::IsCnDate)});

const char *remindTable(quint8 remindType)
{
    switch (remindType) {
    case RemindType::kTime:
        return "TimeRemind";
    case RemindType::kDay:
        return "DayRemind";
    case RemindType::kWeek:
        return "WeekRemind";
    case RemindType::kMonth:
        return "MonthRemind";
    case RemindType::kYear:
        return "YearRemind";
    default:
        return nullptr;
    }
}

// The owner forgets its reminder, but only while it still points at this one:
// an item that has been given another reminder since keeps that one.
void clearItemRemind(TDM &dm, const QString &itemId, qint8 itemType, const QString &remindId)
{
    const ItemTable *owner = ItemTable::of(itemType);
    if (!owner || !owner->remindOwner)
        return;
    dm.ExecuteStatement(QStringLiteral("UPDATE %1 SET RemindID = NULL, RemindType = NULL WHERE %2 = ? AND RemindID = ?")
                            .arg(QLatin1String(owner->table), QLatin1String(owner->key)),
                        {itemId, remindId});
}

// A failing select leaves the list empty; the handler has the error.
template <typename R>
void readRemindList(TDM &dm, const RecordMap<R> &map, QList<R> &list, bool activeOnly)
try {
    const RecordStore<R> store(dm, map);
    // Lists never carry the sound file's name.
    QStringList columns;
    for (const FieldBinding<R> &f : map.fields) {
        if (f.column != QLatin1String("MP3FileName"))
            columns << f.column;
    }
    if (!activeOnly) {
        store.readList(store.selectSql(QString(), columns), {}, list);
        return;
    }
    // Active today: no begin date, or begun by today and not ended before it.
    // A begin date without an end date runs from that day on.
    const TDateTime today = DateTimeUtils::fromDate(Clock::today());
    const QString where = QStringLiteral(
        "t.BeginDT IS NULL OR t.BeginDT <= 0 "
        "OR (t.BeginDT < ? AND (t.EndDT IS NULL OR t.EndDT <= 0 OR t.EndDT >= ?))");
    store.readList(store.selectSql(where, columns), {today + 1, today}, list);
} catch (const DatabaseError &) {
}

template <typename R>
void readRemind(TDM &dm, const RecordMap<R> &map, R &remind, const QString &remindId)
{
    if (RecordStore<R>(dm, map).readById(remindId, remind))
        remind.MP3FileName = AttachFiles::bareName(remind.MP3FileName);
}

template <typename R>
bool saveRemind(TDM &dm, const RecordMap<R> &map, const R &remind, QString &errMsg)
{
    R stored = remind;
    // The sound itself is an attachment of the reminder; its name is only a name.
    stored.MP3FileName = AttachFiles::bareName(remind.MP3FileName);
    return RecordStore<R>(dm, map).insertOrUpdate(stored, errMsg);
}

bool deleteRemindRow(TDM &dm, quint8 remindType, const QString &remindId, QString &errMsg)
{
    errMsg.clear();
    const QString table = QLatin1String(remindTable(remindType));
    return TDM::guarded(errMsg, [&] {
        {
            SqlQuery q(dm.connection(), QStringLiteral("SELECT JovID, JovType FROM %1 WHERE RemindID = ?").arg(table));
            q.bindAll({remindId});
            if (q.next())
                clearItemRemind(dm, q.text(0), qint8(q.integer(1)), remindId);
        }
        if (!dm.ExecuteStatement(QStringLiteral("DELETE FROM %1 WHERE RemindID = ?").arg(table), {remindId}))
            return false;
        return dm.DeleteItemAttachs(remindId);
    });
}

// What every new reminder starts with.
template <typename R>
R newRemind()
{
    R remind{};
    remind.RemindID = RecordStore<R>::newId();
    remind.RemindCount = 1;
    remind.IsFrm = true;
    remind.JovType = JovType::kNone;
    return remind;
}

} // namespace

bool TDM::SetRemindOwner(const QString &remindId, const QString &newItemId, quint8 remindType, qint8 newItemType,
                         QString &errMsg)
{
    errMsg.clear();
    const char *table = remindTable(remindType);
    if (!table)
        return true;
    return guarded(errMsg, [&] {
        SqlQuery q(m_conn, QStringLiteral("SELECT rowid FROM %1 WHERE RemindID = ?").arg(QLatin1String(table)));
        q.bindAll({remindId});
        if (!q.next())
            return true;
        const qint64 rowid = q.integer(0);
        if (q.next())
            return true;
        SqlQuery update(m_conn, QStringLiteral("UPDATE %1 SET JovType = ?, JovID = ? WHERE rowid = ?").arg(QLatin1String(table)));
        update.bindAll({int(newItemType), newItemId, rowid});
        update.exec();
        return true;
    });
}

bool TDM::deleteRemind(quint8 remindType, const QString &remindId, QString &errMsg)
{
    errMsg.clear();
    if (!remindTable(remindType))
        return true;
    return deleteRemindRow(*this, remindType, remindId, errMsg);
}

void TDM::GetTimeReminds(TDynTimeRemind &list)
{
    readRemindList(*this, kTimeRemindMap, list, false);
}

void TDM::GetTimeRemind(TTimeRemind &remind, const QString &remindId)
{
    readRemind(*this, kTimeRemindMap, remind, remindId);
}

bool TDM::SaveTimeRemind(const TTimeRemind &remind, QString &errMsg)
{
    return saveRemind(*this, kTimeRemindMap, remind, errMsg);
}

bool TDM::DeleteTimeRemind(const QString &remindId, QString &errMsg)
{
    return deleteRemindRow(*this, RemindType::kTime, remindId, errMsg);
}

void TDM::InitTimeRemind(TTimeRemind &remind)
{
    remind = newRemind<TTimeRemind>();
}

void TDM::GetDayReminds(TDynDayRemind &list, bool all)
{
    readRemindList(*this, kDayRemindMap, list, !all);
}

void TDM::GetDayRemind(TDayRemind &remind, const QString &remindId)
{
    readRemind(*this, kDayRemindMap, remind, remindId);
}

bool TDM::SaveDayRemind(const TDayRemind &remind, QString &errMsg)
{
    return saveRemind(*this, kDayRemindMap, remind, errMsg);
}

bool TDM::DeleteDayRemind(const QString &remindId, QString &errMsg)
{
    return deleteRemindRow(*this, RemindType::kDay, remindId, errMsg);
}

void TDM::InitDayRemind(TDayRemind &remind)
{
    remind = newRemind<TDayRemind>();
}

void TDM::GetWeekReminds(TDynWeekRemind &list, bool all)
{
    readRemindList(*this, kWeekRemindMap, list, !all);
}

void TDM::GetWeekRemind(TWeekRemind &remind, const QString &remindId)
{
    readRemind(*this, kWeekRemindMap, remind, remindId);
}

bool TDM::SaveWeekRemind(const TWeekRemind &remind, QString &errMsg)
{
    return saveRemind(*this, kWeekRemindMap, remind, errMsg);
}

bool TDM::DeleteWeekRemind(const QString &remindId, QString &errMsg)
{
    return deleteRemindRow(*this, RemindType::kWeek, remindId, errMsg);
}

void TDM::InitWeekRemind(TWeekRemind &remind)
{
    remind = newRemind<TWeekRemind>();
}

void TDM::GetMonthReminds(TDynMonthRemind &list, bool all)
{
    readRemindList(*this, kMonthRemindMap, list, !all);
}

void TDM::GetMonthRemind(TMonthRemind &remind, const QString &remindId)
{
    readRemind(*this, kMonthRemindMap, remind, remindId);
}

bool TDM::SaveMonthRemind(const TMonthRemind &remind, QString &errMsg)
{
    return saveRemind(*this, kMonthRemindMap, remind, errMsg);
}

bool TDM::DeleteMonthRemind(const QString &remindId, QString &errMsg)
{
    return deleteRemindRow(*this, RemindType::kMonth, remindId, errMsg);
}

void TDM::InitMonthRemind(TMonthRemind &remind)
{
    remind = newRemind<TMonthRemind>();
    remind.StartDay = 1;
}

void TDM::GetYearReminds(TDynYearRemind &list, bool all)
{
    readRemindList(*this, kYearRemindMap, list, !all);
}

void TDM::GetYearRemind(TYearRemind &remind, const QString &remindId)
{
    readRemind(*this, kYearRemindMap, remind, remindId);
}

bool TDM::SaveYearRemind(const TYearRemind &remind, QString &errMsg)
{
    return saveRemind(*this, kYearRemindMap, remind, errMsg);
}

bool TDM::DeleteYearRemind(const QString &remindId, QString &errMsg)
{
    return deleteRemindRow(*this, RemindType::kYear, remindId, errMsg);
}

void TDM::InitYearRemind(TYearRemind &remind)
{
    remind = newRemind<TYearRemind>();
    remind.StartDay = 1;
    remind.StartMonth = 1;
}
