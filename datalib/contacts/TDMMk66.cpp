// A contact's dependent rows: its MK66 profile (table MK66) and its contact
// log (table ConnectList), with the next planned contact date kept on the
// contact itself.

#include "Clock.h"
#include "LanguageResource.h"
#include "contacts/LinkmanStore.h"
#include "sql/ReportedRead.h"
#include "sql/StatementWithErrMsg.h"
#include "TDM.h"

#include <QSet>

namespace {

const RecordMap<TMk66> kMk66Map{
    QStringLiteral("MK66"),
    {
        field("MkID", &TMk66::MkID),
        field("LinkmanID", &TMk66::LinkmanID),
        field("MkType", &TMk66::MkType),
        field("MkName", &TMk66::MkName),
        field("MkValue", &TMk66::MkValue),
        field("OrderIndex", &TMk66::OrderIndex),
    },
    QString(),
};

const RecordMap<TConnectList> kConnectListMap{
    QStringLiteral("ConnectList"),
    {
        field("ConnectID", &TConnectList::ConnectID),
        field("LinkmanID", &TConnectList::LinkmanID),
        field("ConnectDT", &TConnectList::ConnectDT, WriteRule::NullOutsideWindow),
        field("ConnectType", &TConnectList::ConnectType),
        field("Content", &TConnectList::Content),
        fileField("FormatContent", &TConnectList::FormatContent),
        field("RemindType", &TConnectList::RemindType),
        field("RemindID", &TConnectList::RemindID),
        field("ImportLevel", &TConnectList::ImportLevel),
    },
    QString(),
};

const QStringList kConnectListColumns{
    QStringLiteral("ConnectID"), QStringLiteral("ConnectDT"),   QStringLiteral("ConnectType"),
    QStringLiteral("Content"),   QStringLiteral("ImportLevel"),
};

RecordStore<TMk66> mk66s(TDM &dm)
{
    return RecordStore<TMk66>(dm, kMk66Map);
}

RecordStore<TConnectList> connectLists(TDM &dm)
{
    return RecordStore<TConnectList>(dm, kConnectListMap);
}

template <int First, std::size_t N>
void appendDefaults(TDynMk66 &list, const QString &linkmanId, quint8 mkType, const CaptionTable<First, N> &names)
{
    for (const QString &name : names.toList()) {
        TMk66 &item = list.emplaceBack();
        item.MkID = RecordStore<TMk66>::newId();
        item.LinkmanID = linkmanId;
        item.MkType = mkType;
        item.MkName = name;
        item.OrderIndex = int(list.size());
    }
}

} // namespace

void TDM::GetMk66s(TDynMk66 &list, const QString &linkmanId)
{
    const RecordStore<TMk66> &store = mk66s(*this);
    store.readList(store.selectSql(QStringLiteral("t.LinkmanID = ?")) + QStringLiteral(" ORDER BY t.MkType, t.OrderIndex"),
                   {linkmanId}, list);
}

bool TDM::SaveMk66s(const TDynMk66 &list, const QString &linkmanId, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] {
        QSet<QString> kept;
        for (const TMk66 &item : list)
            kept.insert(item.MkID.toUpper());
        QStringList dropped;
        {
            SqlQuery q(m_conn, QStringLiteral("SELECT MkID FROM MK66 WHERE LinkmanID = ?"));
            q.bindAll({linkmanId});
            while (q.next()) {
                if (!kept.contains(q.text(0).toUpper()))
                    dropped << q.text(0);
            }
        }
        for (const QString &mkId : std::as_const(dropped)) {
            SqlQuery q(m_conn, QStringLiteral("DELETE FROM MK66 WHERE MkID = ?"));
            q.bindAll({mkId});
            q.exec();
        }
        const RecordStore<TMk66> &store = mk66s(*this);
        for (const TMk66 &item : list) {
            if (!store.insertOrUpdate(item, errMsg))
                return false;
        }
        return true;
    });
}

void TDM::GetDefaultMk66s(const QString &linkmanId, TDynMk66 &list)
{
    list.clear();
    appendDefaults(list, linkmanId, 0, MK66PersonalItems);
    appendDefaults(list, linkmanId, 1, MK66FamilyItems);
    appendDefaults(list, linkmanId, 2, MK66CustomerItems);
}

