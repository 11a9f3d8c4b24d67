#pragma once

#include <QString>

// Where the suite keeps a password that it must send on (mail server,
// calendar service). Each secret is found by an account text that the caller
// makes unique (for instance the settings file and key it belongs to).
class SecretStore
{
public:
    virtual ~SecretStore();

    // Replaces the secret kept for account. label is what a keyring shows.
    virtual bool store(const QString &account, const QString &label, const QString &secret, QString &error) = 0;
    // found is false (and secret empty) when nothing is kept for account.
    virtual bool lookup(const QString &account, QString &secret, bool &found, QString &error) = 0;
    // Removing what is not there succeeds.
    virtual bool remove(const QString &account, QString &error) = 0;
};
