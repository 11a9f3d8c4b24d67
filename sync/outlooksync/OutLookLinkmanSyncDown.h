#pragma once

#include "OutLookSyncRun.h"

// Brings the store's contacts into the account: each is filed in the groups
// named by its categories (under the Outlook contact group), a new one gets
// the default profile; then every distribution list becomes a group holding
// the contacts of its members.
class OutLookLinkmanSyncDown : public OutLookSyncRun
{
public:
    using OutLookSyncRun::OutLookSyncRun;
    QString summary() const override;

protected:
    void runPasses() override;

private:
    void contactsPass(int n);
    void listsPass(int n);
    void contactStep(const OutLookItem &item);
    void listStep(const OutLookItem &item);

    struct Groups
    {
        QStringList ids;
        QStringList names;
    };
    // The contacts of this run by upper-case entry id, with their groups as saved.
    QHash<QString, QString> m_linkmanOfEntry;
    QHash<QString, Groups> m_groupsOf;
};

// The summary of both contact runs.
QString OutLookLinkmanSyncSummary(const OutLookSyncCounts &counts);
