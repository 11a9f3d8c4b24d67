// Draws the selectable icons (ICON/, with their index file) and the fixed
// pictures (images/) of the icon module. Positions in ICON/index.txt are stored
// in account data: add new icons at the end, never reorder.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace {

using Draw = std::function<void(QPainter &)>;

// The factor 150 divides the brightness by 1.5, so a white fill (255) gets a grey outline (170).
QColor darker(const QColor &c) { return c.darker(150); }

// Fills the path and outlines it in a darker shade of the fill. The pen is centred on the path, so
// the picture reaches 0.75 units beyond it. Pen and brush stay set on the painter afterwards;
// callers that go on drawing by hand must set their own.
void shape(QPainter &p, const QPainterPath &path, const QColor &fill)
{
    p.setPen(QPen(darker(fill), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// Walks round the centre in 2 * points equal steps, alternating between the outer and inner
// radius. With five points that is ten corners 36 degrees apart. The angle starts at -90 degrees,
// which is straight up because y grows downwards, so the star stands on two tips.
QPainterPath star(QPointF c, double outer, double inner, int points = 5)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / points;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        // The first corner must be a moveTo; a lineTo on an empty path would draw a line from (0,
        // 0).
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

QPainterPath roundRect(QRectF r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath ellipse(QRectF r)
{
    QPainterPath path;
    path.addEllipse(r);
    return path;
}

// Head and shoulders centred on at, reaching 10 * scale to each side and 12 * scale up and down.
// At (16, 16) with scale 1.1 that is x 5 to 27 and y 2.8 to 29.2, which still leaves room for the
// outline on a 32 pixel canvas.
void person(QPainter &p, QPointF at, double scale, const QColor &colour)
{
    shape(p, ellipse(QRectF(at.x() - 5 * scale, at.y() - 12 * scale, 10 * scale, 10 * scale)), colour.lighter(130));
    QPainterPath body;
    body.moveTo(at.x() - 10 * scale, at.y() + 12 * scale);
    // A curve does not reach its control points: the shoulders peak at 2.25 * scale below the
    // centre, which keeps a gap to the head ending 2 * scale above it.
    body.cubicTo(at.x() - 10 * scale, at.y() - 1 * scale, at.x() + 10 * scale, at.y() - 1 * scale,
                 at.x() + 10 * scale, at.y() + 12 * scale);
    body.closeSubpath();
    shape(p, body, colour);
}

// File name stem and drawing routine of each selectable icon. drawSelectable writes them in this
// order, so an entry's place in the list becomes its position in the index. The routines use the
// coordinates of a 32 by 32 canvas and paint from back to front, later shapes covering earlier
// ones. The list is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const QList<QPair<QString, Draw>> &selectable()
{
    static const QList<QPair<QString, Draw>> icons = {
        {"folder", [](QPainter &p) {
             QPainterPath back;
             back.moveTo(3, 8); back.lineTo(12, 8); back.lineTo(15, 11); back.lineTo(29, 11);
             back.lineTo(29, 27); back.lineTo(3, 27); back.closeSubpath();
             shape(p, back, QColor("#e8b64a"));
             // The front is painted over the back and leaves only the tab and a strip of it
             // showing.
             shape(p, roundRect(QRectF(3, 14, 26, 13), 1.5), QColor("#f6cf6a"));
         }},
        {"document", [](QPainter &p) {
             QPainterPath page;
             page.moveTo(7, 3); page.lineTo(20, 3); page.lineTo(26, 9); page.lineTo(26, 29); page.lineTo(7, 29);
             page.closeSubpath();
             shape(p, page, QColor("#ffffff"));
             p.setPen(QPen(QColor("#4a7fc1"), 1.6));
             // Four lines of text, at y 12, 16, 20 and 24.
             for (int y = 12; y <= 24; y += 4)
                 p.drawLine(QPointF(11, y), QPointF(22, y));
         }},
        {"star", [](QPainter &p) { shape(p, star(QPointF(16, 17), 14, 6), QColor("#f5c431")); }},
        {"flag", [](QPainter &p) {
             p.setPen(QPen(QColor("#6b6b6b"), 2.2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7, 4), QPointF(7, 29));
             QPainterPath cloth;
             // The lower edge is the upper one moved down by 12 and run backwards, so the cloth
             // has the same height all along its wave. Change both curves together.
             cloth.moveTo(8, 5); cloth.cubicTo(14, 2, 18, 9, 27, 6); cloth.lineTo(27, 18);
             cloth.cubicTo(18, 21, 14, 14, 8, 17); cloth.closeSubpath();
             shape(p, cloth, QColor("#e0483e"));
         }},
        {"heart", [](QPainter &p) {
             QPainterPath h;
             // The right half mirrors the left about x = 16: each control point x on one side is
             // 32 - x on the other, such as 3 and 29.
             h.moveTo(16, 28); h.cubicTo(2, 18, 3, 6, 10, 6); h.cubicTo(13, 6, 15, 8, 16, 11);
             h.cubicTo(17, 8, 19, 6, 22, 6); h.cubicTo(29, 6, 30, 18, 16, 28);
             shape(p, h, QColor("#e8506e"));
         }},
        {"book", [](QPainter &p) {
             shape(p, roundRect(QRectF(6, 4, 21, 25), 2), QColor("#3d7dd8"));
             shape(p, roundRect(QRectF(6, 24, 21, 5), 1), QColor("#f2f2f2"));
             p.setPen(QPen(QColor("#ffffff"), 1.6));
             p.drawLine(QPointF(11, 10), QPointF(22, 10));
             p.drawLine(QPointF(11, 14), QPointF(19, 14));
         }},
        {"bulb", [](QPainter &p) {
             QPainterPath b;
             b.addEllipse(QRectF(7, 3, 18, 18));
             shape(p, b, QColor("#ffd84a"));
             shape(p, roundRect(QRectF(11.5, 20, 9, 8), 2), QColor("#a0a4ab"));
             p.setPen(QPen(QColor("#7c8088"), 1.2));
             p.drawLine(QPointF(12, 24), QPointF(20, 24));
         }},
        {"clock", [](QPainter &p) {
             shape(p, ellipse(QRectF(3, 3, 26, 26)), QColor("#ffffff"));
             p.setPen(QPen(QColor("#3a3f47"), 2.2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(16, 16), QPointF(16, 8));
             p.drawLine(QPointF(16, 16), QPointF(22, 19));
         }},
        {"calendar", [](QPainter &p) {
             shape(p, roundRect(QRectF(4, 6, 24, 22), 2.5), QColor("#ffffff"));
             shape(p, roundRect(QRectF(4, 6, 24, 7), 2.5), QColor("#e0483e"));
             // Without this the cells would get the outline pen that shape() left behind.
             p.setPen(Qt::NoPen);
             p.setBrush(QColor("#8a8f98"));
             // Three rows of four cells. The last one ends at x 26 and y 26, inside the sheet that
             // ends at 28 both ways.
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 4; ++c)
                     p.drawRect(QRectF(8 + c * 5, 15.5 + r * 4, 3, 2.5));
         }},
        {"phone", [](QPainter &p) {
             shape(p, roundRect(QRectF(9, 2, 14, 28), 3), QColor("#4b5563"));
             shape(p, roundRect(QRectF(11, 6, 10, 17), 1), QColor("#9fd3f5"));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor("#d1d5db"));
             p.drawEllipse(QRectF(14.5, 24.5, 3, 3));
         }},
        {"person", [](QPainter &p) { person(p, QPointF(16, 16), 1.1, QColor("#3d7dd8")); }},
        {"group", [](QPainter &p) {
             // The smaller figure comes first so that the larger one stands in front where they
             // overlap, between x 11.5 and 19.5.
             person(p, QPointF(11, 17), 0.85, QColor("#41a86b"));
             person(p, QPointF(21, 17), 0.95, QColor("#3d7dd8"));
         }},
        {"house", [](QPainter &p) {
             shape(p, roundRect(QRectF(7, 14, 18, 14), 1), QColor("#f3e2c4"));
             QPainterPath roof;
             roof.moveTo(3, 16); roof.lineTo(16, 4); roof.lineTo(29, 16); roof.closeSubpath();
             // Painted after the wall, whose top edge at y 14 disappears under the roof's base at
             // y 16.
             shape(p, roof, QColor("#e06a3e"));
             shape(p, roundRect(QRectF(13.5, 19, 5, 9), 1), QColor("#9a6a3f"));
         }},
        {"briefcase", [](QPainter &p) {
             p.setPen(QPen(QColor("#6e4a2b"), 2));
             p.setBrush(Qt::NoBrush);
             // The handle's lower edge at y 11 is hidden by the body, which starts at y 10 and is
             // painted next.
             p.drawRoundedRect(QRectF(12, 5, 8, 6), 2, 2);
             shape(p, roundRect(QRectF(3, 10, 26, 18), 3), QColor("#a8743f"));
             p.setPen(QPen(QColor("#6e4a2b"), 1.4));
             p.drawLine(QPointF(3, 17), QPointF(29, 17));
         }},
        {"target", [](QPainter &p) {
             shape(p, ellipse(QRectF(3, 3, 26, 26)), QColor("#e0483e"));
             shape(p, ellipse(QRectF(8, 8, 16, 16)), QColor("#ffffff"));
             shape(p, ellipse(QRectF(12.5, 12.5, 7, 7)), QColor("#e0483e"));
         }},
        {"check", [](QPainter &p) {
             shape(p, ellipse(QRectF(3, 3, 26, 26)), QColor("#41a86b"));
             p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             // drawPath also fills open paths, as if they were closed. With the green brush still
             // set, the tick would be filled as a triangle.
             p.setBrush(Qt::NoBrush);
             QPainterPath tick;
             tick.moveTo(9.5, 16.5); tick.lineTo(14, 21); tick.lineTo(22.5, 11.5);
             p.drawPath(tick);
         }},
        {"tag", [](QPainter &p) {
             QPainterPath t;
             t.moveTo(4, 6); t.lineTo(16, 5); t.lineTo(28, 17); t.lineTo(17, 28); t.lineTo(5, 16);
             t.closeSubpath();
             shape(p, t, QColor("#f29a38"));
             // The hole is a white disc, not a transparent one.
             shape(p, ellipse(QRectF(9, 9, 5, 5)), QColor("#ffffff"));
         }},
        {"pin", [](QPainter &p) {
             p.setPen(QPen(QColor("#6b6b6b"), 2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(16, 17), QPointF(16, 30));
             // Covers the top of the needle, which starts at y 17 inside the head.
             shape(p, ellipse(QRectF(7, 2, 18, 18)), QColor("#e0483e"));
             p.setPen(Qt::NoPen);
             // Alpha 170 of 255 lets a third of the red show through the highlight.
             p.setBrush(QColor(255, 255, 255, 170));
             p.drawEllipse(QRectF(11, 6, 5, 5));
         }},
        {"globe", [](QPainter &p) {
             shape(p, ellipse(QRectF(3, 3, 26, 26)), QColor("#4aa3df"));
             p.setPen(QPen(QColor("#ffffff"), 1.3));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(10, 3.5, 12, 25));
             p.drawLine(QPointF(3.5, 16), QPointF(28.5, 16));
             // At 6.5 units from the centre the circle is about 11.3 wide to each side, so lines
             // from 6 to 26 stay within it.
             p.drawLine(QPointF(6, 9.5), QPointF(26, 9.5));
             p.drawLine(QPointF(6, 22.5), QPointF(26, 22.5));
         }},
        {"music", [](QPainter &p) {
             p.setPen(QPen(QColor("#7b4fc9"), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(Qt::NoBrush);
             QPainterPath stems;
             stems.moveTo(12, 24); stems.lineTo(12, 7); stems.lineTo(26, 4); stems.lineTo(26, 21);
             p.drawPath(stems);
             // The note heads come last and cover the lower ends of the stems.
             shape(p, ellipse(QRectF(5, 20, 8, 7)), QColor("#7b4fc9"));
             shape(p, ellipse(QRectF(19, 17, 8, 7)), QColor("#7b4fc9"));
         }},
        {"gift", [](QPainter &p) {
             shape(p, roundRect(QRectF(5, 13, 22, 15), 1.5), QColor("#e8506e"));
             shape(p, roundRect(QRectF(3, 9, 26, 6), 1.5), QColor("#f07a92"));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor("#f5c431"));
             // The ribbon runs over lid and box in one piece, from y 9 to 28, so it has to follow
             // both.
             p.drawRect(QRectF(14, 9, 4, 19));
             shape(p, ellipse(QRectF(9, 4, 7, 6)), QColor("#f5c431"));
             shape(p, ellipse(QRectF(16, 4, 7, 6)), QColor("#f5c431"));
         }},
        {"cup", [](QPainter &p) {
             p.setPen(QPen(QColor("#8a5a34"), 2.4));
             p.setBrush(Qt::NoBrush);
             // A whole ellipse; the cup painted over it hides the left part and leaves the handle.
             p.drawEllipse(QRectF(20, 12, 8, 9));
             QPainterPath c;
             c.moveTo(5, 10); c.lineTo(24, 10); c.lineTo(22, 26); c.lineTo(7, 26); c.closeSubpath();
             shape(p, c, QColor("#c98b57"));
             p.setPen(QPen(QColor("#d7d7d7"), 1.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(11, 3), QPointF(11, 7));
             p.drawLine(QPointF(16, 3), QPointF(16, 7));
         }},
        {"key", [](QPainter &p) {
             p.setPen(QPen(QColor("#b8891d"), 3.2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(14, 16), QPointF(28, 16));
             p.drawLine(QPointF(24, 16), QPointF(24, 21));
             p.drawLine(QPointF(28, 16), QPointF(28, 20));
             // The shaft starts at x 14, under the edge of this ring, so no gap can show between
             // them.
             shape(p, ellipse(QRectF(3, 9, 14, 14)), QColor("#f5c431"));
             shape(p, ellipse(QRectF(7, 13, 6, 6)), QColor("#ffffff"));
         }},
        {"leaf", [](QPainter &p) {
             QPainterPath l;
             l.moveTo(5, 27); l.cubicTo(3, 12, 14, 4, 28, 4); l.cubicTo(28, 18, 20, 28, 5, 27);
             shape(p, l, QColor("#52b04f"));
             p.setPen(QPen(QColor("#2f7d2d"), 1.4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(6, 26), QPointF(22, 10));
         }},
        {"diamond", [](QPainter &p) {
             QPainterPath d;
             d.moveTo(16, 29); d.lineTo(3, 12); d.lineTo(9, 5); d.lineTo(23, 5); d.lineTo(29, 12); d.closeSubpath();
             shape(p, d, QColor("#5fd0e0"));
             p.setPen(QPen(QColor("#2f9fb1"), 1.2));
             p.drawLine(QPointF(3, 12), QPointF(29, 12));
             p.drawLine(QPointF(11, 12), QPointF(16, 29));
             p.drawLine(QPointF(21, 12), QPointF(16, 29));
         }},
        {"chart", [](QPainter &p) {
             // The three bars share the base line y 28; a bar's y and height must add up to that.
             shape(p, roundRect(QRectF(5, 17, 6, 11), 1), QColor("#3d7dd8"));
             shape(p, roundRect(QRectF(13, 9, 6, 19), 1), QColor("#41a86b"));
             shape(p, roundRect(QRectF(21, 4, 6, 24), 1), QColor("#f29a38"));
         }},
        {"mail", [](QPainter &p) {
             shape(p, roundRect(QRectF(3, 7, 26, 19), 2), QColor("#ffffff"));
             p.setPen(QPen(QColor("#4a7fc1"), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(Qt::NoBrush);
             QPainterPath flap;
             flap.moveTo(4, 8.5); flap.lineTo(16, 18); flap.lineTo(28, 8.5);
             p.drawPath(flap);
         }},
        {"lock", [](QPainter &p) {
             p.setPen(QPen(QColor("#7c8088"), 3));
             p.setBrush(Qt::NoBrush);
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock,
             // so this is the upper half of the ellipse. It ends at y 11, where the two straight
             // lines take over; the body then covers their lower ends.
             p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
             p.drawLine(QPointF(9, 11), QPointF(9, 15));
             p.drawLine(QPointF(23, 11), QPointF(23, 15));
             shape(p, roundRect(QRectF(5, 14, 22, 15), 2.5), QColor("#f5c431"));
             shape(p, ellipse(QRectF(14, 18.5, 4, 4)), QColor("#8a6a14"));
         }},
    };
    return icons;
}

// A new QImage holds uninitialised memory, so it has to be cleared before painting. Transparent
// pixels let the icons sit on any background.
QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The file format follows from the suffix of the path. A failure is reported here, so callers only
// pass the false on.
bool save(const QImage &image, const QString &path)
{
    if (!image.save(path)) {
        qWarning("cannot write %s", qPrintable(path));
        return false;
    }
    return true;
}

// Writes the index and one 32 by 32 picture per entry of selectable(), in list order. It gives up
// at the first file that cannot be written; pictures saved up to then stay on disk.
bool drawSelectable(const QDir &share)
{
    share.mkpath(QStringLiteral("ICON"));
    QFile index(share.filePath(QStringLiteral("ICON/index.txt")));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return false;
    // Declared after the file so that it is destroyed first and flushes its buffer while the file
    // is still open.
    QTextStream out(&index);
    out << "# Positions of the selectable icons; account data stores them. Append only.\n";
    for (const auto &[name, draw] : selectable()) {
        QImage image = canvas(QSize(32, 32));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        // Finish painting before the image is saved; the painter must not be active on it any
        // longer.
        p.end();
        if (!save(image, share.filePath(QStringLiteral("ICON/%1.png").arg(name))))
            return false;
        // Added only once the picture is saved. The first entry gives the line folder.png, right
        // below the heading.
        out << name << ".png\n";
    }
    return true;
}

// Writes three numbered sets: level0 to level5, linkman0 to linkman2 and star1 to star5. The
// numbers come from the array indexes and loop counters, so reordering a colour array changes what
// a file name shows. Like drawSelectable, it stops at the first failure.
bool drawFixed(const QDir &share)
{
    share.mkpath(QStringLiteral("images"));
    // Priority quadrants 0 to 3, then "done" and "not set".
    const QColor levels[] = {QColor("#e0483e"), QColor("#f29a38"), QColor("#3d7dd8"), QColor("#9aa0a8"),
                             QColor("#41a86b"), QColor("#d0d4da")};
    // Runs parallel to levels and needs as many entries. An empty mark draws no text; entry 4 gets
    // a tick instead.
    const char *marks[] = {"!!", "!", "\u2022", "", "", ""};
    for (int i = 0; i < 6; ++i) {
        QImage image = canvas(QSize(16, 16));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        shape(p, ellipse(QRectF(1.5, 1.5, 13, 13)), levels[i]);
        p.setPen(Qt::white);
        QFont f = p.font();
        // A size in pixels keeps the mark the same whatever the screen resolution; a point size
        // would scale with it.
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(marks[i]));
        // Index 4 is the "done" level. Its tick is drawn as a path, so it does not depend on a
        // font having the character.
        if (i == 4) {
            p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(4.5, 8.5); tick.lineTo(7, 11); tick.lineTo(11.5, 5.5);
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
        p.end();
        if (!save(image, share.filePath(QStringLiteral("images/level%1.png").arg(i))))
            return false;
    }
    // Contacts by sex: unknown, male, female.
    const QColor people[] = {QColor("#8a9099"), QColor("#3d7dd8"), QColor("#e8628a")};
    for (int i = 0; i < 3; ++i) {
        QImage image = canvas(QSize(32, 32));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        person(p, QPointF(16, 17), 1.1, people[i]);
        p.end();
        if (!save(image, share.filePath(QStringLiteral("images/linkman%1.png").arg(i))))
            return false;
    }
    // One to five stars of five.
    for (int n = 1; n <= 5; ++n) {
        // Five cells of 16 pixels, with star centres at x 8, 24, 40, 56 and 72.
        QImage image = canvas(QSize(80, 16));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The first n stars are gold and the rest pale grey: for n = 3, stars 0 to 2 are gold, 3
        // and 4 grey.
        for (int i = 0; i < 5; ++i)
            shape(p, star(QPointF(8 + i * 16, 8.5), 7, 3), i < n ? QColor("#f5c431") : QColor("#e6e8eb"));
        p.end();
        if (!save(image, share.filePath(QStringLiteral("images/star%1.png").arg(n))))
            return false;
    }
    return true;
}

} // namespace

// Exit code 0 means everything was written, 1 that a file could not be written, and 2 that the
// arguments were wrong.
int main(int argc, char **argv)
{
    // Drawing text on an image needs the font system, which Qt sets up with the application
    // object.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        qWarning("usage: MakeIcons <share folder>");
        return 2;
    }
    const QDir share(QString::fromLocal8Bit(argv[1]));
    // The fixed pictures are skipped when the selectable icons fail.
    return drawSelectable(share) && drawFixed(share) ? 0 : 1;
}
