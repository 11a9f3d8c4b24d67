#pragma once

#include <QDeadlineTimer>
#include <QString>

// The sidebar's word to the main program that it may open an account
// without asking for its password: armed only after the user logged in to
// that account here, for the one main program this sidebar starts, and
// handed out once, as a random token, to the first asker while the account
// is still the remembered one. A lock file or a stale grant opens nothing.
class LoginGrant
{
public:
    static constexpr int kLifetimeMs = 120000;

    // The user logged in to account here; later grants are for it.
    void setLoggedIn(const QString &account) { m_account = account; }
    QString loggedInAccount() const { return m_account; }

    // One grant for the main program about to start; false when nobody logged in here.
    bool arm();
    bool isArmed() const;
    // The token for an asker, once: 0 when nothing is armed, the grant ran
    // out, or the remembered account is no longer the one logged in to.
    qint64 take(const QString &rememberedAccount);

private:
    QString m_account;
    bool m_armed = false;
    QDeadlineTimer m_deadline;
};
