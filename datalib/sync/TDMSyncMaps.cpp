// The id maps of the synchronisation with Outlook (OutLookSync), the calendar
// service (GCalendarSync) and the mobile device (WMSync): one row per pair of a
// local item and an item outside, and the find-or-create of the local item
// that an outside id stands for.

#include "sql/RecordStore.h"
#include "sql/ReportedRead.h"
#include "sql/StatementWithErrMsg.h"
#include "sync/SyncTargets.h"
#include "TDM.h"

#include <QFile>

#include <functional>
#include <optional>

namespace {

const RecordMap<TSyncOutLook> kOutLookSyncMap{
    QStringLiteral("OutLookSync"),
    {
        field("SyncID", &TSyncOutLook::SyncID),
        field("JovID", &TSyncOutLook::JovID),
        field("JovType", &TSyncOutLook::JovType),
        field("EntryID", &TSyncOutLook::EntryID),
    },
    QString(),
};

const RecordMap<TSyncGCalendar> kGCalendarSyncMap{
    QStringLiteral("GCalendarSync"),
    {
        field("SyncID", &TSyncGCalendar::SyncID),
        field("JovID", &TSyncGCalendar::JovID),
        field("JovType", &TSyncGCalendar::JovType),
        field("EntryID", &TSyncGCalendar::EntryID),
        field("UserID", &TSyncGCalendar::UserID),
    },
    QString(),
};

const RecordMap<TSyncWM> kWMSyncMap{
    QStringLiteral("WMSync"),
    {
        field("SyncID", &TSyncWM::SyncID),
        field("JovID", &TSyncWM::JovID),
        field("JovType", &TSyncWM::JovType),
        field("OidID", &TSyncWM::OidID),
        field("WMType", &TSyncWM::WMType),
    },
    QString(),
};

RecordStore<TSyncOutLook> outLookSyncs(TDM &dm)
{
    return RecordStore<TSyncOutLook>(dm, kOutLookSyncMap);
}

RecordStore<TSyncGCalendar> gCalendarSyncs(TDM &dm)
{
    return RecordStore<TSyncGCalendar>(dm, kGCalendarSyncMap);
}

RecordStore<TSyncWM> wmSyncs(TDM &dm)
{
    return RecordStore<TSyncWM>(dm, kWMSyncMap);
}

// Where find-or-create looks an outside id up, and how it stores a new row.
struct MapLookup
{
    const char *table;   // fixed texts
    const char *outside; // the outside id's column
    QString condition;   // further condition on the rows, may be empty
    QVariantList conditionParams;
    // Stores a new map row for the new local item; its error text is not passed on.
    std::function<void(const QString &jovId)> storeRow;
};

// How find-or-create handles one kind of local item.
template <typename R>
struct LocalKind
{
    QString R::*id;
    std::function<void(R &record, const QString &id)> read;
    // A new local item; newOutside: for an outside item seen the first time
    // (rather than one whose local item was deleted).
    std::function<void(R &record, bool newOutside)> init;
};

// The map row's (SyncID, JovID) first found for the outside id.
std::optional<std::pair<QString, QString>> firstMapRow(TDM &dm, const MapLookup &lookup, const QString &outsideId)
{
    QString sql = QStringLiteral("SELECT SyncID, JovID FROM %1 WHERE %2 = ?")
                      .arg(QLatin1String(lookup.table), QLatin1String(lookup.outside));
    if (!lookup.condition.isEmpty())
        sql += QStringLiteral(" AND ") + lookup.condition;
    SqlQuery q(dm.connection(), sql);
    q.bindAll(QVariantList{outsideId} + lookup.conditionParams);
    if (!q.next())
        return std::nullopt;
    return std::make_pair(q.text(0), q.text(1));
}

template <typename R>
bool findOrCreate(TDM &dm, const MapLookup &lookup, const LocalKind<R> &kind, const QString &outsideId,
                  bool recreate, bool &isNew, R &record)
{
    isNew = false;
    record = R{};
    return reportedRead(dm, [&] {
        const auto row = firstMapRow(dm, lookup, outsideId);
        if (!row) {
            kind.init(record, true);
            lookup.storeRow(record.*kind.id);
            isNew = true;
            return true;
        }
        kind.read(record, row->second);
        if (!(record.*kind.id).isEmpty())
            return true;
        // The empty read's rich-text file is of no use to anyone.
        if (!record.FormatContent.isEmpty())
            QFile::remove(record.FormatContent);
        if (!recreate)
            return false;
        // The new item gets a row of its own, of its own kind: the old row
        // may have stood for an item of another kind.
        kind.init(record, false);
        SqlQuery q(dm.connection(),
                   QStringLiteral("DELETE FROM %1 WHERE SyncID = ?").arg(QLatin1String(lookup.table)));
        q.bindAll({row->first});
        q.exec();
        lookup.storeRow(record.*kind.id);
        isNew = true;
        return true;
    });
}

// "JovType IN (?,…)" for the kinds, whose values are appended to params.
QString jovTypeIn(const QList<qint8> &jovTypes, QVariantList &params)
{
    QStringList marks;
    for (const qint8 type : jovTypes) {
        marks << QStringLiteral("?");
        params << int(type);
    }
    return QStringLiteral("JovType IN (%1)").arg(marks.join(QLatin1Char(',')));
}

// Outlook rows of one entry and one of the kinds; a new row gets newRowType.
MapLookup outLookLookup(TDM &dm, const QString &entryId, std::initializer_list<qint8> jovTypes, qint8 newRowType)
{
    MapLookup lookup{"OutLookSync", "EntryID", QString(), {}, {}};
    lookup.condition = jovTypeIn(jovTypes, lookup.conditionParams);
    lookup.storeRow = [&dm, entryId, newRowType](const QString &jovId) {
        TSyncOutLook map;
        dm.InitSyncOutLook(map);
        map.JovID = jovId;
        map.JovType = newRowType;
        map.EntryID = entryId;
        QString ignored;
        dm.SaveSyncOutLook(map, ignored);
    };
    return lookup;
}

// Device rows of one record kind; the device id is kept as signed decimal text.
MapLookup wmLookup(TDM &dm, qint32 oidId, quint8 wmType, qint8 newRowType)
{
    MapLookup lookup{"WMSync", "OidID", QStringLiteral("WMType = ?"), {int(wmType)}, {}};
    lookup.storeRow = [&dm, oidId, wmType, newRowType](const QString &jovId) {
        TSyncWM map;
        dm.InitSyncWM(map);
        map.JovID = jovId;
        map.JovType = newRowType;
        map.OidID = QString::number(oidId);
        map.WMType = wmType;
        QString ignored;
        dm.SaveSyncWM(map, ignored);
    };
    return lookup;
}

LocalKind<TLinkman> linkmanKind(TDM &dm)
{
    return {&TLinkman::LinkmanID, [&dm](TLinkman &r, const QString &id) { dm.GetLinkman(r, id); },
            [&dm](TLinkman &r, bool) { dm.InitLinkman(r); }};
}

LocalKind<TNotePaper> notePaperKind(TDM &dm)
{
    return {&TNotePaper::NotePaperID, [&dm](TNotePaper &r, const QString &id) { dm.GetNotePaper(id, r); },
            [&dm](TNotePaper &r, bool) { dm.InitNotePaper(false, r); }};
}

// A work task; one made for a new Outlook entry goes in the Outlook project.
LocalKind<TTask> taskKind(TDM &dm, bool inOutLookProject)
{
    return {&TTask::TaskID, [&dm](TTask &r, const QString &id) { dm.GetTask(r, id); },
            [&dm, inOutLookProject](TTask &r, bool newOutside) {
                dm.InitTask(false, r);
                if (newOutside && inOutLookProject) {
                    r.ProjectID = QLatin1String(SyncTargets::kOutLookProjectID);
                    r.ProjectName = QString::fromUtf8(SyncTargets::kOutLookProjectName);
                }
            }};
}

LocalKind<TCalendar> calendarKind(TDM &dm, bool inOutLookProject)
{
    return {&TCalendar::CalendarID, [&dm](TCalendar &r, const QString &id) { dm.GetCalendar(r, id); },
            [&dm, inOutLookProject](TCalendar &r, bool newOutside) {
                dm.InitCalendar(r);
                if (newOutside && inOutLookProject) {
                    r.ProjectID = QLatin1String(SyncTargets::kOutLookProjectID);
                    r.ProjectName = QString::fromUtf8(SyncTargets::kOutLookProjectName);
                }
            }};
}

// The one row of a local item in a map: false, and nothing read, with none or
// several, or when the select fails (the handler has the error).
bool uniqueRowOf(TDM &dm, const char *table, const char *columns, const QString &itemId, qint8 itemType,
                 const std::function<void(const SqlQuery &)> &read)
{
    try {
        SqlQuery q(dm.connection(), QStringLiteral("SELECT %2 FROM %1 WHERE JovID = ? AND JovType = ?")
                                        .arg(QLatin1String(table), QLatin1String(columns)));
        q.bindAll({itemId, int(itemType)});
        if (!q.next())
            return false;
        read(q);
        return !q.next();
    } catch (const DatabaseError &e) {
        dm.reportError(e);
        return false;
    }
}

} // namespace

