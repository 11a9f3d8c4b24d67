/*
 * Paints the button's picture and then its caption, each between its own save and restore. The
 * rotation therefore turns the picture alone, and the caption stays level.
 */
#include "ImageButtonPainter.h"

#include "TPNGButton.h"

#include <QPainter>

void ImageButtonPainter::paint(QPainter &painter, const TPNGButton &button)
{
    const QRect bounds = button.geometry();
    const QPixmap picture = button.currentPicture();
    if (!picture.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (button.Rotate() != 0) {
            // The centre is taken in floating point, since QRect::center() rounds to whole pixels
            // and would shift a turned picture of even size.
            const QPointF centre = QRectF(bounds).center();
            painter.translate(centre);
            painter.rotate(button.Rotate());
            painter.translate(-centre);
        }
        painter.drawPixmap(bounds, picture);
        painter.restore();
    }
    if (!button.Caption().isEmpty()) {
        // Indexed by the button's alignment value, so the entries must keep the order of
        // StringAlignment.
        static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        const TPNGButton::StringAlignment alignment = button.stringAlignment();
        const Qt::Alignment vertical =
            alignment == TPNGButton::StringAlignmentCenter ? Qt::AlignVCenter : Qt::AlignTop;
        QColor colour = button.CurrentFontColor();
        colour.setAlpha(255);
        painter.save();
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(button.drawingFont());
        painter.setPen(colour);
        painter.drawText(bounds, int(horizontal[alignment] | vertical), button.Caption());
        painter.restore();
    }
}
