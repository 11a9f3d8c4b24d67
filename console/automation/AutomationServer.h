#pragma once

#include "TWidgetDBAccess.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QPointer>

class QDBusServiceWatcher;

// The main program's automation server on the user's session bus. A client
// asks the factory object for an object of its own (Create) and gets its
// path; the object answers that client only and lives until the client
// releases it or leaves the bus. Only a session bus reached through a local
// socket is used, never one over the network, and a client of another user
// is refused.
class AutomationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Corvane.WidgetDBAccessFactory")
public:
    static constexpr const char *kServiceName = "Corvane.WidgetDBAccess";
    static constexpr const char *kFactoryPath = "/WidgetDBAccess";

    AutomationServer(IDataInterface &data, TWidgetDBAccess::ShowGroup showGroup, QObject *parent = nullptr,
                     const QString &serviceName = QString::fromLatin1(kServiceName));
    ~AutomationServer() override;

    // Offers the class on the session bus. False, with the reason in error,
    // when there is no local session bus or the name is taken.
    bool start(QString *error = nullptr);
    void stop();
    bool isRunning() const { return m_running; }

    // Whether every address of a bus address list is a local socket.
    static bool isLocalBusAddress(const QString &address);

    int objectCount() const { return int(m_objects.size()); }

    // How many objects one client and all clients together may hold; Create
    // past either fails with a message that names it.
    static constexpr int kObjectsPerClient = 16;
    static constexpr int kObjectsInAll = 64;
    void setObjectLimits(int perClient, int inAll)
    {
        m_perClient = perClient;
        m_inAll = inAll;
    }
    // The characters all objects' snapshots may hold together.
    void setSnapshotLimit(qint64 characters) { m_budget->limit = characters; }

public Q_SLOTS:
    // A new object for the calling client; its path.
    Q_SCRIPTABLE QDBusObjectPath Create();

private:
    struct Held
    {
        QPointer<TWidgetDBAccess> object;
        QString owner; // the client's unique bus name
    };

    bool callerAllowed(const QString &caller);
    void closeBus();
    void dropObject(const QString &path);
    void ownerLeft(const QString &owner);

    IDataInterface &m_data;
    TWidgetDBAccess::ShowGroup m_showGroup;
    QString m_serviceName;
    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher = nullptr;
    QHash<QString, Held> m_objects; // by path
    quint64 m_nextId = 1;
    int m_perClient = kObjectsPerClient;
    int m_inAll = kObjectsInAll;
    std::shared_ptr<SnapshotBudget> m_budget = std::make_shared<SnapshotBudget>();
    bool m_running = false;
};