bool TDM::GetOutLookLinkman(TLinkman &linkman, const QString &entryId, bool recreate, bool &isNew)
{
    return findOrCreate(*this, outLookLookup(*this, entryId, {JovType::kLinkman}, JovType::kLinkman),
                        linkmanKind(*this), entryId, recreate, isNew, linkman);
}

bool TDM::SaveSyncOutLook(const TSyncOutLook &map, QString &errMsg)
{
    return outLookSyncs(*this).insertOrUpdate(map, errMsg);
}

void TDM::InitSyncOutLook(TSyncOutLook &map)
{
    map = TSyncOutLook{};
    map.SyncID = RecordStore<TSyncOutLook>::newId();
    map.JovType = JovType::kNone;
}

bool TDM::GetOutLookNotePaper(TNotePaper &note, const QString &entryId, bool recreate, bool &isNew)
{
    return findOrCreate(*this, outLookLookup(*this, entryId, {JovType::kNotePaper}, JovType::kNotePaper),
                        notePaperKind(*this), entryId, recreate, isNew, note);
}

bool TDM::GetOutLookTask(TTask &task, const QString &entryId, bool recreate, bool &isNew)
{
    // Either task kind: an upload of a delegated task writes its rows with kind 4.
    return findOrCreate(*this, outLookLookup(*this, entryId, {JovType::kTask, JovType::kConsignTask}, JovType::kTask),
                        taskKind(*this, true),
                        entryId, recreate, isNew, task);
}

