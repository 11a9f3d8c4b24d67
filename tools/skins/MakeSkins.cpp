// Draws SKIN/Operator/Login.png (the login window's background, 400 x 240),
// SKIN/WidgetLib/btType.png / btTypeOver.png (its buttons, 74 x 28), the
// widgets' tool strip in SKIN/FlatTool/ and the photo widget's pictures in
// Widgets/Dravel/, the sidebar's pictures in SKIN/sidebar/ and the widget
// gallery's frame in SKIN/WidgetLib/.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

// Creates the parent folders first, because QImage::save does not make them. The result of mkpath
// is not looked at: if the folder is missing, the save itself fails and returns false. The file
// format follows from the suffix of the path, so one call writes .png, .jpeg and .bmp alike.
bool save(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path);
}

QImage background()
{
    // A new QImage holds undefined pixels. No clearing is needed here, since the opaque gradient
    // below covers the whole image.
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
    // The band's lower edge runs right to left from (400, 52) to (0, 68). The control points at
    // heights 74 and 48 bend it down, then up, into a shallow wave. closeSubpath() then adds the
    // left side back to (0, 0).
    top.cubicTo(300, 74, 120, 48, 0, 68);
    top.closeSubpath();
    p.fillPath(top, band);

    // A faint clock face on the right: the suite is about time.
    p.setPen(QPen(QColor(255, 255, 255, 70), 3));
    p.setBrush(Qt::NoBrush);
    // Both hands start at the circle's centre. With its pen the circle reaches down to y = 51.5,
    // while the band's edge lies at about y = 59 there, so the white lines stay on the dark blue.
    p.drawEllipse(QPointF(352, 30), 20, 20);
    p.drawLine(QPointF(352, 30), QPointF(352, 17));
    p.drawLine(QPointF(352, 30), QPointF(362, 36));

    return image;
}

// Only the two gradient colours depend on the state. Size, rim and corners are the same in both
// pictures, so nothing shifts when one replaces the other.
QImage button(bool over)
{
    QImage image(74, 28, QImage::Format_ARGB32_Premultiplied);
    // Must come before any drawing: the pixels outside the rounded corners are never painted and
    // would otherwise keep undefined contents.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 28);
    fill.setColorAt(0, over ? QColor(0x5a, 0x9d, 0xe0) : QColor(0x4a, 0x86, 0xc8));
    fill.setColorAt(1, over ? QColor(0x2d, 0x6c, 0xb5) : QColor(0x23, 0x5a, 0x9c));
    p.setPen(QPen(QColor(0x1a, 0x44, 0x7a), 1));
    p.setBrush(fill);
    // The half-pixel offset centres the 1-pixel pen on whole pixels: the left rim fills column 0,
    // and the right one at 73.5 fills column 73, the last of 74. With whole coordinates the rim
    // would blur over two pixels and lose its outer half.
    p.drawRoundedRect(QRectF(0.5, 0.5, 73, 27), 5, 5);
    return image;
}

// The widgets' tool strip: a dark rounded strip with a close and a settings button.
QImage flatStrip()
{
    QImage image(14, 38, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    // An alpha of 190 out of 255 makes the strip about 75 % opaque, so what lies behind it shows
    // through faintly.
    p.setBrush(QColor(30, 40, 55, 190));
    p.drawRoundedRect(QRectF(0.5, 0.5, 13, 37), 4, 4);
    return image;
}

// Draws one button, as wide as the strip. The symbol is the same in both states; hovering adds a
// coloured tile behind it, red for close and blue for settings, and makes the ink fully opaque.
QImage flatButton(bool close, bool over)
{
    QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The tile has to be painted before the symbol, which would otherwise be hidden under it.
    // Without hovering the ground stays transparent.
    if (over) {
        p.setPen(Qt::NoPen);
        p.setBrush(close ? QColor(0xd9, 0x3a, 0x2f) : QColor(0x3b, 0x82, 0xc9));
        p.drawRoundedRect(QRectF(1, 1, 12, 12), 3, 3);
    }
    const QColor ink(255, 255, 255, over ? 255 : 215);
    if (close) {
        p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
        p.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
    } else {
        // A small cog.
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Eight teeth, 45 degrees apart, each run from radius 3.2 to 5.0 around (7, 7); for i = 0
        // that is (10.2, 7) to (12, 7). The round caps add 0.8, so a tooth ends at radius 5.8,
        // inside the 14-pixel image.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(7 + 3.2 * std::cos(a), 7 + 3.2 * std::sin(a)),
                       QPointF(7 + 5.0 * std::cos(a), 7 + 5.0 * std::sin(a)));
        }
        p.setBrush(Qt::NoBrush);
        // With its 1.6 pen the ring reaches out to radius 3.6, past the inner ends of the teeth at
        // 3.2, so ring and teeth join into one shape.
        p.drawEllipse(QPointF(7, 7), 2.8, 2.8);
    }
    return image;
}

