#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// Who is at the other end of a connected local socket.
class IpcPeer
{
public:
    // The peer's user id from the kernel (SO_PEERCRED); nothing when it
    // cannot be learnt.
    static std::optional<uint> userOf(qintptr socketDescriptor);
    // True only when the peer is known to run as this process's user.
    static bool isSameUser(qintptr socketDescriptor);

    // The check both ends apply; tests put their own in its place.
    using Check = std::function<bool(qintptr socketDescriptor)>;
};
