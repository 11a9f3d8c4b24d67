// Setters of one planning field of to-do items, tasks and calendar items, and
// the value lists of those fields.

#include "Clock.h"
#include "items/DistinctValues.h"
#include "items/ItemTables.h"
#include "sql/ReportedRead.h"
#include "sql/SqlQuery.h"
#include "sql/StatementWithErrMsg.h"
#include "TDM.h"

namespace {

// The table of a kind the setters know; nullptr for any other.
const ItemTable *settableTable(qint8 itemType, bool withStatus)
{
    if (itemType < (withStatus ? JovType::kTask : JovType::kAwait) || itemType > JovType::kCalendar)
        return nullptr;
    return ItemTable::of(itemType);
}

bool setColumn(TDM &dm, const char *column, const QVariant &value, const QString &itemId, qint8 itemType,
               QString &errMsg)
{
    const ItemTable *t = settableTable(itemType, false);
    return t && dm.updateColumn(*t, column, value, itemId, errMsg);
}

QString distinctOfItems(TDM &dm, const char *column)
{
    return reportedRead(dm, [&] {
        return DistinctValues::read(dm, {{"Await", column}, {"Task", column}, {"Calendar", column}});
    });
}

} // namespace

bool TDM::updateColumn(const ItemTable &table, const char *column, const QVariant &value, const QString &id,
                       QString &errMsg)
{
    return executeStatement(*this,
                            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                .arg(QLatin1String(table.table), QLatin1String(column), QLatin1String(table.key)),
                            {value, id}, errMsg);
}

bool TDM::SetItemDegreeLevel(const QString &itemId, qint8 degreeLevel, qint8 itemType, QString &errMsg)
{
    return setColumn(*this, "DegreeLevel", int(degreeLevel), itemId, itemType, errMsg);
}

bool TDM::SetItemProject(const QString &itemId, const QString &projectId, qint8 itemType, QString &errMsg)
{
    return setColumn(*this, "ProjectID", projectId, itemId, itemType, errMsg);
}

bool TDM::SetItemLabelTag(const QString &itemId, const QString &labelTag, qint8 itemType, QString &errMsg)
{
    return setColumn(*this, "LabelTag", labelTag, itemId, itemType, errMsg);
}

bool TDM::SetItemEnergy(const QString &itemId, const QString &energy, qint8 itemType, QString &errMsg)
{
    return setColumn(*this, "Energy", energy, itemId, itemType, errMsg);
}

bool TDM::SetItemEnvironment(const QString &itemId, const QString &environment, qint8 itemType, QString &errMsg)
{
    return setColumn(*this, "Environment", environment, itemId, itemType, errMsg);
}

bool TDM::SetItemStatus(const QString &itemId, qint8 status, qint8 itemType, QString &errMsg)
{
    const ItemTable *t = settableTable(itemType, true);
    if (!t)
        return false;
    const bool done = guarded(errMsg, [&] {
        SqlQuery q(m_conn, QStringLiteral("SELECT rowid, BeginDT, EndDT, Status, CompletePercent FROM %1 WHERE %2 = ?")
                               .arg(QLatin1String(t->table), QLatin1String(t->key)));
        q.bindAll({itemId});
        if (!q.next()) {
            errMsg = QStringLiteral("该项目已不存在，无法修改状态。");
            return false;
        }
        const qint64 rowid = q.integer(0);
        TDateTime begin = q.isNull(1) ? 0 : q.real(1);
        TDateTime end = q.isNull(2) ? 0 : q.real(2);
        qint64 newStatus = q.integer(3);
        qint64 percent = q.integer(4);
        const TDateTime now = Clock::nowDateTime();
        if (status == ItemStatus::kNotStarted) {
            newStatus = status;
            percent = 0;
        } else if (status == ItemStatus::kComplete) {
            newStatus = status;
            percent = 100;
            if (end <= 0) {
                if (begin <= 0)
                    begin = now;
                end = now + 1.0 / 24;
            }
        } else if (status >= ItemStatus::kInProgress && status <= ItemStatus::kSuspended) {
            newStatus = status;
            if (percent == 0)
                percent = 1;
            else if (percent == 100)
                percent = 99;
            if (status == ItemStatus::kInProgress && begin <= 0)
                begin = now;
        }
        SqlQuery update(m_conn, QStringLiteral("UPDATE %1 SET BeginDT = ?, EndDT = ?, Status = ?, CompletePercent = ? "
                                               "WHERE rowid = ?")
                                    .arg(QLatin1String(t->table)));
        update.bindAll({begin > 0 ? QVariant(begin) : QVariant(), end > 0 ? QVariant(end) : QVariant(), newStatus,
                        percent, rowid});
        update.exec();
        return true;
    });
    // A completed item no longer belongs in the overdue list.
    if (done)
        refreshTimeOutItem(itemType, itemId);
    return done;
}

void TDM::GetDistinctEnvironment(QString &values)
{
    values = distinctOfItems(*this, "Environment");
}

void TDM::GetDistinctEnergy(QString &values)
{
    values = distinctOfItems(*this, "Energy");
}

void TDM::GetDistinctLabelTag(QString &values)
{
    values = distinctOfItems(*this, "LabelTag");
}