// The photo widget's frame, 136 x 136, with the picture area at (13, 13, 110, 110).
QImage photoFrame(int size)
{
    // All coordinates below are in the units of a 136-pixel design, and k maps them to the wanted
    // size: 136 gives 1, 68 would give 0.5. Pen widths and corner radii scale along.
    const double k = size / 136.0;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(k, k);
    // A soft shadow, then the white card with a thin rim.
    for (int i = 0; i < 4; ++i) {
        // Each pass moves in by half a pixel and is one pixel smaller, so its left side goes from
        // 3 to 4.5 and its right side from 134 to 132.5. The faint layers add up towards the
        // middle and thin out at the edge. The card, painted later, ends at 132, which leaves the
        // shadow visible at the right and the bottom.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawRoundedRect(QRectF(3 + i * 0.5, 4 + i * 0.5, 131 - i, 131 - i), 9, 9);
    }
    QLinearGradient card(0, 0, 0, 132);
    card.setColorAt(0, QColor(0xff, 0xff, 0xff));
    card.setColorAt(1, QColor(0xe4, 0xea, 0xf2));
    p.setPen(QPen(QColor(0xb8, 0xc4, 0xd4), 1));
    p.setBrush(card);
    p.drawRoundedRect(QRectF(2.5, 2.5, 129, 129), 8, 8);
    p.setPen(QPen(QColor(0x9a, 0xa8, 0xba), 1));
    p.setBrush(QColor(0x70, 0x78, 0x84));
    // The 1-pixel outline fills columns and rows 12 and 123. Between them lie exactly pixels 13 to
    // 122, the 110 pixels that landscape() and pictureBackground() are drawn for.
    p.drawRect(QRectF(12.5, 12.5, 111, 111));
    return image;
}

// The picture the widget shows until the user picks one: a sunny landscape.
QImage landscape()
{
    // A format without alpha is enough, as the sky fills the whole image and JPEG, in which main()
    // saves it, stores no transparency.
    QImage image(110, 110, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient ends at y = 70. Below that Qt goes on with the last colour, which shows in the
    // gap above the far hill where it starts at y = 78 on the left.
    QLinearGradient sky(0, 0, 0, 70);
    sky.setColorAt(0, QColor(0x3d, 0x8b, 0xd8));
    sky.setColorAt(1, QColor(0xbf, 0xe0, 0xf7));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd5, 0x4a));
    p.drawEllipse(QPointF(80, 26), 12, 12);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QPointF(24, 24), 12, 7);
    p.drawEllipse(QPointF(36, 22), 10, 8);
    // The hills are painted from back to front. Both reach down to the lower edge, so the near one
    // covers the foot of the far one; in the other order it would be hidden in part.
    QPainterPath far;
    far.moveTo(0, 78);
    far.cubicTo(30, 50, 60, 60, 110, 70);
    far.lineTo(110, 110);
    far.lineTo(0, 110);
    far.closeSubpath();
    p.fillPath(far, QColor(0x5f, 0xa8, 0x5a));
    QPainterPath near;
    near.moveTo(0, 96);
    near.cubicTo(40, 76, 70, 92, 110, 84);
    near.lineTo(110, 110);
    near.lineTo(0, 110);
    near.closeSubpath();
    p.fillPath(near, QColor(0x3c, 0x82, 0x3e));
    return image;
}

