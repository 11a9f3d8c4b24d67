#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// One message between programs, as a window message carries it.
struct IpcMessage
{
    qint32 message = 0;
    qint64 wParam = 0;
    qint64 lParam = 0;

    bool operator==(const IpcMessage &) const = default;
};

// The fixed frames on the wire, big-endian: a message is {message: 4 bytes,
// wParam: 8, lParam: 8}; the receiver answers each one with its 8-byte result
// once it has handled it.
class IpcFrame
{
public:
    static constexpr int kMessageSize = 4 + 8 + 8;
    static constexpr int kAckSize = 8;

    static QByteArray encode(const IpcMessage &message);
    // Takes one frame off the front of buffer; nothing while it is shorter.
    static std::optional<IpcMessage> take(QByteArray &buffer);

    static QByteArray encodeAck(qint64 result);
    static std::optional<qint64> takeAck(QByteArray &buffer);
};
