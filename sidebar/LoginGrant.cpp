/*
 * Hands out a random token at most once for each arming: arm() needs a logged-in account and
 * starts the time limit, and take() spends the grant.
 */
#include "LoginGrant.h"

#include <QRandomGenerator>

bool LoginGrant::arm()
{
    if (m_account.isEmpty())
        return false;
    m_armed = true;
    m_deadline.setRemainingTime(kLifetimeMs);
    return true;
}

bool LoginGrant::isArmed() const
{
    return m_armed && !m_deadline.hasExpired();
}

qint64 LoginGrant::take(const QString &rememberedAccount)
{
    const bool valid = isArmed() && rememberedAccount.compare(m_account, Qt::CaseInsensitive) == 0;
    // Spent even when the asker is refused.
    m_armed = false;
    if (!valid)
        return 0;
    qint64 token = 0;
    // The shift clears the sign bit; a zero is drawn again because 0 means refusal.
    while (token <= 0)
        token = qint64(QRandomGenerator::system()->generate64() >> 1);
    return token;
}