bool TDM::GetOutLookCalendar(TCalendar &calendar, const QString &entryId, bool recreate, bool &isNew)
{
    return findOrCreate(*this, outLookLookup(*this, entryId, {JovType::kCalendar}, JovType::kCalendar),
                        calendarKind(*this, true), entryId, recreate, isNew, calendar);
}

bool TDM::GetOutLookEntryID(const QString &itemId, qint8 itemType, QString &entryId)
{
    entryId.clear();
    QString found;
    if (!uniqueRowOf(*this, "OutLookSync", "EntryID", itemId, itemType, [&](const SqlQuery &q) { found = q.text(0); }))
        return false;
    entryId = found;
    return true;
}

bool TDM::GetOutLookItem(const QString &entryId, qint8 itemType, QString &itemId)
{
    itemId.clear();
    try {
        SqlQuery q(m_conn, QStringLiteral("SELECT JovID FROM OutLookSync WHERE EntryID = ? AND JovType = ?"));
        q.bindAll({entryId, int(itemType)});
        if (!q.next())
            return false;
        itemId = q.text(0);
        return true;
    } catch (const DatabaseError &e) {
        reportError(e);
        return false;
    }
}

bool TDM::DeleteSyncOutLook(const QString &entryId, QString &errMsg)
{
    return executeStatement(*this, QStringLiteral("DELETE FROM OutLookSync WHERE EntryID = ?"), {entryId}, errMsg);
}

bool TDM::SetOutLookEntryID(const QString &itemId, const QString &entryId, QString &errMsg)
{
    return executeStatement(*this, QStringLiteral("UPDATE OutLookSync SET EntryID = ? WHERE JovID = ?"),
                           {entryId, itemId}, errMsg);
}

bool TDM::TakeOverOutLookEntryID(const QString &formerId, const QString &entryId, const QList<qint8> &itemTypes,
                                 QString &errMsg)
{
    if (itemTypes.isEmpty() || formerId == entryId)
        return true;
    QVariantList types;
    const QString kinds = jovTypeIn(itemTypes, types);
    return executeStatement(*this,
                            QStringLiteral("UPDATE OutLookSync SET EntryID = ? WHERE EntryID = ? AND %1 AND NOT EXISTS "
                                           "(SELECT 1 FROM OutLookSync WHERE EntryID = ? AND %1)")
                                .arg(kinds),
                            QVariantList{entryId, formerId} + types + QVariantList{entryId} + types, errMsg);
}

bool TDM::SaveSyncGCalendar(const TSyncGCalendar &map, QString &errMsg)
{
    return gCalendarSyncs(*this).insertOrUpdate(map, errMsg);
}

void TDM::InitSyncGCalendar(TSyncGCalendar &map)
{
    map = TSyncGCalendar{};
    map.SyncID = RecordStore<TSyncGCalendar>::newId();
    map.JovType = JovType::kNone;
}

