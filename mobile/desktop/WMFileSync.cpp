/*
 * Turns file questions and copies into device calls and reads the answers from the reply's status
 * and, where needed, its single output byte. CopyFileToPhone checks the source and reads it
 * completely before it asks the device about the destination, so an unusable source costs no call.
 */
#include "WMFileSync.h"

#include "DeviceLink.h"

#include <QFile>
#include <QFileInfo>

WMFileSync::WMFileSync(DeviceLink &link)
    : m_link(link)
{
}

bool WMFileSync::IsFileExists(const QString &fileName)
{
    // False covers both a missing path and a device that cannot be reached; CheckConnect tells
    // them apart.
    return m_link.call({DeviceCallFrame::kFileAttributes, fileName.toUtf8()}).status == DeviceCallStatus::Replied;
}

bool WMFileSync::CopyFileToPhone(const QString &source, const QString &dest)
{
    const QFileInfo info(source);
    if (!info.isFile())
        return false;
    // The whole file goes in one call, so it must fit in one frame.
    if (info.size() > DeviceCallFrame::kMaxBody - 64 * 1024)
        return false;
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    // A short read, or a file that changed size since info was taken, is refused rather than sent
    // in part.
    if (content.size() != info.size())
        return false;

    QString target = dest;
    const DeviceReply attributes = m_link.call({DeviceCallFrame::kFileAttributes, dest.toUtf8()});
    if (attributes.status == DeviceCallStatus::NoLink)
        return false;
    // QByteArray(1, 2) is one byte of value 2, the answer for a folder. Copying "a.txt" to the
    // folder "\windows" thus writes "\windows\a.txt". Any other answer short of NoLink leaves dest
    // as the file to write.
    if (attributes.status == DeviceCallStatus::Replied && attributes.output == QByteArray(1, 2)) {
        if (!target.endsWith(QLatin1Char('\\')) && !target.endsWith(QLatin1Char('/')))
            target += QLatin1Char('\\');
        target += info.fileName();
    }
    const DeviceReply written =
        m_link.call({DeviceCallFrame::kWriteFile, DeviceCallFrame::writeFileInput(target, content)});
    return written.status == DeviceCallStatus::Replied;
}

bool WMFileSync::CheckConnect()
{
    const DeviceReply reply = m_link.call({DeviceCallFrame::kEnumerate, {}});
    return reply.status == DeviceCallStatus::Replied && reply.output == QByteArray(1, 1);
}
