/*
 * Puts a factory object on the local session bus and gives each calling client objects of its own,
 * which share one data source and one snapshot budget. start goes from address check to
 * connection, factory object, service name and watcher, and a failure on the way closes the
 * connection again. Create enters each new object in m_objects under its path. Every removal goes
 * through dropObject, whether the client released the object, left the bus or the server stops.
 */
#include "AutomationServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <unistd.h>

namespace {

const QString kConnectionName = QStringLiteral("lumaro-automation");

// The session bus's address: the one the session gives, else the user's
// bus socket in the runtime folder; empty when there is none.
QString sessionBusAddress()
{
    const QString given = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!given.isEmpty())
        return given;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return QString();
    const QString socket = QDir(runtime).filePath(QStringLiteral("bus"));
    if (!QFileInfo::exists(socket))
        return QString();
    return QStringLiteral("unix:path=") + socket;
}

} // namespace

// m_bus starts as a connection with an empty name, which closeBus takes to mean that nothing is
// open.
AutomationServer::AutomationServer(IDataInterface &data, TWidgetDBAccess::ShowGroup showGroup, QObject *parent,
                                   const QString &serviceName)
    : QObject(parent)
    , m_data(data)
    , m_showGroup(std::move(showGroup))
    , m_serviceName(serviceName)
    , m_bus(QString())
{
}

AutomationServer::~AutomationServer()
{
    stop();
}

// One entry that is not a local socket refuses the whole list, because a client library may try
// the entries in turn: "unix:path=/a;tcp:host=b" gives false. A stray semicolon is tolerated, but
// a list of nothing else gives false.
bool AutomationServer::isLocalBusAddress(const QString &address)
{
    if (address.trimmed().isEmpty())
        return false;
    const QStringList entries = address.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (entries.isEmpty())
        return false;
    for (const QString &entry : entries) {
        if (!entry.trimmed().startsWith(QLatin1String("unix:")))
            return false;
    }
    return true;
}

bool AutomationServer::start(QString *error)
{
    // The text is complete before closeBus runs, so it can still quote the connection's last
    // error.
    const auto failed = [this, error](const QString &text) {
        closeBus();
        if (error)
            *error = text;
        return false;
    };
    if (m_running)
        return true;
    const QString address = sessionBusAddress();
    if (!isLocalBusAddress(address))
        return failed(QStringLiteral("没有本机的会话总线，自动化服务未启动"));
    // The server's own pointer in the name keeps two servers in one process from sharing, and
    // closing, the same connection.
    m_bus = QDBusConnection::connectToBus(address, kConnectionName + QString::number(quintptr(this)));
    if (!m_bus.isConnected())
        return failed(QStringLiteral("无法连接会话总线：%1").arg(m_bus.lastError().message()));
    // The factory goes on the bus before the name does, so a client that sees the name finds the
    // object behind it.
    if (!m_bus.registerObject(QString::fromLatin1(kFactoryPath), this, QDBusConnection::ExportScriptableSlots))
        return failed(QStringLiteral("自动化服务的对象无法注册"));
    // Without queueing, a taken name fails at once instead of being granted at some later time.
    const auto reply = m_bus.interface()->registerService(m_serviceName, QDBusConnectionInterface::DontQueueService,
                                                          QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        m_bus.unregisterObject(QString::fromLatin1(kFactoryPath));
        return failed(QStringLiteral("自动化服务的名称“%1”已被占用").arg(m_serviceName));
    }
    m_watcher = new QDBusServiceWatcher(this);
    m_watcher->setConnection(m_bus);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &AutomationServer::ownerLeft);
    m_running = true;
    return true;
}

void AutomationServer::stop()
{
    if (!m_running)
        return;
    // A second stop returns early, so the destructor can follow an explicit one. The objects go
    // first, while the watcher and the connection that dropObject uses still exist.
    m_running = false;
    const QStringList paths = m_objects.keys();
    for (const QString &path : paths)
        dropObject(path);
    delete m_watcher;
    m_watcher = nullptr;
    m_bus.unregisterService(m_serviceName);
    m_bus.unregisterObject(QString::fromLatin1(kFactoryPath));
    closeBus();
}

