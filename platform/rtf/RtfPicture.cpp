#include "RtfPicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace {

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

bool isPng(const QByteArray &b)
{
    return b.startsWith("\x89PNG\r\n\x1a\n");
}

bool isJpeg(const QByteArray &b)
{
    return b.startsWith("\xff\xd8\xff");
}

// A packed DIB (header, colours, bits) becomes a BMP file by putting the
// 14-byte file header in front.
QByteArray bmpFromDib(const QByteArray &dib)
{
    if (dib.size() < 40)
        return QByteArray();
    const quint32 headerSize = u32(dib, 0);
    if (headerSize < 40 || headerSize > quint32(dib.size()))
        return QByteArray();
    const quint16 bitCount = u16(dib, 14);
    const quint32 compression = u32(dib, 16);
    quint32 colours = u32(dib, 32);
    if (colours == 0 && bitCount <= 8)
        colours = 1u << bitCount;
    if (colours > 256)
        return QByteArray();
    quint32 offset = 14 + headerSize + colours * 4;
    if (compression == 3 && headerSize == 40)
        offset += 12; // the three colour masks
    if (offset > quint32(dib.size()) + 14)
        return QByteArray();
    QByteArray bmp(14, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(dib.size() + 14), bmp.data() + 2);
    qToLittleEndian<quint32>(offset, bmp.data() + 10);
    return bmp + dib;
}

// The first bitmap a Windows metafile draws, as a packed DIB.
QByteArray dibFromMetafile(const QByteArray &wmf)
{
    qsizetype pos = 0;
    if (wmf.size() >= 22 && u32(wmf, 0) == 0x9AC6CDD7u)
        pos = 22; // placeable header
    if (wmf.size() < pos + 18)
        return QByteArray();
    pos += qsizetype(u16(wmf, pos + 2)) * 2; // header size in words
    while (pos + 6 <= wmf.size()) {
        const quint64 words = u32(wmf, pos);
        const quint16 function = u16(wmf, pos + 4);
        if (words < 3 || function == 0)
            break;
        const qint64 recordEnd = qMin<qint64>(pos + qint64(words) * 2, wmf.size());
        qsizetype dibAt = -1;
        switch (function) {
        case 0x0F43: dibAt = pos + 6 + 22; break; // StretchDIBits
        case 0x0B41: dibAt = pos + 6 + 20; break; // DIBStretchBlt
        case 0x0940: dibAt = pos + 6 + 16; break; // DIBBitBlt
        case 0x0D33: dibAt = pos + 6 + 18; break; // SetDIBitsToDevice
        default: break;
        }
        if (dibAt > 0 && dibAt + 40 <= recordEnd)
            return wmf.mid(dibAt, recordEnd - dibAt);
        pos = qsizetype(recordEnd);
    }
    return QByteArray();
}

} // namespace

QByteArray RtfPicture::displayable(Kind kind, const QByteArray &data)
{
    QByteArray bytes;
    switch (kind) {
    case Kind::Png:
    case Kind::Jpeg:
        bytes = data;
        break;
    case Kind::Dib:
        bytes = bmpFromDib(data);
        break;
    case Kind::Metafile:
        bytes = bmpFromDib(dibFromMetafile(data));
        break;
    case Kind::Unknown:
        break;
    }
    if (bytes.isEmpty() || !imageSize(bytes).isValid())
        return QByteArray();
    return bytes;
}

QSize RtfPicture::imageSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QSize();
    return size;
}

bool RtfPicture::toBlip(const QVariant &resource, QByteArray &bytes, QByteArray &blipWord, QSize &pixelSize)
{
    bytes.clear();
    blipWord.clear();
    pixelSize = QSize();
    QImage image;
    switch (resource.userType()) {
    case QMetaType::QByteArray: {
        const QByteArray data = resource.toByteArray();
        const QSize size = imageSize(data);
        if (size.isValid() && (isPng(data) || isJpeg(data))) {
            bytes = data;
            blipWord = isPng(data) ? "pngblip" : "jpegblip";
            pixelSize = size;
            return true;
        }
        image.loadFromData(data);
        break;
    }
    case QMetaType::QImage:
        image = resource.value<QImage>();
        break;
    case QMetaType::QPixmap:
        image = resource.value<QPixmap>().toImage();
        break;
    default:
        break;
    }
    if (image.isNull())
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    blipWord = "pngblip";
    pixelSize = image.size();
    return true;
}
