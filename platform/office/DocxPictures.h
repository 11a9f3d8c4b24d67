#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

// The pictures of one document: each is stored once as word/media/imageN.png
// and reached from the body through its relationship id.
class DocxPictures
{
public:
    struct Picture
    {
        QString relationId;
        QString partName; // "media/image1.png", relative to word/
        QByteArray png;
    };

    // The run that shows the PNG at the given size in pixels (96 per inch).
    QString addRun(const QByteArray &png, QSizeF pixels);

    const QList<Picture> &pictures() const { return m_pictures; }

    // Relationship ids below this are the package's own parts.
    static constexpr int kFirstRelation = 100;

private:
    QList<Picture> m_pictures;
};
