/*
 * Gets the device side ready for a mobile sync: it picks the link, asks whether a device answers
 * and copies the device library over. The two device operations wrap the caller's link in a
 * temporary WMFileSync, so nothing is kept between calls except the link factory.
 */
#include "WindowsMobileSyncLogic.h"

#include "AppFolders.h"
#include "DeviceCallFrame.h"
#include "SocketDeviceLink.h"
#include "WMFileSync.h"

#include <QDir>

namespace {

WindowsMobileSyncLogic::LinkFactory &linkFactory()
{
    // Built on first use and empty until setLinkFactory fills it; createLink takes an empty
    // factory as the order for a SocketDeviceLink.
    static WindowsMobileSyncLogic::LinkFactory factory;
    return factory;
}

} // namespace

bool WindowsMobileSyncLogic::IsDeviceConnected(DeviceLink &link)
{
    return WMFileSync(link).CheckConnect();
}

QString WindowsMobileSyncLogic::deviceLibraryPath()
{
    return QDir(AppFolders::programFolder()).filePath(DeviceCallFrame::kDeviceLibraryFile);
}

bool WindowsMobileSyncLogic::DeployDeviceLibrary(DeviceLink &link)
{
    return DeployDeviceLibrary(link, deviceLibraryPath());
}

bool WindowsMobileSyncLogic::DeployDeviceLibrary(DeviceLink &link, const QString &libraryPath)
{
    return WMFileSync(link).CopyFileToPhone(libraryPath, DeviceCallFrame::kDeviceLibraryFolder);
}

std::unique_ptr<DeviceLink> WindowsMobileSyncLogic::createLink()
{
    if (linkFactory())
        return linkFactory()();
    return std::make_unique<SocketDeviceLink>();
}

void WindowsMobileSyncLogic::setLinkFactory(LinkFactory factory)
{
    linkFactory() = std::move(factory);
}