// The picture area behind a transition: a quiet grey.
QImage pictureBackground()
{
    QImage image(110, 110, QImage::Format_RGB32);
    QPainter p(&image);
    // The gradient runs from corner to corner, so the grey darkens diagonally from top left to
    // bottom right.
    QLinearGradient fill(0, 0, 110, 110);
    fill.setColorAt(0, QColor(0x5c, 0x64, 0x70));
    fill.setColorAt(1, QColor(0x3a, 0x40, 0x4a));
    p.fillRect(image.rect(), fill);
    return image;
}

// Composes the icon from the two pictures above, so a change to the frame or the landscape shows
// up here too.
QImage widgetIcon()
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Without smooth scaling the reduction from 136 to 44 pixels would drop whole rows and
    // columns, and the thin rims with them.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(2, 2, 44, 44), photoFrame(136));
    // The frame is reduced by 44 / 136, about 0.32. Its picture area at 13 lands near 2 + 4.2 =
    // 6.2 and its 110 pixels become about 35.6, hence the rectangle at 6 with a side of 36.
    // Changing one rectangle means recalculating the other.
    p.drawImage(QRect(6, 6, 36, 36), landscape());
    return image;
}

// Gives a cleared image to the drawings that leave part of their area unpainted; a plain new
// QImage would have undefined pixels there.
QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The bar's background: a translucent glass pane, lighter at the top.
QImage sidebarBackground(const QColor &top, const QColor &bottom)
{
    // The colours, including their alpha, come from the caller, so each colour scheme is one more
    // call in main().
    QImage image = canvas(150, 1024);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 1024);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 1, 148, 1022), 6, 6);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.setBrush(Qt::NoBrush);
    // The rim is drawn apart from the pane, on half-pixel coordinates: its pen fills columns 1 and
    // 148, the outermost columns of the pane, which spans 1 to 149.
    p.drawRoundedRect(QRectF(1.5, 1.5, 147, 1021), 6, 6);
    return image;
}

QImage sidebarTool()
{
    QImage image = canvas(86, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.setBrush(QColor(0x1d, 0x4f, 0x91, 150));
    // A radius of 10 on a height of 21 makes the ends almost full half circles.
    p.drawRoundedRect(QRectF(0.5, 0.5, 85, 21), 10, 10);
    return image;
}

// The strip's buttons: 0 add, 1 up, 2 down.
QImage sidebarButton(int kind, bool focus)
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Focus changes the colour only, so both pictures of a button line up.
    p.setBrush(focus ? QColor(0xff, 0xd5, 0x4a) : QColor(255, 255, 255, 230));
    if (kind == 0) {
        p.drawRect(QRectF(7, 2, 2.5, 12));
        p.drawRect(QRectF(2, 7, 12, 2.5));
    } else {
        QPainterPath arrow;
        // Any kind other than 0 and 1 gives the down arrow. The two arrows mirror each other about
        // y = 8: up has its tip at 3 and its base at 12, down has them at 13 and 4.
        const bool up = kind == 1;
        arrow.moveTo(8, up ? 3 : 13);
        arrow.lineTo(14, up ? 12 : 4);
        arrow.lineTo(2, up ? 12 : 4);
        arrow.closeSubpath();
        p.drawPath(arrow);
    }
    return image;
}

QImage trayIcon()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x4f, 0x91));
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(QRectF(19, 6, 8, 20), 2, 2);
    p.setPen(QPen(Qt::white, 2.5));
    p.setBrush(Qt::NoBrush);
    // With the 2.5 pen the clock spans x = 3.75 to 18.25, which keeps it just clear of the light
    // bar that starts at 19.
    p.drawEllipse(QPointF(11, 16), 6, 6);
    p.drawLine(QPointF(11, 16), QPointF(11, 12));
    p.drawLine(QPointF(11, 16), QPointF(14, 18));
    return image;
}

