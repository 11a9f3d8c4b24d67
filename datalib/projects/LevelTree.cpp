#include "projects/LevelTree.h"

#include "sql/SqlQuery.h"

#include <QSet>

namespace {

constexpr qint64 kLastSegment = 99999999;

QString segmentText(qint64 segment)
{
    return QStringLiteral("%1").arg(segment, LevelTree::kSegmentLength, 10, QLatin1Char('0'));
}

} // namespace

LevelTree::LevelTree(TDM &dm, const Layout &layout)
    : m_dm(dm)
    , m_layout(layout)
{
}

QString LevelTree::table() const
{
    return QLatin1String(m_layout.table);
}

QString LevelTree::key() const
{
    return QLatin1String(m_layout.key);
}

QString LevelTree::underCode(const QString &alias)
{
    // Codes are compared as plain text: LIKE would read wildcards in them.
    return QStringLiteral("substr(%1LevelIndex, 1, length(?)) = ?").arg(alias);
}

bool LevelTree::levelIndexOf(const QString &id, QString &code) const
{
    code.clear();
    if (id.isEmpty())
        return false;
    SqlQuery q(m_dm.connection(),
               QStringLiteral("SELECT LevelIndex FROM %1 WHERE %2 = ?").arg(table(), key()));
    q.bindAll({id});
    if (!q.next())
        return false;
    code = q.text(0);
    return true;
}

QString LevelTree::childrenOf(const QString &parentCode, QVariantList &params) const
{
    // The range over the codes lets the code index find them; the exact
    // test stays, so that a code of other characters is judged as before.
    params = {parentCode, parentCode, parentCode.size() + kSegmentLength, parentCode, parentCode};
    return QStringLiteral("FROM %1 WHERE LevelIndex >= ? AND LevelIndex < ? || char(1114111) "
                          "AND length(LevelIndex) = ? AND ")
               .arg(table())
        + underCode(QString());
}

QString LevelTree::newChildCode(const QString &parentCode) const
{
    QVariantList params;
    const QString children = childrenOf(parentCode, params);
    {
        SqlQuery q(m_dm.connection(), QStringLiteral("SELECT max(LevelIndex) ") + children);
        q.bindAll(params);
        if (!q.next() || q.isNull(0))
            return parentCode + segmentText(1);
        // Siblings' codes have one length and zero-padded segments, so the
        // largest text holds the largest segment.
        bool ok = false;
        const qint64 highest = q.text(0).right(kSegmentLength).toLongLong(&ok);
        if (ok && highest >= 0 && highest < kLastSegment)
            return parentCode + segmentText(highest + 1);
    }
    // The last segment is taken: hand out the lowest one that is free.
    QSet<qint64> taken;
    SqlQuery q(m_dm.connection(), QStringLiteral("SELECT LevelIndex ") + children);
    q.bindAll(params);
    while (q.next())
        taken.insert(q.text(0).right(kSegmentLength).toLongLong());
    for (qint64 segment = 1; segment <= kLastSegment; ++segment) {
        if (!taken.contains(segment))
            return parentCode + segmentText(segment);
    }
    throw DatabaseError(QStringLiteral("“%1”下的节点已满，不能再增加。").arg(parentCode));
}

int LevelTree::nextOrderIndex(const QString &parentId) const
{
    QString parentCode;
    levelIndexOf(parentId, parentCode);
    QVariantList params;
    SqlQuery q(m_dm.connection(), QStringLiteral("SELECT max(OrderIndex) ") + childrenOf(parentCode, params));
    q.bindAll(params);
    return q.next() ? int(q.integer(0)) + 1 : 1;
}

bool LevelTree::deleteSubtree(const QString &id, QString &errMsg) const
{
    QString code;
    if (!levelIndexOf(id, code))
        return true;
    QString sql;
    QVariantList params;
    if (code.isEmpty()) {
        sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table(), key());
        params = {id};
    } else {
        sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(table()) + underCode(QString());
        params = {code, code};
    }
    if (m_dm.ExecuteStatement(sql, params))
        return true;
    errMsg = sql;
    return false;
}

bool LevelTree::moveSubtree(const QString &newParentId, const QString &id, QString &errMsg) const
{
    QString oldCode;
    if (!levelIndexOf(id, oldCode)) {
        errMsg = QStringLiteral("要移动的节点不存在。");
        return false;
    }
    QString parentCode;
    const bool parentFound = levelIndexOf(newParentId, parentCode);
    if (newParentId.compare(id, Qt::CaseInsensitive) == 0
        || (parentFound && !oldCode.isEmpty() && parentCode.startsWith(oldCode))) {
        errMsg = QStringLiteral("不能移动到它自身或它的下级节点之下。");
        return false;
    }
    const QString newCode = newChildCode(parentCode);
    const int orderIndex = nextOrderIndex(newParentId);
    {
        SqlQuery q(m_dm.connection(), QStringLiteral("UPDATE %1 SET OrderIndex = ? WHERE %2 = ?").arg(table(), key()));
        q.bindAll({orderIndex, id});
        q.exec();
    }
    if (oldCode.isEmpty()) {
        SqlQuery q(m_dm.connection(), QStringLiteral("UPDATE %1 SET LevelIndex = ? WHERE %2 = ?").arg(table(), key()));
        q.bindAll({newCode, id});
        q.exec();
        return true;
    }
    SqlQuery q(m_dm.connection(),
               QStringLiteral("UPDATE %1 SET LevelIndex = ? || substr(LevelIndex, ?) WHERE ").arg(table())
                   + underCode(QString()));
    q.bindAll({newCode, oldCode.size() + 1, oldCode, oldCode});
    q.exec();
    return true;
}

bool LevelTree::findInSubtree(const QString &rootId, const QString &name, QString &id) const
{
    id.clear();
    QString rootCode;
    if (!levelIndexOf(rootId, rootCode))
        return false;
    SqlQuery q(m_dm.connection(),
               QStringLiteral("SELECT %2 FROM %1 WHERE %3 = ? COLLATE NOCASE AND (%2 = ? OR (? <> '' AND ")
                       .arg(table(), key(), QLatin1String(m_layout.name))
                   + underCode(QString()) + QStringLiteral(")) ORDER BY LevelIndex"));
    q.bindAll({name, rootId, rootCode, rootCode, rootCode});
    if (!q.next())
        return false;
    id = q.text(0);
    return true;
}

QString LevelTree::subtreeIdsSql() const
{
    // The range lets the code index find the subtree; the prefix test stays
    // the rule.
    return QStringLiteral("SELECT s.%2 FROM %1 r JOIN %1 s ON s.%2 = r.%2 OR (r.LevelIndex <> '' "
                          "AND s.LevelIndex >= r.LevelIndex AND s.LevelIndex < r.LevelIndex || char(1114111) "
                          "AND substr(s.LevelIndex, 1, length(r.LevelIndex)) = r.LevelIndex) WHERE r.%2 = ?")
        .arg(table(), key());
}
