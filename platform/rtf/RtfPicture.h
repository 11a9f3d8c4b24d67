#pragma once

#include <QByteArray>
#include <QSize>
#include <QVariant>

// Picture data of RTF \pict groups: what of it Qt can show, and what a
// document image resource becomes when it is written.
class RtfPicture
{
public:
    enum class Kind { Unknown, Png, Jpeg, Dib, Metafile };

    // Bytes Qt's image readers take (PNG, JPEG or BMP) for picture data of
    // the given kind, or empty when there is nothing to show. A metafile
    // shows only when it is a wrapped bitmap, as Windows writes pasted ones.
    static QByteArray displayable(Kind kind, const QByteArray &data);
    // Pixel size of image bytes without decoding them; invalid when the
    // bytes are not a readable image.
    static QSize imageSize(const QByteArray &bytes);

    // A document image resource as RTF picture data: PNG and JPEG bytes stay
    // as they are, everything else becomes PNG. False when the resource
    // holds no image.
    static bool toBlip(const QVariant &resource, QByteArray &bytes, QByteArray &blipWord, QSize &pixelSize);
};
