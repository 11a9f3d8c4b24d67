// Contact categories: table LinkmanType, a tree kept by level codes.

#include "projects/LevelTree.h"
#include "sql/RecordStore.h"
#include "sql/ReportedRead.h"
#include "sql/StatementWithErrMsg.h"
#include "sync/SyncTargets.h"
#include "TDM.h"

namespace {

const RecordMap<TLinkmanType> kLinkmanTypeMap{
    QStringLiteral("LinkmanType"),
    {
        field("TypeID", &TLinkmanType::TypeID),
        field("TypeName", &TLinkmanType::TypeName),
        field("LevelIndex", &TLinkmanType::LevelIndex),
        field("ImageIndex", &TLinkmanType::ImageIndex),
        field("OrderIndex", &TLinkmanType::OrderIndex),
    },
    QString(),
};

const LevelTree::Layout kLinkmanTypeTree{"LinkmanType", "TypeID", "TypeName"};

RecordStore<TLinkmanType> linkmanTypes(TDM &dm)
{
    return RecordStore<TLinkmanType>(dm, kLinkmanTypeMap);
}

// One column of one category.
bool setColumn(TDM &dm, const char *column, const QVariant &value, const QString &typeId, QString &errMsg)
{
    return executeStatement(dm, QStringLiteral("UPDATE LinkmanType SET %1 = ? WHERE TypeID = ?").arg(QLatin1String(column)),
                            {value, typeId}, errMsg);
}

// Creates the fixed category at the top level unless a row has its id; a
// fixed category the user renamed or moved stays so.
void ensureLinkmanType(TDM &dm, const char *typeId, const char *typeName)
{
    reportedRead(dm, [&] {
        const LevelTree tree(dm, kLinkmanTypeTree);
        QString code;
        if (tree.levelIndexOf(QLatin1String(typeId), code))
            return;
        TLinkmanType linkmanType;
        dm.InitLinkmanType(linkmanType);
        linkmanType.TypeID = QLatin1String(typeId);
        linkmanType.TypeName = QString::fromUtf8(typeName);
        linkmanType.LevelIndex = tree.newChildCode(QString());
        linkmanType.OrderIndex = tree.nextOrderIndex(QString());
        QString ignored;
        dm.SaveLinkmanType(linkmanType, ignored);
    });
}

// The category named typeName in the fixed category's subtree, or a new last
// child of the fixed category by that name. The fixed category is created
// first when it is missing, so that a category of the same name elsewhere in
// the tree is never taken for it.
bool syncLinkmanType(TDM &dm, const char *rootId, const char *rootName, const QString &typeName,
                     TLinkmanType &linkmanType)
{
    linkmanType = TLinkmanType{};
    ensureLinkmanType(dm, rootId, rootName);
    return reportedRead(dm, [&] {
        const LevelTree tree(dm, kLinkmanTypeTree);
        const QString root = QLatin1String(rootId);
        QString id;
        if (tree.findInSubtree(root, typeName, id)) {
            dm.GetLinkmanType(linkmanType, id);
            return true;
        }
        QString rootCode;
        tree.levelIndexOf(root, rootCode);
        dm.InitLinkmanType(linkmanType);
        linkmanType.TypeName = typeName;
        linkmanType.LevelIndex = tree.newChildCode(rootCode);
        linkmanType.OrderIndex = tree.nextOrderIndex(root);
        QString ignored;
        dm.SaveLinkmanType(linkmanType, ignored);
        return true;
    });
}

} // namespace

void TDM::GetLinkmanTypes(TDynLinkmanType &list)
{
    const RecordStore<TLinkmanType> &store = linkmanTypes(*this);
    store.readList(store.selectSql() + QStringLiteral(" ORDER BY t.LevelIndex"), {}, list);
}

void TDM::GetLinkmanType(TLinkmanType &linkmanType, const QString &typeId)
{
    linkmanType = TLinkmanType{};
    linkmanTypes(*this).readById(typeId, linkmanType);
}

bool TDM::SaveLinkmanType(const TLinkmanType &linkmanType, QString &errMsg)
{
    return linkmanTypes(*this).insertOrUpdate(linkmanType, errMsg);
}

bool TDM::SetLinkmanTypeName(const QString &typeId, const QString &typeName, QString &errMsg)
{
    return setColumn(*this, "TypeName", typeName, typeId, errMsg);
}

bool TDM::SetLinkmanTypeOrderIndex(const QString &typeId, int orderIndex, QString &errMsg)
{
    return setColumn(*this, "OrderIndex", orderIndex, typeId, errMsg);
}

int TDM::GetNextLinkmanTypeOrderIndex(const QString &parentTypeId)
{
    return reportedRead(*this, [&] { return LevelTree(*this, kLinkmanTypeTree).nextOrderIndex(parentTypeId); });
}

bool TDM::SetLinkmanTypeImageIndex(const QString &typeId, int imageIndex, QString &errMsg)
{
    return setColumn(*this, "ImageIndex", imageIndex, typeId, errMsg);
}

void TDM::GetNewLinkmanTypeLevelIndex(const QString &parentLevelIndex, QString &levelIndex)
{
    try {
        levelIndex = LevelTree(*this, kLinkmanTypeTree).newChildCode(parentLevelIndex);
    } catch (const DatabaseError &e) {
        reportError(e);
    }
}

bool TDM::DeleteLinkmanType(const QString &typeId, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] { return LevelTree(*this, kLinkmanTypeTree).deleteSubtree(typeId, errMsg); });
}

bool TDM::MoveLinkmanType(const QString &newParentId, const QString &typeId, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg,
                   [&] { return LevelTree(*this, kLinkmanTypeTree).moveSubtree(newParentId, typeId, errMsg); });
}

void TDM::InitLinkmanType(TLinkmanType &linkmanType)
{
    linkmanType = TLinkmanType{};
    linkmanType.TypeID = RecordStore<TLinkmanType>::newId();
}

void TDM::EnsureOutLookLinkmanType()
{
    ensureLinkmanType(*this, SyncTargets::kOutLookLinkmanTypeID, SyncTargets::kOutLookLinkmanTypeName);
}

void TDM::EnsureWMLinkmanType()
{
    ensureLinkmanType(*this, SyncTargets::kWMLinkmanTypeID, SyncTargets::kWMLinkmanTypeName);
}

bool TDM::GetOutLookLinkmanType(TLinkmanType &linkmanType, const QString &typeName)
{
    return syncLinkmanType(*this, SyncTargets::kOutLookLinkmanTypeID, SyncTargets::kOutLookLinkmanTypeName, typeName,
                           linkmanType);
}

bool TDM::GetWMLinkmanType(TLinkmanType &linkmanType, const QString &typeName)
{
    return syncLinkmanType(*this, SyncTargets::kWMLinkmanTypeID, SyncTargets::kWMLinkmanTypeName, typeName,
                           linkmanType);
}
