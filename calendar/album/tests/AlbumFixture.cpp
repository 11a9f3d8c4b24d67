/*
 * Makes the picture folders the album tests run on: names ending in .png or .jpg become real 40 x
 * 30 images, other names plain text.
 */
#include "AlbumFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>

QString AlbumFixture::makeFolder(const QString &name, const QStringList &files)
{
    const QString folder = m_dir.filePath(name);
    // EXPECT_ rather than ASSERT_, since ASSERT_ returns no value and this method returns a
    // QString.
    EXPECT_TRUE(QDir().mkpath(folder));
    int hue = 0;
    for (const QString &file : files) {
        const QString target = QDir(folder).filePath(file);
        if (file.endsWith(QLatin1String(".png")) || file.endsWith(QLatin1String(".jpg"))) {
            QImage picture(40, 30, QImage::Format_RGB32);
            // The hue wraps round: the tenth picture gets 370 % 360 = 10.
            picture.fill(QColor::fromHsv((hue += 37) % 360, 200, 220));
            EXPECT_TRUE(picture.save(target)) << target.toStdString();
        } else {
            QFile text(target);
            EXPECT_TRUE(text.open(QIODevice::WriteOnly));
            text.write("not a picture");
        }
    }
    return folder;
}

QStringList AlbumFixture::pictureNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}
