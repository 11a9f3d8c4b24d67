#pragma once

#include "SecretStore.h"

#include <QMap>

// A keyring kept in memory, for tests of what keeps passwords.
class MemorySecretStore : public SecretStore
{
public:
    bool store(const QString &account, const QString &, const QString &secret, QString &) override
    {
        secrets[account] = secret;
        return true;
    }
    bool lookup(const QString &account, QString &secret, bool &found, QString &) override
    {
        found = secrets.contains(account);
        secret = secrets.value(account);
        return true;
    }
    bool remove(const QString &account, QString &) override
    {
        secrets.remove(account);
        return true;
    }

    QMap<QString, QString> secrets;
};
