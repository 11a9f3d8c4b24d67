#include "TDM.h"

#include "Clock.h"
#include "LunarCalendar.h"
#include "sql/RecordStore.h"

#include <QSet>

namespace {

const RecordMap<TFeastDay> kFeastDayMap{
    QStringLiteral("FeastDay"),
    {field("FeastID", &TFeastDay::FeastID), field("Name", &TFeastDay::Name),
     field("Description", &TFeastDay::Description), field("Month", &TFeastDay::Month),
     field("Day", &TFeastDay::Day), field("IsCnDate", &TFeastDay::IsCnDate)},
    QString(),
};

bool isOpenStatus(qint64 status)
{
    return status != ItemStatus::kComplete && status != ItemStatus::kSuspended;
}

// A birthday falls today when its month and day are today's, in the lunar
// calendar for a lunar birthday (never on a day of a leap month).
bool birthdayIsToday(const QDate &birthday, bool lunar, const QDate &today)
{
    if (!lunar)
        return birthday.month() == today.month() && birthday.day() == today.day();
    const int code = LunarCalendar::GetLunarDate(DateTimeUtils::fromDate(today));
    return code > 0 && code / 100 == birthday.month() && code % 100 == birthday.day();
}

QSet<QString> dismissedIds(TDM &dm)
{
    QSet<QString> ids;
    SqlQuery q(dm.connection(), QStringLiteral("SELECT JovID FROM TimeOutTaskClear"));
    while (q.next())
        ids.insert(q.text(0).toCaseFolded());
    return ids;
}

} // namespace

bool TDM::GetTimeOutTasks(TDynTimeOutTask &list, bool force)
{
    Q_UNUSED(force);
    list.clear();
    const TDateTime now = Clock::nowDateTime();
    if (m_overdue.isBuilt()) {
        list = m_overdue.takeDue(now);
        return !list.isEmpty();
    }
    // Built once per data module; afterwards items enter and leave through
    // refreshTimeOutItem. Recycled items and dismissed ones are left out.
    const QDate todayDate = Clock::today();
    const TDateTime today = DateTimeUtils::fromDate(todayDate);
    try {
        const QSet<QString> dismissed = dismissedIds(*this);
        const auto addEntry = [&](const QString &id, qint8 kind, const QString &title) {
            if (!dismissed.contains(id.toCaseFolded()))
                m_overdue.add(TTimeOutTask{id, kind, title, 0, now});
        };
        {
            SqlQuery q(m_conn, QStringLiteral("SELECT AwaitID, Title FROM Await "
                                              "WHERE EndDT > 0 AND EndDT <= ? AND DeleteFlag <> 1"));
            q.bindAll({today});
            while (q.next())
                addEntry(q.text(0), JovType::kAwait, q.text(1));
        }
        const QString pastDue = QStringLiteral(" WHERE Status NOT IN (4, 5) AND DeleteFlag <> 1 "
                                               "AND ((IntendDT > 0 AND IntendDT <= ?) OR (EndDT > 0 AND EndDT <= ?))");
        {
            SqlQuery q(m_conn, QStringLiteral("SELECT TaskID, Title, IsConsign FROM Task") + pastDue);
            q.bindAll({today, today});
            while (q.next())
                addEntry(q.text(0), q.integer(2) != 0 ? JovType::kConsignTask : JovType::kTask, q.text(1));
        }
        {
            SqlQuery q(m_conn, QStringLiteral("SELECT CalendarID, Title FROM Calendar") + pastDue);
            q.bindAll({today, today});
            while (q.next())
                addEntry(q.text(0), JovType::kCalendar, q.text(1));
        }
        {
            SqlQuery q(m_conn, QStringLiteral("SELECT LinkmanID, DisplayName, Birthday, IsCnBirthday FROM Linkman "
                                              "WHERE BirthdayRemind = 1 AND DeleteFlag <> 1 AND Birthday IS NOT NULL"));
            while (q.next()) {
                const TDateTime birthday = q.real(2);
                if (insideDateWindow(birthday)
                    && birthdayIsToday(DateTimeUtils::toDate(birthday), q.integer(3) != 0, todayDate))
                    addEntry(q.text(0), JovType::kLinkman, q.text(1));
            }
        }
    } catch (const DatabaseError &e) {
        reportError(e);
        return false;
    }
    m_overdue.markBuilt();
    list = m_overdue.showAll(now);
    return !list.isEmpty();
}

