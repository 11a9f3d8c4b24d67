/*
 * Answers a call by testing the device's presence first, then the file operations, and last the
 * library's exports by name. The order of the tests decides which status the desktop sees.
 */
#include "DeviceService.h"

#include "PoomLogic.h"

DeviceService::DeviceService(const QString &deviceFolder)
    : m_folder(deviceFolder)
    , m_files(deviceFolder)
{
}

DeviceReply DeviceService::handle(const DeviceCall &call)
{
    if (m_presence == Presence::NoDevice)
        return {DeviceCallStatus::NoLink, {}};
    if (call.operation == DeviceCallFrame::kEnumerate)
        return {DeviceCallStatus::Replied, QByteArray(1, 1)};
    // Tested after the enumeration, so an offline device is still seen while its other calls get
    // NoLink.
    if (m_presence == Presence::Offline)
        return {DeviceCallStatus::NoLink, {}};

    if (call.operation == DeviceCallFrame::kFileAttributes) {
        // The one-byte answer is 1 for a file and 2 for a folder; a path with neither gets
        // NoReply.
        switch (m_files.kind(QString::fromUtf8(call.input))) {
        case DeviceFiles::Kind::File:
            return {DeviceCallStatus::Replied, QByteArray(1, 1)};
        case DeviceFiles::Kind::Folder:
            return {DeviceCallStatus::Replied, QByteArray(1, 2)};
        case DeviceFiles::Kind::None:
            break;
        }
        return {DeviceCallStatus::NoReply, {}};
    }
    if (call.operation == DeviceCallFrame::kWriteFile) {
        QString path;
        QByteArray content;
        if (!DeviceCallFrame::readWriteFileInput(call.input, path, content) || !m_files.write(path, content))
            return {DeviceCallStatus::NoReply, {}};
        return {DeviceCallStatus::Replied, {}};
    }
    const PoomLogic::Export function = PoomLogic::find(call.operation);
    // An unknown name gives Failed whether or not the library file is there, since the name is
    // tested first.
    if (!function)
        return {DeviceCallStatus::Failed, {}};
    if (m_files.kind(DeviceCallFrame::kDeviceLibraryFolder + DeviceCallFrame::kDeviceLibraryFile)
        != DeviceFiles::Kind::File)
        return {DeviceCallStatus::NoLibrary, {}};
    return function(m_folder, call.input);
}
