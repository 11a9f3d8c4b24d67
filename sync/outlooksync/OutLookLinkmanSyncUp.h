#pragma once

#include "OutLookSyncRun.h"

struct TLinkman;

// Writes every contact of the account into the store's contacts folder, its
// groups as the categories.
class OutLookLinkmanSyncUp : public OutLookSyncRun
{
public:
    using OutLookSyncRun::OutLookSyncRun;
    QString summary() const override;

protected:
    void runPasses() override;

private:
    void contactStep(const TLinkman &linkman, const QHash<QString, OutLookItemPtr> &index);
};
