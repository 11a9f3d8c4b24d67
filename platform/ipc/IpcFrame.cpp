/*
 * Converts messages and results to and from fixed-size big-endian frames, so both ends agree
 * whatever their own byte order. The take functions work on a growing buffer: they leave it
 * untouched while a frame is incomplete and otherwise cut exactly one off its front.
 */
#include "IpcFrame.h"

#include <QtEndian>

QByteArray IpcFrame::encode(const IpcMessage &message)
{
    // Can start uninitialized because the three writes cover it fully: bytes 0 to 3, 4 to 11 and
    // 12 to 19.
    QByteArray frame(kMessageSize, Qt::Uninitialized);
    qToBigEndian<qint32>(message.message, frame.data());
    qToBigEndian<qint64>(message.wParam, frame.data() + 4);
    qToBigEndian<qint64>(message.lParam, frame.data() + 12);
    return frame;
}

std::optional<IpcMessage> IpcFrame::take(QByteArray &buffer)
{
    if (buffer.size() < kMessageSize)
        return std::nullopt;
    IpcMessage message;
    message.message = qFromBigEndian<qint32>(buffer.constData());
    message.wParam = qFromBigEndian<qint64>(buffer.constData() + 4);
    message.lParam = qFromBigEndian<qint64>(buffer.constData() + 12);
    buffer.remove(0, kMessageSize);
    return message;
}

QByteArray IpcFrame::encodeAck(qint64 result)
{
    QByteArray frame(kAckSize, Qt::Uninitialized);
    qToBigEndian<qint64>(result, frame.data());
    return frame;
}

std::optional<qint64> IpcFrame::takeAck(QByteArray &buffer)
{
    if (buffer.size() < kAckSize)
        return std::nullopt;
    const qint64 result = qFromBigEndian<qint64>(buffer.constData());
    buffer.remove(0, kAckSize);
    return result;
}
