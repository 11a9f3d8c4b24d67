// Memos: table Notandum. No dates, so no overdue entry.

#include "items/ItemFilter.h"
#include "sql/RecordStore.h"
#include "TDM.h"

namespace {

const RecordMap<TNotandum> kNotandumMap{
    QStringLiteral("Notandum"),
    {
        field("NotandumID", &TNotandum::NotandumID),
        field("ProjectID", &TNotandum::ProjectID),
        joinedField("ProjectName", "p.ProjectName", &TNotandum::ProjectName),
        field("Title", &TNotandum::Title),
        field("Content", &TNotandum::Content),
        fileField("FormatContent", &TNotandum::FormatContent),
        field("LinkmanID", &TNotandum::LinkmanID),
        field("LinkmanName", &TNotandum::LinkmanName),
        field("RemindType", &TNotandum::RemindType),
        field("RemindID", &TNotandum::RemindID),
        field("DeleteFlag", &TNotandum::DeleteFlag),
    },
    QStringLiteral("LEFT JOIN Project p ON p.ProjectID = t.ProjectID"),
};

// The list of every memo shows the project as it exists now: a memo whose
// project was deleted comes back without one.
const RecordMap<TNotandum> kAllNotandumsMap{
    QStringLiteral("Notandum"),
    {
        field("NotandumID", &TNotandum::NotandumID),
        joinedField("ProjectID", "p.ProjectID", &TNotandum::ProjectID),
        joinedField("ProjectName", "p.ProjectName", &TNotandum::ProjectName),
        field("Title", &TNotandum::Title),
        field("Content", &TNotandum::Content),
        field("LinkmanID", &TNotandum::LinkmanID),
        field("LinkmanName", &TNotandum::LinkmanName),
    },
    QStringLiteral("LEFT JOIN Project p ON p.ProjectID = t.ProjectID"),
};

const QStringList kListColumns{
    QStringLiteral("NotandumID"), QStringLiteral("ProjectID"), QStringLiteral("ProjectName"),
    QStringLiteral("Title"),      QStringLiteral("Content"),   QStringLiteral("LinkmanID"),
    QStringLiteral("LinkmanName"),
};

RecordStore<TNotandum> notandums(TDM &dm)
{
    return RecordStore<TNotandum>(dm, kNotandumMap);
}

RecordStore<TNotandum> allNotandums(TDM &dm)
{
    return RecordStore<TNotandum>(dm, kAllNotandumsMap);
}

} // namespace

void TDM::GetNotandums(TDynNotandum &list, const QString &projectId)
{
    const RecordStore<TNotandum> &store = projectId.isEmpty() ? allNotandums(*this) : notandums(*this);
    const ItemFilter filter = ItemFilter::live().inProjectTree(projectId);
    store.readList(store.selectSql(filter.sql(), kListColumns), filter.params(), list);
}

void TDM::GetNotandum(TNotandum &notandum, const QString &notandumId)
{
    notandums(*this).readById(notandumId, notandum);
}

bool TDM::SaveNotandum(const TNotandum &notandum, QString &errMsg)
{
    return notandums(*this).insertOrUpdate(notandum, errMsg);
}

void TDM::GetRecycledNotandums(TDynNotandum &list)
{
    const RecordStore<TNotandum> &store = notandums(*this);
    store.readList(store.selectSql(ItemFilter::recycled().sql(),
                                   {QStringLiteral("NotandumID"), QStringLiteral("Title")}),
                   {}, list);
}

bool TDM::RecycleNotandum(const QString &notandumId)
{
    return notandums(*this).setDeleteFlag(notandumId, true);
}

bool TDM::RestoreNotandum(const QString &notandumId)
{
    return notandums(*this).setDeleteFlag(notandumId, false);
}

bool TDM::DeleteNotandum(const QString &notandumId, QString &errMsg)
{
    return notandums(*this).deleteWithCascade(notandumId, errMsg,
                                              [this](quint8 type, const QString &remindId, QString &err) {
                                                  return deleteRemind(type, remindId, err);
                                              });
}

void TDM::InitNotandum(TNotandum &notandum)
{
    notandum = TNotandum{};
    notandum.NotandumID = RecordStore<TNotandum>::newId();
}
