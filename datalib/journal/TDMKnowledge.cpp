// Knowledge base: a tree of documents in table Knowledge, held by ParentID.

#include "items/ItemFilter.h"
#include "items/ItemTables.h"
#include "sql/RecordStore.h"
#include "sql/StatementWithErrMsg.h"
#include "TDM.h"

#include <QRandomGenerator>
#include <QSet>

namespace {

const RecordMap<TKnowledge> kKnowledgeMap{
    QStringLiteral("Knowledge"),
    {
        field("KnowledgeID", &TKnowledge::KnowledgeID),
        field("ParentID", &TKnowledge::ParentID),
        field("Title", &TKnowledge::Title),
        field("ImageIndex", &TKnowledge::ImageIndex),
        field("OrderIndex", &TKnowledge::OrderIndex),
        field("Content", &TKnowledge::Content),
        fileField("FormatContent", &TKnowledge::FormatContent),
        field("DocType", &TKnowledge::DocType),
        field("IsPutup", &TKnowledge::IsPutup),
        field("Encrypt", &TKnowledge::Encrypt),
    },
    QString(),
};

const QStringList kListColumns{
    QStringLiteral("KnowledgeID"), QStringLiteral("ParentID"), QStringLiteral("Title"),
    QStringLiteral("ImageIndex"),  QStringLiteral("OrderIndex"), QStringLiteral("DocType"),
    QStringLiteral("IsPutup"),     QStringLiteral("Encrypt"),
};

RecordStore<TKnowledge> knowledges(TDM &dm)
{
    return RecordStore<TKnowledge>(dm, kKnowledgeMap);
}

// A top-level document may have been stored with a NULL parent.
const QString kParentIs = QStringLiteral("COALESCE(ParentID, '') = ?");

bool setColumn(TDM &dm, const char *column, const QVariant &value, const QString &knowledgeId, QString &errMsg)
{
    return dm.updateColumn(*ItemTable::of(JovType::kKnowledge), column, value, knowledgeId, errMsg);
}

QStringList childIds(TDM &dm, const QString &parentId)
{
    QStringList ids;
    SqlQuery q(dm.connection(), QStringLiteral("SELECT KnowledgeID FROM Knowledge WHERE ") + kParentIs);
    q.bindAll({parentId});
    while (q.next())
        ids << q.text(0);
    return ids;
}

} // namespace

void TDM::GetKnowledges(TDynKnowledge &list, const QString &parentId)
{
    const RecordStore<TKnowledge> &store = knowledges(*this);
    store.readList(store.selectSql(QStringLiteral("COALESCE(t.ParentID, '') = ?"), kListColumns), {parentId}, list);
}

void TDM::GetKnowledge(TKnowledge &document, const QString &knowledgeId)
{
    knowledges(*this).readByIdOrEmpty(knowledgeId, document);
}

bool TDM::SaveKnowledge(const TKnowledge &document, QString &errMsg)
{
    return knowledges(*this).insertOrUpdate(document, errMsg);
}

bool TDM::SetKnowledgeTitle(const QString &knowledgeId, const QString &title, QString &errMsg)
{
    return setColumn(*this, "Title", title, knowledgeId, errMsg);
}

bool TDM::SetKnowledgeImageIndex(const QString &knowledgeId, int imageIndex, QString &errMsg)
{
    return setColumn(*this, "ImageIndex", imageIndex, knowledgeId, errMsg);
}

bool TDM::SetKnowledgeOrderIndex(const QString &knowledgeId, int orderIndex, QString &errMsg)
{
    return setColumn(*this, "OrderIndex", orderIndex, knowledgeId, errMsg);
}

int TDM::GetNextKnowledgeOrderIndex(const QString &parentId)
{
    const QString value =
        QueryValue(QStringLiteral("SELECT COALESCE(MAX(OrderIndex), 0) + 1 FROM Knowledge WHERE ") + kParentIs,
                   {parentId});
    return value.isEmpty() ? 1 : value.toInt();
}

