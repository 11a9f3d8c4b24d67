// Draws SKIN/Operator/Login.png (the login window's background, 400 x 240)
// and SKIN/WidgetLib/btType.png / btTypeOver.png (its buttons, 74 x 28).
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

bool save(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path);
}

QImage background()
{
    QImage image(400, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, 240);
    body.setColorAt(0, QColor(0xf4, 0xf8, 0xfd));
    body.setColorAt(1, QColor(0xd5, 0xe4, 0xf5));
    p.fillRect(image.rect(), body);

    QLinearGradient band(0, 0, 400, 0);
    band.setColorAt(0, QColor(0x1d, 0x4f, 0x91));
    band.setColorAt(1, QColor(0x3b, 0x82, 0xc9));
    QPainterPath top;
    top.moveTo(0, 0);
    top.lineTo(400, 0);
    top.lineTo(400, 52);
    top.cubicTo(300, 74, 120, 48, 0, 68);
    top.closeSubpath();
    p.fillPath(top, band);

    // A faint clock face on the right: the suite is about time.
    p.setPen(QPen(QColor(255, 255, 255, 70), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(352, 30), 20, 20);
    p.drawLine(QPointF(352, 30), QPointF(352, 17));
    p.drawLine(QPointF(352, 30), QPointF(362, 36));

    return image;
}

QImage button(bool over)
{
    QImage image(74, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 28);
    fill.setColorAt(0, over ? QColor(0x5a, 0x9d, 0xe0) : QColor(0x4a, 0x86, 0xc8));
    fill.setColorAt(1, over ? QColor(0x2d, 0x6c, 0xb5) : QColor(0x23, 0x5a, 0x9c));
    p.setPen(QPen(QColor(0x1a, 0x44, 0x7a), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 73, 27), 5, 5);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSkins <share folder>\n");
        return 2;
    }
    const QString share = QString::fromLocal8Bit(argv[1]);
    const bool ok = save(background(), share + QStringLiteral("/SKIN/Operator/Login.png"))
        && save(button(false), share + QStringLiteral("/SKIN/WidgetLib/btType.png"))
        && save(button(true), share + QStringLiteral("/SKIN/WidgetLib/btTypeOver.png"));
    return ok ? 0 : 1;
}
