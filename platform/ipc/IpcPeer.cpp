#include "IpcPeer.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

std::optional<uint> IpcPeer::userOf(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return std::nullopt;
    struct ucred credentials = {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof(credentials))
        return std::nullopt;
    return uint(credentials.uid);
}

bool IpcPeer::isSameUser(qintptr socketDescriptor)
{
    const std::optional<uint> uid = userOf(socketDescriptor);
    return uid && *uid == uint(::getuid());
}
