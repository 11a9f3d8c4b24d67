#pragma once

#include "SecretStore.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>

// Secrets in the desktop's keyring through the Secret Service
// (org.freedesktop.secrets) on the session bus, in its default collection.
// A locked collection or item brings up the keyring's own unlock prompt;
// the call waits for the user's answer.
class SecretServiceStore : public SecretStore
{
public:
    explicit SecretServiceStore(const QDBusConnection &bus);

    // The session bus's Secret Service when one runs now (it is never
    // started for this), else nullptr. Kept for the whole process.
    static SecretStore *session();
    // Whether the connection's bus has a Secret Service running.
    static bool isRunning(const QDBusConnection &bus);

    // How long an unlock prompt may stay open.
    void setPromptTimeout(int msecs) { m_promptTimeout = msecs; }

    bool store(const QString &account, const QString &label, const QString &secret, QString &error) override;
    bool lookup(const QString &account, QString &secret, bool &found, QString &error) override;
    bool remove(const QString &account, QString &error) override;

    static constexpr const char *kService = "org.freedesktop.secrets";
    static constexpr const char *kApplication = "Lumaro";

private:
    bool openSession(QString &error);
    bool unlock(const QList<QDBusObjectPath> &objects, QList<QDBusObjectPath> &unlocked, QString &error);
    bool runPrompt(const QDBusObjectPath &prompt, bool &dismissed, QString &error);
    // Runs the prompt an answer asks for, if any; false when it fails or is dismissed.
    bool answerPrompt(const QDBusObjectPath &prompt, QString &error);
    bool findItems(const QString &account, QList<QDBusObjectPath> &items, QString &error);

    QDBusConnection m_bus;
    QDBusObjectPath m_session;
    int m_promptTimeout = 120000;
};
