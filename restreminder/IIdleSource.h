#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// How long the user has left keyboard and mouse alone, as the desktop counts
// it. Only this time is read: no key, button or pointer position ever reaches
// the program.
class IIdleSource
{
public:
    virtual ~IIdleSource() = default;

    // Milliseconds since the user's last input; nothing when it cannot be
    // read at the moment.
    virtual std::optional<qint64> idleMilliseconds() = 0;
    // What the time comes from, for the log.
    virtual QString name() const = 0;
};
