/*
 * Puts a fake idle monitor on the session bus and checks that the source finds it, reads it afresh
 * on each call and reports nothing once it has gone.
 */
#include "SessionIdleSource.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace {

// The compositor's idle monitor, as the desktop offers it.
class FakeIdleMonitor : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
    quint64 idle = 0;

public Q_SLOTS:
    quint64 GetIdletime() { return idle; }
};

} // namespace

TEST(SessionIdleSourceTest, ReadsTheIdleMonitorOnTheSessionBus)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    // Holds only on a bus where neither known service runs, such as the private one of
    // dbus-run-session; a desktop's own service would answer here.
    EXPECT_EQ(SessionIdleSource::open(bus), nullptr) << "no service yet";

    FakeIdleMonitor monitor;
    monitor.idle = 4200;
    const QString path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
    // The object is exported before the service name is taken, so whoever finds the name also
    // finds the method.
    ASSERT_TRUE(bus.registerObject(path, &monitor, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor")));
    std::unique_ptr<SessionIdleSource> source = SessionIdleSource::open(bus);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->idleMilliseconds(), 4200);
    monitor.idle = 15;
    EXPECT_EQ(source->idleMilliseconds(), 15);

    bus.unregisterService(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
    bus.unregisterObject(path);
    EXPECT_EQ(source->idleMilliseconds(), std::nullopt) << "the service went away";
}

#include "SessionIdleSourceTest.moc"
