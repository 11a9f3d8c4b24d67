// To-do items: table Await.

#include "items/ItemStore.h"
#include "TDM.h"

namespace {

const RecordMap<TAwait> kAwaitMap{
    QStringLiteral("Await"),
    {
        field("AwaitID", &TAwait::AwaitID),
        field("ProjectID", &TAwait::ProjectID),
        joinedField("ProjectName", "p.ProjectName", &TAwait::ProjectName),
        field("BeginDT", &TAwait::BeginDT, WriteRule::ClearIfNoDate),
        field("EndDT", &TAwait::EndDT, WriteRule::ClearIfNoDate),
        field("Environment", &TAwait::Environment),
        field("Energy", &TAwait::Energy),
        field("DegreeLevel", &TAwait::DegreeLevel),
        field("LabelTag", &TAwait::LabelTag),
        field("Title", &TAwait::Title),
        field("Content", &TAwait::Content),
        fileField("FormatContent", &TAwait::FormatContent),
        field("LinkmanID", &TAwait::LinkmanID),
        field("LinkmanName", &TAwait::LinkmanName),
        field("RemindType", &TAwait::RemindType),
        field("RemindID", &TAwait::RemindID),
        field("DeleteFlag", &TAwait::DeleteFlag),
    },
    QStringLiteral("LEFT JOIN Project p ON p.ProjectID = t.ProjectID"),
};

// What a list element carries.
const QStringList kListColumns{
    QStringLiteral("AwaitID"),  QStringLiteral("ProjectID"), QStringLiteral("ProjectName"),
    QStringLiteral("BeginDT"),  QStringLiteral("EndDT"),     QStringLiteral("Environment"),
    QStringLiteral("Energy"),   QStringLiteral("DegreeLevel"), QStringLiteral("LabelTag"),
    QStringLiteral("Title"),    QStringLiteral("Content"),   QStringLiteral("LinkmanID"),
    QStringLiteral("LinkmanName"),
};

const QStringList kRecycledColumns{QStringLiteral("AwaitID"), QStringLiteral("Title")};

// One store for the module's life: it keeps the statement texts it builds.
const ItemStore<TAwait> &awaits(TDM &dm)
{
    static const ItemStore<TAwait> store(dm, kAwaitMap, JovType::kAwait);
    return store;
}

} // namespace

void TDM::GetAwaits(TDynAwait &list, const QString &projectId)
{
    awaits(*this).readItems(ItemFilter::live().inProjectTree(projectId), kListColumns, list);
}

void TDM::GetAwaitsPage(TDynAwait &list, const QString &projectId, ListPage &page)
{
    awaits(*this).readItemsPage(ItemFilter::live().inProjectTree(projectId), kListColumns, list, page);
}

void TDM::GetAwait(TAwait &await, const QString &awaitId)
{
    awaits(*this).readById(awaitId, await);
}

void TDM::GetAwaitsByLinkman(TDynAwait &list, const QString &linkmanId)
{
    awaits(*this).readItems(ItemFilter::live().linkedTo(linkmanId), kListColumns, list);
}

void TDM::SearchAwaits(TDynAwait &list, const TJovFind &find)
{
    awaits(*this).readItems(ItemFilter::live().matching(find, false), kListColumns, list);
}

void TDM::FindAwaits(TDynAwait &list, const QString &keyword)
{
    awaits(*this).readItems(ItemFilter::live().withKeyword(keyword), kListColumns, list);
}

void TDM::GetRecycledAwaits(TDynAwait &list)
{
    awaits(*this).readItems(ItemFilter::recycled(), kRecycledColumns, list);
}

bool TDM::SaveAwait(const TAwait &await, QString &errMsg)
{
    return awaits(*this).save(await, await.AwaitID, errMsg);
}

bool TDM::RecycleAwait(const QString &awaitId)
{
    return awaits(*this).setRecycled(awaitId, true);
}

bool TDM::RestoreAwait(const QString &awaitId)
{
    return awaits(*this).setRecycled(awaitId, false);
}

bool TDM::DeleteAwait(const QString &awaitId, QString &errMsg)
{
    return awaits(*this).remove(awaitId, errMsg);
}

void TDM::InitAwait(TAwait &await)
{
    await = TAwait{};
    await.AwaitID = RecordStore<TAwait>::newId();
    await.DegreeLevel = DegreeLevel::kNotSet;
}
