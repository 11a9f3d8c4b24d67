#include "projects/TreeRecode.h"

#include "projects/LevelTree.h"

TreeRecode::TreeRecode(NextRootCode nextRootCode)
    : m_nextRootCode(std::move(nextRootCode))
{
}

QString TreeRecode::recode(const QString &importedCode, bool *isRoot)
{
    // The nearest imported ancestor carries the node along; the node keeps
    // its own segments behind that ancestor's new code.
    QString code;
    for (qsizetype length = importedCode.size() - LevelTree::kSegmentLength; length > 0;
         length -= LevelTree::kSegmentLength) {
        const auto ancestor = m_codes.constFind(importedCode.left(length));
        if (ancestor != m_codes.constEnd()) {
            code = *ancestor + importedCode.mid(length);
            break;
        }
    }
    // A root, or a node whose ancestors stayed behind: a root of its own.
    const bool root = code.isEmpty();
    if (root)
        code = m_nextRootCode();
    if (!importedCode.isEmpty())
        m_codes.insert(importedCode, code);
    if (isRoot)
        *isRoot = root;
    return code;
}
