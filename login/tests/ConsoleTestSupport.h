#pragma once

#include "DataInterfaceStub.h"
#include "MemorySecretStore.h"
#include "RuntimeFolderTest.h"
#include "SysSet.h"
#include "TestHome.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// Records the calls the start-up and the dialogs make; the account and its
// password are whatever a test sets.
class FakeDataInterface : public DataInterfaceStub
{
public:
    QStringList calls;
    QStringList openableFolders;   // OpenDataFolder succeeds for these
    QString password;              // matched against typed passwords exactly
    bool connected = false;

    void SetExceptionHandler(const TExceptionEvent &) override { calls << QStringLiteral("SetExceptionHandler"); }
    bool OpenDataFolder(const QString &folder) override;
    void CloseDatabase() override
    {
        calls << QStringLiteral("CloseDatabase");
        connected = false;
    }
    bool IsConnected() override
    {
        calls << QStringLiteral("IsConnected");
        return connected;
    }
    bool CheckUserPassword(const QString &typed, bool &matched) override
    {
        calls << QStringLiteral("CheckUserPassword");
        matched = typed == password;
        return true;
    }
    void UpgradeSchema() override { calls << QStringLiteral("UpgradeSchema"); }
    bool GenerateAutoNotePapers() override
    {
        calls << QStringLiteral("GenerateAutoNotePapers");
        return false; // a failed run does not stop the start
    }
    void SetCheckClose(bool value) override
    {
        calls << (value ? QStringLiteral("SetCheckClose(true)") : QStringLiteral("SetCheckClose(false)"));
    }
};

// Every console test: programs meet in the test's own folder, message boxes
// and password prompts are scripted, and no account stays open afterwards.
class ConsoleTest : public RuntimeFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new account from the template databases, listed in UserConfig.ini;
    // its folder (with a trailing "/"). A non-empty password is stored.
    static QString makeAccount(const QString &name, const QString &password = QString());
    static IDataInterface &realData();
    // Reads SysSet.ini again, as a program start does.
    void reloadSettings();
    // Answers the next password prompts in order; std::nullopt cancels.
    void answerPasswords(const QList<std::optional<QString>> &answers);
    QStringList passwordPrompts;
    // A password dialog that takes the same answers; its prompt is recorded as "密码".
    std::function<bool(QString &password)> scriptedPasswordDialog();

private:
    bool nextPassword(const QString &prompt, QString &password);

    std::unique_ptr<TSysSet> m_settings;
    QList<std::optional<QString>> m_passwords;
};
