#pragma once

#include <QString>

class DeviceLink;

// The desktop bridge's file calls and its link test.
class WMFileSync
{
public:
    explicit WMFileSync(DeviceLink &link);

    // A file or folder of that path on the device.
    bool IsFileExists(const QString &fileName);
    // Copies a desktop file to the device. A destination that is a device
    // folder gets the source's file name appended; any other destination is
    // the file written. The device file is written whole or not at all.
    bool CopyFileToPhone(const QString &source, const QString &dest);
    // True only when a device answered.
    bool CheckConnect();

private:
    DeviceLink &m_link;
};
