#include "SecretServiceStore.h"

#include "SecretServiceTypes.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QMap>
#include <QTimer>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceIface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kCollectionIface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString kItemIface = QStringLiteral("org.freedesktop.Secret.Item");
const QString kPromptIface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString kNoPrompt = QStringLiteral("/");
constexpr int kCallTimeout = 25000;

} // namespace

void registerSecretServiceTypes()
{
    static const bool done = [] {
        qDBusRegisterMetaType<SecretValue>();
        qDBusRegisterMetaType<SecretMap>();
        qDBusRegisterMetaType<SecretAttributes>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

QDBusMessage methodCall(const QString &path, const QString &iface, const QString &method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(SecretServiceStore::kService), path, iface, method);
}

bool callFailed(const QDBusMessage &reply, QString &error)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return false;
    error = QStringLiteral("密钥服务出错：%1").arg(reply.errorMessage());
    return true;
}

// "/" stands for "no prompt needed".
bool needsPrompt(const QDBusObjectPath &prompt)
{
    return !prompt.path().isEmpty() && prompt.path() != kNoPrompt;
}

QList<QDBusObjectPath> pathList(const QVariant &v)
{
    return qdbus_cast<QList<QDBusObjectPath>>(v);
}

SecretAttributes attributesFor(const QString &account)
{
    return {{QStringLiteral("application"), QString::fromLatin1(SecretServiceStore::kApplication)},
            {QStringLiteral("account"), account}};
}

// Waits for the Completed signal of one prompt.
class PromptWaiter : public QObject
{
    Q_OBJECT
public:
    bool completed = false;
    bool dismissed = false;
    QEventLoop loop;

public Q_SLOTS:
    void onCompleted(bool wasDismissed, const QDBusVariant &)
    {
        completed = true;
        dismissed = wasDismissed;
        loop.quit();
    }
};

} // namespace

SecretStore::~SecretStore() = default;

SecretServiceStore::SecretServiceStore(const QDBusConnection &bus)
    : m_bus(bus)
{
    registerSecretServiceTypes();
}

bool SecretServiceStore::isRunning(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(QString::fromLatin1(kService));
    return reply.isValid() && reply.value();
}

SecretStore *SecretServiceStore::session()
{
    static SecretServiceStore *store = [] {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        return isRunning(bus) ? new SecretServiceStore(bus) : nullptr;
    }();
    return store;
}

bool SecretServiceStore::openSession(QString &error)
{
    if (!m_session.path().isEmpty())
        return true;
    QDBusMessage call = methodCall(kPath, kServiceIface, QStringLiteral("OpenSession"));
    // "plain": the session bus is the user's own; the value is not sent elsewhere.
    call << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeout);
    if (callFailed(reply, error))
        return false;
    if (reply.arguments().size() < 2) {
        error = QStringLiteral("密钥服务的应答无法识别");
        return false;
    }
    m_session = qvariant_cast<QDBusObjectPath>(reply.arguments().at(1));
    return true;
}

bool SecretServiceStore::runPrompt(const QDBusObjectPath &prompt, bool &dismissed, QString &error)
{
    PromptWaiter waiter;
    const QString service = QString::fromLatin1(kService);
    if (!m_bus.connect(service, prompt.path(), kPromptIface, QStringLiteral("Completed"), &waiter,
                       SLOT(onCompleted(bool, QDBusVariant)))) {
        error = QStringLiteral("无法等待密钥服务的解锁提示");
        return false;
    }
    QDBusMessage call = methodCall(prompt.path(), kPromptIface, QStringLiteral("Prompt"));
    call << QString();
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeout);
    if (!callFailed(reply, error) && !waiter.completed) {
        QTimer::singleShot(m_promptTimeout, &waiter.loop, &QEventLoop::quit);
        waiter.loop.exec();
    }
    m_bus.disconnect(service, prompt.path(), kPromptIface, QStringLiteral("Completed"), &waiter,
                     SLOT(onCompleted(bool, QDBusVariant)));
    if (!error.isEmpty())
        return false;
    if (!waiter.completed) {
        error = QStringLiteral("等待密钥服务解锁超时");
        return false;
    }
    dismissed = waiter.dismissed;
    return true;
}

bool SecretServiceStore::answerPrompt(const QDBusObjectPath &prompt, QString &error)
{
    if (!needsPrompt(prompt))
        return true;
    bool dismissed = false;
    if (!runPrompt(prompt, dismissed, error))
        return false;
    if (dismissed) {
        error = QStringLiteral("密钥库未解锁");
        return false;
    }
    return true;
}