// The gallery's window: a light panel in a soft blue frame of eight pieces.
QImage galleryPanel()
{
    // Not cleared first, because the gradient fills every pixel with an opaque colour.
    QImage image(646, 447, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient fill(0, 0, 0, 447);
    fill.setColorAt(0, QColor(0xfb, 0xfd, 0xff));
    fill.setColorAt(1, QColor(0xe4, 0xee, 0xf9));
    p.fillRect(image.rect(), fill);
    return image;
}

QImage galleryFramePiece(int width, int height, int corner)
{
    QImage image = canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor edge(0x3b, 0x6e, 0xa8);
    // A negative corner asks for a straight side, filled completely in the given size. Main asks
    // for 646 x 8 and 8 x 447, matching the panel's 646 x 447.
    if (corner < 0) {
        p.fillRect(image.rect(), edge);
        return image;
    }
    // A quarter circle: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    const QPointF centre(corner % 2 == 0 ? 8 : 0, corner < 2 ? 8 : 0);
    p.setPen(Qt::NoPen);
    p.setBrush(edge);
    // The centre is the corner of the piece that touches the panel, and the image clips the circle
    // to one quarter. Corner 1 has its centre at (0, 8), so only the upper right quarter falls
    // inside. The radius of 8 fits pieces of 8 x 8.
    p.drawEllipse(centre, 8, 8);
    return image;
}

QImage galleryArrow(bool left, bool over)
{
    QImage image = canvas(32, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(over ? QColor(0x3b, 0x82, 0xc9) : QColor(0x9d, 0xb8, 0xd6));
    QPainterPath arrow;
    // Left and right are mirror images about x = 16: tip at 6 and base at 24, or tip at 26 and
    // base at 8.
    arrow.moveTo(left ? 24 : 8, 12);
    arrow.lineTo(left ? 6 : 26, 32);
    arrow.lineTo(left ? 24 : 8, 52);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return image;
}

QImage galleryPill()
{
    QImage image = canvas(80, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x9d, 0xb8, 0xd6), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, 79, 21), 10, 10);
    return image;
}

QImage galleryHover()
{
    QImage image = canvas(120, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5 pen around a rectangle from 1 to 119 reaches from 0.25 to 119.75, so the 120-pixel
    // canvas does not cut it. The fill's low alpha lets whatever is beneath show through.
    p.setPen(QPen(QColor(0x3b, 0x82, 0xc9, 180), 1.5));
    p.setBrush(QColor(0x3b, 0x82, 0xc9, 40));
    p.drawRoundedRect(QRectF(1, 1, 118, 118), 8, 8);
    return image;
}

QImage galleryClose(bool over)
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(over ? QColor(0xd9, 0x3b, 0x3b) : QColor(0x9d, 0xb8, 0xd6));
    p.drawEllipse(QRectF(1, 1, 22, 22));
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The cross is centred on (12, 12) like the disc. Its arms end about 6.9 pixels from the
    // centre, caps included, well inside the disc's radius of 11.
    p.drawLine(QPointF(8, 8), QPointF(16, 16));
    p.drawLine(QPointF(16, 8), QPointF(8, 16));
    return image;
}