void TDM::InitMk66(const QString &linkmanId, quint8 mkType, TMk66 &item)
{
    item = TMk66{};
    item.MkID = RecordStore<TMk66>::newId();
    item.LinkmanID = linkmanId;
    item.MkType = mkType;
}

void TDM::GetConnectLists(TDynConnectList &list, const QString &linkmanId)
{
    const RecordStore<TConnectList> &store = connectLists(*this);
    store.readList(store.selectSql(QStringLiteral("t.LinkmanID = ?"), kConnectListColumns)
                       + QStringLiteral(" ORDER BY t.ConnectDT DESC"),
                   {linkmanId}, list);
}

void TDM::GetConnectList(TConnectList &entry, const QString &connectId)
{
    entry = TConnectList{};
    connectLists(*this).readById(connectId, entry);
}

bool TDM::SaveConnectList(const TConnectList &entry, QString &errMsg)
{
    return connectLists(*this).insertOrUpdate(entry, errMsg);
}

bool TDM::DeleteConnectList(const QString &connectId, QString &errMsg)
{
    return executeStatement(*this, QStringLiteral("DELETE FROM ConnectList WHERE ConnectID = ?"), {connectId}, errMsg);
}

void TDM::InitConnectList(const QString &linkmanId, TConnectList &entry)
{
    entry = TConnectList{};
    entry.ConnectID = RecordStore<TConnectList>::newId();
    entry.LinkmanID = linkmanId;
    entry.ConnectDT = Clock::nowDateTime();
}

void TDM::GetDistinctConnectType(QString &values)
{
    GetDistinctValues(QStringLiteral("ConnectList"), QStringLiteral("ConnectType"), values);
}

void TDM::GetDistinctImportLevel(QString &values)
{
    GetDistinctValues(QStringLiteral("ConnectList"), QStringLiteral("ImportLevel"), values);
}

TDateTime TDM::GetNextConnectDT(const QString &linkmanId)
{
    return reportedRead(*this, [&] {
        SqlQuery q(m_conn, QStringLiteral("SELECT NextConnectDT FROM Linkman WHERE LinkmanID = ?"));
        q.bindAll({linkmanId});
        return q.next() && !q.isNull(0) ? q.real(0) : 0.0;
    });
}

void TDM::SetNextConnectDT(const QString &linkmanId, TDateTime nextConnectDT)
{
    reportedRead(*this, [&] {
        SqlQuery q(m_conn, QStringLiteral("UPDATE Linkman SET NextConnectDT = ? WHERE LinkmanID = ?"));
        q.bindAll({nextConnectDT, linkmanId});
        q.exec();
    });
}

void TDM::GetConnectListExports(TDynConnectListExport &list, bool all, TDateTime fromDate, TDateTime toDate)
{
    list.clear();
    QString sql = QStringLiteral("SELECT ") + LinkmanStore::listSelectList()
        + QStringLiteral(", c.ConnectDT AS ConnectDT, c.ConnectType AS ConnectType, c.ImportLevel AS ImportLevel, "
                         "c.Content AS ConnectContent FROM ConnectList c JOIN Linkman t ON t.LinkmanID = c.LinkmanID");
    QVariantList params;
    if (!all) {
        sql += QStringLiteral(" WHERE c.ConnectDT >= ? AND c.ConnectDT <= ?");
        params << fromDate << toDate;
    }
    reportedRead(*this, [&] {
        try {
            const RecordStore<TLinkman> &store = LinkmanStore::store(*this);
            SqlQuery q(m_conn, sql);
            q.bindAll(params);
            const int connectDT = q.columnIndex(QStringLiteral("ConnectDT"));
            const int connectType = q.columnIndex(QStringLiteral("ConnectType"));
            const int importLevel = q.columnIndex(QStringLiteral("ImportLevel"));
            const int connectContent = q.columnIndex(QStringLiteral("ConnectContent"));
            while (q.next()) {
                TConnectListExport &record = list.emplaceBack();
                store.fillFromRow(q, record.Linkman);
                record.ConnectDT = q.isNull(connectDT) ? 0.0 : q.real(connectDT);
                record.ConnectType = q.text(connectType);
                record.ImportLevel = q.text(importLevel);
                record.ConnectContent = q.text(connectContent);
            }
        } catch (const DatabaseError &) {
            list.clear();
            throw;
        }
    });
}