void TDM::refreshTimeOutItem(qint8 jovType, const QString &itemId)
{
    QString sql;
    switch (jovType) {
    case JovType::kAwait:
        sql = QStringLiteral("SELECT Title, EndDT, DeleteFlag, 0, 0 FROM Await WHERE AwaitID = ?");
        break;
    case JovType::kTask:
    case JovType::kConsignTask:
        sql = QStringLiteral("SELECT Title, EndDT, DeleteFlag, Status, IsConsign FROM Task WHERE TaskID = ?");
        break;
    case JovType::kCalendar:
        sql = QStringLiteral("SELECT Title, EndDT, DeleteFlag, Status, 0 FROM Calendar WHERE CalendarID = ?");
        break;
    default:
        return;
    }
    try {
        SqlQuery q(m_conn, sql);
        q.bindAll({itemId});
        // An item that is gone is no longer overdue.
        if (!q.next()) {
            m_overdue.remove(itemId);
            return;
        }
        qint8 kind = jovType;
        if (jovType != JovType::kAwait && jovType != JovType::kCalendar)
            kind = q.integer(4) != 0 ? JovType::kConsignTask : JovType::kTask;
        refreshTimeOutItem(kind, itemId, q.text(0), q.isNull(1) ? 0 : q.real(1), int(q.integer(3)),
                           q.integer(2) != 0);
    } catch (const DatabaseError &e) {
        reportError(e);
    }
}

void TDM::refreshTimeOutItem(qint8 jovType, const QString &itemId, const QString &title, TDateTime end, int status,
                             bool recycled)
{
    // A recycled item, one without an end or closed is not overdue; nor is
    // one the user dismissed.
    if (!recycled && end > 0 && isOpenStatus(status)) {
        const TDateTime now = Clock::nowDateTime();
        if (end < now) {
            QString dismissed;
            if (!QueryValue(QStringLiteral("SELECT JovID FROM TimeOutTaskClear WHERE JovID = ?"), {itemId}, dismissed))
                return;
            if (dismissed.isEmpty()) {
                m_overdue.put(TTimeOutTask{itemId, jovType, title, 1, now});
                return;
            }
        }
    }
    m_overdue.remove(itemId);
}

bool TDM::ClearTimeOutTask(const QString &itemId, qint8 itemType, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] {
        SqlQuery q(m_conn, QStringLiteral("INSERT INTO TimeOutTaskClear (JovID, JovType) VALUES (?, ?) "
                                          "ON CONFLICT (JovID) DO UPDATE SET JovType = excluded.JovType"));
        q.bindAll({itemId, int(itemType)});
        q.exec();
        m_overdue.remove(itemId);
        return true;
    });
}

void TDM::SetTimeOutTaskState(const QString &itemId, int interval)
{
    m_overdue.snooze(itemId, interval, Clock::nowDateTime());
}

void TDM::GetFeastDays(TDynFeastDay &list)
{
    const RecordStore<TFeastDay> store(*this, kFeastDayMap);
    store.readList(store.selectSql() + QStringLiteral(" ORDER BY t.rowid"), {}, list);
}

void TDM::GetFeastDay(TFeastDay &feastDay, const QString &feastId)
{
    RecordStore<TFeastDay>(*this, kFeastDayMap).readById(feastId, feastDay);
}

bool TDM::SaveFeastDay(const TFeastDay &feastDay, QString &errMsg)
{
    return RecordStore<TFeastDay>(*this, kFeastDayMap).insertOrUpdate(feastDay, errMsg);
}

bool TDM::DeleteFeastDay(const QString &feastId, QString &errMsg)
{
    errMsg.clear();
    const QString sql = QStringLiteral("DELETE FROM FeastDay WHERE FeastID = ?");
    if (ExecuteStatement(sql, {feastId}))
        return true;
    errMsg = sql;
    return false;
}

void TDM::InitFeastDay(TFeastDay &feastDay)
{
    feastDay = TFeastDay{RecordStore<TFeastDay>::newId(), QString(), QString(), -1, -1, false};
}

bool TDM::FeastDayExists(const QString &feastId)
{
    return QueryValue(QStringLiteral("SELECT COUNT(FeastID) FROM FeastDay WHERE FeastID = ?"), {feastId}).toInt() > 0;
}

bool TDM::GetCheckClose()
{
    std::unique_ptr<SqlQuery> q = OpenQuery(QStringLiteral("SELECT CheckClose FROM UserInfo"));
    try {
        return q && q->next() && q->integer(0) != 0;
    } catch (const DatabaseError &e) {
        reportError(e);
        return false;
    }
}

void TDM::SetCheckClose(bool value)
{
    ExecuteStatement(QStringLiteral("UPDATE UserInfo SET CheckClose = ?"), {value});
}

bool TDM::IsValidDate(TDateTime date)
{
    return insideDateWindow(date);
}