QImage galleryRule()
{
    QImage image = canvas(614, 2);
    QPainter p(&image);
    // A blue line directly above a white one looks like an engraved groove. Both lie on whole
    // pixels, so no antialiasing is needed.
    p.fillRect(QRect(0, 0, 614, 1), QColor(0x9d, 0xb8, 0xd6));
    p.fillRect(QRect(0, 1, 614, 1), Qt::white);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Created before the argument check because its constructor removes the options Qt itself
    // understands, such as -platform, from argc and argv. What remains must be the one folder.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSkins <share folder>\n");
        return 2;
    }
    const QString share = QString::fromLocal8Bit(argv[1]);
    // The && chain stops at the first failure: later pictures are neither drawn nor saved, while
    // those already written stay.
    const bool ok = save(background(), share + QStringLiteral("/SKIN/Operator/Login.png"))
        && save(button(false), share + QStringLiteral("/SKIN/WidgetLib/btType.png"))
        && save(button(true), share + QStringLiteral("/SKIN/WidgetLib/btTypeOver.png"))
        && save(flatStrip(), share + QStringLiteral("/SKIN/FlatTool/bg1.png"))
        && save(flatButton(true, false), share + QStringLiteral("/SKIN/FlatTool/btClose1.png"))
        && save(flatButton(true, true), share + QStringLiteral("/SKIN/FlatTool/btClose1_Over.png"))
        && save(flatButton(false, false), share + QStringLiteral("/SKIN/FlatTool/btSet1.png"))
        && save(flatButton(false, true), share + QStringLiteral("/SKIN/FlatTool/btSet1_Over.png"))
        && save(photoFrame(136), share + QStringLiteral("/Widgets/Dravel/Images/bg.png"))
        && save(landscape(), share + QStringLiteral("/Widgets/Dravel/Images/Dravel.jpeg"))
        && save(pictureBackground(), share + QStringLiteral("/Widgets/Dravel/Images/Backgroup.bmp"))
        && save(widgetIcon(), share + QStringLiteral("/Widgets/Dravel/Icon.png"));
    const QString bar = share + QStringLiteral("/SKIN/sidebar/");
    const QString gallery = share + QStringLiteral("/SKIN/WidgetLib/");
    // A separate chain, so these pictures are attempted even when one of the first group could not
    // be saved.
    const bool sidebarOk = save(sidebarBackground(QColor(255, 255, 255, 120), QColor(0xd5, 0xe4, 0xf5, 90)),
                                bar + QStringLiteral("background/白色.png"))
        && save(sidebarBackground(QColor(0x3b, 0x82, 0xc9, 150), QColor(0x1d, 0x4f, 0x91, 120)),
                bar + QStringLiteral("background/蓝色.png"))
        && save(sidebarTool(), bar + QStringLiteral("Tool.png"))
        && save(sidebarButton(0, false), bar + QStringLiteral("Add.png"))
        && save(sidebarButton(0, true), bar + QStringLiteral("Add_Focus.png"))
        && save(sidebarButton(1, false), bar + QStringLiteral("Up.png"))
        && save(sidebarButton(1, true), bar + QStringLiteral("Up_Focus.png"))
        && save(sidebarButton(2, false), bar + QStringLiteral("Down.png"))
        && save(sidebarButton(2, true), bar + QStringLiteral("Down_Focus.png"))
        && save(trayIcon(), bar + QStringLiteral("Tray.png"))
        && save(galleryPanel(), gallery + QStringLiteral("bg.png"))
        && save(galleryFramePiece(8, 8, 0), gallery + QStringLiteral("top_left.png"))
        && save(galleryFramePiece(8, 8, 1), gallery + QStringLiteral("top_right.png"))
        && save(galleryFramePiece(8, 8, 2), gallery + QStringLiteral("bottom_left.png"))
        && save(galleryFramePiece(8, 8, 3), gallery + QStringLiteral("bottom_right.png"))
        && save(galleryFramePiece(646, 8, -1), gallery + QStringLiteral("top.png"))
        && save(galleryFramePiece(646, 8, -1), gallery + QStringLiteral("bottom.png"))
        && save(galleryFramePiece(8, 447, -1), gallery + QStringLiteral("left.png"))
        && save(galleryFramePiece(8, 447, -1), gallery + QStringLiteral("right.png"))
        && save(galleryArrow(true, false), gallery + QStringLiteral("btn_Left.png"))
        && save(galleryArrow(true, true), gallery + QStringLiteral("btn_Left_Over.png"))
        && save(galleryArrow(false, false), gallery + QStringLiteral("btn_Right.png"))
        && save(galleryArrow(false, true), gallery + QStringLiteral("btn_Right_Over.png"))
        && save(galleryPill(), gallery + QStringLiteral("btn_Mid.png"))
        && save(galleryHover(), gallery + QStringLiteral("WidgetIconNormal.png"))
        && save(galleryClose(false), gallery + QStringLiteral("btn_Close.png"))
        && save(galleryClose(true), gallery + QStringLiteral("btn_Close_Over.png"))
        && save(galleryRule(), gallery + QStringLiteral("level.png"));
    // Exit code 0 means that every picture was written, 1 that at least one save failed; 2 is kept
    // for wrong usage above.
    return ok && sidebarOk ? 0 : 1;
}
