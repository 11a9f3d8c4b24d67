#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What became of one call to the device.
enum class DeviceCallStatus : quint8 {
    Replied = 0,   // the operation ran and answered (the answer may be empty)
    NoReply = 1,   // the operation ran and stored or found nothing
    NoLibrary = 2, // the device library is not on the device
    Failed = 3,    // the operation could not run (the device store cannot be opened)
    NoLink = 4,    // no device answered
};

struct DeviceCall
{
    QString operation;
    QByteArray input;
};

struct DeviceReply
{
    DeviceCallStatus status = DeviceCallStatus::NoLink;
    QByteArray output;
};

// The frames of the link between the desktop and the device, each a 4-byte
// big-endian length and a body: a call is {operation name length: 2, name in
// UTF-8, input}, a reply {status: 1, output}. Bodies longer than kMaxBody are
// refused on both sides, so a peer cannot make the other hold any amount.
class DeviceCallFrame
{
public:
    static constexpr qint64 kMaxBody = 32 * 1024 * 1024;

    // The operations besides the library's exports.
    static const QString kEnumerate;      // is a device there: replies one byte 1
    static const QString kFileAttributes; // input: path (UTF-8); reply: 1 file, 2 folder; NoReply when absent
    static const QString kWriteFile;      // input: writeFileInput(); NoReply when not written

    // Where the device program listens by default, and the device library the
    // desktop puts on the device before every sync (it must be there for the
    // exports to answer).
    static const QString kDefaultServerName;
    static const QString kDeviceLibraryFile;
    static const QString kDeviceLibraryFolder;
    // The user's socket of a server name: only the user can connect.
    static QString serverPath(const QString &serverName);

    enum class Take { NeedMore, Done, Bad };

    static QByteArray encodeCall(const DeviceCall &call);
    static Take takeCall(QByteArray &buffer, DeviceCall &call);
    static QByteArray encodeReply(const DeviceReply &reply);
    static Take takeReply(QByteArray &buffer, DeviceReply &reply);

    static QByteArray writeFileInput(const QString &devicePath, const QByteArray &content);
    static bool readWriteFileInput(const QByteArray &input, QString &devicePath, QByteArray &content);

private:
    static Take takeBody(QByteArray &buffer, QByteArray &body);
};
