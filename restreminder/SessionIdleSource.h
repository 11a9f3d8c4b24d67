#pragma once

#include "IIdleSource.h"

#include <QDBusConnection>

#include <memory>

// The idle time that the desktop's idle service on the session bus reports,
// for sessions without an X server (a Wayland desktop): the compositor's idle
// monitor where it has one, else the screen saver's session idle time.
class SessionIdleSource : public IIdleSource
{
public:
    // The first service that answers on the bus; nothing when none does.
    static std::unique_ptr<SessionIdleSource> open(const QDBusConnection &bus = QDBusConnection::sessionBus());

    std::optional<qint64> idleMilliseconds() override;
    QString name() const override;

    struct Service
    {
        const char *service;
        const char *path;
        const char *interface;
        const char *method;
    };

private:
    SessionIdleSource(const QDBusConnection &bus, const Service &service);

    QDBusConnection m_bus;
    Service m_service;
};
