#pragma once

#include "TDM.h"

#include <QString>

// A tree kept by level codes in one table: a node's LevelIndex is its
// parent's code followed by one 8-digit segment of its own ("00000001" for a
// first child), and a node's subtree is every node whose code begins with its
// code. OrderIndex orders siblings. Contact categories live like this, and so
// do projects.
//
// A node whose code is empty (damaged data) stands for itself alone: its
// subtree is the node itself, so deleting or moving it touches no other node.
//
// Every method throws DatabaseError on a database error, without reporting it;
// the operations that call them decide how a failure shows.
class LevelTree
{
public:
    // Fixed texts: the table, its key column and its name column.
    struct Layout
    {
        const char *table;
        const char *key;
        const char *name;
    };

    static constexpr int kSegmentLength = 8;

    LevelTree(TDM &dm, const Layout &layout);

    // The node's code; false (code empty) when no node has the id.
    bool levelIndexOf(const QString &id, QString &code) const;
    // The code for a new child of the node whose code is given (the top level
    // for the empty code): one above the highest child segment, or the first
    // free segment once "99999999" is taken.
    QString newChildCode(const QString &parentCode) const;
    // One past the largest OrderIndex among the node's children; the top
    // level for an empty id or an id that no node has. 1 without children.
    int nextOrderIndex(const QString &parentId) const;
    // Deletes the node and its subtree; true, nothing done, for an unknown id.
    // False when the delete statement failed (it went to the handler) with the
    // statement in errMsg.
    bool deleteSubtree(const QString &id, QString &errMsg) const;
    // Moves the node with its subtree under newParentId (the top level when
    // empty or unknown) as the parent's last child. Refused, with the reason
    // in errMsg, for an unknown node and for a parent that is the node itself
    // or lies below it.
    bool moveSubtree(const QString &newParentId, const QString &id, QString &errMsg) const;
    // The first node named name (letter case of Latin letters aside) in the
    // subtree of rootId, the root included; false when there is none or no
    // node has rootId.
    bool findInSubtree(const QString &rootId, const QString &name, QString &id) const;

    // A select of the ids of the subtree of the node whose id is its one
    // parameter; an id that no node has gives none.
    QString subtreeIdsSql() const;

private:
    QString table() const;
    QString key() const;
    // The condition "column LevelIndex lies in the subtree of code", by prefix.
    static QString underCode(const QString &alias);
    // "FROM table WHERE …" the children of the node whose code is given,
    // with the parameters it takes.
    QString childrenOf(const QString &parentCode, QVariantList &params) const;

    TDM &m_dm;
    Layout m_layout;
};
