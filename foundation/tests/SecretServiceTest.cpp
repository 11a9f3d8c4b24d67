#include "DEncrypt.h"
#include "IniFile.h"
#include "SecretServiceStore.h"
#include "SecretServiceTypes.h"
#include "SysSet.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString kRoot = QStringLiteral("/org/freedesktop/secrets");
const QString kCollection = QStringLiteral("/org/freedesktop/secrets/collection/login");
const QString kPrompt = QStringLiteral("/org/freedesktop/secrets/prompt/p1");

// The part of a keyring daemon's Secret Service that the store uses, with a
// collection that can be locked behind a prompt the "user" accepts or dismisses.
class FakeSecretService : public QDBusVirtualObject
{
public:
    bool locked = false;
    bool dismissPrompt = false;
    int prompts = 0;

    QMap<QString, QPair<SecretAttributes, QByteArray>> items; // path -> attributes, secret

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &m, const QDBusConnection &bus) override
    {
        QDBusConnection connection(bus);
        const QString member = m.member();
        const QList<QVariant> args = m.arguments();
        auto reply = [&](const QList<QVariant> &out) { connection.send(m.createReply(out)); };
        if (member == QLatin1String("OpenSession")) {
            reply({QVariant::fromValue(QDBusVariant(QString())), QVariant::fromValue(QDBusObjectPath(kRoot + QStringLiteral("/session/s1")))});
        } else if (member == QLatin1String("ReadAlias")) {
            reply({QVariant::fromValue(QDBusObjectPath(kCollection))});
        } else if (member == QLatin1String("Unlock")) {
            const auto objects = qdbus_cast<QList<QDBusObjectPath>>(args.value(0));
            if (!locked)
                reply({QVariant::fromValue(objects), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))});
            else
                reply({QVariant::fromValue(QList<QDBusObjectPath>()), QVariant::fromValue(QDBusObjectPath(kPrompt))});
        } else if (member == QLatin1String("Prompt")) {
            ++prompts;
            reply({});
            if (!dismissPrompt)
                locked = false;
            QDBusMessage done = QDBusMessage::createSignal(kPrompt, QStringLiteral("org.freedesktop.Secret.Prompt"),
                                                           QStringLiteral("Completed"));
            done << dismissPrompt << QVariant::fromValue(QDBusVariant(QString()));
            connection.send(done);
        } else if (member == QLatin1String("SearchItems")) {
            const auto wanted = qdbus_cast<SecretAttributes>(args.value(0));
            QList<QDBusObjectPath> found;
            for (auto it = items.cbegin(); it != items.cend(); ++it)
                if (it->first == wanted)
                    found << QDBusObjectPath(it.key());
            reply({QVariant::fromValue(locked ? QList<QDBusObjectPath>() : found),
                   QVariant::fromValue(locked ? found : QList<QDBusObjectPath>())});
        } else if (member == QLatin1String("GetSecrets")) {
            SecretMap secrets;
            for (const QDBusObjectPath &p : qdbus_cast<QList<QDBusObjectPath>>(args.value(0)))
                if (items.contains(p.path()) && !locked)
                    secrets.insert(p, SecretValue{QDBusObjectPath(kRoot + QStringLiteral("/session/s1")), {}, items[p.path()].second,
                                                 QStringLiteral("text/plain")});
            reply({QVariant::fromValue(secrets)});
        } else if (member == QLatin1String("CreateItem")) {
            if (locked) {
                connection.send(m.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.IsLocked"), QStringLiteral("locked")));
                return true;
            }
            const auto properties = qdbus_cast<QVariantMap>(args.value(0));
            const auto attributes =
                qdbus_cast<SecretAttributes>(properties.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes")));
            const SecretValue secret = qdbus_cast<SecretValue>(args.value(1));
            QString path;
            for (auto it = items.cbegin(); it != items.cend(); ++it)
                if (it->first == attributes)
                    path = it.key();
            if (path.isEmpty())
                path = kCollection + QStringLiteral("/i") + QString::number(items.size() + 1);
            items[path] = {attributes, secret.value};
            reply({QVariant::fromValue(QDBusObjectPath(path)), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))});
        } else if (member == QLatin1String("Delete")) {
            items.remove(m.path());
            reply({QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))});
        } else {
            return false;
        }
        return true;
    }
};

