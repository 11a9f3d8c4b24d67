/*
 * Reads the session's idle time with blocking D-Bus calls. Opening tries the listed services in
 * order and keeps the first that gives a usable number; later reads ask that same service again,
 * with no new search when it stops answering.
 */
#include "SessionIdleSource.h"

#include <QDBusMessage>

namespace {

// Both answer in milliseconds.
constexpr SessionIdleSource::Service kServices[] = {
    {"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
     "GetIdletime"},
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     "GetSessionIdleTime"},
};

// A busy desktop must not hold the minute count up for long.
constexpr int kCallTimeoutMs = 2000;

std::optional<qint64> askIdleTime(const QDBusConnection &bus, const SessionIdleSource::Service &service)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(service.service), QString::fromLatin1(service.path), QString::fromLatin1(service.interface),
        QString::fromLatin1(service.method));
    // A timeout comes back as an error message, so it fails the type check below just as a missing
    // service does.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    // The conversion takes signed and unsigned integers, so the services may differ in the width
    // of their reply.
    const qint64 idle = reply.arguments().constFirst().toLongLong(&ok);
    if (!ok || idle < 0)
        return std::nullopt;
    return idle;
}

} // namespace

SessionIdleSource::SessionIdleSource(const QDBusConnection &bus, const Service &service)
    : m_bus(bus)
    , m_service(service)
{
}

std::unique_ptr<SessionIdleSource> SessionIdleSource::open(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return nullptr;
    for (const Service &service : kServices) {
        // An idle time of 0 counts as an answer: the test is on the optional, not on the number in
        // it.
        if (askIdleTime(bus, service))
            return std::unique_ptr<SessionIdleSource>(new SessionIdleSource(bus, service));
    }
    return nullptr;
}

std::optional<qint64> SessionIdleSource::idleMilliseconds()
{
    return askIdleTime(m_bus, m_service);
}

QString SessionIdleSource::name() const
{
    return QString::fromLatin1(m_service.service);
}