void AutomationServer::closeBus()
{
    const QString name = m_bus.name();
    if (name.isEmpty())
        return;
    // The connection closes once nothing refers to it any more.
    m_bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

// The bus itself reports the caller's user id; when it gives no valid answer, the caller is
// refused.
bool AutomationServer::callerAllowed(const QString &caller)
{
    // The session bus is the user's own; a bus that lets others in still
    // gets no answer for them.
    const auto uid = m_bus.interface()->serviceUid(caller);
    return uid.isValid() && uid.value() == uint(::getuid());
}

QDBusObjectPath AutomationServer::Create()
{
    const QString caller = calledFromDBus() ? message().service() : QString();
    if (!calledFromDBus() || !callerAllowed(caller)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Access denied"));
        return QDBusObjectPath();
    }
    // With the limits at 16 and 64, a client holding 15 objects gets one more and a client holding
    // 16 is refused. Once 64 exist in all, even a client holding none is refused.
    int held = 0;
    for (const Held &object : std::as_const(m_objects))
        held += object.owner == caller ? 1 : 0;
    if (held >= m_perClient || m_objects.size() >= m_inAll) {
        sendErrorReply(QDBusError::LimitsExceeded,
                       QStringLiteral("自动化对象已达上限：每个客户端最多 %1 个，所有客户端合计最多 %2 个，请先释放不用的对象")
                           .arg(m_perClient)
                           .arg(m_inAll));
        return QDBusObjectPath();
    }
    // Numbers are not reused, so a drop still waiting for an old path cannot hit a newer object.
    const QString path = QStringLiteral("%1/%2").arg(QLatin1String(kFactoryPath)).arg(m_nextId++);
    // The client is answered first; the window comes forward afterwards, from
    // the event loop, even when it asks for the password first.
    auto *object = new TWidgetDBAccess(
        m_data,
        [this](const QString &group) {
            // The timer hangs on the server, not the object: the window still comes forward if the
            // client releases the object meanwhile, but not if the server is gone.
            QTimer::singleShot(0, this, [this, group] {
                if (m_showGroup)
                    m_showGroup(group);
            });
        },
        this, m_budget);
    object->setObjectName(path);
    // The owner must be known before the object is reachable, because admit compares every bus
    // caller with it.
    object->setOwner(caller);
    if (!m_bus.registerObject(path, object, QDBusConnection::ExportAllSlots)) {
        delete object;
        sendErrorReply(QDBusError::Failed, QStringLiteral("Cannot register %1").arg(path));
        return QDBusObjectPath();
    }
    m_objects.insert(path, {object, caller});
    m_watcher->addWatchedService(caller);
    connect(object, &TWidgetDBAccess::released, this, [this, path] {
        // After the reply to Release has gone out.
        QTimer::singleShot(0, this, [this, path] { dropObject(path); });
    });
    return QDBusObjectPath(path);
}

void AutomationServer::dropObject(const QString &path)
{
    // For a path already dropped, as after two quick calls of Release, take gives an empty Held
    // and nothing is deleted.
    const Held held = m_objects.take(path);
    m_bus.unregisterObject(path);
    delete held.object.data();
    // The watch is per client, not per object: it ends only with the client's last object, or the
    // others would outlive a client that left.
    bool ownerHoldsMore = false;
    for (const Held &other : std::as_const(m_objects))
        ownerHoldsMore = ownerHoldsMore || other.owner == held.owner;
    if (!ownerHoldsMore && m_watcher)
        m_watcher->removeWatchedService(held.owner);
}

void AutomationServer::ownerLeft(const QString &owner)
{
    // The paths are gathered first because dropObject removes entries from the hash being walked.
    QStringList paths;
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        if (it->owner == owner)
            paths << it.key();
    }
    for (const QString &path : std::as_const(paths))
        dropObject(path);
}
