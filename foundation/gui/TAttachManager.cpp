/*
 * Forwards each request about an open attachment to the one TFileMoniter it owns and keeps no
 * state of its own, so an attachment counts as open exactly while that object lists its id.
 */
#include "TAttachManager.h"

#include "TFileMoniter.h"

TAttachManager::TAttachManager(QObject *owner, AttachWatchServices services)
    : m_moniter(std::make_unique<TFileMoniter>(owner, std::move(services)))
{
}

TAttachManager::~TAttachManager() = default;

bool TAttachManager::IsOpen(const QString &id) const
{
    return m_moniter->IndexOf(id) >= 0;
}

bool TAttachManager::Open(const QString &id, const QString &fileName, QString &error)
{
    return m_moniter->Add(id, fileName, error);
}

void TAttachManager::Closed(const QString &id)
{
    m_moniter->Remove(id);
}

void TAttachManager::CloseByHand(const QString &id)
{
    m_moniter->Finish(id);
}
