/*
 * Stores PNG bytes and returns the run that shows them inline. One running number ties the
 * relationship id, the part name and the drawing ids together, so the list may only grow: removing
 * or reordering entries would break runs already handed out. Equal bytes added twice become two
 * pictures.
 */
#include "DocxPictures.h"

namespace {
// 914400 EMU make an inch; divided by 96 pixels that is 9525.
constexpr qint64 kEmuPerPixel = 9525;
}

QString DocxPictures::addRun(const QByteArray &png, QSizeF pixels)
{
    // The first picture gets number 1, and with it rId101 and media/image1.png.
    const int number = int(m_pictures.size()) + 1;
    Picture picture;
    picture.relationId = QStringLiteral("rId%1").arg(kFirstRelation + number);
    picture.partName = QStringLiteral("media/image%1.png").arg(number);
    picture.png = png;
    m_pictures.append(picture);

    // A picture of 200 by 100 pixels becomes 1905000 by 952500. The lower bound of 1 keeps a zero
    // or negative size from giving an extent of nothing.
    const QString cx = QString::number(qMax<qint64>(1, qRound64(pixels.width() * kEmuPerPixel)));
    const QString cy = QString::number(qMax<qint64>(1, qRound64(pixels.height() * kEmuPerPixel)));
    const QString id = QString::number(number);
    return QLatin1String("<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                         "<wp:extent cx=\"") + cx + QLatin1String("\" cy=\"") + cy
        + QLatin1String("\"/><wp:docPr id=\"") + id + QLatin1String("\" name=\"图片 ") + id
        + QLatin1String("\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
                        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                        "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                        "<pic:nvPicPr><pic:cNvPr id=\"") + id + QLatin1String("\" name=\"image") + id
        + QLatin1String(".png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"")
        + picture.relationId
        + QLatin1String("\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>"
                        "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"") + cx + QLatin1String("\" cy=\"") + cy
        + QLatin1String("\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                        "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>");
}