// A private bus with the fake service on a thread of its own, so that the
// store's blocking calls from the test's thread get their answers.
class PrivateBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerSecretServiceTypes();
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted());
        ASSERT_TRUE(m_daemon.waitForReadyRead(10000));
        m_address = QString::fromLatin1(m_daemon.readLine().trimmed());
        m_thread.start();
        service.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &service,
            [this] {
                QDBusConnection server = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-secrets"));
                server.registerVirtualObject(kRoot, &service, QDBusConnection::SubPath);
                server.registerService(QString::fromLatin1(SecretServiceStore::kService));
            },
            Qt::BlockingQueuedConnection);
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, QStringLiteral("client")));
        ASSERT_TRUE(client->isConnected());
    }
    void TearDown() override
    {
        if (!m_daemon.processId())
            return;
        client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QMetaObject::invokeMethod(
            &service, [] { QDBusConnection::disconnectFromBus(QStringLiteral("fake-secrets")); },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    FakeSecretService service;
    std::unique_ptr<QDBusConnection> client;

private:
    QProcess m_daemon;
    QString m_address;
    QThread m_thread;
};

} // namespace

TEST_F(PrivateBus, SecretsAreStoredFoundReplacedAndRemoved)
{
    EXPECT_TRUE(SecretServiceStore::isRunning(*client));
    SecretServiceStore store(*client);
    QString secret, error;
    bool found = true;
    ASSERT_TRUE(store.lookup(QStringLiteral("a"), secret, found, error)) << qPrintable(error);
    EXPECT_FALSE(found);

    ASSERT_TRUE(store.store(QStringLiteral("a"), QStringLiteral("label"), QStringLiteral("密码一"), error)) << qPrintable(error);
    ASSERT_TRUE(store.store(QStringLiteral("b"), QStringLiteral("label"), QStringLiteral("two"), error));
    ASSERT_TRUE(store.store(QStringLiteral("a"), QStringLiteral("label"), QStringLiteral("密码三"), error));
    EXPECT_EQ(service.items.size(), 2);
    ASSERT_TRUE(store.lookup(QStringLiteral("a"), secret, found, error));
    EXPECT_TRUE(found);
    EXPECT_EQ(secret, QStringLiteral("密码三"));

    ASSERT_TRUE(store.remove(QStringLiteral("a"), error));
    ASSERT_TRUE(store.lookup(QStringLiteral("a"), secret, found, error));
    EXPECT_FALSE(found);
    ASSERT_TRUE(store.lookup(QStringLiteral("b"), secret, found, error));
    EXPECT_EQ(secret, QStringLiteral("two"));
}

// A locked keyring asks the user; a dismissed prompt leaves the password in
// the settings file, scrambled, rather than losing it.
TEST_F(PrivateBus, LockedKeyringPromptsAndADismissalFallsBackToTheFile)
{
    struct Case
    {
        bool dismiss;
        bool inKeyring;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.dismiss ? "dismissed" : "accepted");
        QFile::remove(TSysSet::FileName());
        service.items.clear();
        service.locked = true;
        service.dismissPrompt = c.dismiss;
        SecretServiceStore store(*client);
        {
            TSysSet settings(&store);
            settings.BeginUpdate();
            settings.SetEmailPassword(QStringLiteral("mail-pw"));
            settings.EndUpdate();
        }
        EXPECT_GE(service.prompts, 1);
        EXPECT_EQ(service.items.size(), c.inKeyring ? 1 : 0);
        const QString inFile = IniFile(TSysSet::FileName()).readString(QStringLiteral("SysSet"), QStringLiteral("EmailPassword"));
        EXPECT_EQ(inFile, c.inKeyring ? QString() : ScrambleText(QStringLiteral("mail-pw")));
        service.locked = false;
        EXPECT_EQ(TSysSet(&store).EmailPassword(), QStringLiteral("mail-pw"));
    }
}

TEST_F(PrivateBus, NoServiceNoKeyring)
{
    QMetaObject::invokeMethod(
        &service,
        [] {
            QDBusConnection(QStringLiteral("fake-secrets")).unregisterService(QString::fromLatin1(SecretServiceStore::kService));
        },
        Qt::BlockingQueuedConnection);
    EXPECT_FALSE(SecretServiceStore::isRunning(*client));
}