bool SecretServiceStore::unlock(const QList<QDBusObjectPath> &objects, QList<QDBusObjectPath> &unlocked,
                                QString &error)
{
    QDBusMessage call = methodCall(kPath, kServiceIface, QStringLiteral("Unlock"));
    call << QVariant::fromValue(objects);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeout);
    if (callFailed(reply, error))
        return false;
    unlocked = pathList(reply.arguments().value(0));
    const QDBusObjectPath prompt = qvariant_cast<QDBusObjectPath>(reply.arguments().value(1));
    if (!needsPrompt(prompt))
        return true;
    if (!answerPrompt(prompt, error))
        return false;
    unlocked = objects;
    return true;
}

bool SecretServiceStore::findItems(const QString &account, QList<QDBusObjectPath> &items, QString &error)
{
    QDBusMessage call = methodCall(kPath, kServiceIface, QStringLiteral("SearchItems"));
    call << QVariant::fromValue(attributesFor(account));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeout);
    if (callFailed(reply, error))
        return false;
    items = pathList(reply.arguments().value(0));
    const QList<QDBusObjectPath> locked = pathList(reply.arguments().value(1));
    if (locked.isEmpty())
        return true;
    QList<QDBusObjectPath> unlocked;
    if (!unlock(locked, unlocked, error))
        return false;
    items += unlocked;
    return true;
}

bool SecretServiceStore::store(const QString &account, const QString &label, const QString &secret,
                               QString &error)
{
    error.clear();
    if (!openSession(error))
        return false;
    QDBusMessage aliasCall = methodCall(kPath, kServiceIface, QStringLiteral("ReadAlias"));
    aliasCall << QStringLiteral("default");
    const QDBusMessage alias = m_bus.call(aliasCall, QDBus::Block, kCallTimeout);
    if (callFailed(alias, error))
        return false;
    const QDBusObjectPath collection = qvariant_cast<QDBusObjectPath>(alias.arguments().value(0));
    if (collection.path().isEmpty() || collection.path() == kNoPrompt) {
        error = QStringLiteral("密钥服务没有默认密钥库");
        return false;
    }
    QList<QDBusObjectPath> unlocked;
    if (!unlock({collection}, unlocked, error))
        return false;

    QVariantMap properties;
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Label"), label);
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Attributes"),
                      QVariant::fromValue(attributesFor(account)));
    const SecretValue value{m_session, QByteArray(), secret.toUtf8(), QStringLiteral("text/plain; charset=utf8")};
    QDBusMessage call = methodCall(collection.path(), kCollectionIface, QStringLiteral("CreateItem"));
    call << properties << QVariant::fromValue(value) << true;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeout);
    if (callFailed(reply, error))
        return false;
    return answerPrompt(qvariant_cast<QDBusObjectPath>(reply.arguments().value(1)), error);
}

bool SecretServiceStore::lookup(const QString &account, QString &secret, bool &found, QString &error)
{
    secret.clear();
    found = false;
    error.clear();
    QList<QDBusObjectPath> items;
    if (!openSession(error) || !findItems(account, items, error))
        return false;
    if (items.isEmpty())
        return true;
    QDBusMessage call = methodCall(kPath, kServiceIface, QStringLiteral("GetSecrets"));
    call << QVariant::fromValue(QList<QDBusObjectPath>{items.first()}) << QVariant::fromValue(m_session);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeout);
    if (callFailed(reply, error))
        return false;
    const SecretMap secrets = qdbus_cast<SecretMap>(reply.arguments().value(0));
    const auto it = secrets.constFind(items.first());
    if (it == secrets.constEnd())
        return true;
    secret = QString::fromUtf8(it->value);
    found = true;
    return true;
}

bool SecretServiceStore::remove(const QString &account, QString &error)
{
    error.clear();
    QList<QDBusObjectPath> items;
    if (!findItems(account, items, error))
        return false;
    for (const QDBusObjectPath &item : items) {
        const QDBusMessage reply =
            m_bus.call(methodCall(item.path(), kItemIface, QStringLiteral("Delete")), QDBus::Block, kCallTimeout);
        if (callFailed(reply, error))
            return false;
        if (!answerPrompt(qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)), error))
            return false;
    }
    return true;
}

#include "SecretServiceStore.moc"
