/*
 * Gives the login tests a data interface that records its calls, scripted password answers, and
 * accounts built from the templates. SetUp installs the script and fresh settings, the test queues
 * its answers with answerPasswords, and TearDown undoes both and closes a database left open on
 * the shared interface.
 */
#include "ConsoleTestSupport.h"

#include "AccountFiles.h"
#include "AppFolders.h"
#include "LumaroApplication.h"
#include "PasswordPrompt.h"
#include "PublicFunc.h"
#include "TestHome.h"

bool FakeDataInterface::OpenDataFolder(const QString &folder)
{
    calls << QStringLiteral("OpenDataFolder ") + folder;
    // A folder opens only if its text equals a listed one, trailing separator included.
    connected = openableFolders.contains(folder);
    return connected;
}

void ConsoleTest::SetUp()
{
    RuntimeFolderTest::SetUp();
    reloadSettings();
    PasswordPrompt::install([this](QWidget *, const QString &, const QString &prompt, QString &password) {
        return nextPassword(prompt, password);
    });
}

bool ConsoleTest::nextPassword(const QString &prompt, QString &password)
{
    passwordPrompts << prompt;
    // Running out of answers counts as cancelling, just like a queued nullopt. With {"x", nullopt}
    // the first prompt gets "x", and the second and later ones are cancelled.
    if (m_passwords.isEmpty())
        return false;
    const std::optional<QString> answer = m_passwords.takeFirst();
    password = answer.value_or(QString());
    return answer.has_value();
}

std::function<bool(QString &password)> ConsoleTest::scriptedPasswordDialog()
{
    return [this](QString &password) { return nextPassword(QStringLiteral("密码"), password); };
}

void ConsoleTest::TearDown()
{
    PasswordPrompt::install({});
    LumaroApplication::setSettings(nullptr);
    m_settings.reset();
    IDataInterface *data = nullptr;
    CreateDM(data);
    if (data->IsConnected())
        data->CloseDatabase();
    RuntimeFolderTest::TearDown();
}

void ConsoleTest::reloadSettings()
{
    // The shared pointer is cleared first, because the assignment below destroys the old settings
    // object.
    LumaroApplication::setSettings(nullptr);
    m_settings = std::make_unique<TSysSet>(nullptr);
    LumaroApplication::setSettings(m_settings.get());
}

void ConsoleTest::answerPasswords(const QList<std::optional<QString>> &answers)
{
    m_passwords = answers;
}

IDataInterface &ConsoleTest::realData()
{
    IDataInterface *data = nullptr;
    CreateDM(data);
    return *data;
}

QString ConsoleTest::makeAccount(const QString &name, const QString &password)
{
    const QString folder = AppFolders::homePath(QStringLiteral("Data/") + name) + QLatin1Char('/');
    QString error;
    EXPECT_TRUE(AccountFiles::copyTemplates(folder, false, error)) << error.toStdString();
    SetUserDataPath(name, folder);
    // An empty password needs no step, as the templates start with one.
    if (!password.isEmpty()) {
        IDataInterface &data = realData();
        EXPECT_TRUE(data.OpenDataFolder(folder));
        data.SetUserPassword(password);
        data.CloseDatabase();
    }
    return folder;
}
