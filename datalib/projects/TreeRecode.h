#pragma once

#include <QHash>
#include <QString>

#include <functional>

// Moves trees kept by level codes from another database into the open
// account without colliding with its own codes: each imported root gets the
// next free root code of the account and its subtree keeps its own segments
// behind that code. Nodes must come root first (in level-code order), and
// each root must be saved before the next one asks for a code, so that the
// roots take consecutive codes after the account's own.
class TreeRecode
{
public:
    // Hands out the next free root code of the open account.
    using NextRootCode = std::function<QString()>;

    explicit TreeRecode(NextRootCode nextRootCode);

    // The code an imported node takes. A node none of whose ancestors was
    // imported becomes a root of its own; isRoot tells whether it took a
    // fresh root code.
    QString recode(const QString &importedCode, bool *isRoot = nullptr);

private:
    NextRootCode m_nextRootCode;
    QHash<QString, QString> m_codes; // imported code -> new code
};