bool TDM::GetGCalendarItem(const QString &entryId, QString &itemId, qint8 &itemType)
{
    itemId.clear();
    itemType = JovType::kNone;
    try {
        SqlQuery q(m_conn, QStringLiteral("SELECT JovID, JovType FROM GCalendarSync WHERE EntryID = ?"));
        q.bindAll({entryId});
        if (!q.next())
            return false;
        itemId = q.text(0);
        itemType = qint8(q.integer(1));
        return true;
    } catch (const DatabaseError &e) {
        reportError(e);
        return false;
    }
}

bool TDM::GetGCalendarEntryID(const QString &itemId, qint8 itemType, QString &entryId, QString &userId)
{
    entryId.clear();
    userId.clear();
    QString entry;
    QString user;
    if (!uniqueRowOf(*this, "GCalendarSync", "EntryID, UserID", itemId, itemType, [&](const SqlQuery &q) {
            entry = q.text(0);
            user = q.text(1);
        }))
        return false;
    entryId = entry;
    userId = user;
    return true;
}

void TDM::GetSyncGCalendar(const QString &entryId, TSyncGCalendar &map)
{
    map = TSyncGCalendar{};
    const RecordStore<TSyncGCalendar> &store = gCalendarSyncs(*this);
    QList<TSyncGCalendar> rows;
    store.readList(store.selectSql(QStringLiteral("t.EntryID = ?")) + QStringLiteral(" LIMIT 1"), {entryId}, rows);
    if (!rows.isEmpty())
        map = rows.first();
}

bool TDM::SaveSyncWM(const TSyncWM &map, QString &errMsg)
{
    return wmSyncs(*this).insertOrUpdate(map, errMsg);
}

void TDM::InitSyncWM(TSyncWM &map)
{
    map = TSyncWM{};
    map.SyncID = RecordStore<TSyncWM>::newId();
    map.JovType = JovType::kNone;
}

bool TDM::GetWMLinkman(TLinkman &linkman, qint32 oidId, bool recreate, bool &isNew)
{
    return findOrCreate(*this, wmLookup(*this, oidId, WMType::kLinkman, JovType::kLinkman), linkmanKind(*this),
                        QString::number(oidId), recreate, isNew, linkman);
}

bool TDM::GetWMOidID(const QString &itemId, qint8 itemType, QString &oidId, quint8 &wmType)
{
    oidId.clear();
    wmType = 0;
    QString oid;
    quint8 type = 0;
    if (!uniqueRowOf(*this, "WMSync", "OidID, WMType", itemId, itemType, [&](const SqlQuery &q) {
            oid = q.text(0);
            type = quint8(q.integer(1));
        }))
        return false;
    oidId = oid;
    wmType = type;
    return true;
}

bool TDM::SaveSyncWMByItem(const TSyncWM &map, QString &errMsg)
{
    errMsg.clear();
    std::optional<qint64> rowid;
    const bool looked = guarded(errMsg, [&] {
        SqlQuery q(m_conn, QStringLiteral("SELECT rowid FROM WMSync WHERE JovID = ? AND JovType = ?"));
        q.bindAll({map.JovID, int(map.JovType)});
        if (q.next()) {
            rowid = q.integer(0);
            if (q.next())
                rowid.reset();
        }
        return true;
    });
    if (!looked)
        return false;
    if (!rowid) {
        TSyncWM copy = map;
        copy.SyncID = RecordStore<TSyncWM>::newId();
        return SaveSyncWM(copy, errMsg);
    }
    return guarded(errMsg, [&] {
        SqlQuery q(m_conn, QStringLiteral("UPDATE WMSync SET OidID = ?, WMType = ? WHERE rowid = ?"));
        q.bindAll({map.OidID, int(map.WMType), *rowid});
        q.exec();
        return true;
    });
}

bool TDM::GetWMTask(TTask &task, qint32 oidId, bool recreate, bool &isNew)
{
    return findOrCreate(*this, wmLookup(*this, oidId, WMType::kTask, JovType::kTask), taskKind(*this, false),
                        QString::number(oidId), recreate, isNew, task);
}

bool TDM::GetWMCalendar(TCalendar &calendar, qint32 oidId, bool recreate, bool &isNew)
{
    return findOrCreate(*this, wmLookup(*this, oidId, WMType::kCalendar, JovType::kCalendar),
                        calendarKind(*this, false), QString::number(oidId), recreate, isNew, calendar);
}
