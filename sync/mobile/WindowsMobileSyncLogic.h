#pragma once

#include <QString>

#include <functional>
#include <memory>

class DeviceLink;

// The link test and the device library's copy, before every mobile sync.
class WindowsMobileSyncLogic
{
public:
    // Asks the device; true only when one answered.
    static bool IsDeviceConnected(DeviceLink &link);
    // Copies the device library from the program folder to the device's
    // "\windows\" folder. A failed copy is not an error by itself: the device
    // may have the library already, and the calls say when it has not.
    static bool DeployDeviceLibrary(DeviceLink &link);
    static bool DeployDeviceLibrary(DeviceLink &link, const QString &libraryPath);
    static QString deviceLibraryPath();

    // The link a sync uses: the device program on the user's local socket,
    // unless tests put another in its place.
    using LinkFactory = std::function<std::unique_ptr<DeviceLink>()>;
    static std::unique_ptr<DeviceLink> createLink();
    static void setLinkFactory(LinkFactory factory);
};
