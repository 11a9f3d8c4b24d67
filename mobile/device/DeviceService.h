#pragma once

#include "DeviceCallFrame.h"
#include "DeviceFiles.h"

#include <QString>

// The device's end of the link: answers the desktop's calls for one device
// folder. The library's exports answer only while the device library lies in
// the device's "\windows\" folder; it is never loaded from there, only looked for.
class DeviceService
{
public:
    enum class Presence {
        Connected, // the device answers
        Offline,   // the device is seen but refuses every session
        NoDevice,  // no device is seen at all
    };

    explicit DeviceService(const QString &deviceFolder);

    QString deviceFolder() const { return m_folder; }
    DeviceFiles &files() { return m_files; }
    void setPresence(Presence presence) { m_presence = presence; }
    Presence presence() const { return m_presence; }

    DeviceReply handle(const DeviceCall &call);

private:
    QString m_folder;
    DeviceFiles m_files;
    Presence m_presence = Presence::Connected;
};
