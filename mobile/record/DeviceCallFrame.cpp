/*
 * Builds and parses the length-prefixed frames of both directions. The encode functions assemble a
 * body and pass it to framed(); takeCall() and takeReply() first have takeBody() cut one whole
 * body off the front of the caller's buffer, then check its layout. A caller adds incoming bytes
 * to the same buffer and tries again on NeedMore. After Done, the bytes of a following frame stay
 * in the buffer.
 */
#include "DeviceCallFrame.h"

#include "RuntimeFolder.h"

#include <QtEndian>

const QString DeviceCallFrame::kEnumerate = QStringLiteral("Enumerate");
const QString DeviceCallFrame::kFileAttributes = QStringLiteral("FileAttributes");
const QString DeviceCallFrame::kWriteFile = QStringLiteral("WriteFile");
const QString DeviceCallFrame::kDefaultServerName = QStringLiteral("QuorrinDevice");
const QString DeviceCallFrame::kDeviceLibraryFile = QStringLiteral("libQuorrin.so");
const QString DeviceCallFrame::kDeviceLibraryFolder = QStringLiteral("\\windows\\");

QString DeviceCallFrame::serverPath(const QString &serverName)
{
    return RuntimeFolder::filePath(QStringLiteral("%1-%2").arg(serverName).arg(RuntimeFolder::userId()));
}

namespace {

QByteArray framed(const QByteArray &body)
{
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    return frame + body;
}

} // namespace

DeviceCallFrame::Take DeviceCallFrame::takeBody(QByteArray &buffer, QByteArray &body)
{
    if (buffer.size() < 4)
        return Take::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // Checked before waiting for the body, so an oversized length is refused from its four bytes
    // alone. The buffer is left as it was, and another try gives Bad again.
    if (length > kMaxBody)
        return Take::Bad;
    if (buffer.size() < 4 + qint64(length))
        return Take::NeedMore;
    body = buffer.mid(4, length);
    buffer.remove(0, 4 + length);
    return Take::Done;
}

QByteArray DeviceCallFrame::encodeCall(const DeviceCall &call)
{
    const QByteArray name = call.operation.toUtf8();
    QByteArray body(2, Qt::Uninitialized);
    qToBigEndian<quint16>(quint16(name.size()), body.data());
    // For "Enumerate" without input the body is 2 + 9 = 11 bytes and the frame 15, beginning 00 00
    // 00 0B 00 09.
    return framed(body + name + call.input);
}

DeviceCallFrame::Take DeviceCallFrame::takeCall(QByteArray &buffer, DeviceCall &call)
{
    QByteArray body;
    const Take take = takeBody(buffer, body);
    if (take != Take::Done)
        return take;
    // From here on the frame is already out of the buffer, so Bad drops it, while call keeps its
    // old contents.
    if (body.size() < 2)
        return Take::Bad;
    const quint16 nameLength = qFromBigEndian<quint16>(body.constData());
    if (body.size() < 2 + nameLength)
        return Take::Bad;
    call.operation = QString::fromUtf8(body.mid(2, nameLength));
    call.input = body.mid(2 + nameLength);
    return Take::Done;
}

QByteArray DeviceCallFrame::encodeReply(const DeviceReply &reply)
{
    return framed(QByteArray(1, char(reply.status)) + reply.output);
}

DeviceCallFrame::Take DeviceCallFrame::takeReply(QByteArray &buffer, DeviceReply &reply)
{
    QByteArray body;
    const Take take = takeBody(buffer, body);
    if (take != Take::Done)
        return take;
    // The range check must precede the cast, or an unknown byte would become a status without an
    // enumerator.
    if (body.isEmpty() || quint8(body.at(0)) > quint8(DeviceCallStatus::NoLink))
        return Take::Bad;
    reply.status = DeviceCallStatus(quint8(body.at(0)));
    reply.output = body.mid(1);
    return Take::Done;
}

QByteArray DeviceCallFrame::writeFileInput(const QString &devicePath, const QByteArray &content)
{
    const QByteArray path = devicePath.toUtf8();
    QByteArray head(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(path.size()), head.data());
    return head + path + content;
}

bool DeviceCallFrame::readWriteFileInput(const QByteArray &input, QString &devicePath, QByteArray &content)
{
    if (input.size() < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(input.constData());
    // The size check above keeps the right side from going negative. A path length equal to it is
    // valid and gives empty content.
    if (qint64(length) > input.size() - 4)
        return false;
    devicePath = QString::fromUtf8(input.mid(4, length));
    content = input.mid(4 + length);
    return true;
}