bool TDM::MoveKnowledge(const QString &knowledgeId, const QString &newParentId, QString &errMsg)
{
    // The new parent must not lie in the document's own subtree: walk up from
    // it to the top (a cycle already stored ends the walk as well).
    QSet<QString> seen;
    for (QString id = newParentId; !id.isEmpty() && !seen.contains(id);) {
        if (id == knowledgeId) {
            errMsg = QStringLiteral("不能把文档移动到它自己或它的下级文档之下。");
            return false;
        }
        seen.insert(id);
        GetKnowledgeParentID(id, id);
    }
    // A document whose parent could not be changed has not moved.
    if (!setColumn(*this, "ParentID", newParentId, knowledgeId, errMsg))
        return false;
    return setColumn(*this, "OrderIndex", GetNextKnowledgeOrderIndex(newParentId), knowledgeId, errMsg);
}

void TDM::GetKnowledgeParentID(const QString &knowledgeId, QString &parentId)
{
    parentId = QueryValue(QStringLiteral("SELECT ParentID FROM Knowledge WHERE KnowledgeID = ?"), {knowledgeId});
}

bool TDM::SetKnowledgeIsPutup(const QString &knowledgeId, quint8 isPutup, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] {
        SqlQuery q(m_conn, QStringLiteral("UPDATE Knowledge SET IsPutup = ? WHERE KnowledgeID = ?"));
        q.bindAll({int(isPutup), knowledgeId});
        q.exec();
        return true;
    });
}

bool TDM::DeleteKnowledge(const QString &knowledgeId, QString &errMsg)
{
    errMsg.clear();
    // The whole subtree, each document once, with the attachments of each.
    QStringList ids{knowledgeId};
    try {
        QSet<QString> seen{knowledgeId};
        for (qsizetype i = 0; i < ids.size(); ++i) {
            for (const QString &child : childIds(*this, ids.at(i))) {
                if (!seen.contains(child)) {
                    seen.insert(child);
                    ids << child;
                }
            }
        }
    } catch (const DatabaseError &e) {
        reportError(e);
        errMsg = e.message();
        return false;
    }
    for (qsizetype i = ids.size() - 1; i >= 0; --i) {
        if (!executeStatement(*this, QStringLiteral("DELETE FROM Knowledge WHERE KnowledgeID = ?"), {ids.at(i)},
                              errMsg))
            return false;
        if (!deleteAttachRows(ids.at(i))) {
            errMsg = QStringLiteral("无法删除文档的附件。");
            return false;
        }
    }
    return true;
}

void TDM::FindKnowledges(TDynKnowledge &list, const QString &text, bool titleOnly, bool useLike)
{
    // With useLike the user's "%" and "_" act as wildcards, as they always have.
    const QString test = useLike ? QStringLiteral(" LIKE ?") : QStringLiteral(" = ?");
    const QVariant value = useLike ? QVariant(QLatin1Char('%') + text + QLatin1Char('%')) : QVariant(text);
    QString where = QStringLiteral("t.Title") + test;
    QVariantList params{value};
    if (!titleOnly) {
        where += QStringLiteral(" OR t.Content") + test;
        params << value;
    }
    const RecordStore<TKnowledge> &store = knowledges(*this);
    store.readList(store.selectSql(where, kListColumns), params, list);
}

bool TDM::GetRandomKnowledge(TKnowledge &document, quint8 isPutup)
{
    TDynKnowledge found;
    try {
        const RecordStore<TKnowledge> &store = knowledges(*this);
        store.readList(store.selectSql(QStringLiteral("t.IsPutup = ?"),
                                       {QStringLiteral("KnowledgeID"), QStringLiteral("Title"),
                                        QStringLiteral("Content")}),
                       {int(isPutup)}, found);
    } catch (const DatabaseError &) {
        return false;
    }
    if (found.isEmpty())
        return false;
    const TKnowledge &pick = found.at(QRandomGenerator::global()->bounded(found.size()));
    document.KnowledgeID = pick.KnowledgeID;
    document.Title = pick.Title;
    document.Content = pick.Content;
    return true;
}

bool TDM::GetKnowledgeChildCount(const QString &parentId)
{
    QString count;
    if (!QueryValue(QStringLiteral("SELECT count(*) FROM Knowledge WHERE ") + kParentIs, {parentId}, count))
        return false;
    return count.toInt() > 0;
}

void TDM::InitKnowledge(TKnowledge &document)
{
    document = TKnowledge{};
    document.KnowledgeID = RecordStore<TKnowledge>::newId();
}

void TDM::SetKnowledgeEncrypt(const QString &knowledgeId, bool encrypt)
{
    QString errMsg;
    setColumn(*this, "Encrypt", encrypt, knowledgeId, errMsg);
}
